/*
 * Tests for the curve tables: dimmer curves of 256 eight-bit levels, crossfade paths and effect
 * tables of 32-bit samples where 65536 is 100 %. The tests check the conversion from percentages,
 * the built-in tables by id, lookups with clamping and interpolation, stream layouts, and the
 * repair of a damaged random effect table when some older versions are loaded. A fixture with a
 * project database checks that initialiseDefaults adds the built-in objects under their ids only
 * where nothing is stored yet, and leaves existing objects alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/model_test_support.h"
#include "programming/crossfade_path.h"
#include "programming/dimmer_curve.h"
#include "programming/fx_table.h"
#include "value_streams.h"

namespace {

// Samples at positions 0, 16, 32, ..., 112 and 127.
std::vector<std::int32_t> anchorsOf(const CurveTables::Samples &samples)
{
    std::vector<std::int32_t> anchors;
    for (std::size_t i : {0, 16, 32, 48, 64, 80, 96, 112, 127})
        anchors.push_back(samples[i]);
    return anchors;
}

TEST(CurveTables, PercentagesRoundToTwoDecimalsThenTruncate)
{
    // The percentage is rounded to two decimals, multiplied by 655.36 and truncated towards zero.
    // For example, 96.875 becomes 96.88, giving 63491.28 and so 63491, or -63491 for the negative.
    // 0.004 rounds to 0.00 and gives 0.
    EXPECT_EQ(65536, CurveTables::fromPercent(100));
    EXPECT_EQ(131072, CurveTables::fromPercent(200));
    EXPECT_EQ(-65536, CurveTables::fromPercent(-100));
    EXPECT_EQ(63491, CurveTables::fromPercent(96.875)); // 96.88 % is 63491.28
    EXPECT_EQ(-63491, CurveTables::fromPercent(-96.875));
    EXPECT_EQ(0, CurveTables::fromPercent(0.004));
}

// ---------------------------------------------------------------------------------------
// Dimmer curves

TEST(DimmerCurve, BuiltInCurves)
{
    // The names are in id order, so names[id] belongs to makeDefault(id).
    const char *names[] = {"Linear",     "NonDim", "5% Preheat", "10% Preheat",
                           "Accelerate", "Brake",  "Damped",     "Square Law"};
    // One row per curve, giving the levels at inputs 0, 32, ..., 224 and 255. The preheat rows
    // differ from linear only at the bottom, where the levels are raised to 12 and 25.
    const std::vector<std::vector<int>> anchors = {
        {0, 32, 64, 96, 128, 160, 192, 224, 255},  {0, 255, 255, 255, 255, 255, 255, 255, 255},
        {12, 32, 64, 96, 128, 160, 192, 224, 255}, {25, 32, 64, 96, 128, 160, 192, 224, 255},
        {0, 7, 17, 27, 42, 67, 129, 193, 255},     {0, 64, 128, 189, 213, 228, 239, 248, 255},
        {0, 7, 17, 32, 129, 223, 239, 248, 255},   {0, 82, 121, 151, 177, 199, 219, 238, 255},
    };
    for (std::uint32_t id = 0; id < DimmerCurve::DefaultCount; ++id) {
        const DimmerCurve curve = DimmerCurve::makeDefault(id);
        EXPECT_EQ(QString::fromLatin1(names[id]), curve.name) << id;
        std::vector<int> at;
        for (int level : {0, 32, 64, 96, 128, 160, 192, 224, 255})
            at.push_back(curve.levels[std::size_t(level)]);
        EXPECT_EQ(anchors[id], at) << id;
        // Every built-in curve is non-decreasing over all 256 levels.
        EXPECT_TRUE(std::is_sorted(curve.levels.begin(), curve.levels.end())) << id;
    }
    // Low inputs are held at the preheat floor: level 1 of the 5 % curve is already 12, and level
    // 24 of the 10 % curve is 25.
    EXPECT_EQ(12, DimmerCurve::makeDefault(2).levels[1]);
    EXPECT_EQ(25, DimmerCurve::makeDefault(3).levels[24]);
}

TEST(DimmerCurve, Lookups)
{
    const DimmerCurve preheat = DimmerCurve::makeDefault(DimmerCurve::PreheatFivePercent);
    // lookup16 clamps its input to 0..0xFFFF and widens the 8-bit level by 257. Preheat level 12
    // becomes 3084 and level 255 becomes 65535.
    EXPECT_EQ(3084, preheat.lookup16(0));
    EXPECT_EQ(3084, preheat.lookup16(-7));
    EXPECT_EQ(65535, preheat.lookup16(0xFFFF));
    EXPECT_EQ(65535, preheat.lookup16(0x7FFFFFFF));

    const DimmerCurve linear = DimmerCurve::makeDefault(0);
    // The linear curve gives back 0x8000 and 1 unchanged, so lookup16 interpolates between the
    // widened levels rather than returning one of them.
    EXPECT_EQ(0x8000, linear.lookup16(0x8000));
    EXPECT_EQ(1, linear.lookup16(1));

    // A default-constructed curve holds 0 at level 100. lookup8 clamps -5 to level 0 and 300 to
    // level 255.
    DimmerCurve steps;
    steps.levels[0] = 9;
    steps.levels[255] = 200;
    EXPECT_EQ(9, steps.lookup8(-5));
    EXPECT_EQ(200, steps.lookup8(300));
    EXPECT_EQ(0, steps.lookup8(100));
}

// ---------------------------------------------------------------------------------------
// Crossfade paths

TEST(CrossfadePath, BuiltInPaths)
{
    const char *names[] = {"Default", "Linear",      "Start",  "End",
                           "Braked",  "Accelerated", "Damped", "Overshoot"};
    for (std::uint32_t id = 0; id < CrossfadePath::DefaultCount; ++id)
        EXPECT_EQ(QString::fromLatin1(names[id]), CrossfadePath::makeDefault(id).name) << id;

    // Default and Linear share their samples.
    EXPECT_EQ(CrossfadePath::makeDefault(0).samples, CrossfadePath::makeDefault(1).samples);
    const CrossfadePath linear = CrossfadePath::makeDefault(1);
    EXPECT_EQ(0, linear.samples[0]);
    // Sample i of the linear path is i/127 turned into a percentage: 63/127 is 49.606 %, which
    // rounds to 49.61 % and gives 32512.8, truncated to 32512.
    EXPECT_EQ(32512, linear.samples[63]); // 49.61 %
    EXPECT_EQ(65536, linear.samples[127]);
    // Start is 100 % throughout and End is 0 throughout.
    for (std::int32_t s : CrossfadePath::makeDefault(2).samples)
        EXPECT_EQ(65536, s);
    for (std::int32_t s : CrossfadePath::makeDefault(3).samples)
        EXPECT_EQ(0, s);
    EXPECT_EQ(65536, CrossfadePath::makeDefault(4).samples[127]);
    // At the midpoint, Braked lies below linear and Accelerated above it.
    EXPECT_LT(CrossfadePath::makeDefault(4).samples[64], linear.samples[64]);
    EXPECT_GT(CrossfadePath::makeDefault(5).samples[64], linear.samples[64]);
    EXPECT_EQ(65536, CrossfadePath::makeDefault(6).samples[127]);
    EXPECT_EQ(65536, CrossfadePath::makeDefault(5).samples[127]);

    const CrossfadePath overshoot = CrossfadePath::makeDefault(7);
    // Overshoot rises past 65536 and is back at 65536 by sample 98. It peaks at 72083 at sample
    // 113, the highest of all its samples, and returns to 65536 at sample 127.
    EXPECT_EQ(
        (std::vector<std::int32_t>{0, 10734, 21469, 32197, 42932, 53667, 64402, 72083, 65536}),
        anchorsOf(overshoot.samples));
    EXPECT_EQ(65536, overshoot.samples[98]);
    EXPECT_EQ(72083, overshoot.samples[113]);
    EXPECT_EQ(*std::max_element(overshoot.samples.begin(), overshoot.samples.end()), 72083);
}

TEST(CrossfadePath, Lookups)
{
    const CrossfadePath linear = CrossfadePath::makeDefault(1);
    // The fraction is 16.16 with 0x10000 as the whole fade. Half of a 0 to 1000 fade gives 500,
    // equal ends give that value, and a falling 1000 to 0 fade also gives 500 at half.
    EXPECT_EQ(500, linear.lookup(0, 1000, 0x8000));
    EXPECT_EQ(0, linear.lookup(0, 1000, 0));
    EXPECT_EQ(1000, linear.lookup(0, 1000, 0x10000));
    EXPECT_EQ(1000, linear.lookup(1000, 1000, 0x4000));
    EXPECT_EQ(500, linear.lookup(1000, 0, 0x8000));
    EXPECT_EQ(32768, linear.lookupFraction(0x8000));
    EXPECT_EQ(65536, linear.lookupFraction(0x10000));
    // Fractions outside the fade are taken as its nearer end.
    EXPECT_EQ(65536, linear.lookupFraction(0x7FFFFFFF));
    EXPECT_EQ(0, linear.lookupFraction(-5));
}

// ---------------------------------------------------------------------------------------
// Effect tables

TEST(FxTable, BuiltInTables)
{
    // Only the first six tables have names. Ids from 6 up to DefaultCount have an empty name.
    const char *names[] = {"None", "Square", "Triangle", "Sawtooth", "Sine", "Cosine"};
    for (std::uint32_t id = 0; id < FxTable::DefaultCount; ++id) {
        const QString expected = id < 6 ? QString::fromLatin1(names[id]) : QString();
        EXPECT_EQ(expected, FxTable::makeDefault(id).name) << id;
    }

    struct Row
    {
        std::uint32_t id;
        std::vector<std::int32_t> anchors; // at 0, 16, ..., 112, 127
    };
    // The anchors show square at 65536 for the first half, triangle peaking at sample 32 and
    // reaching -65536 at 96, and sawtooth dropping to -65536 at 64. Tables 7 to 9 reach 131072
    // (200 %), 13 is a positive triangle, and 15 is a ramp from 0 to 65536.
    const std::vector<Row> rows = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {0, 65536, 65536, 65536, 65536, 0, 0, 0, 0}},
        {2, {0, 32768, 65536, 32768, 0, -32768, -65536, -31712, 0}},
        {3, {0, 16646, 33285, 49931, -65536, -48889, -32250, -15604, 0}},
        {7, {0, 0, 65536, 131072, 131072, 131072, 59578, 0, 0}},
        {8, {131072, 35749, 0, 0, 5957, 101285, 131072, 131072, 131072}},
        {9, {131072, 131072, 131072, 95322, 0, 0, 0, 37447, 131072}},
        {13, {0, 16384, 32768, 49152, 65536, 48889, 32250, 15604, 0}},
        {15, {0, 8257, 16515, 24772, 33023, 41281, 49538, 57796, 65536}},
        {17, {0, 39341, 53313, 3584, 26142, 26312, 23363, 31437, 6029}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.anchors, anchorsOf(FxTable::makeDefault(row.id).samples)) << row.id;

    const FxTable sine = FxTable::makeDefault(4);
    EXPECT_EQ(0, sine.samples[0]);
    // Sine never quite reaches 65536, peaking at 65529, while cosine starts at 65536.
    EXPECT_EQ(65529, *std::max_element(sine.samples.begin(), sine.samples.end()));
    EXPECT_EQ(65536, FxTable::makeDefault(5).samples[0]);

    // Two pulses of 23 samples peaking at their centres.
    const std::vector<std::pair<std::uint32_t, std::vector<std::size_t>>> pulses = {
        {10, {12, 74}}, {11, {27, 61}}, {12, {37, 104}}};
    for (const auto &table : pulses) {
        const FxTable pulse = FxTable::makeDefault(table.first);
        int nonZero = 0;
        for (std::int32_t s : pulse.samples)
            nonZero += s != 0;
        EXPECT_EQ(46, nonZero) << table.first;
        for (std::size_t centre : table.second) {
            EXPECT_EQ(65536, pulse.samples[centre]) << table.first;
            EXPECT_EQ(pulse.samples[centre - 11], pulse.samples[centre + 11]) << table.first;
            EXPECT_EQ(0, pulse.samples[centre - 12]) << table.first;
        }
    }
    // The random table stays within 0..65535. A negative sample is what the repair test below uses
    // to mark the table as damaged.
    for (std::int32_t s : FxTable::makeDefault(17).samples) {
        EXPECT_GE(s, 0);
        EXPECT_LE(s, 65535);
    }
}

TEST(FxTable, Lookups)
{
    const FxTable triangle = FxTable::makeDefault(2);
    // The first argument scales the result and the second is the position in the cycle, where
    // 0x4000 lies between samples 31 and 32. At scale 0x8000 the result is half of 65025, rounded
    // to 32513. Position 0x10000 gives 0 and 0xC000 gives a negative value.
    EXPECT_EQ(65025, triangle.lookup(0x10000, 0x4000)); // samples 31 and 32 interpolated
    EXPECT_EQ(32513, triangle.lookup(0x8000, 0x4000));
    EXPECT_EQ(0, triangle.lookup(0x10000, 0x10000));
    EXPECT_LT(triangle.lookup(0x10000, 0xC000), 0);
    // rawLookup takes the sample below the position without interpolating, so the quarter gives
    // sample 31 and the full cycle sample 127.
    EXPECT_EQ(triangle.samples[31], triangle.rawLookup(0x10000, 0x4000));
    EXPECT_EQ(triangle.samples[127], triangle.rawLookup(0x10000, 0x10000));
}

// ---------------------------------------------------------------------------------------
// Streams

TEST(CurveTableStreams, LayoutsAndRoundTrips)
{
    DimmerCurve curve = DimmerCurve::makeDefault(0);
    curve.name = QStringLiteral("A");
    // The name is stored as a 32-bit byte count and UTF-16 code units: 00000002 0041 is "A". Then
    // the 256 levels follow as bytes; for the linear curve they are 00 to ff.
    std::string expected = "00000002 0041";
    for (int i = 0; i < 256; ++i)
        expected += QByteArray(1, char(i)).toHex().toStdString();
    EXPECT_EQ(
        "", ValueStreams::differenceFromHex(expected, ModelTest::savedBytes(curve).toStdString()));
    ModelTest::expectSameBytesAfterReloading(curve);

    CrossfadePath path = CrossfadePath::makeDefault(7);
    const std::string pathBytes = ModelTest::savedBytes(path).toStdString();
    // Four bytes of name length, nine 16-bit code units, then 128 samples of 4 bytes each. The
    // first sample, 0, starts at byte offset 22.
    EXPECT_EQ(4u + 2 * 9 + 128 * 4, pathBytes.size()); // "Overshoot" and the samples
    EXPECT_EQ("", ValueStreams::differenceFromHex("0000 0000", pathBytes.substr(4 + 18, 4)))
        << "sample 0 follows the name";
    ModelTest::expectSameBytesAfterReloading(path);
    ModelTest::expectSameBytesAfterReloading(FxTable::makeDefault(2));
}

TEST(CurveTableStreams, OlderVersionsRepairTheRandomTable)
{
    // Sample 40 is set negative, and the table is saved once. The same bytes are then loaded under
    // each version and object id.
    FxTable damaged = FxTable::makeDefault(FxTable::RandomTable);
    damaged.samples[40] = -5;
    const QByteArray bytes = ModelTest::savedBytes(damaged);
    const FxTable builtIn = FxTable::makeDefault(FxTable::RandomTable);

    struct Row
    {
        std::uint16_t version;
        std::uint32_t objectId;
        bool repaired;
    };
    // The stored samples are replaced by the built-in table only for object id 17 at versions 100
    // to 111 and 120 to 124. At 112 to 119, from 125, and for any other object id, the damaged
    // samples are kept.
    const std::vector<Row> rows = {
        {100, 17, true},  {111, 17, true},           {112, 17, false}, {119, 17, false},
        {120, 17, true},  {124, 17, true},           {125, 17, false}, {146, 17, false},
        {100, 16, false}, {100, 0xFFFFFFFFu, false},
    };
    for (const Row &row : rows) {
        FxTable table;
        ModelTest::loadBytes(table, bytes, row.version, FxTable::ArrayId, row.objectId);
        EXPECT_EQ(row.repaired ? builtIn.samples : damaged.samples, table.samples)
            << row.version << " " << row.objectId;
    }

    // A table 17 without negative samples keeps what was stored.
    FxTable custom;
    custom.samples.fill(7);
    FxTable read;
    ModelTest::loadBytes(read, ModelTest::savedBytes(custom), 100, FxTable::ArrayId, 17);
    EXPECT_EQ(custom.samples, read.samples);
}

// ---------------------------------------------------------------------------------------
// Built-in objects of a project

class CurveTableDefaults : public ::testing::Test
{
protected:
    // Arrays 31, 32 and 33 hold the dimmer curves, crossfade paths and effect tables. The entry
    // with id 0xFFFFFFFF ends the list.
    static const Archive::ArrayInitialiser *arrays()
    {
        static const Archive::ArrayInitialiser rows[] = {
            {31, 0x80000000u, QStringLiteral("dimmercurve"), 32},
            {32, 0x80000000u, QStringLiteral("crossfadepath"), 16},
            {33, 0x80000000u, QStringLiteral("fxtable"), 32},
            {0xFFFFFFFFu, 0, QString(), 0},
        };
        return rows;
    }

    void initialiseAll()
    {
        // All three initialiseDefaults calls run in one edit context and are committed together.
        Archive::EditContext context(database.id);
        DimmerCurve::initialiseDefaults(database.id);
        CrossfadePath::initialiseDefaults(database.id);
        FxTable::initialiseDefaults(database.id);
        context.commit();
    }

    std::vector<std::uint32_t> counts() const
    {
        return {Archive::getArrayObjectCount(31, database.id),
                Archive::getArrayObjectCount(32, database.id),
                Archive::getArrayObjectCount(33, database.id)};
    }

    // Each test gets its own database, built from the array table above.
    ModelTest::ScopedProjectDatabase database{arrays()};
};

TEST_F(CurveTableDefaults, AddedOnceUnderTheirIds)
{
    initialiseAll();
    // Eight curves, eight paths and eighteen effect tables are added, the last table being id 17.
    EXPECT_EQ((std::vector<std::uint32_t>{8, 8, 18}), counts());
    const Archive::ConstObjectPtr<FxTable> last = Archive::get(33, 17, database.id);
    ASSERT_TRUE(last);
    EXPECT_EQ(FxTable::makeDefault(17), *last);
    EXPECT_TRUE(Archive::ConstObjectPtr<DimmerCurve>(Archive::get(31, 7, database.id)));
    EXPECT_TRUE(Archive::ConstObjectPtr<CrossfadePath>(Archive::get(32, 7, database.id)));

    // A second run leaves the stored objects untouched, so path 2 keeps its sequence number.
    const std::uint32_t before = Archive::get(32, 2, database.id).getSequenceNum();
    initialiseAll();
    EXPECT_EQ((std::vector<std::uint32_t>{8, 8, 18}), counts());
    EXPECT_EQ(before, Archive::get(32, 2, database.id).getSequenceNum());

    // Twice in one transaction adds nothing the second time either.
    {
        Archive::EditContext context(database.id);
        // Path 3 is removed so that the first call below restores it. The count is 8 again, and
        // the second call in the same transaction adds no duplicate.
        Archive::removeObject(32, Archive::get(32, 3, database.id), database.id);
        context.commit();
    }
    {
        Archive::EditContext context(database.id);
        CrossfadePath::initialiseDefaults(database.id);
        CrossfadePath::initialiseDefaults(database.id);
        context.commit();
    }
    EXPECT_EQ((std::vector<std::uint32_t>{8, 8, 18}), counts());
    EXPECT_EQ(before, Archive::get(32, 2, database.id).getSequenceNum());
}

TEST_F(CurveTableDefaults, ExistingTablesAreLeftAlone)
{
    {
        Archive::EditContext context(database.id);
        // A path stored at id 4 before the defaults are added keeps its name. Its slot counts
        // towards the eight paths instead of receiving the built-in one.
        auto *mine = new CrossfadePath;
        mine->name = QStringLiteral("Mine");
        ModelTest::addAt(32, 4, mine);
        context.commit();
    }
    initialiseAll();
    const Archive::ConstObjectPtr<CrossfadePath> kept = Archive::get(32, 4, database.id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(QStringLiteral("Mine"), kept->name);
    EXPECT_EQ((std::vector<std::uint32_t>{8, 8, 18}), counts());
}

} // namespace
