#include "programming/lua_debugger.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <QMutexLocker>

#include "frelm_core/logging.h"

namespace {

struct Registry
{
    QMutex lock;
    std::map<lua_State *, LuaDebugger *> debuggers;
};

Registry &registry()
{
    static Registry theRegistry;
    return theRegistry;
}

// Copies values of a paused function into variables: tables entry by entry, cutting cycles
// (a table inside itself is shown without its entries again) and stopping at the depth and
// count limits. It reads the state's stack only, so a capture never raises in the hook.
class VariableCapture
{
public:
    explicit VariableCapture(lua_State *state) : m_state(state) {}

    // Fills the variable from the value at the absolute stack index.
    void fill(LuaDebugger::Variable &variable, int index)
    {
        const Lua::Type type = Lua::type(m_state, index);
        variable.type = static_cast<std::int32_t>(type);
        variable.typeName = QString::fromUtf8(Lua::typeName(m_state, type));
        switch (type) {
        case Lua::Type::Boolean: variable.value = Lua::toBoolean(m_state, index); break;
        case Lua::Type::Number: variable.value = Lua::toNumber(m_state, index); break;
        case Lua::Type::String: {
            QByteArray text;
            Lua::toText(m_state, index, text);
            variable.value = QByteArray(text.constData()); // up to the first zero byte
            break;
        }
        case Lua::Type::Table: fillEntries(variable, index); break;
        default: break;
        }
    }

    // Whether another variable may be made; counts it.
    bool take()
    {
        if (m_taken >= LuaDebugger::MaxCapturedVariables)
            return false;
        ++m_taken;
        return true;
    }

private:
    void fillEntries(LuaDebugger::Variable &table, int index)
    {
        const void *identity = Lua::toPointer(m_state, index);
        if (m_path.size() >= std::size_t(LuaDebugger::MaxCaptureDepth)
            || std::find(m_path.begin(), m_path.end(), identity) != m_path.end()
            || !Lua::checkStack(m_state, 3))
            return;
        m_path.push_back(identity);
        Lua::pushNil(m_state);
        while (Lua::next(m_state, index)) {
            if (!take()) {
                Lua::setTop(m_state, Lua::top(m_state) - 2); // the key and the value
                break;
            }
            LuaDebugger::Variable entry;
            entry.kind = LuaDebugger::Variable::TableEntry;
            QByteArray key;
            if (Lua::toText(m_state, -2, key))
                entry.name = QString::fromUtf8(key);
            fill(entry, Lua::top(m_state));
            table.children.push_back(std::move(entry));
            Lua::setTop(m_state, Lua::top(m_state) - 1); // the value; the key stays for next
        }
        m_path.pop_back();
    }

    lua_State *m_state;
    std::vector<const void *> m_path; // the tables being walked, outermost first
    std::size_t m_taken = 0;
};

} // namespace

LuaDebugger::~LuaDebugger() = default;

void LuaDebugger::output(const QString &) {}

void LuaDebugger::stateChanged(State, State) {}

void LuaDebugger::breakpointsChanged() {}

// ---- The client's side

void LuaDebugger::setState(State state)
{
    QMutexLocker locker(&m_stateLock);
    if (state == m_state)
        return;
    const State previous = m_state;
    m_state = state;
    stateChanged(previous, state);
    QMutexLocker waitLocker(&m_waitLock);
    m_waitState = state;
    if (state != Paused)
        m_resume.wakeAll();
}

LuaDebugger::State LuaDebugger::getState() const
{
    QMutexLocker locker(&m_stateLock);
    return m_state;
}

void LuaDebugger::setLineCount(std::uint32_t lines)
{
    QMutexLocker locker(&m_stateLock);
    m_breakpoints.resize(lines);
    m_lineCount = lines;
}

void LuaDebugger::toggleBreakpoint(std::uint32_t line)
{
    QMutexLocker locker(&m_stateLock);
    if (line == CurrentLine)
        line = static_cast<std::uint32_t>(m_currentLine);
    if (line >= m_lineCount)
        return;
    m_breakpoints.flip(line);
    breakpointsChanged();
}

bool LuaDebugger::hasBreakpoint(std::uint32_t line) const
{
    QMutexLocker locker(&m_stateLock);
    return line < m_breakpoints.size() && m_breakpoints.test(line);
}

std::int32_t LuaDebugger::getCurrentLine() const
{
    QMutexLocker locker(&m_stateLock);
    return m_currentLine;
}

std::vector<LuaDebugger::Variable> LuaDebugger::getVariables() const
{
    QMutexLocker locker(&m_stateLock);
    return m_variables;
}

// ---- Registry

void LuaDebugger::add(lua_State *state, LuaDebugger *debugger)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.debuggers[state] = debugger;
}

void LuaDebugger::remove(lua_State *state)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.debuggers.erase(state);
}

LuaDebugger *LuaDebugger::get(lua_State *state)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    const auto found = r.debuggers.find(state);
    return found == r.debuggers.end() ? nullptr : found->second;
}

// ---- The script thread's side

void LuaDebugger::debug_hook(lua_State *state, Lua::HookEvent event, int line)
{
    // A coroutine of a script reports its events under its own state; the engine registered
    // the state it made.
    LuaDebugger *debugger = get(Lua::mainThread(state));
    if (!debugger)
        return;
    switch (event) {
    case Lua::HookEvent::Call: debugger->onCall(); break;
    case Lua::HookEvent::Return: debugger->onReturn(); break;
    case Lua::HookEvent::Line: debugger->onLine(state, line); break;
    case Lua::HookEvent::TailCall: break; // the call it replaces returns for both
    }
}

void LuaDebugger::onCall()
{
    QMutexLocker locker(&m_stateLock);
    if (m_state == SteppingOver)
        ++m_callDepth;
    else if (m_state == StepOver)
        setState(SteppingOver);
}

void LuaDebugger::onReturn()
{
    QMutexLocker locker(&m_stateLock);
    if (m_state != SteppingOver)
        return;
    if (m_callDepth > 0) {
        --m_callDepth;
        return;
    }
    // The stepped-over call has returned: the next line event pauses, wherever it comes from,
    // so a second call on the same line is entered and pauses at its first line.
    setState(StepInto);
}

void LuaDebugger::onLine(lua_State *state, int line)
{
    QMutexLocker locker(&m_stateLock);
    const std::int64_t index = std::int64_t(line) - 1;
    // Ending the script comes first: a breakpoint on the next line must not turn the
    // request into another pause.
    const bool pause = m_state != Terminating
                       && (m_state == StepInto || m_state == StepOver
                           || (index >= 0 && std::uint64_t(index) < m_breakpoints.size()
                               && m_breakpoints.test(std::size_t(index))));
    if (pause) {
        m_callDepth = 0;
        cacheVariables(state);
        m_currentLine = static_cast<std::int32_t>(index);
        setState(Paused);
        locker.unlock();
        waitForResume();
        locker.relock();
        if (m_state == Running)
            m_currentLine = -1;
    }
    if (m_state == Terminating) {
        m_currentLine = -1;
        locker.unlock();
        Lua::raiseMessage(state, TerminatedMessage);
    }
}

void LuaDebugger::waitForResume()
{
    QMutexLocker locker(&m_waitLock);
    while (m_waitState == Paused)
        m_resume.wait(&m_waitLock);
}

void LuaDebugger::cacheVariables(lua_State *state)
{
    m_variables.clear();
    VariableCapture capture(state);
    const auto add = [&](Variable::Kind kind, const QByteArray &name) {
        Variable variable;
        variable.kind = kind;
        variable.name = QString::fromUtf8(name);
        capture.fill(variable, Lua::top(state));
        m_variables.push_back(std::move(variable));
    };
    const int base = Lua::top(state);
    QByteArray name;
    for (int n = 1; Lua::checkStack(state, 1) && capture.take() && Lua::getLocal(state, n, name);
         ++n) {
        add(Variable::Local, name);
        Lua::setTop(state, base);
    }
    if (Lua::checkStack(state, 2) && Lua::pushRunningFunction(state)) {
        const int function = Lua::top(state);
        for (int n = 1; capture.take() && Lua::getUpvalue(state, function, n, name); ++n) {
            // The script's environment is the whole global table.
            if (name != "_ENV")
                add(Variable::Upvalue, name);
            Lua::setTop(state, function);
        }
    }
    Lua::setTop(state, base);
}

// ---- Diagnostics

void LuaDebugger::dumpStack(lua_State *state)
{
    QByteArray text;
    const int top = Lua::top(state);
    for (int index = 1; index <= top; ++index) {
        const Lua::Type type = Lua::type(state, index);
        QByteArray value;
        switch (type) {
        case Lua::Type::Boolean: text += Lua::toBoolean(state, index) ? "true" : "false"; break;
        case Lua::Type::Number: {
            char number[64];
            std::snprintf(number, sizeof number, "'%g'", Lua::toNumber(state, index));
            text += number;
            break;
        }
        case Lua::Type::String:
            Lua::toText(state, index, value);
            text += '\'' + QByteArray(value.constData()) + '\'';
            break;
        default: text += '\'' + QByteArray(Lua::typeName(state, type)) + '\''; break;
        }
        text += ' ';
    }
    // One log entry holds at most 511 bytes: a long stack goes out in pieces.
    constexpr int pieceSize = 500;
    for (int start = 0; start < text.size() || start == 0; start += pieceSize)
        _gDebugPrint("%s", text.mid(start, pieceSize).constData());
}
