/*
 * Checks how fixture model specifications, model elements and parameters load across file
 * versions, and the value helpers on those types. The fixture writes a record with the V1Test
 * fixture writer at a given version, appends a sentinel word, loads the record and reads the
 * sentinel back. A reader that takes too few or too many bytes therefore fails the sentinel check.
 * Some behaviour runs through global state: the function relocation start, the legacy calibration
 * load map, and the show that LxCore creates. Tests that change it restore it in TearDown or at
 * their own end.
 */
#include "legacy_show/show/fixture_model.h"

#include "legacy_show/show/colour_calibration.h"
#include "legacy_show/show/function.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

using namespace V1Test;
using Zith::ElementPosition;

namespace {

// Written after each record; reading it straight after load proves that the loader stopped at the
// record's last byte.
const uint16_t sentinel = 0xBEEF;

// Builds expected ElementPosition lists from int pairs, narrowing each coordinate to 16 bits.
std::vector<ElementPosition> grid(std::initializer_list<std::pair<int, int>> cells)
{
    std::vector<ElementPosition> out;
    for (const auto &c : cells)
        out.push_back({static_cast<uint16_t>(c.first), static_cast<uint16_t>(c.second)});
    return out;
}

class FixtureModelTest : public ::testing::Test
{
protected:
    // Tests set firstFuncIdToRelocate and add legacy calibration entries. Both are global, so they
    // are reset here to keep later tests from seeing them.
    void TearDown() override
    {
        Zith::firstFuncIdToRelocate = Zith::firstFuncIdToRelocateStart;
        Zith::ColourCalibration::clearLegacyData();
    }
    Zith::FixtureModelSpec loadSpec(uint16_t version, const FixtureSpecValues &values)
    {
        ShowBytes b(version);
        modelSpec(b, values);
        b.u16(sentinel);
        auto s = streams.open(b);
        Zith::FixtureModelSpec spec;
        spec.load(*s);
        EXPECT_EQ(sentinel, s->readU16()) << "version " << version;
        return spec;
    }
    Zith::FixtureModelElement loadElement(uint16_t version, const ModelElementValues &values)
    {
        ShowBytes b(version);
        modelElement(b, values);
        b.u16(sentinel);
        auto s = streams.open(b);
        Zith::FixtureModelElement e;
        e.load(*s, nullptr);
        EXPECT_EQ(sentinel, s->readU16()) << "version " << version;
        return e;
    }
    // Opens read streams over written bytes for both load helpers and for the tests that read
    // directly.
    StreamerOverBytes streams;
};

} // namespace

TEST_F(FixtureModelTest, SpecificationVersionTable)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        FixtureSpecValues in;
        uint16_t manufacturerId, modelKey;
        std::vector<ElementPosition> positions;
        uint16_t xDim, yDim;
        uint32_t shape;
    };
    // Spec values with only the ids and class set; every other field is left at the writer's
    // defaults.
    auto spec = [](uint16_t manu, uint16_t model, uint16_t cls = 1) {
        FixtureSpecValues s;
        s.manufacturerId = manu;
        s.modelKey = model;
        s.modelClass = cls;
        return s;
    };
    FixtureSpecValues grid40 = spec(12, 0x80);
    grid40.columns = 3;
    grid40.rows = 2;
    FixtureSpecValues small = spec(12, 0x80);
    small.columns = 2;
    small.xElDimension = 2;
    small.yElDimension = 5000;
    FixtureSpecValues listed = spec(12, 0x80);
    listed.positions = {{0, 0}, {30, 10}, {7, 3}};
    listed.xElDimension = 3;
    listed.yElDimension = 2000;
    FixtureSpecValues class5 = spec(12, 0x80, 5);
    class5.shape = 3;

    // Columns after in: manufacturer, model key, positions, x and y dimension, shape. At version
    // 10 the manufacturer byte goes through a table (92 becomes 54, while 7 is not in it and stays
    // 7). Model byte 3 loads as 192 and 1 as 64, and 255 becomes 0xFFFF for both ids. Grids
    // without stored dimensions are laid out 1024 apart. Dimensions are clamped into 4 to 1024 (2
    // to 4, 2000 and 5000 to 1024), and generated positions follow the clamped size.
    const Row rows[] = {
        {"old manufacturer byte remapped", 10, spec(92, 3), 54, 192, grid({{0, 0}}), 1024, 1024, 1},
        {"old bytes 255", 10, spec(255, 255), 0xFFFF, 0xFFFF, grid({{0, 0}}), 1024, 1024, 1},
        {"old byte not in the table", 10, spec(7, 1), 7, 64, grid({{0, 0}}), 1024, 1024, 1},
        {"grid without dimensions", 40, grid40, 12, 0x80,
         grid({{0, 0}, {1024, 0}, {2048, 0}, {0, 1024}, {1024, 1024}, {2048, 1024}}), 1024, 1024,
         1},
        {"grid dimensions clamped", 46, small, 12, 0x80, grid({{0, 0}, {4, 0}}), 4, 1024, 1},
        {"class 5 before shapes", 49, class5, 12, 0x80, grid({{0, 0}}), 10, 10, 0},
        {"shape stored", 50, class5, 12, 0x80, grid({{0, 0}}), 10, 10, 3},
        {"wrong model key of manufacturer 8", 100, spec(8, 0x41), 8, 0, grid({{0, 0}}), 10, 10, 1},
        {"model key kept from 162", 162, spec(8, 0x41), 8, 0x41, grid({{0, 0}}), 10, 10, 1},
        {"wrong model key again at 205", 205, spec(8, 0x41), 8, 0, grid({{0, 0}}), 10, 10, 1},
        {"model key kept at 209", 209, spec(8, 0x41), 8, 0x41, grid({{0, 0}}), 10, 10, 1},
        {"positions listed, dimensions clamped", 290, listed, 12, 0x80,
         grid({{0, 0}, {30, 10}, {7, 3}}), 4, 1024, 1},
    };
    // Manufacturer 8 with key 0x41 loads as key 0 at 100 and 205 but keeps 0x41 at 162 and 209.
    // Class 5 reads no shape at 49 and reads it from 50.
    for (const Row &r : rows) {
        Zith::FixtureModelSpec s = loadSpec(r.version, r.in);
        EXPECT_EQ(r.manufacturerId, s.manufacturerId) << r.what;
        EXPECT_EQ(r.modelKey, s.modelKey) << r.what;
        EXPECT_EQ(r.positions, s.elementPositions) << r.what;
        EXPECT_EQ(r.xDim, s.xElDimension) << r.what;
        EXPECT_EQ(r.yDim, s.yElDimension) << r.what;
        EXPECT_EQ(r.shape, s.shape) << r.what;
        EXPECT_EQ("Model", s.name) << r.what;
    }
}

TEST_F(FixtureModelTest, SpecificationFieldsByVersion)
{
    // One set of values is loaded at several versions. Each older version loses one more field:
    // isEmergency at 416, the RDM key at 313, fixedScale at 62, dimmerCurve at 32.
    FixtureSpecValues v;
    v.modelClass = 9;
    v.rdmEsta = 0x1234;
    v.rdmModel = 0x5678;
    v.rdmMode = 3;
    v.auxValue = 77;
    v.dimmerCurve = 5;
    v.isEmergency = 1;
    v.fixedScale = 0x8000;
    Zith::FixtureModelSpec s417 = loadSpec(417, v);
    EXPECT_EQ(9u, s417.modelClass);
    EXPECT_EQ(0x1234, s417.rdmKey.estaId);
    EXPECT_EQ(0x5678, s417.rdmKey.modelId);
    EXPECT_EQ(3, s417.rdmKey.mode);
    EXPECT_EQ(77u, s417.auxValue);
    EXPECT_EQ(5u, s417.dimmerCurve);
    EXPECT_TRUE(s417.isEmergency);
    EXPECT_EQ(0x8000u, s417.fixedScale);

    Zith::FixtureModelSpec s416 = loadSpec(416, v);
    EXPECT_FALSE(s416.isEmergency);
    Zith::FixtureModelSpec s313 = loadSpec(313, v);
    EXPECT_EQ(0xFFFF, s313.rdmKey.estaId);
    Zith::FixtureModelSpec s62 = loadSpec(62, v);
    EXPECT_EQ(0x10000u, s62.fixedScale);
    Zith::FixtureModelSpec s32 = loadSpec(32, v);
    EXPECT_EQ(0u, s32.dimmerCurve);

    FixtureSpecValues c11;
    c11.modelClass = 11;
    c11.classValue = 99;
    // For class 11, classValue loads at 202 but not at 201.
    EXPECT_EQ(99u, loadSpec(202, c11).classValue);
    EXPECT_EQ(0u, loadSpec(201, c11).classValue);
}

TEST_F(FixtureModelTest, HugeElementGridIsRefused)
{
    FixtureSpecValues huge;
    // 65535 by 65535 is about 4.29 billion element positions, and load must throw
    // std::runtime_error for a grid that size.
    huge.columns = 65535;
    huge.rows = 65535;
    ShowBytes b(100);
    modelSpec(b, huge);
    auto s = streams.open(b);
    Zith::FixtureModelSpec spec;
    EXPECT_THROW(spec.load(*s), std::runtime_error);
}

TEST_F(FixtureModelTest, ElementFlagsFromBytesOrWord)
{
    struct Row
    {
        uint16_t version;
        uint8_t virtualByte, hiddenByte, calibrationByte;
        uint16_t word;
        uint16_t flags;
    };
    // Before 302 the flags come from bytes: hidden gives 0x10, and virtual gives 0x04 from 49. The
    // calibration byte gives 0x08 at 111 (value 2) and at 301 (value 5) but adds nothing at 110.
    // From 302 the stored word is taken as it is.
    const Row rows[] = {
        {48, 1, 1, 1, 0xFFFF, 0x10}, // no virtual or calibration byte yet
        {49, 1, 0, 1, 0xFFFF, 0x04},
        {60, 1, 1, 0, 0xFFFF, 0x14},
        {110, 0, 0, 1, 0xFFFF, 0x00},
        {111, 0, 0, 2, 0xFFFF, 0x08},
        {301, 3, 4, 5, 0xFFFF, 0x1C},
        {302, 1, 1, 1, 0x1234, 0x1234}, // the word replaces the bytes
        {310, 0, 0, 0, 0x0008, 0x0008},
    };
    for (const Row &r : rows) {
        ModelElementValues e;
        e.virtualByte = r.virtualByte;
        e.hiddenByte = r.hiddenByte;
        e.calibrationByte = r.calibrationByte;
        e.flags = r.word;
        EXPECT_EQ(r.flags, loadElement(r.version, e).flags) << "version " << r.version;
    }
}

TEST_F(FixtureModelTest, ElementFieldsAndParameters)
{
    ModelElementValues e;
    e.id = 77;
    e.name = "Cell";
    ParameterValues red;
    red.type = 2;
    red.functionId = 5;
    red.patchOffset = 1;
    red.highlightValue = 200;
    red.maxValue = 65535;
    red.crossfade = 3;
    red.inverted = 1;
    red.dimmerCurveId = 4;
    red.ranges = {{0, 100, "low", 1, 2}, {101, 65535, "high", 0, 0}};
    ParameterValues dim1, dim2;
    dim1.functionId = 0;
    dim1.patchOffset = 7;
    dim2.functionId = 0;
    dim2.patchOffset = 8;
    e.parameters = {dim1, red, dim2};
    e.constantChannels = {{3, 255}, {9, 1}};
    // Each footprint below sums the second value of the points whose first value matches the type:
    // any type gives 1 + 5 = 6, type 1 gives 5, type 0 gives 1, and type 2, not present, gives 0.
    e.patchPoints = {{0, 1}, {1, 5}};
    e.panRange = 400;
    e.tiltOffset = 9;
    e.invertTilt = 1;
    e.xElDimension = 2;
    // These load as 4 and 1024, the same clamping as for specifications.
    e.yElDimension = 2000;
    Zith::FixtureModelElement m = loadElement(454, e);
    EXPECT_EQ(77, m.getId());
    EXPECT_EQ("Cell", m.name);
    ASSERT_EQ(3u, m.parameters.size());
    // Intensity goes to the front: the one read last stands first.
    EXPECT_EQ(8, m.parameters[0].patchOffset);
    EXPECT_EQ(7, m.parameters[1].patchOffset);
    const Zith::Parameter &p = m.parameters[2];
    EXPECT_EQ(2, p.type);
    EXPECT_EQ(5, p.functionId);
    EXPECT_EQ(1, p.patchOffset);
    EXPECT_EQ(200, p.highlightValue);
    EXPECT_EQ(65535, p.maxValue);
    EXPECT_EQ(3u, p.crossfade);
    EXPECT_TRUE(p.inverted);
    EXPECT_FALSE(p.isVirtual);
    EXPECT_EQ(4, p.dimmerCurveId);
    ASSERT_EQ(2u, p.ranges.size());
    EXPECT_EQ(100, p.ranges[0].end);
    EXPECT_EQ("low", p.ranges[0].label);
    EXPECT_EQ(1, p.ranges[0].flags);
    EXPECT_EQ(2, p.ranges[0].rangeMode);
    EXPECT_EQ("high", p.ranges[1].label);
    ASSERT_EQ(2u, m.constantChannels.size());
    EXPECT_EQ(9, m.constantChannels[1].channelOffset);
    EXPECT_EQ(1, m.constantChannels[1].value);
    EXPECT_EQ(400, m.panRange);
    EXPECT_EQ(9, m.tiltOffset);
    EXPECT_TRUE(m.invertTilt);
    EXPECT_EQ(4, m.xElDimension);
    EXPECT_EQ(1024, m.yElDimension);
    EXPECT_EQ(6, m.getPatchFootprint(Zith::anyPatchPointType));
    EXPECT_EQ(5, m.getPatchFootprint(1));
    EXPECT_EQ(1, m.getPatchFootprint(0));
    EXPECT_EQ(0, m.getPatchFootprint(2));
    // index and count are not among the written values and load as 0 and 1.
    EXPECT_EQ(0, m.index);
    EXPECT_EQ(1, m.count);
}

TEST_F(FixtureModelTest, LegacyCalibrationNumberGoesToTheLoadMap)
{
    ModelElementValues e;
    e.id = 12;
    e.legacyCalibration = 4;
    // At 352 the element's legacy calibration number goes into a global map keyed by element id
    // 12. At 353 nothing is added.
    loadElement(352, e);
    EXPECT_TRUE(Zith::ColourCalibration::hasLegacyLoadEntry(12));
    // Cleared between loads so that the second check sees only what a 353 load adds.
    Zith::ColourCalibration::clearLegacyData();
    loadElement(353, e);
    EXPECT_FALSE(Zith::ColourCalibration::hasLegacyLoadEntry(12));
}

TEST_F(FixtureModelTest, ParameterFunctionRelocation)
{
    struct Row
    {
        uint16_t version;
        uint32_t first;
        uint16_t in, out;
    };
    // Each row is version, relocation start F, stored id, loaded id. At 200 with F 128, id 31
    // becomes 35 while 25 stays. With F 23, both 31 and 25 gain 9 and 22 stays. At 99, id 23 stays
    // with F 128 but becomes 32 with F 23. At 302, id 25 stays with F 23, and 0xFFFF stays 0xFFFF.
    const Row rows[] = {
        {50, 128, 21, 21},  {50, 128, 22, 32},  {66, 128, 30, 40}, {67, 128, 22, 22},
        {98, 128, 23, 32},  {99, 128, 23, 23},  {99, 23, 23, 32},  {126, 23, 40, 49},
        {200, 128, 31, 35}, {200, 128, 25, 25}, {200, 23, 31, 40}, {200, 23, 25, 34},
        {200, 23, 22, 22},  {301, 23, 32, 36},  {302, 23, 25, 25}, {50, 128, 0xFFFF, 0xFFFF},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.out, Zith::relocateParameterFunctionId(r.in, r.version, r.first))
            << "version " << r.version << " F " << r.first << " id " << r.in;
        // Through the reader as well.
        Zith::firstFuncIdToRelocate = r.first;
        ShowBytes b(r.version);
        ParameterValues p;
        p.functionId = r.in;
        parameter(b, p);
        auto s = streams.open(b);
        Zith::Parameter loaded;
        loaded.load(*s);
        EXPECT_EQ(r.out, loaded.functionId) << "version " << r.version;
    }
}

TEST_F(FixtureModelTest, WrongMarkersFailTheRead)
{
    ShowBytes b(100);
    ParameterValues p;
    parameter(b, p);
    std::string bytes = b.data();
    bytes[bytes.size() - 2] = 0x0A; // end marker 0x010A instead of 0x0109
    auto s = streams.open(100, bytes);
    Zith::Parameter loaded;
    try {
        loaded.load(*s);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        // 265 is 0x0109, the expected end marker, written in decimal in the message.
        EXPECT_EQ(std::string("Magic number doesn't match 265"), e.what());
    }
    ShowBytes old(16);
    parameter(old, p);
    // At version 16 the written parameter begins with byte 0x07, and loading it must not throw.
    EXPECT_EQ(0x07, static_cast<uint8_t>(old.data()[0]));
    auto s16 = streams.open(old);
    EXPECT_NO_THROW(loaded.load(*s16));
}

TEST(FixtureModelValues, DimensionsAndArea)
{
    Zith::FixtureModelSpec spec;
    spec.elementPositions = grid({{0, 0}, {10, 0}, {25, 0}});
    spec.xElDimension = 10;
    // From 10 to 20, the positions 0, 10 and 25 become 0, 20 and 40. Since 25 lands on 40 and not
    // 50, positions are not scaled by the plain ratio.
    spec.setXElDimension(20);
    EXPECT_EQ(grid({{0, 0}, {20, 0}, {40, 0}}), spec.elementPositions);
    // 2 is below the lower bound and is raised to 4.
    spec.setXElDimension(2);
    EXPECT_EQ(4, spec.xElDimension);

    Zith::FixtureModelSpec fresh;
    fresh.elementPositions = grid({{7, 9}});
    // setYElDimension leaves positions alone when there is no earlier dimension to scale from.
    fresh.setYElDimension(20); // no old dimension: positions stay
    EXPECT_EQ(grid({{7, 9}}), fresh.elementPositions);

    Zith::FixtureModelSpec area;
    area.elementPositions = grid({{0, 0}, {30, 10}});
    area.xElDimension = 10;
    area.yElDimension = 10;
    // Width is the furthest x plus one element width, 30 + 10 = 40, and height is 10 + 10 = 20.
    // Width goes in the low 16 bits and height in the high 16.
    EXPECT_EQ(40u | (20u << 16), area.getArea());
    area.elementPositions.clear();
    // With no positions the area is just one element's dimensions.
    EXPECT_EQ(10u | (10u << 16), area.getArea());
}

TEST(FixtureModelValues, VirtualParametersAndValidation)
{
    Zith::FixtureModelElement e;
    Zith::Parameter cyan, magenta, pan;
    cyan.functionId = 5;
    magenta.functionId = 6;
    pan.functionId = 3;
    e.parameters = {cyan, magenta, pan};
    // A function 0 virtual parameter goes to the front with maxValue 255 and one range ending at
    // 255 with flags 2. The parameters with functions 5 and 6 become intensity linked, but 3 does
    // not, and flags stay 0.
    e.addVirtualParam(0, 0);
    ASSERT_EQ(4u, e.parameters.size());
    EXPECT_EQ(0, e.parameters[0].functionId);
    EXPECT_TRUE(e.parameters[0].isVirtual);
    EXPECT_EQ(255, e.parameters[0].maxValue);
    ASSERT_EQ(1u, e.parameters[0].ranges.size());
    EXPECT_EQ(255, e.parameters[0].ranges[0].end);
    EXPECT_EQ(2, e.parameters[0].ranges[0].flags);
    EXPECT_TRUE(e.parameters[1].intensityLinked);
    EXPECT_TRUE(e.parameters[2].intensityLinked);
    EXPECT_FALSE(e.parameters[3].intensityLinked);
    EXPECT_EQ(0, e.flags);
    // Function 7 with second argument 2 is appended at the back with maxValue 65535, and this call
    // is what sets VIRTUAL_PARAMS.
    e.addVirtualParam(7, 2);
    EXPECT_EQ(7, e.parameters.back().functionId);
    EXPECT_EQ(65535, e.parameters.back().maxValue);
    EXPECT_EQ(Zith::FixtureModelElement::VIRTUAL_PARAMS, e.flags);

    struct Row
    {
        int type;
        uint16_t functionId, patchOffset;
        bool isVirtual, ranges;
        const char *error;
    };
    // Expected error text per row, where empty means validate passes. Row 3 passes with function,
    // patch offset and ranges all missing. Row 5, with type 1 and function 3, fails for its
    // missing ranges.
    const Row rows[] = {
        {5, 0, 0, false, true, "Invalid parameter type"},
        {1, 0xFFFF, 0, false, true, "Invalid parameter function"},
        {4, 0xFFFF, 0xFFFF, true, false, ""},
        {1, 3, 0xFFFF, false, true, "Invalid patch offset"},
        {1, 3, 0xFFFF, true, false, "No paramranges specified"},
        {0, 3, 2, false, true, ""},
    };
    for (const Row &r : rows) {
        Zith::Parameter p;
        p.type = r.type;
        p.functionId = r.functionId;
        p.patchOffset = r.patchOffset;
        p.isVirtual = r.isVirtual;
        if (r.ranges)
            p.ranges.resize(1);
        std::string error;
        try {
            p.validate();
        } catch (const std::runtime_error &e) {
            error = e.what();
        }
        EXPECT_EQ(std::string(r.error), error) << r.type << " " << r.functionId;
    }
}

TEST(FixtureModelValues, KindMaskComesFromTheShowAndAMissingFunctionIsAReadError)
{
    // getKindMask looks functions up in the show created here, which is never passed to it. Ids
    // 100 and 0xFFFF are not found there and throw.
    Zith::LxCore::createShow(HardwareType(9));
    Zith::Parameter pan;
    pan.functionId = 3;
    EXPECT_EQ(2, pan.getKindMask());
    Zith::Parameter unknown;
    unknown.functionId = 100;
    EXPECT_THROW(unknown.getKindMask(), std::runtime_error);
    unknown.functionId = 0xFFFF;
    EXPECT_THROW(unknown.getKindMask(), std::runtime_error);

    Zith::FixtureModelElement e;
    Zith::Parameter red, virtualRed, intensity;
    red.functionId = 21;
    virtualRed.functionId = 5;
    virtualRed.isVirtual = true;
    intensity.functionId = 0;
    e.parameters = {intensity, virtualRed, red, pan};
    e.calculateFlags();
    EXPECT_EQ(Zith::FixtureModelElement::COLOUR_MIXING | Zith::FixtureModelElement::OTHER_FUNCTIONS,
              e.flags);
    // The show was created by this test, so it is destroyed here and later tests start without
    // one.
    Zith::LxCore::destroyShow(true);
}
