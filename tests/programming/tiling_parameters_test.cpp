/*
 * Tests how TilingParameters maps points and sizes into a tile. On each axis, the coordinate plus
 * its offset repeats with the tile size and can be mirrored, and a tile size of 0 means no
 * repetition. The tests also check the tile index of a point, huge stored sizes, merging two
 * parameter sets into one with applying it back, and the stream form of the six fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programming/tiling_parameters.h"
#include "value_streams.h"

namespace {

// Lists the mapped x of each point from x = 0 to count - 1 on row 0.
std::string mappedXs(const TilingParameters &tiling, int count)
{
    std::string xs;
    for (int x = 0; x < count; ++x)
        xs += std::to_string(tiling.map(QPoint(x, 0)).x()) + " ";
    return xs;
}

TEST(TilingParameters, IndexTablesWithAndWithoutMirroring)
{
    struct Row
    {
        std::uint32_t tileWidth;
        std::uint32_t offset;
        bool mirror;
        const char *xs; // x = 0 to 9
    };
    // With tile width w, x + offset repeats every w columns; mirrored, it repeats every 2w with
    // the second half reversed. For example, width 4, offset 1, mirrored, x = 3: 4 falls in the
    // second half of the period of 8 and maps to 8 - 1 - 4 = 3.
    const std::vector<Row> rows = {
        {4, 1, false, "1 2 3 0 1 2 3 0 1 2 "},
        {4, 1, true, "1 2 3 3 2 1 0 0 1 2 "},
        {4, 0, true, "0 1 2 3 3 2 1 0 0 1 "},
        {3, 0, false, "0 1 2 0 1 2 0 1 2 0 "},
        {1, 0, true, "0 0 0 0 0 0 0 0 0 0 "},
        {0, 2, false, "2 3 4 5 6 7 8 9 10 11 "}, // the whole width: only the offset
        {0, 2, true, "2 3 4 5 6 7 8 9 10 11 "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.tileWidth << " offset " << row.offset
                                        << (row.mirror ? " mirrored" : ""));
        TilingParameters tiling;
        tiling.tileWidth = row.tileWidth;
        tiling.offsetX = row.offset;
        tiling.mirrorX = row.mirror;
        EXPECT_EQ(row.xs, mappedXs(tiling, 10));
    }

    // The y axis has its own size, offset and mirroring.
    TilingParameters tiling;
    tiling.tileHeight = 2;
    tiling.mirrorY = true;
    tiling.tileWidth = 4;
    // Tile height 2, mirrored, has a period of 4: y = 2 maps to 4 - 1 - 2 = 1, and x = 5 maps to 5
    // mod 4 = 1.
    EXPECT_EQ(QPoint(1, 1), tiling.map(QPoint(5, 2)));
    EXPECT_EQ(QPoint(3, 0), tiling.map(QPoint(3, 3)));
}

TEST(TilingParameters, TilePositionsAndTileSize)
{
    TilingParameters tiling;
    tiling.tileWidth = 4;
    tiling.offsetX = 1;
    std::string columns;
    // The column index is (x + 1) / 4: x = 2 gives 0, x = 3 gives 1 and x = 7 gives 2.
    for (int x = 0; x < 8; ++x)
        columns += std::to_string(tiling.tilePos(QPoint(x, 5)).x()) + " ";
    EXPECT_EQ("0 0 0 1 1 1 1 2 ", columns);
    EXPECT_EQ(5, tiling.tilePos(QPoint(0, 5)).y()); // no tile height: the row itself

    TilingParameters size;
    size.tileHeight = 4;
    // The height becomes the tile height of 4, and the width of 10 is kept because there is no
    // tile width.
    EXPECT_EQ(QSize(10, 4), size.map(QSize(10, 8)));
}

TEST(TilingParameters, HugeStoredTileSizesStillMap)
{
    TilingParameters tiling;
    tiling.tileWidth = 0x80000000u; // twice this is 0 in 32 bits
    tiling.mirrorX = true;
    // Even when the doubled, mirrored period overflows, small x values map to themselves.
    EXPECT_EQ(QPoint(5, 0), tiling.map(QPoint(5, 0)));
    tiling.tileWidth = 0xFFFFFFFFu;
    EXPECT_EQ(QPoint(7, 0), tiling.map(QPoint(7, 0)));
}

TEST(TilingParameters, MergeAndApplyOfTheMirrorFlags)
{
    TilingParameters a;
    a.mirrorX = true;
    a.mirrorY = true;
    a.tileWidth = 4;
    TilingParameters b = a;
    b.mirrorX = false;
    b.tileWidth = 5;
    TilingParameters merged = a;
    // After merging, a mirror flag stays true only where both sides are true, differing tile
    // widths become Mixed, and equal tile heights are kept.
    merged.merge(b);
    EXPECT_FALSE(merged.mirrorX);
    EXPECT_TRUE(merged.mirrorY);
    EXPECT_EQ(TilingParameters::Mixed, merged.tileWidth);
    EXPECT_EQ(0u, merged.tileHeight);

    // Applying a false flag never switches mirroring off; a true one switches it on.
    TilingParameters element = a;
    // Merged values also leave the element's tile width of 4 alone when it is Mixed.
    element.apply(merged);
    EXPECT_TRUE(element.mirrorX);
    EXPECT_EQ(4u, element.tileWidth);
    element = TilingParameters();
    element.apply(merged);
    EXPECT_FALSE(element.mirrorX);
    EXPECT_TRUE(element.mirrorY);
    EXPECT_EQ(0u, element.tileWidth);
}

TEST(TilingParameters, StreamForm)
{
    TilingParameters tiling;
    tiling.tileWidth = 4;
    tiling.tileHeight = 3;
    tiling.offsetX = 2;
    tiling.offsetY = 1;
    tiling.mirrorY = true;
    // Tile width, tile height, offset x and offset y are each four bytes, followed by one byte
    // each for mirrorX and mirrorY.
    const std::string hex = "00000004 00000003 00000002 00000001 00 01";
    EXPECT_EQ("", ValueStreams::differenceFromHex(
                      hex, ValueStreams::write([&](OutStream &out) { tiling.save(out); })));
    TilingParameters loaded;
    ValueStreams::read(hex, 146, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(tiling, loaded);
}

} // namespace
