#pragma once

// The run-time index of the patch of the project in database 0: which fixture element or
// pixture occupies which channels of which universe, and per fixture element on which
// controllers and universes it is patched and how often. It also keeps which elements a
// controller shows on its DVI output, which universes of a proxied touch-panel controller
// another controller drives, and which controller's patch is highlighted.
//
// Filled by activateProject (after the usage tracker was rebuilt: the cache asks it for
// universes and proxies), emptied by deactivateProject, and kept in step after every commit
// by the handlers of the controller, universe and fixture-element arrays, which activation
// connects to the store's notifications of database 0.
//
// Every change happens on the thread that commits to the project, under the write lock; the
// queries run on that thread without locking. The lock orders those changes against other
// threads reading a controller's patched elements through a PatchedElementsView, which holds
// the read lock while it lives. The lock is not recursive: the changing thread must not hold
// a view while a change reaches the cache. Signals go out after the lock is released.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QMetaType>
#include <QObject>
#include <QReadWriteLock>

#include "appengine/patch_record_container.h"
#include "frelm_core/stream.h"
#include "model/keys/fix_or_group_key.h"
#include "project_store/archive/transponders.h"

class ProgressHandler;

namespace Archive {
using ObjectId = std::uint32_t;
}

// The patch records of one fixture element that a commit removed or added.
struct PatchRecordChange
{
    std::uint32_t fixtureId;
    std::uint32_t elementId;
    std::set<PatchRecord> records;

    bool operator==(const PatchRecordChange &o) const
    {
        return fixtureId == o.fixtureId && elementId == o.elementId && records == o.records;
    }
};

// In the order the changes were met.
using PatchRecordChangeSet = std::vector<PatchRecordChange>;

class PatchCache : public QObject
{
    Q_OBJECT

public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    // The capacities of the fixture-element and controller arrays, which index the
    // per-element and per-controller state.
    static constexpr std::uint32_t ElementCapacity = 60000;
    static constexpr std::uint32_t ControllerCapacity = 40;

    using UniverseIds = std::set<Archive::ObjectId>;
    // Controller id -> universe id -> how many of the element's patch records lie there.
    using ElementPatchCounts = std::map<std::uint32_t, std::map<std::uint32_t, std::uint32_t>>;
    // The proxying controller and the proxied touch panel of a universe of that panel.
    using Proxy = std::pair<std::uint32_t, std::uint32_t>;

    // A controller's patched elements, read under the cache's read lock, which the view
    // holds until it is dropped.
    class PatchedElementsView
    {
    public:
        PatchedElementsView(const StreamBitSet &elements, QReadWriteLock &lock)
            : m_locker(&lock),
              m_elements(elements)
        {}
        const StreamBitSet &elements() const { return m_elements; }

    private:
        QReadLocker m_locker;
        const StreamBitSet &m_elements;
    };

    // The patch entries, read under the cache's read lock, which the view holds until it is
    // dropped: for a reader that may not be on the thread that changes the cache.
    class PatchRecordsView
    {
    public:
        PatchRecordsView(const PatchRecordContainer &records, QReadWriteLock &lock)
            : m_locker(&lock),
              m_records(records)
        {}
        const PatchRecordContainer &records() const { return m_records; }

    private:
        QReadLocker m_locker;
        const PatchRecordContainer &m_records;
    };

    // The process's one cache, made on first use and never destroyed.
    static PatchCache &get();

    // A cache of its own, empty; the program uses get().
    PatchCache();
    ~PatchCache() override;

    // Fills the cache from the committed project in database 0 and starts following its
    // commits. Does not empty the cache first. The progress handler is not used.
    void activateProject(ProgressHandler *progress = nullptr);
    // Stops following the project and empties the cache, the highlight included, without
    // signals.
    void deactivateProject(ProgressHandler *progress = nullptr);

    // The store's notifications of one commit to the controller (19), universe (30) and
    // fixture-element (3) arrays.
    void onControllerArrayChange(const Archive::ArrayChangeSignal &signal);
    void onUniverseArrayChange(const Archive::ArrayChangeSignal &signal);
    void onFixtureElementArrayChange(const Archive::ArrayChangeSignal &signal);

    // The steps the handlers are made of; each takes the write lock itself.
    void addDviFixels(std::uint32_t controllerId, std::uint32_t pixelMatrixId);
    void removeDviFixels(std::uint32_t controllerId);
    void addPatchedFixels(std::uint32_t elementId, std::uint32_t controllerId,
                          std::uint32_t universeId);
    void addPatchedFixels(std::uint32_t elementId, const std::set<PatchRecord> &records);
    void removePatchedFixels(std::uint32_t elementId, std::uint32_t universeId);
    void removePatchedFixels(std::uint32_t elementId, const std::set<PatchRecord> &records);
    void modifyProxiedPatch(std::uint32_t fromControllerId, std::uint32_t toControllerId,
                            std::uint32_t universeId);

    // -- Queries. Controller none means any universe; a controller without universes has
    // nothing patched to it.

    bool isPatched(const FixOrGroupKey &key) const;
    bool isPatched(const FixOrGroupKey &key, std::uint32_t controllerId) const;
    bool isPatchHighlighted(const FixOrGroupKey &key) const;
    bool isFixturePatchedToController(std::uint32_t fixtureId, std::uint32_t controllerId) const;
    bool isFixturePatchedToController(std::uint32_t fixtureId, PatchPointType type,
                                      std::uint32_t controllerId) const;
    bool isPixturePatched(std::uint32_t containerId, std::uint32_t pixtureId,
                          PatchPointType type) const;
    bool isFixturePatchedToUniverse(std::uint32_t fixtureId, std::uint32_t universeId) const;
    bool isFixturePatchedToUniverse(std::uint32_t fixtureId, PatchPointType type,
                                    std::uint32_t universeId) const;
    bool isFixtureElementPatchedToController(std::uint32_t elementId,
                                             std::uint32_t controllerId) const;
    // Entries of exactly this patch point type (-1 counts nothing) on the controller's
    // universes.
    std::uint32_t getFixtureElementPatchCount(std::uint32_t elementId, PatchPointType type,
                                              std::uint32_t controllerId) const;
    // Holds the read lock while the view lives: never keep one across a change on the
    // changing thread. A controller id beyond the table gives an empty set.
    PatchedElementsView getPatchedFixElsForController(std::uint32_t controllerId) const;

    const PatchRecordContainer &getPatchRecordContainer() const { return m_container; }
    // Holds the read lock while the view lives, as getPatchedFixElsForController does.
    PatchRecordsView readPatchRecords() const { return PatchRecordsView(m_container, m_lock); }
    // The element's counts; an empty map for an element beyond the table.
    const ElementPatchCounts &getElementPatchCounts(std::uint32_t elementId) const;
    const std::map<std::uint32_t, Proxy> &getProxiedUniverses() const { return m_proxiedUniverses; }
    // Empty (0 bits) until the controller's DVI matrix is added.
    const StreamBitSet &getDviFixels(std::uint32_t controllerId) const;

    std::uint32_t getHighlightControllerId() const { return m_highlightControllerId; }
    bool isPatchHighlightOn() const { return m_patchHighlighted; }
    void setHighlightControllerId(std::uint32_t controllerId);
    void setPatchHighlighted(bool highlighted);

signals:
    void patchChanged(const PatchRecordChangeSet &removed, const PatchRecordChangeSet &added);
    void patchChanged(const std::set<Archive::ObjectId> &changeUniverseIds);
    void highlightChanged(bool highlighted, Archive::ObjectId controllerId);

private:
    // The universes a controller's queries look at; null means any (controller none).
    const UniverseIds *universesOf(std::uint32_t controllerId) const;
    // The changes of the three handlers without the lock.
    void addDviFixelsLocked(std::uint32_t controllerId, std::uint32_t pixelMatrixId);
    void removeDviFixelsLocked(std::uint32_t controllerId);
    void addPatchedFixelsLocked(std::uint32_t elementId, std::uint32_t controllerId,
                                std::uint32_t universeId);
    void addPatchedFixelsLocked(std::uint32_t elementId, const std::set<PatchRecord> &records);
    void removePatchedFixelsLocked(std::uint32_t elementId, std::uint32_t universeId);
    void modifyProxiedPatchLocked(std::uint32_t fromControllerId, std::uint32_t toControllerId,
                                  std::uint32_t universeId);
    // Clears element e's bit of the controller's patched set unless its DVI output shows e.
    void clearPatchedFixelUnlessShown(std::uint32_t elementId, std::uint32_t controllerId);
    // The proxy steps of the controller handler.
    void handBackProxiedUniverse(std::uint32_t controllerId);
    void takeOverProxiedUniverse(std::uint32_t controllerId, std::uint32_t wnbId);

    PatchRecordContainer m_container;
    std::uint32_t m_highlightControllerId = none;
    bool m_patchHighlighted = false;
    mutable QReadWriteLock m_lock{QReadWriteLock::NonRecursive};
    std::map<std::uint32_t, Proxy> m_proxiedUniverses;
    std::array<ElementPatchCounts, ElementCapacity> m_elementPatchCounts;
    std::array<StreamBitSet, ControllerCapacity> m_dviFixels;
    std::array<StreamBitSet, ControllerCapacity> m_patchedFixels;
    // The store's notifications while a project is active.
    std::vector<std::unique_ptr<Archive::ArrayTransponder>> m_feeds;
};

Q_DECLARE_METATYPE(PatchRecordChangeSet)
