/*
 * Table-driven unit tests pin down the rules of fixture models, their elements, parameters and
 * value ranges. They cover which validation message wins when several checks fail,
 * value-to-fraction conversion and rounding, range lookups, patch footprints, the merged patch
 * point list and its cache (including a first fill from two threads), highlight buffers, pan and
 * tilt angles, function queries, adding virtual parameters and remapping function ids. The
 * builders near the top produce a baseline that passes validation. Each case copies that baseline,
 * changes it through a lambda and checks the result, so cases share no objects. The only shared
 * state is WarningCapture's static list of captured warnings.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include <boost/dynamic_bitset.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/fixtures/fixture_model.h"
#include "model/fixtures/function.h"

namespace {

// Builds a non-virtual parameter of the given type, channel offset and default value, with one
// range covering the whole value width, so Parameter::validate accepts it as built.
Parameter param(ParamType type, std::uint16_t offset, std::uint16_t defaultValue = 0)
{
    Parameter p;
    p.type = type;
    p.patchOffset = offset;
    p.defaultValue = defaultValue;
    // The comparison picks 0xFFFF for every type at or after ParamTypeLtp16Bit in the enum and
    // 0xFF for those before it.
    p.ranges = {ParamRange(0, type >= ParamTypeLtp16Bit ? 0xFFFF : 0xFF)};
    return p;
}

Parameter virtualParam()
{
    // An offset of 0xFFFF is the "no channel" value that ParameterValidation rejects as "Invalid
    // patch offset"; setting isVirtual below is what lets it pass.
    Parameter p = param(ParamTypeHtp8Bit, 0xFFFF);
    p.isVirtual = true;
    return p;
}

// One intensity channel patched as the intensity patch point.
FixtureModelElement dimmerElement(std::uint16_t flags = 0)
{
    FixtureModelElement e;
    e.parameters[FunctionId::Intensity] = param(ParamTypeHtp8Bit, 0);
    // The one channel of this patch point matches the footprint of the single 8-bit parameter at
    // offset 0; element validation requires the two to be equal.
    e.patchPoints = {{PatchPoint::Intensity, 1}};
    e.flags = flags;
    return e;
}

// A model that validate accepts as built: named, a key with neither part 0xFFFF, a wash class,
// element dimensions set and one visible element.
FixtureModel validModel()
{
    FixtureModel m;
    m.spec.name = QStringLiteral("Par");
    m.spec.key = {3, 64};
    m.spec.modelClass = FixModelClassWash;
    // Leaves elementDimensionY set; the "dimensions not set" case shows that 0xFFFF there means
    // uninitialised.
    m.spec.setElementDimensions(10, 10);
    m.elements = {dimmerElement()};
    return m;
}

// ---------------------------------------------------------------------------------------
// Validation: one message, the first failing test winning.

TEST(FixtureModelRules, ModelValidation)
{
    // One row per rule: the change applied to a fresh validModel and the single message validate
    // must report.
    struct Case
    {
        const char *name;
        std::function<void(FixtureModel &)> change;
        const char *message; // empty: valid
    };
    // The rows also fix the order of the checks: a row that breaks two rules expects only the
    // earlier rule's message.
    const Case cases[] = {
        {"valid", [](FixtureModel &) {}, ""},
        {"empty name and bad class",
         [](FixtureModel &m) {
             m.spec.name.clear();
             // The class alone gives "Invalid model class", yet with the name also cleared only
             // "No name specified" is expected, so the name is checked first.
             m.spec.modelClass = static_cast<FixModelClass>(11);
         },
         "No name specified"},
        {"class 11", [](FixtureModel &m) { m.spec.modelClass = static_cast<FixModelClass>(11); },
         "Invalid model class"},
        {"manufacturer unset", [](FixtureModel &m) { m.spec.key.manufacturerId = 0xFFFF; },
         "Invalid manufacturer id"},
        {"model unset without uuid", [](FixtureModel &m) { m.spec.key.modelModeId = 0xFFFF; },
         "Invalid product id"},
        {"model unset with uuid",
         [](FixtureModel &m) {
             m.spec.key.modelModeId = 0xFFFF;
             // With a uuid set, an unset model id is no longer an error.
             m.spec.uuid = QUuid::createUuid();
         },
         ""},
        {"no elements", [](FixtureModel &m) { m.elements.clear(); }, "No elements specified"},
        {"patch map longer than the elements",
         [](FixtureModel &m) {
             // Two entries for a model with one element fail the size check before the entries
             // themselves are looked at.
             m.patchMap = {PatchMapEntry(0, 0), PatchMapEntry(0, 1)};
         },
         "Patch Lookup size doesn't match element count"},
        {"patch map index beyond the elements",
         [](FixtureModel &m) {
             m.elements.push_back(dimmerElement());
             // The extra geometry point keeps the geometry count in step with two visible
             // elements, so the patch map check is the one that fires.
             m.spec.geometry.push_back({65536, 0});
             // Index 2 points past the two elements, which gets the same message as a repeated
             // index.
             m.patchMap = {PatchMapEntry(0, 0), PatchMapEntry(0, 2)};
         },
         "Patchmap contains duplicate or invalid entries"},
        {"patch map index twice",
         [](FixtureModel &m) {
             m.elements.push_back(dimmerElement());
             m.spec.geometry.push_back({65536, 0});
             // Both entries use index 1, so element 0 is never mapped.
             m.patchMap = {PatchMapEntry(0, 1), PatchMapEntry(1, 1)};
         },
         "Patchmap contains duplicate or invalid entries"},
        {"geometry short of the visible elements",
         [](FixtureModel &m) { m.elements.push_back(dimmerElement()); },
         "Geometry does not match visible element count"},
        {"hidden elements need no point",
         [](FixtureModel &m) {
             // Only one geometry point is added for two new elements, because the Hidden one needs
             // no point.
             m.elements.push_back(dimmerElement(FixtureModelElement::Hidden));
             m.elements.push_back(dimmerElement());
             m.spec.geometry.push_back({65536, 0});
         },
         ""},
        {"dimensions not set", [](FixtureModel &m) { m.spec.elementDimensionY = 0xFFFF; },
         "Element dimensions not initialised"},
        {"fountain square",
         [](FixtureModel &m) {
             m.spec.modelClass = FixModelClassFountain;
             // The shape left unset counts as round: "fountain round" changes only the class and
             // fails on the shape rule.
             m.spec.shape = FixModelShapeSquare;
         },
         ""},
        {"fountain round", [](FixtureModel &m) { m.spec.modelClass = FixModelClassFountain; },
         "Fountain fixtures must have a square shape"},
        {"spot square",
         [](FixtureModel &m) {
             m.spec.modelClass = FixModelClassSpot;
             m.spec.shape = FixModelShapeSquare;
         },
         "Only LED and fountain fixtures can have a shape that isn't round"},
        {"led square",
         [](FixtureModel &m) {
             m.spec.modelClass = FixModelClassLed;
             m.spec.shape = FixModelShapeSquare;
         },
         ""},
        {"led round", [](FixtureModel &m) { m.spec.modelClass = FixModelClassLed; }, ""},
    };
    for (const Case &c : cases) {
        FixtureModel m = validModel();
        c.change(m);
        // The error string starts as a marker so the check below can tell that a successful
        // validate leaves it unchanged.
        QString error = QStringLiteral("untouched");
        const bool valid = m.validate(&error);
        // A row is meant to pass exactly when its message is empty.
        EXPECT_EQ(c.message[0] == '\0', valid) << c.name;
        EXPECT_EQ(valid ? QStringLiteral("untouched") : QString::fromLatin1(c.message), error)
            << c.name;
    }
}

// Validating a model with a patch map rewrites the type of each element's first patch point.
TEST(FixtureModelRules, AnAcceptedPatchMapSetsTheFirstPatchPointTypes)
{
    FixtureModel m = validModel();
    FixtureModelElement withTwo = dimmerElement();
    withTwo.patchPoints.push_back({PatchPoint::Intensity, 0});
    m.elements = {withTwo, dimmerElement()};
    m.spec.geometry = {{0, 0}, {65536, 0}};
    // As traced below, element 0 takes the type of entry 0 (Fixture) and element 1 that of entry 1
    // (Intensity). The second values, 1 and 0, only need to name each element once. Element 0's
    // second patch point keeps its Intensity type.
    m.patchMap = {PatchMapEntry(PatchPoint::Fixture, 1), PatchMapEntry(PatchPoint::Intensity, 0)};
    // This call fills the cache with a single merged Intensity entry. The last expectation shows
    // that validate's rewrite still reaches the list, although elsewhere the cache outlives
    // changes to the elements until clean() is called.
    EXPECT_EQ(1u, m.getPatchPoints().size());
    ASSERT_TRUE(m.validate(nullptr));
    EXPECT_EQ(PatchPoint::Fixture, m.elements[0].patchPoints.front().patchPointType);
    EXPECT_EQ(PatchPoint::Intensity, m.elements[0].patchPoints.back().patchPointType);
    EXPECT_EQ(PatchPoint::Intensity, m.elements[1].patchPoints.front().patchPointType);
    // The patch point list follows the new types.
    EXPECT_EQ((std::list<PatchPointData>{{PatchPoint::Fixture, 1}, {PatchPoint::Intensity, 1}}),
              m.getPatchPoints());
}

TEST(FixtureModelRules, ElementValidation)
{
    struct Case
    {
        const char *name;
        std::function<void(FixtureModelElement &)> change;
        const char *message;
    };
    const Case cases[] = {
        {"16-bit parameter and a constant in 3 channels",
         [](FixtureModelElement &e) {
             // Function 8 as a 16-bit value takes channels 0 and 1, and the constant takes channel
             // 2, so the footprint is 3.
             e.parameters = {{8, param(ParamTypeLtp16Bit, 0)}};
             e.constantChannels = {{2, 0}};
             e.patchPoints = {{PatchPoint::Fixture, 3}};
         },
         ""},
        {"the same in 2 channels",
         [](FixtureModelElement &e) {
             e.parameters = {{8, param(ParamTypeLtp16Bit, 0)}};
             e.constantChannels = {{2, 0}};
             // Three channels of footprint against a patch point of two gives the mismatch
             // message.
             e.patchPoints = {{PatchPoint::Fixture, 2}};
         },
         "Number of channels in element doesn't match total footprint"},
        {"virtual parameters take no channel",
         [](FixtureModelElement &e) { e.parameters[FunctionId::Hue] = virtualParam(); }, ""},
        {"duplicate and hue channels take one each",
         [](FixtureModelElement &e) {
             // The intensity parameter at 0, the duplicate at 1 and the hue channel at 2 make
             // three channels. These match the patch points' 1 + 2, so the footprint is compared
             // with the sum of all patch points.
             e.duplicateChannels = {{1, 0}};
             e.hueChannels = {2};
             e.patchPoints = {{PatchPoint::Intensity, 1}, {PatchPoint::Fixture, 2}};
         },
         ""},
        {"only hue channels",
         [](FixtureModelElement &e) {
             e.parameters.clear();
             // A hue channel alone counts as something to control and fills the one intensity
             // channel.
             e.hueChannels = {0};
         },
         ""},
        {"nothing to control",
         [](FixtureModelElement &e) {
             e.parameters.clear();
             // With parameters and patch points both gone, only the parameter message is reported,
             // so that check runs first.
             e.patchPoints.clear();
         },
         "No parameters specified"},
        {"no patch points", [](FixtureModelElement &e) { e.patchPoints.clear(); },
         "No patch points specified"},
        {"patch point none",
         [](FixtureModelElement &e) {
             e.patchPoints = {{PatchPoint::None, 1}};
         },
         "Invalid patch point specified"},
        {"patch point any",
         [](FixtureModelElement &e) {
             e.patchPoints = {{PatchPoint::Any, 1}};
         },
         "Invalid patch point specified"},
        {"empty patch point",
         [](FixtureModelElement &e) {
             // A zero-channel patch point is rejected even though the total of 1 + 0 channels
             // still matches the footprint.
             e.patchPoints.push_back({PatchPoint::Fixture, 0});
         },
         "Empty patch point specified"},
    };
    for (const Case &c : cases) {
        FixtureModelElement e = dimmerElement();
        c.change(e);
        // Here the error starts empty and must stay empty for the valid rows.
        QString error;
        const bool valid = e.validate(&error);
        EXPECT_EQ(c.message[0] == '\0', valid) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.message), error) << c.name;
    }
}

TEST(FixtureModelRules, ParameterValidation)
{
    struct Case
    {
        const char *name;
        std::uint32_t functionId;
        std::function<void(Parameter &)> change;
        const char *message;
    };
    // As in the model table, the row that breaks both the type and the function rule expects the
    // type message, which shows the order of the checks.
    const Case cases[] = {
        {"valid", 0, [](Parameter &) {}, ""},
        {"unset type passes", 0, [](Parameter &p) { p.type = ParamTypeUnset; }, ""},
        {"type 4 before a bad function", 0xFFFF,
         [](Parameter &p) { p.type = static_cast<ParamType>(4); }, "Invalid parameter type"},
        {"function 0xFFFF", 0xFFFF, [](Parameter &) {}, "Invalid parameter function"},
        {"function 0xFFFE", 0xFFFE, [](Parameter &) {}, ""},
        {"no channel", 0, [](Parameter &p) { p.patchOffset = 0xFFFF; }, "Invalid patch offset"},
        {"virtual without channel", 0,
         [](Parameter &p) {
             p.patchOffset = 0xFFFF;
             // Being virtual exempts a parameter from needing a channel.
             p.isVirtual = true;
         },
         ""},
        {"no ranges", 0, [](Parameter &p) { p.ranges.clear(); }, "No paramranges specified"},
    };
    for (const Case &c : cases) {
        // Baseline: an 8-bit LTP parameter on channel 0 with a single range 0..0xFF.
        Parameter p = param(ParamTypeLtp8Bit, 0);
        c.change(p);
        QString error;
        const bool valid = p.validate(c.functionId, &error);
        EXPECT_EQ(c.message[0] == '\0', valid) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.message), error) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// Numeric helpers

TEST(ParamRangeValues, ValueToFraction)
{
    // Fractions are in units of 1/0x10000: 0 is the start of the range and 0x10000 its end.
    struct Case
    {
        std::uint16_t low, high;
        bool inverted;
        std::uint16_t value;
        std::uint32_t fraction;
    };
    // Values clamp to the range, and Inverted swaps the ends. For example, 10..20 with value 15
    // gives (15-10)/(20-10) = 0x8000. For 0..3 with value 1, 0x10000/3 = 21845.33 truncates to
    // 0x5555. A zero-width range 7..7 maps 7 to 0 and anything above to 0x10000.
    const Case cases[] = {
        {10, 20, false, 5, 0},
        {10, 20, false, 10, 0},
        {10, 20, false, 15, 0x8000},
        {10, 20, false, 20, 0x10000},
        {10, 20, false, 25, 0x10000},
        {10, 20, true, 5, 0x10000},
        {10, 20, true, 10, 0x10000},
        {10, 20, true, 15, 0x8000},
        {10, 20, true, 20, 0},
        {10, 20, true, 25, 0},
        {7, 7, false, 7, 0},
        {7, 7, false, 8, 0x10000},
        {0, 65535, false, 65535, 0x10000},
        {0, 3, false, 1, 0x5555},
    };
    for (const Case &c : cases) {
        const ParamRange range(c.low, c.high, QString(), c.inverted ? ParamRange::Inverted : 0);
        EXPECT_EQ(c.fraction, range.valToFraction(c.value))
            << c.low << ".." << c.high << (c.inverted ? " inverted " : " ") << c.value;
    }
}

TEST(ParamRangeValues, FractionToValue)
{
    struct Case
    {
        std::uint16_t low, high;
        bool inverted;
        std::uint32_t fraction;
        std::uint16_t value;
    };
    // Results round half up in both directions. 0..255 at 0x8000 is 127.5, which gives 128, and
    // the inverted 255 - 127.5 also gives 128. 10..20 at 0x4000 is 12.5, giving 13, and inverted
    // 17.5 gives 18.
    const Case cases[] = {
        {0, 255, false, 0x8000, 128},
        {0, 255, true, 0x8000, 128},
        {0, 255, false, 0, 0},
        {0, 255, false, 0x10000, 255},
        {0, 255, true, 0, 255},
        {0, 255, true, 0x10000, 0},
        {0, 65535, false, 0x8000, 32768},
        {0, 65535, false, 0x10000, 65535},
        {10, 20, false, 0x4000, 13},
        {10, 20, true, 0x4000, 18},
    };
    for (const Case &c : cases) {
        const ParamRange range(c.low, c.high, QString(), c.inverted ? ParamRange::Inverted : 0);
        EXPECT_EQ(c.value, range.fractionToVal(c.fraction))
            << c.low << ".." << c.high << (c.inverted ? " inverted " : " ") << c.fraction;
        // The static overload must agree with the member for the same bounds and the same
        // inversion.
        EXPECT_EQ(c.value, ParamRange::fractionToVal(c.fraction, c.low, c.high, c.inverted));
    }
    // A span given high to low runs down from its start.
    EXPECT_EQ(200, ParamRange::fractionToVal(0, 200, 100, false));
    // For a span given as 200..100, the half fraction lands midway, at 150.
    EXPECT_EQ(150, ParamRange::fractionToVal(0x8000, 200, 100, false));
    EXPECT_EQ(100, ParamRange::fractionToVal(0x10000, 200, 100, false));
}

TEST(ParamRangeValues, StringKey)
{
    // PlusLabel drops the label's trailing '+'. Without the flag the label is returned whole, and
    // an empty label stays empty.
    EXPECT_EQ(QStringLiteral("Open"),
              ParamRange(0, 1, QStringLiteral("Open+"), ParamRange::PlusLabel).getStringKey());
    EXPECT_EQ(QStringLiteral("Open+"), ParamRange(0, 1, QStringLiteral("Open+")).getStringKey());
    EXPECT_EQ(QString(), ParamRange(0, 1, QString(), ParamRange::PlusLabel).getStringKey());
}

TEST(ParameterLookups, RangeIndexAndNearestTies)
{
    struct Case
    {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> ranges;
        std::uint16_t value;
        bool nearest;
        int index;
    };
    // In nearest mode the distance is measured to the closer edge of each range. The later range
    // wins only when it is strictly closer, and values outside every range go to the range at that
    // end. In exact mode a value in no range gives -1, and overlapping ranges give the first one
    // that holds the value. With no ranges the answer is -1 even in nearest mode.
    const Case cases[] = {
        {{{0, 9}, {60, 69}}, 50, true, 1},  // 41 against 10
        {{{0, 40}, {60, 69}}, 50, true, 0}, // 10 against 10: the first wins
        {{{0, 9}, {60, 69}}, 50, false, -1},
        {{{0, 9}, {60, 69}}, 65, false, 1},
        {{{0, 9}, {5, 69}}, 7, false, 0}, // the first that holds it
        {{{10, 20}, {60, 69}}, 200, true, 1},
        {{{10, 20}, {60, 69}}, 0, true, 0},
        {{}, 5, true, -1},
    };
    for (const Case &c : cases) {
        Parameter p;
        for (const auto &r : c.ranges)
            p.ranges.emplace_back(r.first, r.second);
        EXPECT_EQ(c.index, p.valToParamRangeIdx(c.value, c.nearest)) << c.value;
        const ParamRange *found = p.valToParamRange(c.value);
        const int containing = p.valToParamRangeIdx(c.value, false);
        // valToParamRange must return the range that exact-mode lookup finds, or null where that
        // lookup gives -1.
        EXPECT_EQ(containing < 0 ? nullptr : &p.ranges[containing], found) << c.value;
    }
}

TEST(ParameterLookups, MixRange)
{
    struct Case
    {
        std::vector<std::uint16_t> flags;
        int mixIndex;
    };
    // Read off the rows: a Proportional range is chosen wherever it sits. Among 0, SingleValue, 0,
    // SingleValue the choice is index 2, not index 0. When every range is SingleValue, the first
    // one is chosen, and no ranges give null.
    const Case cases[] = {
        {{ParamRange::SingleValue, ParamRange::Proportional, 0}, 1},
        {{0, ParamRange::SingleValue, 0, ParamRange::SingleValue}, 2},
        {{ParamRange::SingleValue, ParamRange::SingleValue}, 0},
        {{}, -1},
    };
    for (const Case &c : cases) {
        Parameter p;
        for (std::uint16_t f : c.flags)
            p.ranges.emplace_back(0, 1, QString(), f);
        EXPECT_EQ(c.mixIndex < 0 ? nullptr : &p.ranges[c.mixIndex], p.getMixParamRange());
    }
}

// ---------------------------------------------------------------------------------------
// Footprints, patch points and highlight values

// Patch points intensity (2 channels) and fixture (3), a constant channel at 1.
FixtureModelElement twoPatchPointElement()
{
    // Channel layout: intensity at 0, a constant at 1, function 8 at 2-3 and function 9 at 4. The
    // intensity patch point spans channels 0-1 and the fixture patch point spans 2-4.
    FixtureModelElement e;
    e.parameters[FunctionId::Intensity] = param(ParamTypeHtp8Bit, 0);
    e.parameters[8] = param(ParamTypeLtp16Bit, 2);
    e.parameters[9] = param(ParamTypeLtp8Bit, 4);
    e.constantChannels = {{1, 0x11}};
    e.patchPoints = {{PatchPoint::Intensity, 2}, {PatchPoint::Fixture, 3}};
    return e;
}

TEST(FixtureModelRules, Footprints)
{
    const FixtureModelElement e = twoPatchPointElement();
    ASSERT_TRUE(e.validate(nullptr));
    struct Case
    {
        PatchPointType type;
        bool withConstants;
        std::uint32_t footprint;
    };
    // Without constants a patch point's channels exclude the constants that fall inside it.
    // Intensity loses the constant at 1, giving 1 instead of 2, while Fixture holds none and stays
    // at 3. Any adds up all patch points, giving 4 or 5. A type the element lacks, and None, give
    // 0.
    const Case cases[] = {
        {PatchPoint::Intensity, false, 1},
        {PatchPoint::Intensity, true, 2},
        {PatchPoint::Any, false, 4},
        {PatchPoint::Any, true, 5},
        {PatchPoint::Fixture, false, 3},
        {PatchPoint::Fixture, true, 3},
        {2, true, 0},
        {PatchPoint::None, false, 0},
    };
    FixtureModel m;
    m.elements = {e, e};
    for (const Case &c : cases) {
        EXPECT_EQ(c.footprint, e.getPatchFootprint(c.type, c.withConstants))
            << c.type << " " << c.withConstants;
        // The model footprint is the sum over its elements, twice each value for two equal
        // elements.
        EXPECT_EQ(2 * c.footprint, m.getPatchFootprint(c.type, c.withConstants));
    }

    // A constant channel past the last patch point belongs to no patch point, and more
    // constants than channels never count below zero.
    FixtureModelElement outside = e;
    outside.constantChannels.push_back({9, 0});
    // The constant at channel 9 lies outside channels 0..4, so it does not lower the Fixture count
    // below 3.
    EXPECT_EQ(3u, outside.getPatchFootprint(PatchPoint::Fixture, false));
    FixtureModelElement noPatchPoints;
    noPatchPoints.constantChannels = {{0, 0}, {1, 0}};
    // Two constants and no channels give 0 rather than wrapping the unsigned count.
    EXPECT_EQ(0u, noPatchPoints.getPatchFootprint(PatchPoint::Any, false));

    // Offsets are channels within the element: 0-1 belong to Intensity, 2-4 to Fixture, and
    // anything from 5 on to None.
    const std::pair<std::uint32_t, PatchPointType> offsets[] = {
        {0, PatchPoint::Intensity}, {1, PatchPoint::Intensity}, {2, PatchPoint::Fixture},
        {4, PatchPoint::Fixture},   {5, PatchPoint::None},      {1000, PatchPoint::None},
    };
    for (const auto &o : offsets)
        EXPECT_EQ(o.second, e.getPatchPointTypeAtOffset(o.first)) << o.first;
}

TEST(FixtureModelRules, PatchPointsAndNames)
{
    FixtureModel m;
    FixtureModelElement a;
    a.patchPoints = {{PatchPoint::Intensity, 2}, {PatchPoint::Fixture, 3}};
    FixtureModelElement b;
    b.patchPoints = {{PatchPoint::Fixture, 1}, {5, 4}};
    m.elements = {a, b};
    const std::list<PatchPointData> expected = {
        {PatchPoint::Intensity, 2}, {PatchPoint::Fixture, 4}, {5, 4}};
    EXPECT_EQ(expected, m.getPatchPoints());
    // Later calls answer the cache until the model is cleaned.
    m.elements.clear();
    EXPECT_EQ(expected, m.getPatchPoints());
    m.clean();
    EXPECT_TRUE(m.getPatchPoints().empty());

    // Names are looked up by patch point index, and an index without a name gives an empty string.
    m.patchPointNames = {{0, QStringLiteral("Part 1")}};
    EXPECT_EQ(QStringLiteral("Part 1"), m.getPatchPointName(0));
    EXPECT_EQ(QString(), m.getPatchPointName(1));
}

TEST(FixtureModelRules, TwoThreadsAskingAFreshModelGetTheSameList)
{
    // A committed model is shared: the first threads to ask fill its list together. Many
    // elements make the fill long enough for the two to overlap.
    FixtureModelElement element;
    element.patchPoints = {{PatchPoint::Intensity, 1}, {PatchPoint::Fixture, 2}, {7, 1}};
    const std::list<PatchPointData> expected = {
        {PatchPoint::Intensity, 400}, {PatchPoint::Fixture, 800}, {7, 400}};
    for (int round = 0; round < 20; ++round) {
        FixtureModel model;
        // The 400 copies of a three-patch-point element give the merged totals 400, 800 and 400
        // listed above.
        model.elements.assign(400, element);
        // Only the const interface is reachable through this reference, so the cache is filled
        // from inside a const call.
        const FixtureModel &shared = model;
        std::atomic<int> ready{0};
        // Each thread writes only its own slot, so the results themselves are never written by
        // both threads.
        std::list<PatchPointData> seen[2];
        const auto ask = [&](int thread) {
            // A spin barrier: neither thread calls getPatchPoints until both have started, which
            // makes it likely that the two calls overlap on the empty cache.
            ++ready;
            while (ready.load() < 2) {
            }
            seen[thread] = shared.getPatchPoints();
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        EXPECT_EQ(expected, seen[0]) << round;
        EXPECT_EQ(expected, seen[1]) << round;
        // After both fills, the cached list itself must still be whole.
        EXPECT_EQ(expected, shared.getPatchPoints()) << round;
    }
}

TEST(FixtureModelRules, SingleElementsAndPatchSpecChanges)
{
    FixtureModel one;
    one.elements = {twoPatchPointElement()};
    // isSingleElement needs one element with one patch point type. This element has two types.
    EXPECT_FALSE(one.isSingleElement()); // two patch point types

    FixtureModel dimmer;
    dimmer.elements = {dimmerElement()};
    EXPECT_TRUE(dimmer.isSingleElement());
    FixtureModel dali = dimmer;
    dali.spec.modelClass = FixModelClassDali;
    // The copy brings along whatever cache dimmer holds; emptying it means the Dali result is
    // worked out from the copied model's own state.
    dali.patchPointCache.clear();
    EXPECT_FALSE(dali.isSingleElement());
    FixtureModel two = dimmer;
    two.elements.push_back(dimmerElement());
    EXPECT_FALSE(two.isSingleElement());

    struct Case
    {
        const char *name;
        std::function<void(FixtureModel &)> change;
        bool changed;
    };
    // hasPatchSpecChanged compares element count and each patch point's type and channel count.
    // Names, parameters and geometry are left out of the comparison.
    const Case cases[] = {
        {"same", [](FixtureModel &) {}, false},
        {"names, parameters and geometry do not count",
         [](FixtureModel &m) {
             m.elements[0].name = QStringLiteral("x");
             m.elements[0].parameters.clear();
             m.spec.geometry.push_back({1, 1});
         },
         false},
        {"element count", [](FixtureModel &m) { m.elements.pop_back(); }, true},
        {"patch point count",
         [](FixtureModel &m) {
             m.elements[1].patchPoints.push_back({PatchPoint::Fixture, 1});
         },
         true},
        {"patch point type",
         [](FixtureModel &m) { m.elements[1].patchPoints.back().patchPointType = 3; }, true},
        {"channel count",
         [](FixtureModel &m) { m.elements[0].patchPoints.front().channelCount = 9; }, true},
    };
    for (const Case &c : cases) {
        FixtureModel other = two;
        c.change(other);
        EXPECT_EQ(c.changed, two.hasPatchSpecChanged(other)) << c.name;
    }
}

TEST(FixtureModelRules, HighlightValues)
{
    FixtureModelElement e;
    e.parameters[FunctionId::Intensity] = param(ParamTypeHtp8Bit, 0);
    e.parameters[8] = param(ParamTypeLtp16Bit, 2, 0x1234);
    e.parameters[FunctionId::White] = param(ParamTypeLtp8Bit, 4, 10);
    e.parameters[FunctionId::Hue] = virtualParam();
    // The constants are deliberately listed out of channel order.
    e.constantChannels = {{5, 0x55}, {1, 0x66}};
    // Channel 6 repeats channel 2 and channel 7 repeats channel 0. Channel 7 lies past both patch
    // points (0-1 and 2-6), so it is never written.
    e.duplicateChannels = {{6, 2}, {7, 0}};
    e.patchPoints = {{PatchPoint::Intensity, 2}, {PatchPoint::Fixture, 5}};

    struct Case
    {
        const char *name;
        std::uint16_t flags;
        PatchPointType type;
        std::uint32_t length;
        std::uint32_t result;
        // Bytes are written relative to the start of the requested patch point. Fixture starts at
        // channel 2, so byte 0 is channel 2.
        std::vector<std::uint8_t> buffer; // 8 bytes, starting as 0xEE
    };
    const std::uint8_t u = 0xEE; // untouched
    const Case cases[] = {
        {"fixture part", 0, PatchPoint::Fixture, 8, 5, {0x34, 0x12, 10, 0x55, 0x34, u, u, u}},
        {"warm/cool white highlights white at full",
         FixtureModelElement::WarmCoolWhite,
         PatchPoint::Fixture,
         8,
         5,
         {0x34, 0x12, 255, 0x55, 0x34, u, u, u}},
        // The parameters of the fixture part stay out of the intensity part's channels.
        {"intensity part", 0, PatchPoint::Intensity, 8, 2, {255, 0x66, u, u, u, u, u, u}},
        {"a short buffer", 0, PatchPoint::Fixture, 3, 5, {0x34, 0x12, 10, u, u, u, u, u}},
        {"no room for the second byte", 0, PatchPoint::Fixture, 1, 5, {u, u, u, u, u, u, u, u}},
        {"a type the element lacks", 0, 7, 8, 0, {u, u, u, u, u, u, u, u}},
    };
    for (const Case &c : cases) {
        FixtureModelElement element = e;
        element.flags = c.flags;
        std::vector<std::uint8_t> buffer(8, u);
        EXPECT_EQ(c.result, element.getHighlightValues(c.type, buffer.data(), c.length)) << c.name;
        EXPECT_EQ(c.buffer, buffer) << c.name;
    }

    // The model lays its elements one after another.
    FixtureModel m;
    // The middle element's 16-bit intensity spans two channels, so the intensity channels are 1 +
    // 2 + 1 = 4.
    m.elements = {dimmerElement(), dimmerElement(), dimmerElement()};
    m.elements[1].parameters[FunctionId::Intensity].type = ParamTypeLtp16Bit;
    m.elements[1].patchPoints = {{PatchPoint::Intensity, 2}};
    std::vector<std::uint8_t> buffer(6, u);
    // Writing starts at buffer index 1, and every intensity channel is written as 255.
    EXPECT_EQ(4u, m.getHighlightValues(PatchPoint::Intensity, 1, buffer.data(), 6));
    EXPECT_EQ((std::vector<std::uint8_t>{u, 255, 255, 255, 255, u}), buffer);
    // Past the end of the buffer nothing is written, but the channels still count.
    std::vector<std::uint8_t> small(2, u);
    // With two bytes only index 1 is written. The 16-bit value would fall on indices 2-3, past the
    // given length.
    EXPECT_EQ(4u, m.getHighlightValues(PatchPoint::Intensity, 1, small.data(), 2));
    EXPECT_EQ((std::vector<std::uint8_t>{u, 255}), small);
}

TEST(FixtureModelRules, PanAndTiltAngles)
{
    struct Case
    {
        std::uint16_t deflection, offset;
        bool invert;
        std::int32_t value;
        float pan, tilt;
    };
    // Values run from 0 to 6553500, with the midpoint 3276750 at 0 degrees. The element's own
    // defaults give pan from +180 to -180 and tilt from -110 to +110, and invertTilt flips the
    // sign of tilt. With pan travel 541, the integer half is 270, and adding the offset gives 280.
    // Tilt travel 220 with offset 10 starts at -110 + 10 = -100.
    const Case cases[] = {
        {0, 0, false, 0, 180.0f, -110.0f},
        {0, 0, false, 6553500, -180.0f, 110.0f},
        {0, 0, false, 3276750, 0.0f, 0.0f},
        {0, 0, true, 0, 180.0f, 110.0f},
        {0, 0, true, 6553500, -180.0f, -110.0f},
        {541, 10, false, 0, 280.0f, -100.0f}, // half of an odd travel is cut
    };
    for (const Case &c : cases) {
        FixtureModelElement e;
        // Rows with a deflection of 0 keep the element's default travel and offsets.
        if (c.deflection) {
            e.panDeflection = c.deflection;
            e.tiltDeflection = 220;
            e.panOffset = c.offset;
            e.tiltOffset = c.offset;
        }
        e.invertTilt = c.invert;
        EXPECT_FLOAT_EQ(c.pan, e.getPanAngle(c.value)) << c.value;
        EXPECT_FLOAT_EQ(c.tilt, e.getTiltAngle(c.value)) << c.value;
    }
}

// ---------------------------------------------------------------------------------------
// Function queries

TEST(FixtureModelRules, FunctionQueries)
{
    FixtureModelElement e;
    e.parameters = {{FunctionId::Intensity, virtualParam()},
                    {FunctionId::Cyan, param(ParamTypeLtp8Bit, 0)},
                    {40, param(ParamTypeLtp8Bit, 1)}};
    // Only a virtual Intensity parameter counts; a real one or no Intensity gives false.
    EXPECT_TRUE(e.hasVirtualIntensity());
    e.parameters[FunctionId::Intensity].isVirtual = false;
    EXPECT_FALSE(e.hasVirtualIntensity());
    EXPECT_FALSE(FixtureModelElement().hasVirtualIntensity());

    StreamBitSet bits(32);
    // Bits are set by function id, and ids at or past the set's size are skipped, so only
    // Intensity and Cyan (bits 0 and 1) appear.
    e.getFuncIds(bits); // 40 lies beyond the set and is left out
    EXPECT_EQ(2u, bits.count());
    EXPECT_TRUE(bits.test(0));
    EXPECT_TRUE(bits.test(1));

    FixtureModel m;
    m.elements = {dimmerElement(), e};
    // hasFunc searches the parameters of every element.
    EXPECT_TRUE(m.hasFunc(40));
    EXPECT_FALSE(m.hasFunc(2));
    // The CMY and non-ICMY queries read element flags, not parameters: the Cyan parameter alone
    // leaves hasCmyFuncs false.
    EXPECT_FALSE(m.hasCmyFuncs());
    m.elements[1].flags = FixtureModelElement::HasCmyFuncs;
    EXPECT_TRUE(m.hasCmyFuncs());
    EXPECT_FALSE(m.hasNonIcmyFuncs());
    m.elements[0].flags = FixtureModelElement::HasNonIcmyFuncs;
    EXPECT_TRUE(m.hasNonIcmyFuncs());
}

TEST(FixtureModelRules, GelColour)
{
    struct Case
    {
        const char *name;
        std::function<void(FixtureModelElement &)> change;
        bool gel;
    };
    // Any element with a Colour or Colour2 parameter, or with the HasCmyFuncs flag, rules out a
    // gel colour. A model with no elements allows it.
    const Case cases[] = {
        {"dimmer", [](FixtureModelElement &) {}, true},
        {"colour wheel",
         [](FixtureModelElement &e) {
             e.parameters[FunctionId::Colour] = param(ParamTypeLtp8Bit, 1);
         },
         false},
        {"second colour wheel",
         [](FixtureModelElement &e) {
             e.parameters[FunctionId::Colour2] = param(ParamTypeLtp8Bit, 1);
         },
         false},
        {"colour mix", [](FixtureModelElement &e) { e.flags = FixtureModelElement::HasCmyFuncs; },
         false},
    };
    for (const Case &c : cases) {
        FixtureModel m;
        m.elements = {dimmerElement(), dimmerElement()};
        c.change(m.elements[1]);
        EXPECT_EQ(c.gel, m.canHaveGelColour()) << c.name;
    }
    EXPECT_TRUE(FixtureModel().canHaveGelColour());
}

TEST(FixtureModelRules, OnlyIntensity)
{
    const std::uint16_t virtualOther = FixtureModelElement::HasVirtualNonIntensityParam;
    struct Case
    {
        const char *name;
        std::vector<FixtureModelElement> elements;
        bool only;
    };
    FixtureModelElement real = dimmerElement(virtualOther);
    FixtureModelElement virt = dimmerElement(virtualOther);
    virt.parameters[FunctionId::Intensity] = virtualParam();
    FixtureModelElement noIntensity = dimmerElement(virtualOther);
    noIntensity.parameters = {{FunctionId::Cyan, param(ParamTypeLtp8Bit, 0)}};
    FixtureModelElement plain = dimmerElement();
    FixtureModelElement other = dimmerElement(virtualOther | FixtureModelElement::HasNonIcmyFuncs);
    // Read off the rows: elements are walked in order, and the first one with an Intensity
    // parameter decides by whether that parameter is real. An element whose flags lack the
    // virtual-non-intensity mark, or that carries HasNonIcmyFuncs, ends the walk with false. No
    // intensity anywhere, or no elements, also gives false.
    const Case cases[] = {
        {"a real intensity", {real}, true},
        {"a virtual intensity", {virt}, false},
        {"the first element with intensity decides", {noIntensity, real}, true},
        {"no element with intensity", {noIntensity}, false},
        {"flags without the virtual mark end the walk", {plain, real}, false},
        {"other functions end the walk", {other}, false},
        {"no elements", {}, false},
    };
    for (const Case &c : cases) {
        FixtureModel m;
        m.elements = c.elements;
        EXPECT_EQ(c.only, m.hasOnlyIntensity()) << c.name;
    }
}

TEST(FixtureModelRules, VideoControllerSupport)
{
    // Builds an element with real 8-bit parameters on consecutive channels for the first list and
    // virtual ones for the second.
    auto element = [](std::vector<std::uint32_t> functions, std::vector<std::uint32_t> virtuals) {
        FixtureModelElement e;
        std::uint16_t offset = 0;
        for (std::uint32_t f : functions)
            e.parameters[f] = param(ParamTypeLtp8Bit, offset++);
        for (std::uint32_t f : virtuals)
            e.parameters[f] = virtualParam();
        return e;
    };
    struct Case
    {
        const char *name;
        FixModelClass modelClass;
        std::vector<FixtureModelElement> elements;
        bool supported;
    };
    // Only the LED class can pass. Virtual parameters do not count towards the colour functions,
    // an element without parameters fails the model, and an LED with no elements passes.
    const Case cases[] = {
        {"RGB", FixModelClassLed, {element({1, 2, 3}, {0})}, true},
        {"RGB with white and amber", FixModelClassLed, {element({1, 2, 3, 5, 6}, {})}, true},
        {"dimmer", FixModelClassLed, {element({0}, {})}, true},
        {"RGB and a real intensity", FixModelClassLed, {element({0, 1, 2, 3}, {})}, false},
        {"two colours", FixModelClassLed, {element({1, 2}, {})}, false},
        {"virtual colours do not count", FixModelClassLed, {element({1, 2}, {3})}, false},
        {"pan", FixModelClassLed, {element({0, 8}, {})}, false},
        {"an element without parameters",
         FixModelClassLed,
         {element({0}, {}), element({}, {})},
         false},
        {"not an LED", FixModelClassWash, {element({0}, {})}, false},
        {"an LED without elements", FixModelClassLed, {}, true},
    };
    for (const Case &c : cases) {
        FixtureModel m;
        m.spec.modelClass = c.modelClass;
        m.elements = c.elements;
        EXPECT_EQ(c.supported, m.isSupportedByYmr()) << c.name;
    }
}

TEST(FixtureModelRules, ColourMixLookups)
{
    FixtureModelElement e;
    Parameter cyan = param(ParamTypeLtp8Bit, 0);
    // Cyan has a single-value range below a Proportional range, so its mix range is the second
    // one.
    cyan.ranges = {ParamRange(0, 9, QStringLiteral("Open"), ParamRange::SingleValue),
                   ParamRange(10, 255, QStringLiteral("%"), ParamRange::Proportional)};
    e.parameters[FunctionId::Cyan] = cyan;
    Parameter magenta = param(ParamTypeLtp8Bit, 1);
    magenta.ranges = {
        ParamRange(0, 255, QString(), ParamRange::Inverted | ParamRange::Proportional)};
    e.parameters[FunctionId::Magenta] = magenta;
    Parameter yellow = param(ParamTypeLtp8Bit, 2);
    yellow.ranges = {ParamRange(7, 7)};
    e.parameters[FunctionId::Yellow] = yellow;
    e.parameters[FunctionId::Amber] = param(ParamTypeLtp8Bit, 3);
    e.parameters[FunctionId::Amber].ranges.clear();

    // The mix range is the Proportional range chosen as in MixRange. A parameter with no ranges,
    // or no parameter at all, gives null.
    EXPECT_EQ(&e.parameters[FunctionId::Cyan].ranges[1], e.getColourMixRange(FunctionId::Cyan));
    EXPECT_EQ(nullptr, e.getColourMixRange(FunctionId::Amber));
    EXPECT_EQ(nullptr, e.getColourMixRange(FunctionId::White));

    struct Case
    {
        std::uint32_t functionId;
        std::uint32_t fraction;
        std::uint16_t value;
        std::uint8_t byte;
    };
    // Cyan 10..255 at 0x8000 gives 10 + 245/2 = 132.5, which becomes 133. Inverted magenta 0..255
    // at 0x4000 gives 255 - 63.75, which becomes 191. The byte is the same position scaled to
    // 0..255, so it is 128 and 64, whatever the inversion. Yellow's zero-width range gives its one
    // value and a byte of 0, and missing ranges or parameters give 0 for both.
    const Case cases[] = {
        {FunctionId::Cyan, 0x8000, 133, 128},
        {FunctionId::Cyan, 0, 10, 0},
        {FunctionId::Cyan, 0x10000, 255, 255},
        {FunctionId::Magenta, 0x4000, 191, 64},
        {FunctionId::Magenta, 0, 255, 0},
        {FunctionId::Yellow, 0x8000, 7, 0}, // a single value has no span
        {FunctionId::Amber, 0x8000, 0, 0},
        {FunctionId::White, 0x8000, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value, e.getColourMixRangeValue(c.functionId, c.fraction))
            << c.functionId << " " << c.fraction;
        EXPECT_EQ(c.byte, e.getColourMixRangeFraction(c.functionId, c.fraction))
            << c.functionId << " " << c.fraction;
    }
}

TEST(FixtureModelRules, VirtualParameters)
{
    FixtureModelElement e;
    for (std::uint32_t f : {FunctionId::Cyan, FunctionId::Magenta, FunctionId::Yellow, 5u})
        e.parameters[f] = param(ParamTypeLtp8Bit, static_cast<std::uint16_t>(f));
    // A virtual intensity marks Cyan, Magenta and Yellow as following it, leaves other functions
    // alone and adds no element flag.
    e.addVirtualParam(FunctionId::Intensity, ParamTypeLtp8Bit);
    EXPECT_EQ(0, e.flags);
    for (std::uint32_t f : {FunctionId::Cyan, FunctionId::Magenta, FunctionId::Yellow})
        EXPECT_TRUE(e.parameters[f].followsVirtualIntensity) << f;
    EXPECT_FALSE(e.parameters[5].followsVirtualIntensity);

    // The added parameter differs from a default Parameter only in type, a full highlight value,
    // the virtual mark and one Proportional range spanning the type's width.
    Parameter expected;
    expected.type = ParamTypeLtp8Bit;
    expected.highlightValue = 0xFF;
    expected.isVirtual = true;
    expected.ranges = {ParamRange(0, 0xFF, QString(), ParamRange::Proportional)};
    EXPECT_EQ(expected, e.parameters[FunctionId::Intensity]);
    EXPECT_TRUE(e.hasVirtualIntensity());

    // Any other virtual function sets HasVirtualNonIntensityParam. For a 16-bit type both the
    // highlight value and the range top are 0xFFFF.
    e.addVirtualParam(FunctionId::Hue, ParamTypeHtp16Bit);
    EXPECT_EQ(FixtureModelElement::HasVirtualNonIntensityParam, e.flags);
    EXPECT_EQ(0xFFFF, e.parameters[FunctionId::Hue].highlightValue);
    EXPECT_EQ(0xFFFF, e.parameters[FunctionId::Hue].ranges.at(0).high);
    QString error;
    EXPECT_TRUE(e.parameters[FunctionId::Hue].validate(FunctionId::Hue, &error));

    // A function that has a parameter keeps it.
    e.addVirtualParam(FunctionId::Cyan, ParamTypeHtp16Bit);
    EXPECT_FALSE(e.parameters[FunctionId::Cyan].isVirtual);
}

// Captures the warnings the toolkit's message handler receives.
class WarningCapture
{
public:
    // Installs the handler on construction and puts the previous one back on destruction. While
    // installed, non-warning messages are dropped, not passed on.
    WarningCapture() { previous = qInstallMessageHandler(&WarningCapture::handle); }
    ~WarningCapture() { qInstallMessageHandler(previous); }

    static QStringList &lines()
    {
        // A function-local static, because the handler is a plain function with no object to hold
        // the list. Callers must clear it before use, since it outlives every capture.
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            lines().append(QString::fromLatin1(context.category) + QStringLiteral(": ") + text);
    }
    QtMessageHandler previous;
};

TEST(FixtureModelRules, MapParamFunctionIds)
{
    FixtureModel m;
    FixtureModelElement e;
    // Each default value equals its old id, so the assertions below can tell which parameter
    // survived under each new id.
    e.parameters = {{1, param(ParamTypeLtp8Bit, 0, 1)},
                    {2, param(ParamTypeLtp8Bit, 1, 2)},
                    {7, param(ParamTypeLtp8Bit, 2, 7)},
                    {9, param(ParamTypeLtp8Bit, 3, 9)}};
    m.elements = {e, e};
    WarningCapture::lines().clear();
    {
        // Scoped so the previous handler is back before the assertions run.
        WarningCapture capture;
        // Ids 1 and 2 both map to 30, 9 maps to 4, and 7 is not in the map. Both elements are
        // remapped.
        m.mapElementParamFunctionIds({{1, 30}, {2, 30}, {9, 4}});
    }
    for (const FixtureModelElement &mapped : m.elements) {
        ASSERT_EQ(2u, mapped.parameters.size());
        // When two old ids land on one new id, the parameter from the lower old id is kept.
        EXPECT_EQ(1, mapped.parameters.at(30).defaultValue); // the lower old id stays
        EXPECT_EQ(9, mapped.parameters.at(4).defaultValue);
    }
    // One warning per dropped parameter: id 7 in each element.
    const QString warning = QStringLiteral("default: Function not mapped, internal error");
    // The unmapped id 7 is dropped from each element, and each drop logs one warning under the
    // "default" category.
    EXPECT_EQ((QStringList{warning, warning}), WarningCapture::lines());
}

} // namespace
