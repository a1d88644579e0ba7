#pragma once

// The one door to the Lua library. Nothing else in the project includes a Lua header: the
// script engine and the debugger speak to Lua through these functions, so the sandbox rules
// below are kept in one place.
//
// Scripts come from show files, so every state made here is a sandbox:
//  - only the base, coroutine, table, string, math and utf8 libraries are open; io, os,
//    package and debug are not, dofile and loadfile are gone, and the scripts' own load
//    takes text only;
//  - Lua runs finalisers and the message handlers of errors raised in hooks with its hooks
//    off, out of the budget's reach: scripts cannot give a table a finaliser, and their
//    xpcall runs its handler after the failed call;
//  - the state's allocations are held under MemoryLimit; an allocation beyond it fails as
//    Lua's "not enough memory" error;
//  - every protected call gets InstructionBudget virtual-machine instructions; a script that
//    runs longer ends with the error InstructionBudgetMessage. Lua's string library matches
//    a pattern inside one instruction, so find, match, gmatch and gsub are replaced by the
//    same functions built on the project's matcher (lua_pattern.h), whose steps count as
//    instructions;
//  - errors never leave the state unprotected: the engine does all its work in a state
//    through protectedCall (or runs a chunk through callProtected).
//
// Functions marked "raises" signal a Lua error and must only run inside a protected call or
// inside a function that Lua called.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

struct lua_State;

namespace Lua {

using CFunction = int (*)(lua_State *);

// Lua's value types, with Lua's numbers.
enum class Type : int {
    None = -1,
    Nil = 0,
    Boolean = 1,
    LightUserdata = 2,
    Number = 3,
    String = 4,
    Table = 5,
    Function = 6,
    Userdata = 7,
    Thread = 8,
};

// A named function of a module table; arrays of them end with {nullptr, nullptr}.
struct FunctionEntry
{
    const char *name;
    CFunction function;
};

// What a debugger is told about: a function called, returned or a new line reached (the line
// is one-based and only meaningful for Line).
enum class HookEvent { Call, Return, Line, TailCall };
using DebugHook = void (*)(lua_State *state, HookEvent event, int line);

constexpr std::size_t MemoryLimit = 8u * 1024u * 1024u;
constexpr std::uint32_t InstructionBudget = 10'000'000;
constexpr const char *InstructionBudgetMessage = "Script exceeded its instruction budget";

// ---- States

// A new sandboxed state with no libraries open yet; null when it cannot be made.
lua_State *newState();
void closeState(lua_State *state);
// The state that newState made, also when given one of its coroutines.
lua_State *mainThread(lua_State *state);
// Opens the libraries the scripts may use (see above). Raises.
void openSafeLibraries(lua_State *state);
// Sends call, return and line events of the state to the hook (null stops them).
void setDebugHook(lua_State *state, DebugHook hook);

// Memory the state holds, in whole kilobytes.
int memoryInUseKb(lua_State *state);
// A full collection, protected: the scripts' own finalisers run in it and may fail.
bool collectGarbage(lua_State *state);

// ---- Protected work

// Runs body(state) protected, with a fresh instruction budget. Inside body, context() gives
// the pointer passed here. On a Lua error returns false with the error's text in error (when
// given). The stack is left as it was.
bool protectedCall(lua_State *state, CFunction body, void *context, QByteArray *error = nullptr);
// The context pointer of the protectedCall running body; call it first thing in body.
void *context(lua_State *state);
// Calls the function below the top nargs values with a fresh instruction budget; on success
// leaves nresults results, on an error returns false with its text and leaves nothing.
bool callProtected(lua_State *state, int nargs, int nresults, QByteArray *error = nullptr);
// Calls unprotected: an error raised in the called function travels on. Raises.
void call(lua_State *state, int nargs, int nresults);

// ---- Chunks

// Loads script text (never a binary chunk) as a function on the stack; false, with the
// syntax error's text, when it does not compile (nothing is pushed then).
bool loadText(lua_State *state, const QByteArray &source, const char *chunkName,
              QByteArray *error = nullptr);
// Loads a binary chunk that dump made; false when it is not one.
bool loadBinary(lua_State *state, const QByteArray &chunk, const char *chunkName,
                QByteArray *error = nullptr);
// Appends the binary form of the function on top of the stack (debug information kept).
bool dump(lua_State *state, QByteArray &chunk);

// ---- Stack

int top(lua_State *state);
void setTop(lua_State *state, int index);
void pushValue(lua_State *state, int index);
Type type(lua_State *state, int index);
// A number or a text that reads as one.
bool isNumber(lua_State *state, int index);
bool isUserdata(lua_State *state, int index);
// The value as a number; 0 when it is not one.
double toNumber(lua_State *state, int index);
bool toBoolean(lua_State *state, int index);
// The value as text when it is a text or a number (a number is converted in place, which
// may raise); false otherwise.
bool toBytes(lua_State *state, int index, QByteArray &text);
// Argument arg as text; raises an argument error when it is neither text nor number.
QByteArray checkString(lua_State *state, int arg);

void pushNil(lua_State *state);
void pushNumber(lua_State *state, double value); // pushed as the state's float
void pushBoolean(lua_State *state, bool value);
void pushString(lua_State *state, const QByteArray &text);
void pushFunction(lua_State *state, CFunction function);
void *newUserdata(lua_State *state, std::size_t size);

void newTable(lua_State *state, int arraySize = 0, int recordSize = 0);
// table[name] = top value (popped); the table at index.
void setField(lua_State *state, int index, const char *name);
Type getField(lua_State *state, int index, const char *name);
Type getGlobal(lua_State *state, const char *name);
void setGlobal(lua_State *state, const char *name);
// Adds the functions to the table on top of the stack.
void setFunctions(lua_State *state, const FunctionEntry *functions);

// ---- Metatables and userdata

// Creates the registry metatable of the name and leaves it on the stack; false when it was
// already there (it is pushed all the same). Raises.
bool newMetatable(lua_State *state, const char *name);
// Sets the registry metatable of the name on the value on top of the stack.
void setMetatable(lua_State *state, const char *name);
// The memory of the full userdata at index when its metatable is the registry's metatable of
// the name; null otherwise.
void *testUserdata(lua_State *state, int index, const char *name);

// Runs opener as the module name (package.loaded[name]), optionally as a global of that name;
// leaves nothing on the stack. Raises.
void requireModule(lua_State *state, const char *name, CFunction opener, bool global);
// Raises when the state was made by another build of Lua than this program's (version 503,
// 32-bit integers and floats).
void checkVersion(lua_State *state);

// ---- Inspection, for the debugger inside its hook
//
// The functions below read the function that raised the hook and the values it holds.
// Besides stack room (see checkStack) they allocate nothing in the state, so they can run in
// a hook without raising.

// Whether the stack has room for extra more values.
bool checkStack(lua_State *state, int extra);
// The name of the running function's local n (from 1), pushing its value; false, pushing
// nothing, past the last one.
bool getLocal(lua_State *state, int n, QByteArray &name);
// Pushes the running function; false, pushing nothing, when there is none.
bool pushRunningFunction(lua_State *state);
// The name of upvalue n (from 1) of the function at index, pushing its value; false, pushing
// nothing, past the last one.
bool getUpvalue(lua_State *state, int functionIndex, int n, QByteArray &name);
// Lua's table walk: pops a key, pushes the next key and its value; false at the end.
bool next(lua_State *state, int tableIndex);
// The identity of a table, function or other reference value; null for other values.
const void *toPointer(lua_State *state, int index);
// A text or a number as Lua writes it, without touching the value on the stack; false for
// any other value.
bool toText(lua_State *state, int index, QByteArray &text);
const char *typeName(lua_State *state, Type type);

// ---- Errors

// Raises a Lua error: the message after the script position that called the function.
[[noreturn]] void raiseError(lua_State *state, const QByteArray &message);
// Raises a Lua error whose message is the text alone, without a script position.
[[noreturn]] void raiseMessage(lua_State *state, const char *message);
// Raises Lua's "bad argument #arg to 'function' (message)".
[[noreturn]] void raiseArgumentError(lua_State *state, int arg, const char *message);

} // namespace Lua
