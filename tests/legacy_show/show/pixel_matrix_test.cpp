/*
 * Tests pixel matrix placement: calcRotatedPixels turns a fixture's element layout, position and
 * rotation into grid cells. MatrixShow loads a whole show with two fixtures and a pixel matrix
 * block, so placements are checked against real fixtures. The checks cover file versions, repeated
 * and missing fixtures, and an oversized placement count.
 */
#include "legacy_show/show/pixel_matrix.h"
#include "support/log_capture.h"
#include "support/v1_loaded_show.h"

#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "legacy_show/show/fixture_model.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

using namespace V1Test;
using Zith::PixelCell;

namespace {

// Each element position divided by the dimension of 10 gives its cell offset, so 0, 10 and 20
// become columns 0, 1 and 2.
Zith::FixtureModelSpec gridSpec(std::initializer_list<std::pair<int, int>> positions)
{
    Zith::FixtureModelSpec spec;
    spec.elementPositions.clear();
    for (const auto &p : positions)
        spec.elementPositions.push_back(
            {static_cast<uint16_t>(p.first), static_cast<uint16_t>(p.second)});
    spec.xElDimension = 10;
    spec.yElDimension = 10;
    return spec;
}

std::vector<PixelCell> cells(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<PixelCell> out;
    for (const auto &c : list)
        out.push_back({static_cast<int16_t>(c.first), static_cast<int16_t>(c.second)});
    return out;
}

// Turns cells into a string, so a failed comparison prints the whole list.
std::string text(const std::vector<PixelCell> &cells)
{
    std::string out;
    for (const PixelCell &c : cells)
        out += "{" + std::to_string(c.x) + "," + std::to_string(c.y) + "}";
    return out;
}

} // namespace

TEST(PixelMatrixCells, RotatedPixelsTable)
{
    // Three elements in a row, and a 2 x 2 square.
    const Zith::FixtureModelSpec row3 = gridSpec({{0, 0}, {10, 0}, {20, 0}});
    const Zith::FixtureModelSpec square = gridSpec({{0, 0}, {10, 0}, {0, 10}, {10, 10}});
    struct Row
    {
        const char *what;
        const Zith::FixtureModelSpec *spec;
        uint32_t elementId;
        int16_t x, y;
        uint16_t rotation;
        std::vector<PixelCell> expected;
    };
    // An element id other than 0xFFFFFFFF places a single cell at x, y and ignores rotation. With
    // rotation 90, the row at (5, 5) turns about its middle cell into (6, 4), (6, 5), (6, 6).
    // Rotations 360 and 405 act like 0 and 45, and negative positions give negative cells.
    const Row rows[] = {
        {"single element", &row3, 4, 3, 4, 90, cells({{3, 4}})},
        {"3 x 1, rotation 0", &row3, 0xFFFFFFFFu, 5, 5, 0, cells({{5, 5}, {6, 5}, {7, 5}})},
        {"3 x 1, rotation 90", &row3, 0xFFFFFFFFu, 5, 5, 90, cells({{6, 4}, {6, 5}, {6, 6}})},
        {"3 x 1, rotation 360", &row3, 0xFFFFFFFFu, 5, 5, 360, cells({{5, 5}, {6, 5}, {7, 5}})},
        {"3 x 1, rotation 45", &row3, 0xFFFFFFFFu, 5, 5, 45, cells({{5, 4}, {6, 5}, {7, 6}})},
        {"3 x 1, rotation 405", &row3, 0xFFFFFFFFu, 5, 5, 405, cells({{5, 4}, {6, 5}, {7, 6}})},
        {"2 x 2, rotation 0", &square, 0xFFFFFFFFu, 0, 0, 0,
         cells({{0, 0}, {1, 0}, {0, 1}, {1, 1}})},
        {"2 x 2, rotation 90", &square, 0xFFFFFFFFu, 0, 0, 90,
         cells({{0, 0}, {0, 1}, {-1, 0}, {-1, 1}})},
        {"negative position keeps negative cells", &row3, 0xFFFFFFFFu, -2, 5, 0,
         cells({{-2, 5}, {-1, 5}, {0, 5}})},
        {"negative position, rotation 90", &row3, 0xFFFFFFFFu, -3, -1, 90,
         cells({{-2, -2}, {-2, -1}, {-2, 0}})},
    };
    for (const Row &r : rows) {
        Zith::PixmatFixtureInfo info;
        info.fixtureId = 1;
        info.elementId = r.elementId;
        info.x = r.x;
        info.y = r.y;
        info.rotation = r.rotation;
        // Preset with a stray cell, so the test fails if the call appends to the list instead of
        // replacing it.
        info.pixels = cells({{99, 99}});
        Zith::PixelMatrix::calcRotatedPixels(info, *r.spec);
        EXPECT_EQ(text(r.expected), text(info.pixels)) << r.what;
    }
}

namespace {

class MatrixShow : public GlobalShowTest
{
protected:
    Zith::LoadResult load(uint16_t version, const std::vector<MatrixValues> &matrices)
    {
        // Fixture 1: three elements in a row; fixture 2: one element.
        ShowBytes fixtures(version);
        FixtureValues a, b;
        a.id = 1;
        a.spec.positions = {{0, 0}, {10, 0}, {20, 0}};
        a.spec.columns = 3;
        b.id = 2;
        // Fixture b keeps the default spec, which the load helper describes as one element.
        fixtures.u16(2);
        fixture(fixtures, a);
        fixture(fixtures, b);
        ShowBytes block(version);
        block.u16(static_cast<uint16_t>(matrices.size()));
        for (const MatrixValues &m : matrices)
            pixelMatrix(block, m);
        FixtureShowBlocks blocks;
        blocks.fixtures = fixtures.data();
        blocks.pixelMatrices = block.data();
        return loadShowBytes(showWithFixtures(version, blocks));
    }
};

using TestSupport::LogCapture;
} // namespace

TEST_F(MatrixShow, PlacementsOfNewAndOldFiles)
{
    for (uint16_t version : {9, 10, 125, 126, 454}) {
        MatrixValues m;
        m.id = 3;
        m.name = "Wall";
        m.matrixValue = 7;
        m.width = 20;
        m.height = 10;
        m.oldCellRecords = {2, 0};
        // Fixture 2 is placed first in the file, and fixture 1 is placed as a whole twice, at (5,
        // 5) and at (0, 0).
        m.placements = {{2, 0xFFFFFFFFu, 1, 1, 0},
                        {1, 0xFFFFFFFFu, 5, 5, 90},
                        {1, 0xFFFFFFFFu, 0, 0, 0},
                        {1, 12, 3, 4, 90}};
        ASSERT_EQ(0u, load(version, {m}).code) << version;
        ASSERT_EQ(1u, _gpShow->pixelMatrices.count()) << version;
        const Zith::PixelMatrix &matrix = _gpShow->pixelMatrices[3];
        EXPECT_EQ("Wall", matrix.name.toStdString());
        EXPECT_EQ(7u, matrix.matrixValue);
        EXPECT_EQ(20, matrix.width);
        EXPECT_EQ(10, matrix.height);
        // The repeated placement of fixture 1 as a whole is not added again.
        ASSERT_EQ(3u, matrix.fixtures.size()) << version;
        // The loaded order does not follow the file: fixture 1's element 12 comes first, then its
        // whole-fixture placement, then fixture 2.
        auto it = matrix.fixtures.begin();
        EXPECT_EQ(1u, it->fixtureId);
        EXPECT_EQ(12u, it->elementId);
        EXPECT_EQ(text(cells({{3, 4}})), text(it->pixels));
        ++it;
        EXPECT_EQ(0xFFFFFFFFu, it->elementId);
        // The whole-fixture placement that stays is the first one, at (5, 5) with rotation 90.
        EXPECT_EQ(text(cells({{6, 4}, {6, 5}, {6, 6}})), text(it->pixels)) << version;
        ++it;
        EXPECT_EQ(2u, it->fixtureId);
        EXPECT_EQ(text(cells({{1, 1}})), text(it->pixels));
    }
}

TEST_F(MatrixShow, PlacementOfAMissingFixtureIsDroppedWithAMessage)
{
    MatrixValues m;
    m.id = 3;
    m.placements = {
        {9, 0xFFFFFFFFu, 0, 0, 0}, {2, 0xFFFFFFFFu, 0, 0, 0}, {0xFFFF, 0xFFFF, 4, 4, 0}};
    LogCapture log;
    ASSERT_EQ(0u, load(125, {m}).code);
    const Zith::PixelMatrix &matrix = _gpShow->pixelMatrices[3];
    ASSERT_EQ(1u, matrix.fixtures.size());
    // A fixture id of 0xFFFF in an old file means a fixture id of 0xFFFFFFFF; its element
    // 0xFFFF becomes a whole-fixture placement of a fixture that does not exist.
    EXPECT_EQ(2u, matrix.fixtures.begin()->fixtureId);
    // Each dropped placement logs one message at error level, naming the matrix and the fixture
    // id.
    EXPECT_EQ(std::vector<std::string>({"Pixel matrix 3 places a missing fixture 9",
                                        "Pixel matrix 3 places a missing fixture 4294967295"}),
              log.at(LogLevel::Error));
}

TEST_F(MatrixShow, OversizedCountsAreReadErrors)
{
    MatrixValues m;
    m.id = 3;
    ShowBytes b(454);
    pixelMatrix(b, m);
    std::string bytes = b.data();
    // The placement count sits before the end marker.
    bytes[bytes.size() - 4] = '\x7f';
    bytes[bytes.size() - 3] = '\x7f';
    StreamerOverBytes streams;
    auto s = streams.open(454, bytes);
    Zith::PixelMatrix matrix;
    EXPECT_THROW(matrix.load(*s, nullptr), std::runtime_error);
}
