/*
 * Builds and updates the run-time patch index. activateProject reads controllers, then fixture
 * elements, then universes from database 0 under the write lock, and then connects three array
 * transponders whose signals call the handlers directly. Each handler compares the old and new
 * handle of every changed object and applies the difference to the record container and to each
 * element's counts (controller → universe → count). An element's bit in a controller's patched set
 * is set with its first count there and cleared with its last, unless that controller's DVI matrix
 * shows the element. Proxies credit a touch panel's universe to the controller that drives it, and
 * the counts move between the two when a proxy changes.
 */
#include "appengine/patch_cache.h"

#include <algorithm>
#include <iterator>

#include <QReadLocker>
#include <QWriteLocker>

#include "appengine/usage_tracker.h"
#include "model/hardware/controller.h"
#include "model/patching/fixture_element.h"
#include "model/pixels/pixel_matrix.h"
#include "project_store/archive/database.h"

namespace {

// Store array ids of fixture elements, controllers and universes, the same numbers the header
// gives for the three handled arrays.
constexpr std::uint32_t FixtureElementArray = 3;
constexpr std::uint32_t ControllerArray = 19;
constexpr std::uint32_t UniverseArray = 30;

using PatchRecords = std::set<PatchRecord>;

// The first DMX output of a touch-panel controller: the universe that a proxying controller
// drives for it.
Universe::Output proxiedOutput()
{
    return Universe::Output(Universe::DriverDmx, 0);
}

// The layout whose pixture container holds a video controller's pixtures: the pixture
// entries of the controller's universes are filed under it. None when the controller is
// gone or is no video controller.
std::uint32_t layoutOfController(std::uint32_t controllerId)
{
    const Archive::ConstObjectPtr<Controller> controller =
        Archive::get(ControllerArray, controllerId);
    return controller ? controller->getLayoutId() : PatchCache::none;
}

// The records of `from` that `to` lacks, by full equality (a pixture record's set orders by
// slot, start and patch point type only, so an equal key with another count differs).
Universe::PixturePatches missingPixtureRecords(const Universe::PixturePatches &from,
                                               const Universe::PixturePatches &to)
{
    Universe::PixturePatches missing;
    for (const YmrPatchRecord &record : from) {
        const auto found = to.find(record);
        // The set finds a record by slot, start and patch point type only. A found record that
        // still differs, say count 4 against 6, is reported as missing, so a changed count appears
        // as one record removed and one added.
        if (found == to.end() || *found != record)
            missing.insert(record);
    }
    return missing;
}

PatchRecords missingPatchRecords(const PatchRecords &from, const PatchRecords &to)
{
    PatchRecords missing;
    // Both sets are sorted by PatchRecord's ordering, as set_difference needs: from {a, b, c} and
    // to {b} give {a, c}.
    std::set_difference(from.begin(), from.end(), to.begin(), to.end(),
                        std::inserter(missing, missing.end()));
    return missing;
}

const StreamBitSet &emptyBits()
{
    // One shared bitset of 0 bits, returned for controller ids beyond the table.
    static const StreamBitSet empty;
    return empty;
}

} // namespace

PatchCache &PatchCache::get()
{
    // Never deleted, so references and views handed out stay valid up to process exit.
    static PatchCache *const cache = new PatchCache;
    return *cache;
}

PatchCache::PatchCache()
{
    // Every patched set gets one bit per possible element from the start, so set and reset by an
    // element id below ElementCapacity stay in range; the DVI sets start with 0 bits.
    for (StreamBitSet &elements : m_patchedFixels)
        elements.resize(ElementCapacity);
    // The lambda runs once per process however many caches are made; registering the types lets
    // the patchChanged arguments travel through queued connections.
    static const int registered = [] {
        qRegisterMetaType<std::set<Archive::ObjectId>>("std::set<Archive::ObjectId>");
        return qRegisterMetaType<PatchRecordChangeSet>("PatchRecordChangeSet");
    }();
    Q_UNUSED(registered);
}

PatchCache::~PatchCache() = default;

// -- Activation ---------------------------------------------------------------------------

void PatchCache::activateProject(ProgressHandler *)
{
    {
        // The lock covers all three passes, and activation emits no signal.
        QWriteLocker locker(&m_lock);
        // Controllers first: the proxied universes decide which controller an element's
        // patch on them counts for.
        auto controllers = Archive::getIterator<Controller>(ControllerArray, 0);
        while (controllers.next()) {
            const std::uint32_t controllerId = controllers.current().objectId();
            const std::uint32_t matrixId = controllers->getDviPixelMatrixId();
            // DVI elements are ORed into the patched bits before any counts exist, so a shown
            // element stays patched whatever its records.
            if (matrixId != none)
                addDviFixelsLocked(controllerId, matrixId);
            const std::uint32_t wnbId = controllers->getProxiedWnbId();
            if (wnbId != none) {
                // The universe comes from the usage tracker, so the tracker has to be rebuilt
                // before activation.
                const std::uint32_t universeId =
                    UsageTracker::getUniverseId(wnbId, proxiedOutput());
                if (universeId != none)
                    m_proxiedUniverses[universeId] = Proxy(controllerId, wnbId);
            }
        }

        auto elements = Archive::getIterator<FixtureElement>(FixtureElementArray, 0);
        // The container reports the universes it changes into this set, which activation never
        // reads.
        UniverseIds scratch;
        while (elements.next()) {
            const std::uint32_t elementId = elements.current().objectId();
            const PatchRecords &records = elements->getPatchRecords();
            m_container.addFixtures(elements->fixtureId, elementId, records, scratch);
            addPatchedFixelsLocked(elementId, records);
        }

        auto universes = Archive::getIterator<Universe>(UniverseArray, 0);
        while (universes.next()) {
            const Universe::PixturePatches &pixtures = universes->getPatchedPixtures();
            if (pixtures.empty())
                continue;
            // Filed under the video controller's layout; without one the entries would pass
            // for fixture entries, so a damaged universe adds none.
            const std::uint32_t layoutId = layoutOfController(universes->controllerId);
            if (layoutId != none)
                m_container.addPixtures(layoutId, universes.current().objectId(), pixtures);
        }
    }

    // Dropping the old transponders before making new ones keeps a second activation from
    // connecting each handler twice.
    m_feeds.clear();
    const std::pair<std::uint32_t, void (PatchCache::*)(const Archive::ArrayChangeSignal &)>
        handlers[] = {{ControllerArray, &PatchCache::onControllerArrayChange},
                      {UniverseArray, &PatchCache::onUniverseArrayChange},
                      {FixtureElementArray, &PatchCache::onFixtureElementArrayChange}};
    for (const auto &handler : handlers) {
        auto feed = std::make_unique<Archive::ArrayTransponder>(handler.first, 0);
        // A direct connection runs the handler on the thread that emits, the thread that commits,
        // which is where the header requires changes to happen.
        QObject::connect(feed.get(), &Archive::ArrayTransponder::arrayChanged, this, handler.second,
                         Qt::DirectConnection);
        m_feeds.push_back(std::move(feed));
    }
}

void PatchCache::deactivateProject(ProgressHandler *)
{
    // The feeds go first, so no later commit reaches the handlers while the tables are emptied.
    m_feeds.clear();
    QWriteLocker locker(&m_lock);
    m_container.clear();
    m_highlightControllerId = none;
    m_patchHighlighted = false;
    m_proxiedUniverses.clear();
    for (ElementPatchCounts &counts : m_elementPatchCounts)
        counts.clear();
    for (StreamBitSet &elements : m_dviFixels)
        elements.resize(0);
    for (StreamBitSet &elements : m_patchedFixels)
        elements.reset();
}

// -- DVI output ---------------------------------------------------------------------------

void PatchCache::addDviFixels(std::uint32_t controllerId, std::uint32_t pixelMatrixId)
{
    QWriteLocker locker(&m_lock);
    addDviFixelsLocked(controllerId, pixelMatrixId);
}

void PatchCache::addDviFixelsLocked(std::uint32_t controllerId, std::uint32_t pixelMatrixId)
{
    if (controllerId >= ControllerCapacity)
        return;
    const Archive::ConstObjectPtr<PixelMatrix> matrix =
        Archive::get(PixelMatrix::ArrayId, pixelMatrixId);
    if (!matrix)
        return;
    StreamBitSet &shown = m_dviFixels[controllerId];
    // Sized to one bit per element before it is passed to the matrix.
    shown.resize(ElementCapacity);
    matrix->getFixelContents(shown);
    // Every shown element counts as patched to the controller, even without a patch record there.
    m_patchedFixels[controllerId] |= shown;
}

void PatchCache::removeDviFixels(std::uint32_t controllerId)
{
    QWriteLocker locker(&m_lock);
    removeDviFixelsLocked(controllerId);
}

void PatchCache::removeDviFixelsLocked(std::uint32_t controllerId)
{
    if (controllerId >= ControllerCapacity)
        return;
    StreamBitSet &shown = m_dviFixels[controllerId];
    for (auto bit = shown.find_first(); bit != StreamBitSet::npos; bit = shown.find_next(bit)) {
        // Only bits without a count for this controller are cleared. An element that is both shown
        // and patched through a universe of the controller stays set.
        if (m_elementPatchCounts[bit].count(controllerId) == 0)
            m_patchedFixels[controllerId].reset(bit);
    }
    shown.reset();
}

void PatchCache::clearPatchedFixelUnlessShown(std::uint32_t elementId, std::uint32_t controllerId)
{
    if (controllerId >= ControllerCapacity)
        return;
    const StreamBitSet &shown = m_dviFixels[controllerId];
    // The size check is needed because a DVI set has 0 bits while the controller has no matrix,
    // and testing a bit beyond the size would be out of range.
    if (elementId < shown.size() && shown.test(elementId))
        return;
    m_patchedFixels[controllerId].reset(elementId);
}

// -- Element counts -----------------------------------------------------------------------

void PatchCache::addPatchedFixels(std::uint32_t elementId, std::uint32_t controllerId,
                                  std::uint32_t universeId)
{
    QWriteLocker locker(&m_lock);
    addPatchedFixelsLocked(elementId, controllerId, universeId);
}

void PatchCache::addPatchedFixelsLocked(std::uint32_t elementId, std::uint32_t controllerId,
                                        std::uint32_t universeId)
{
    const auto proxied = m_proxiedUniverses.find(universeId);
    // A patch on a proxied universe counts for the proxying controller. If controller 3 proxies a
    // panel's universe 12, an element on 12 is counted under 3, not under the panel.
    if (proxied != m_proxiedUniverses.end())
        controllerId = proxied->second.first;
    // Ids from a damaged project must not index outside the fixed tables.
    if (elementId >= ElementCapacity || controllerId >= ControllerCapacity)
        return;
    ElementPatchCounts &counts = m_elementPatchCounts[elementId];
    const auto controller = counts.find(controllerId);
    // The element already counts for this controller, so its bit is already set and only the
    // universe's count grows.
    if (controller != counts.end()) {
        ++controller->second[universeId];
        return;
    }
    // First count for this controller: element 100 on universe 12 gives {3: {12: 1}} and sets bit
    // 100 of controller 3.
    counts[controllerId][universeId] = 1;
    m_patchedFixels[controllerId].set(elementId);
}

void PatchCache::addPatchedFixels(std::uint32_t elementId, const PatchRecords &records)
{
    QWriteLocker locker(&m_lock);
    addPatchedFixelsLocked(elementId, records);
}

void PatchCache::addPatchedFixelsLocked(std::uint32_t elementId, const PatchRecords &records)
{
    for (const PatchRecord &record : records) {
        const Archive::ConstObjectPtr<Universe> universe =
            Archive::get(UniverseArray, record.universeId);
        // Records on a universe missing from the committed store are skipped and counted nowhere.
        if (universe)
            addPatchedFixelsLocked(elementId, universe->controllerId, record.universeId);
    }
}

void PatchCache::removePatchedFixels(std::uint32_t elementId, std::uint32_t universeId)
{
    QWriteLocker locker(&m_lock);
    removePatchedFixelsLocked(elementId, universeId);
}

void PatchCache::removePatchedFixels(std::uint32_t elementId, const PatchRecords &records)
{
    QWriteLocker locker(&m_lock);
    for (const PatchRecord &record : records)
        removePatchedFixelsLocked(elementId, record.universeId);
}

void PatchCache::removePatchedFixelsLocked(std::uint32_t elementId, std::uint32_t universeId)
{
    if (elementId >= ElementCapacity)
        return;
    ElementPatchCounts &counts = m_elementPatchCounts[elementId];
    // The first controller that holds the universe takes the decrement, and every path out of that
    // match returns.
    for (auto controller = counts.begin(); controller != counts.end(); ++controller) {
        auto &universes = controller->second;
        const auto universe = universes.find(universeId);
        if (universe == universes.end())
            continue;
        // With {3: {12: 2}}, one removal leaves {3: {12: 1}} and changes nothing else.
        if (--universe->second > 0)
            return;
        // With {3: {12: 1}}, the universe goes, the controller's map is empty, the bit is cleared
        // unless shown, and controller 3 goes. The erase invalidates the iterator, hence the
        // return right after it.
        universes.erase(universe);
        if (!universes.empty())
            return;
        clearPatchedFixelUnlessShown(elementId, controller->first);
        counts.erase(controller);
        return;
    }
}

void PatchCache::modifyProxiedPatch(std::uint32_t fromControllerId, std::uint32_t toControllerId,
                                    std::uint32_t universeId)
{
    QWriteLocker locker(&m_lock);
    modifyProxiedPatchLocked(fromControllerId, toControllerId, universeId);
}

void PatchCache::modifyProxiedPatchLocked(std::uint32_t fromControllerId,
                                          std::uint32_t toControllerId, std::uint32_t universeId)
{
    // Scans all ElementCapacity entries, since no index leads from a universe to the elements
    // counted on it.
    for (std::uint32_t elementId = 0; elementId < ElementCapacity; ++elementId) {
        ElementPatchCounts &counts = m_elementPatchCounts[elementId];
        const auto from = counts.find(fromControllerId);
        if (from == counts.end())
            continue;
        const auto universe = from->second.find(universeId);
        if (universe == from->second.end())
            continue;
        // The universe's whole count leaves the source controller, and the source's bit is cleared
        // if that was its last universe.
        const std::uint32_t count = universe->second;
        from->second.erase(universe);
        if (from->second.empty()) {
            clearPatchedFixelUnlessShown(elementId, fromControllerId);
            counts.erase(from);
        }
        const auto to = counts.find(toControllerId);
        if (to != counts.end()) {
            to->second.emplace(universeId, count); // a count already there stays
            continue;
        }
        // A first count for the target sets the target's bit, but only for an id inside the table.
        counts[toControllerId][universeId] = count;
        if (toControllerId < ControllerCapacity)
            m_patchedFixels[toControllerId].set(elementId);
    }
}

// -- Handlers -----------------------------------------------------------------------------

void PatchCache::handBackProxiedUniverse(std::uint32_t controllerId)
{
    // Only the first proxied universe found for the controller is handed back; the erase
    // invalidates the iterator, hence the return.
    for (auto proxied = m_proxiedUniverses.begin(); proxied != m_proxiedUniverses.end();
         ++proxied) {
        if (proxied->second.first != controllerId)
            continue;
        // The counts go back from the proxying controller to the panel, whose id is the pair's
        // second member.
        modifyProxiedPatchLocked(controllerId, proxied->second.second, proxied->first);
        m_proxiedUniverses.erase(proxied);
        return;
    }
}

void PatchCache::takeOverProxiedUniverse(std::uint32_t controllerId, std::uint32_t wnbId)
{
    const std::uint32_t universeId = UsageTracker::getUniverseId(wnbId, proxiedOutput());
    // A universe that the usage tracker does not know leaves the counts and the proxies unchanged.
    if (universeId == none)
        return;
    modifyProxiedPatchLocked(wnbId, controllerId, universeId);
    m_proxiedUniverses[universeId] = Proxy(controllerId, wnbId);
}

void PatchCache::onControllerArrayChange(const Archive::ArrayChangeSignal &signal)
{
    // The whole commit is applied under one write lock, and this handler emits no signal.
    QWriteLocker locker(&m_lock);
    for (const Archive::ArrayObjectChange &change : signal.changes) {
        const Archive::ConstObjectPtr<Controller> before(change.oldHandle);
        const Archive::ConstObjectPtr<Controller> after(change.newHandle);
        if (!before)
            continue; // a new controller has no patch yet; its settings count once changed
        const std::uint32_t controllerId = change.objectId;
        const std::uint32_t oldMatrix = before->getDviPixelMatrixId();
        const std::uint32_t oldWnb = before->getProxiedWnbId();
        const std::uint32_t newMatrix = after ? after->getDviPixelMatrixId() : none;
        const std::uint32_t newWnb = after ? after->getProxiedWnbId() : none;
        // A matrix or panel changed straight to another one is the old one going and the new
        // one coming.
        if (oldMatrix != newMatrix) {
            // The old matrix is removed before the new one is added, so the removal clears only
            // bits the old matrix showed and that have no count.
            if (oldMatrix != none)
                removeDviFixelsLocked(controllerId);
            if (newMatrix != none)
                addDviFixelsLocked(controllerId, newMatrix);
        }
        if (oldWnb != newWnb) {
            // The old proxy is handed back before the new one is taken over, so the counts return
            // to the old panel first.
            if (oldWnb != none)
                handBackProxiedUniverse(controllerId);
            if (newWnb != none)
                takeOverProxiedUniverse(controllerId, newWnb);
        }
    }
}

void PatchCache::onUniverseArrayChange(const Archive::ArrayChangeSignal &signal)
{
    // The write lock is taken inside each branch, around the table changes only.
    std::set<Archive::ObjectId> changeUniverseIds;
    for (const Archive::ArrayObjectChange &change : signal.changes) {
        const std::uint32_t universeId = change.objectId;
        const Archive::ConstObjectPtr<Universe> before(change.oldHandle);
        const Archive::ConstObjectPtr<Universe> after(change.newHandle);
        if (!before && after) {
            const Universe::PixturePatches &pixtures = after->getPatchedPixtures();
            if (!pixtures.empty()) {
                const std::uint32_t layoutId = layoutOfController(after->controllerId);
                if (layoutId != none) {
                    QWriteLocker locker(&m_lock);
                    m_container.addPixtures(layoutId, universeId, pixtures);
                    // A new universe's pixtures are filed only when its controller has a layout.
                    changeUniverseIds.insert(universeId);
                }
            }
            const std::uint32_t wnbId = after->controllerId;
            // Only DMX universes whose controller id is marked in the usage tracker's proxied set
            // become proxy entries.
            if (after->output.driverType == Universe::DriverDmx && wnbId < ControllerCapacity
                && UsageTracker::getProxiedWnbIds().test(wnbId)) {
                const Proxy proxy(UsageTracker::getWnbProxy(wnbId, false), wnbId);
                QWriteLocker locker(&m_lock);
                m_proxiedUniverses[universeId] = proxy;
                // The store reports the fixture-element array of a commit before this one: a
                // patch made on the new universe in the same commit was counted for the panel,
                // and belongs to the proxy as an activation counts it.
                if (proxy.first != none)
                    modifyProxiedPatchLocked(wnbId, proxy.first, universeId);
            }
        } else if (before && !after) {
            QWriteLocker locker(&m_lock);
            // A removed universe with pixtures loses all its container entries and is reported.
            if (!before->getPatchedPixtures().empty()) {
                m_container.removeUniverseEntries(universeId);
                changeUniverseIds.insert(universeId);
            }
            // Fixture-element entries of the universe go with the elements' own changes in
            // the same commit.
            m_proxiedUniverses.erase(universeId);
        } else if (before && after) {
            if (before->controllerId == after->controllerId) {
                const Universe::PixturePatches &oldPixtures = before->getPatchedPixtures();
                const Universe::PixturePatches &newPixtures = after->getPatchedPixtures();
                // If the pixture sets are equal element by element, the universe needs no update.
                if (oldPixtures.size() == newPixtures.size()
                    && std::equal(oldPixtures.begin(), oldPixtures.end(), newPixtures.begin()))
                    continue;
                // The differences are computed before the lock is taken. Without a layout nothing
                // was filed under the universe, so nothing is changed.
                const std::uint32_t layoutId = layoutOfController(after->controllerId);
                const Universe::PixturePatches removed =
                    missingPixtureRecords(oldPixtures, newPixtures);
                const Universe::PixturePatches added =
                    missingPixtureRecords(newPixtures, oldPixtures);
                if (layoutId == none)
                    continue;
                QWriteLocker locker(&m_lock);
                if (!removed.empty()) {
                    m_container.removeEntries(layoutId, universeId, removed);
                    changeUniverseIds.insert(universeId);
                }
                if (!added.empty()) {
                    m_container.addPixtures(layoutId, universeId, added);
                    changeUniverseIds.insert(universeId);
                }
            } else {
                // The universe moved to another controller: its elements' counts move with
                // it; its entries stay as they are.
                QWriteLocker locker(&m_lock);
                // Each fixture entry on the universe gives one removal and one addition. An
                // element with two entries there moves its whole count of 2, one at a time, to the
                // new controller.
                for (const PatchRecordContainer::Entry &entry :
                     m_container.getUniversePatch(universeId)) {
                    if (!entry.isFixture())
                        continue;
                    removePatchedFixelsLocked(entry.elementId, universeId);
                    addPatchedFixelsLocked(entry.elementId, after->controllerId, universeId);
                }
            }
        }
    }
    // Emitted after every locker has gone out of scope, so slots may take the lock.
    if (!changeUniverseIds.empty())
        emit patchChanged(changeUniverseIds);
}

void PatchCache::onFixtureElementArrayChange(const Archive::ArrayChangeSignal &signal)
{
    PatchRecordChangeSet removed;
    PatchRecordChangeSet added;
    for (const Archive::ArrayObjectChange &change : signal.changes) {
        const std::uint32_t elementId = change.objectId;
        const Archive::ConstObjectPtr<FixtureElement> before(change.oldHandle);
        const Archive::ConstObjectPtr<FixtureElement> after(change.newHandle);
        // A new element without records reports nothing.
        if (!before && after) {
            if (!after->getPatchRecords().empty())
                added.push_back({after->fixtureId, elementId, after->getPatchRecords()});
        } else if (before && !after) {
            // Also without records: observers learn that the element went.
            removed.push_back({before->fixtureId, elementId, before->getPatchRecords()});
        } else if (before && after) {
            const PatchRecords &oldRecords = before->getPatchRecords();
            const PatchRecords &newRecords = after->getPatchRecords();
            // Equal record sets are skipped, so a change to other fields of the element reports
            // nothing.
            if (oldRecords == newRecords)
                continue;
            // With old {a, b} and new {b, c}, a is reported as removed and c as added; b is not
            // reported.
            PatchRecords gone = missingPatchRecords(oldRecords, newRecords);
            if (!gone.empty())
                removed.push_back({before->fixtureId, elementId, std::move(gone)});
            PatchRecords come = missingPatchRecords(newRecords, oldRecords);
            if (!come.empty())
                added.push_back({after->fixtureId, elementId, std::move(come)});
        }
    }

    std::set<Archive::ObjectId> changeUniverseIds;
    {
        // All removals of the commit are applied before any addition, across all elements.
        QWriteLocker locker(&m_lock);
        for (const PatchRecordChange &change : removed) {
            m_container.removeEntries(change.fixtureId, change.elementId, change.records,
                                      changeUniverseIds);
            for (const PatchRecord &record : change.records)
                removePatchedFixelsLocked(change.elementId, record.universeId);
        }
        for (const PatchRecordChange &change : added) {
            m_container.addFixtures(change.fixtureId, change.elementId, change.records,
                                    changeUniverseIds);
            addPatchedFixelsLocked(change.elementId, change.records);
        }
    }
    // The record changes are emitted first and the touched universes second, both after the lock
    // is released.
    if (!removed.empty() || !added.empty())
        emit patchChanged(removed, added);
    if (!changeUniverseIds.empty())
        emit patchChanged(changeUniverseIds);
}

// -- Queries ------------------------------------------------------------------------------

const PatchCache::UniverseIds *PatchCache::universesOf(std::uint32_t controllerId) const
{
    // Controller none gives null, meaning any universe; any other id gives the usage tracker's
    // universes for it.
    return controllerId == none ? nullptr : &UsageTracker::getUniversesForController(controllerId);
}

bool PatchCache::isPatched(const FixOrGroupKey &key) const
{
    return isPatched(key, none);
}

bool PatchCache::isPatched(const FixOrGroupKey &key, std::uint32_t controllerId) const
{
    // The controller filters fixture keys only; pixture keys ignore it.
    switch (key.getType()) {
    case FixOrGroupKey::FixtureKey:
        return isFixturePatchedToController(key.getFixtureId(), controllerId);
    case FixOrGroupKey::FixturePatchPointKey:
        return isFixturePatchedToController(
            key.getFixtureId(), static_cast<PatchPointType>(key.getPatchPoint()), controllerId);
    case FixOrGroupKey::PixtureKey:
        // A plain pixture key asks with patch point None.
        return m_container.isPixturePatched(key.getPixtureContainerId(), key.getPixtureNumber(),
                                            PatchPoint::None);
    case FixOrGroupKey::PixturePatchPointKey:
        return m_container.isPixturePatched(key.getPixtureContainerId(), key.getPixtureNumber(),
                                            static_cast<PatchPointType>(key.getPatchPoint()));
    // Other key types are never reported as patched.
    default: return false;
    }
}

bool PatchCache::isPatchHighlighted(const FixOrGroupKey &key) const
{
    // Nothing is highlighted while highlighting is off; with controller none, any patched key is
    // highlighted.
    return m_patchHighlighted && isPatched(key, m_highlightControllerId);
}

bool PatchCache::isFixturePatchedToController(std::uint32_t fixtureId,
                                              std::uint32_t controllerId) const
{
    return isFixturePatchedToController(fixtureId, PatchPoint::Any, controllerId);
}

bool PatchCache::isFixturePatchedToController(std::uint32_t fixtureId, PatchPointType type,
                                              std::uint32_t controllerId) const
{
    const UniverseIds *universes = universesOf(controllerId);
    // With no controller, the empty set asks the container about any universe.
    if (!universes)
        return m_container.isFixturePatchedToUniverse(fixtureId, type, UniverseIds());
    // An empty set would match every universe: a controller without universes has nothing.
    return !universes->empty()
           && m_container.isFixturePatchedToUniverse(fixtureId, type, *universes);
}

bool PatchCache::isPixturePatched(std::uint32_t containerId, std::uint32_t pixtureId,
                                  PatchPointType type) const
{
    return m_container.isPixturePatched(containerId, pixtureId, type);
}

bool PatchCache::isFixturePatchedToUniverse(std::uint32_t fixtureId, std::uint32_t universeId) const
{
    return m_container.isFixturePatchedToUniverse(fixtureId, universeId);
}

bool PatchCache::isFixturePatchedToUniverse(std::uint32_t fixtureId, PatchPointType type,
                                            std::uint32_t universeId) const
{
    return m_container.isFixturePatchedToUniverse(fixtureId, type, universeId);
}

bool PatchCache::isFixtureElementPatchedToController(std::uint32_t elementId,
                                                     std::uint32_t controllerId) const
{
    const UniverseIds *universes = universesOf(controllerId);
    // Same rule as isFixturePatchedToController: null means any universe, and an empty set of the
    // controller's universes means nothing.
    if (!universes)
        return m_container.isFixtureElementPatchedToUniverse(elementId, UniverseIds());
    return !universes->empty()
           && m_container.isFixtureElementPatchedToUniverse(elementId, *universes);
}

std::uint32_t PatchCache::getFixtureElementPatchCount(std::uint32_t elementId, PatchPointType type,
                                                      std::uint32_t controllerId) const
{
    // Controller none has no special meaning here; the usage tracker's set is used as given.
    const UniverseIds &universes = UsageTracker::getUniversesForController(controllerId);
    std::uint32_t count = 0;
    for (const PatchRecordContainer::Entry &entry : m_container.getFixtureElementPatch(elementId)) {
        // Two entries of the type on the controller's universes and one on another controller's
        // universe give 2.
        if (entry.patchPointType == static_cast<std::uint32_t>(type)
            && universes.count(entry.universeId) != 0)
            ++count;
    }
    return count;
}

PatchCache::PatchedElementsView PatchCache::getPatchedFixElsForController(
    std::uint32_t controllerId) const
{
    // The view holds the read lock even when it wraps the shared empty bits.
    const StreamBitSet &elements =
        controllerId < ControllerCapacity ? m_patchedFixels[controllerId] : emptyBits();
    return PatchedElementsView(elements, m_lock);
}

const PatchCache::ElementPatchCounts &PatchCache::getElementPatchCounts(
    std::uint32_t elementId) const
{
    static const ElementPatchCounts empty;
    // An element beyond the table gets a static empty map.
    return elementId < ElementCapacity ? m_elementPatchCounts[elementId] : empty;
}

const StreamBitSet &PatchCache::getDviFixels(std::uint32_t controllerId) const
{
    return controllerId < ControllerCapacity ? m_dviFixels[controllerId] : emptyBits();
}

// -- Highlight ----------------------------------------------------------------------------

void PatchCache::setHighlightControllerId(std::uint32_t controllerId)
{
    // Each setter emits only on a real change, and the signal carries both current highlight
    // values.
    if (controllerId == m_highlightControllerId)
        return;
    m_highlightControllerId = controllerId;
    emit highlightChanged(m_patchHighlighted, controllerId);
}

void PatchCache::setPatchHighlighted(bool highlighted)
{
    if (highlighted == m_patchHighlighted)
        return;
    m_patchHighlighted = highlighted;
    emit highlightChanged(highlighted, m_highlightControllerId);
}
