/*
 * Exercises CustomPresetBuilder end to end. A script is compiled to a chunk with its declared
 * properties. It is then either run once in declare mode to read the property template, or built
 * with a set of property values, initialised for a frame count and size, and asked for pixels or
 * whole frames. CapturingDebugger collects every message the engine reports, so most failure
 * checks look at the last line. Later groups cover the script modules, the sandboxed standard
 * library, the per-call instruction budget, the memory limit and the debugger registry.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <cmath>
#include <limits>
#include <string>

#include "programming/colour_gradient.h"
#include "programming/custom_preset.h"
#include "programming/lua_adapter.h"
#include "programming/lua_debugger.h"
#include "programming/script_engine.h"
#include "support/qt_print.h"

using PropertyValue = CustomPreset::PropertyValue;
using Properties = CustomPreset::Properties;

namespace {

// Keeps every line the engine sends.
class CapturingDebugger : public LuaDebugger
{
public:
    // Each output call appends one line, so the list keeps the order the engine sent them in.
    void output(const QString &text) override { lines << text; }
    QStringList lines;
};

// The declared properties are discarded here; a failed compile records a test failure but still
// returns the chunk, which the compile table shows is empty in that case.
QByteArray compiled(const char *source)
{
    QByteArray chunk;
    Properties declared;
    EXPECT_TRUE(CustomPresetBuilder::compile(QString::fromUtf8(source), chunk, declared)) << source;
    return chunk;
}

// What running the script once in declare mode gives: the declarations, and the engine's
// messages.
struct Declared
{
    Properties properties;
    QStringList messages;
};

// A builder made from only a chunk and a debugger is the declare run; the messages are copied out
// before the debugger goes out of scope.
Declared declare(const char *source)
{
    const QByteArray chunk = compiled(source);
    CapturingDebugger debugger;
    CustomPresetBuilder builder(chunk, &debugger);
    Declared result;
    result.properties = builder.getPropertyTemplate();
    result.messages = debugger.lines;
    return result;
}

// The channels are ints rather than bytes so comparisons and failure output show numbers instead
// of characters.
struct Pixel
{
    bool called;
    int red;
    int green;
    int blue;
    bool operator==(const Pixel &other) const
    {
        return called == other.called && red == other.red && green == other.green
               && blue == other.blue;
    }
};

// gtest finds PrintTo by argument-dependent lookup in this namespace and uses it to show Pixel
// values in failure messages.
void PrintTo(const Pixel &pixel, std::ostream *out)
{
    *out << (pixel.called ? "called " : "failed ") << pixel.red << "," << pixel.green << ","
         << pixel.blue;
}

// A script rendering in a 10 x 10 matrix of 30 frames.
class Render
{
public:
    explicit Render(const char *source, const Properties &values = Properties())
        : chunk(compiled(source)),
          builder(chunk, values, &debugger)
    {}

    bool start(std::uint32_t width = 10, std::uint32_t height = 10, std::uint32_t frames = 30)
    {
        // The order is frames first, then width and height; every test passes false as the last
        // argument.
        return builder.initialise(frames, width, height, false);
    }

    Pixel pixel(std::uint32_t frame = 0, std::uint32_t x = 0, std::uint32_t y = 0)
    {
        // Channels start at 1 so a test can tell whether calcPixel wrote them; PixelResults shows
        // a failed call leaves 0, 0, 0.
        std::uint8_t red = 1;
        std::uint8_t green = 1;
        std::uint8_t blue = 1;
        const bool called = builder.calcPixel(frame, x, y, red, green, blue);
        return Pixel{called, red, green, blue};
    }

    // Members are initialised in declaration order, so chunk and debugger exist before the
    // builder's initialiser takes them.
    QByteArray chunk;
    CapturingDebugger debugger;
    CustomPresetBuilder builder;
};

// The value a script expression gives, through pixel's first result.
double evaluated(const std::string &expression)
{
    // The expression becomes pixel's red result with green and blue 0, so values pass through
    // pixel's clamping; for example "dist(1, 2, 4, 6) * 10" gives 50.
    const std::string source = "function pixel() return " + expression + ", 0, 0 end";
    Render render(source.c_str());
    EXPECT_TRUE(render.start()) << expression;
    std::uint8_t red = 0;
    std::uint8_t ignored = 0;
    // A failed start or pixel call records a failure with all engine messages, but red is still
    // returned.
    EXPECT_TRUE(render.builder.calcPixel(0, 0, 0, red, ignored, ignored))
        << expression << ": " << render.debugger.lines.join('\n').toStdString();
    return red;
}

::testing::AssertionResult endsWith(const QStringList &lines, const QString &expected)
{
    // Only the ending of the last message is checked, so earlier messages and any text before the
    // expected words do not matter; an empty list always fails.
    if (!lines.isEmpty() && lines.last().endsWith(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "messages [" << lines.join(" | ").toStdString() << "] do not end with \""
           << expected.toStdString() << "\"";
}

RGBData opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // An opaque point colour whose remaining fields equal those of the colours a GRADIENT
    // declaration produces in DeclarationsOfEveryKind.
    return RGBData{red, green, blue, 255, 128, RGBData::AllComponents};
}

// ---- compile

TEST(ScriptEngineCompile, ResultsByKindOfScript)
{
    // Only a syntax error fails to compile. A run-time error, a bad declaration or a missing pixel
    // function still compiles and yields a chunk, but reports no properties, even when a valid
    // property was declared first.
    const struct
    {
        const char *what;
        const char *source;
        bool compiles;
        bool hasChunk;
        int propertyCount;
    } table[] = {
        {"syntax error", "function pixel(", false, false, 0},
        {"run-time error", "property('a', BOOLEAN, true) error('boom') function pixel() end", true,
         true, 0},
        {"no pixel", "property('a', BOOLEAN, true)", true, true, 0},
        {"declaration error", "property('a', INTEGER) function pixel() end", true, true, 0},
        {"good", "property('a', BOOLEAN, true) property('b', FLOAT, 1) function pixel() end", true,
         true, 2},
        {"empty", "", true, true, 0},
    };
    for (const auto &row : table) {
        // Both outputs start non-empty, so each row also shows that compile replaces them: the
        // leftover bytes and the "old" entry never survive.
        QByteArray chunk("left over");
        Properties properties;
        properties.values[QStringLiteral("old")] = PropertyValue::makeBoolean(true);
        EXPECT_EQ(row.compiles,
                  CustomPresetBuilder::compile(QString::fromUtf8(row.source), chunk, properties))
            << row.what;
        EXPECT_EQ(row.hasChunk, !chunk.isEmpty()) << row.what;
        EXPECT_EQ(row.propertyCount, int(properties.values.size())) << row.what;
    }
}

TEST(ScriptEngineCompile, TheSourceIsUtf8AndTheChunkRunsAgain)
{
    QByteArray chunk;
    Properties declared;
    // The name has non-ASCII letters, so this passes only if the source is read as UTF-8 and the
    // name reaches both the declared set and the global _G['größe'].
    ASSERT_TRUE(CustomPresetBuilder::compile(
        QString::fromUtf8("property('größe', INTEGER, 3) function pixel() return _G['größe'] end"),
        chunk, declared));
    ASSERT_EQ(1u, declared.values.count(QString::fromUtf8("größe")));
    // Building from the declared defaults and rendering a 1 x 1 frame shows the chunk runs again
    // outside compile.
    CustomPresetBuilder builder(chunk, declared, nullptr);
    ASSERT_TRUE(builder.initialise(1, 1, 1, false));
    std::uint8_t red = 0;
    std::uint8_t other = 0;
    EXPECT_TRUE(builder.calcPixel(0, 0, 0, red, other, other));
    EXPECT_EQ(3, red);
}

TEST(ScriptEngineCompile, ABinaryChunkIsNotASource)
{
    // A compiled chunk handed in as a script (a forged show file) is refused like a syntax
    // error instead of being run.
    const QByteArray chunk = compiled("function pixel() return 1, 2, 3 end");
    QByteArray again;
    Properties declared;
    // fromLatin1 turns the chunk's bytes into a source string; compile must refuse it and leave no
    // chunk behind.
    EXPECT_FALSE(CustomPresetBuilder::compile(QString::fromLatin1(chunk), again, declared));
    EXPECT_TRUE(again.isEmpty());
}

// ---- property declarations

TEST(ScriptEngineProperties, DeclarationsOfEveryKind)
{
    // Numbers are cut toward zero, so 5.9, -3.7, 10.2 and 2.5 become 5, -3, 10 and 2. Colour
    // channels are clamped: 300 to 255, -4 to 0 and 12.7 to 12. The gradient arguments read as
    // position 0 with red and position 1 with blue, and the positions are scaled to 0 and 65535 as
    // in redToBlue.
    const Declared declared = declare("property('n', INTEGER, 5)\n"
                                      "property('f', FLOAT, 0.25)\n"
                                      "property('limited', INTEGER, 5.9, -3.7, 10.2, 2.5)\n"
                                      "property('fine', FLOAT, 1, 0, 2, 300)\n"
                                      "property('c', COLOUR, 300, -4, 12.7)\n"
                                      "property('g', GRADIENT, 0, 255, 0, 0, 1, 0, 0, 255)\n"
                                      "property('b', BOOLEAN, false)\n"
                                      "function pixel() end");
    ASSERT_EQ(QStringList(), declared.messages);
    const double infinity = std::numeric_limits<double>::infinity();
    ColourGradient redToBlue;
    redToBlue.addPoint(0, opaque(255, 0, 0));
    redToBlue.addPoint(65535, opaque(0, 0, 255));

    Properties expected;
    // Each index is the property's declaration order, counted from 0.
    const auto add = [&](const char *name, std::uint16_t index, PropertyValue value) {
        value.index = index;
        expected.values.emplace(QString::fromLatin1(name), value);
    };
    // An INTEGER without bounds gets the full 32-bit signed range and step 1; the minimum is
    // written as -2147483647 - 1 because 2147483648 does not fit an int literal before negation.
    add("n", 0, PropertyValue::makeInteger(5, -2147483647 - 1, 2147483647, 1));
    // A FLOAT without bounds spans minus to plus infinity with the default resolution of 2.
    add("f", 1, PropertyValue::makeFloat(0.25, -infinity, infinity, 2));
    add("limited", 2, PropertyValue::makeInteger(5, -3, 10, 2));
    // 300 becomes 44, which is 300 - 256.
    add("fine", 3, PropertyValue::makeFloat(1, 0, 2, 44)); // the resolution keeps 8 bits
    add("c", 4, PropertyValue::makeColour(255, 0, 12));
    add("g", 5, PropertyValue::makeGradient(redToBlue));
    add("b", 6, PropertyValue::makeBoolean(false));
    EXPECT_EQ(expected, declared.properties);
}

TEST(ScriptEngineProperties, DeclarationErrors)
{
    const struct
    {
        const char *declaration;
        const char *message;
    } table[] = {
        {"property('n', INTEGER, 5, 10)", "Default value for property n is less than minimum"},
        {"property('n', INTEGER, 5, 0, 4)", "Default value for property n is greater than maximum"},
        {"property('n', FLOAT, -1, 0)", "Default value for property n is less than minimum"},
        {"property('n', FLOAT, 2, 0, 1.5)", "Default value for property n is greater than maximum"},
        {"property('a b', BOOLEAN, true)", "Property names must not contain spaces: 'a b'"},
        {"property('n', BOOLEAN, true) property('n', INTEGER, 1)",
         "Duplicate property name found: n"},
        {"property('n', INTEGER)", "Missing default for property n"},
        {"property('n', FLOAT)", "Missing default for property n"},
        {"property('n', COLOUR)", "Missing default for property n"},
        {"property('n', GRADIENT)", "Missing default for property n"},
        {"property('n', INTEGER, 'five')",
         "Default value for property n is wrong type, expected number"},
        {"property('n', INTEGER, 5, {})",
         "Minimum value for property n is wrong type, expected number"},
        {"property('n', INTEGER, 5, 0, true)",
         "Maximum value for property n is wrong type, expected number"},
        {"property('n', INTEGER, 5, 0, 9, 'x')",
         "Step value for property n is wrong type, expected number"},
        {"property('n', FLOAT, 5, 0, 9, 'x')",
         "Resolution value for property n is wrong type, expected number"},
        {"property('n', FLOAT, 5, 0, 9, -1)",
         "Resolution value for property n must be not be negative"},
        {"property('n', BOOLEAN, 1)", "Default value for property n is wrong type"},
        {"property('n', COLOUR, 1, 2)",
         "Default value for property n should be 3 numbers (red, green, blue)"},
        {"property('n', COLOUR, 1, 2, 'x')",
         "Default value for property n should be 3 numbers (red, green, blue)"},
        {"property('n', GRADIENT, 0, 255, 0, 0, 1)", "Default value for property n is malformed"},
        {"property('n', GRADIENT, 0, 255, 'red', 0)", "Default value for property n is malformed"},
        {"property('n', 9, 1)", "Invalid type for property 'n'"},
        {"property(nil, BOOLEAN, true)",
         "bad argument #1 to 'property' (string expected, got nil)"},
    };
    for (const auto &row : table) {
        // A valid pixel function is appended so the declaration is the only thing that fails.
        const std::string source = std::string(row.declaration) + " function pixel() end";
        const Declared declared = declare(source.c_str());
        EXPECT_TRUE(declared.properties.values.empty()) << row.declaration;
        EXPECT_TRUE(endsWith(declared.messages, QString::fromLatin1(row.message)))
            << row.declaration;
    }
}

TEST(ScriptEngineProperties, ADeclarationSetsTheGlobalOfItsName)
{
    Properties values;
    const Declared declared = declare("property('n', INTEGER, 5) function pixel() end");
    EXPECT_EQ(QStringList(), declared.messages);

    // Declaring: the global holds the default; rendering: the value of the set.
    const char *source = "property('n', INTEGER, 5) property('c', COLOUR, 1, 2, 3)"
                         " property('on', BOOLEAN, false)"
                         " function pixel() if on then return c end return n, n, n end";
    // The declared defaults serve as the value set, so the first render sees n as 5.
    Properties set = declare(source).properties;
    Render defaults(source, set);
    ASSERT_TRUE(defaults.start());
    EXPECT_EQ((Pixel{true, 5, 5, 5}), defaults.pixel());

    // Changing a value in the set, not in the script, changes what the global n holds while
    // rendering.
    set.values.at(QStringLiteral("n")).intValue = 77;
    Render changed(source, set);
    ASSERT_TRUE(changed.start());
    EXPECT_EQ((Pixel{true, 77, 77, 77}), changed.pixel());

    // With on true, pixel returns the colour c, whose three channels become the three results.
    set.values.at(QStringLiteral("on")).boolValue = true;
    set.values.at(QStringLiteral("c")).blue = 200;
    Render coloured(source, set);
    ASSERT_TRUE(coloured.start());
    EXPECT_EQ((Pixel{true, 1, 2, 200}), coloured.pixel());
}

TEST(ScriptEngineProperties, RenderingNeedsAValueOfTheDeclaredType)
{
    // If pixel ran, its error would become the last message and the checks below would fail.
    const char *source =
        "property('n', INTEGER, 5) function pixel() error('pixel must not run') end";
    Render missing(source);
    // A builder given no values has none for n, so initialise fails.
    EXPECT_FALSE(missing.start());
    EXPECT_TRUE(endsWith(missing.debugger.lines, QStringLiteral("Missing value for property n")));

    Properties wrong;
    wrong.values[QStringLiteral("n")] = PropertyValue::makeBoolean(true);
    Render mistyped(source, wrong);
    EXPECT_FALSE(mistyped.start());
    EXPECT_TRUE(endsWith(mistyped.debugger.lines,
                         QStringLiteral("Value for property n has the wrong type")));

    // Outside the first run there is no set to declare into.
    Properties values;
    values.values[QStringLiteral("n")] = PropertyValue::makeInteger(5, 0, 9, 1);
    // The declared n has a value of the right type, so start succeeds; only the property call
    // inside pixel fails, and only that pixel call.
    Render late("property('n', INTEGER, 5) function pixel() property('m', BOOLEAN, true) end",
                values);
    ASSERT_TRUE(late.start());
    EXPECT_FALSE(late.pixel().called);
    EXPECT_TRUE(
        endsWith(late.debugger.lines,
                 QStringLiteral("Properties can only be declared while the script starts")));
}

// ---- initialise and pixel

TEST(ScriptEngineRender, InitialiseFailures)
{
    const QByteArray empty;
    CapturingDebugger debugger;
    // An empty chunk fails initialise without a single message.
    CustomPresetBuilder nothing(empty, &debugger);
    EXPECT_FALSE(nothing.initialise(1, 1, 1, false));
    EXPECT_EQ(QStringList(), debugger.lines);

    // A script that defines no pixel, or sets pixel to a non-function, gets the same single
    // message.
    Render noPixel("x = 1");
    EXPECT_FALSE(noPixel.start());
    EXPECT_EQ(QStringList(QStringLiteral("No pixel function")), noPixel.debugger.lines);

    Render notAFunction("pixel = 3");
    EXPECT_FALSE(notAFunction.start());
    EXPECT_EQ(QStringList(QStringLiteral("No pixel function")), notAFunction.debugger.lines);

    Render failing("error('broken') function pixel() end");
    EXPECT_FALSE(failing.start());
    EXPECT_TRUE(endsWith(failing.debugger.lines, QStringLiteral("broken")));

    // Bytes that are not a chunk fail to load with exactly one message.
    const QByteArray garbage("not a chunk");
    CapturingDebugger loadDebugger;
    CustomPresetBuilder notLoadable(garbage, &loadDebugger);
    EXPECT_FALSE(notLoadable.initialise(1, 1, 1, false));
    EXPECT_EQ(QStringList(QStringLiteral("Load error")), loadDebugger.lines);

    // Only the first initialise of a builder can succeed.
    Render twice("function pixel() return 1, 2, 3 end");
    EXPECT_TRUE(twice.start());
    // The second start fails, yet the builder still renders from the first.
    EXPECT_FALSE(twice.start());
    EXPECT_EQ((Pixel{true, 1, 2, 3}), twice.pixel());
}

TEST(ScriptEngineRender, PixelResults)
{
    // Each row runs pixel(3, 4, 5) in a 6 x 7 matrix of 8 frames. Numbers are clamped and cut:
    // 300, -5 and 12.9 give 255, 0 and 12. A colour fills all three channels and any later results
    // are ignored. Missing or non-numeric results give 0, while the string '40' counts as 40. NaN,
    // plus and minus infinity give 0, 255 and 0, and a gradient gives zeros.
    const struct
    {
        const char *body;
        Pixel expected;
    } table[] = {
        {"return 300, -5, 12.9", {true, 255, 0, 12}},
        {"return colour.new(10, 20, 30)", {true, 10, 20, 30}},
        {"return colour.new(10, 20, 30), 99, 99", {true, 10, 20, 30}},
        {"return", {true, 0, 0, 0}},
        {"return 7", {true, 7, 0, 0}},
        {"return '40', 'x', {}", {true, 40, 0, 0}},
        {"return gradient.new(colour.new(1, 1, 1), colour.new(2, 2, 2))", {true, 0, 0, 0}},
        {"return 0/0, 1/0, -1/0", {true, 0, 255, 0}},
        {"error('in pixel')", {false, 0, 0, 0}},
        {"return frame * 10, x, y", {true, 30, 4, 5}},
        {"return width, height, frames", {true, 6, 7, 8}},
    };
    for (const auto &row : table) {
        const std::string source = std::string("function pixel(frame, x, y) ") + row.body + " end";
        Render render(source.c_str());
        ASSERT_TRUE(render.start(6, 7, 8)) << row.body;
        EXPECT_EQ(row.expected, render.pixel(3, 4, 5)) << row.body;
        // A successful call leaves the debugger silent and a failed one reports, so the list's
        // emptiness must match called.
        EXPECT_EQ(row.expected.called, render.debugger.lines.isEmpty())
            << row.body << ": " << render.debugger.lines.join('\n').toStdString();
    }
}

TEST(ScriptEngineRender, GetFrameFillsTheImage)
{
    Render render("function pixel(frame, x, y) return x * 100, y * 100, frame end");
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(0u);
    // getFrame succeeds without a prior start, using the image's size and the frame count of 10,
    // and writes pixel's results for frame 7 into the image.
    ASSERT_TRUE(render.builder.getFrame(7, 10, image));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Each pixel is opaque, with red x * 100 held at 255, green y * 100 and blue 7; x = 2
            // and y = 1 give 0xFFC86407.
            const QRgb expected = 0xFF000000u | std::min(255, x * 100) << 16 | (y * 100) << 8 | 7;
            EXPECT_EQ(expected, image.pixel(x, y)) << x << "," << y;
        }
    }

    Render broken("x = 1");
    // A script without a pixel function makes getFrame fail.
    EXPECT_FALSE(broken.builder.getFrame(0, 1, image));
}

// ---- the modules and global functions

TEST(ScriptEngineFunctions, ValuesOfExpressions)
{
    // colour.new keeps the low 8 bits of the cut number, so 256 gives 0, -1 gives 255 and 7.9
    // gives 7. Setting a channel instead clamps, so 300.7 gives 255. interpolate does not hold its
    // factor to 0..1: factor -1 gives green 100 + (-1)(0 - 100) = 200.
    const struct
    {
        // Gradient positions are clamped to 0..1 before scaling, so lookup(0.5) gives 200 * 32767
        // / 65535, which is just under 100 and cut to 99. add_point at 2 lands on position 1.
        const char *expression;
        // The type sum 98 shows BOOLEAN, INTEGER, FLOAT, COLOUR and GRADIENT are 0, 1, 2, 3 and 4.
        double expected;
    } table[] = {
        // colour: truncated, low 8 bits
        {"colour.new(256, -1, 7.9).red", 0},
        {"colour.new(256, -1, 7.9).green", 255},
        {"colour.new(256, -1, 7.9).blue", 7},
        {"(function() local c = colour.new(1, 2, 3) c.green = 300.7 return c.green end)()", 255},
        {"(function() local c = colour.new(1, 2, 3) c.blue = 9.9 return c.blue end)()", 9},
        {"colour.interpolate(colour.new(0, 100, 200), colour.new(100, 0, 255), 0.5).red", 50},
        {"colour.interpolate(colour.new(0, 100, 200), colour.new(100, 0, 255), 0.5).green", 50},
        {"colour.interpolate(colour.new(0, 100, 200), colour.new(100, 0, 255), 2).blue", 255},
        {"colour.interpolate(colour.new(0, 100, 200), colour.new(100, 0, 255), -1).green", 200},
        // gradient: positions clamped and scaled to 16 bits
        {"gradient.new(colour.new(0, 0, 0), colour.new(200, 0, 0)):lookup(0.5).red", 99},
        {"gradient.new(colour.new(0, 0, 0), colour.new(200, 0, 0)):lookup(-1).red", 0},
        {"gradient.new(colour.new(0, 0, 0), colour.new(200, 0, 0)):lookup(2).red", 200},
        {"(function() local g = gradient.new(colour.new(0, 0, 0), colour.new(200, 0, 0))"
         " g:add_point(2, colour.new(0, 50, 0)) return g:lookup(1).green end)()",
         50},
        {"(function() local g = gradient.new(colour.new(0, 0, 0), colour.new(200, 0, 0))"
         " g:add_point(1, colour.new(0, 60, 0)) return g:lookup(1).green end)()",
         60},
        // distances
        {"dist(1, 2, 4, 6) * 10", 50},
        {"dist_from_center(4, 4) * 100", 70}, // |(4.5, 4.5) - (5, 5)| = 0.7071 in 10 x 10
        {"dist_from_center(9, 4) * 10", 45},  // |(9.5, 4.5) - (5, 5)| = 4.53
        // the colour conversions
        {"select(3, rgb_to_hsi(255, 0, 0)) * 100", 100},
        {"select(2, rgb_to_hsi(255, 255, 255)) * 100", 0},
        {"rgb_to_hsi(0, 255, 0) * 100", 209}, // a third of a turn: 2.094 radians
        {"hsi_to_rgb(0, 1, 1)", 255},
        {"select(2, hsi_to_rgb(2.0943952, 1, 1))", 255},
        {"hsi_to_rgb(0, 1, 0.5)", 128},
        {"hsi_to_rgb(0, -1, 2)", 255}, // fractions held at 0..1
        // the property type numbers
        {"BOOLEAN + INTEGER * 2 + FLOAT * 4 + COLOUR * 8 + GRADIENT * 16", 0 + 2 + 8 + 24 + 64},
    };
    for (const auto &row : table) {
        const double value = evaluated(row.expression);
        // Results pass through pixel's clamping, so the expected values stay within 0..255
        // or are taken as what survives it.
        EXPECT_EQ(std::min(255.0, row.expected), value) << row.expression;
    }
}

TEST(ScriptEngineFunctions, ModuleErrors)
{
    // The statements sit in pixel, so start succeeds and each failure shows on the pixel call, its
    // message last. getmetatable on a module value yields a boolean instead of the metatable.
    const struct
    {
        const char *statement;
        const char *message;
    } table[] = {
        {"colour.interpolate(1, colour.new(0, 0, 0), 0.5)", "('colour' expected)"},
        {"colour.interpolate(colour.new(0, 0, 0), {}, 0.5)", "('colour' expected)"},
        {"local c = colour.new(1, 2, 3) return c.alpha", "'alpha' is not a property of 'colour'"},
        {"local c = colour.new(1, 2, 3) c.alpha = 1", "'alpha' is not a property of 'colour'"},
        {"gradient.new(colour.new(0, 0, 0), 5)", "('colour' expected)"},
        {"local g = gradient.new(colour.new(0, 0, 0), colour.new(1, 1, 1)) g:add_point(0.5, 3)",
         "('colour' expected)"},
        {"local g = gradient.new(colour.new(0, 0, 0), colour.new(1, 1, 1))"
         " g.lookup(colour.new(1, 1, 1), 0.5)",
         "('gradient' expected)"},
        // Scripts cannot reach the metatables (and so cannot finalise a value by hand).
        {"local g = gradient.new(colour.new(0, 0, 0), colour.new(1, 1, 1))"
         " getmetatable(g).__gc(g)",
         "attempt to index a boolean value"},
        {"setmetatable(colour.new(1, 2, 3), {})", "(table expected, got QuorvelLua.colour)"},
    };
    for (const auto &row : table) {
        const std::string source = std::string("function pixel() ") + row.statement + " end";
        Render render(source.c_str());
        ASSERT_TRUE(render.start()) << row.statement;
        EXPECT_FALSE(render.pixel().called) << row.statement;
        ASSERT_FALSE(render.debugger.lines.isEmpty()) << row.statement;
        EXPECT_TRUE(render.debugger.lines.last().contains(QString::fromLatin1(row.message)))
            << row.statement << ": " << render.debugger.lines.last().toStdString();
    }
}

TEST(ScriptEngineFunctions, PrintGoesToTheDebugger)
{
    // Only string arguments reach the debugger: print(frame, 'last') yields just "last", and
    // print({}) adds no line.
    Render render("print('starting') function pixel(frame) print(frame, 'last') print({}) end");
    ASSERT_TRUE(render.start());
    render.pixel(4);
    EXPECT_EQ(QStringList({QStringLiteral("starting"), QStringLiteral("last")}),
              render.debugger.lines);

    // Without a debugger print goes nowhere.
    const QByteArray chunk = compiled("print('x') function pixel() print('y') return 1 end");
    // A null debugger is accepted; print has nowhere to go and the pixel still succeeds.
    CustomPresetBuilder quiet(chunk, nullptr);
    ASSERT_TRUE(quiet.initialise(1, 1, 1, false));
    std::uint8_t red = 0;
    std::uint8_t other = 0;
    EXPECT_TRUE(quiet.calcPixel(0, 0, 0, red, other, other));
}

// ---- the sandbox

TEST(ScriptEngineSandbox, TheLanguageAsScriptsSeeIt)
{
    // Each line must hold in the sandbox. They cover 32-bit integers, seven significant digits in
    // tostring, and no file, OS, package or debug access. load accepts text but refuses a dumped
    // binary chunk, and asking for mode 'b' returns an error mentioning binary. The string, table,
    // utf8 and coroutine libraries remain.
    const char *truths[] = {
        "math.maxinteger == 2147483647",
        "tostring(1/3) == '0.3333333'",
        "os == nil",
        "io == nil",
        "package == nil",
        "debug == nil",
        "require == nil",
        "dofile == nil",
        "loadfile == nil",
        "load('return 6 * 7')() == 42",
        "load(string.dump(function() return 1 end)) == nil",
        "select(2, load(string.dump(function() return 1 end), 'x', 'b')):find('binary') ~= nil",
        "string.format('%d', 3) == '3' and table.concat({1, 2}, ',') == '1,2'",
        "utf8.char(228) == '\\195\\164' and coroutine.wrap(function() return 5 end)() == 5",
    };
    for (const char *truth : truths) {
        // Wrapping as ((truth) and 1 or 0) turns a boolean into 1 or 0 for pixel's red result.
        const std::string expression = std::string("((") + truth + ") and 1 or 0)";
        EXPECT_EQ(1.0, evaluated(expression)) << truth;
    }
}

TEST(ScriptEngineSandbox, ARunawayScriptEndsWithinItsBudget)
{
    const QString budget = QString::fromLatin1(Lua::InstructionBudgetMessage);

    // An endless loop at the top level ends the declare run with the budget message and no
    // properties.
    const Declared atStart = declare("while true do end function pixel() end");
    EXPECT_TRUE(atStart.properties.values.empty());
    EXPECT_TRUE(endsWith(atStart.messages, budget));

    // Every call gets a budget of its own, and a script cannot catch the error and go on.
    const struct
    {
        const char *what;
        const char *source;
    } runaways[] = {
        {"loop", "function pixel(frame) while frame == 0 do end return 9 end"},
        {"caught in pcall",
         "function pixel(frame) while frame == 0 do pcall(function() while true do end end) end"
         " return 9 end"},
        {"in a coroutine",
         "function pixel(frame) if frame == 0 then coroutine.wrap(function() while true do end"
         " end)() end return 9 end"},
        {"in a message handler",
         "function pixel(frame) while frame == 0 do"
         " xpcall(error, function() while true do end end) end return 9 end"},
        {"raised where a handler waits",
         "function pixel(frame) while frame == 0 do xpcall(function() while true do end end,"
         " function() while true do end end) end return 9 end"},
    };
    // Each row spins only when frame is 0. Escape routes such as pcall, a coroutine or an xpcall
    // handler still end pixel(0) with the budget message, while pixel(1) gets a fresh budget and
    // returns 9.
    for (const auto &row : runaways) {
        Render render(row.source);
        ASSERT_TRUE(render.start()) << row.what;
        EXPECT_FALSE(render.pixel(0).called) << row.what;
        EXPECT_TRUE(endsWith(render.debugger.lines, budget)) << row.what;
        EXPECT_EQ((Pixel{true, 9, 0, 0}), render.pixel(1)) << row.what;
    }
}

TEST(ScriptEngineSandbox, ABacktrackingPatternEndsWithinTheBudget)
{
    // Lua's own matcher backtracks through this find for minutes, inside one instruction.
    const Declared declared =
        declare("s=string.rep('a',30); s:find(string.rep('a-',12)..'b') function pixel() end");
    // The budget message is the only message, so the pattern matcher draws on the same budget as
    // ordinary instructions.
    EXPECT_TRUE(declared.properties.values.empty());
    EXPECT_EQ(QStringList{QString::fromLatin1(Lua::InstructionBudgetMessage)}, declared.messages);
}

TEST(ScriptEngineSandbox, PatternMatchingSpendsTheSameBudget)
{
    const char *const hostile = "s=string.rep('a',30); p=string.rep('a-',12)..'b'";
    const QString budget = QString::fromLatin1(Lua::InstructionBudgetMessage);

    // Each function fails as the same script with a loop in place of the match does, with
    // the same message, and a caught failure does not let the script go on.
    const struct
    {
        // Each row pairs a matching statement with a plain loop; both must fail on pixel(0) with
        // identical messages.
        const char *what;
        const char *matching;
        const char *looping;
    } calls[] = {
        {"find", "string.find(s, p)", "while true do end"},
        {"method find", "s:find(p, 2)", "while true do end"},
        {"match", "s:match(p)", "while true do end"},
        {"gmatch", "for m in s:gmatch(p) do end", "while true do end"},
        {"gsub", "s:gsub(p, 'x')", "while true do end"},
        {"caught in pcall", "pcall(string.find, s, p) x = 1",
         "pcall(function() while true do end end) x = 1"},
        {"in a nested function", "local function f() return s:match(p) end f()",
         "local function f() while true do end end f()"},
    };
    for (const auto &row : calls) {
        // The frame test guards the work, so only pixel(0) runs it.
        const std::string matching = std::string(hostile)
                                     + " function pixel(frame) if frame == 0 then " + row.matching
                                     + " end return 9 end";
        const std::string spinning = std::string(hostile)
                                     + " function pixel(frame) if frame == 0 then " + row.looping
                                     + " end return 9 end";
        Render byPattern(matching.c_str());
        Render byLoop(spinning.c_str());
        ASSERT_TRUE(byPattern.start()) << row.what;
        ASSERT_TRUE(byLoop.start()) << row.what;
        EXPECT_FALSE(byPattern.pixel(0).called) << row.what;
        EXPECT_FALSE(byLoop.pixel(0).called) << row.what;
        EXPECT_TRUE(endsWith(byPattern.debugger.lines, budget)) << row.what;
        // Comparing every line, not just the last, shows an overlong match reports exactly what a
        // loop does.
        EXPECT_EQ(byLoop.debugger.lines, byPattern.debugger.lines) << row.what;
        // The next call has a budget of its own.
        EXPECT_EQ((Pixel{true, 9, 0, 0}), byPattern.pixel(1)) << row.what;
    }
}

TEST(ScriptEngineSandbox, MemoryIsLimited)
{
    // On pixel(0), each hog passes the state's memory limit: ten million table entries, a 64 MiB
    // string, or a string doubled 40 times toward 2^40 bytes.
    const char *hogs[] = {
        "local t = {} for i = 1, 1e7 do t[i] = i end",
        "local s = string.rep('x', 64 * 1024 * 1024)",
        "local s = 'x' for i = 1, 40 do s = s .. s end",
    };
    for (const char *hog : hogs) {
        const std::string source =
            std::string("function pixel(frame) if frame == 0 then ") + hog + " end return 5 end";
        Render render(source.c_str());
        ASSERT_TRUE(render.start()) << hog;
        EXPECT_FALSE(render.pixel(0).called) << hog;
        ASSERT_FALSE(render.debugger.lines.isEmpty()) << hog;
        EXPECT_TRUE(render.debugger.lines.last().contains(QStringLiteral("not enough memory")))
            << hog;
        // The garbage is collected and the state goes on working.
        EXPECT_EQ((Pixel{true, 5, 0, 0}), render.pixel(1)) << hog;
    }
}

TEST(ScriptEngineSandbox, ScriptsCannotRunCodeOutOfTheBudgetsReach)
{
    // Lua runs finalisers with its hooks off, so a script may not make any.
    Render finaliser("function pixel() setmetatable({}, {__gc = function() while true do end"
                     " end}) return 1 end");
    // Creating a table whose metatable has a __gc field fails the pixel call with a message that
    // names finalisers.
    ASSERT_TRUE(finaliser.start());
    EXPECT_FALSE(finaliser.pixel().called);
    EXPECT_TRUE(finaliser.debugger.lines.last().contains(QStringLiteral("finalisers")));

    // Metatables without one work as before; xpcall calls its handler with the error.
    const char *ordinary =
        "function pixel() local t = setmetatable({}, {__index = function() return 4 end})"
        " local ok, message = xpcall(function(a) error({a}) end, function(e) return e[1] end, 6)"
        " return t.anything, ok and 1 or 0, message end";
    // __index still runs. xpcall passes its extra argument 6 to the function and the raised table
    // to the handler, which returns its first entry. The results are therefore 4, 0 for ok being
    // false, and 6.
    Render render(ordinary);
    ASSERT_TRUE(render.start());
    EXPECT_EQ((Pixel{true, 4, 0, 6}), render.pixel());
}

// ---- the debugger registry

TEST(ScriptEngineDebugger, Registry)
{
    LuaDebugger first;
    CapturingDebugger second;
    lua_State *key = reinterpret_cast<lua_State *>(&first); // only compared, never used
    EXPECT_EQ(nullptr, LuaDebugger::get(key));
    // Entries are keyed by state pointer, and a second add under the same key replaces the first.
    LuaDebugger::add(key, &first);
    EXPECT_EQ(&first, LuaDebugger::get(key));
    LuaDebugger::add(key, &second);
    EXPECT_EQ(&second, LuaDebugger::get(key));
    // After remove, get returns null again, so the registry ends the test as it began.
    LuaDebugger::remove(key);
    EXPECT_EQ(nullptr, LuaDebugger::get(key));
}

} // namespace
