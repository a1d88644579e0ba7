#include "programming/lua_adapter.h"

#include "programming/lua_pattern.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The library is compiled as C++ (an error unwinds C++ frames), so its headers are included
// without extern "C".
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

namespace Lua {

namespace {

// Instructions between two looks at the budget.
constexpr int BudgetStep = 1000;

// What the adapter keeps per state: the allocator's account, the budget and the hooks. Its
// address sits in the state's extra space, which Lua copies into every coroutine.
struct StateData
{
    lua_State *mainState = nullptr;
    std::size_t allocated = 0;
    std::size_t limit = MemoryLimit;
    long budgetSteps = 0;
    // Steps of pattern matching left before the next block of the budget is taken.
    long patternSteps = 0;
    DebugHook debugHook = nullptr;
    void *context = nullptr;
};

StateData *dataOf(lua_State *state)
{
    return *static_cast<StateData **>(lua_getextraspace(state));
}

void *allocate(void *userData, void *block, std::size_t oldSize, std::size_t newSize)
{
    auto *data = static_cast<StateData *>(userData);
    const std::size_t held = block ? oldSize : 0; // without a block oldSize is a type code
    if (newSize == 0) {
        std::free(block);
        data->allocated -= held;
        return nullptr;
    }
    if (newSize > held && data->allocated - held + newSize > data->limit)
        return nullptr; // Lua collects garbage and tries once more before it gives up
    void *grown = std::realloc(block, newSize);
    if (grown)
        data->allocated = data->allocated - held + newSize;
    return grown;
}

int panic(lua_State *state)
{
    // Every call into a state is protected; reaching here is a fault of this program.
    const char *text = lua_tostring(state, -1);
    std::fprintf(stderr, "Unprotected error in a script state: %s\n", text ? text : "?");
    return 0; // Lua aborts
}

void hook(lua_State *state, lua_Debug *event);

// Ends the script's run: its budget is spent. level is that of the function whose work used up
// the budget, as luaL_where counts (1 in a hook), so that the message does not depend on
// whether instructions or pattern matching spent the last of it.
[[noreturn]] void raiseBudgetExhausted(lua_State *state, int level)
{
    // From now on every instruction raises the error again, so a script cannot catch it with
    // pcall and go on running.
    lua_sethook(state, hook, lua_gethookmask(state), 1);
    luaL_where(state, level);
    lua_pushstring(state, InstructionBudgetMessage);
    lua_concat(state, 2);
    lua_error(state);
    std::abort(); // lua_error does not return
}

void hook(lua_State *state, lua_Debug *event)
{
    StateData *data = dataOf(state);
    if (event->event == LUA_HOOKCOUNT) {
        if (data->budgetSteps > 0) {
            if (lua_gethookcount(state) != BudgetStep)
                lua_sethook(state, hook, lua_gethookmask(state), BudgetStep);
            if (--data->budgetSteps > 0)
                return;
        }
        raiseBudgetExhausted(state, 1);
    }
    if (!data->debugHook)
        return;
    switch (event->event) {
    case LUA_HOOKCALL: data->debugHook(state, HookEvent::Call, event->currentline); break;
    case LUA_HOOKRET: data->debugHook(state, HookEvent::Return, event->currentline); break;
    case LUA_HOOKLINE:
        // Only the script's own lines: the engine's helpers written in Lua are chunks named
        // "=...", whose line numbers say nothing about the script.
        if (lua_getinfo(state, "S", event) && event->source && event->source[0] == '=')
            break;
        data->debugHook(state, HookEvent::Line, event->currentline);
        break;
    case LUA_HOOKTAILCALL: data->debugHook(state, HookEvent::TailCall, event->currentline); break;
    default: break;
    }
}

int hookMask(const StateData *data)
{
    return LUA_MASKCOUNT | (data->debugHook ? LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE : 0);
}

void freshBudget(lua_State *state)
{
    StateData *data = dataOf(state);
    data->budgetSteps = InstructionBudget / BudgetStep;
    data->patternSteps = 0;
    lua_sethook(state, hook, hookMask(data), BudgetStep);
}

// The text of the error value on top of the stack. Numbers are formatted here rather than
// converted by Lua, which would allocate outside protection.
QByteArray errorText(lua_State *state)
{
    const int kind = lua_type(state, -1);
    if (kind == LUA_TSTRING) {
        std::size_t length = 0;
        const char *text = lua_tolstring(state, -1, &length);
        return QByteArray(text, static_cast<int>(length));
    }
    if (kind == LUA_TNUMBER)
        return QByteArray::number(static_cast<double>(lua_tonumber(state, -1)), 'g', 7);
    return QByteArray("(error object is a ") + lua_typename(state, kind) + " value)";
}

// The scripts' load: the standard one (its upvalue) with the mode forced to text, so that no
// script can hand Lua a forged binary chunk.
int loadTextOnly(lua_State *state)
{
    if (lua_gettop(state) < 3)
        lua_settop(state, 3); // chunk, name, mode; an absent environment stays absent
    lua_pushliteral(state, "t");
    lua_replace(state, 3);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// The scripts' setmetatable: the standard one (its upvalue), refusing a metatable with a
// finaliser. Lua runs finalisers with its hooks off, where no instruction budget can end them.
int setMetatableWithoutFinaliser(lua_State *state)
{
    if (lua_type(state, 2) == LUA_TTABLE) {
        lua_pushliteral(state, "__gc");
        const bool hasFinaliser = lua_rawget(state, 2) != LUA_TNIL;
        lua_pop(state, 1);
        if (hasFinaliser)
            luaL_error(state, "finalisers (__gc) are not available to scripts");
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// The scripts' xpcall calls its message handler after the failed call instead of while the
// error is raised: an error raised by the budget check comes from inside a hook, where Lua
// would run the handler with its hooks off. Written in Lua so that coroutines may yield
// through it as through the standard one.
const char *const XpcallSource = R"(
local pcall = pcall
return function(f, handler, ...)
    local function finish(ok, ...)
        if ok then
            return true, ...
        end
        return false, handler((...))
    end
    return finish(pcall(f, ...))
end
)";

int appendToChunk(lua_State *, const void *piece, std::size_t size, void *chunk)
{
    static_cast<QByteArray *>(chunk)->append(static_cast<const char *>(piece),
                                             static_cast<int>(size));
    return 0;
}

// ---- The scripts' pattern matching
//
// string.find, match, gmatch and gsub as scripts see them: Lua's functions, with arguments,
// results and messages as Lua gives them, but matched by the project's matcher
// (lua_pattern.h), which charges every step to the budget. Lua's own would run a whole match
// inside one instruction, where the budget cannot end it.

// Hands the matcher the next block of the budget, or ends the run when none is left.
void refillPatternSteps(void *owner)
{
    auto *state = static_cast<lua_State *>(owner);
    StateData *data = dataOf(state);
    if (data->budgetSteps > 0 && --data->budgetSteps > 0) {
        data->patternSteps += BudgetStep;
        return;
    }
    // Here the string function is level 0 and the script that called it level 1. Had the
    // script's own instructions spent the budget, the hook would have named the script's
    // caller: level 2 gives the same message.
    raiseBudgetExhausted(state, 2);
}

LuaPattern::StepAllowance patternSteps(lua_State *state)
{
    return LuaPattern::StepAllowance{&dataOf(state)->patternSteps, refillPatternSteps, state};
}

// Runs work, turning a pattern's fault into the Lua error Lua itself raises for it.
template <class Work>
int reportingPatternErrors(lua_State *state, Work &&work)
{
    std::string message;
    try {
        return work();
    } catch (const LuaPattern::PatternError &error) {
        message = error.what();
    }
    return luaL_error(state, "%s", message.c_str());
}

// A string position as Lua reads one: negative positions count from the end.
lua_Integer stringPosition(lua_Integer position, std::size_t length)
{
    if (position >= 0)
        return position;
    if (std::size_t(0) - std::size_t(position) > length)
        return 0;
    return lua_Integer(length) + position + 1;
}

// Capture index of the match [start, end); index 0 of a pattern without captures is the whole
// match.
void pushCapture(lua_State *state, const LuaPattern::Matcher &matcher, const char *subject,
                 int index, std::size_t start, std::size_t end)
{
    if (index == 0 && matcher.captureCount() == 0) {
        lua_pushlstring(state, subject + start, end - start);
        return;
    }
    const LuaPattern::Capture &capture = matcher.capture(index);
    if (capture.kind == LuaPattern::Capture::Kind::Position)
        lua_pushinteger(state, lua_Integer(capture.start + 1));
    else
        lua_pushlstring(state, subject + capture.start, capture.length);
}

// The captures of the match, or the whole match when the pattern has none and wholeMatch is
// set (find gives only the positions then).
int pushCaptures(lua_State *state, const LuaPattern::Matcher &matcher, const char *subject,
                 bool wholeMatch, std::size_t start, std::size_t end)
{
    const int count = matcher.captureCount() == 0 && wholeMatch ? 1 : matcher.captureCount();
    luaL_checkstack(state, count, "too many captures");
    for (int i = 0; i < count; ++i)
        pushCapture(state, matcher, subject, i, start, end);
    return count;
}

int findOrMatch(lua_State *state, bool find)
{
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char *subject = luaL_checklstring(state, 1, &subjectLength);
    const char *pattern = luaL_checklstring(state, 2, &patternLength);
    lua_Integer init = stringPosition(luaL_optinteger(state, 3, 1), subjectLength);
    if (init < 1) {
        init = 1;
    } else if (init > lua_Integer(subjectLength) + 1) {
        lua_pushnil(state);
        return 1;
    }
    const std::size_t from = std::size_t(init - 1);

    if (find && (lua_toboolean(state, 4) || LuaPattern::isPlainText(pattern, patternLength))) {
        // A plain search takes time in proportion to the subject: it needs no budget.
        const void *found = patternLength == 0 ? subject + from
                                               : memmem(subject + from, subjectLength - from,
                                                        pattern, patternLength);
        if (!found) {
            lua_pushnil(state);
            return 1;
        }
        const std::size_t at = std::size_t(static_cast<const char *>(found) - subject);
        lua_pushinteger(state, lua_Integer(at + 1));
        lua_pushinteger(state, lua_Integer(at + patternLength));
        return 2;
    }

    return reportingPatternErrors(state, [&] {
        LuaPattern::Matcher matcher(subject, subjectLength, pattern, patternLength,
                                    patternSteps(state));
        const bool anchored = patternLength > 0 && pattern[0] == '^';
        for (std::size_t at = from;; ++at) {
            matcher.reset();
            const std::size_t end = matcher.matchAt(at, anchored ? 1 : 0);
            if (end != LuaPattern::NoMatch) {
                if (!find)
                    return pushCaptures(state, matcher, subject, true, at, end);
                lua_pushinteger(state, lua_Integer(at + 1));
                lua_pushinteger(state, lua_Integer(end));
                return pushCaptures(state, matcher, subject, false, at, end) + 2;
            }
            if (anchored || at >= subjectLength)
                break;
        }
        lua_pushnil(state);
        return 1;
    });
}

int stringFind(lua_State *state)
{
    return findOrMatch(state, true);
}

int stringMatch(lua_State *state)
{
    return findOrMatch(state, false);
}

// gmatch's iterator. Upvalues: the subject, the pattern, where the next search starts and the
// end of the last match (-1 before the first), so that an empty match right after a match is
// not given.
int gmatchNext(lua_State *state)
{
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char *subject = lua_tolstring(state, lua_upvalueindex(1), &subjectLength);
    const char *pattern = lua_tolstring(state, lua_upvalueindex(2), &patternLength);
    const lua_Integer from = lua_tointeger(state, lua_upvalueindex(3));
    const lua_Integer lastEnd = lua_tointeger(state, lua_upvalueindex(4));
    return reportingPatternErrors(state, [&] {
        LuaPattern::Matcher matcher(subject, subjectLength, pattern, patternLength,
                                    patternSteps(state));
        // A leading "^" matches itself here: an anchor would end the iteration.
        for (std::size_t at = std::size_t(from); at <= subjectLength; ++at) {
            matcher.reset();
            const std::size_t end = matcher.matchAt(at, 0);
            if (end != LuaPattern::NoMatch && lua_Integer(end) != lastEnd) {
                lua_pushinteger(state, lua_Integer(end));
                lua_replace(state, lua_upvalueindex(3));
                lua_pushinteger(state, lua_Integer(end));
                lua_replace(state, lua_upvalueindex(4));
                return pushCaptures(state, matcher, subject, true, at, end);
            }
        }
        return 0;
    });
}

int stringGmatch(lua_State *state)
{
    luaL_checklstring(state, 1, nullptr);
    luaL_checklstring(state, 2, nullptr);
    lua_settop(state, 2);
    lua_pushinteger(state, 0);
    lua_pushinteger(state, -1);
    lua_pushcclosure(state, gmatchNext, 4);
    return 1;
}

// A replacement text: "%0" to "%9" stand for the match and its captures, "%%" for "%".
void appendReplacementText(lua_State *state, luaL_Buffer &buffer,
                           const LuaPattern::Matcher &matcher, const char *subject,
                           std::size_t start, std::size_t end)
{
    std::size_t length = 0;
    const char *text = lua_tolstring(state, 3, &length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '%') {
            luaL_addchar(&buffer, text[i]);
            continue;
        }
        ++i;
        const int escaped = i < length ? static_cast<unsigned char>(text[i]) : 0;
        if (escaped == '%') {
            luaL_addchar(&buffer, '%');
        } else if (escaped == '0') {
            luaL_addlstring(&buffer, subject + start, end - start);
        } else if (std::isdigit(escaped)) {
            pushCapture(state, matcher, subject, escaped - '1', start, end);
            luaL_tolstring(state, -1, nullptr); // a position capture is a number
            lua_remove(state, -2);
            luaL_addvalue(&buffer);
        } else {
            luaL_error(state, "invalid use of '%c' in replacement string", '%');
        }
    }
}

// What replaces one match: the replacement text filled in, or the value that the table or
// function gives for the captures; false or nil keep the matched text.
void appendReplacement(lua_State *state, luaL_Buffer &buffer, const LuaPattern::Matcher &matcher,
                       const char *subject, std::size_t start, std::size_t end, int kind)
{
    if (kind == LUA_TFUNCTION) {
        lua_pushvalue(state, 3);
        const int count = pushCaptures(state, matcher, subject, true, start, end);
        lua_call(state, count, 1);
    } else if (kind == LUA_TTABLE) {
        pushCapture(state, matcher, subject, 0, start, end);
        lua_gettable(state, 3);
    } else {
        appendReplacementText(state, buffer, matcher, subject, start, end);
        return;
    }
    if (!lua_toboolean(state, -1)) {
        lua_pop(state, 1);
        lua_pushlstring(state, subject + start, end - start);
    } else if (!lua_isstring(state, -1)) {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(&buffer);
}

int stringGsub(lua_State *state)
{
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char *subject = luaL_checklstring(state, 1, &subjectLength);
    const char *pattern = luaL_checklstring(state, 2, &patternLength);
    const int kind = lua_type(state, 3);
    const lua_Integer most = luaL_optinteger(state, 4, lua_Integer(subjectLength) + 1);
    luaL_argcheck(state,
                  kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION
                      || kind == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    const bool anchored = patternLength > 0 && pattern[0] == '^';
    return reportingPatternErrors(state, [&] {
        LuaPattern::Matcher matcher(subject, subjectLength, pattern, patternLength,
                                    patternSteps(state));
        lua_Integer count = 0;
        std::size_t at = 0;
        std::size_t lastEnd = LuaPattern::NoMatch;
        while (count < most) {
            matcher.reset();
            const std::size_t end = matcher.matchAt(at, anchored ? 1 : 0);
            // An empty match right where the last one ended is not a match of its own.
            if (end != LuaPattern::NoMatch && end != lastEnd) {
                ++count;
                appendReplacement(state, buffer, matcher, subject, at, end, kind);
                at = lastEnd = end;
            } else if (at < subjectLength) {
                luaL_addchar(&buffer, subject[at++]);
            } else {
                break;
            }
            if (anchored)
                break;
        }
        luaL_addlstring(&buffer, subject + at, subjectLength - at);
        luaL_pushresult(&buffer);
        lua_pushinteger(state, count);
        return 2;
    });
}

const luaL_Reg patternFunctions[] = {
    {"find", stringFind}, {"match", stringMatch}, {"gmatch", stringGmatch},
    {"gsub", stringGsub}, {nullptr, nullptr},
};

} // namespace

// ---- States

lua_State *newState()
{
    auto *data = new StateData;
    lua_State *state = lua_newstate(allocate, data);
    if (!state) {
        delete data;
        return nullptr;
    }
    data->mainState = state;
    *static_cast<StateData **>(lua_getextraspace(state)) = data;
    lua_atpanic(state, panic);
    freshBudget(state);
    return state;
}

void closeState(lua_State *state)
{
    if (!state)
        return;
    StateData *data = dataOf(state);
    lua_close(state); // runs the finalisers of the scripts' values, which use the allocator
    delete data;
}

lua_State *mainThread(lua_State *state)
{
    return dataOf(state)->mainState;
}

void openSafeLibraries(lua_State *state)
{
    static const luaL_Reg libraries[] = {
        {"_G", luaopen_base},
        {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const luaL_Reg &library : libraries) {
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
    // The string table is also the __index of the strings' metatable, so s:find(...) finds
    // these too.
    lua_getglobal(state, LUA_STRLIBNAME);
    luaL_setfuncs(state, patternFunctions, 0);
    lua_pop(state, 1);
    lua_pushnil(state);
    lua_setglobal(state, "dofile");
    lua_pushnil(state);
    lua_setglobal(state, "loadfile");
    lua_getglobal(state, "load");
    lua_pushcclosure(state, loadTextOnly, 1);
    lua_setglobal(state, "load");
    lua_getglobal(state, "setmetatable");
    lua_pushcclosure(state, setMetatableWithoutFinaliser, 1);
    lua_setglobal(state, "setmetatable");
    if (luaL_loadbufferx(state, XpcallSource, std::strlen(XpcallSource), "=xpcall", "t") != LUA_OK)
        lua_error(state);
    lua_call(state, 0, 1);
    lua_setglobal(state, "xpcall");
}

void setDebugHook(lua_State *state, DebugHook debugHook)
{
    StateData *data = dataOf(state);
    data->debugHook = debugHook;
    lua_sethook(state, hook, hookMask(data), lua_gethookcount(state));
}

int memoryInUseKb(lua_State *state)
{
    return lua_gc(state, LUA_GCCOUNT, 0);
}

namespace {

int fullCollection(lua_State *state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

} // namespace

bool collectGarbage(lua_State *state)
{
    return protectedCall(state, fullCollection, nullptr);
}

// ---- Protected work

bool protectedCall(lua_State *state, CFunction body, void *context, QByteArray *error)
{
    StateData *data = dataOf(state);
    void *const outerContext = data->context;
    data->context = context;
    const int base = lua_gettop(state);
    // A light C function: pushing it allocates nothing, so nothing can fail before the
    // protection is in place.
    lua_pushcfunction(state, body);
    freshBudget(state);
    const int status = lua_pcall(state, 0, 0, 0);
    data->context = outerContext;
    if (status != LUA_OK) {
        if (error)
            *error = errorText(state);
    }
    lua_settop(state, base);
    return status == LUA_OK;
}

void *context(lua_State *state)
{
    return dataOf(state)->context;
}

bool callProtected(lua_State *state, int nargs, int nresults, QByteArray *error)
{
    freshBudget(state);
    if (lua_pcall(state, nargs, nresults, 0) == LUA_OK)
        return true;
    if (error)
        *error = errorText(state);
    lua_pop(state, 1);
    return false;
}

void call(lua_State *state, int nargs, int nresults)
{
    lua_call(state, nargs, nresults);
}

// ---- Chunks

namespace {

bool load(lua_State *state, const QByteArray &bytes, const char *chunkName, const char *mode,
          QByteArray *error)
{
    if (luaL_loadbufferx(state, bytes.constData(), static_cast<std::size_t>(bytes.size()),
                         chunkName, mode)
        == LUA_OK)
        return true;
    if (error)
        *error = errorText(state);
    lua_pop(state, 1);
    return false;
}

} // namespace

bool loadText(lua_State *state, const QByteArray &source, const char *chunkName, QByteArray *error)
{
    return load(state, source, chunkName, "t", error);
}

bool loadBinary(lua_State *state, const QByteArray &chunk, const char *chunkName, QByteArray *error)
{
    return load(state, chunk, chunkName, "b", error);
}

bool dump(lua_State *state, QByteArray &chunk)
{
    return lua_dump(state, appendToChunk, &chunk, 0) == 0;
}

// ---- Stack

int top(lua_State *state)
{
    return lua_gettop(state);
}

void setTop(lua_State *state, int index)
{
    lua_settop(state, index);
}

void pushValue(lua_State *state, int index)
{
    lua_pushvalue(state, index);
}

Type type(lua_State *state, int index)
{
    return static_cast<Type>(lua_type(state, index));
}

bool isNumber(lua_State *state, int index)
{
    return lua_isnumber(state, index) != 0;
}

bool isUserdata(lua_State *state, int index)
{
    return lua_isuserdata(state, index) != 0;
}

double toNumber(lua_State *state, int index)
{
    return static_cast<double>(lua_tonumberx(state, index, nullptr));
}

bool toBoolean(lua_State *state, int index)
{
    return lua_toboolean(state, index) != 0;
}

bool toBytes(lua_State *state, int index, QByteArray &text)
{
    std::size_t length = 0;
    const char *bytes = lua_tolstring(state, index, &length);
    if (!bytes)
        return false;
    text = QByteArray(bytes, static_cast<int>(length));
    return true;
}

QByteArray checkString(lua_State *state, int arg)
{
    std::size_t length = 0;
    const char *bytes = luaL_checklstring(state, arg, &length);
    return QByteArray(bytes, static_cast<int>(length));
}

void pushNil(lua_State *state)
{
    lua_pushnil(state);
}

void pushNumber(lua_State *state, double value)
{
    lua_pushnumber(state, static_cast<lua_Number>(value));
}

void pushBoolean(lua_State *state, bool value)
{
    lua_pushboolean(state, value ? 1 : 0);
}

void pushString(lua_State *state, const QByteArray &text)
{
    lua_pushlstring(state, text.constData(), static_cast<std::size_t>(text.size()));
}

void pushFunction(lua_State *state, CFunction function)
{
    lua_pushcfunction(state, function);
}

void *newUserdata(lua_State *state, std::size_t size)
{
    return lua_newuserdata(state, size);
}

void newTable(lua_State *state, int arraySize, int recordSize)
{
    lua_createtable(state, arraySize, recordSize);
}

void setField(lua_State *state, int index, const char *name)
{
    lua_setfield(state, index, name);
}

Type getField(lua_State *state, int index, const char *name)
{
    return static_cast<Type>(lua_getfield(state, index, name));
}

Type getGlobal(lua_State *state, const char *name)
{
    return static_cast<Type>(lua_getglobal(state, name));
}

void setGlobal(lua_State *state, const char *name)
{
    lua_setglobal(state, name);
}

void setFunctions(lua_State *state, const FunctionEntry *functions)
{
    for (const FunctionEntry *entry = functions; entry->name; ++entry) {
        lua_pushcfunction(state, entry->function);
        lua_setfield(state, -2, entry->name);
    }
}

// ---- Metatables and userdata

bool newMetatable(lua_State *state, const char *name)
{
    return luaL_newmetatable(state, name) != 0;
}

void setMetatable(lua_State *state, const char *name)
{
    luaL_setmetatable(state, name);
}

void *testUserdata(lua_State *state, int index, const char *name)
{
    return luaL_testudata(state, index, name);
}

void requireModule(lua_State *state, const char *name, CFunction opener, bool global)
{
    luaL_requiref(state, name, opener, global ? 1 : 0);
    lua_pop(state, 1);
}

void checkVersion(lua_State *state)
{
    luaL_checkversion(state);
}

// ---- Inspection

bool checkStack(lua_State *state, int extra)
{
    return lua_checkstack(state, extra) != 0;
}

bool getLocal(lua_State *state, int n, QByteArray &name)
{
    lua_Debug frame;
    if (!lua_getstack(state, 0, &frame))
        return false;
    const char *found = lua_getlocal(state, &frame, n);
    if (!found)
        return false;
    name = QByteArray(found);
    return true;
}

bool pushRunningFunction(lua_State *state)
{
    lua_Debug frame;
    if (!lua_getstack(state, 0, &frame))
        return false;
    return lua_getinfo(state, "f", &frame) != 0;
}

bool getUpvalue(lua_State *state, int functionIndex, int n, QByteArray &name)
{
    const char *found = lua_getupvalue(state, functionIndex, n);
    if (!found)
        return false;
    name = QByteArray(found);
    return true;
}

bool next(lua_State *state, int tableIndex)
{
    return lua_next(state, tableIndex) != 0;
}

const void *toPointer(lua_State *state, int index)
{
    return lua_topointer(state, index);
}

bool toText(lua_State *state, int index, QByteArray &text)
{
    switch (lua_type(state, index)) {
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char *bytes = lua_tolstring(state, index, &length);
        text = QByteArray(bytes, static_cast<int>(length));
        return true;
    }
    case LUA_TNUMBER: {
        // Formatted here: lua_tolstring would turn the value itself into a string, which
        // allocates and, on a table key, breaks the walk.
        char buffer[64];
        if (lua_isinteger(state, index)) {
            std::snprintf(buffer, sizeof buffer, LUA_INTEGER_FMT,
                          static_cast<LUAI_UACINT>(lua_tointeger(state, index)));
        } else {
            std::snprintf(buffer, sizeof buffer, LUA_NUMBER_FMT,
                          static_cast<LUAI_UACNUMBER>(lua_tonumber(state, index)));
            // Lua marks a float that reads like an integer, as its tostring does.
            if (buffer[std::strspn(buffer, "-0123456789")] == '\0')
                std::strncat(buffer, ".0", sizeof buffer - std::strlen(buffer) - 1);
        }
        text = QByteArray(buffer);
        return true;
    }
    default: return false;
    }
}

const char *typeName(lua_State *state, Type type)
{
    return lua_typename(state, static_cast<int>(type));
}

// ---- Errors

void raiseError(lua_State *state, const QByteArray &message)
{
    luaL_error(state, "%s", message.constData());
    std::abort(); // luaL_error does not return
}

void raiseMessage(lua_State *state, const char *message)
{
    lua_pushstring(state, message);
    lua_error(state);
    std::abort(); // lua_error does not return
}

void raiseArgumentError(lua_State *state, int arg, const char *message)
{
    luaL_argerror(state, arg, message);
    std::abort();
}

} // namespace Lua
