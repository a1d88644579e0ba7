/*
 * Builds version-1 shows that hold pixel matrices, runs them through a ConversionRun, saves and
 * reopens the package, then reads the matrices back by id. The first test has one matrix with
 * placements whose fixtures were converted, failed or never existed, and a second matrix with no
 * placements. It checks which placements survive, which error lines appear and in what order, and
 * which values are carried across. The other tests check that a show without matrices gives no
 * progress line, and that matrix ids 0 and 255 and palette ids 0 and 499 convert without errors.
 */
#include "migration_app/converters/fixture_shows.h"
#include "model/pixels/pixel_matrix.h"
#include "programming/scene.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

// Pixel matrices end to end: each keeps its version-1 number as id, with its placements of
// converted fixture elements.

using namespace FixtureShows;

namespace {

V1Test::PlacementValues placement(uint32_t fixtureId, uint32_t elementId, int16_t x, int16_t y,
                                  uint16_t rotation = 0)
{
    V1Test::PlacementValues p;
    p.fixtureId = fixtureId;
    p.elementId = elementId;
    p.x = static_cast<uint16_t>(x);
    p.y = static_cast<uint16_t>(y);
    p.rotation = rotation;
    return p;
}

} // namespace

TEST(PixelMatrixConversion, MatricesKeepTheirIdsAndTheirConvertedPlacements)
{
    ShowParts parts;
    parts.elements.push_back(dimmerElement(101, 1));
    parts.fixtures.push_back(fixtureOfType(1, 0, dimmerModelKey, {101}));
    // Fixture 4, named F4, has a type that fails to convert, so none of its elements exist after
    // conversion.
    addFixtureOfFailedType(parts, 4, "F4");

    V1Test::MatrixValues matrix;
    matrix.id = 5;
    matrix.name = "PM5";
    matrix.matrixValue = 0x01020304;
    matrix.width = 16;
    matrix.height = 32;
    // The first placement refers to a converted fixture and element and is the only one kept.
    // Fixture 4 failed to convert, and fixture 77 is not in the show at all. The error lines name
    // F4 by name but 77 by number, because no fixture carries a name for 77.
    matrix.placements = {placement(1, 101, -3, 4, 90), placement(4, 104, 0, 0),
                         placement(77, 177, 1, 1)};
    V1Test::MatrixValues second;
    second.id = 9;
    second.name = "Front\nWall";
    parts.pixelMatrices = {matrix, second};

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    // The failed-type line comes first because fixtures are converted before matrices. The two
    // placement errors then follow in list order.
    EXPECT_EQ((QStringList{failedTypeLine(),
                           QStringLiteral("Failed to add fixture F4 to the pixel matrix PM5, "
                                          "because the fixture and fixture elements weren't "
                                          "converted"),
                           QStringLiteral("Failed to add fixture 77 to the pixel matrix PM5, "
                                          "because the fixture and fixture elements weren't "
                                          "converted")}),
              run.errorLines());
    EXPECT_EQ(1, run.reportLines().count(QStringLiteral("Converting pixel matrices...")));
    ASSERT_TRUE(run.saveAndReopen());

    // The ids 5 and 9 come back unchanged rather than renumbered from 0.
    EXPECT_EQ((std::vector<std::uint32_t>{5, 9}), run.package().objectIds(PixelMatrix::ArrayId));
    const auto converted = run.package().object<PixelMatrix>(PixelMatrix::ArrayId, 5);
    ASSERT_TRUE(converted.hasObject());
    EXPECT_EQ(QStringLiteral("PM5"), converted->name);
    EXPECT_EQ(0x01020304u, converted->number);
    EXPECT_EQ(QSize(16, 32), converted->getSize());
    // The expected key is built from the context lookups, so the placement must hold the version-2
    // ids of fixture 1 and element 101, not the version-1 numbers.
    const PixelMatrixContentKey key{run.context().fixtureIdLookup.at(1),
                                    run.context().fixtureElementIdLookup.at(101)};
    ASSERT_EQ(1u, converted->getFixtures().size());
    const PixmatFixtureInfo &placed = converted->getFixtures().begin()->second;
    EXPECT_EQ(key, placed.getKey());
    EXPECT_EQ(QPoint(-3, 4), placed.getPosition());
    EXPECT_EQ(90, placed.getRotation());

    const auto wall = run.package().object<PixelMatrix>(PixelMatrix::ArrayId, 9);
    ASSERT_TRUE(wall.hasObject());
    EXPECT_EQ(QStringLiteral("Front Wall"), wall->name);
    EXPECT_TRUE(wall->getFixtures().empty());
}

// Only a show that holds matrices gets the "Converting pixel matrices..." progress line; an empty
// show gets none of it.
TEST(PixelMatrixConversion, AShowWithoutMatricesLogsNothingForThem)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(0, run.reportLines().count(QStringLiteral("Converting pixel matrices...")));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(run.package().objectIds(PixelMatrix::ArrayId).empty());
}

TEST(PixelMatrixConversion, TheHighestVersion1NumbersOfMatricesAndPalettesFitTheirArrays)
{
    // Matrices and palettes keep their version-1 numbers, which stay below 256 and 500: as
    // many as the matrix and scene arrays hold, where nothing else is added. The last number
    // of each lands in the last place.
    ShowParts parts;
    V1Test::MatrixValues firstMatrix;
    firstMatrix.id = 0;
    V1Test::MatrixValues lastMatrix;
    lastMatrix.id = 255;
    parts.pixelMatrices = {firstMatrix, lastMatrix};
    V1Test::PaletteValues firstPalette;
    firstPalette.id = 0;
    V1Test::PaletteValues lastPalette;
    lastPalette.id = 499;
    parts.palettes = {firstPalette, lastPalette};

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showBytes(parts)));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ((std::vector<std::uint32_t>{0, 255}), run.package().objectIds(PixelMatrix::ArrayId));
    // The palette ids are read from Scene::ArrayId, because the test expects palettes to be
    // converted into that array.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 499}), run.package().objectIds(Scene::ArrayId));
}
