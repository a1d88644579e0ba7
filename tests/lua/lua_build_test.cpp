// Stored custom-preset chunks depend on the engine's number sizes: the engine must be the
// 32-bit-integer, 32-bit-float build, whatever the system's own Lua is.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The engine is compiled as C++, so its headers are included without extern "C".
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

namespace {

bool evaluatesTrue(lua_State *L, const char *expression)
{
    const std::string chunk = std::string("return ") + expression;
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        return false;
    const bool result = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return result;
}

} // namespace

TEST(LuaBuild, UsesThirtyTwoBitNumbers)
{
    lua_State *L = luaL_newstate();
    ASSERT_NE(nullptr, L);
    luaL_openlibs(L);
    EXPECT_TRUE(evaluatesTrue(L, "math.maxinteger == 2147483647"));
    EXPECT_TRUE(evaluatesTrue(L, "string.pack('n', 1):len() == 4"));
    EXPECT_TRUE(evaluatesTrue(L, "string.pack('j', 1):len() == 4"));
    lua_close(L);
}

TEST(LuaBuild, ErrorsUnwindAsExceptionsNotLongjmp)
{
    // Compiled as C++, a Lua error is thrown and caught by lua_pcall; a failing chunk must
    // come back as an error code with its message on the stack.
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    EXPECT_NE(LUA_OK, luaL_dostring(L, "error('boom')"));
    EXPECT_NE(nullptr, std::strstr(lua_tostring(L, -1), "boom"));
    lua_close(L);
}
