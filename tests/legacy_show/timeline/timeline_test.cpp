/*
 * Loads single timelines from bytes produced by the test writer and checks what the loader keeps,
 * changes or rejects. Cases include clamped lengths; short, faulty, duplicate and out-of-range
 * elements; version 18 rounding; old static effects on a matrix key; options that appear by
 * version; and damaged input. The TimelineLoad fixture writes the values at a version, loads them
 * and requires every byte to be consumed, so each test also checks the reader's size per version.
 * placedIds gives the fragments in container order, while getElements and elementTimes give the
 * order by time.
 */
#include "legacy_show/timeline/timeline.h"

#include "legacy_show/show/show_streamer.h"
#include "support/v1_captured_log.h"
#include "support/v1_streamer_over_bytes.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Zith::Timeline;

namespace {

// A fragment of type 10 (one parameter byte) from start to end.
V1Test::FragmentValues element(uint16_t id, uint32_t start, uint32_t end, uint16_t version)
{
    V1Test::FragmentValues f;
    f.id = id;
    f.start = start;
    f.end = end;
    f.type = 10;
    // The parameters are written at the timeline's version, so the type-10 reader consumes exactly
    // the one byte 7.
    V1Test::ShowBytes p(version);
    p.u8(7);
    f.parameters = p.data();
    return f;
}

class TimelineLoad : public ::testing::Test
{
protected:
    std::unique_ptr<Timeline> load(uint16_t version, const V1Test::TimelineValues &values)
    {
        V1Test::ShowBytes b(version);
        V1Test::writeTimeline(b, values);
        auto s = files.open(version, b.data());
        auto timeline = std::make_unique<Timeline>();
        timeline->load(*s, nullptr);
        // Checked here for every test that loads through the fixture.
        EXPECT_EQ(0u, s->bytesLeft()) << version;
        return timeline;
    }
    std::vector<uint32_t> placedIds(const Timeline &t)
    {
        std::vector<uint32_t> ids;
        for (auto it = const_cast<Timeline &>(t).fragments.begin();
             it != const_cast<Timeline &>(t).fragments.end(); ++it)
            ids.push_back(it->getId());
        return ids;
    }
    V1Test::StreamerOverBytes files;
};

TEST_F(TimelineLoad, LengthIsClamped)
{
    // Pairs of written and expected length. Lengths are held between 100 and 86400000, so 0 and 99
    // become 100, 86400001 and 0xFFFFFFFF become 86400000, and the bounds themselves pass
    // unchanged.
    const std::pair<uint32_t, uint32_t> rows[] = {
        {0, 100},
        {99, 100},
        {100, 100},
        {60000, 60000},
        {86400000, 86400000},
        {86400001, 86400000},
        {0xFFFFFFFF, 86400000},
    };
    for (const auto &r : rows) {
        V1Test::TimelineValues t;
        t.length = r.first;
        EXPECT_EQ(r.second, load(454, t)->length) << r.first;
    }
}

TEST_F(TimelineLoad, ShortElementsAreDiscarded)
{
    V1Test::TimelineValues t;
    // Element 1 lasts 90 ms and element 3 none, so only element 2, with exactly 100 ms, survives;
    // the discarded ones leave no times behind.
    t.fragments = {element(1, 1000, 1090, 454), element(2, 1000, 1100, 454),
                   element(3, 2000, 2000, 454)};
    V1Test::CapturedLog log;
    std::unique_ptr<Timeline> tl = load(454, t);
    EXPECT_EQ(std::vector<uint32_t>{2}, placedIds(*tl));
    EXPECT_EQ(std::vector<uint32_t>{2}, tl->getElements());
    // Two times remain: 1000, where element 2 starts, and 1100, where it ends.
    ASSERT_EQ(2u, tl->elementTimes.size());
    EXPECT_EQ(std::vector<uint32_t>{2}, tl->elementTimes.at(1100).ends);
    EXPECT_TRUE(log.at(130).empty()); // too short to play is not a fault of the file
}

TEST_F(TimelineLoad, ElementsStartingTogetherKeepTheirLoadOrder)
{
    V1Test::TimelineValues t;
    // Loaded in the order 5, 2, 3, 9: elements 5 and 3 both start at 1000 and element 2 ends
    // there.
    t.fragments = {element(5, 1000, 3000, 454), element(2, 500, 1000, 454),
                   element(3, 1000, 1500, 454), element(9, 0, 200, 454)};
    std::unique_ptr<Timeline> tl = load(454, t);
    EXPECT_EQ((std::vector<uint32_t>{5, 3}), tl->elementTimes.at(1000).starts);
    EXPECT_EQ((std::vector<uint32_t>{2}), tl->elementTimes.at(1000).ends);
    // getElements sorts by start time and keeps load order on ties: 9 at 0, 2 at 500, then 5
    // before 3 at 1000.
    EXPECT_EQ((std::vector<uint32_t>{9, 2, 5, 3}), tl->getElements());
    EXPECT_EQ(10u, tl->getTimelineEl(5).type);
    // The single parameter byte 7 becomes value1 of the type-10 parameters.
    EXPECT_EQ(7, tl->getTimelineEl(5).parameters.type10.value1);
}

TEST_F(TimelineLoad, TimesOfVersion18AreRoundedDownToTheGrid)
{
    V1Test::TimelineValues t;
    t.fragments = {element(1, 1234, 5678, 18)};
    // At version 18, times are rounded down to the 10 ms grid rather than rejected: 1234 becomes
    // 1230 and 5678 becomes 5670, and elementTimes uses the rounded values.
    std::unique_ptr<Timeline> tl = load(18, t);
    const Zith::TimelineFragment &f = tl->fragments[1];
    EXPECT_EQ(1230u, f.start);
    EXPECT_EQ(5670u, f.end);
    EXPECT_EQ(std::vector<uint32_t>{1}, tl->elementTimes.at(1230).starts);
    EXPECT_EQ(std::vector<uint32_t>{1}, tl->elementTimes.at(5670).ends);
    EXPECT_EQ(2u, tl->elementTimes.size());
}

TEST_F(TimelineLoad, FaultyElementsAreLeftOutWithAnError)
{
    struct Row
    {
        const char *what;
        uint32_t start, end;
        const char *line;
    };
    // Each row puts element 4 at faulty times next to a sound element 6. It expects one logged
    // line naming the timeline number and name, the element id, its times and the reason. The
    // no-time value 0xFFFFFFFF is reported as off the grid, since 4294967295 is not a multiple of
    // 10.
    const Row rows[] = {
        {"start off the grid", 1005, 2000,
         "Timeline 7 \"Intro\": element 4 (1005 to 2000 ms) is left out: its times are not on the "
         "10 ms grid"},
        {"end off the grid", 1000, 2001,
         "Timeline 7 \"Intro\": element 4 (1000 to 2001 ms) is left out: its times are not on the "
         "10 ms grid"},
        {"end before start", 3000, 1000,
         "Timeline 7 \"Intro\": element 4 (3000 to 1000 ms) is left out: it ends before it starts"},
        {"no time", 1000, 0xFFFFFFFF,
         "Timeline 7 \"Intro\": element 4 (1000 to 4294967295 ms) is left out: its times are not "
         "on the 10 ms grid"},
    };
    for (const Row &r : rows) {
        V1Test::TimelineValues t;
        t.number = 7;
        t.name = "Intro";
        t.fragments = {element(4, r.start, r.end, 454), element(6, 0, 1000, 454)};
        V1Test::CapturedLog log;
        std::unique_ptr<Timeline> tl = load(454, t);
        // Element 6 still loads, so one faulty element does not stop the rest.
        EXPECT_EQ(std::vector<uint32_t>{6}, placedIds(*tl)) << r.what;
        EXPECT_EQ(std::vector<uint32_t>{6}, tl->getElements()) << r.what;
        EXPECT_EQ(std::vector<std::string>{r.line}, log.at(130)) << r.what;
    }
}

TEST_F(TimelineLoad, DuplicateAndOutOfRangeIdsKeepTheFirstFragment)
{
    V1Test::TimelineValues t;
    // Two fragments share id 4, and two ids sit on either side of 16383.
    t.fragments = {element(4, 0, 1000, 454), element(4, 2000, 3000, 454),
                   element(16383, 0, 500, 454), element(16384, 0, 500, 454)};
    std::unique_ptr<Timeline> tl = load(454, t);
    // The second id 4 is dropped and so is 16384, while 16383 is kept.
    EXPECT_EQ((std::vector<uint32_t>{4, 16383}), placedIds(*tl));
    // The kept id 4 is the first one, starting at 0, and the dropped one's 2000 start leaves no
    // entry in elementTimes.
    EXPECT_EQ(0u, tl->fragments[4].start);
    EXPECT_EQ(0u, tl->elementTimes.count(2000));
}

TEST_F(TimelineLoad, OldStaticEffectsOnOnePixelMatrixAreDropped)
{
    V1Test::Key matrix;
    matrix.kind = 4;
    matrix.b2 = 1;
    matrix.packed = 0xC0000001;
    V1Test::Key fixture;
    fixture.kind = 1;
    fixture.b2 = 2;
    fixture.packed = 0x00200FFF;
    struct Row
    {
        uint16_t version;
        uint32_t type;
        std::vector<V1Test::Key> rows;
        bool kept;
    };
    // The drop depends on version, type and rows together. Type 10 on the matrix key alone goes at
    // 173 and 238 but stays at 174 and 239, and type 0 on it goes at 200. A fixture key, a second
    // row or type 100 keeps the element.
    const Row rows[] = {
        {173, 10, {matrix}, false},         {174, 10, {matrix}, true},  {200, 0, {matrix}, false},
        {238, 10, {matrix}, false},         {239, 10, {matrix}, true},  {173, 10, {fixture}, true},
        {173, 10, {matrix, fixture}, true}, {173, 100, {matrix}, true},
    };
    for (const Row &r : rows) {
        V1Test::TimelineValues t;
        V1Test::FragmentValues f = element(1, 0, 1000, r.version);
        f.type = r.type;
        V1Test::ShowBytes p(r.version);
        // Each type gets exactly the parameter bytes its reader takes: four for type 100, none for
        // type 0 and one for type 10, so the fixture's bytesLeft check holds.
        if (r.type == 100)
            p.u32(5);
        else if (r.type == 0)
            p.raw("");
        else
            p.u8(7);
        f.parameters = p.data();
        f.rows = r.rows;
        t.fragments = {f};
        EXPECT_EQ(r.kept, load(r.version, t)->fragments.exists(1))
            << r.version << " type " << r.type;
    }
}

TEST_F(TimelineLoad, FlagsAndOptionsByVersion)
{
    V1Test::TimelineValues t;
    t.number = 12;
    t.name = "Show";
    t.flags = {{1000, 1, 10, "a", 2}, {500, 2, 20, "b", 3}, {1000, 3, 30, "c", 4}};
    t.bit21Word = 0;
    t.bit21 = 1;
    t.bit20 = 1;
    t.bit22 = 1;
    t.option1 = 11;
    t.timeSource = 2;
    t.timecodeFormat = 3;
    t.option5 = 55;
    t.option2 = 4;
    t.option3 = 33;
    t.option4 = 1;
    t.option0 = 1;
    t.viewFirst = 100;
    t.viewLast = 900;

    struct Row
    {
        uint16_t version;
        uint32_t optionFlags;
        uint16_t option1;
        uint32_t timeSource, timecodeFormat, option5;
        uint16_t option2, option3;
        bool option4, option0;
        uint32_t viewFirst;
    };
    const uint32_t b20 = 0x100000, b21 = 0x200000, b22 = 0x400000;
    // Each row is what a version reads of the same written values, so the rows show when each
    // field joins the record. The order is bit 20 from 43, option1 from 51, the view from 52,
    // timeSource from 54, option2 from 80, option0 from 81, bit 22 from 88, timecodeFormat from
    // 89, option5 from 94, and option3 and option4 from 351. Before a field is read it holds the
    // row's value, e.g. timecodeFormat 4.
    const Row rows[] = {
        {18, b21, 0, 0, 4, 0, 1, 0, false, false, 0xFFFFFFFF},
        {43, b21 | b20, 0, 0, 4, 0, 1, 0, false, false, 0xFFFFFFFF},
        {51, b21 | b20, 11, 0, 4, 0, 1, 0, false, false, 0xFFFFFFFF},
        {52, b21 | b20, 11, 0, 4, 0, 1, 0, false, false, 100},
        {54, b21 | b20, 11, 2, 4, 0, 1, 0, false, false, 100},
        {73, b21 | b20, 11, 2, 4, 0, 1, 0, false, false, 100},
        {80, b21 | b20, 11, 2, 4, 0, 5, 0, false, false, 100},
        {81, b21 | b20, 11, 2, 4, 0, 5, 0, false, true, 100},
        {88, b21 | b20 | b22, 11, 2, 4, 0, 5, 0, false, true, 100},
        {89, b21 | b20 | b22, 11, 2, 3, 0, 5, 0, false, true, 100},
        {94, b21 | b20 | b22, 11, 2, 3, 55, 5, 0, false, true, 100},
        {350, b21 | b20 | b22, 11, 2, 3, 55, 5, 0, false, true, 100},
        {351, b21 | b20 | b22, 11, 2, 3, 55, 4, 33, true, true, 100},
    };
    for (const Row &r : rows) {
        std::unique_ptr<Timeline> tl = load(r.version, t);
        EXPECT_EQ(12u, tl->number) << r.version;
        EXPECT_EQ("Show", tl->name.toStdString()) << r.version;
        EXPECT_EQ(r.optionFlags, tl->optionFlags) << r.version;
        EXPECT_EQ(r.option1, tl->option1) << r.version;
        EXPECT_EQ(r.timeSource, tl->timeSource) << r.version;
        EXPECT_EQ(r.timecodeFormat, tl->timecodeFormat) << r.version;
        EXPECT_EQ(r.option5, tl->option5) << r.version;
        // option2 is 1 before 80, 5 from 80 to 350, and the written 4 only from 351, so those
        // middle rows do not echo the written value.
        EXPECT_EQ(r.option2, tl->option2) << r.version;
        EXPECT_EQ(r.option3, tl->option3) << r.version;
        EXPECT_EQ(r.option4, tl->option4) << r.version;
        EXPECT_EQ(r.option0, tl->option0) << r.version;
        EXPECT_EQ(r.viewFirst, tl->view.first) << r.version;
        // The view's last time is 900 exactly when the view was read, and 0xFFFFFFFF otherwise.
        EXPECT_EQ(r.viewFirst == 100 ? 900u : 0xFFFFFFFFu, tl->view.last) << r.version;
        // A later flag at the same time replaces the earlier one.
        ASSERT_EQ(2u, tl->flags.size()) << r.version;
        EXPECT_EQ(3u, tl->flags.at(1000).id) << r.version;
        EXPECT_EQ("c", tl->flags.at(1000).label.toStdString()) << r.version;
        EXPECT_EQ(30u, tl->flags.at(1000).data) << r.version;
        EXPECT_EQ(4u, tl->flags.at(1000).kind) << r.version;
    }
}

// At 73, bit 21 follows the separate word: 0xFFFFFFFF clears it even with bit21 set, and 0 sets
// it. At 74 the word no longer decides, and a bit21 of 0 leaves the bit clear.
TEST_F(TimelineLoad, Bit21OfVersion73ComesFromAWord)
{
    V1Test::TimelineValues t;
    t.bit21Word = 0xFFFFFFFF;
    t.bit21 = 1;
    EXPECT_EQ(0u, load(73, t)->optionFlags & 0x200000);
    t.bit21Word = 0;
    EXPECT_EQ(0x200000u, load(73, t)->optionFlags & 0x200000);
    t.bit21 = 0;
    EXPECT_EQ(0u, load(74, t)->optionFlags & 0x200000);
}

TEST_F(TimelineLoad, DamagedTimelinesAreReadErrors)
{
    // Three damaged bodies: one ending in the 16-bit 0xFFFF, one ending in the 32-bit 0x20000000,
    // and a complete timeline cut three bytes short.
    V1Test::ShowBytes fragments(454);
    fragments.u16(1).u32(1).utf8("x").u32(1000).u16(0xFFFF);
    V1Test::ShowBytes flags(454);
    flags.u16(1).u32(1).utf8("x").u32(1000).u16(0).u32(0x20000000);
    V1Test::ShowBytes cut(454);
    V1Test::writeTimeline(cut, V1Test::TimelineValues());
    for (const std::string &body :
         {fragments.data(), flags.data(), cut.data().substr(0, cut.size() - 3)}) {
        auto s = files.open(454, body);
        Timeline tl;
        try {
            tl.load(*s, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            // Every case must throw std::runtime_error carrying the generic read message.
            EXPECT_EQ(std::string("Error reading/writing from file"), e.what());
        }
    }
}

TEST(TimelineElementTimes, AddElementTimeKeepsOrderPerTime)
{
    Timeline tl;
    // Unlike load, addElementTime keeps the zero-length element 2. Each time's starts and ends
    // lists keep call order: at 100, starts are 1 then 2 and ends are 2 then 3.
    tl.addElementTime(1, 100, 200);
    tl.addElementTime(2, 100, 100);
    tl.addElementTime(3, 0, 100);
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), tl.elementTimes.at(100).starts);
    EXPECT_EQ((std::vector<uint32_t>{2, 3}), tl.elementTimes.at(100).ends);
    // Ordered by start: 3 at 0, then 1 and 2 at 100 in call order.
    EXPECT_EQ((std::vector<uint32_t>{3, 1, 2}), tl.getElements());
    // Times above 2^31 order as unsigned numbers.
    tl.addElementTime(4, 2147483650u, 2147483660u);
    EXPECT_EQ(4u, tl.getElements().back());
}

} // namespace
