/*
 * Lays out placed fixtures on a grid of pixels and keeps an index from each matrix pixel to the
 * fixels on it. PixmatFixtureInfo turns a whole-fixture entry into pixels by reading its fixture
 * and model and rotating the model's geometry points, caching the result until its position or
 * rotation changes. PixelContentCache files each fixel under its pixel, in an inside or outside
 * map chosen by the matrix size. PixelMatrix owns the entries and the cache and keeps them in
 * step: fixels are removed or moved at an entry's current positions, so the cache must be updated
 * before the entry's position or rotation is changed. Loading leaves a cache sized (-1, -1), which
 * buildCache, buildCaches or getFixelContents fills.
 */
#include "model/pixels/pixel_matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <boost/dynamic_bitset.hpp>

#include "frelm_core/record_names.h"
#include "frelm_core/stream_containers.h"
#include "model/patching/fixture.h"
#include "project_store/archive/database.h"

namespace {

// The database id read by every method here that takes no dbId.
constexpr std::uint32_t CurrentDatabase = 0;

// pi / 180 as a single-precision value.
constexpr float degreesToRadians = 0.017453292f;

// floor, kept within the range of int so that a far-off fixel of damaged data stays a
// far-off pixel instead of an undefined conversion.
int floorToPixel(float value)
{
    const float floored = std::floor(value);
    // Written as a negated comparison so that NaN also returns INT_MIN, since every comparison
    // with NaN is false.
    if (!(floored > static_cast<float>(INT_MIN)))
        return INT_MIN;
    // INT_MAX converts to 2^31 as a float, so a floored value of 2^31 or more is clamped instead
    // of converted out of range.
    if (!(floored < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(floored);
}

// The fixture as the calling thread's transaction sees it, else the committed one: an entry
// of a fixture added in this transaction, or of one removed in it, still finds its fixels.
Archive::ConstObjectPtr<Fixture> readPlacedFixture(std::uint32_t fixtureId)
{
    // Looked up in the calling thread's transaction first; an empty result falls back to the
    // committed fixture.
    Archive::ConstObjectPtr<Fixture> fixture =
        Archive::getFromContext(Fixture::ArrayId, fixtureId, CurrentDatabase);
    if (!fixture)
        fixture = Archive::get(Fixture::ArrayId, fixtureId, CurrentDatabase);
    return fixture;
}

} // namespace

// ---------------------------------------------------------------------------------------
// PixmatFixtureInfo

PixmatFixtureInfo::PixmatFixtureInfo(const PixelMatrixContentKey &key, const QPoint &position,
                                     std::uint16_t rotation)
    : fixtureId(key.fixtureId),
      elementId(key.elementId),
      m_position(position),
      m_rotation(rotation)
{}

// Load reads the four stored fields and drops the cached positions, so the next getFixelPositions
// recomputes them from the loaded position and rotation.
void PixmatFixtureInfo::load(InStream &in)
{
    in >> fixtureId >> elementId >> m_position >> m_rotation;
    m_fixelPositions.clear();
    m_positionsDirty = true;
}

// Writes the fields in the order load reads them; the cached fixel positions are never stored.
void PixmatFixtureInfo::save(OutStream &out) const
{
    out << fixtureId << elementId << m_position << m_rotation;
}

void PixmatFixtureInfo::setPosition(const QPoint &position)
{
    m_position = position;
    // Only marks the cache dirty; because removal reads positions through getFixelPositions, a
    // content cache must drop this entry's fixels before this call, or it would look for them at
    // the new positions.
    m_positionsDirty = true;
}

void PixmatFixtureInfo::setRotation(std::uint16_t rotation)
{
    m_rotation = rotation;
    m_positionsDirty = true;
}

const std::vector<QPoint> &PixmatFixtureInfo::getFixelPositions(std::uint32_t dbId) const
{
    if (m_positionsDirty)
        cacheFixelPositions(dbId);
    return m_fixelPositions;
}

void PixmatFixtureInfo::cacheFixelPositions(std::uint32_t dbId) const
{
    // The flag is cleared before any read, so an unreadable fixture or model leaves an empty list
    // that is not retried until the next position or rotation change.
    m_fixelPositions.clear();
    m_positionsDirty = false;
    // A single-element entry is one fixel at its own position, with no database read.
    if (!isWholeFixture()) {
        m_fixelPositions.push_back(m_position);
        return;
    }
    const Archive::ConstObjectPtr<Fixture> fixture =
        Archive::getFromContext(Fixture::ArrayId, fixtureId, dbId);
    if (!fixture)
        return;
    const Archive::ConstObjectPtr<FixtureModel> model =
        Archive::getFromContext(FixtureModel::ArrayId, fixture->modelId, dbId);
    if (!model)
        return;
    m_fixelPositions.reserve(model->spec.geometry.size());
    calculateFixelMatrixPositions(model->spec, m_position, m_rotation, model->spec.geometry,
                                  m_fixelPositions);
}

QRect PixmatFixtureInfo::getBoundingRect() const
{
    // With no positions the loop never runs, leaving an inverted rect whose left exceeds its
    // right.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const QPoint &p : getFixelPositions(CurrentDatabase)) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    }
    QRect rect;
    // setCoords takes inclusive corners: fixels at (2, 3) and (4, 5) give a 3 x 3 rect.
    rect.setCoords(left, top, right, bottom);
    return rect;
}

void PixmatFixtureInfo::calculateFixelMatrixPositions(
    const FixtureModelSpec &spec, const QPoint &origin, std::uint16_t rotation,
    const std::vector<FixtureModelSpec::GeometryPoint> &geometry, std::vector<QPoint> &positions)
{
    const float ox = static_cast<float>(origin.x());
    const float oy = static_cast<float>(origin.y());
    // The rotation centre: the centre of the fixture's area placed at the origin.
    const QSizeF area = spec.getArea();
    const float cx = static_cast<float>(area.width()) * 0.5f + ox;
    const float cy = static_cast<float>(area.height()) * 0.5f + oy;

    // Rotation is taken modulo 360, so 450 turns like 90.
    const float angle = static_cast<float>(rotation % 360) * degreesToRadians;
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));

    // Offsets are spread so that a turned grid still gives each fixel a pixel of its own:
    // by 1 at multiples of 90 degrees, by sqrt(2) at 45.
    const unsigned q = rotation % 90;
    // a is the distance to the nearest multiple of 90: rotation 30 gives a = 30 and scale 1 / cos
    // 30, about 1.155; rotation 45 gives about 1.414; 90 gives 1.
    const unsigned a = q < 45 ? q : 90 - q;
    const float scale = static_cast<float>(
        1.0 / std::cos(static_cast<double>(static_cast<float>(a) * degreesToRadians)));

    constexpr float fixedOne = 1.0f / 65536.0f;
    for (const FixtureModelSpec::GeometryPoint &point : geometry) {
        // 0.5: the centre of the element's cell.
        const float x = (static_cast<float>(point.first) * fixedOne + ox + 0.5f - cx) * scale;
        const float y = (static_cast<float>(point.second) * fixedOne + oy + 0.5f - cy) * scale;
        const float cxX = c * x;
        const float syY = s * y;
        const float sxX = s * x;
        const float cyY = c * y;
        const float X = cxX - syY + cx;
        const float Y = sxX + cyY + cy;
        positions.emplace_back(floorToPixel(X), floorToPixel(Y));
    }
}

// ---------------------------------------------------------------------------------------
// PixelContentCache

bool PixelContentCache::isIncluded(const QPoint &pixel) const
{
    // Half-open ranges: a 50 x 50 matrix includes 0..49 on each axis; the default size (-1, -1)
    // includes no pixel, so every fixel goes to the outside map.
    return pixel.x() >= 0 && pixel.x() < size.width() && pixel.y() >= 0
           && pixel.y() < size.height();
}

void PixelContentCache::addInfo(const QPoint &pixel, std::uint32_t fixtureId,
                                std::uint32_t elementId)
{
    // operator[] creates the pixel's list on its first fixel; an equal pair already on the pixel
    // is appended again.
    mapOf(pixel)[pixel].push_back({fixtureId, elementId});
}

void PixelContentCache::removeInfo(const QPoint &pixel, std::uint32_t fixtureId,
                                   std::uint32_t elementId)
{
    ContentMap &map = mapOf(pixel);
    const auto found = map.find(pixel);
    if (found == map.end())
        return;
    Contents &contents = found->second;
    const auto pair =
        std::find(contents.begin(), contents.end(), PixelMatrixContentKey{fixtureId, elementId});
    if (pair == contents.end())
        return;
    contents.erase(pair);
    // Dropping an emptied pixel keeps the rule that no list is empty, which getUsedPixelCount
    // relies on.
    if (contents.empty())
        map.erase(found);
}

void PixelContentCache::addFixtureInfo(const PixmatFixtureInfo &entry, std::uint32_t dbId,
                                       const PixelElementFilter *filter)
{
    if (!entry.isWholeFixture()) {
        // A single-element entry is tested by its own element id.
        if (filter && !(*filter)(entry.elementId))
            return;
        addInfo(entry.getPosition(), entry.fixtureId, entry.elementId);
        return;
    }
    const Archive::ConstObjectPtr<Fixture> fixture =
        Archive::getFromContext(Fixture::ArrayId, entry.fixtureId, dbId);
    if (!fixture)
        return;
    const std::vector<QPoint> &positions = entry.getFixelPositions(dbId);
    const std::vector<std::uint32_t> &elements = fixture->visibleElementIds;
    // Positions and visible elements pair by index and only the shorter length is used: 4
    // positions and 3 visible elements add 3 fixels.
    const std::size_t common = std::min(positions.size(), elements.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (filter && !(*filter)(elements[i]))
            continue;
        addInfo(positions[i], entry.fixtureId, elements[i]);
    }
}

void PixelContentCache::forEachFixel(
    const PixmatFixtureInfo &entry,
    const std::function<void(const QPoint &, std::uint32_t)> &visit) const
{
    if (!entry.isWholeFixture()) {
        visit(entry.getPosition(), entry.elementId);
        return;
    }
    // Unlike addFixtureInfo this reads through readPlacedFixture, so a fixture removed in the
    // current transaction still yields its fixels; no filter is applied, and removeInfo ignores
    // pairs that a filtered build left out.
    const Archive::ConstObjectPtr<Fixture> fixture = readPlacedFixture(entry.fixtureId);
    if (!fixture)
        return;
    const std::vector<QPoint> &positions = entry.getFixelPositions(CurrentDatabase);
    const std::vector<std::uint32_t> &elements = fixture->visibleElementIds;
    const std::size_t common = std::min(positions.size(), elements.size());
    for (std::size_t i = 0; i < common; ++i)
        visit(positions[i], elements[i]);
}

void PixelContentCache::removeAllFixtureInfo(const PixmatFixtureInfo &entry)
{
    forEachFixel(entry, [&](const QPoint &pixel, std::uint32_t elementId) {
        removeInfo(pixel, entry.fixtureId, elementId);
    });
}

void PixelContentCache::moveFixture(const PixmatFixtureInfo &entry, const QPoint &delta)
{
    forEachFixel(entry, [&](const QPoint &pixel, std::uint32_t elementId) {
        removeInfo(pixel, entry.fixtureId, elementId);
        // The add picks its map by the new pixel, so a fixel moved across the matrix edge changes
        // map.
        addInfo(pixel + delta, entry.fixtureId, elementId);
    });
}

void PixelContentCache::setSize(const QSize &newSize)
{
    auto inside = [&](const QPoint &p) {
        return p.x() >= 0 && p.x() < newSize.width() && p.y() >= 0 && p.y() < newSize.height();
    };
    ContentMap movedIn, movedOut;
    for (auto it = insideMap.begin(); it != insideMap.end();) {
        // The iterator is advanced before extract, which invalidates current.
        auto current = it++;
        if (!inside(current->first))
            movedOut.insert(insideMap.extract(current));
    }
    for (auto it = outsideMap.begin(); it != outsideMap.end();) {
        auto current = it++;
        if (inside(current->first))
            movedIn.insert(outsideMap.extract(current));
    }
    // Node handles move without copying the lists; moved pixels are collected apart so the second
    // loop does not rescan them, and merge cannot collide because each pixel is in only one map.
    insideMap.merge(movedIn);
    outsideMap.merge(movedOut);
    size = newSize;
}

void PixelContentCache::buildCache(
    const std::map<PixelMatrixContentKey, PixmatFixtureInfo> &entries, const QSize &newSize,
    std::uint32_t dbId, const PixelElementFilter *filter)
{
    // The size is set before adding so mapOf files each fixel under the new size.
    size = newSize;
    insideMap.clear();
    outsideMap.clear();
    for (const auto &entry : entries)
        addFixtureInfo(entry.second, dbId, filter);
}

// ---------------------------------------------------------------------------------------
// PixelMatrix

void PixelMatrix::load(InStream &in)
{
    in >> name >> number >> m_size;
    m_fixtures.clear();
    // A later entry with a key already read is dropped.
    StreamLayout::readSequence<PixmatFixtureInfo>(in, TAG_set, [&](PixmatFixtureInfo &&entry) {
        m_fixtures.emplace(entry.getKey(), std::move(entry));
    });
    // The matrix option was added in version 26.
    if (in.version >= 26)
        in >> matrixOption;
    // The default cache has size (-1, -1), which differs from any loaded size, so getFixelContents
    // rebuilds it.
    m_cache = PixelContentCache();
}

void PixelMatrix::save(OutStream &out) const
{
    out << name << number << m_size;
    out.writeStartTag(TAG_set, true);
    // The count precedes the entries, which go out in key order; matrixOption is always written,
    // though load reads it only from version 26.
    out << static_cast<unsigned int>(m_fixtures.size());
    for (const auto &entry : m_fixtures)
        out << entry.second;
    out.writeEndTag(TAG_set);
    out << matrixOption;
}

Archive::ObjectBase *PixelMatrix::clone() const
{
    return new PixelMatrix(*this);
}

void PixelMatrix::setName(const QString &text)
{
    name = singleLineName(text);
}

void PixelMatrix::setSize(const QSize &size)
{
    m_size = size;
    m_cache.setSize(size);
}

void PixelMatrix::addFixture(const PixmatFixtureInfo &entry)
{
    // The cache gets fixels only on a new insertion, so a repeated key does not add them twice.
    const auto inserted = m_fixtures.emplace(entry.getKey(), entry);
    if (inserted.second)
        m_cache.addFixtureInfo(inserted.first->second, CurrentDatabase);
}

void PixelMatrix::removeFixture(const PixelMatrixContentKey &key)
{
    const auto found = m_fixtures.find(key);
    if (found == m_fixtures.end())
        return;
    // The cache is cleared first because forEachFixel needs the entry still present.
    m_cache.removeAllFixtureInfo(found->second);
    m_fixtures.erase(found);
}

bool PixelMatrix::containsFixture(const PixelMatrixContentKey &key) const
{
    return m_fixtures.count(key) != 0;
}

void PixelMatrix::moveFixtures(const std::list<PixelMatrixContentKey> &keys, const QPoint &delta)
{
    for (const PixelMatrixContentKey &key : keys) {
        const auto found = m_fixtures.find(key);
        if (found == m_fixtures.end())
            continue;
        PixmatFixtureInfo &entry = found->second;
        // The cache moves while the entry still holds its old positions; setPosition then marks
        // them dirty.
        m_cache.moveFixture(entry, delta);
        entry.setPosition(entry.getPosition() + delta);
    }
}

void PixelMatrix::rotateFixture(const PixelMatrixContentKey &key, std::uint32_t rotation)
{
    const auto found = m_fixtures.find(key);
    if (found == m_fixtures.end())
        return;
    PixmatFixtureInfo &entry = found->second;
    // An entry with one fixel, or none, keeps its rotation; this also covers a whole fixture whose
    // model has a single geometry point.
    if (entry.getFixelPositions(CurrentDatabase).size() == 1)
        return;
    m_cache.removeAllFixtureInfo(entry);
    entry.setRotation(static_cast<std::uint16_t>(rotation));
    m_cache.addFixtureInfo(entry, CurrentDatabase);
}

std::list<PixmatFixtureInfo> PixelMatrix::getFixture(const PixelMatrixContentKey &key) const
{
    std::list<PixmatFixtureInfo> entries;
    // Element id 0 is the smallest, so lower_bound finds the fixture's first key; its
    // whole-fixture key sorts last.
    for (auto it = m_fixtures.lower_bound({key.fixtureId, 0});
         it != m_fixtures.end() && it->first.fixtureId == key.fixtureId; ++it) {
        if (!it->second.isWholeFixture() || key.elementId == PixelMatrixContentKey::WholeFixture)
            entries.push_back(it->second);
    }
    return entries;
}

PixmatFixtureInfo PixelMatrix::getFixtureInfo(const PixelMatrixContentKey &key) const
{
    const auto found = m_fixtures.find(key);
    return found == m_fixtures.end() ? PixmatFixtureInfo() : found->second;
}

std::uint32_t PixelMatrix::getUsedPixelCount() const
{
    // Counts map keys, which are distinct pixels because no list is empty and a pixel is in only
    // one map.
    return static_cast<std::uint32_t>(m_cache.insideMap.size() + m_cache.outsideMap.size());
}

void PixelMatrix::getFixelContents(StreamBitSet &elementIds) const
{
    // Only a size mismatch triggers the rebuild, done without a filter.
    if (m_cache.size != m_size)
        buildCache(CurrentDatabase);
    for (const auto &pixel : m_cache.insideMap) {
        for (const PixelMatrixContentKey &fixel : pixel.second) {
            if (fixel.elementId < elementIds.size())
                elementIds.set(fixel.elementId);
        }
    }
}

QRect PixelMatrix::getContentsBoundingRect() const
{
    QRect bounds;
    for (const auto &entry : m_fixtures) {
        // Entries without positions are skipped, since their bounding rect is the inverted INT_MAX
        // / INT_MIN one; united ignores the initial null rect.
        if (entry.second.getFixelPositions(CurrentDatabase).empty())
            continue;
        bounds = bounds.united(entry.second.getBoundingRect());
    }
    return bounds;
}

void PixelMatrix::cropTo(const QRect &rect)
{
    if (rect.topLeft() != QPoint(0, 0)) {
        const QPoint delta(-rect.left(), -rect.top());
        for (auto &entry : m_fixtures) {
            m_cache.moveFixture(entry.second, delta);
            entry.second.setPosition(entry.second.getPosition() + delta);
        }
    }
    // Example: rect (5, 3)-(14, 12) shifts every entry by (-5, -3) and gives size 10 x 10; setSize
    // then re-files pixels that the move filed under the old size.
    setSize(QSize(rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1));
}

void PixelMatrix::buildCache(std::uint32_t dbId, const PixelElementFilter *filter) const
{
    m_cache.buildCache(m_fixtures, m_size, dbId, filter);
}

void PixelMatrix::buildCaches(std::uint32_t dbId, const PixelElementFilter *filter)
{
    // Each matrix is rebuilt through its modifiable copy; buildCache is const because the cache is
    // mutable.
    for (auto it = Archive::getModIterator<PixelMatrix>(ArrayId, dbId); it.next();)
        it.getMod()->buildCache(dbId, filter);
}
