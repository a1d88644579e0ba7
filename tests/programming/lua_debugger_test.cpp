/*
 * Tests the Lua debugger by running a compiled preset script on its own thread while the test
 * thread acts as the client. The client sets breakpoints, resumes or steps, waits for pauses, and
 * checks the lines, state changes, variables and outputs the debugger reports. ClientDebugger
 * records every callback under one mutex and wakes waiters on each state change. ScriptThread runs
 * the chunk and then pixel and records whether both succeeded. Debugger lines are zero-based, so
 * script line n is debugger line n - 1. setLineCount comes before toggleBreakpoint, because a
 * toggle at or past the line count is ignored.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "programming/custom_preset.h"
#include "programming/lua_adapter.h"
#include "programming/lua_debugger.h"
#include "programming/script_engine.h"
#include "support/qt_print.h"

namespace {

using State = LuaDebugger::State;
using Variable = LuaDebugger::Variable;

// Long enough for a loaded machine; a wait only fails a test when it runs out.
constexpr std::chrono::seconds generousWait(60);

// The script with one line per entry: line n of the script is entry n - 1.
QString scriptOf(std::initializer_list<const char *> lines)
{
    // Entries are joined with '\n', so an entry without a newline of its own is exactly one line:
    // {"a", "b"} gives "a\nb", two lines.
    QStringList text;
    for (const char *line : lines)
        text << QString::fromUtf8(line);
    return text.join(QLatin1Char('\n'));
}

// Records what the debugger tells its client, and lets the client's thread wait for the
// script thread to pause.
class ClientDebugger : public LuaDebugger
{
public:
    // Called on the script thread for each piece of script output; the whole text must equal
    // terminateOn for the script to be ended.
    void output(const QString &text) override
    {
        bool terminate = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_outputs << text;
            // An empty terminateOn never matches, so by default no output ends the script.
            terminate = !terminateOn.isEmpty() && text == terminateOn;
        }
        // setState is called only after the lock is released, because it reports through
        // stateChanged, which takes the same non-recursive mutex and would deadlock.
        if (terminate)
            setState(Terminating);
    }
    // Pauses are counted rather than flagged, so a waiter can ask for the nth pause and a pause
    // that has already passed is not taken for a later one.
    void stateChanged(State previous, State current) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changes.emplace_back(previous, current);
        if (current == Paused)
            ++m_pauses;
        m_changed.notify_all();
    }
    void breakpointsChanged() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_breakpointNotes;
    }

    // Whether the script has paused count times, waiting for it if need be.
    bool waitForPauses(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // wait_for with a predicate returns the predicate's value, so this is false only when
        // generousWait runs out before count pauses have been seen.
        return m_changed.wait_for(lock, generousWait, [&] { return m_pauses >= count; });
    }
    // Resumes with the state and answers the line of the next pause, or -2 when there is none.
    std::int32_t resumeUntilPause(State state)
    {
        // The count is read before setState; read afterwards, a quick pause could already be
        // included, and the wait for one more would run out and give -2.
        const int pauses = pauseCount();
        setState(state);
        // With one pause so far, this waits for the second and then reads the line the script
        // stopped at.
        return waitForPauses(pauses + 1) ? getCurrentLine() : -2;
    }

    int pauseCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pauses;
    }
    QStringList outputs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_outputs;
    }
    std::vector<std::pair<State, State>> changes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_changes;
    }
    int breakpointNotes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_breakpointNotes;
    }

    // Set before the ScriptThread starts in the tests that use it; the output callback compares
    // whole texts against it.
    QString terminateOn; // a script output that makes the script thread itself end the script

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_outputs;
    std::vector<std::pair<State, State>> m_changes;
    int m_pauses = 0;
    int m_breakpointNotes = 0;
};

// Runs a script on a thread of its own, as a window runs a preview: the chunk once, then
// pixel(0, 1, 1).
class ScriptThread
{
public:
    ScriptThread(const QString &source, ClientDebugger &debugger) : m_debugger(debugger)
    {
        CustomPreset::Properties declared;
        // A failed compile is recorded as a test failure, but the thread still starts and runs
        // whatever the chunk holds.
        EXPECT_TRUE(CustomPresetBuilder::compile(source, m_chunk, declared));
        // The thread starts in the constructor body after every member is initialised, and the
        // destructor joins it before any member is destroyed.
        m_thread = std::thread([this] {
            bool ran = false;
            {
                // The builder lives in an inner scope, so it has been destroyed by the time
                // m_finished is set and waiters are woken.
                CustomPresetBuilder builder(m_chunk, &m_debugger);
                std::uint8_t red = 0;
                std::uint8_t green = 0;
                std::uint8_t blue = 0;
                // calcPixel runs only when initialise succeeded, so ran is false if either step
                // fails.
                ran = builder.initialise(1, 4, 4, false)
                      && builder.calcPixel(0, 1, 1, red, green, blue);
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ran = ran;
            m_finished = true;
            m_done.notify_all();
        });
    }
    ~ScriptThread()
    {
        // A test that failed halfway must not leave the script thread waiting for ever.
        if (!finished())
            m_debugger.setState(LuaDebugger::Terminating);
        // Joined unconditionally; a script left paused has just been told to terminate, so the
        // join does not hang on a pause.
        m_thread.join();
    }
    ScriptThread(const ScriptThread &) = delete;
    ScriptThread &operator=(const ScriptThread &) = delete;

    bool waitFinished()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // False only when the script has not finished within generousWait.
        return m_done.wait_for(lock, generousWait, [&] { return m_finished; });
    }
    bool finished()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finished;
    }
    // Whether the chunk and pixel both ran without an error.
    bool ran()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ran;
    }

private:
    ClientDebugger &m_debugger;
    QByteArray m_chunk;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_ran = false;
    std::thread m_thread;
};

// Answers the first variable with that name, as a pointer into the vector that stays valid while
// the vector is unchanged; nullptr when none matches.
const Variable *find(const std::vector<Variable> &variables, const char *name)
{
    for (const Variable &variable : variables) {
        if (variable.name == QLatin1String(name))
            return &variable;
    }
    return nullptr;
}

// The number of variables in the trees.
std::size_t countOf(const std::vector<Variable> &variables)
{
    // Counts each level and recurses into children: one variable with two children, one of which
    // has two more, gives 1 + 2 + 2 = 5.
    std::size_t count = variables.size();
    for (const Variable &variable : variables)
        count += countOf(variable.children);
    return count;
}

// The trailing numbers are script lines; breakpoints and current lines use one less.
const QString nestedCalls = scriptOf({
    "local function leaf(v)",    // 1
    "  return v + 1",            // 2
    "end",                       // 3
    "local function middle(v)",  // 4
    "  local a = leaf(v)",       // 5
    "  local b = leaf(a)",       // 6
    "  return a + b",            // 7
    "end",                       // 8
    "local function tail(v)",    // 9
    "  return middle(v)",        // 10
    "end",                       // 11
    "local x = 1",               // 12
    "x = middle(x)",             // 13
    "x = tail(x)",               // 14
    "x = leaf(x) + middle(x)",   // 15
    "function pixel(f, px, py)", // 16
    "  return 0, 0, 0",          // 17
    "end",                       // 18
});

TEST(LuaDebugger, StepOverStaysInTheCallingFunction)
{
    ClientDebugger debugger;
    debugger.setLineCount(18);
    debugger.toggleBreakpoint(12); // script line 13
    ScriptThread script(nestedCalls, debugger);

    ASSERT_TRUE(debugger.waitForPauses(1));
    EXPECT_EQ(12, debugger.getCurrentLine());
    // A call that calls two others; a call ending in a tail call.
    EXPECT_EQ(13, debugger.resumeUntilPause(LuaDebugger::StepOver));
    EXPECT_EQ(14, debugger.resumeUntilPause(LuaDebugger::StepOver));

    debugger.setState(LuaDebugger::Running);
    ASSERT_TRUE(script.waitFinished());
    EXPECT_TRUE(script.ran());
    // Once the script has ended there is no current line, which is reported as -1.
    EXPECT_EQ(-1, debugger.getCurrentLine());
    EXPECT_EQ(QStringList(), debugger.outputs());

    // The first step over: a call is entered and stepped over until it returns, and the
    // next line pauses.
    const auto changes = debugger.changes();
    // Idle to Paused at the breakpoint, Paused to StepOver by the client, StepOver to SteppingOver
    // on entering middle, SteppingOver to StepInto once it returns, then StepInto to Paused on the
    // next line.
    ASSERT_LE(5u, changes.size());
    EXPECT_EQ(std::make_pair(State(LuaDebugger::Idle), State(LuaDebugger::Paused)), changes[0]);
    EXPECT_EQ(std::make_pair(State(LuaDebugger::Paused), State(LuaDebugger::StepOver)), changes[1]);
    EXPECT_EQ(std::make_pair(State(LuaDebugger::StepOver), State(LuaDebugger::SteppingOver)),
              changes[2]);
    EXPECT_EQ(std::make_pair(State(LuaDebugger::SteppingOver), State(LuaDebugger::StepInto)),
              changes[3]);
    EXPECT_EQ(std::make_pair(State(LuaDebugger::StepInto), State(LuaDebugger::Paused)), changes[4]);
}

TEST(LuaDebugger, StepOverEntersASecondCallOnTheSameLine)
{
    ClientDebugger debugger;
    debugger.setLineCount(18);
    debugger.toggleBreakpoint(14); // script line 15: x = leaf(x) + middle(x)
    ScriptThread script(nestedCalls, debugger);

    ASSERT_TRUE(debugger.waitForPauses(1));
    EXPECT_EQ(14, debugger.getCurrentLine());
    // Counting the changes so far lets the checks look only at those the step makes.
    const std::size_t before = debugger.changes().size();
    // leaf is stepped over; once it has returned the next line event pauses, and that is
    // the first line of middle.
    EXPECT_EQ(4, debugger.resumeUntilPause(LuaDebugger::StepOver));

    const auto changes = debugger.changes();
    // Exactly four changes: the step ends inside middle, not on the line after the breakpoint.
    ASSERT_EQ(before + 4, changes.size());
    EXPECT_EQ(std::make_pair(State(LuaDebugger::Paused), State(LuaDebugger::StepOver)),
              changes[before]);
    EXPECT_EQ(std::make_pair(State(LuaDebugger::StepOver), State(LuaDebugger::SteppingOver)),
              changes[before + 1]);
    EXPECT_EQ(std::make_pair(State(LuaDebugger::SteppingOver), State(LuaDebugger::StepInto)),
              changes[before + 2]);
    EXPECT_EQ(std::make_pair(State(LuaDebugger::StepInto), State(LuaDebugger::Paused)),
              changes[before + 3]);

    debugger.setState(LuaDebugger::Running);
    ASSERT_TRUE(script.waitFinished());
    EXPECT_TRUE(script.ran());
}

TEST(LuaDebugger, StepIntoEntersTheCall)
{
    ClientDebugger debugger;
    debugger.setLineCount(18);
    debugger.toggleBreakpoint(12);
    ScriptThread script(nestedCalls, debugger);

    ASSERT_TRUE(debugger.waitForPauses(1));
    EXPECT_EQ(4, debugger.resumeUntilPause(LuaDebugger::StepInto)) << "the first line of middle";
    EXPECT_EQ(1, debugger.resumeUntilPause(LuaDebugger::StepInto)) << "the line of leaf";
    debugger.setState(LuaDebugger::Running);
    ASSERT_TRUE(script.waitFinished());
    EXPECT_TRUE(script.ran());
}

TEST(LuaDebugger, BreakpointsPauseAtTheirLinesOnly)
{
    ClientDebugger debugger;
    debugger.setLineCount(18);
    debugger.toggleBreakpoint(1); // inside leaf, which runs seven times
    ScriptThread script(nestedCalls, debugger);

    // The first three pauses are each resumed; at the fourth the breakpoint is removed, so the
    // remaining three calls of leaf run through and pauseCount stays at 4.
    for (int pause = 1; pause <= 3; ++pause) {
        ASSERT_TRUE(debugger.waitForPauses(pause));
        EXPECT_EQ(1, debugger.getCurrentLine());
        debugger.setState(LuaDebugger::Running);
    }
    ASSERT_TRUE(debugger.waitForPauses(4));
    debugger.toggleBreakpoint(LuaDebugger::CurrentLine);
    EXPECT_FALSE(debugger.hasBreakpoint(1));
    debugger.setState(LuaDebugger::Running);
    ASSERT_TRUE(script.waitFinished());
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(4, debugger.pauseCount());
}

TEST(LuaDebugger, TheEnginesOwnLuaCodeNeverPauses)
{
    // The engine's helpers written in Lua have lines 2 to 10 too.
    ClientDebugger debugger;
    debugger.setLineCount(12);
    for (std::uint32_t line = 1; line < 10; ++line)
        debugger.toggleBreakpoint(line);
    const QString source = QStringLiteral("local ok = xpcall(function() return 1 end, print)")
                           + QStringLiteral("\n--").repeated(10)
                           + QStringLiteral("\nfunction pixel(f, px, py) return 0, 0, 0 end");
    ScriptThread script(source, debugger);
    ASSERT_TRUE(script.waitFinished());
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(0, debugger.pauseCount());
}

TEST(LuaDebugger, ThePausedFunctionsVariables)
{
    ClientDebugger debugger;
    debugger.setLineCount(16);
    // The chunk runs before pixel is called, so the pauses come in the order 11, then 8.
    debugger.toggleBreakpoint(11); // script line 12, in the chunk
    debugger.toggleBreakpoint(8);  // script line 9, in pixel
    ScriptThread script(scriptOf({
                            "local flag = true",                                 // 1
                            "local count = 3",                                   // 2
                            "local text = 'a\\0b'",                              // 3
                            "local nested = { inner = { 10, 20 }, name = 'n' }", // 4
                            "local cycle = {}",                                  // 5
                            "cycle.me = cycle; cycle.list = { cycle }",          // 6
                            "local up = 5",                                      // 7
                            "function pixel(f, px, py)",                         // 8
                            "  local sum = up + math.floor(f)",                  // 9
                            "  return sum, 0, 0",                                // 10
                            "end",                                               // 11
                            "local last = 1",                                    // 12
                        }),
                        debugger);

    ASSERT_TRUE(debugger.waitForPauses(1));
    EXPECT_EQ(11, debugger.getCurrentLine());
    std::vector<Variable> variables = debugger.getVariables();
    EXPECT_EQ(nullptr, find(variables, "_ENV")) << "the chunk's environment";
    EXPECT_EQ(nullptr, find(variables, "last")) << "not yet assigned";

    const Variable *flag = find(variables, "flag");
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ(Variable::Local, flag->kind);
    EXPECT_EQ(1, flag->type);
    EXPECT_EQ(QStringLiteral("boolean"), flag->typeName);
    EXPECT_EQ(Variable::Value(true), flag->value);

    const Variable *count = find(variables, "count");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(3, count->type);
    // The integer 3 is captured as the double 3.0.
    EXPECT_EQ(Variable::Value(3.0), count->value);

    const Variable *text = find(variables, "text");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(4, text->type);
    // The doubled backslash in C++ puts a zero byte into the Lua string, and the captured value
    // stops at it.
    EXPECT_EQ(Variable::Value(QByteArray("a")), text->value) << "up to the zero byte";

    const Variable *nested = find(variables, "nested");
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(5, nested->type);
    // A table has an empty Value; its contents are in children.
    EXPECT_EQ(Variable::Value(), nested->value);
    ASSERT_EQ(2u, nested->children.size());
    const Variable *inner = find(nested->children, "inner");
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(Variable::TableEntry, inner->kind);
    ASSERT_EQ(2u, inner->children.size());
    // Array entries are named by their index as text.
    EXPECT_EQ(QStringLiteral("1"), inner->children[0].name);
    EXPECT_EQ(Variable::Value(10.0), inner->children[0].value);
    EXPECT_EQ(QStringLiteral("2"), inner->children[1].name);
    const Variable *name = find(nested->children, "name");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(Variable::Value(QByteArray("n")), name->value);

    // A table that holds itself is shown once with its entries; inside, without them.
    const Variable *cycle = find(variables, "cycle");
    ASSERT_NE(nullptr, cycle);
    ASSERT_EQ(2u, cycle->children.size());
    const Variable *me = find(cycle->children, "me");
    ASSERT_NE(nullptr, me);
    EXPECT_EQ(5, me->type);
    EXPECT_TRUE(me->children.empty());
    const Variable *list = find(cycle->children, "list");
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1u, list->children.size());
    EXPECT_EQ(5, list->children[0].type);
    EXPECT_TRUE(list->children[0].children.empty());

    // In pixel: the arguments as locals, up as an upvalue, and never the environment.
    EXPECT_EQ(8, debugger.resumeUntilPause(LuaDebugger::Running));
    variables = debugger.getVariables();
    for (const char *argument : {"f", "px", "py"}) {
        const Variable *local = find(variables, argument);
        ASSERT_NE(nullptr, local) << argument;
        EXPECT_EQ(Variable::Local, local->kind);
    }
    // px is 1 because the thread calls pixel(0, 1, 1).
    EXPECT_EQ(Variable::Value(1.0), find(variables, "px")->value);
    const Variable *up = find(variables, "up");
    ASSERT_NE(nullptr, up);
    EXPECT_EQ(Variable::Upvalue, up->kind);
    EXPECT_EQ(Variable::Value(5.0), up->value);
    EXPECT_EQ(nullptr, find(variables, "_ENV"));
    EXPECT_EQ(nullptr, find(variables, "sum"));

    debugger.setState(LuaDebugger::Running);
    ASSERT_TRUE(script.waitFinished());
    EXPECT_TRUE(script.ran());
}

TEST(LuaDebugger, ATableSharedOverAndOverIsCapturedWithinTheLimit)
{
    ClientDebugger debugger;
    debugger.setLineCount(3);
    debugger.toggleBreakpoint(1);
    // 2^40 paths lead to the innermost table.
    ScriptThread script(scriptOf({
                            "local t = {} for i = 1, 40 do t = { t, t } end",
                            "local done = true",
                            "function pixel(f, px, py) return 0, 0, 0 end",
                        }),
                        debugger);
    ASSERT_TRUE(debugger.waitForPauses(1));
    const std::vector<Variable> variables = debugger.getVariables();
    EXPECT_NE(nullptr, find(variables, "t"));
    // Forty levels each hold the previous table twice, so the whole tree counted by countOf must
    // still not exceed MaxCapturedVariables.
    EXPECT_GE(LuaDebugger::MaxCapturedVariables, countOf(variables));
    debugger.setState(LuaDebugger::Running);
    ASSERT_TRUE(script.waitFinished());
    EXPECT_TRUE(script.ran());
}

TEST(LuaDebugger, TerminatingAPausedScript)
{
    ClientDebugger debugger;
    debugger.setLineCount(18);
    debugger.toggleBreakpoint(12);
    debugger.toggleBreakpoint(13); // a breakpoint on the next line does not hold it up
    ScriptThread script(nestedCalls, debugger);

    ASSERT_TRUE(debugger.waitForPauses(1));
    debugger.setState(LuaDebugger::Terminating);
    ASSERT_TRUE(script.waitFinished());
    // The script ends with an error, so ran is false, and the only output is the termination
    // message.
    EXPECT_FALSE(script.ran());
    EXPECT_EQ(QStringList{QStringLiteral("Terminated by user")}, debugger.outputs());
    EXPECT_EQ(-1, debugger.getCurrentLine());
    EXPECT_EQ(1, debugger.pauseCount());
}

TEST(LuaDebugger, TerminatingARunningScriptEndsItAtItsNextLine)
{
    ClientDebugger debugger;
    // print's output reaches output on the script thread, which sets Terminating itself, so the
    // endless loop ends with no client action and no breakpoints.
    debugger.terminateOn = QStringLiteral("looping");
    ScriptThread script(scriptOf({
                            "print('looping')",
                            "while true do end",
                            "function pixel(f, px, py) return 0, 0, 0 end",
                        }),
                        debugger);
    ASSERT_TRUE(script.waitFinished());
    EXPECT_FALSE(script.ran());
    EXPECT_EQ((QStringList{QStringLiteral("looping"), QStringLiteral("Terminated by user")}),
              debugger.outputs());
    // The script never pauses on the way to termination.
    EXPECT_EQ(0, debugger.pauseCount());
}

TEST(LuaDebugger, StatesAndBreakpointsWithoutAScript)
{
    ClientDebugger debugger;
    EXPECT_EQ(LuaDebugger::Idle, debugger.getState());
    EXPECT_EQ(-1, debugger.getCurrentLine());
    // Setting the current state again reports no change, so two StepInto calls give one change.
    debugger.setState(LuaDebugger::Idle);
    EXPECT_TRUE(debugger.changes().empty()) << "the same state again";
    debugger.setState(LuaDebugger::StepInto);
    debugger.setState(LuaDebugger::StepInto);
    EXPECT_EQ(1u, debugger.changes().size());
    EXPECT_EQ(LuaDebugger::StepInto, debugger.getState());

    debugger.setLineCount(10);
    // With ten lines the valid lines are 0 to 9, so 10 is ignored without a note.
    debugger.toggleBreakpoint(10);
    EXPECT_EQ(0, debugger.breakpointNotes()) << "past the last line";
    // Without a pause there is no current line, so this toggle does nothing.
    debugger.toggleBreakpoint(LuaDebugger::CurrentLine);
    EXPECT_EQ(0, debugger.breakpointNotes()) << "not paused";
    debugger.toggleBreakpoint(9);
    EXPECT_TRUE(debugger.hasBreakpoint(9));
    EXPECT_EQ(1, debugger.breakpointNotes());

    // Shrinking the line count drops breakpoints past the new end, and growing it again does not
    // bring them back.
    debugger.setLineCount(5);
    EXPECT_FALSE(debugger.hasBreakpoint(9));
    debugger.setLineCount(10);
    EXPECT_FALSE(debugger.hasBreakpoint(9)) << "dropped with the lines";
}

TEST(LuaDebugger, DumpStackWritesEveryValueToTheSystemLog)
{
    lua_State *state = Lua::newState();
    ASSERT_NE(nullptr, state);
    Lua::pushBoolean(state, true);
    Lua::pushNumber(state, 1.5);
    // The explicit length keeps the zero byte, so the string is four bytes.
    Lua::pushString(state, QByteArray("ab\0c", 4));
    Lua::newTable(state);
    Lua::pushNil(state);
    testing::internal::CaptureStderr();
    // The values are printed bottom to top: the string stops at its zero byte, a table is shown by
    // its type name, and only the boolean is unquoted.
    LuaDebugger::dumpStack(state);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ("true '1.5' 'ab' 'table' 'nil' \n", printed);
    Lua::closeState(state);
}

} // namespace
