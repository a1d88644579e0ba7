/*
 * Checks maskToString, which writes a bit mask of date or time fields as text, and also checks
 * firstSetBit. Set bits are printed as their index plus an offset. Runs of two or more become
 * "a-b" joined by commas, a full mask becomes "*" and an empty one "?".
 */
#include "frelm_core/datetime_mask_text.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Builds a bitset of width N with only the listed indices set.
template <std::size_t N>
std::bitset<N> bitsOf(std::initializer_list<int> indices)
{
    std::bitset<N> b;
    for (int i : indices)
        b.set(static_cast<std::size_t>(i));
    return b;
}

TEST(MaskToString, RunsAndLists)
{
    struct Row
    {
        const char *what;
        std::string text;
        std::string expected;
    };
    std::bitset<60> allButThirty;
    allButThirty.set();
    allButThirty.reset(30);
    std::bitset<100> allYears;
    allYears.set();
    // The offset turns indices into values: month index 0 with offset 1 prints 1, and year index
    // 15 with offset 2000 prints 2015.
    const Row rows[] = {
        {"0-2 and 5", maskToString(bitsOf<60>({0, 1, 2, 5}), 0), "0-2,5"},
        {"two neighbours are a range", maskToString(bitsOf<60>({3, 4}), 0), "3-4"},
        {"single year", maskToString(bitsOf<100>({15}), 2000), "2015"},
        {"first and last month", maskToString(bitsOf<12>({0, 11}), 1), "1,12"},
        {"months 1-3", maskToString(bitsOf<12>({0, 1, 2}), 1), "1-3"},
        {"all weekdays", maskToString(bitsOf<7>({0, 1, 2, 3, 4, 5, 6}), 0), "*"},
        {"all years", maskToString(allYears, 2000), "*"},
        {"no hour", maskToString(std::bitset<24>(), 0), "?"},
        {"runs touching both ends", maskToString(allButThirty, 0), "0-29,31-59"},
        {"isolated values and a run", maskToString(bitsOf<31>({0, 2, 4, 5, 6, 30}), 1),
         "1,3,5-7,31"},
        {"hour 23 alone", maskToString(bitsOf<24>({23}), 0), "23"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.expected, r.text) << r.what;
}

TEST(FirstSetBit, LowestHourOrMinusOne)
{
    // Gives the lowest set index, or -1 when no bit is set.
    EXPECT_EQ(23, firstSetBit(bitsOf<24>({23})));
    EXPECT_EQ(-1, firstSetBit(std::bitset<24>()));
    EXPECT_EQ(4, firstSetBit(bitsOf<24>({4, 9, 23})));
    EXPECT_EQ(0, firstSetBit(bitsOf<24>({0})));
}

} // namespace
