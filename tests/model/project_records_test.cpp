/*
 * Tests the project-wide records: ProjectProperties defaults and its saved byte layout,
 * GuiFeatures with its 32 defaults and merge-on-load, ResourceKeys lookups and old-format loading,
 * the NonLocalControllerAddresses set, and LayoutProperties defaults round-tripped through a
 * Layout. Streams are built with hexBytes or binaryBytes and read with loadBytes at a given
 * version.
 */
#include <gtest/gtest.h>

#include "model/layout.h"
#include "model/project_records.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

TEST(ProjectProperties, DefaultsWhenCreated)
{
    const ProjectProperties p;
    EXPECT_TRUE(p.name.isEmpty());
    EXPECT_TRUE(p.infoText1.isEmpty() && p.infoText2.isEmpty() && p.infoText3.isEmpty()
                && p.infoText4.isEmpty());
    EXPECT_EQ(2u, p.embeddedResourceTypes);
    EXPECT_EQ(0u, p.option120);
    // Both coordinates default to {255, 0, 0, 0}, not to all zeros.
    EXPECT_TRUE((GeoCoord{255, 0, 0, 0}) == p.latitude);
    EXPECT_TRUE((GeoCoord{255, 0, 0, 0}) == p.longitude);
    EXPECT_EQ(0, p.utcOffsetMinutes);
    EXPECT_TRUE(DaylightSavingRule() == p.dstStart);
    EXPECT_TRUE(DaylightSavingRule() == p.dstEnd);
    EXPECT_EQ(0, p.dstStart.month);
    EXPECT_FALSE(p.dstEnabled);
    EXPECT_EQ(0xFFFFFFFFu, p.primaryController);
    EXPECT_EQ(0u, p.primaryControllerSetting);
    EXPECT_EQ(0, p.option22);
    EXPECT_EQ(QStringLiteral("%X"), p.timeFormat);
    EXPECT_EQ(QStringLiteral("%x"), p.dateFormat);
    EXPECT_EQ(0xFFFF0000u, p.firstColour);
    EXPECT_EQ(0xFF0000FFu, p.secondColour);
    EXPECT_EQ(0, p.option100);
    EXPECT_EQ(LayoutProperties(), p.layoutProperties);
    // The record is not in any database, so the object id is still the all-ones value.
    EXPECT_EQ(0xFFFFFFFFu, p.getObjectId());
    EXPECT_EQ(101u, p.getInstanceTag());
}

TEST(ProjectProperties, SaveLayout)
{
    // The value records are written inline; the plan is framed by its class tag.
    ProjectProperties p;
    p.latitude = {1, 2, 3, 4};
    p.dstStart = {3, 0, 0, 2, 0x0102};
    const QByteArray bytes = savedBytes(p);
    const QByteArray expected =
        hexBytes("FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF" // four null texts
                 "00000002 00000000"                   // embedded types, option120
                 "01020304 FF000000"                   // latitude, longitude
                 "0000 FFFFFFFF"                       // utc offset, infoText4
                 "030000020102 000000000000 00"        // dst start, end, enabled
                 "FFFFFFFF 00000000 00000000"          // primary controller, setting, option22
                 "00000004 00250058 00000004 00250078" // "%X", "%x"
                 "FFFF0000 FF0000FF 0000"              // colours, option100
                 "00A9"                                // start tag 169
                 "00000320 00000258 FFFFFFFF"          // size, plan colour
                 "00000000000000000000000000000000 FFFFFFFF" // null uuid, no path
                 "00 01 FFA0A0A4 00000018 00000004");
    // The fourth info text is written after the UTC offset, apart from the other three.
    EXPECT_TRUE(sameBytes(expected, bytes));
}

struct GuiStateCase
{
    // A feature number and the state getState should report for it.
    int feature;
    int state;
};

TEST(GuiFeatures, DefaultsWhenCreated)
{
    const std::vector<GuiStateCase> defaults = {
        {0, 1},  {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},
        {8, 1},  {9, 1},  {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 2}, {15, 2},
        {16, 1}, {17, 1}, {18, 0}, {19, 2}, {20, 0}, {21, 1}, {22, 1}, {23, 0},
        {24, 2}, {25, 1}, {26, 1}, {27, 2}, {28, 0}, {29, 1}, {30, 0}, {31, 0}};
    const GuiFeatures features;
    // By default exactly features 0 to 31 exist, each with state 0, 1 or 2.
    EXPECT_EQ(32u, features.features().size());
    for (const GuiStateCase &c : defaults)
        EXPECT_EQ(c.state, features.getState(c.feature)) << "feature " << c.feature;
    EXPECT_EQ(100u, features.getInstanceTag());
}

TEST(GuiFeatures, AbsentFeaturesAndEquality)
{
    GuiFeatures features;
    // An unknown feature reads as 0, and setState does not add it: the count stays 32 and the
    // state stays 0.
    EXPECT_EQ(0, features.getState(50));
    features.setState(50, 2);
    EXPECT_EQ(32u, features.features().size());
    EXPECT_EQ(0, features.getState(50));

    GuiFeatures other;
    // Equality compares the states, so changing feature 3 alone breaks it.
    EXPECT_TRUE(features == other);
    other.setState(3, 0);
    EXPECT_TRUE(features != other);
}

struct GuiLoadCase
{
    // The name labels failure output; entries are the (feature, state) pairs written, expected are
    // the states read back, and size is the feature count after loading.
    const char *name;
    std::vector<std::pair<int, int>> entries;
    std::vector<GuiStateCase> expected;
    std::size_t size;
};

TEST(GuiFeatures, LoadMergesIntoDefaults)
{
    // Loading merges into the defaults. A stored 1 for feature 18 reads as 0 while a 2 is kept,
    // setting feature 3 leaves feature 4 at its default, and the unknown feature 40 is added,
    // raising the count to 33.
    const std::vector<GuiLoadCase> cases = {
        {"empty", {}, {{0, 1}, {14, 2}, {31, 0}}, 32},
        {"twoStateOneBecomesZero", {{18, 1}}, {{18, 0}}, 32},
        {"twoStateTwoKept", {{18, 2}}, {{18, 2}}, 32},
        {"plainFeatureToZero", {{3, 0}}, {{3, 0}, {4, 1}}, 32},
        {"newFeatureInserted", {{40, 1}}, {{40, 1}}, 33},
    };
    for (const GuiLoadCase &c : cases) {
        // The stream is a count byte, followed by a feature byte and a state byte for each entry.
        const QByteArray bytes = binaryBytes([&](OutStream &out) {
            out << static_cast<std::uint8_t>(c.entries.size());
            for (const auto &e : c.entries)
                out << static_cast<std::uint8_t>(e.first) << static_cast<std::uint8_t>(e.second);
        });
        GuiFeatures features;
        loadBytes(features, bytes, CurrentVersion);
        EXPECT_EQ(c.size, features.features().size()) << c.name;
        for (const GuiStateCase &s : c.expected)
            EXPECT_EQ(s.state, features.getState(s.feature)) << c.name << " feature " << s.feature;
    }
}

// A stream may name every feature number 0-255, but a save counts them in one byte: the
// 256th feature is not taken in, so what is saved reads back the same.
TEST(GuiFeatures, AtMost255FeaturesSoTheSavedCountNeverWraps)
{
    const QByteArray bytes = binaryBytes([&](OutStream &out) {
        // Features 0 to 254, all with state 2: the 32 defaults are overwritten and 223 are added,
        // 255 in all.
        out << static_cast<std::uint8_t>(255);
        for (int f = 0; f < 255; ++f)
            out << static_cast<std::uint8_t>(f) << static_cast<std::uint8_t>(2);
    });
    GuiFeatures features;
    loadBytes(features, bytes, CurrentVersion);
    EXPECT_EQ(255u, features.features().size());

    const QByteArray more = binaryBytes([&](OutStream &out) {
        out << static_cast<std::uint8_t>(1) << static_cast<std::uint8_t>(255)
            << static_cast<std::uint8_t>(2);
    });
    ::testing::internal::CaptureStderr();
    // Feature 255 would be a 256th entry and is refused: the count stays 255 and the feature reads
    // as 0.
    loadBytes(features, more, CurrentVersion);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(255u, features.features().size());
    EXPECT_EQ(0, features.getState(255));

    const QByteArray saved = savedBytes(features);
    EXPECT_EQ(static_cast<char>(255), saved.at(0));
    // One count byte plus two bytes for each of 255 features gives 1 + 2 * 255 = 511.
    EXPECT_EQ(1 + 2 * 255, saved.size());
    GuiFeatures again;
    loadBytes(again, saved, CurrentVersion);
    EXPECT_TRUE(features == again);
}

TEST(ResourceKeys, Lookups)
{
    ResourceKeys keys;
    keys.keys = {{4, QStringLiteral("layouts/a.png")},
                 {9, QStringLiteral("layouts/a.png")},
                 {5, QStringLiteral("layouts/A.png")},
                 {0xFFFFFFFFu, QStringLiteral("never")}};
    // Paths must match exactly: key 5's "layouts/A.png" differs in case and is not returned for
    // the lowercase path.
    EXPECT_EQ((std::set<std::uint32_t>{4, 9}),
              keys.getResourceKeys(QStringLiteral("layouts/a.png")));
    EXPECT_TRUE(keys.getResourceKeys(QStringLiteral("layouts/b.png")).empty());
    EXPECT_EQ(QStringLiteral("layouts/A.png"), keys.getResourcePath(5));
    EXPECT_TRUE(keys.getResourcePath(6).isEmpty());
    // The map holds a path for 0xFFFFFFFF, yet looking that key up gives an empty path.
    EXPECT_TRUE(keys.getResourcePath(0xFFFFFFFFu).isEmpty());
}

TEST(ResourceKeys, LoadSkipsTheLeadingWord)
{
    // An old project's table: a word that carries nothing, then the map.
    const QByteArray bytes = hexBytes("0000002A 0008 00000001 00000007 00000006 0061002F0062");
    ResourceKeys keys;
    // Loaded as version 40, which reads the leading word before the map; key 7 then gives "a/b".
    loadBytes(keys, bytes, 40);
    EXPECT_EQ(QStringLiteral("a/b"), keys.getResourcePath(7));
}

TEST(NonLocalControllerAddresses, SetOperations)
{
    NonLocalControllerAddresses a;
    a.addAddress(QStringLiteral("192.168.1.5"));
    // Adding the same address twice keeps one entry, and removing an absent address changes
    // nothing.
    a.addAddress(QStringLiteral("192.168.1.5"));
    EXPECT_EQ(1u, a.addresses().size());
    EXPECT_TRUE(a.hasAddress(QStringLiteral("192.168.1.5")));
    a.removeAddress(QStringLiteral("10.0.0.1"));
    EXPECT_EQ(1u, a.addresses().size());
    a.removeAddress(QStringLiteral("192.168.1.5"));
    EXPECT_FALSE(a.hasAddress(QStringLiteral("192.168.1.5")));
}

TEST(LayoutProperties, DefaultsAndLowByteOfImageMode)
{
    const LayoutProperties defaults;
    EXPECT_EQ(QSize(800, 600), defaults.size);
    EXPECT_EQ(0xFFFFFFFFu, defaults.planColour);
    EXPECT_TRUE(defaults.backgroundImage.isNull());
    EXPECT_EQ(0, defaults.imageMode);
    EXPECT_TRUE(defaults.flag);
    EXPECT_EQ(0xFFA0A0A4u, defaults.auxColour);
    EXPECT_EQ(24u, defaults.step);
    EXPECT_EQ(4u, defaults.stepCount);

    Layout layout;
    EXPECT_EQ(0u, layout.number);
    // 300 does not fit in a byte, so the round trip keeps only the low byte: 300 - 256 = 44.
    layout.layoutProperties.imageMode = 300;
    Layout loaded;
    loadBytes(loaded, savedBytes(layout), CurrentVersion);
    EXPECT_EQ(44, loaded.layoutProperties.imageMode);
    // With the image mode reset, every other property read back equals the defaults.
    loaded.layoutProperties.imageMode = 0;
    EXPECT_EQ(defaults, loaded.layoutProperties);
}

} // namespace
