/*
 * Exercises the editor view states: the tab bookkeeping shared by the tab-bar states, per-plan
 * zoom and centre transforms, patch view column widths, export wizard string sets and trigger view
 * script editor positions. The states are checked through their accessors, and then through the
 * archive stream. Every kind of state must save, load in binary and text form, and clone back to
 * the same bytes. Hand-built streams check the byte layout, fields that appear only from a given
 * version, keys written twice, and loading into a state that already holds data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "frelm_core/stream_containers.h"
#include "model/editor_state/plain_view_states.h"
#include "model/editor_state/tab_bar_states.h"
#include "model/editor_state/trigger_view_state.h"

#include "model_test_support.h"
#include "value_record_support.h"

using namespace ModelTest;

namespace {

// Value that currentTab holds when no tab is current; the trigger stream at the duplicate-key test
// writes the same value as its current tab.
constexpr std::uint32_t None = 0xFFFFFFFFu;

// One row of the removal table: the tab ids and current tab before, the id removed, then the
// expected tab list and current tab.
struct RemoveTabCase
{
    std::vector<std::uint32_t> tabs;
    std::uint32_t current;
    std::uint32_t removed;
    std::vector<std::uint32_t> tabsAfter;
    std::uint32_t currentAfter;
};

// The current tab moves to the tab that followed the removed one, else to the last tab, else
// to none.
TEST(AbstractTabBarState, RemoveTabMovesTheCurrentTab)
{
    // Trace of the first row: tabs {1,2,3} with current 2; removing 2 leaves {1,3}, and the tab
    // that followed 2 is 3, so 3 becomes current.
    const std::vector<RemoveTabCase> cases = {
        {{1, 2, 3}, 2, 2, {1, 3}, 3},       // the following tab
        {{1, 2, 3}, 3, 3, {1, 2}, 2},       // the last was removed
        {{1}, 1, 1, {}, None},              // none left
        {{1, 2, 3}, 1, 2, {1, 3}, 1},       // not current: current stays
        {{1, 2, 3}, 2, 9, {1, 2, 3}, 2},    // absent and not current: nothing
        {{1, 2, 3}, 9, 9, {1, 2, 3}, 3},    // absent but current: the last tab
        {{}, 9, 9, {}, None},               // absent, current, empty list
        {{4, 5, 4, 6}, 4, 4, {5, 4, 6}, 5}, // the first occurrence only
    };
    for (const RemoveTabCase &c : cases) {
        DaliViewState state;
        state.tabs = c.tabs;
        state.currentTab = c.current;
        state.removeTab(c.removed);
        EXPECT_EQ(c.tabsAfter, state.tabs) << c.removed;
        EXPECT_EQ(c.currentAfter, state.currentTab) << c.removed;
    }
}

// Index 0 prepends and an index past the end (99) appends, so the list goes {1}, {2,1}, {2,1,3},
// then {2,3,1,3}. A repeated id is kept, and inserting never touches currentTab.
TEST(AbstractTabBarState, InsertTab)
{
    IoMManagerState state;
    state.currentTab = 7;
    state.insertTab(0, 1);
    state.insertTab(0, 2);
    state.insertTab(99, 3);
    state.insertTab(1, 3);
    EXPECT_EQ((std::vector<std::uint32_t>{2, 3, 1, 3}), state.tabs);
    EXPECT_EQ(7u, state.currentTab);
}

TEST(AbstractPlanState, Transforms)
{
    LayoutManagerState state;
    PlanTransformData transform;
    transform.zoom = 12;
    // getTransform reports a missing plan by returning false and leaves the output untouched, so
    // the zoom of 12 survives.
    EXPECT_FALSE(state.getTransform(7, transform));
    EXPECT_EQ(12u, transform.zoom);

    state.setTransformZoom(7, 50);
    ASSERT_TRUE(state.getTransform(7, transform));
    EXPECT_EQ(50u, transform.zoom);
    EXPECT_EQ(QPointF(0, 0), transform.centre);
    EXPECT_FALSE(transform.hasCentre);

    state.setTransformCentre(7, QPointF(10, 20));
    ASSERT_TRUE(state.getTransform(7, transform));
    EXPECT_EQ(50u, transform.zoom);
    EXPECT_EQ(QPointF(10, 20), transform.centre);
    EXPECT_TRUE(transform.hasCentre);

    // Plan 8 had no transform, so setting only its centre creates one with the zoom of 100 filled
    // in.
    state.setTransformCentre(8, QPointF(1, 2));
    ASSERT_TRUE(state.getTransform(8, transform));
    EXPECT_EQ(100u, transform.zoom);

    PlanTransformData set;
    set.zoom = 3;
    state.setTransform(8, set);
    ASSERT_TRUE(state.getTransform(8, transform));
    EXPECT_EQ(set, transform);

    state.removeTransform(7);
    // Removing plan 99, which has no transform, changes nothing; only plan 8 is left.
    state.removeTransform(99);
    EXPECT_EQ(1u, state.transforms.size());
}

TEST(PatchViewState, ColumnWidths)
{
    using Column = PatchViewState::Column;
    PatchViewState state;
    for (const int column : {0, 1, 2, 3, 4, 5, 0xFFFF}) {
        // A fresh state gives 150 for columns 1, 3 and 4 and 200 for the others, including the
        // out-of-range 0xFFFF.
        const bool narrow = column == 1 || column == 3 || column == 4;
        EXPECT_EQ(narrow ? 150 : 200, state.getColumnWidth(static_cast<Column>(column))) << column;
    }
    // Any column value and a negative width are stored as given.
    state.setColumnWidth(static_cast<Column>(9), -5);
    EXPECT_EQ(-5, state.getColumnWidth(static_cast<Column>(9)));

    // A loaded state holds only the stored widths.
    PatchViewState empty;
    empty.columnWidths.clear();
    PatchViewState loaded;
    // A state with its width map cleared is saved and loaded into a fresh state. Columns 1, 3 and
    // 4 then fall back to 200, so the load replaced the fresh state's defaults rather than merging
    // into them.
    loadBytes(loaded, savedBytes(empty), CurrentVersion);
    for (const int column : {1, 3, 4, 9})
        EXPECT_EQ(200, loaded.getColumnWidth(static_cast<Column>(column))) << column;
}

TEST(ExportWizardState, UsedStrings)
{
    ExportWizardState state;
    // An unknown kind yields an empty set.
    EXPECT_TRUE(state.getUsedStrings(3).empty());
    // The strings are held as a std::set, so they come back sorted whatever order they were given
    // in.
    state.setUsedStrings(3, {QStringLiteral("b"), QStringLiteral("a")});
    EXPECT_EQ((std::set<QString>{QStringLiteral("a"), QStringLiteral("b")}),
              state.getUsedStrings(3));
    state.setUsedStrings(4, {});
    // Setting an empty set still creates an entry for kind 4.
    EXPECT_EQ(1u, state.usedStrings.count(4));
}

TEST(TriggerViewState, ScriptEditorPositions)
{
    TriggerViewState state;
    EXPECT_EQ(SourceCodeEditorData(), state.getSourceCodeEditorData(1));
    EXPECT_EQ(0, state.getScriptScroll(1));
    EXPECT_EQ(-1, state.getScriptCursor(1));
    // The three getters on an unknown script return defaults without adding an entry.
    EXPECT_TRUE(state.editorData.empty());

    state.setScriptScroll(1, 40);
    // Setting only the scroll leaves the cursor at its default of -1.
    EXPECT_EQ(-1, state.getScriptCursor(1));
    state.setScriptCursor(2, 5, 6);
    EXPECT_EQ(0, state.getScriptScroll(2));
    // Scroll and cursor set separately on script 1 end up in one record.
    state.setScriptCursor(1, 7, 8);
    const SourceCodeEditorData data = state.getSourceCodeEditorData(1);
    EXPECT_EQ(40, data.scroll);
    EXPECT_EQ(7, data.cursorFirst);
    EXPECT_EQ(8, data.cursorSecond);
}

// Sample states with every field set.
struct StateCase
{
    // Used as the test-name suffix through PrintTo and the name generator below.
    const char *name;
    // Returns a newly allocated state; the caller takes ownership.
    std::function<Archive::ObjectBase *()> make;
};

// Googletest hook that prints a parameter by its name instead of its raw bytes.
void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

template <class T>
T *withTabs(T *state)
{
    // The repeated id 5 checks that duplicate tabs survive a save and load.
    state->tabs = {5, 2, 5};
    state->currentTab = 2;
    return state;
}

template <class T>
T *withPlans(T *state)
{
    withTabs(state);
    // Plan 1 gets a zoom only (hasCentre false) and plan 2 a centre only (zoom 100, hasCentre
    // true), so both forms of transform are streamed.
    state->setTransformZoom(1, 50);
    state->setTransformCentre(2, QPointF(-1.5, 2.25));
    return state;
}

// Builds a path from the keys in the order given.
BrowserModelPath pathOf(std::initializer_list<FixOrGroupKey> keys)
{
    BrowserModelPath path;
    for (const FixOrGroupKey &key : keys)
        path.push_back(key);
    return path;
}

const std::vector<StateCase> &stateCases()
{
    // Built once on first use; each factory sets fields away from their defaults so that the round
    // trip compares real data.
    static const std::vector<StateCase> cases = {
        {"ColourDataState",
         [] {
             auto *s = new ColourDataState;
             s->firstColourList = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
             s->secondColourList = {0x12345678u};
             return s;
         }},
        {"BrowserState",
         [] {
             auto *s = new BrowserState;
             s->paths = {pathOf({FixOrGroupKey::group(3)}),
                         pathOf({FixOrGroupKey::group(3), FixOrGroupKey::fixture(9)})};
             return s;
         }},
        {"LayoutManagerState", [] { return withPlans(new LayoutManagerState); }},
        {"PixelMatrixViewState", [] { return withPlans(new PixelMatrixViewState); }},
        {"DaliViewState", [] { return withTabs(new DaliViewState); }},
        {"IoMManagerState", [] { return withTabs(new IoMManagerState); }},
        {"ReportWidgetState",
         [] {
             auto *s = new ReportWidgetState;
             s->reportSettings = {{{1, {2, 3}}, {4, {5, 6}}}, {}, {{7, {8, 9}}}};
             return s;
         }},
        {"ExportWizardState",
         [] {
             auto *s = new ExportWizardState;
             s->setUsedStrings(1, {QStringLiteral("x"), QStringLiteral("y")});
             // The empty set for kind 2 checks that an entry with no strings still survives a
             // round trip.
             s->setUsedStrings(2, {});
             return s;
         }},
        {"PatchViewState",
         [] {
             auto *s = new PatchViewState;
             s->setColumnWidth(static_cast<PatchViewState::Column>(7), 321);
             return s;
         }},
        {"TriggerViewState",
         [] {
             auto *s = withTabs(new TriggerViewState);
             // A negative, a zero and a positive value.
             s->values = {-1, 0, 7};
             s->setScriptScroll(3, 10);
             s->setScriptCursor(4, 1, 2);
             return s;
         }},
    };
    return cases;
}

class EditorStateRoundTrip : public ::testing::TestWithParam<StateCase>
{};

// Saved and loaded at the current version, in both forms, and cloned: the same bytes.
TEST_P(EditorStateRoundTrip, SavesWhatItLoads)
{
    const std::unique_ptr<Archive::ObjectBase> state(GetParam().make());
    const QByteArray bytes = savedBytes(*state);
    for (const bool text : {false, true}) {
        const std::unique_ptr<Archive::ObjectBase> loaded(
            TagRegistry::makeObject(state->getInstanceTag()));
        if (text)
            textRoundTrip(*state, *loaded);
        else
            loadBytes(*loaded, bytes, CurrentVersion);
        // Re-saving and comparing with the first save checks every field the save writes, with no
        // field-by-field comparison.
        EXPECT_EQ(bytes, savedBytes(*loaded)) << (text ? "text form" : "binary form");
    }
    const std::unique_ptr<Archive::ObjectBase> copy(state->clone());
    // The clone is expected to carry 0xFFFFFFFF as its object id, not the source's id.
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(state->getInstanceTag(), copy->getInstanceTag());
    EXPECT_EQ(bytes, savedBytes(*copy));
}

INSTANTIATE_TEST_SUITE_P(States, EditorStateRoundTrip, ::testing::ValuesIn(stateCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// The plan form byte by byte: tabs, current tab, then each transform framed by 165.
TEST(AbstractPlanState, StreamBytes)
{
    LayoutManagerState state;
    state.tabs = {4};
    state.currentTab = 4;
    state.setTransformZoom(4, 50);
    EXPECT_TRUE(sameBytes(hexBytes("0006 00000001 00000004"            // tabs
                                   "00000004"                          // current tab
                                   "0008 00000001 00000004"            // one transform, plan 4
                                   "00A5 00000032"                     // tag 165, zoom 50
                                   "0000000000000000 0000000000000000" // centre
                                   "00"),                              // no centre
                          savedBytes(state)));
}

// Writes a plan state by hand: tab list {1}, current tab 1, then a one-entry map from plan id to a
// tag-165 transform with zoom 75 and centre (3,4). The hasCentre flag is written only when the
// version is 32 or above, matching the older layout.
QByteArray planBytes(std::uint16_t version, std::uint32_t id, bool hasCentre)
{
    return binaryBytes([&](OutStream &out) {
        out << std::vector<std::uint32_t>{1} << 1u;
        out.writeStartTag(TAG_map, true);
        out << 1u << id;
        out.writeStartTag(165, true);
        out << 75u << QPointF(3, 4);
        if (version >= 32)
            out << hasCentre;
        out.writeEndTag(165);
        out.writeEndTag(TAG_map);
    });
}

// Transforms of data older than version 32 always have their centre.
TEST(AbstractPlanState, HasCentreFromVersion32)
{
    // Each tuple is (stream version, flag written, hasCentre expected). At version 31 no flag is
    // written, yet the loaded transform has its centre.
    const std::vector<std::tuple<std::uint16_t, bool, bool>> cases = {
        {31, false, true}, {32, false, false}, {32, true, true}};
    for (const auto &[version, stored, expected] : cases) {
        PixelMatrixViewState state;
        loadBytes(state, planBytes(version, 6, stored), version);
        PlanTransformData transform;
        ASSERT_TRUE(state.getTransform(6, transform)) << version;
        EXPECT_EQ(75u, transform.zoom) << version;
        EXPECT_EQ(QPointF(3, 4), transform.centre) << version;
        EXPECT_EQ(expected, transform.hasCentre) << version;
    }

    PlanTransformData alone;
    // A PlanTransformData read on its own at version 31, from a zoom and a centre only, also ends
    // with hasCentre true.
    ValueRecordTest::loadValue(alone,
                               binaryBytes([](OutStream &out) { out << 9u << QPointF(1, 1); }), 31);
    EXPECT_TRUE(alone.hasCentre);
    EXPECT_EQ(9u, alone.zoom);
}

// A key held twice in the stream keeps the value read last; an export kind held twice keeps
// both sets of strings.
TEST(EditorStates, KeysHeldTwiceInTheStream)
{
    PatchViewState widths;
    loadBytes(widths, binaryBytes([](OutStream &out) {
                  out.writeStartTag(TAG_map, true);
                  // Two entries, both for column 3 with widths 10 then 20, load as one entry
                  // holding 20.
                  out << 2u << std::uint16_t(3) << 10 << std::uint16_t(3) << 20;
                  out.writeEndTag(TAG_map);
              }),
              CurrentVersion);
    EXPECT_EQ(20, widths.getColumnWidth(static_cast<PatchViewState::Column>(3)));
    EXPECT_EQ(1u, widths.columnWidths.size());

    ExportWizardState strings;
    loadBytes(strings, binaryBytes([](OutStream &out) {
                  out.writeStartTag(TAG_map, true);
                  // Kind 1 appears twice with {a} and then {b}; the loaded set is their union.
                  out << 2u << 1u << std::set<QString>{QStringLiteral("a")} << 1u
                      << std::set<QString>{QStringLiteral("b")};
                  out.writeEndTag(TAG_map);
              }),
              CurrentVersion);
    EXPECT_EQ((std::set<QString>{QStringLiteral("a"), QStringLiteral("b")}),
              strings.getUsedStrings(1));

    TriggerViewState trigger;
    loadBytes(trigger, binaryBytes([](OutStream &out) {
                  // An empty tab list, no current tab and no values come first, so that the editor
                  // map that follows is read at its usual place.
                  out << std::vector<std::uint32_t>() << 0xFFFFFFFFu << std::vector<std::int32_t>();
                  out.writeStartTag(TAG_map, true);
                  out << 2u << 5u;
                  writeObject(out, SourceCodeEditorData{1, 2, 3});
                  out << 5u;
                  writeObject(out, SourceCodeEditorData{4, 5, 6});
                  out.writeEndTag(TAG_map);
              }),
              CurrentVersion);
    // Script 5 appears twice, and the record read second wins.
    EXPECT_EQ((SourceCodeEditorData{4, 5, 6}), trigger.getSourceCodeEditorData(5));
}

TEST(BrowserState, LoadingAddsToThePathsHeld)
{
    BrowserState saved;
    saved.paths = {pathOf({FixOrGroupKey::fixture(1)}), pathOf({FixOrGroupKey::fixture(2)})};
    BrowserState state;
    state.paths = {pathOf({FixOrGroupKey::fixture(1)}), pathOf({FixOrGroupKey::group(1)})};
    loadBytes(state, savedBytes(saved), CurrentVersion);
    // The state holds fixture(1) and group(1), and the load brings fixture(1) and fixture(2). The
    // result is 3 paths, so the shared fixture(1) is not held twice and nothing held before is
    // dropped.
    EXPECT_EQ(3u, state.paths.size());
}

// Script editor positions from version 101 on.
TEST(TriggerViewState, EditorDataFromVersion101)
{
    for (const std::uint16_t version : {100, 101}) {
        const QByteArray bytes = binaryBytes([&](OutStream &out) {
            out << std::vector<std::uint32_t>{3} << 3u << std::vector<std::int32_t>{-4};
            // Version 100 data stops after the values, and loading it must not read an editor map.
            if (version >= 101)
                out << std::map<std::uint32_t, SourceCodeEditorData>{{3, {9, 1, 2}}};
        });
        TriggerViewState state;
        loadBytes(state, bytes, version);
        EXPECT_EQ(3u, state.currentTab);
        EXPECT_EQ(std::vector<std::int32_t>{-4}, state.values);
        // Without the map, script 3 keeps the default scroll of 0; from version 101 it reads 9.
        EXPECT_EQ(version >= 101 ? 9 : 0, state.getScriptScroll(3)) << version;
    }
}

TEST(SourceCodeEditorData, StreamBytes)
{
    const SourceCodeEditorData data{5, -1, 2};
    // The record streams as three big-endian 32-bit words in field order: scroll 5, cursorFirst -1
    // (FFFFFFFF) and cursorSecond 2.
    EXPECT_TRUE(
        sameBytes(hexBytes("00000005 FFFFFFFF 00000002"), ValueRecordTest::valueBytes(data)));
    const TimelineTransformData timeline;
    // A default TimelineTransformData writes two words, both 7FFFFFFF.
    EXPECT_TRUE(sameBytes(hexBytes("7FFFFFFF 7FFFFFFF"), ValueRecordTest::valueBytes(timeline)));
}

} // namespace
