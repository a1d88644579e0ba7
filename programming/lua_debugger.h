#pragma once

#include <QString>

#include "programming/lua_adapter.h"

struct lua_State;

// The client side of a custom-preset script run: the script engine registers the Lua state it
// runs with the debugger handed to it, sends the script's print output and its failures to
// output, and unregisters the state before closing it. A client derives from it to receive
// the messages.
class LuaDebugger
{
public:
    LuaDebugger() = default;
    LuaDebugger(const LuaDebugger &) = delete;
    LuaDebugger &operator=(const LuaDebugger &) = delete;
    virtual ~LuaDebugger();

    // A line of script output or an engine message. Does nothing by default.
    virtual void output(const QString &text);

    // The process-wide registry of states and their debuggers. Scripts run on worker threads
    // while the window looks states up, so the registry is locked.
    static void add(lua_State *state, LuaDebugger *debugger); // registers or replaces
    static void remove(lua_State *state);
    static LuaDebugger *get(lua_State *state); // null when none is registered

    // The engine's hook for the call, return and line events of a registered state. This
    // debugger does not pause or step, so the events change nothing.
    static void debug_hook(lua_State *state, Lua::HookEvent event, int line);
};
