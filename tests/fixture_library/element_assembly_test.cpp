/*
 * Checks how the fixture library parser builds one element from its parameters. It checks which
 * colour-model flags the element gets, which virtual parameters are added and which real ones
 * follow a virtual intensity. It also checks which parameter mixes are refused, and with which
 * error text. Each case is built as library text by element(), parsed with LibTest::parse, and its
 * first element is compared field by field with a table. The other tests check a function list
 * that lacks a built-in function, and an "elementcount = 0" line that drops the element before it.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "fixture_library/fixture_library_parser.h"
#include "library_test_support.h"
#include "support/qt_print.h"

using LibTest::functionIndex;
using LibTest::parse;

namespace {

// One parameter of the generated text: the function name goes on a "parameter" line and the type
// keyword on a "type" line.
struct Param
{
    const char *function;
    const char *type;
};

// The expected state of one parameter after parsing; "linked" is compared with
// followsVirtualIntensity, and defaultValue is compared as a raw 8- or 16-bit number.
struct ExpectedParam
{
    const char *function;
    bool isVirtual;
    ParamType type;
    bool linked;
    std::uint16_t defaultValue;
};

QString element(const std::vector<Param> &params, bool hidden)
{
    QString text = QStringLiteral("fixture = A\nmanuid = 57\nmodelid = 1\nclass = led\n"
                                  "patchgroup = intensity\nelement = Cell\n");
    if (hidden)
        text += QStringLiteral("hidden = 1\n");
    for (const Param &p : params)
        text += QStringLiteral("parameter = %1\ntype = %2\nrange = 0, 255\n")
                    .arg(QString::fromLatin1(p.function), QString::fromLatin1(p.type));
    return text;
}

// How an element's functions decide its colour model.
TEST(FixtureElementAssembly, VirtualParameters)
{
    using F = FixtureModelElement;
    // flags holds the element's whole flag set, compared with ==, and expected lists every
    // parameter, because the sizes are compared too. The cases show that virtual Cyan, Magenta and
    // Yellow take the width of the intensity: an htp16bit White gives ltp16bit virtual CMY.
    const struct
    {
        const char *what;
        std::vector<Param> params;
        bool hidden;
        std::uint16_t flags;
        std::vector<ExpectedParam> expected;
    } cases[] = {
        {"white only dims by its white channel",
         {{"White", "htp8bit"}},
         false,
         F::HasVirtualNonIntensityParam,
         {{"Intensity", false, ParamTypeHtp8Bit, false, 0},
          {"Cyan", true, ParamTypeLtp8Bit, false, 0},
          {"Magenta", true, ParamTypeLtp8Bit, false, 0},
          {"Yellow", true, ParamTypeLtp8Bit, false, 0}}},
        {"white with colour temperature still dims by white",
         {{"White", "htp16bit"}, {"Colour Temperature", "ltp8bit"}},
         false,
         F::HasVirtualNonIntensityParam | F::HasNonIcmyFuncs,
         {{"Intensity", false, ParamTypeHtp16Bit, false, 0},
          {"Colour Temperature", false, ParamTypeLtp8Bit, false, 0},
          {"Cyan", true, ParamTypeLtp16Bit, false, 0},
          {"Magenta", true, ParamTypeLtp16Bit, false, 0},
          {"Yellow", true, ParamTypeLtp16Bit, false, 0}}},
        {"red, green and blue get nothing virtual",
         {{"Red", "ltp8bit"}, {"Green", "ltp8bit"}, {"Blue", "ltp8bit"}},
         false,
         F::HasNonIcmyFuncs,
         {{"Red", false, ParamTypeLtp8Bit, false, 0},
          {"Green", false, ParamTypeLtp8Bit, false, 0},
          {"Blue", false, ParamTypeLtp8Bit, false, 0}}},
        {"16-bit CMY without intensity gets a linked 16-bit intensity",
         {{"Cyan", "ltp16bit"}, {"Magenta", "ltp16bit"}, {"Yellow", "ltp16bit"}},
         false,
         F::HasCmyFuncs,
         {{"Intensity", true, ParamTypeHtp16Bit, false, 0},
          {"Cyan", false, ParamTypeLtp16Bit, true, 0},
          {"Magenta", false, ParamTypeLtp16Bit, true, 0},
          {"Yellow", false, ParamTypeLtp16Bit, true, 0}}},
        {"16-bit intensity only gets 16-bit CMY",
         {{"Intensity", "htp16bit"}},
         false,
         F::HasVirtualNonIntensityParam,
         {{"Intensity", false, ParamTypeHtp16Bit, false, 0},
          {"Cyan", true, ParamTypeLtp16Bit, false, 0},
          {"Magenta", true, ParamTypeLtp16Bit, false, 0},
          {"Yellow", true, ParamTypeLtp16Bit, false, 0}}},
        {"16-bit HSB without intensity",
         {{"Hue", "ltp8bit"}, {"Saturation", "ltp16bit"}, {"Brightness", "ltp8bit"}},
         false,
         F::HasCmyFuncs | F::HasVirtualHsb | F::InvertIntensity,
         {{"Intensity", true, ParamTypeHtp16Bit, false, 0},
          {"Cyan", true, ParamTypeLtp16Bit, true, 0},
          {"Magenta", true, ParamTypeLtp16Bit, true, 0},
          {"Yellow", true, ParamTypeLtp16Bit, true, 0},
          {"Hue", false, ParamTypeLtp8Bit, false, 0},
          {"Saturation", false, ParamTypeLtp16Bit, false, 0},
          {"Brightness", false, ParamTypeLtp8Bit, false, 0}}},
        {"warm and cool white make a colour temperature",
         {{"Warm White", "ltp8bit"}, {"Cool White", "ltp8bit"}},
         false,
         F::WarmCoolWhite | F::HasVirtualNonIntensityParam | F::HasNonIcmyFuncs,
         {{"Intensity", true, ParamTypeHtp8Bit, false, 0},
          {"Cyan", true, ParamTypeLtp8Bit, false, 0},
          {"Magenta", true, ParamTypeLtp8Bit, false, 0},
          {"Yellow", true, ParamTypeLtp8Bit, false, 0},
          {"Colour Temperature", true, ParamTypeLtp8Bit, false, 128},
          {"Warm White", false, ParamTypeLtp8Bit, false, 0},
          {"Cool White", false, ParamTypeLtp8Bit, false, 0}}},
        {"16-bit cool white makes a 16-bit colour temperature",
         {{"Warm White", "ltp8bit"}, {"Cool White", "ltp16bit"}},
         false,
         F::WarmCoolWhite | F::HasVirtualNonIntensityParam | F::HasNonIcmyFuncs,
         {{"Intensity", true, ParamTypeHtp16Bit, false, 0},
          {"Cyan", true, ParamTypeLtp16Bit, false, 0},
          {"Magenta", true, ParamTypeLtp16Bit, false, 0},
          {"Yellow", true, ParamTypeLtp16Bit, false, 0},
          {"Colour Temperature", true, ParamTypeLtp16Bit, false, 0x8000},
          {"Warm White", false, ParamTypeLtp8Bit, false, 0},
          {"Cool White", false, ParamTypeLtp16Bit, false, 0}}},
        {"with CMY the cool white becomes the white",
         {{"Cyan", "ltp8bit"},
          {"Magenta", "ltp8bit"},
          {"Yellow", "ltp8bit"},
          {"Warm White", "ltp8bit"},
          {"Cool White", "ltp8bit"}},
         false,
         F::HasCmyFuncs | F::LibraryWhiteDerivation1 | F::WarmCoolWhite | F::HasNonIcmyFuncs,
         {{"Intensity", true, ParamTypeHtp8Bit, false, 0},
          {"Cyan", false, ParamTypeLtp8Bit, true, 0},
          {"Magenta", false, ParamTypeLtp8Bit, true, 0},
          {"Yellow", false, ParamTypeLtp8Bit, true, 0},
          {"Colour Temperature", true, ParamTypeLtp8Bit, false, 128},
          {"White", false, ParamTypeLtp8Bit, false, 0},
          {"Warm White", false, ParamTypeLtp8Bit, false, 0}}},
        {"a hidden element gets nothing virtual",
         {{"Cyan", "ltp8bit"}, {"Magenta", "ltp8bit"}, {"Yellow", "ltp8bit"}},
         true,
         F::Hidden | F::HasCmyFuncs,
         {{"Cyan", false, ParamTypeLtp8Bit, false, 0},
          {"Magenta", false, ParamTypeLtp8Bit, false, 0},
          {"Yellow", false, ParamTypeLtp8Bit, false, 0}}},
        {"amber is marked",
         {{"Intensity", "htp8bit"}, {"Amber", "ltp8bit"}},
         false,
         F::LibraryWhiteDerivation2 | F::HasVirtualNonIntensityParam | F::HasNonIcmyFuncs,
         {{"Intensity", false, ParamTypeHtp8Bit, false, 0},
          {"Cyan", true, ParamTypeLtp8Bit, false, 0},
          {"Magenta", true, ParamTypeLtp8Bit, false, 0},
          {"Yellow", true, ParamTypeLtp8Bit, false, 0},
          {"Amber", false, ParamTypeLtp8Bit, false, 0}}},
    };
    // SCOPED_TRACE names the case, so a failure shows which row of the table broke.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = parse(element(c.params, c.hidden));
        // ASSERT returns from the whole test body, so a parse error in one case leaves the later
        // cases unchecked.
        ASSERT_EQ(QString(), parsed.first);
        // element() always writes exactly one element, so the parsed model's first element is the
        // one under test.
        const FixtureModelElement &cell = parsed.second.elements.at(0);
        EXPECT_EQ(c.flags, cell.flags);
        // Comparing the sizes catches added or missing parameters. For example, in the case with
        // CMY plus warm and cool white there are seven: no Cool White entry remains because it is
        // filed as White.
        EXPECT_EQ(c.expected.size(), cell.parameters.size());
        for (const ExpectedParam &e : c.expected) {
            SCOPED_TRACE(e.function);
            // Parameters are keyed by function index, so each expected name is first turned into
            // its index.
            const auto found = cell.parameters.find(functionIndex(QString::fromLatin1(e.function)));
            // ASSERT here ends the test when an expected function is absent, rather than reading
            // past the end of the map.
            ASSERT_TRUE(found != cell.parameters.end());
            const Parameter &p = found->second;
            EXPECT_EQ(e.isVirtual, p.isVirtual);
            EXPECT_EQ(e.type, p.type);
            EXPECT_EQ(e.linked, p.followsVirtualIntensity);
            // Only the virtual Colour Temperature has a non-zero default: 128 when 8-bit and
            // 0x8000 when 16-bit, half of 256 and of 65536.
            EXPECT_EQ(e.defaultValue, p.defaultValue);
            // Every virtual parameter carries 0xFFFF as its patch offset, a full-scale highlight
            // and one proportional range over its whole width. The highlight and range top are
            // 0xFF for 8-bit and 0xFFFF for 16-bit.
            if (e.isVirtual) {
                const std::uint16_t full = p.is16Bit() ? 0xFFFF : 0xFF;
                EXPECT_EQ(0xFFFF, p.patchOffset);
                EXPECT_EQ(full, p.highlightValue);
                EXPECT_EQ(std::vector<ParamRange>{ParamRange(0, full, QString(),
                                                             ParamRange::Proportional)},
                          p.ranges);
            }
        }
    }
}

TEST(FixtureElementAssembly, RefusedColourModels)
{
    const struct
    {
        std::vector<Param> params;
        bool hidden;
        const char *error;
    } cases[] = {
        {{{"Cyan", "ltp8bit"}},
         true,
         "Line 10: Specifying Cyan, Magenta or Yellow requires all 3 functions"},
        {{{"Cyan", "ltp8bit"}, {"Yellow", "ltp8bit"}},
         false,
         "Line 12: Specifying Cyan, Magenta or Yellow requires all 3 functions"},
        {{{"Warm White", "ltp8bit"}},
         false,
         "Line 9: Specifying Warm/Cold White without White function requires Warm White and "
         "Cool White functions"},
        {{{"Warm White", "ltp8bit"}, {"Colour Temperature", "ltp8bit"}},
         false,
         "Line 12: Cannot specify warm/cold white with Colour Temperature function"},
    };
    // The whole error string is compared, so its wording and its line number must both match.
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromLatin1(c.error), parse(element(c.params, c.hidden)).first);
}

// A rule that needs a built-in function the library lacks refuses the definition instead of
// filing a parameter under no function.
TEST(FixtureElementAssembly, MissingBuiltInFunction)
{
    // The parser gets a function list holding only Intensity, at index 0. Rules that add virtual
    // parameters need other built-in functions from that list.
    const FixtureLibraryParser::ManufacturerMap manufacturers;
    const std::vector<Function> functions{Function(QStringLiteral("Intensity"), 4)};
    const FixtureLibraryParser::FunctionIndexMap indices{{QStringLiteral("Intensity"), 0}};
    QByteArray text("fixture = A\nmanuid = 57\nmodelid = 1\nclass = led\n"
                    "patchgroup = intensity\nparameter = Intensity\ntype = htp8bit\n"
                    "range = 0, 255\n");
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    // The definition has eight lines, so the error names its last line. The lookup of the virtual
    // Cyan happens as the definition is finished, after the Intensity parameter is read.
    const auto parsed =
        FixtureLibraryParser::parseFixtureModel(buffer, {manufacturers, functions, indices, {}});
    EXPECT_EQ(QStringLiteral("Line 8: The function list has no 'Cyan' function"), parsed.first);
}

// "elementcount = 0" drops the element just defined, with its White parameter, and the next
// "element" line starts counting again.
TEST(FixtureElementAssembly, ElementCountZeroAddsNothingButResets)
{
    const auto parsed = parse(QStringLiteral(
        "fixture = A\nmanuid = 57\nmodelid = 1\nclass = led\npatchgroup = intensity\n"
        "element = Gone\nparameter = White\ntype = htp8bit\nrange = 0, 255\nelementcount = 0\n"
        "element = Kept\nparameter = Intensity\ntype = htp8bit\nrange = 0, 255\n"));
    ASSERT_EQ(QString(), parsed.first);
    ASSERT_EQ(1u, parsed.second.elements.size());
    EXPECT_EQ(QStringLiteral("Kept"), parsed.second.elements[0].name);
    // The kept element takes index 0: the dropped element used no index.
    EXPECT_EQ(0, parsed.second.elements[0].index);
}

} // namespace
