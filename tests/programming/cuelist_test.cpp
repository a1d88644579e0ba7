/*
 * Tests for Cue and Cuelist. They cover the default values of a cue, finding the cue that is
 * active at a time, and creating and deleting cues by index or by time-ordered iterator. They also
 * check the byte layout of the current stream version, how cue macros from older versions are
 * read, and that a damaged count makes loading throw. Streams are given as hex, with the look
 * layout chosen by version.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/model_test_support.h"
#include "programming/cuelist.h"
#include "value_streams.h"

namespace {

using ValueStreams::differenceFromHex;

// A look without elements, fade 200, in the layout of the versions from 62 up to (not
// including) 112, and of the current version.
const std::string oldLook = "00ad 0006 00000000 00c8 0000 0000 0006 00000000 0006 00000000";
// Compared with oldLook, the current layout carries one more word pair (0008 00000000) before the
// two 0006 pairs. The fade is the word 00c8, which is 200.
const std::string currentLook =
    "00ad 0006 00000000 00c8 0000 0000 0008 00000000 0006 00000000 0006 00000000";

// Adds one cue per time in the order given, without sorting.
Cuelist cuesAt(std::initializer_list<std::int32_t> times)
{
    Cuelist list;
    for (std::int32_t time : times)
        list.cues.emplace_back(time);
    return list;
}

Cuelist loadedList(const std::string &hex, std::uint16_t version)
{
    return ValueStreams::loadedFromHex<Cuelist>(hex, version);
}

TEST(Cue, NewCueDefaults)
{
    const Cue cue;
    EXPECT_EQ(200, cue.look.getFade());
    EXPECT_EQ(0x7FFFFFFF, cue.time);
    EXPECT_TRUE(cue.macros.empty());
    EXPECT_EQ(1000, Cue(1000).time);
}

TEST(Cuelist, IndexAtTime)
{
    EXPECT_EQ(-1, Cuelist().getIndexAtTime(0));
    const Cuelist list = cuesAt({0, 1000, 5000});
    // The index is that of the last cue whose time is not later than the given time, and -1 before
    // the first cue. For example, 4999 gives 1, 5000 gives 2, and the largest time stays on the
    // last cue.
    const std::vector<std::pair<std::int32_t, int>> rows = {
        {-1, -1}, {0, 0}, {999, 0}, {1000, 1}, {4999, 1}, {5000, 2}, {0x7FFFFFFF, 2},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.second, list.getIndexAtTime(row.first)) << row.first;
}

TEST(Cuelist, CreatingAndDeletingCues)
{
    Cuelist list = cuesAt({0, 1000});
    // AtEnd appends a default cue and returns its index, 2. createCue(0) inserts at the front, and
    // index 70, beyond the four cues, appends at index 4.
    EXPECT_EQ(2u, list.createCue(Cuelist::AtEnd));
    ASSERT_EQ(3u, list.cues.size());
    EXPECT_EQ(Cue(), list.cues[2]);
    EXPECT_EQ(0u, list.createCue(0));
    EXPECT_EQ(Cue::NoTime, list.cues[0].time);
    EXPECT_EQ(4u, list.createCue(70)); // past the end: appended
    EXPECT_EQ(5u, list.cues.size());

    Cuelist timed = cuesAt({0, 1000, 5000});
    // lower_bound(3000) points at the cue at 5000, so the new cue with time 3000 is inserted at
    // index 2 and the order stays sorted. The new cue has the default fade of 200.
    const auto made = timed.createCue(timed.lower_bound(3000), 3000);
    EXPECT_EQ(2, made - timed.cues.begin());
    EXPECT_EQ(3000, made->time);
    EXPECT_EQ(200, made->look.getFade());

    // lower_bound returns end past the last time and the cue itself on an equal time. The const
    // overload behaves the same way.
    EXPECT_EQ(timed.cues.end(), timed.lower_bound(6000));
    EXPECT_EQ(1000, timed.lower_bound(1000)->time);
    const Cuelist &constant = timed;
    EXPECT_EQ(3000, constant.lower_bound(1001)->time);

    // One deletion is by index and one by iterator, which removes times 0 and 3000 and leaves 1000
    // and 5000.
    timed.deleteCue(0);
    timed.deleteCue(timed.lower_bound(3000));
    EXPECT_EQ(2u, timed.cues.size());
    EXPECT_EQ(1000, timed.cues[0].time);
    EXPECT_EQ(5000, timed.cues[1].time);
    // An index equal to the size fails an assertion and ends the process. The death test matches
    // the assertion text.
    EXPECT_DEATH(timed.deleteCue(2),
                 "Assert: 'cueIdx < cues.size\\(\\)' is FALSE at line 98 in file "
                 "programming/cuelist");

    timed.removeAllCues();
    EXPECT_TRUE(timed.cues.empty());
}

TEST(CuelistStream, LayoutOfTheCurrentVersion)
{
    Cuelist list;
    list.cues.emplace_back(1000);
    list.cues[0].macros.emplace_back(5, 0x0000001212345678ull);
    // A cue list is a count of cues; each cue starts with 00ae, then the look, then its macros as
    // a counted list of 0112-tagged entries with a kind and a 64-bit value, then the 32-bit time
    // (000003e8 is 1000).
    const std::string hex = "0006 00000001  00ae" + currentLook
                            + "0006 00000001 0112 0005 0000001212345678"
                              "000003e8";
    EXPECT_EQ("", differenceFromHex(hex, ModelTest::savedBytes(list).toStdString()));
    EXPECT_EQ(list, loadedList(hex, ModelTest::CurrentVersion));
    ModelTest::expectSameBytesAfterReloading(list);

    // A clone has no object id (0xFFFFFFFF), reports instance tag 176, and compares equal to the
    // original.
    const std::unique_ptr<Archive::ObjectBase> copy(list.clone());
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(176u, copy->getInstanceTag());
    EXPECT_EQ(list, *dynamic_cast<Cuelist *>(copy.get()));

    EXPECT_EQ("",
              differenceFromHex("0006 00000000", ModelTest::savedBytes(Cuelist()).toStdString()));
}

TEST(CuelistStream, OldCuePayloads)
{
    struct Row
    {
        std::uint16_t version;
        std::string macros; // after the look, up to the time
        std::vector<CueMacro> expected;
    };
    // Up to 90, 00000063 is the first time read and 1000 replaces it. After it come a 16-bit count
    // and pairs of a 16-bit kind and a 32-bit value. For kind 5 in the tagged form, the top byte
    // of the 32-bit value is repeated above it: 12345678 becomes 0x1212345678 and ff000000 becomes
    // 0xFFFF000000, while kind 3 keeps ff000001 as read.
    const std::vector<Row> rows = {
        // Up to version 90: a time that is read again later, then untagged 32-bit macros.
        {90,
         "00000063 0002 0001 0000000a 0005 12345678",
         {CueMacro(1, 10), CueMacro(5, 0x12345678)}},
        // From 91 to 119 tagged macros with 32-bit values; kind 5 keeps its top byte above.
        {100,
         "0006 00000002 0112 0005 12345678 0112 0003 ff000001",
         {CueMacro(5, 0x0000001212345678ull), CueMacro(3, 0xFF000001u)}},
        {119, "0006 00000001 0112 0005 ff000000", {CueMacro(5, 0x000000FFFF000000ull)}},
    };
    for (const Row &row : rows) {
        // Versions from 112 use the current look layout, and the older ones the old one.
        const std::string &look = row.version >= 112 ? currentLook : oldLook;
        const std::string hex = "0006 00000001 00ae" + look + row.macros + "000003e8";
        const Cuelist list = loadedList(hex, row.version);
        ASSERT_EQ(1u, list.cues.size()) << row.version;
        EXPECT_EQ(1000, list.cues[0].time) << row.version;
        EXPECT_EQ(200, list.cues[0].look.getFade()) << row.version;
        EXPECT_EQ(row.expected, list.cues[0].macros) << row.version;
    }
}

TEST(CuelistStream, DamagedCountsFailWithoutReserving)
{
    Cuelist list;
    // A cue count of 0x0fffffff and, at version 90, a macro count of ffff both make loading throw
    // runtime_error, since the data runs out.
    EXPECT_THROW(loadedList("0006 0fffffff", ModelTest::CurrentVersion), std::runtime_error);
    EXPECT_THROW(loadedList("0006 00000001 00ae" + oldLook + "00000000 ffff", 90),
                 std::runtime_error);
}

} // namespace
