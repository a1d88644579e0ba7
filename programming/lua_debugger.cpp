#include "programming/lua_debugger.h"

#include <map>

#include <QMutex>
#include <QMutexLocker>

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

} // namespace

LuaDebugger::~LuaDebugger() = default;

void LuaDebugger::output(const QString &) {}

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

void LuaDebugger::debug_hook(lua_State *, Lua::HookEvent, int) {}
