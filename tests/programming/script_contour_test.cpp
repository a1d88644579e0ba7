/*
 * Checks that the script-facing contour module builds the same contours as ContourGenerator. The
 * fixture opens a Lua state with the safe libraries and sets the module as the global `contour`.
 * Each evaluate call then runs one expression and returns its number. Tests compare that number
 * against a generator built directly from matching parameters, or against a fixed value.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "programming/contour_generator.h"
#include "programming/lua_adapter.h"
#include "programming/script_engine_environment.h"

namespace {

// A sandboxed state with the contour module loaded as the global `contour`, which the
// script environment itself never does.
class ScriptContour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state = Lua::newState();
        ASSERT_NE(nullptr, state);
        // The setup runs inside a protected call, so a Lua error while loading fails the assertion
        // instead of escaping the test; the lambda returns 0 because it leaves no results.
        ASSERT_TRUE(Lua::protectedCall(
            state,
            [](lua_State *s) {
                Lua::openSafeLibraries(s);
                // The final true makes the module a global as well, which is what lets the test
                // expressions name `contour` directly.
                Lua::requireModule(s, "contour", ScriptEnvironment::luaopen_contour, true);
                return 0;
            },
            nullptr));
    }
    void TearDown() override { Lua::closeState(state); }

    // The number the expression gives; the error's text in `error` when it fails.
    double evaluate(const char *expression, QByteArray *error = nullptr)
    {
        // Prefixing return turns an expression such as "contour.radial(11, 4):lookup(7, 0, 0)"
        // into a chunk whose one result is its value.
        const QByteArray source = QByteArray("return ") + expression;
        if (!Lua::loadText(state, source, "test", error))
            return -1.0;
        // Exactly one result is requested, so stack index -1 below holds the expression's value.
        if (!Lua::callProtected(state, 0, 1, error))
            return -1.0;
        const double value = Lua::toNumber(state, -1);
        // Only a successful evaluation clears the stack, so the next call starts from an empty
        // one.
        Lua::setTop(state, 0);
        return value;
    }

    lua_State *state = nullptr;
};

// Builds the reference generator directly, without the script; angle defaults to 0 to match the
// script's default, and the result is narrowed through float before returning as double.
double generated(std::uint16_t type, unsigned width, unsigned height, unsigned x, unsigned y,
                 std::uint16_t repeat, std::uint32_t count, std::uint16_t angle = 0)
{
    ContourParameters parameters;
    parameters.type = type;
    parameters.angle = angle;
    parameters.repeat = repeat;
    parameters.repeatCount = count;
    return float(ContourGenerator(parameters, width, height).lookup(x, y, 0.0));
}

TEST_F(ScriptContour, ContoursAreTheGeneratorsOfTheirParameters)
{
    // Defaults: angle 0, one sawtooth repeat; the radial contour does not repeat.
    EXPECT_EQ(generated(ContourLinear, 8, 4, 1, 3, 1, 0x10000),
              evaluate("contour.linear(8, 4):lookup(1, 3, 0)"));
    // The script's 8.9, 4.2 and 1.7 act as 8, 4 and 1, and its repeat count 2.5 matches 0x28000,
    // which is 2 * 65536 + 32768.
    EXPECT_EQ(generated(ContourLinear, 8, 4, 1, 3, 2, 0x28000, 30),
              evaluate("contour.linear(8.9, 4.2, 30, 2, 2.5):lookup(1.7, 3, 0)"));
    EXPECT_EQ(generated(ContourRadial, 11, 4, 7, 0, 0, 0x10000),
              evaluate("contour.radial(11, 4):lookup(7, 0, 0)"));
    EXPECT_EQ(0.25f, evaluate("contour.radial(11, 4, 1):lookup(7, 0, 0)"));
    EXPECT_EQ(0.8f, evaluate("contour.square(10, 5, 0):lookup(0, 2, 0)"));
    EXPECT_EQ(generated(ContourBilinear, 6, 6, 0, 0, 1, 0x10000, 45),
              evaluate("contour.bilinear(6, 6, 45):lookup(0, 0, 0)"));
    EXPECT_EQ(0.5f, evaluate("contour.perlin_noise(6, 6, 3, 2, 2, 0):lookup(2, 2, 0.5)"));
    // The conical value is only checked to lie in the half-open range 0 to 1.
    const double cone = evaluate("contour.conical(7, 7, 10, 30, 0):lookup(1, 5, 0)");
    EXPECT_GE(cone, 0.0);
    EXPECT_LT(cone, 1.0);
}

TEST_F(ScriptContour, OnlyContoursHaveALookup)
{
    QByteArray error;
    // Calling lookup with a dot passes {} as the contour itself, which the module rejects by
    // naming the type it expected.
    evaluate("contour.linear(4, 4).lookup({}, 1, 1, 0)", &error);
    EXPECT_TRUE(error.contains("'contour' expected")) << error.constData();
    // Absurd sizes and counts give numbers, not failures.
    EXPECT_EQ(0.0, evaluate("contour.linear(-5, 0/0, 1e30, 1, -1):lookup(-1, 1e30, 0)"));
}

} // namespace
