#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "model/fixtures/fixture_model.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// Names a placed entry of a pixel matrix: a whole fixture (element id WholeFixture) or one
// fixture element. Ordered by fixture id, then element id, both unsigned.
struct PixelMatrixContentKey
{
    static constexpr std::uint32_t WholeFixture = 0xFFFFFFFFu;

    std::uint32_t fixtureId = 0xFFFFFFFFu;  // array 2
    std::uint32_t elementId = WholeFixture; // array 3

    bool operator<(const PixelMatrixContentKey &o) const
    {
        return fixtureId != o.fixtureId ? fixtureId < o.fixtureId : elementId < o.elementId;
    }
    bool operator==(const PixelMatrixContentKey &o) const
    {
        return fixtureId == o.fixtureId && elementId == o.elementId;
    }
};

// Leaves elements out of a content cache: called with an element id, false leaves it out.
using PixelElementFilter = std::function<bool(std::uint32_t elementId)>;

// One placed entry of a pixel matrix: a whole fixture with the origin of its model's
// element grid at `position`, or one element on its own pixel. The matrix pixel of each of
// its fixels is cached (mutable state of an otherwise constant entry) and recomputed when a
// change of position or rotation has made it dirty.
class PixmatFixtureInfo
{
    STREAM_VALUE_TAG(Quorvel::Tag::PixmatFixtureInfo)

public:
    PixmatFixtureInfo() = default;
    PixmatFixtureInfo(const PixelMatrixContentKey &key, const QPoint &position,
                      std::uint16_t rotation = 0);

    void load(InStream &in);
    void save(OutStream &out) const;

    // The stored fields; the cached positions are derived and not compared.
    bool operator==(const PixmatFixtureInfo &o) const
    {
        return fixtureId == o.fixtureId && elementId == o.elementId && m_position == o.m_position
               && m_rotation == o.m_rotation;
    }
    bool operator!=(const PixmatFixtureInfo &o) const { return !(*this == o); }

    PixelMatrixContentKey getKey() const { return {fixtureId, elementId}; }
    bool isWholeFixture() const { return elementId == PixelMatrixContentKey::WholeFixture; }

    const QPoint &getPosition() const { return m_position; }
    void setPosition(const QPoint &position);
    std::uint16_t getRotation() const { return m_rotation; }
    void setRotation(std::uint16_t rotation);
    bool arePositionsDirty() const { return m_positionsDirty; }

    // The matrix pixel of each fixel, in the order of the model's geometry points (which pair
    // by index with the fixture's visible elements); recomputed in that database first when
    // dirty.
    const std::vector<QPoint> &getFixelPositions(std::uint32_t dbId) const;
    // Recomputes the fixel positions, reading the fixture and its model as the calling
    // thread's transaction on the database sees them, and clears the dirty flag. A fixture
    // or model that cannot be read leaves no positions.
    void cacheFixelPositions(std::uint32_t dbId) const;
    // Smallest and largest x and y of the fixel positions (recomputed in the current
    // database when dirty); without positions, left = top = INT_MAX, right = bottom = INT_MIN.
    QRect getBoundingRect() const;

    // One matrix pixel per geometry point, appended to `positions`: each point (16.16 in
    // element-grid units) is taken about the centre of the fixture's area placed at
    // `origin`, spread by 1 / cos of the angle to the nearest multiple of 90 degrees,
    // rotated, and floored. Single-precision arithmetic, as the stored layouts were made with.
    static void calculateFixelMatrixPositions(
        const FixtureModelSpec &spec, const QPoint &origin, std::uint16_t rotation,
        const std::vector<FixtureModelSpec::GeometryPoint> &geometry,
        std::vector<QPoint> &positions);

    std::uint32_t fixtureId = 0xFFFFFFFFu;
    std::uint32_t elementId = PixelMatrixContentKey::WholeFixture;

private:
    QPoint m_position;
    std::uint16_t m_rotation = 0; // degrees, used modulo 360
    mutable std::vector<QPoint> m_fixelPositions;
    mutable bool m_positionsDirty = true;
};

// Matrix pixels ordered row by row from the top, left to right (y, then x, signed).
struct PixelOrder
{
    bool operator()(const QPoint &a, const QPoint &b) const
    {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    }
};

// Which fixels fall on which pixel of a matrix; never stored. Pixels within the size are in
// the inside map, every other pixel in the outside map; no pixel has an empty list.
class PixelContentCache
{
public:
    // The fixture and element of each fixel on a pixel (never a whole-fixture key), in the
    // order they were added.
    using Contents = std::vector<PixelMatrixContentKey>;
    using ContentMap = std::map<QPoint, Contents, PixelOrder>;

    bool isIncluded(const QPoint &pixel) const;

    void addInfo(const QPoint &pixel, std::uint32_t fixtureId, std::uint32_t elementId);
    // Removes the first equal pair; an absent pixel or pair changes nothing.
    void removeInfo(const QPoint &pixel, std::uint32_t fixtureId, std::uint32_t elementId);

    // Adds the fixels of one entry, the fixture read as the calling thread's transaction on
    // the database sees it. A fixture placed whole adds its visible elements only.
    void addFixtureInfo(const PixmatFixtureInfo &entry, std::uint32_t dbId,
                        const PixelElementFilter *filter = nullptr);
    // Removes the fixels of one entry at its current positions: remove before changing
    // position or rotation.
    void removeAllFixtureInfo(const PixmatFixtureInfo &entry);
    // Moves the fixels of one entry by delta; the entry itself is left as it is.
    void moveFixture(const PixmatFixtureInfo &entry, const QPoint &delta);

    // Re-files the pixels between the two maps for a new size; lists move unchanged.
    void setSize(const QSize &size);
    // Rebuilds from scratch for the entries, in key order.
    void buildCache(const std::map<PixelMatrixContentKey, PixmatFixtureInfo> &entries,
                    const QSize &size, std::uint32_t dbId,
                    const PixelElementFilter *filter = nullptr);

    ContentMap insideMap;
    ContentMap outsideMap;
    QSize size{-1, -1};

private:
    ContentMap &mapOf(const QPoint &pixel) { return isIncluded(pixel) ? insideMap : outsideMap; }
    // Calls visit(pixel, element id) for each fixel of the entry at its current positions,
    // the fixture read in the current database.
    void forEachFixel(const PixmatFixtureInfo &entry,
                      const std::function<void(const QPoint &, std::uint32_t)> &visit) const;
};

// Patched fixtures laid out on a grid of pixels (array 8), with the per-pixel index of the
// fixels on it. Frame arrays and pixel effects address fixtures through it.
class PixelMatrix : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::PixelMatrix)

public:
    static constexpr std::uint32_t ArrayId = 8;

    using Entries = std::map<PixelMatrixContentKey, PixmatFixtureInfo>;

    PixelMatrix() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // The stored fields; the content cache is derived and not compared.
    bool operator==(const PixelMatrix &o) const
    {
        return name == o.name && number == o.number && m_size == o.m_size
               && m_fixtures == o.m_fixtures && matrixOption == o.matrixOption;
    }
    bool operator!=(const PixelMatrix &o) const { return !(*this == o); }

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    const QSize &getSize() const { return m_size; }
    // Stores the size and re-files the cache for it (without building it).
    void setSize(const QSize &size);

    // The placed entries in key order.
    const Entries &getFixtures() const { return m_fixtures; }
    // The content cache: its inside map lists the pixels within the matrix that hold fixels,
    // row by row, with the elements on each.
    const PixelContentCache &getContentCache() const { return m_cache; }

    // A key that is already placed leaves everything as it is.
    void addFixture(const PixmatFixtureInfo &entry);
    void removeFixture(const PixelMatrixContentKey &key);
    bool containsFixture(const PixelMatrixContentKey &key) const;
    // Keys that are not placed are skipped.
    void moveFixtures(const std::list<PixelMatrixContentKey> &keys, const QPoint &delta);
    // Rotation is stored only for an entry with more than one fixel.
    void rotateFixture(const PixelMatrixContentKey &key, std::uint32_t rotation);

    // Copies of the placed entries of the key's fixture, in key order: its single elements,
    // and the whole-fixture entry too when the key names the whole fixture.
    std::list<PixmatFixtureInfo> getFixture(const PixelMatrixContentKey &key) const;
    // A copy of the entry, or a default entry when the key is not placed.
    PixmatFixtureInfo getFixtureInfo(const PixelMatrixContentKey &key) const;

    // Distinct pixels holding at least one fixel, within the matrix or not.
    std::uint32_t getUsedPixelCount() const;
    // Sets the bit of every element on a pixel within the matrix (building the cache first
    // when it was made for another size); ids outside the bitset are skipped.
    void getFixelContents(StreamBitSet &elementIds) const;
    // The union of the entries' fixel rectangles; the null rect for an empty matrix.
    QRect getContentsBoundingRect() const;
    // Shifts every entry so that the rect's top-left becomes (0, 0) and takes the rect's size.
    void cropTo(const QRect &rect);

    void buildCache(std::uint32_t dbId, const PixelElementFilter *filter = nullptr) const;
    // Rebuilds the cache of every pixel matrix of the database, inside the calling thread's
    // edit transaction on it.
    static void buildCaches(std::uint32_t dbId, const PixelElementFilter *filter = nullptr);

    QString name;
    std::uint32_t number = 0;
    std::uint32_t matrixOption = 4; // carried, not interpreted

private:
    QSize m_size{50, 50};
    Entries m_fixtures;
    mutable PixelContentCache m_cache;
};
