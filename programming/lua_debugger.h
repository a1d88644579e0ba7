#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QWaitCondition>

#include <boost/dynamic_bitset.hpp>

#include "programming/lua_adapter.h"

struct lua_State;

// Steps a custom-preset script line by line. The script engine registers the Lua state it
// runs with the debugger handed to it, sends the script's print output and its failures to
// output, and unregisters the state before closing it.
//
// Two threads meet here: the script thread, which the hook pauses at a breakpoint or after a
// step, and the client's thread, which reads the paused position and variables and resumes,
// steps or ends the script by setting the state. A client derives from it to receive the
// notifications; stateChanged and breakpointsChanged run with the state lock held, on the
// thread that made the change.
class LuaDebugger
{
public:
    enum State : std::int32_t {
        Idle = 0,         // lines pause only at breakpoints
        Running = 1,      // as Idle; resuming into it forgets the paused line
        Paused = 2,       // the script thread waits
        StepInto = 3,     // the next line pauses
        StepOver = 4,     // the next line pauses; a call is stepped over
        SteppingOver = 5, // inside the call being stepped over; its return steps into
        Terminating = 6,  // the next line ends the script with TerminatedMessage
    };

    // A local, an upvalue or a table entry of the paused function, with its value.
    struct Variable
    {
        enum Kind : std::int32_t {
            Local = 0,
            Upvalue = 2,
            TableEntry = 3,
        };
        using Value = std::variant<std::monostate, bool, double, QByteArray>;

        std::int32_t kind = Local;
        QString name; // a table entry's key as text; empty for keys that are not text or numbers
        std::int32_t type = 0; // Lua's type number
        QString typeName;
        Value value;                    // a boolean, a number, or a text up to its first zero byte
        std::vector<Variable> children; // a table's entries, in Lua's walk order
    };

    static constexpr const char *TerminatedMessage = "Terminated by user";
    // The capture of a paused function's values stops here: a script may build tables
    // nested, or shared, beyond what anyone can read.
    static constexpr int MaxCaptureDepth = 64;
    static constexpr std::size_t MaxCapturedVariables = 100000;

    LuaDebugger() = default;
    LuaDebugger(const LuaDebugger &) = delete;
    LuaDebugger &operator=(const LuaDebugger &) = delete;
    virtual ~LuaDebugger();

    // A line of script output or an engine message. Does nothing by default.
    virtual void output(const QString &text);
    // The state has changed from previous to current. Does nothing by default.
    virtual void stateChanged(State previous, State current);
    // A breakpoint was set or cleared. Does nothing by default.
    virtual void breakpointsChanged();

    // A new state wakes a paused script thread unless it is Paused; setting the state it
    // already has does nothing.
    void setState(State state);
    State getState() const;
    // The number of script lines that can hold a breakpoint; breakpoints past it are dropped.
    void setLineCount(std::uint32_t lines);
    // Zero-based; CurrentLine means the paused line. Lines past the line count are ignored.
    static constexpr std::uint32_t CurrentLine = 0xFFFFFFFFu;
    void toggleBreakpoint(std::uint32_t line);
    bool hasBreakpoint(std::uint32_t line) const;
    // The zero-based line the script is paused at; -1 when it is not paused.
    std::int32_t getCurrentLine() const;
    // The locals, then the upvalues, of the function at the paused line.
    std::vector<Variable> getVariables() const;

    // The process-wide registry of states and their debuggers. Scripts run on worker threads
    // while the window looks states up, so the registry is locked.
    static void add(lua_State *state, LuaDebugger *debugger); // registers or replaces
    static void remove(lua_State *state);
    static LuaDebugger *get(lua_State *state); // null when none is registered

    // The engine's hook for the call, return and line events of a registered state (or of a
    // coroutine of one). Raises TerminatedMessage in the state when the client ends the
    // script.
    static void debug_hook(lua_State *state, Lua::HookEvent event, int line);

    // Writes the values on a state's stack, bottom first, to the system log.
    static void dumpStack(lua_State *state);

private:
    void onCall();
    void onReturn();
    void onLine(lua_State *state, int line);
    // Waits, holding no lock, until the client sets a state other than Paused.
    void waitForResume();
    void cacheVariables(lua_State *state);

    // Guards every field below but the wait state; recursive because the hook's handlers
    // call setState while holding it.
    mutable QRecursiveMutex m_stateLock;
    State m_state = Idle;
    boost::dynamic_bitset<> m_breakpoints; // bit n: a breakpoint on script line n + 1
    std::uint32_t m_lineCount = 0;
    std::int32_t m_currentLine = -1;
    std::int32_t m_callDepth = 0;
    std::vector<Variable> m_variables;

    // The paused script thread waits on m_resume for m_waitState to leave Paused. setState
    // copies every new state there under m_waitLock, so a resume that comes while the script
    // thread is on its way into the wait is seen, not lost.
    QMutex m_waitLock;
    QWaitCondition m_resume;
    State m_waitState = Idle;
};
