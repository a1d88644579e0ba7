/*
 * Pins which timeline rows each element type may sit on, and the key check built on that table.
 * rowsOf turns a type's row bits into a space-separated list so a whole case compares as one
 * string. The same table then drives the per-row query for rows 0 to 6, so both lookups must
 * agree. A further test registers rows for an unused type number and checks that both answers
 * grow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/keys/fix_or_group_key.h"
#include "programming/timeline_row_registry.h"

using namespace Quorvel;

namespace {

// The rows of a type as a string of row numbers ("0 1 4").
std::string rowsOf(TimelineElType type)
{
    const TimelineElSupport::Bits &bits = getSupportedRowsForTimelineElType(type);
    std::string rows;
    // Bits are read from 0 upwards, so the list comes out in ascending order like the table's
    // strings, and a type with no bits gives an empty string.
    for (std::size_t r = 0; r < bits.size(); ++r) {
        if (bits.test(r))
            rows += (rows.empty() ? "" : " ") + std::to_string(r);
    }
    return rows;
}

TEST(TimelineRowRegistry, SupportedRowsOfEveryType)
{
    struct Row
    {
        std::int32_t type;
        const char *rows;
    };
    // Type numbers fall in runs of 0–13, 100, 200–219 and 300–302, and the listed numbers are
    // positions in the row bit set.
    const std::vector<Row> table = {
        {0, "0 1 4"},
        {1, "0"},
        {2, "0 1"},
        {3, "0 1 4"},
        {4, "0 1 4"},
        {5, "0 1 4"},
        {6, "0"},
        {7, "0"},
        {8, "0 1"},
        {9, "0 1"},
        {10, "0 1 4"},
        {11, "0 1 4"},
        {12, "0"},
        {13, "0 1 4"},
        {100, "2"},
        {200, "1 4"},
        {201, "1 4"},
        {202, "1 4"},
        {203, "1 4"},
        {204, "1 4"},
        {205, "1 4"},
        {206, "1"},
        {207, "1 4"},
        {208, "1 4 5"},
        {209, "1 4"},
        {210, "1 4"},
        {211, "1 4"},
        {212, "4"},
        {213, "1 4"},
        {214, "1 4"},
        {215, "1"},
        {216, "1"},
        {217, "1"},
        {218, "1"},
        {219, "1"},
        {300, "3"},
        {301, "3"},
        {302, "3"},
        // Not element types.
        {-1, ""},
        {14, ""},
        {99, ""},
        {220, ""},
        {999, ""},
    };
    for (const Row &row : table) {
        const auto type = static_cast<TimelineElType>(row.type);
        EXPECT_EQ(row.rows, rowsOf(type)) << "type " << row.type;
        // The by-row sets say the same.
        for (int r = 0; r <= 6; ++r) {
            const bool listed =
                (" " + std::string(row.rows) + " ").find(" " + std::to_string(r) + " ")
                != std::string::npos;
            EXPECT_EQ(listed,
                      isTimelineElTypeSupportedOnTimelineRow(type, static_cast<TimelineRowType>(r)))
                << "type " << row.type << " row " << r;
        }
    }
}

TEST(TimelineRowRegistry, IsTimelineElAllowedOnKey)
{
    struct Row
    {
        const char *name;
        FixOrGroupKey key;
        std::vector<std::int32_t> allowed; // of the types probed below
    };
    // One type of each row pattern.
    const std::vector<std::int32_t> probed = {0, 1, 2, 100, 201, 206, 208, 212, 300};
    // The expected lists follow the rows. Fixtures and ordinary groups take the probed types with
    // row 0, pixel matrices those with row 1, and controllers and the first two content targets
    // those with row 4. Other content targets take only 208, the one type with row 5; scenes take
    // 100 for row 2; the DALI keys take 300 for row 3; the remaining keys take nothing.
    const std::vector<Row> table = {
        {"fixture", FixOrGroupKey::fixture(4), {0, 1, 2}},
        {"fixture element", FixOrGroupKey::fixtureElement(4, 2), {0, 1, 2}},
        {"group", FixOrGroupKey::group(7), {0, 1, 2}},
        {"system group 0", FixOrGroupKey::group(0), {0, 1, 2}},
        {"unpatched DALI fixtures group", FixOrGroupKey::group(3), {}},
        {"group 0x0103", FixOrGroupKey::group(0x0103), {0, 1, 2}},
        {"pixel matrix", FixOrGroupKey::pixelMatrix(3), {0, 2, 201, 206, 208}},
        {"scenes", FixOrGroupKey::scenes(1), {100}},
        {"DALI interface", FixOrGroupKey::daliInterface(1), {300}},
        {"DALI fixture", FixOrGroupKey::daliFixture(9), {300}},
        {"DALI group", FixOrGroupKey::daliGroup(1, 4), {300}},
        {"controller", FixOrGroupKey::controller(2), {0, 201, 208, 212}},
        {"primary content", FixOrGroupKey::contentTarget(2, 0), {0, 201, 208, 212}},
        {"secondary content", FixOrGroupKey::contentTarget(2, 1), {0, 201, 208, 212}},
        {"overlay 1", FixOrGroupKey::contentTarget(2, 2), {208}},
        {"overlay 2", FixOrGroupKey::contentTarget(2, 3), {208}},
        {"all content targets", FixOrGroupKey::contentTarget(2, 255), {208}},
        {"no key", FixOrGroupKey(), {}},
        {"fixture patch point", FixOrGroupKey::fixturePatchPoint(4, 1), {}},
        {"pixture", FixOrGroupKey::pixture(1, 5), {}},
        {"composition", FixOrGroupKey::composition(1), {}},
        {"content target instance", FixOrGroupKey::contentTargetInstance(2, 1, 0), {}},
        {"all fixtures", FixOrGroupKey::allFixtures(), {}},
        {"type 255", FixOrGroupKey(0xFF), {}},
    };
    for (const Row &row : table) {
        for (std::int32_t type : probed) {
            const bool expected =
                std::find(row.allowed.begin(), row.allowed.end(), type) != row.allowed.end();
            EXPECT_EQ(expected,
                      isTimelineElAllowedOnKey(row.key, static_cast<TimelineElType>(type)))
                << row.name << ", type " << type;
        }
        // None is refused on every key, including the keys that accept other types.
        EXPECT_FALSE(isTimelineElAllowedOnKey(row.key, TimelineElType::None)) << row.name;
    }
}

TEST(TimelineRowRegistry, RegisteringGrowsBothSets)
{
    // 250 lies outside every assigned run, so it starts with no rows.
    const auto spare = static_cast<TimelineElType>(250);
    EXPECT_EQ("", rowsOf(spare));
    registerSupportedRowForTimelineElType(spare, TimelineRowType::OverlayRow);
    registerSupportedRowForTimelineElType(spare, TimelineRowType::SceneRow);
    EXPECT_EQ("2 5", rowsOf(spare));
    // The set holds six positions, so row 9 below falls outside it.
    EXPECT_EQ(6u, getSupportedRowsForTimelineElType(spare).size());
    EXPECT_TRUE(isTimelineElTypeSupportedOnTimelineRow(spare, TimelineRowType::OverlayRow));
    // The scenes key now accepts the spare type through row 2, the row of type 100, which was the
    // only type it accepted before.
    EXPECT_TRUE(isTimelineElAllowedOnKey(FixOrGroupKey::scenes(0), spare));
    EXPECT_FALSE(isTimelineElTypeSupportedOnTimelineRow(spare, TimelineRowType::DaliRow));
    // Negative numbers have no bit.
    registerSupportedRowForTimelineElType(TimelineElType::None, TimelineRowType::GroupsRow);
    EXPECT_EQ("", rowsOf(TimelineElType::None));
    // A row without any registration answers false.
    EXPECT_FALSE(isTimelineElTypeSupportedOnTimelineRow(TimelineElType::ColourPreset,
                                                        static_cast<TimelineRowType>(9)));
}

} // namespace
