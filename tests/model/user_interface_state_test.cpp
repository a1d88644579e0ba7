/*
 * Tests how UserInterfaceState loads and saves its tab groups across archive versions. stateBytes
 * writes the record as a given version stored it, with each group carrying distinct values so a
 * shifted read shows up. VersionTable loads every version and checks which later groups appear and
 * when a legacy DALI-fixture key is rewritten. The remaining tests cover appending browser items
 * on load, a default round trip, and the exact saved order at its head and tail.
 */
#include <gtest/gtest.h>

#include "frelm_core/stream_containers.h"
#include "model/editor_state/user_interface_state.h"

#include "model_test_support.h"
#include "support/byte_compare.h"

using namespace ModelTest;

namespace {

using Tabs = std::vector<std::uint32_t>;

// A DALI-fixture key as archives up to version 36 stored it: the fixture id in bytes 3-4.
FixOrGroupKey legacyDaliFixtureKey()
{
    // Byte 0 marks the key type, and bytes 3-4 hold the fixture id 0x0102. Data of version 36 or
    // older loads as daliFixture(0x0102).
    FixOrGroupKey key;
    key.setByte(0, FixOrGroupKey::DaliFixtureKey);
    key.setByte(3, 0x01);
    key.setByte(4, 0x02);
    return key;
}

// The record as data of the version held it, every group with values of its own.
QByteArray stateBytes(std::uint16_t version)
{
    return binaryBytes([&](OutStream &out) {
        // The colour lists come first; the test reads back only the second.
        out << Tabs{0xFFFF0000u} << Tabs{0xFF123456u};
        out << std::list<UserInterfaceState::BrowserItem>{{legacyDaliFixtureKey(), true},
                                                          {FixOrGroupKey::group(4), false}};
        PlanTransformData transform;
        transform.zoom = 30;
        out << Tabs{1} << 1u;
        // The layout-manager map is written by hand: one entry, key 1, an element tagged 165
        // holding zoom 30 and a centre point. The trailing bool (false) exists from version 32;
        // older data loads hasCentre as true.
        out.writeStartTag(TAG_map, true);
        out << 1u << 1u;
        out.writeStartTag(165, true);
        out << 30u << QPointF(1, 2);
        if (version >= 32)
            out << false;
        out.writeEndTag(165);
        out.writeEndTag(TAG_map);
        out << Tabs{2} << 2u;                                                 // interface manager
        out << Tabs{3} << 3u << std::map<std::uint32_t, PlanTransformData>(); // pixel matrix
        // The DALI group exists from version 62. Older loads leave its tabs empty and its current
        // tab at 0xFFFFFFFF.
        if (version >= 62)
            out << Tabs{4} << 4u; // DALI
        out << Tabs{5} << 5u
            << std::map<std::uint32_t, TimelineTransformData>{{5, TimelineTransformData{7, 8}}};
        out << Tabs{6} << 6u << std::vector<std::int32_t>{-6}; // trigger
        out << Tabs{9} << 9u;                                  // other
        // Report settings arrive with version 2 and the used-strings map with version 18.
        if (version >= 2)
            out << std::vector<ReportWidgetState::Settings>{{{1, {2, 3}}}};
        if (version >= 18)
            out << std::map<std::uint32_t, std::set<QString>>{{1, {QStringLiteral("s")}}};
    });
}

struct UiVersionCase
{
    std::uint16_t version;
    bool dali;
    bool report;
    bool strings;
    bool keyRewritten;
};

// Groups that came with later versions, and the DALI-fixture key rewrite of old data.
TEST(UserInterfaceState, VersionTable)
{
    // Rows follow the gates in stateBytes: DALI from 62, report from 2, strings from 18, and the
    // key rewrite up to 36.
    const std::vector<UiVersionCase> cases = {
        {1, false, false, false, true}, {2, false, true, false, true},
        {17, false, true, false, true}, {18, false, true, true, true},
        {31, false, true, true, true},  {36, false, true, true, true},
        {37, false, true, true, false}, {61, false, true, true, false},
        {62, true, true, true, false},  {CurrentVersion, true, true, true, false},
    };
    for (const UiVersionCase &c : cases) {
        UserInterfaceState state;
        loadBytes(state, stateBytes(c.version), c.version);
        EXPECT_EQ(Tabs{0xFF123456u}, state.secondColourList) << c.version;
        ASSERT_EQ(2u, state.browserItems.size()) << c.version;
        const FixOrGroupKey key = state.browserItems.front().first;
        EXPECT_EQ(c.keyRewritten ? FixOrGroupKey::daliFixture(0x0102) : legacyDaliFixtureKey(), key)
            << c.version;
        EXPECT_TRUE(state.browserItems.front().second);
        EXPECT_EQ(FixOrGroupKey::group(4), state.browserItems.back().first) << c.version;
        ASSERT_EQ(1u, state.layoutManagerTransforms.size());
        EXPECT_EQ(c.version < 32, state.layoutManagerTransforms.at(1).hasCentre) << c.version;
        EXPECT_EQ(2u, state.interfaceManagerCurrentTab);
        EXPECT_EQ(3u, state.pixelMatrixViewCurrentTab);
        EXPECT_EQ(c.dali ? Tabs{4} : Tabs{}, state.daliViewTabs) << c.version;
        EXPECT_EQ(c.dali ? 4u : 0xFFFFFFFFu, state.daliViewCurrentTab) << c.version;
        EXPECT_EQ(5u, state.timelineViewCurrentTab) << c.version;
        EXPECT_EQ((TimelineTransformData{7, 8}), state.timelineViewTransforms.at(5));
        EXPECT_EQ(std::vector<std::int32_t>{-6}, state.triggerViewValues);
        EXPECT_EQ(Tabs{9}, state.otherTabs) << c.version;
        EXPECT_EQ(9u, state.otherCurrentTab) << c.version;
        EXPECT_EQ(c.report ? 1u : 0u, state.reportSettings.size()) << c.version;
        EXPECT_EQ(c.strings ? 1u : 0u, state.usedStrings.size()) << c.version;
    }
}

TEST(UserInterfaceState, LoadingAppendsBrowserItems)
{
    UserInterfaceState state;
    // One item is already present; loading adds the two stored items after it, so the count is 3
    // and this item stays first.
    state.browserItems = {{FixOrGroupKey::fixture(1), false}};
    loadBytes(state, stateBytes(CurrentVersion), CurrentVersion);
    ASSERT_EQ(3u, state.browserItems.size());
    EXPECT_EQ(FixOrGroupKey::fixture(1), state.browserItems.front().first);
}

TEST(UserInterfaceState, ADefaultObjectRoundTripsAsADefaultObject)
{
    const UserInterfaceState state;
    UserInterfaceState loaded;
    loadBytes(loaded, savedBytes(state), CurrentVersion);
    // Every current-tab field defaults to 0xFFFFFFFF and must survive a save and load unchanged.
    for (const std::uint32_t current :
         {loaded.layoutManagerCurrentTab, loaded.interfaceManagerCurrentTab,
          loaded.pixelMatrixViewCurrentTab, loaded.daliViewCurrentTab,
          loaded.timelineViewCurrentTab, loaded.triggerViewCurrentTab, loaded.otherCurrentTab})
        EXPECT_EQ(0xFFFFFFFFu, current);
    EXPECT_TRUE(loaded.browserItems.empty());
    EXPECT_TRUE(loaded.reportSettings.empty());
    EXPECT_TRUE(loaded.usedStrings.empty());
    EXPECT_EQ(savedBytes(state), savedBytes(loaded));
}

// The current layout is what loading the current version reads; the other tab bar is saved
// before the report settings.
TEST(UserInterfaceState, SavesInTheOrderItLoads)
{
    UserInterfaceState state;
    loadBytes(state, stateBytes(CurrentVersion), CurrentVersion);
    // At the current version, stateBytes equals what save writes, so it also documents the save
    // layout.
    EXPECT_TRUE(sameBytes(stateBytes(CurrentVersion), savedBytes(state)));
    expectSameBytesAfterReloading(state);

    UserInterfaceState head;
    head.browserItems = {{FixOrGroupKey::fixture(0x0102), true}};
    // Two empty colour lists, a one-item browser list whose pair holds the key and flag 01, then
    // an empty layout tab list with current tab FFFFFFFF.
    EXPECT_TRUE(savedBytes(head).startsWith(hexBytes("0006 00000000 0006 00000000" // colours
                                                     "0007 00000001"               // one item
                                                     "0010 007F 0000000000020101"  // pair, key
                                                     "01"                          // flag
                                                     "0006 00000000 FFFFFFFF")))   // layouts
        << hexText(savedBytes(head));

    UserInterfaceState tail;
    tail.otherTabs = {0x0A};
    tail.otherCurrentTab = 0x0B;
    tail.reportSettings = {{}};
    // The other tab bar (0x0A, current 0x0B), then one default report setting, then an empty
    // used-strings map.
    EXPECT_TRUE(savedBytes(tail).endsWith(hexBytes("0006 00000001 0000000A 0000000B" // other
                                                   "0006 00000001 0008 00000000"     // report
                                                   "0008 00000000")))                // strings
        << hexText(savedBytes(tail));
}

} // namespace
