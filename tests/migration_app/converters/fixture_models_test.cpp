/*
 * Tests the converters that turn the fixture-type description of a version-1 show into a version-2
 * fixture model. The spec conversion maps the class, key, name, dimensions and element positions.
 * The element conversion maps each parameter through the context's function lookup, and patch-map
 * entries convert one at a time. The element conversion reads only functionIdLookup, which the
 * test constructor fills as the function step would, and each test then checks the lines that the
 * log capture collected. A parameter whose function has no lookup entry fails the whole element
 * and logs one line, while an entry holding 0xFFFFFFFF fails it without a line.
 */
#include "legacy_show/show/fixture_model.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/fixture_models.h"
#include "model/fixtures/fixture_model.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

// Fixture models made from the fixture-type description a version-1 show keeps with each
// fixture: the model spec, the elements with their parameters, and the patch map.

namespace {

// Builds a parameter with one full range from 0 to 255. The element tests expect that range to
// come through as ParamRange(0, 255), ahead of any range added later.
Zith::Parameter zithParameter(uint16_t function, uint16_t offset)
{
    Zith::Parameter parameter;
    parameter.type = 0;
    parameter.functionId = function;
    parameter.patchOffset = offset;
    Zith::ParamRange range;
    range.start = 0;
    range.end = 255;
    parameter.ranges.push_back(range);
    return parameter;
}

class FixtureModelBuilding : public ::testing::Test
{
protected:
    // Any version-1 function missing from this map fails the element that uses it, and several
    // tests below depend on that.
    FixtureModelBuilding()
    {
        // As the function step leaves them: Intensity, Pan and a show function.
        context.functionIdLookup = {{0, 0}, {3, 8}, {40, 32}};
    }

    bool convert(const Zith::FixtureModelElement &zithElement, FixtureModelElement &element)
    {
        return Converters::convertFixtureModelElement(context, zithElement, element);
    }

    ConversionContext context;
    // Collects the converters' log lines for the checks on errorPaneLines and count. Tests clear
    // its lines when they need to check a second conversion on its own.
    TestSupport::LogCapture log;
};

} // namespace

TEST_F(FixtureModelBuilding, ClassesWithoutACounterpartStayUnknown)
{
    // Classes 0, 7, 11, 12 and 14 map to FixModelClassUnknown, and every other class from 1 to 13
    // has a version-2 class of its own. A fresh model on each pass keeps one case from leaking
    // into the next.
    const std::vector<std::pair<uint32_t, FixModelClass>> classes = {
        {1, FixModelClassConventional}, {2, FixModelClassSpot},      {3, FixModelClassWash},
        {4, FixModelClassMirror},       {5, FixModelClassLed},       {6, FixModelClassMedia},
        {7, FixModelClassUnknown},      {8, FixModelClassAccessory}, {9, FixModelClassDali},
        {10, FixModelClassController},  {11, FixModelClassUnknown},  {12, FixModelClassUnknown},
        {13, FixModelClassFountain},    {0, FixModelClassUnknown},   {14, FixModelClassUnknown}};
    for (const auto &entry : classes) {
        Zith::FixtureModelSpec spec;
        spec.modelClass = entry.first;
        FixtureModel model;
        Converters::convertFixtureModelSpec(model, spec);
        EXPECT_EQ(entry.second, model.spec.modelClass) << "version-1 class " << entry.first;
    }
}

TEST_F(FixtureModelBuilding, SpecificationFieldsAndElementPositionsInGridFractions)
{
    Zith::FixtureModelSpec spec;
    // The name is given as UTF-8 bytes and must come out as the single character U+00E9, as the
    // QString check below expects.
    spec.name = "Lyre \xC3\xA9";
    spec.modelClass = 3;
    spec.manufacturerId = 12;
    spec.modelKey = 0x1C1;
    spec.dimmerCurve = 4;
    spec.shape = 2;
    // As the reader keeps them: the dimensions clamped, the positions as stored.
    spec.xElDimension = Zith::clampElDimension(2);
    spec.yElDimension = Zith::clampElDimension(2000);
    spec.elementPositions = {{0, 0}, {1, 1}, {8, 3072}};

    FixtureModel model;
    Converters::convertFixtureModelSpec(model, spec);
    EXPECT_EQ(12, model.spec.key.manufacturerId);
    EXPECT_EQ(0x1C1, model.spec.key.modelModeId);
    EXPECT_EQ(QStringLiteral("Lyre \u00E9"), model.spec.name);
    EXPECT_EQ(FixModelClassWash, model.spec.modelClass);
    EXPECT_EQ(2, model.spec.shape);
    EXPECT_EQ(4, model.spec.dimmerCurve);
    EXPECT_EQ(4, model.spec.elementDimensionX);
    EXPECT_EQ(1024, model.spec.elementDimensionY);
    // Each expected point is the stored position times 65536 over the clamped dimension. For x
    // that factor is 65536 / 4 = 16384, so 8 becomes 131072; for y it is 65536 / 1024 = 64, so
    // 3072 becomes 196608.
    const std::vector<FixtureModelSpec::GeometryPoint> positions = {
        {0, 0}, {16384, 64}, {131072, 196608}};
    EXPECT_EQ(positions, model.spec.geometry);
    // The "no RDM identity" values are kept as an identity of their own.
    EXPECT_EQ((std::set<RDMKey>{RDMKey(0xFFFF, 0xFFFF, 0)}), model.spec.rdmKeys);
    EXPECT_FALSE(model.spec.uuid.isNull());

    // Converting the same spec a second time must give a different uuid, so the uuid is made on
    // each call and is not derived from the spec.
    FixtureModel second;
    Converters::convertFixtureModelSpec(second, spec);
    EXPECT_NE(model.spec.uuid, second.spec.uuid);
}

TEST_F(FixtureModelBuilding, CalculatedFunctionsFollowTheElementsWhiteAndColourFlags)
{
    struct Case
    {
        uint16_t function;
        uint16_t flags;
        uint32_t expected; // 0xFFFFFFFF: the element fails
    };
    // Worked cases: function 24 stays 24 with 0x20 and 0x40, becomes 23 with 0x20 alone, and
    // becomes 26 with 0x200. With 0x200 and 0x20 together, function 25 becomes 27, so 0x200
    // decides over 0x20. Without 0x20 or 0x200 the element fails. The expected id is looked up
    // among the element's parameter keys, which are version-2 function ids.
    const std::vector<Case> cases = {
        {24, 0x20 | 0x40, 24},  {24, 0x20, 23},         {24, 0x200, 26},    {23, 0x20 | 0x40, 23},
        {23, 0x20, 24},         {25, 0x20 | 0x40, 24},  {25, 0x20, 23},     {23, 0x200, 25},
        {25, 0x200 | 0x20, 27}, {24, 0x40, 0xFFFFFFFF}, {24, 0, 0xFFFFFFFF}};
    for (const Case &c : cases) {
        Zith::FixtureModelElement zithElement;
        zithElement.flags = c.flags;
        zithElement.parameters = {zithParameter(c.function, 0)};
        FixtureModelElement element;
        const bool converted = convert(zithElement, element);
        EXPECT_EQ(c.expected != 0xFFFFFFFF, converted)
            << "function " << c.function << ", flags " << c.flags;
        if (converted) {
            EXPECT_EQ(1u, element.parameters.count(c.expected))
                << "function " << c.function << ", flags " << c.flags;
        }
    }
    // Each time the function had no entry in the map.
    EXPECT_EQ(int(cases.size()), log.count(QStringLiteral("Couldn't find a v2 function id for "
                                                          "v1 id 24"))
                                     + log.count(QStringLiteral("Couldn't find a v2 function id "
                                                                "for v1 id 23"))
                                     + log.count(QStringLiteral("Couldn't find a v2 function id "
                                                                "for v1 id 25")));
}

TEST_F(FixtureModelBuilding, AFunctionWithoutVersion2FunctionFailsTheElement)
{
    Zith::FixtureModelElement zithElement;
    // Function 0 maps and function 22 does not, so one unmapped parameter is enough to fail the
    // element even though the other one converts.
    zithElement.parameters = {zithParameter(0, 0), zithParameter(22, 1)};
    FixtureModelElement element;
    EXPECT_FALSE(convert(zithElement, element));
    EXPECT_EQ(QStringList{QStringLiteral("Couldn't find a v2 function id for v1 id 22")},
              log.errorPaneLines());

    // An entry that holds no function fails it without a line.
    log.lines.clear();
    context.functionIdLookup[22] = 0xFFFFFFFFu;
    FixtureModelElement again;
    EXPECT_FALSE(convert(zithElement, again));
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}

TEST_F(FixtureModelBuilding, ElementFieldsParametersAndPatchPoints)
{
    Zith::FixtureModelElement zithElement;
    zithElement.name = "Head \xC3\xA9";
    zithElement.index = 7;
    zithElement.count = 3;
    Zith::Parameter pan = zithParameter(3, 1);
    pan.type = 0x102; // only the low byte is a type
    // The version-1 highlight value becomes the version-2 default and the maximum becomes the
    // highlight, as the expected parameter shows. Crossfade 0x202 keeps only 2.
    pan.highlightValue = 128;
    pan.maxValue = 255;
    pan.crossfade = 0x202;
    pan.inverted = true;
    pan.isVirtual = true;
    // intensityLinked comes through as followsVirtualIntensity.
    pan.intensityLinked = true;
    pan.dimmerCurveId = 5;
    Zith::ParamRange spin;
    spin.start = 10;
    spin.end = 20;
    spin.label = "Spin \xC3\xA9";
    spin.flags = 0x10;
    spin.rangeMode = 0x4;
    pan.ranges.push_back(spin);
    // A second parameter of Pan is dropped; the first one stays.
    Zith::Parameter secondPan = zithParameter(3, 2);
    // Functions 0, 3 and 40 map to 0, 8 and 32, the three keys expected below. secondPan also maps
    // to 8 and is dropped.
    zithElement.parameters = {zithParameter(0, 0), pan, zithParameter(40, 3), secondPan};
    zithElement.constantChannels = {{4, 200}};
    Zith::PatchPointData intensity;
    intensity.type = 0;
    intensity.channelCount = 1;
    Zith::PatchPointData rest;
    rest.type = 2;
    rest.channelCount = 4;
    // Patch-point type 2 is expected to come out as 256 and type 0 as 0, with the channel counts
    // unchanged.
    zithElement.patchPoints = {intensity, rest};
    zithElement.panRange = 540;
    zithElement.panOffset = 10;
    zithElement.tiltRange = 270;
    zithElement.tiltOffset = 20;
    zithElement.invertTilt = true;
    // 0x40 and 0x400 are outside what version 2 keeps of the version-1 flags.
    zithElement.flags = 0x01 | 0x20 | 0x40 | 0x400;

    FixtureModelElement element;
    ASSERT_TRUE(convert(zithElement, element));
    EXPECT_EQ(QStringList(), log.errorPaneLines());
    EXPECT_EQ(QStringLiteral("Head \u00E9"), element.name);
    EXPECT_EQ(7, element.index);
    // The version-1 count is expected in auxValue.
    EXPECT_EQ(3, element.auxValue);
    // Collecting the keys checks which functions survived, in the order the parameters container
    // yields them.
    EXPECT_EQ((std::vector<uint32_t>{0, 8, 32}), [&] {
        std::vector<uint32_t> keys;
        for (const auto &entry : element.parameters)
            keys.push_back(entry.first);
        return keys;
    }());

    Parameter expected;
    expected.type = ParamType(2);
    expected.patchOffset = 1;
    expected.defaultValue = 128;
    expected.highlightValue = 255;
    expected.crossfade = 2;
    expected.isVirtual = true;
    expected.followsVirtualIntensity = true;
    expected.dimmerCurve = 5;
    expected.ranges = {ParamRange(0, 255),
                       ParamRange(10, 20, QStringLiteral("Spin \u00E9"), 0x10, RangeMode(0x4))};
    EXPECT_EQ(expected, element.parameters.at(8));

    ASSERT_EQ(1u, element.constantChannels.size());
    EXPECT_EQ(4, element.constantChannels[0].channel);
    EXPECT_EQ(200, element.constantChannels[0].value);
    std::vector<std::pair<PatchPointType, uint16_t>> points;
    for (const PatchPointData &point : element.patchPoints)
        points.emplace_back(point.patchPointType, point.channelCount);
    EXPECT_EQ((std::vector<std::pair<PatchPointType, uint16_t>>{{0, 1}, {256, 4}}), points);
    EXPECT_EQ(540, element.panDeflection);
    EXPECT_EQ(10, element.panOffset);
    EXPECT_EQ(270, element.tiltDeflection);
    EXPECT_EQ(20, element.tiltOffset);
    EXPECT_TRUE(element.invertTilt);
    // Of the flags 0x01 | 0x20 | 0x40 | 0x400, only 0x01 and 0x20 survive, giving 0x21.
    EXPECT_EQ(0x21, element.flags);
}

TEST_F(FixtureModelBuilding, PatchMapEntries)
{
    // Type 2 becomes 256, as it does for patch points. The value 70000 keeps its low 16 bits,
    // which gives 4464. An entry of -1 passes through unchanged.
    const std::vector<std::pair<Zith::PatchMapEntry, PatchMapEntry>> entries = {
        {{0, 3}, PatchMapEntry(0, 3)},
        {{1, 0}, PatchMapEntry(1, 0)},
        {{2, 70000}, PatchMapEntry(256, 70000 & 0xFFFF)},
        {{-1, 1}, PatchMapEntry(-1, 1)}};
    for (const auto &entry : entries)
        EXPECT_EQ(entry.second, Converters::convertPatchMapEntry(entry.first));
    // None of these entries may log an error.
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}
