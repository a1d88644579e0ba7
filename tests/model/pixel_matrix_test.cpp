/*
 * Tests how fixtures are placed on a pixel matrix, and how the matrix keeps a cache of which
 * fixture elements sit on which pixel. PixmatFixtureInfo turns a fixture's geometry, an origin and
 * a rotation into pixel positions. PixelContentCache files element pairs per pixel into an inside
 * map or an outside map, according to the matrix size. PixelMatrix keys its entries by fixture id
 * and element id, and keeps the cache in step as entries are added, rotated, moved, cropped,
 * removed, loaded or cloned. Tests that need readable fixtures use the ProjectFixtures base, whose
 * commitFixture and addFixture helpers put fixtures in the project database.
 */
#include <gtest/gtest.h>

#include <boost/dynamic_bitset.hpp>

#include <climits>
#include <list>
#include <vector>

#include "frelm_core/stream_containers.h"
#include "model/pixels/pixel_matrix.h"

#include "placed_fixtures.h"
#include "support/byte_compare.h"

using namespace ModelTest;

namespace {

using Points = std::vector<QPoint>;
using Contents = PixelContentCache::Contents;

// The element id meaning the whole fixture rather than one of its elements. It is also the default
// element of an entry.
constexpr std::uint32_t whole = PixelMatrixContentKey::WholeFixture;

// The spec carries the geometry, and the same geometry is passed again as the shape to place. The
// results are appended to an empty vector.
Points positionsOf(const Geometry &geometry, QPoint origin, std::uint16_t rotation)
{
    FixtureModelSpec spec;
    spec.geometry = geometry;
    Points points;
    PixmatFixtureInfo::calculateFixelMatrixPositions(spec, origin, rotation, geometry, points);
    return points;
}

// The pixels of a map with their contents, in the map's order.
std::vector<std::pair<QPoint, Contents>> entriesOf(const PixelContentCache::ContentMap &map)
{
    // Copies the map in its own iteration order, so a test can compare the order as well as the
    // contents.
    return {map.begin(), map.end()};
}

TEST(PixmatFixtureInfo, FixelPositionsByRotation)
{
    const Geometry pair = {{0, 0}, {cell, 0}};
    const Geometry row = {{0, 0}, {cell, 0}, {2 * cell, 0}};
    const Geometry square = {{0, 0}, {cell, 0}, {0, cell}, {cell, cell}};
    struct Row
    {
        const Geometry &geometry;
        QPoint origin;
        std::uint16_t rotation;
        Points expected;
    };
    // Rotations 360 and 405 give the same pixels as 0 and 45, so angles repeat every full turn.
    const std::vector<Row> rows = {
        // Area 2 x 1 about the centre (11, 20.5).
        {pair, {10, 20}, 0, {{10, 20}, {11, 20}}},
        {pair, {10, 20}, 90, {{11, 20}, {11, 21}}},
        {pair, {10, 20}, 180, {{11, 20}, {10, 20}}},
        {pair, {10, 20}, 270, {{11, 21}, {11, 20}}},
        {pair, {10, 20}, 360, {{10, 20}, {11, 20}}},
        // At 45 degrees offsets are spread by 1.41421 first: neighbours stay apart.
        {pair, {10, 20}, 45, {{10, 20}, {11, 21}}},
        {row, {10, 20}, 45, {{10, 19}, {11, 20}, {12, 21}}},
        {row, {10, 20}, 405, {{10, 19}, {11, 20}, {12, 21}}},
        {row, {10, 20}, 315, {{10, 21}, {11, 20}, {12, 19}}},
        {square, {0, 0}, 90, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        // Negative pixels are floored: -0.5 is pixel -1.
        {pair, {-1, -3}, 0, {{-1, -3}, {0, -3}}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.expected, positionsOf(row.geometry, row.origin, row.rotation))
            << row.rotation << " at " << row.origin.x() << "," << row.origin.y();
    }
    // The positions are appended.
    FixtureModelSpec spec;
    spec.geometry = pair;
    // Starting with one point shows that the function appends to the vector rather than clearing
    // it.
    Points points = {{7, 7}};
    PixmatFixtureInfo::calculateFixelMatrixPositions(spec, {10, 20}, 0, pair, points);
    EXPECT_EQ((Points{{7, 7}, {10, 20}, {11, 20}}), points);
}

// Far-off damaged positions stay far-off pixels instead of wrapping.
TEST(PixmatFixtureInfo, PositionsBeyondTheIntRangeAreClamped)
{
    // The second offset pushes the origin past both int limits. The results stay at INT_MAX and
    // INT_MIN instead of wrapping to the other sign.
    const Geometry far = {{0, 0}, {INT_MAX, INT_MIN}};
    const Points points = positionsOf(far, {INT_MAX - 1, INT_MIN + 1}, 0);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(INT_MAX, points[1].x());
    EXPECT_EQ(INT_MIN, points[1].y());
}

TEST(PixmatFixtureInfo, StreamAndDefaults)
{
    // An entry streams its key, its position and its rotation. The whole-fixture element streams
    // as FFFFFFFF, and the negative x as its two's complement.
    PixmatFixtureInfo entry({3, whole}, {-2, 5}, 300);
    EXPECT_TRUE(sameBytes(hexBytes("00B2 00000003 FFFFFFFF FFFFFFFE 00000005 012C"),
                          binaryBytes([&](OutStream &out) { out << entry; })));
    // A default entry has no fixture, the whole-fixture element, an origin position and rotation
    // 0. Its positions are marked dirty, so they are worked out before use.
    const PixmatFixtureInfo none;
    EXPECT_EQ(0xFFFFFFFFu, none.fixtureId);
    EXPECT_EQ(whole, none.elementId);
    EXPECT_EQ(QPoint(0, 0), none.getPosition());
    EXPECT_EQ(0u, none.getRotation());
    EXPECT_TRUE(none.arePositionsDirty());
}

TEST(PixelContentCache, PixelsAreFiledByTheSize)
{
    PixelContentCache cache;
    // With size 10 by 10, pixels with x and y both in 0..9 go to insideMap. All others, negative
    // ones included, go to outsideMap.
    cache.setSize({10, 10});
    // (9, 9) is added twice with the same pair, and the cache keeps both rather than merging them.
    for (QPoint p : {QPoint(3, 15), QPoint(100, 5), QPoint(3, -2), QPoint(9, 9), QPoint(9, 9)})
        cache.addInfo(p, 1, static_cast<std::uint32_t>(p.x()));
    cache.addInfo({0, 0}, 2, 20);
    EXPECT_EQ(
        (std::vector<std::pair<QPoint, Contents>>{{{0, 0}, {{2, 20}}}, {{9, 9}, {{1, 9}, {1, 9}}}}),
        entriesOf(cache.insideMap));
    // Row by row from the top, negative rows first.
    EXPECT_EQ((std::vector<std::pair<QPoint, Contents>>{
                  {{3, -2}, {{1, 3}}}, {{100, 5}, {{1, 100}}}, {{3, 15}, {{1, 3}}}}),
              entriesOf(cache.outsideMap));

    // Growing brings (3, 15) in; shrinking the width to 9 takes (9, 9) out.
    cache.setSize({10, 20});
    // Height 20 takes in (3, 15), leaving only (3, -2) and (100, 5) outside.
    EXPECT_EQ(3u, cache.insideMap.size());
    EXPECT_EQ(1u, cache.insideMap.count({3, 15}));
    EXPECT_EQ(2u, cache.outsideMap.size());
    // Shrinking files the pixels again. Width 9 puts x = 9 outside, and both duplicate pairs move
    // with their pixel.
    cache.setSize({9, 20});
    EXPECT_EQ((Contents{{1, 9}, {1, 9}}), cache.outsideMap.at(QPoint(9, 9)));
    EXPECT_EQ(QSize(9, 20), cache.size);

    // Removing takes the first equal pair; the last one erases the pixel.
    cache.removeInfo({9, 9}, 1, 9);
    EXPECT_EQ((Contents{{1, 9}}), cache.outsideMap.at(QPoint(9, 9)));
    // Removing a pair that is not on the pixel, or at a pixel with no entry, changes nothing.
    cache.removeInfo({9, 9}, 1, 8);   // absent pair
    cache.removeInfo({50, 50}, 1, 9); // absent pixel
    // Removing the last pair erases the pixel from the map.
    cache.removeInfo({9, 9}, 1, 9);
    EXPECT_EQ(0u, cache.outsideMap.count({9, 9}));
}

class PixelMatrixInProject : public ProjectFixtures
{
protected:
    // Answers the element ids filed on a pixel, looking in the inside map or the outside map
    // depending on whether the cache includes that pixel. The vector is empty when the pixel has
    // none.
    static std::vector<std::uint32_t> elementsAt(const PixelMatrix &matrix, QPoint pixel)
    {
        const PixelContentCache &cache = matrix.getContentCache();
        const PixelContentCache::ContentMap &map =
            cache.isIncluded(pixel) ? cache.insideMap : cache.outsideMap;
        std::vector<std::uint32_t> elements;
        const auto found = map.find(pixel);
        if (found != map.end()) {
            for (const auto &pair : found->second)
                elements.push_back(pair.elementId);
        }
        return elements;
    }
    static StreamBitSet contentsOf(const PixelMatrix &matrix)
    {
        // Sized to 60000 bits, the same as bitsOf, so the two compare equal exactly when the same
        // ids are set.
        StreamBitSet bits(60000);
        matrix.getFixelContents(bits);
        return bits;
    }
    static StreamBitSet bitsOf(std::initializer_list<std::uint32_t> ids)
    {
        StreamBitSet bits(60000);
        for (std::uint32_t id : ids)
            bits.set(id);
        return bits;
    }
};

TEST_F(PixelMatrixInProject, PlacingWholeFixturesAndSingleElements)
{
    // Two visible elements and a hidden one.
    Archive::ConstObjectPtr<Fixture> fixture = commitFixture({{0, 0}, {cell, 0}}, 1);
    const std::uint32_t id = fixture->getObjectId();
    const std::uint32_t a = fixture->elementIds[0], b = fixture->elementIds[1];

    PixelMatrix matrix;
    matrix.setSize({20, 30});
    // Element a lands on the origin and b one pixel to the right. The hidden element takes no
    // pixel, so two pixels are used.
    matrix.addFixture(PixmatFixtureInfo({id, whole}, {10, 20}));
    EXPECT_EQ(std::vector<std::uint32_t>{a}, elementsAt(matrix, {10, 20}));
    EXPECT_EQ(std::vector<std::uint32_t>{b}, elementsAt(matrix, {11, 20}));
    EXPECT_EQ(2u, matrix.getUsedPixelCount());

    // The same key again changes nothing.
    matrix.addFixture(PixmatFixtureInfo({id, whole}, {0, 0}));
    // A second add with a key already present keeps the first entry and its position.
    EXPECT_EQ(QPoint(10, 20), matrix.getFixtureInfo({id, whole}).getPosition());
    EXPECT_EQ(std::vector<std::uint32_t>{a}, elementsAt(matrix, {10, 20}));

    // One element placed on its own as well: its pair is then on two pixels.
    matrix.addFixture(PixmatFixtureInfo({id, b}, {0, 0}, 90));
    // b now has its own entry at (0, 0) as well as its pixel in the whole placement. So three
    // pixels are used, yet the content bits still hold only a and b.
    EXPECT_EQ(std::vector<std::uint32_t>{b}, elementsAt(matrix, {0, 0}));
    EXPECT_EQ(3u, matrix.getUsedPixelCount());
    EXPECT_EQ(bitsOf({a, b}), contentsOf(matrix));

    // getFixture: the whole key answers every entry of the fixture, an element key only the
    // single elements.
    EXPECT_EQ(2u, matrix.getFixture({id, whole}).size());
    // Asked with element a, the answer is the single entry for b. An element key is not matched by
    // its element id; only single-element entries of the fixture are returned.
    const std::list<PixmatFixtureInfo> singles = matrix.getFixture({id, a});
    ASSERT_EQ(1u, singles.size());
    EXPECT_EQ(b, singles.front().elementId);
    // A fixture with no entries gives an empty list.
    EXPECT_TRUE(matrix.getFixture({id + 1, whole}).empty());

    // Removing the whole fixture leaves the single element's pair.
    matrix.removeFixture({id, whole});
    EXPECT_FALSE(matrix.containsFixture({id, whole}));
    EXPECT_TRUE(matrix.containsFixture({id, b}));
    // Only b's own pixel at (0, 0) remains.
    EXPECT_EQ(1u, matrix.getUsedPixelCount());
    EXPECT_EQ(bitsOf({b}), contentsOf(matrix));
    matrix.removeFixture({id, whole}); // not placed: nothing

    // An absent key gives the default entry.
    const PixmatFixtureInfo absent = matrix.getFixtureInfo({id, whole});
    EXPECT_EQ(0xFFFFFFFFu, absent.fixtureId);
    EXPECT_EQ(whole, absent.elementId);
    EXPECT_EQ(QPoint(0, 0), absent.getPosition());
}

TEST_F(PixelMatrixInProject, RotatingAndMoving)
{
    Archive::ConstObjectPtr<Fixture> fixture = commitFixture({{0, 0}, {cell, 0}});
    const std::uint32_t id = fixture->getObjectId();
    const std::uint32_t a = fixture->elementIds[0], b = fixture->elementIds[1];
    PixelMatrix matrix;
    matrix.setSize({50, 50});
    matrix.addFixture(PixmatFixtureInfo({id, whole}, {10, 20}));
    // a is placed alone at (3, 3), besides the whole fixture at (10, 20).
    matrix.addFixture(PixmatFixtureInfo({id, a}, {3, 3}));

    matrix.rotateFixture({id, whole}, 90 + 0x10000); // truncated to 16 bits
    // The whole placement now matches the pair table at 90 degrees: (11, 20) and (11, 21).
    EXPECT_EQ(90u, matrix.getFixtureInfo({id, whole}).getRotation());
    EXPECT_EQ(std::vector<std::uint32_t>{a}, elementsAt(matrix, {11, 20}));
    EXPECT_EQ(std::vector<std::uint32_t>{b}, elementsAt(matrix, {11, 21}));
    EXPECT_TRUE(elementsAt(matrix, {10, 20}).empty());

    // A single element keeps its pixel and its rotation.
    matrix.rotateFixture({id, a}, 45);
    EXPECT_EQ(0u, matrix.getFixtureInfo({id, a}).getRotation());
    EXPECT_EQ(std::vector<std::uint32_t>{a}, elementsAt(matrix, {3, 3}));

    // The id + 5 key has no entry and is skipped. The other two shift by (-4, 1): the whole
    // fixture goes to (6, 21) with a and b at (7, 21) and (7, 22), and a alone goes from (3, 3) to
    // (-1, 4).
    matrix.moveFixtures({{id, whole}, {id + 5, whole}, {id, a}}, {-4, 1});
    EXPECT_EQ(QPoint(6, 21), matrix.getFixtureInfo({id, whole}).getPosition());
    EXPECT_EQ(std::vector<std::uint32_t>{a}, elementsAt(matrix, {7, 21}));
    EXPECT_EQ(std::vector<std::uint32_t>{b}, elementsAt(matrix, {7, 22}));
    EXPECT_EQ(std::vector<std::uint32_t>{a}, elementsAt(matrix, {-1, 4}));
    EXPECT_EQ(3u, matrix.getUsedPixelCount());
    // The pixel moved outside the matrix is counted but not a content.
    EXPECT_EQ(bitsOf({a, b}), contentsOf(matrix));
    matrix.removeFixture({id, a});
    // Removing a's own entry drops its outside pixel, leaving the two pixels of the whole
    // placement.
    EXPECT_EQ(2u, matrix.getUsedPixelCount());

    // A fixture that cannot be read contributes no fixels, and its rotation is kept.
    matrix.addFixture(PixmatFixtureInfo({500, whole}, {1, 1}));
    // Fixture 500 is not in the database, so its entry exists with no positions. Rotating it still
    // records the angle.
    matrix.rotateFixture({500, whole}, 180);
    EXPECT_EQ(180u, matrix.getFixtureInfo({500, whole}).getRotation());
    // Neither the add nor the rotation of fixture 500 added any pixels.
    EXPECT_EQ(2u, matrix.getUsedPixelCount());
}

TEST_F(PixelMatrixInProject, BoundsAndCropping)
{
    Archive::ConstObjectPtr<Fixture> fixture = commitFixture({{0, 0}, {cell, 0}, {0, cell}});
    const std::uint32_t id = fixture->getObjectId();
    PixelMatrix matrix;
    // A matrix with no entries has a null contents rect.
    EXPECT_TRUE(matrix.getContentsBoundingRect().isNull());
    // Without positions the bounding rect is the inverted extreme rect.
    const QRect empty = PixmatFixtureInfo({700, whole}, {0, 0}).getBoundingRect();
    EXPECT_EQ(INT_MAX, empty.left());
    EXPECT_EQ(INT_MAX, empty.top());
    EXPECT_EQ(INT_MIN, empty.right());
    EXPECT_EQ(INT_MIN, empty.bottom());

    matrix.setSize({30, 30});
    // The whole fixture covers (4, 5), (5, 5) and (4, 6). Its third element alone sits at (11, 8).
    matrix.addFixture(PixmatFixtureInfo({id, whole}, {4, 5}));
    matrix.addFixture(PixmatFixtureInfo({id, fixture->elementIds[2]}, {11, 8}));
    matrix.addFixture(PixmatFixtureInfo({700, whole}, {0, 0})); // no positions
    // The rect spans those pixels. The entry of fixture 700 has no positions, and its inverted
    // rect adds nothing.
    EXPECT_EQ(QRect(QPoint(4, 5), QPoint(11, 8)), matrix.getContentsBoundingRect());

    // Cropping to a rect at (2, 3) sizes the matrix and its cache to the rect's 10 by 6. Every
    // entry shifts by (-2, -3), even one with no positions: (4, 5) becomes (2, 2), (11, 8) becomes
    // (9, 5) and (0, 0) becomes (-2, -3).
    matrix.cropTo(QRect(QPoint(2, 3), QPoint(11, 8)));
    EXPECT_EQ(QSize(10, 6), matrix.getSize());
    EXPECT_EQ(QSize(10, 6), matrix.getContentCache().size);
    EXPECT_EQ(QPoint(2, 2), matrix.getFixtureInfo({id, whole}).getPosition());
    EXPECT_EQ(QPoint(9, 5), matrix.getFixtureInfo({id, fixture->elementIds[2]}).getPosition());
    EXPECT_EQ(QPoint(-2, -3), matrix.getFixtureInfo({700, whole}).getPosition());
    // The cache moved with the entries, so element 0 is now found at (2, 2).
    EXPECT_EQ(std::vector<std::uint32_t>{fixture->elementIds[0]}, elementsAt(matrix, {2, 2}));
    EXPECT_EQ(QRect(QPoint(2, 2), QPoint(9, 5)), matrix.getContentsBoundingRect());

    // A rect at the origin only resizes.
    matrix.cropTo(QRect(0, 0, 3, 3));
    EXPECT_EQ(QPoint(2, 2), matrix.getFixtureInfo({id, whole}).getPosition());
    EXPECT_EQ(QSize(3, 3), matrix.getSize());
}

TEST_F(PixelMatrixInProject, StreamLayoutAndTheCacheAfterLoading)
{
    Archive::ConstObjectPtr<Fixture> fixture = commitFixture({{0, 0}, {cell, 0}});
    const std::uint32_t id = fixture->getObjectId();
    PixelMatrix matrix;
    // setName turns the line break into a space.
    matrix.setName(QStringLiteral("Wall\nleft"));
    EXPECT_EQ(QStringLiteral("Wall left"), matrix.name);
    matrix.setName(QStringLiteral("M"));
    matrix.number = 2;
    matrix.matrixOption = 9;
    matrix.setSize({3, 1});
    // Two entries: the whole fixture at (1, 0) with rotation 0, and element 0 alone at (0, 0) with
    // rotation 7.
    matrix.addFixture(PixmatFixtureInfo({id, whole}, {1, 0}, 0));
    matrix.addFixture(PixmatFixtureInfo({id, fixture->elementIds[0]}, {0, 0}, 7));
    const QByteArray bytes = savedBytes(matrix);
    // The ids come from the database, so they are formatted as eight hex digits and spliced into
    // the expected layout.
    const QString idHex = QString("%1").arg(id, 8, 16, QChar('0'));
    const QString elementHex = QString("%1").arg(fixture->elementIds[0], 8, 16, QChar('0'));
    // name, number, size, the entries as a set in key order (the single element sorts before
    // the whole fixture), then the option.
    EXPECT_TRUE(sameBytes(hexBytes(("00000002 004D 00000002 00000003 00000001"
                                    "0009 00000002"
                                    "00B2 "
                                    + idHex + elementHex
                                    + "00000000 00000000 0007"
                                      "00B2 "
                                    + idHex
                                    + "FFFFFFFF 00000001 00000000 0000"
                                      "00000009")
                                       .toLatin1()
                                       .constData()),
                          bytes));
    // The saved bytes must also come back the same through binary, text and clone round trips.
    expectSameBytesAfterReloading(matrix);

    // A loaded matrix has an empty cache until asked for its contents.
    PixelMatrix loaded;
    loadBytes(loaded, bytes, CurrentVersion);
    EXPECT_TRUE(matrix == loaded); // the cache is not compared
    // Loading fills only the entries. The cache stays unsized and empty, and every entry's
    // positions are dirty.
    EXPECT_EQ(QSize(-1, -1), loaded.getContentCache().size);
    EXPECT_EQ(0u, loaded.getUsedPixelCount());
    EXPECT_TRUE(loaded.getFixtureInfo({id, whole}).arePositionsDirty());
    // Asking for the contents rebuilds the cache. The two pixels of the whole fixture plus the one
    // of the single element give three.
    EXPECT_EQ(bitsOf({fixture->elementIds[0], fixture->elementIds[1]}), contentsOf(loaded));
    EXPECT_EQ(3u, loaded.getUsedPixelCount());

    // The clone keeps the cache.
    std::unique_ptr<Archive::ObjectBase> copy(loaded.clone());
    // A clone copies the built cache, so it answers three without a rebuild.
    EXPECT_EQ(3u, static_cast<PixelMatrix &>(*copy).getUsedPixelCount());
}

TEST(PixelMatrix, OldAndDuplicateEntries)
{
    // Version 25: no option; an entry whose key was read already is dropped.
    const QByteArray v25 = hexBytes("00000000 00000001 00000005 00000005"
                                    "0009 00000002"
                                    "00B2 00000004 FFFFFFFF 00000001 00000002 0000"
                                    "00B2 00000004 FFFFFFFF 00000009 00000009 0000");
    PixelMatrix matrix;
    // The second entry repeats the key of the first and is dropped, so the first position (1, 2)
    // is kept. With no option field at this version, matrixOption reads 4.
    loadBytes(matrix, v25, 25);
    EXPECT_EQ(4u, matrix.matrixOption);
    ASSERT_EQ(1u, matrix.getFixtures().size());
    EXPECT_EQ(QPoint(1, 2), matrix.getFixtureInfo({4, whole}).getPosition());
    EXPECT_EQ(QSize(5, 5), matrix.getSize());

    PixelMatrix v26;
    // At version 26 the same bytes are followed by the option, which reads as 12. Saving then
    // writes a count of 1, the kept entry, and the option.
    loadBytes(v26, v25 + hexBytes("0000000C"), 26);
    EXPECT_EQ(12u, v26.matrixOption);
    // Saved: the one entry kept, then the option.
    EXPECT_TRUE(sameBytes(hexBytes("00000000 00000001 00000005 00000005 0009 00000001"
                                   "00B2 00000004 FFFFFFFF 00000001 00000002 0000 0000000C"),
                          savedBytes(v26)));
}

TEST_F(PixelMatrixInProject, FiltersAndRebuildingEveryMatrix)
{
    Archive::ConstObjectPtr<Fixture> fixture = commitFixture({{0, 0}, {cell, 0}});
    const std::uint32_t id = fixture->getObjectId();
    const std::uint32_t a = fixture->elementIds[0], b = fixture->elementIds[1];
    {
        // The matrix is added as object 3 of the matrix array in a committed transaction, so
        // buildCaches can find it in the database.
        Archive::EditContext edit(database.id);
        auto *matrix = new PixelMatrix;
        matrix->addFixture(PixmatFixtureInfo({id, whole}, {0, 0}));
        matrix->addFixture(PixmatFixtureInfo({id, a}, {5, 5}));
        addAt(PixelMatrix::ArrayId, 3, matrix);
        edit.commit();
    }
    // The filter keeps only element b, and every other element is left out of the cache.
    const PixelElementFilter onlyB = [&](std::uint32_t element) { return element == b; };
    Archive::EditContext edit(database.id);
    // Rebuilds the cache of every matrix in the database with the filter. getFromContext then
    // reads matrix 3 inside the open transaction.
    PixelMatrix::buildCaches(database.id, &onlyB);
    Archive::ConstObjectPtr<PixelMatrix> rebuilt = Archive::getFromContext(PixelMatrix::ArrayId, 3);
    // Of the three pixels only b's at (1, 0) is kept. a at (0, 0) and a alone at (5, 5) are
    // filtered out.
    EXPECT_EQ(1u, rebuilt->getUsedPixelCount());
    EXPECT_EQ(std::vector<std::uint32_t>{b}, elementsAt(*rebuilt, {1, 0}));
    // The filtered cache stays until the next rebuild.
    EXPECT_EQ(bitsOf({b}), contentsOf(*rebuilt));
    // buildCache without a filter brings back all three pixels.
    rebuilt->buildCache(database.id);
    EXPECT_EQ(3u, rebuilt->getUsedPixelCount());
}

// A fixture added and placed in one transaction, or removed in it, still takes its fixels
// with it when its entry goes.
TEST_F(PixelMatrixInProject, RemovingFindsFixturesOfThePendingTransaction)
{
    Archive::ConstObjectPtr<Fixture> committed = commitFixture({{0, 0}, {cell, 0}});
    Archive::EditContext edit(database.id);
    // This fixture exists only in the open transaction.
    Archive::ObjectPtr<Fixture> pending =
        addFixture(addModel(modelWithGeometry({{0, 0}, {cell, 0}, {2 * cell, 0}})));
    PixelMatrix matrix;
    matrix.addFixture(PixmatFixtureInfo({pending->getObjectId(), whole}, {0, 0}));
    matrix.addFixture(PixmatFixtureInfo({committed->getObjectId(), whole}, {0, 2}));
    // Three pixels come from the pending fixture and two from the committed one.
    EXPECT_EQ(5u, matrix.getUsedPixelCount());

    // Removing the pending fixture's entry still finds its geometry and takes its three pixels.
    matrix.removeFixture({pending->getObjectId(), whole});
    EXPECT_EQ(2u, matrix.getUsedPixelCount());

    // The committed fixture is removed in this transaction, yet removing its entry still clears
    // its two pixels.
    Archive::removeObject(Fixture::ArrayId, committed);
    matrix.removeFixture({committed->getObjectId(), whole});
    EXPECT_EQ(0u, matrix.getUsedPixelCount());
}

} // namespace
