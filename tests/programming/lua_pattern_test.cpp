// The sandbox's find, match, gmatch and gsub run on the project's own matcher, which counts
// its steps; they must give exactly what Lua's own string library gives. Each case runs in a
// plain Lua state with Lua's library and in a sandboxed state, and both results are compared.
#include <gtest/gtest.h>

#include <QByteArray>

#include <iterator>
#include <string>

#include "programming/lua_adapter.h"

// The engine is compiled as C++, so its headers are included without extern "C".
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

namespace {

// Every result of the case's function, with its type, or the error it raised.
const char *const describer = R"(
local function describe(...)
    local out = {}
    for i = 1, select('#', ...) do
        local value = select(i, ...)
        local kind = type(value)
        if kind == 'number' then
            kind = math.type(value)
        end
        out[i] = kind .. ' ' .. tostring(value)
    end
    return table.concat(out, ', ')
end
return describe(pcall(function()
)";

// The body becomes the function handed to the describer's pcall, so the result begins with pcall's
// status: "return ('a.b'):find('.', 1, true)" gives "boolean true, integer 2, integer 2".
std::string chunkOf(const std::string &body)
{
    return describer + body + "\nend))";
}

std::string withLuasLibrary(const std::string &body)
{
    // A plain state with all of Lua's standard libraries gives the expected results.
    lua_State *state = luaL_newstate();
    luaL_openlibs(state);
    const std::string chunk = chunkOf(body);
    std::string result;
    // Mode "t" accepts only text chunks. Errors in the body come back through pcall as results, so
    // "failed: " appears only when the chunk does not compile or describe itself fails.
    if (luaL_loadbufferx(state, chunk.data(), chunk.size(), "case", "t") != LUA_OK
        || lua_pcall(state, 0, 1, 0) != LUA_OK)
        result = std::string("failed: ") + lua_tostring(state, -1);
    else
        result = lua_tostring(state, -1);
    lua_close(state);
    return result;
}

std::string inTheSandbox(const std::string &body)
{
    lua_State *state = Lua::newState();
    QByteArray error;
    // The sandbox libraries are opened inside a protected call, so an error while setting them up
    // is reported as text rather than escaping.
    if (!Lua::protectedCall(
            state,
            [](lua_State *s) {
                Lua::openSafeLibraries(s);
                return 0;
            },
            nullptr, &error)) {
        Lua::closeState(state);
        return "no sandbox: " + error.toStdString();
    }
    QByteArray text;
    // The same chunk name "case" is used in both states, so error messages that name the chunk
    // come out alike.
    if (!Lua::loadText(state, QByteArray::fromStdString(chunkOf(body)), "case", &error)
        || !Lua::callProtected(state, 0, 1, &error))
        text = "failed: " + error;
    else
        Lua::toBytes(state, -1, text);
    Lua::closeState(state);
    return text.toStdString();
}

void expectLuasResults(const char *const *bodies, std::size_t count)
{
    // The expected text comes from Lua's library and is compared with the sandbox's, with the body
    // shown on a mismatch.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string expected = withLuasLibrary(bodies[i]);
        EXPECT_EQ(expected, inTheSandbox(bodies[i])) << bodies[i];
    }
}

TEST(LuaPatterns, FindGivesLuasResults)
{
    // These cover plain finds, negative and out-of-range starts, empty patterns at and past the
    // end, anchors, %b, %f, position captures, numbers given for strings, and zero bytes.
    const char *const bodies[] = {
        "return ('hello world'):find('o w')",
        "return ('hello world'):find('l+')",
        "return ('hello world'):find('(o)(r)')",
        "return ('a.b'):find('.', 1, true)",
        "return ('a.b'):find('.')",
        "return ('50%'):find('%', 1, true)",
        "return ('hello'):find('l', -2)",
        "return ('hello'):find('l', -20)",
        "return ('hello'):find('h', 10)",
        "return ('hello'):find('', 6), ('hello'):find('', 7), (''):find('')",
        "return ('hello'):find('^h'), ('hello'):find('^e')",
        "return ('hello'):find('o$'), ('hello'):find('l$'), ('a$b'):find('$b')",
        "return ('x = [[a [b] c]] y'):find('%b[]')",
        "return ('THE (quick) fox'):find('%f[%a]%a+', 5)",
        "return string.find('flaaap', '()aa()')",
        "return string.find(12345, 34)",
        "return ('a\\0b\\0c'):find('\\0c'), ('a\\0b'):find('%z')",
        "return ('aaab'):find('a-b'), ('aaab'):find('a*'), ('aaab'):find('a+?')",
    };
    expectLuasResults(bodies, std::size(bodies));
}

TEST(LuaPatterns, MatchGivesLuasResults)
{
    // Captures, back references, sets with special characters, every character class, optional
    // items, and frontier patterns at the ends of the subject.
    const char *const bodies[] = {
        "return string.match('key = value', '(%w+)%s*=%s*(%w+)')",
        "return string.match('2024-05-17', '(%d+)-(%d+)-(%d+)')",
        "return string.match('hello', '.-(l+)(.*)')",
        "return string.match('  trim me  ', '^%s*(.-)%s*$')",
        "return string.match('abc', '((a)(b))')",
        "return string.match('hello', '(h)(e)', 2), string.match('hello', 'l+', -3)",
        "return string.match('abcabc', '(abc)%1'), string.match('abcabd', '(abc)%1')",
        "return string.match('a-b_c9!', '[%w_%-]+'), string.match('xyz123', '[^%d]+')",
        "return string.match('0x1F', '0x([%x]+)'), string.match('a]b', '[]]'),"
        " string.match('a^b', '[b^]+'), string.match('m-z', '[a-]+')",
        "return string.match('A1 b.\\t', '%u%d%s%l%p%c'), ('\\t x y'):match('%S+'),"
        " ('Ab9_'):match('%W'), ('ab'):match('%A')",
        "return ('hex: c0ffee!'):match('%x+', 5), ('~x'):match('%g+'), ('x'):match('%X')",
        "return ('a^b'):match('a^b'), ('a$b'):match('a$b'), ('(x)'):match('%((%a)%)')",
        "return ('color colour'):match('colou?r'), ('colour'):match('colou?r$')",
        "return ('[[x]]'):match('()%b[]()'), ('no'):match('()')",
        "return ('THE (quick) fox'):match('%f[%a](%a+)%f[%A]'), ('x'):match('%f[%z]')",
    };
    expectLuasResults(bodies, std::size(bodies));
}

TEST(LuaPatterns, GmatchGivesLuasResults)
{
    // Empty matches, position captures, a ^ that gmatch takes literally, and an iterator called
    // after it has run out.
    const char *const bodies[] = {
        "local t = {} for w in ('hello world from Lua'):gmatch('%a+') do t[#t + 1] = w end"
        " return table.concat(t, '|')",
        "local t = {} for k, v in ('from=world, to=Lua'):gmatch('(%w+)=(%w+)') do"
        " t[#t + 1] = k .. ':' .. v end return table.concat(t, '|')",
        "local t = {} for w in ('abc d'):gmatch('%a*') do t[#t + 1] = '<' .. w .. '>' end"
        " return table.concat(t)",
        "local t = {} for p in ('abc'):gmatch('()') do t[#t + 1] = p end"
        " return table.concat(t, ',')",
        "local t = {} for w in ('^a^b'):gmatch('^.') do t[#t + 1] = w end"
        " return table.concat(t, ',')",
        "local next = ('ab'):gmatch('.') return next(), next(), next(), next()",
    };
    expectLuasResults(bodies, std::size(bodies));
}

TEST(LuaPatterns, GsubGivesLuasResults)
{
    // Replacement by string, table and function, false and missing table entries keeping the
    // match, counts of zero and below, %% and position captures, and numbers given for strings.
    const char *const bodies[] = {
        "return ('hello world'):gsub('o', '0')",
        "return ('hello world'):gsub('(%w+)', '%1 %1')",
        "return ('hello world'):gsub('%w+', '%0 %0', 1)",
        "return ('hello world from Lua'):gsub('(%w+)%s*(%w+)', '%2 %1')",
        "return ('$name-$version.tar.gz'):gsub('%$(%w+)', {name = 'lua', version = 5.3})",
        "return ('4+5 = $return 4+5$'):gsub('%$(.-)%$', function(s) return load(s)() end)",
        "return ('abc'):gsub('%w', function(c) if c == 'b' then return false end"
        " return c:upper() end)",
        "return ('abc'):gsub('', '-'), ('abc def'):gsub('%a*', 'x')",
        "return ('aaa'):gsub('^a', 'b'), ('aaa'):gsub('a', 'b', 0), ('aaa'):gsub('a', 'b', -1)",
        "return ('50 60'):gsub('%d+', '%0%%'), ('abc'):gsub('()b', '%1')",
        "return string.gsub(123, 2, 9), ('a b'):gsub(' ', 7)",
        "return ('x y'):gsub('(%w)', {x = true and 'X'}), ('x y'):gsub('%w', {y = 4})",
    };
    expectLuasResults(bodies, std::size(bodies));
}

TEST(LuaPatterns, ErrorsAreLuas)
{
    // The texts of the errors must match Lua's word for word; the last cases go beyond Lua's
    // number of captures, chain 300 optional items, and call gmatch's iterator on a bad pattern
    // through pcall.
    const char *const bodies[] = {
        "return ('a'):find('%')",
        "return ('a'):find('[a')",
        "return ('a'):find('[%a')",
        "return ('a'):match('(a')",
        "return ('a'):match('a)')",
        "return ('a'):match('%1')",
        "return ('a'):match('(a)%2')",
        "return ('a'):match('%0')",
        "return ('a'):match('%f')",
        "return ('a'):match('%b(')",
        "return ('abc'):gsub('b', '%2')",
        "return ('abc'):gsub('b', '%x')",
        "return ('abc'):gsub('b', '%')",
        "return ('abc'):gsub('b', true)",
        "return ('abc'):gsub('b', {b = {}})",
        "return ('abc'):gsub('b', function() return {} end)",
        "return string.find(nil, 'x')",
        "return ('x'):find('x', 1.5)",
        "return ('a'):rep(40):match(('(a)'):rep(33))",
        "return ('a'):rep(300):match(('a?'):rep(300))",
        "return pcall(string.gmatch('x', '%'))",
    };
    expectLuasResults(bodies, std::size(bodies));
}

// Method calls on strings look up the strings' metatable, so __index must be the sandbox's string
// table for s:find to reach its matcher.
TEST(LuaPatterns, StringsUseTheSandboxsFunctions)
{
    // s:find reaches the functions through the strings' metatable.
    EXPECT_EQ("boolean true, boolean true, boolean true, boolean true",
              inTheSandbox("local index = getmetatable('').__index"
                           " return index == string, index.find == string.find,"
                           " ('ab'):find('b') == 2"));
}

} // namespace
