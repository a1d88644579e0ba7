/*
 * Keeps a registry of databases by id, with one of them current, and gives the free functions that
 * work on the current or a named database. Each Database owns its arrays, and each thread's
 * transaction is a record list plus one edit array per touched array. Edit calls fill these under
 * the transactions lock and need createContext first. commitContext checks every record against
 * committed data and then stores all of them under the data lock. Change notifications go out
 * after the other locks are released and while this thread holds the commit lock, so edit calls
 * made from inside a notification are refused. Remote edits replay through the same path with the
 * controller detached.
 */
#include "project_store/archive/database.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <shared_mutex>

#include "frelm_core/logging.h"
#include "frelm_core/millisecond_clock.h"
#include "frelm_core/thread.h"

namespace Archive {

namespace {

// The shared mutex guards only the map. current is atomic so it can be read without the lock, and
// 0xFFFFFFFF means no database is current.
struct Registry
{
    std::shared_mutex mutex;
    std::map<std::uint32_t, std::unique_ptr<Database>> dbMap;
    std::atomic<std::uint32_t> current{0xFFFFFFFFu};
};

Registry &registry()
{
    static Registry r;
    return r;
}

std::uint64_t microsecondsNow()
{
    return Time::microsecsSinceBoot();
}

// Detaches the controller for the lifetime of the guard.
struct DetachedController
{
    // While the guard lives, every notify* call finds a null controller, so replayed remote work
    // is not reported back to the controller.
    DetachedController(Controller *&slot) : m_slot(slot), m_saved(slot) { slot = nullptr; }
    ~DetachedController() { m_slot = m_saved; }
    Controller *&m_slot;
    Controller *m_saved;
};

} // namespace

Controller::~Controller() = default;

// ---------------------------------------------------------------------------------------
// Database

Database::Database() = default;

Database::~Database()
{
    cleanup();
}

void Database::raise(Error code, std::uint32_t objectId, std::uint32_t arrayId) const
{
    throw archive_exception(code, objectId, arrayId, m_dbId);
}

// This thread holds the commit lock only while commitContext sends notifications, so an observer
// that tries to edit raises here.
void Database::refuseInsideNotifications(std::uint32_t objectId, std::uint32_t arrayId) const
{
    if (m_commitLock.heldByMe())
        raise(EditTransactionCallingTransponders, objectId, arrayId);
}

// Each thread has at most one record list per database, keyed by its thread id and created by
// createContext.
RecordList &Database::recordListOrRaise(std::uint32_t objectId, std::uint32_t arrayId)
{
    auto it = m_recordLists.find(Thread::_idMe());
    if (it == m_recordLists.end())
        raise(EditTransactionNotStarted, objectId, arrayId);
    return it->second;
}

void Database::initialise(const DatabaseInitialiser &init, const ArrayInitialiser *rows,
                          std::uint32_t dbId)
{
    // Rows are read up to the row whose arrayId is 0xFFFFFFFF, and null rows give no arrays.
    // m_arrayOrder keeps row order, which is also the order of the per-array change sets in a
    // commit.
    for (const ArrayInitialiser *row = rows; row && row->arrayId != 0xFFFFFFFFu; ++row) {
        if (m_arraysById.count(row->arrayId))
            continue; // a second row for one id is dropped
        auto *array = new Array(row->arrayId, row->capacity);
        array->setArchiveOptions(this, row->options, row->name);
        m_arraysById.emplace(row->arrayId, array);
        m_arrayOrder.push_back(array);
    }
    m_dbId = dbId;
    m_name = init.name;
    m_singleFile = init.singleFile;
    m_binary = init.binary;
    m_binaryExtension = init.binaryExtension;
    m_textExtension = init.textExtension;
    m_hiddenFileName = init.hiddenFileName;
    m_streamVersion = init.streamVersion;
    m_autoSaveDelay = init.autoSaveDelay;
    // The longest delay is at least four times the delay, capped at the int range. The product is
    // taken in 64 bits so it cannot overflow: delay 30000 and longest 60000 give max(60000,
    // 120000) = 120000.
    const std::int64_t fourTimes = static_cast<std::int64_t>(init.autoSaveDelay) * 4;
    m_longestAutoSaveDelay = static_cast<int>(std::max<std::int64_t>(
        init.longestAutoSaveDelay, std::min<std::int64_t>(fourTimes, 2147483647)));
    // setDirty only emits requestAutoSaveTimer, and this connection is what starts the timer.
    connect(this, &Database::requestAutoSaveTimer, this, &Database::startAutoSaveTimer);
    m_initialised = true;
}

// m_arraysById holds the same pointers as m_arrayOrder, so only the vector deletes them. A second
// call, such as the one from the destructor, finds both empty.
void Database::cleanup()
{
    for (Array *array : m_arrayOrder)
        delete array;
    m_arrayOrder.clear();
    m_arraysById.clear();
    m_initialised = false;
}

QUuid Database::getUniqueId() const
{
    CriticalSectionGuard guard(m_saveLock);
    return m_uniqueId;
}

void Database::mutateUuid(const QUuid &id)
{
    CriticalSectionGuard guard(m_saveLock);
    m_uniqueId = id;
    // Marks the database modified, so the new id is saved with the rest.
    setDirty();
}

void Database::setDirty()
{
    m_modified = true;
    emit requestAutoSaveTimer();
}

// Never returns null: an unknown array id raises ArrayNotPresent.
Array *Database::findArray(std::uint32_t arrayId) const
{
    auto it = m_arraysById.find(arrayId);
    if (it == m_arraysById.end())
        raise(ArrayNotPresent, 0xFFFFFFFFu, arrayId);
    return it->second;
}

PointerBase Database::get(std::uint32_t arrayId, std::uint32_t objectId) const
{
    CriticalSectionGuard guard(m_dataLock);
    return findArray(arrayId)->getObject(objectId);
}

PointerBase Database::getFromContext(std::uint32_t arrayId, std::uint32_t objectId) const
{
    // Inside notifications the thread has no transaction of its own, so it reads committed data.
    if (m_commitLock.heldByMe())
        return get(arrayId, objectId);
    {
        // The thread's pending version wins over the committed one, and a removal marker reads as
        // empty. The transactions lock is dropped before get takes the data lock, so this path
        // never holds both.
        CriticalSectionGuard guard(m_transactionsLock);
        const Array *array = findArray(arrayId);
        if (const Array::EditArray *edits = array->findEditArray(Thread::_idMe())) {
            auto it = edits->find(objectId);
            if (it != edits->end())
                return it->second.isRemovalMarker() ? PointerBase() : it->second;
        }
    }
    return get(arrayId, objectId);
}

// The first call for an object clones the committed one and records a Modify. Later calls return
// that same clone, so edits accumulate in one version. A missing object gives an empty handle and
// records nothing.
PointerBase Database::getMod(std::uint32_t arrayId, std::uint32_t objectId)
{
    refuseInsideNotifications(objectId, arrayId);
    CriticalSectionGuard guard(m_transactionsLock);
    RecordList &records = recordListOrRaise(objectId, arrayId);
    const std::uint32_t me = Thread::_idMe();
    Array *array = findArray(arrayId);
    if (Array::EditArray *edits = array->findEditArray(me)) {
        auto it = edits->find(objectId);
        if (it != edits->end())
            return it->second.isRemovalMarker() ? PointerBase() : it->second;
    }
    PointerBase clone = array->cloneObject(objectId);
    if (!clone.hasObject())
        return PointerBase();
    Array::EditArray *edits = array->createEditArray(me);
    records.emplace(EditKey{arrayId, objectId}, EditRecord(EditRecord::Modify, clone));
    (*edits)[objectId] = clone;
    return clone;
}

// Only checks the context and finds the array; the transactions lock is released on return.
Array *Database::getModIteratorArray(std::uint32_t arrayId)
{
    refuseInsideNotifications(0xFFFFFFFFu, arrayId);
    CriticalSectionGuard guard(m_transactionsLock);
    return findArray(arrayId);
}

void Database::addObject(std::uint32_t arrayId, std::uint32_t &objectId, const PointerBase &object)
{
    refuseInsideNotifications(0xFFFFFFFFu, arrayId);
    CriticalSectionGuard guard(m_transactionsLock);
    RecordList &records = recordListOrRaise(0xFFFFFFFFu, arrayId);
    Array *array = findArray(arrayId);
    if (!object.hasObject())
        raise(InternalError, 0xFFFFFFFFu, arrayId); // nothing to add
    // The id is both input and output: checkOrAllocateId either takes the requested id or
    // allocates one, and the result is written back to the caller.
    std::uint32_t id = objectId;
    if (!array->checkOrAllocateId(id))
        raise(IdAllocationFailedOnAdd, 0xFFFFFFFFu, arrayId);
    object.object()->setObjectId(id);
    objectId = id;
    PointerBase version = object;
    // The version starts at the slot's current sequence number, and a local commit adds one. For
    // example, a slot left at 4 by a removal stores the new object with 5.
    version.setSequenceNum(array->getObjectSequenceNum(id));
    Array::EditArray *edits = array->createEditArray(Thread::_idMe());
    records.emplace_hint(records.end(), EditKey{arrayId, id}, EditRecord(EditRecord::Add, version));
    (*edits)[id] = version;
}

void Database::removeObject(std::uint32_t arrayId, const PointerBase &object)
{
    refuseInsideNotifications(0xFFFFFFFFu, arrayId);
    CriticalSectionGuard guard(m_transactionsLock);
    if (!object.hasObject())
        raise(RemovedInvalidObject, 0xFFFFFFFFu, arrayId);
    const std::uint32_t id = object.objectId();
    RecordList &records = recordListOrRaise(id, arrayId);
    Array *array = findArray(arrayId);

    const std::uint32_t me = Thread::_idMe();
    Array::EditArray *edits = array->findEditArray(me);
    // The marker carries the sequence number and time of this thread's pending version if there is
    // one, otherwise those of the handle. A pending object must have the same sequence number as
    // the handle.
    std::uint32_t markerSeq = object.getSequenceNum();
    std::uint32_t markerTime = object.getTime();
    if (edits) {
        auto entry = edits->find(id);
        if (entry != edits->end()) {
            // Removing twice in one transaction is a no-op.
            if (entry->second.isRemovalMarker())
                return;
            if (entry->second.hasObject()
                && entry->second.getSequenceNum() != object.getSequenceNum())
                raise(SequenceMismatchOnRemove, id, arrayId);
            markerSeq = entry->second.getSequenceNum();
            markerTime = entry->second.getTime();
        }
    }

    const EditKey key{arrayId, id};
    auto record = records.find(key);
    if (record != records.end()) {
        EditRecord &r = record->second;
        switch (r.kind) {
        case EditRecord::Modify:
            // A modified object becomes a removal that still checks the handle's sequence number
            // at commit.
            r = EditRecord(EditRecord::Remove, r.version, object.getSequenceNum());
            break;
        case EditRecord::Add:
        case EditRecord::AddedThenRemoved:
        case EditRecord::Restore:
            // Never committed in this transaction's view: the slot stays as it is and the
            // id claimed for it is given back at commit.
            r = EditRecord(EditRecord::AddedThenRemoved, PointerBase());
            break;
        default: break;
        }
    } else {
        records.emplace(key,
                        EditRecord(EditRecord::Remove, PointerBase(), object.getSequenceNum()));
    }
    if (!edits)
        edits = array->createEditArray(me);
    (*edits)[id] = PointerBase::removalMarker(markerSeq, markerTime);
}

void Database::createContext()
{
    refuseInsideNotifications(0xFFFFFFFFu, 0xFFFFFFFFu);
    CriticalSectionGuard guard(m_transactionsLock);
    const std::uint32_t me = Thread::_idMe();
    if (m_recordLists.count(me))
        raise(EditTransactionAlreadyStarted, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // Inserts an empty record list; one transaction per thread per database.
    m_recordLists[me];
}

bool Database::contextExists() const
{
    // Inside notifications this reports no transaction, matching the refusal of edit calls there.
    if (m_commitLock.heldByMe())
        return false;
    CriticalSectionGuard guard(m_transactionsLock);
    return m_recordLists.count(Thread::_idMe()) != 0;
}

bool Database::commitInProgress() const
{
    return m_commitLock.heldByMe();
}

// Drops the list without giving back the ids it claimed, unlike cancelContext.
void Database::destroyRecordList(std::uint32_t threadId)
{
    CriticalSectionGuard guard(m_transactionsLock);
    m_recordLists.erase(threadId);
}

// Keeps the array's CRC from the first call in the transaction. At commit a different CRC, from
// any commit that changed the array meanwhile, fails this one. Object id 0xFFFFFFFF keeps this key
// apart from object records.
void Database::setDependency(std::uint32_t arrayId)
{
    refuseInsideNotifications(0xFFFFFFFFu, arrayId);
    CriticalSectionGuard guard(m_transactionsLock);
    RecordList &records = recordListOrRaise(0xFFFFFFFFu, arrayId);
    Array *array = findArray(arrayId);
    const EditKey key{arrayId, 0xFFFFFFFFu};
    if (!records.count(key))
        records.emplace(key, EditRecord(EditRecord::Dependency, PointerBase(), array->getCrc()));
}

void Database::restoreObject(std::uint32_t arrayId, std::uint32_t expectedSeq,
                             const PointerBase &object)
{
    const std::uint32_t id = object.objectId();
    refuseInsideNotifications(id, arrayId);
    CriticalSectionGuard guard(m_transactionsLock);
    if (!object.hasObject())
        raise(RestoredInvalidObject, 0xFFFFFFFFu, arrayId);
    RecordList &records = recordListOrRaise(id, arrayId);
    Array *array = findArray(arrayId);
    const std::uint32_t me = Thread::_idMe();
    // Any pending entry for the id, a removal marker included, refuses the restore, as does a
    // committed object in the slot.
    if (const Array::EditArray *edits = array->findEditArray(me)) {
        if (edits->count(id))
            raise(RestoredObjectHasPendingEdits, id, arrayId);
    }
    if (array->getObject(id).hasObject())
        raise(RestoredObjectAlreadyExists, id, arrayId);
    // The id is claimed now, so cancelContext or a failed commit gives it back.
    std::uint32_t claimed = id;
    if (!array->checkOrAllocateId(claimed))
        raise(IdAllocationFailedOnRestore, id, arrayId);
    Array::EditArray *edits = array->createEditArray(me);
    (*edits)[id] = object;
    records[EditKey{arrayId, id}] = EditRecord(EditRecord::Restore, object, expectedSeq);
}

// Puts a different object in place of a committed one whose sequence number must equal
// expectedSeq. It is recorded as a Modify at expectedSeq, so commit raises it by one as for a
// getMod edit.
void Database::replaceObject(std::uint32_t arrayId, std::uint32_t objectId,
                             std::uint32_t expectedSeq, const PointerBase &object)
{
    refuseInsideNotifications(objectId, arrayId);
    CriticalSectionGuard guard(m_transactionsLock);
    RecordList &records = recordListOrRaise(objectId, arrayId);
    // The new object takes the id written below: a handle without one has nothing to take it.
    if (!object.hasObject())
        raise(ReplacedInvalidObject, objectId, arrayId);
    Array *array = findArray(arrayId);
    const std::uint32_t me = Thread::_idMe();
    if (const Array::EditArray *edits = array->findEditArray(me)) {
        if (edits->count(objectId))
            raise(ReplacedObjectHasPendingEdits, objectId, arrayId);
    }
    const PointerBase slot = array->getObject(objectId);
    if (!slot.hasObject())
        raise(ReplacedInvalidObject, objectId, arrayId);
    if (slot.getSequenceNum() != expectedSeq)
        raise(SequenceMismatchOnReplace, objectId, arrayId);
    object.object()->setObjectId(objectId);
    PointerBase version = object;
    version.setSequenceNum(expectedSeq);
    Array::EditArray *edits = array->createEditArray(me);
    (*edits)[objectId] = version;
    records[EditKey{arrayId, objectId}] = EditRecord(EditRecord::Modify, version);
}

// Only Add and Restore records hold a claimed id, and only records before `until` are handled.
void Database::giveBackIds(const RecordList &records, RecordList::const_iterator until)
{
    for (auto it = records.begin(); it != until; ++it) {
        const int kind = it->second.kind;
        if (kind != EditRecord::Add && kind != EditRecord::Restore)
            continue;
        auto found = m_arraysById.find(it->first.arrayId);
        if (found == m_arraysById.end())
            continue;
        try {
            found->second->recoverId(it->first.objectId);
        } catch (const archive_exception &) {
            // The slot holds an object after all: the id is in use, nothing to give back.
        }
    }
}

// Checks run over all records before any store, so one failing check stores nothing. A local
// commit raises the sequence number of Modify and Add versions; remote versions already carry
// theirs.
bool Database::executeRecordList(RecordList &records, std::uint32_t time, bool remote)
{
    // Phase 1: every record is checked against the committed state; nothing is stored.
    bool failed = false;
    auto it = records.begin();
    try {
        while (it != records.end()) {
            Array *array = findArray(it->first.arrayId);
            const std::uint32_t id = it->first.objectId;
            EditRecord &r = it->second;
            const bool forced = r.forcedTime != 0;
            switch (r.kind) {
            case EditRecord::Modify:
                if (!remote)
                    r.version.setSequenceNum(r.version.getSequenceNum() + 1);
                if (!array->checkSwap(id, r.version.getSequenceNum(), forced))
                    failed = true;
                ++it;
                break;
            case EditRecord::Add:
                // A replayed addition never went through addObject here, so its id is claimed now;
                // the result is not checked.
                if (remote) {
                    std::uint32_t local = id;
                    array->checkOrAllocateId(local);
                } else {
                    r.version.setSequenceNum(r.version.getSequenceNum() + 1);
                }
                if (!array->checkInsert(id, r.version.getSequenceNum(), forced))
                    failed = true;
                ++it;
                break;
            case EditRecord::Remove:
                if (!array->checkRemove(id, r.checkValue, forced))
                    failed = true;
                ++it;
                break;
            case EditRecord::Dependency:
                if (array->getCrc() != r.checkValue)
                    failed = true;
                // Dependency and AddedThenRemoved records are erased in this phase, so phase 2
                // sees only the kinds it stores and its default case does not raise for them.
                it = records.erase(it);
                break;
            case EditRecord::AddedThenRemoved:
                array->recoverId(id);
                it = records.erase(it);
                break;
            case EditRecord::Restore:
                if (!array->checkRestore(id, r.checkValue))
                    failed = true;
                ++it;
                break;
            default: raise(InternalError, 0xFFFFFFFFu, 0xFFFFFFFFu);
            }
        }
    } catch (...) {
        // Ids of additions this transaction claimed are free again, whatever ended it. A
        // replayed addition claims its id only when it is checked.
        giveBackIds(records, remote ? it : records.cend());
        throw;
    }
    // Every record has been checked before the commit fails, and all claimed ids are given back
    // first.
    if (failed) {
        giveBackIds(records, records.cend());
        raise(CommitFailure, 0xFFFFFFFFu, 0xFFFFFFFFu);
    }

    // Phase 2: the stores. The checks passed, so each store finds its slot as checked; if
    // one still fails, every store made so far is undone so that the commit stores all of
    // its records or none. Each store records its change (with the old slot) before it
    // changes the slot, which is what the undo works from.
    std::vector<std::size_t> slotCounts;
    // The slot counts from before any store, so growth from insertions can be cut back after an
    // undo.
    slotCounts.reserve(m_arrayOrder.size());
    for (Array *array : m_arrayOrder)
        slotCounts.push_back(array->slotCount());
    struct EmptyRemoval
    {
        Array *array;
        std::uint32_t id;
        PointerBase old;
    };
    std::vector<EmptyRemoval> emptyRemovals; // forced removals of empty slots record no change

    // Set when a store touches an array whose changes are tracked. Untracked arrays are never
    // saved, so they do not mark the database modified.
    bool changedTracked = false;
    auto stored = records.begin();
    try {
        for (; stored != records.end(); ++stored) {
            Array *array = findArray(stored->first.arrayId);
            const std::uint32_t id = stored->first.objectId;
            EditRecord &r = stored->second;
            const bool forced = r.forcedTime != 0;
            const std::uint32_t storeTime = forced ? r.forcedTime : time;
            switch (r.kind) {
            case EditRecord::Modify: array->swap(id, r.version, storeTime, forced); break;
            case EditRecord::Add: array->insert(id, r.version, storeTime, forced); break;
            case EditRecord::Remove:
                if (forced && !array->getObject(id).hasObject())
                    emptyRemovals.push_back({array, id, array->getObject(id)});
                array->remove(id, r.checkValue, storeTime, forced, nullptr);
                break;
            // A restore is stored at the commit time even when the record has a forced time.
            case EditRecord::Restore: array->restore(id, r.version, time); break;
            default: raise(InternalError, 0xFFFFFFFFu, 0xFFFFFFFFu);
            }
            if (array->changesTracked())
                changedTracked = true;
        }
    } catch (const std::exception &e) {
        _gDebugPrint("%s - unable to handle archive exception when applying edits\n", e.what());
        // The record whose store threw is undone too, because each store records its change before
        // it alters the slot. With records A, B and C and a throw in B, A and B are undone.
        const auto end = stored == records.end() ? stored : std::next(stored);
        for (auto undo = records.begin(); undo != end; ++undo) {
            auto found = m_arraysById.find(undo->first.arrayId);
            if (found != m_arraysById.end())
                found->second->undoStoredChange(undo->first.objectId,
                                                undo->second.kind == EditRecord::Remove);
        }
        // Forced removals of empty slots record no change, so their saved slots are put back in
        // reverse order of storing.
        for (auto undo = emptyRemovals.rbegin(); undo != emptyRemovals.rend(); ++undo)
            undo->array->restoreSlot(undo->id, undo->old);
        for (std::size_t i = 0; i < m_arrayOrder.size(); ++i)
            m_arrayOrder[i]->truncateSlots(slotCounts[i]);
        giveBackIds(records, records.cend());
        raise(CommitFailure, 0xFFFFFFFFu, 0xFFFFFFFFu);
    }
    return changedTracked;
}

// Change set i belongs to m_arrayOrder[i]. A null `what` skips the commit callback and the timing,
// which the remote path does itself.
void Database::sendChanges(std::vector<ArrayChangeSet> &changes, const char *what)
{
    const std::uint64_t start = microsecondsNow();
    for (std::size_t i = 0; i < m_arrayOrder.size() && i < changes.size(); ++i) {
        try {
            m_arrayOrder[i]->sendPendingSignals(changes[i]);
        } catch (const std::exception &e) {
            // The data are stored; an observer that fails must not turn that into a failure.
            _gDebugPrint("Exception in change notification: %s\n", e.what());
        }
    }
    if (what == nullptr)
        return;
    if (m_commitCallback)
        m_commitCallback(m_dbId);
    const std::uint64_t elapsed = microsecondsNow() - start;
    // Warns when the observers took more than 5000 microseconds in all.
    if (elapsed > 5000)
        _gDebugPrint("WARNING - Database::%s() transponders took %lldus\n", what,
                     static_cast<long long>(elapsed));
}

void Database::commitContext()
{
    // Locks are taken as transactions, save, data; handleRemoteEdit uses the same order.
    CriticalSectionGuard transactions(m_transactionsLock);
    CriticalSectionGuard save(m_saveLock);
    const std::uint32_t me = Thread::_idMe();
    auto listIt = m_recordLists.find(me);
    if (listIt == m_recordLists.end())
        raise(EditTransactionNotStarted, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // An empty transaction ends with no controller calls and no data lock.
    if (listIt->second.empty()) {
        m_recordLists.erase(listIt);
        return;
    }

    CriticalSectionGuard data(m_dataLock);
    const std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr));
    if (m_controller)
        m_controller->beginCommit(now);
    // The pending versions of this thread are dropped first. The record list is moved out and
    // erased, so the transaction ends whether the commit succeeds or fails.
    for (Array *array : m_arrayOrder)
        array->destroyEditArray(me);

    RecordList records;
    records.swap(listIt->second);
    m_recordLists.erase(listIt);

    bool changed = false;
    try {
        changed = executeRecordList(records, now, false);
    } catch (...) {
        if (m_controller)
            m_controller->abortCommit();
        // Clears the change records of the failed stores, so a later commit does not send them.
        for (Array *array : m_arrayOrder)
            array->clearPendingSignals();
        throw;
    }
    if (m_controller)
        m_controller->endCommit();
    if (changed)
        setDirty();
    data.release();

    std::vector<ArrayChangeSet> changes(m_arrayOrder.size());
    for (std::size_t i = 0; i < m_arrayOrder.size(); ++i)
        m_arrayOrder[i]->takePendingSignals(changes[i]);

    // Taken before the other locks are released, so notifications of this commit run while edit
    // calls from this thread are refused.
    CriticalSectionGuard commit(m_commitLock);
    save.release();
    transactions.release();
    // The old versions and discarded clones go with the records, outside the data lock.
    records.clear();
    sendChanges(changes, "commitContext");
}

void Database::cancelContext()
{
    CriticalSectionGuard guard(m_transactionsLock);
    const std::uint32_t me = Thread::_idMe();
    auto listIt = m_recordLists.find(me);
    if (listIt == m_recordLists.end())
        return;
    for (Array *array : m_arrayOrder)
        array->destroyEditArray(me);
    RecordList records;
    records.swap(listIt->second);
    m_recordLists.erase(listIt);

    bool failed = false;
    // Every record is tried before raising once. AddedThenRemoved ids are given back here, because
    // only the commit's check phase would have given them back.
    for (const auto &entry : records) {
        const int kind = entry.second.kind;
        if (kind != EditRecord::Add && kind != EditRecord::AddedThenRemoved
            && kind != EditRecord::Restore)
            continue;
        try {
            findArray(entry.first.arrayId)->recoverId(entry.first.objectId);
        } catch (const archive_exception &) {
            failed = true;
        }
    }
    if (failed)
        raise(InternalError, 0xFFFFFFFFu, 0xFFFFFFFFu);
}

void Database::setController(Controller *controller)
{
    // Set under the save lock, the lock commitContext holds while it uses the controller.
    CriticalSectionGuard guard(m_saveLock);
    m_controller = controller;
}

void Database::setCommitCallback(std::function<void(std::uint32_t)> callback)
{
    CriticalSectionGuard guard(m_saveLock);
    m_commitCallback = std::move(callback);
}

void Database::handleRemoteEdit(RecordList &records, std::uint32_t time)
{
    if (records.empty())
        return;
    CriticalSectionGuard transactions(m_transactionsLock);
    CriticalSectionGuard save(m_saveLock);
    CriticalSectionGuard data(m_dataLock);
    {
        // The controller is detached so the replay is not reported back to it. Only
        // archive_exception is dropped here; ids the replay claimed were already given back by
        // executeRecordList.
        DetachedController detached(m_controller);
        try {
            if (executeRecordList(records, time, true))
                setDirty();
        } catch (const archive_exception &) {
            // A replayed edit that does not fit is dropped; the other copy finds out by
            // comparing checksums.
            for (Array *array : m_arrayOrder)
                array->clearPendingSignals();
        }
    }
    data.release();
    std::vector<ArrayChangeSet> changes(m_arrayOrder.size());
    for (std::size_t i = 0; i < m_arrayOrder.size(); ++i)
        m_arrayOrder[i]->takePendingSignals(changes[i]);
    save.release();
    transactions.release();

    const std::uint64_t start = microsecondsNow();
    // With no name, sendChanges skips the commit callback, and the timing is done here instead.
    sendChanges(changes, nullptr);
    const std::uint64_t elapsed = microsecondsNow() - start;
    if (elapsed > 5000)
        _gDebugPrint("WARNING - Database::handleRemoteEdit() transponders took %lldus\n",
                     static_cast<long long>(elapsed));
}

void Database::handleRemoteIdAllocation(bool allocate, std::uint32_t arrayId,
                                        std::uint32_t objectId)
{
    CriticalSectionGuard guard(m_transactionsLock);
    // Mirrors another copy's claim or return of an id. With the controller detached it is not
    // echoed back.
    DetachedController detached(m_controller);
    Array *array = findArray(arrayId);
    if (allocate) {
        std::uint32_t id = objectId;
        array->checkOrAllocateId(id);
    } else {
        array->recoverId(objectId);
    }
}

void Database::getArrayCrcs(std::vector<std::pair<std::uint32_t, std::uint32_t>> &list)
{
    list.clear();
    CriticalSectionGuard guard(m_transactionsLock);
    // One pair per array, in m_arrayOrder order, after the list is cleared.
    for (Array *array : m_arrayOrder)
        list.emplace_back(array->getArrayId(), array->getCrc());
}

void Database::notifyAllocateId(std::uint32_t arrayId, std::uint32_t objectId)
{
    // Each notify* forwards to the controller only when one is set and not detached; otherwise
    // nothing happens.
    if (m_controller)
        m_controller->idAllocated(arrayId, objectId);
}

void Database::notifyRecoverId(std::uint32_t arrayId, std::uint32_t objectId)
{
    if (m_controller)
        m_controller->idRecovered(arrayId, objectId);
}

void Database::notifyObjectChanged(std::uint32_t arrayId, const PointerBase &stored)
{
    if (m_controller)
        m_controller->objectChanged(arrayId, stored);
}

void Database::notifyObjectInserted(std::uint32_t arrayId, const PointerBase &stored)
{
    if (m_controller)
        m_controller->objectInserted(arrayId, stored);
}

void Database::notifyObjectRemoved(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t seq)
{
    if (m_controller)
        m_controller->objectRemoved(arrayId, objectId, seq);
}

// ---------------------------------------------------------------------------------------
// Registry

Database *getDb(std::uint32_t dbId)
{
    Registry &r = registry();
    // Id 0 means the current database. When none is current, its value 0xFFFFFFFF is refused as
    // absent. The pointer is returned after the shared lock is released.
    const std::uint32_t id = dbId == 0 ? r.current.load() : dbId;
    std::shared_lock<std::shared_mutex> lock(r.mutex);
    auto it = r.dbMap.find(id);
    if (id == 0xFFFFFFFFu || it == r.dbMap.end())
        throw archive_exception(DatabaseNotPresent, 0xFFFFFFFFu, 0xFFFFFFFFu, id);
    return it->second.get();
}

std::uint32_t getCurrentDatabase()
{
    return registry().current.load();
}

void setCurrentDatabase(std::uint32_t dbId)
{
    Registry &r = registry();
    // Clearing the current database needs no lookup.
    if (dbId == 0xFFFFFFFFu) {
        r.current = 0xFFFFFFFFu;
        return;
    }
    std::shared_lock<std::shared_mutex> lock(r.mutex);
    if (!r.dbMap.count(dbId))
        throw archive_exception(DatabaseNotPresent, 0xFFFFFFFFu, 0xFFFFFFFFu, dbId);
    r.current = dbId;
}

std::uint32_t initialiseDatabase(const DatabaseInitialiser &init, const ArrayInitialiser *rows,
                                 std::uint32_t dbId)
{
    Registry &r = registry();
    std::unique_lock<std::shared_mutex> lock(r.mutex);
    std::uint32_t id = dbId;
    // Picks the lowest free id from 1: with 1, 2 and 4 taken it gives 3. The first database
    // initialised while none is current becomes current.
    if (id == 0xFFFFFFFFu) {
        id = 1;
        while (r.dbMap.count(id))
            ++id;
    } else if (r.dbMap.count(id)) {
        throw archive_exception(DatabaseAlreadyPresent, 0xFFFFFFFFu, 0xFFFFFFFFu, id);
    }
    auto db = std::make_unique<Database>();
    Database *raw = db.get();
    r.dbMap.emplace(id, std::move(db));
    raw->initialise(init, rows, id);
    if (r.current.load() == 0xFFFFFFFFu)
        r.current = id;
    return id;
}

void cleanupDatabase(std::uint32_t dbId)
{
    Registry &r = registry();
    Database *db = getDb(dbId);
    const std::uint32_t id = db->getDatabaseId();
    // Arrays are deleted before the database leaves the map. The Database itself is destroyed when
    // `owned` goes out of scope after the lock, and its destructor's cleanup then finds nothing
    // left.
    db->cleanup();
    std::unique_ptr<Database> owned;
    {
        std::unique_lock<std::shared_mutex> lock(r.mutex);
        auto it = r.dbMap.find(id);
        if (it != r.dbMap.end()) {
            owned = std::move(it->second);
            r.dbMap.erase(it);
        }
        if (r.current.load() == id)
            r.current = 0xFFFFFFFFu;
    }
}

QUuid getDatabaseUniqueId(std::uint32_t dbId)
{
    return getDb(dbId)->getUniqueId();
}

void mutateDatabaseUniqueId(const QUuid &id, std::uint32_t dbId)
{
    getDb(dbId)->mutateUuid(id);
}

bool isDatabaseModified(std::uint32_t dbId)
{
    return getDb(dbId)->isModified();
}

Array *getArray(std::uint32_t arrayId, std::uint32_t dbId)
{
    // Returns null instead of raising for an unknown database or array.
    try {
        return getDb(dbId)->findArray(arrayId);
    } catch (const archive_exception &) {
        return nullptr;
    }
}

QString getArrayName(std::uint32_t arrayId, std::uint32_t dbId)
{
    const Array *array = getArray(arrayId, dbId);
    return array ? array->getName() : QString();
}

std::uint32_t getArrayCapacity(std::uint32_t arrayId, std::uint32_t dbId)
{
    const Array *array = getArray(arrayId, dbId);
    return array ? array->getCapacity() : 0;
}

std::uint32_t getArrayObjectCount(std::uint32_t arrayId, std::uint32_t dbId)
{
    const Array *array = getArray(arrayId, dbId);
    if (!array)
        return 0;
    // Read under the data lock, which commits hold while they store.
    CriticalSectionGuard guard(array->getDatabase()->dataLock());
    return array->getObjectCount();
}

ConstObjectPtr<ObjectBase> get(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t dbId)
{
    return getDb(dbId)->get(arrayId, objectId);
}

ConstObjectPtr<ObjectBase> get(const ObjectTag &tag)
{
    return get(tag.arrayId, tag.objectId, tag.dbId);
}

ConstObjectPtr<ObjectBase> getFromContext(std::uint32_t arrayId, std::uint32_t objectId,
                                          std::uint32_t dbId)
{
    return getDb(dbId)->getFromContext(arrayId, objectId);
}

ConstObjectPtr<ObjectBase> getFromContext(const ObjectTag &tag)
{
    return getFromContext(tag.arrayId, tag.objectId, tag.dbId);
}

ObjectPtr<ObjectBase> getMod(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t dbId)
{
    return getDb(dbId)->getMod(arrayId, objectId);
}

ObjectPtr<ObjectBase> getMod(const ObjectTag &tag)
{
    return getMod(tag.arrayId, tag.objectId, tag.dbId);
}

void addObject(std::uint32_t arrayId, std::uint32_t &objectId, const ObjectPtr<ObjectBase> &object,
               std::uint32_t dbId)
{
    getDb(dbId)->addObject(arrayId, objectId, object);
}

void removeObject(std::uint32_t arrayId, const ConstObjectPtr<ObjectBase> &object,
                  std::uint32_t dbId)
{
    getDb(dbId)->removeObject(arrayId, object);
}

void setDependency(std::uint32_t arrayId, std::uint32_t dbId)
{
    getDb(dbId)->setDependency(arrayId);
}

void restoreObject(std::uint32_t arrayId, const ConstObjectPtr<ObjectBase> &object,
                   std::uint32_t expectedSeq, std::uint32_t dbId)
{
    getDb(dbId)->restoreObject(arrayId, expectedSeq, object);
}

void replaceObject(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t expectedSeq,
                   const ConstObjectPtr<ObjectBase> &object, std::uint32_t dbId)
{
    getDb(dbId)->replaceObject(arrayId, objectId, expectedSeq, object);
}

// ---------------------------------------------------------------------------------------
// EditContext

EditContext::EditContext(std::uint32_t dbId) : m_committed(false), m_open(false), m_dbId(dbId)
{
    // createContext raises if the thread already has a transaction; m_open is set only after it
    // succeeds, so the destructor then does nothing.
    getDb(m_dbId)->createContext();
    m_open = true;
}

EditContext::~EditContext()
{
    // An open, uncommitted transaction is cancelled, which gives back its claimed ids.
    if (!m_open || m_committed)
        return;
    try {
        getDb(m_dbId)->cancelContext();
    } catch (...) {
        // The database may be gone already; there is nothing left to give back then.
    }
}

void EditContext::commit()
{
    try {
        getDb(m_dbId)->commitContext();
    } catch (...) {
        // commitContext erases the record list before executing, so the destructor must not cancel
        // after a failure.
        m_open = false; // a failed commit ends the transaction too
        throw;
    }
    m_open = false;
    m_committed = true;
}

void EditContext::cancel()
{
    // Cleared first so the destructor does not cancel again if cancelContext throws.
    m_open = false;
    getDb(m_dbId)->cancelContext();
}

bool EditContext::contextExists(std::uint32_t dbId)
{
    return getDb(dbId)->contextExists();
}

bool EditContext::commitInProgress(std::uint32_t dbId)
{
    return getDb(dbId)->commitInProgress();
}

} // namespace Archive
