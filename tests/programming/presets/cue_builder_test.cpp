/*
 * Tests a builder that gathers look elements, releases, sequences and video fragments and writes
 * them into a Look with buildLook. lkelOf makes a look element, heldIn builds a fresh look and
 * reduces each element to the fields that identify it, and bitsOf makes a bit set of fixel ids.
 * Each test starts from its own builder. The tests check which elements survive when several aim
 * at the same fixel and function, how releases are cleared and cut into windows, the order of the
 * output, and that the look's fade is the longest one that counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "programming/presets/cue_builder.h"

namespace {

// The slot argument is stored as the release id, which these tests treat as the slot. Type and
// fade default to 0, so a plain call makes an ordinary element with no fade.
Lkel lkelOf(std::uint32_t fixel, std::uint32_t function, std::uint32_t slot, std::uint32_t type = 0,
            std::int32_t fade = 0)
{
    Lkel lkel;
    lkel.setFixElId(fixel);
    lkel.setFunction(function);
    lkel.setReleaseId(slot);
    lkel.setType(type);
    lkel.setFade(fade);
    return lkel;
}

// Holds only what identifies a kept element, so comparisons ignore fade and every other field.
struct Held
{
    std::uint32_t fixel;
    std::uint32_t function;
    std::uint32_t slot;
    std::uint32_t type;

    bool operator==(const Held &other) const
    {
        return fixel == other.fixel && function == other.function && slot == other.slot
               && type == other.type;
    }
};

// Lets gtest print both sides when two vectors of Held differ.
std::ostream &operator<<(std::ostream &out, const Held &held)
{
    return out << "{fixel " << held.fixel << ", function " << held.function << ", slot "
               << held.slot << ", type " << held.type << "}";
}

// Because the look is built fresh each time, the order of the result is the order buildLook puts
// elements in. That is the order the expectations list.
std::vector<Held> heldIn(const CueBuilder &cues)
{
    Look look;
    cues.buildLook(look);
    std::vector<Held> held;
    for (const Lkel &lkel : look.getLkels())
        held.push_back(
            {lkel.getFixElId(), lkel.getFunction(), lkel.getReleaseId(), lkel.getType()});
    return held;
}

// The default of 512 bits is large enough for every fixel id used here.
StreamBitSet bitsOf(std::initializer_list<std::size_t> bits, std::size_t size = 512)
{
    StreamBitSet set(size);
    for (std::size_t bit : bits)
        set.set(bit);
    return set;
}

// The look already holds an element before buildLook, so the test shows that building replaces
// what was there rather than adding to it.
TEST(CueBuilder, AnEmptyBuilderGivesAnEmptyLookWithoutFade)
{
    const CueBuilder cues;
    Look look;
    look.addLkel(lkelOf(1, 0, 0));
    cues.buildLook(look);
    EXPECT_TRUE(look.getLkels().empty());
    EXPECT_TRUE(look.getReleases().empty());
    EXPECT_EQ(0, look.getFade());
}

TEST(CueBuilder, SlotsOfOneTargetSettleByPriority)
{
    const struct
    {
        const char *what;
        std::uint32_t firstSlot;
        int firstPriority;
        std::uint32_t secondSlot;
        int secondPriority;
        std::vector<std::uint32_t> keptSlots;
    } table[] = {
        {"a higher slot at equal priority removes the lower", 3, 0, 5, 0, {5}},
        {"a lower slot at equal priority is dropped", 5, 0, 3, 0, {5}},
        {"a lower slot with a higher priority stays", 5, 1, 3, 2, {3, 5}},
        {"a higher slot with a lower priority leaves the lower", 3, 2, 5, 1, {3, 5}},
        {"the same slot is replaced whatever the priorities", 4, 9, 4, 0, {4}},
    };
    // Every row aims at fixel 7, function 2, type 0. Only the slots and priorities vary, and each
    // row gets a new builder.
    for (const auto &row : table) {
        CueBuilder cues;
        cues.addLkel(lkelOf(7, 2, row.firstSlot), row.firstPriority);
        cues.addLkel(lkelOf(7, 2, row.secondSlot), row.secondPriority);
        std::vector<Held> expected;
        for (std::uint32_t slot : row.keptSlots)
            expected.push_back({7, 2, slot, 0});
        EXPECT_EQ(expected, heldIn(cues)) << row.what;
        // The count matches the kept slots, so a removed element is gone from the builder and is
        // not just left out of the look.
        EXPECT_EQ(int(row.keptSlots.size()), cues.getLkelCount()) << row.what;
    }
}

TEST(CueBuilder, TypeOneStaysAndTypesEightAndNineStandAside)
{
    CueBuilder cues;
    cues.addLkel(lkelOf(7, 0, 2, 1), 0); // type 1: never removed
    cues.addLkel(lkelOf(7, 0, 3), 0);
    cues.addLkel(lkelOf(7, 0, 9, 1), 0); // type 1 in a higher slot does not block
    cues.addLkel(lkelOf(7, 0, 5), 0);
    // Slot 5 removed slot 3, but neither type 1 element was touched: slot 2 sits below, and slot 9
    // sits above without stopping slot 5 from being added.
    EXPECT_EQ((std::vector<Held>{{7, 0, 2, 1}, {7, 0, 5, 0}, {7, 0, 9, 1}}), heldIn(cues));

    // A type 8 in the higher slot neither removes the lower one nor blocks a new lower one.
    CueBuilder layered;
    layered.addLkel(lkelOf(7, 1, 2), 0);
    layered.addLkel(lkelOf(7, 1, 6, 8), 0);
    layered.addLkel(lkelOf(7, 1, 4), 0);
    // Slot 4 removed slot 2 even though it came after the type 8 element in slot 6.
    EXPECT_EQ((std::vector<Held>{{7, 1, 4, 0}, {7, 1, 6, 8}}), heldIn(layered));
    // A type 9 element in a higher slot also leaves the lower ones in place.
    layered.addLkel(lkelOf(7, 1, 8, 9), 0);
    EXPECT_EQ((std::vector<Held>{{7, 1, 4, 0}, {7, 1, 6, 8}, {7, 1, 8, 9}}), heldIn(layered));
}

TEST(CueBuilder, ReleaseLkelsAreHeldPerSlotAndComeFirst)
{
    CueBuilder cues;
    cues.addLkel(lkelOf(3, 0, 1), 0);
    cues.addLkel(lkelOf(1, 0, 7, 11), 0);
    // Type 11 elements are keyed by slot alone, so this replaces the fixel 1 element in slot 7.
    cues.addLkel(lkelOf(2, 5, 7, 11), 0); // the same slot: replaces, whatever the element
    cues.addLkel(lkelOf(1, 0, 4, 11), 0);
    cues.addReleaseLkel(lkelOf(9, 0, 4, 11)); // the slot is held: discarded
    // A release element for a slot nobody holds is kept like any other.
    cues.addReleaseLkel(lkelOf(9, 1, 2));
    // Type 11 elements come first in slot order (4 before 7), then the rest by fixel.
    EXPECT_EQ((std::vector<Held>{{1, 0, 4, 11}, {2, 5, 7, 11}, {3, 0, 1, 0}, {9, 1, 2, 0}}),
              heldIn(cues));
    EXPECT_EQ(4, cues.getLkelCount());
}

TEST(CueBuilder, IntensityAndReleaseLkelsClearTheirSlotsReleases)
{
    CueBuilder cues;
    // Releases are keyed by slot and then fade, and each holds a set of fixel ids.
    cues.addRelease(7, 100, bitsOf({40, 41}));
    cues.addRelease(7, 200, bitsOf({40}));
    cues.addRelease(8, 100, bitsOf({40}));
    cues.addLkel(lkelOf(40, 1, 7), 0); // a colour look element leaves releases alone
    cues.addLkel(lkelOf(40, 0, 7), 0); // intensity: bit 40 goes under key 7
    Look look;
    cues.buildLook(look);
    // Key 8 is untouched because the intensity element sat in slot 7.
    ASSERT_EQ(2u, look.getReleases().size());
    const auto &seven = look.getReleases().at(7).chunks;
    ASSERT_EQ(1u, seven.size()); // the emptied set under fade 200 frees nothing
    // Fixel 41 lands in a 32-bit window starting at 32, so it appears as bit 41 − 32 = 9.
    EXPECT_EQ(bitsOf({9}, 32), seven.at(100).front().bits);
    EXPECT_EQ(32u, seven.at(100).front().firstId);

    cues.addLkel(lkelOf(3, 2, 7, 11), 0); // type 11 removes the whole release of its slot
    cues.buildLook(look);
    EXPECT_EQ(1u, look.getReleases().size());
    EXPECT_EQ(0u, look.getReleases().count(7));
}

TEST(CueBuilder, ReleasesAreCutIntoWindowsAtWideGaps)
{
    CueBuilder cues;
    cues.addRelease(3, 50, bitsOf({0, 100, 300}));
    cues.addRelease(3, 50, bitsOf({428})); // merged: 128 after 300 stays in its window
    Look look;
    cues.buildLook(look);
    const auto &windows = look.getReleases().at(3).chunks.at(50);
    // The merged set is 0, 100, 300 and 428, which fall in 32-bit words 0, 3, 9 and 13. The gap
    // from word 3 to word 9 opens a new window at 9 × 32 = 288, where 300 and 428 become bits 12
    // and 140.
    ASSERT_EQ(2u, windows.size());
    EXPECT_EQ(0u, windows[0].firstId);
    EXPECT_EQ(bitsOf({0, 100}, 128), windows[0].bits); // words 0 to 3
    EXPECT_EQ(288u, windows[1].firstId);
    EXPECT_EQ(bitsOf({12, 140}, 160), windows[1].bits); // words 9 to 13
}

TEST(CueBuilder, LookFadeIsTheLongestFade)
{
    CueBuilder cues;
    cues.addLkel(lkelOf(1, 0, 0, 0, 150), 0);
    cues.addRelease(2, 300, bitsOf({5}));
    cues.addRelease(2, 900, StreamBitSet(512)); // frees nothing: does not count
    TimelineEl element;
    element.linkedRows.insert(FixOrGroupKey::group(1));
    cues.addVideoFragment(FixOrGroupKey::controller(4), element, 30, 250);
    Look look;
    cues.buildLook(look);
    // The fades are 150 on the element, 300 on the release and 250 on the fragment, so the longest
    // is 300. The empty release with fade 900 is ignored.
    EXPECT_EQ(300, look.getFade());

    // A second fragment under the same key replaces the first, and its fade of 400 is now the
    // longest.
    cues.addVideoFragment(FixOrGroupKey::controller(4), element, 31, 400); // replaces
    cues.buildLook(look);
    EXPECT_EQ(400, look.getFade());
    ASSERT_EQ(1u, look.getLookFragments().size());
    const LookFragment &fragment = look.getLookFragments().front();
    EXPECT_EQ(31, fragment.first);
    EXPECT_EQ(400, fragment.second);
    // The element's own group link is gone, and the fragment is linked only to the key it was
    // added under.
    EXPECT_EQ(std::set<FixOrGroupKey>{FixOrGroupKey::controller(4)}, fragment.element.linkedRows);
}

TEST(CueBuilder, SequencesKeepTheirIndex)
{
    CueBuilder cues;
    LookSequence first;
    first.addStep(1, 10);
    LookSequence second;
    second.addStep(2, 20);
    EXPECT_EQ(0, cues.addSequence(first));
    EXPECT_EQ(1, cues.addSequence(second));
    // Adding an equal sequence again still gets a new index, so sequences are not merged.
    EXPECT_EQ(2, cues.addSequence(first));
    Look look;
    cues.buildLook(look);
    ASSERT_EQ(3u, look.getSequences().size());
    EXPECT_EQ(second, look.getSequences()[1]);
}

TEST(CueBuilder, VideoFragmentsGoInKeyOrder)
{
    CueBuilder cues;
    const TimelineEl element;
    // The second 32-bit word orders first: a content-target instance key carries bytes 4-7.
    cues.addVideoFragment(FixOrGroupKey::contentTargetInstance(1, 0, 2), element, 1, 0);
    cues.addVideoFragment(FixOrGroupKey::controller(9), element, 2, 0);
    cues.addVideoFragment(FixOrGroupKey::controller(3), element, 3, 0);
    Look look;
    cues.buildLook(look);
    ASSERT_EQ(3u, look.getLookFragments().size());
    // The two controllers come out 3 then 9, ahead of the content-target key that was added first.
    EXPECT_EQ(3, look.getLookFragments()[0].first);
    EXPECT_EQ(2, look.getLookFragments()[1].first);
    EXPECT_EQ(1, look.getLookFragments()[2].first);
}

TEST(CueBuilder, OrderDoesNotDependOnTheOrderOfCalls)
{
    CueBuilder forwards;
    CueBuilder backwards;
    const Lkel lkels[] = {lkelOf(5, 1, 0), lkelOf(2, 0, 0), lkelOf(5, 0, 0), lkelOf(0, 0, 3, 11)};
    for (const Lkel &lkel : lkels)
        forwards.addLkel(lkel, 0);
    // The same elements fed in reverse must give the same look, so the output order comes from the
    // elements and not from the calls.
    for (auto it = std::rbegin(lkels); it != std::rend(lkels); ++it)
        backwards.addLkel(*it, 0);
    EXPECT_EQ(heldIn(forwards), heldIn(backwards));
    EXPECT_EQ((std::vector<Held>{{0, 0, 3, 11}, {2, 0, 0, 0}, {5, 0, 0, 0}, {5, 1, 0, 0}}),
              heldIn(forwards));
}

} // namespace
