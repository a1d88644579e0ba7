/*
 * Holds one array of archived objects as a vector of slots indexed by object id. Each slot is a
 * handle that carries an object or none, together with a sequence number and a time. IdAllocator
 * hands out ids and takes them back, reusing freed ids oldest first. Changes come in
 * check-then-apply pairs; each apply records a pending change, marks the id dirty and the CRC
 * stale, and tells the owning Database. The Edit lookups lay a thread's own edit map over the
 * committed slots, and the free functions at the end take the database's locks around each lookup.
 */
#include "project_store/archive/array.h"

#include "frelm_core/crc32.h"
#include "frelm_core/thread.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/archive/transponders.h"

namespace Archive {

// ---------------------------------------------------------------------------------------
// IdAllocator

void IdAllocator::pushFreed(std::uint32_t id)
{
    if (m_freedIndex.count(id))
        return; // already waiting: handing it out twice would give one id to two objects
    m_freed.push_back(id);
    // The index stores the position in the list, so takeFreed can unlink that exact entry without
    // scanning.
    m_freedIndex.emplace(id, std::prev(m_freed.end()));
}

std::uint32_t IdAllocator::popOldest()
{
    // The freed list must not be empty here. Both callers ensure this first, because size() >
    // m_threshold or !empty() implies at least one entry.
    const std::uint32_t id = m_freed.front();
    m_freedIndex.erase(id);
    m_freed.pop_front();
    return id;
}

bool IdAllocator::takeFreed(std::uint32_t id)
{
    auto it = m_freedIndex.find(id);
    if (it == m_freedIndex.end())
        return false;
    m_freed.erase(it->second);
    m_freedIndex.erase(it);
    return true;
}

bool IdAllocator::allocateId(std::uint32_t &id)
{
    // Freed ids are reused only once more than m_threshold of them are waiting. For example, with
    // a threshold of 2 and a freed list of [7, 9, 4], id 7 is returned.
    if (m_freed.size() > m_threshold) {
        id = popOldest();
        return true;
    }
    // The check against 0xFFFFFFFF stops m_next++ from wrapping to 0 and stops the 'no id' value
    // from ever being issued.
    if (m_next <= m_highest && m_next != 0xFFFFFFFFu) {
        id = m_next++;
        return true;
    }
    // Once the counter is used up, any freed id is taken even below the threshold. If none is
    // freed, allocation fails.
    if (m_freed.empty())
        return false;
    id = popOldest();
    return true;
}

bool IdAllocator::reserveId(std::uint32_t id)
{
    // 0xFFFFFFFF is the 'no id' value throughout Array, so it can never be reserved.
    if (id > m_highest || id == 0xFFFFFFFFu)
        return false;
    // Ids below the counter were handed out before, so one can be claimed only while it sits in
    // the freed list.
    if (id < m_next)
        return takeFreed(id);
    // Skipped ids are added to the freed list so they can still be handed out later. For example,
    // with m_next at 3, reserving 6 frees 3, 4 and 5 and sets m_next to 7.
    for (std::uint32_t gap = m_next; gap < id; ++gap)
        pushFreed(gap);
    m_next = id + 1;
    return true;
}

void IdAllocator::deallocateId(std::uint32_t id)
{
    if (id > m_highest || id == 0xFFFFFFFFu)
        return;
    if (id >= m_next) {
        // Never handed out here (a replayed or loaded object): account for it first, so
        // the fresh-id counter cannot hand it out a second time.
        reserveId(id);
    }
    // pushFreed ignores duplicates, so deallocating an id twice leaves only one entry.
    pushFreed(id);
}

void IdAllocator::reset()
{
    m_freed.clear();
    m_freedIndex.clear();
    // m_highest and the threshold are kept; only the record of issued and freed ids is dropped.
    m_next = 0;
}

// ---------------------------------------------------------------------------------------
// Array

Array::Array(std::uint32_t arrayId, std::uint32_t capacity)
    : m_arrayId(arrayId),
      m_options(0x80000000u),
      m_objectCount(0),
      m_db(nullptr),
      m_crcStale(true),
      m_crc(0)
{
    // Ids count from 0, so a capacity of 100 allows ids 0 to 99. A capacity of 0 also gives a
    // highest id of 0.
    m_allocator.setHighestId(capacity == 0 ? 0 : capacity - 1);
}

Array::~Array() = default;

void Array::setArchiveOptions(Database *db, std::uint32_t options, const QString &name)
{
    m_name = name;
    m_options = options;
    m_db = db;
}

std::uint32_t Array::setStreamSplit(std::uint32_t n)
{
    // The low 30 bits hold the split count and are returned as it. The top two flag bits are kept,
    // and an n wider than 30 bits is cut to its low 30 bits.
    const std::uint32_t previous = m_options & 0x3FFFFFFFu;
    m_options = (m_options & 0xC0000000u) | (n & 0x3FFFFFFFu);
    return previous;
}

bool Array::setStreamBinary(bool binary)
{
    const bool previous = (m_options & 0x80000000u) != 0;
    // Exactly one of bit 31 (binary) and bit 30 (text) is left set. The return value reports bit
    // 31 as it was before the change, and the constructor starts with binary.
    m_options = (m_options & 0x3FFFFFFFu) | (binary ? 0x80000000u : 0x40000000u);
    return previous;
}

void Array::clear()
{
    // shrink_to_fit also releases the vector's memory. Edit maps and pending changes are not
    // touched.
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_objectCount = 0;
    m_allocator.reset();
    m_dirty.clear();
    m_crcStale = true;
}

std::uint32_t Array::dbIdForErrors() const
{
    // 0xFFFFFFFF marks an array with no database, both in exceptions and in change signals.
    return m_db ? m_db->getDatabaseId() : 0xFFFFFFFFu;
}

void Array::raise(int code, std::uint32_t id) const
{
    throw archive_exception(static_cast<Error>(code), id, m_arrayId, dbIdForErrors());
}

PointerBase Array::getObject(std::uint32_t id) const
{
    // An id past the slots gives an empty handle. An id inside the range returns its slot even
    // when the slot holds no object, so its sequence number and time can still be read.
    if (id >= m_slots.size())
        return PointerBase();
    return m_slots[id];
}

std::uint32_t Array::getObjectSequenceNum(std::uint32_t id) const
{
    return id < m_slots.size() ? m_slots[id].getSequenceNum() : 0;
}

PointerBase Array::cloneObject(std::uint32_t id) const
{
    if (!slotHoldsObject(id))
        return PointerBase();
    const PointerBase &slot = m_slots[id];
    ObjectBase *copy = slot.object()->clone();
    if (!copy)
        raise(InternalError, id); // a stored class that cannot be copied
    // The id is copied over explicitly, so the copy answers to the same slot whatever clone
    // carries over.
    copy->setObjectId(slot.object()->getObjectId());
    // The copy keeps the slot's sequence number and time.
    return PointerBase(copy, slot.getSequenceNum(), slot.getTime());
}

namespace {
std::uint32_t crcWord(std::uint32_t value, std::uint32_t start)
{
    // Each 32-bit value goes into the CRC as four bytes, most significant first, so the result
    // does not depend on the host's byte order.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
        static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return CRC32::generate(bytes, 4, start);
}
} // namespace

std::uint32_t Array::getCrc()
{
    if (!m_crcStale)
        return m_crc;
    // The CRC covers the object count and each slot's index, sequence number and time, but not the
    // objects' contents. It is recomputed only after a store or rollback has marked it stale.
    std::uint32_t crc = crcWord(m_objectCount, 0);
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        crc = crcWord(i, crc);
        crc = crcWord(m_slots[i].getSequenceNum(), crc);
        crc = crcWord(m_slots[i].getTime(), crc);
    }
    m_crc = crc;
    m_crcStale = false;
    return crc;
}

PointerBase Array::findNext(std::uint32_t id) const
{
    std::size_t start;
    // 0xFFFFFFFF starts the scan at slot 0. Any other id must be a valid index, and the scan
    // starts just after it, so the result is always above that id.
    if (id == 0xFFFFFFFFu)
        start = 0;
    else if (id < m_slots.size())
        start = static_cast<std::size_t>(id) + 1;
    else
        raise(FindError, id);
    for (std::size_t i = start; i < m_slots.size(); ++i) {
        if (m_slots[i].hasObject())
            return m_slots[i];
    }
    return PointerBase();
}

PointerBase Array::findBack(std::uint32_t id) const
{
    std::size_t start; // one above the first slot to look at
    if (id == 0xFFFFFFFFu)
        start = m_slots.size();
    else if (id < m_slots.size())
        start = id;
    else
        raise(FindError, id);
    // The loop counts down using i - 1 to avoid an unsigned wrap below 0. For example, id 3 checks
    // slots 2, 1 and 0.
    for (std::size_t i = start; i > 0; --i) {
        if (m_slots[i - 1].hasObject())
            return m_slots[i - 1];
    }
    return PointerBase();
}

PointerBase Array::findEdit(std::uint32_t id) const
{
    if (id == 0xFFFFFFFFu)
        return PointerBase();
    // The calling thread's pending edits take precedence. An edited id gives the edited handle, a
    // removal marker hides the object, and ids the thread has not touched fall back to the
    // committed slot.
    if (const EditArray *edits = findEditArray(Thread::_idMe())) {
        auto it = edits->find(id);
        if (it != edits->end())
            return it->second.isRemovalMarker() ? PointerBase() : it->second;
    }
    return getObject(id);
}

PointerBase Array::findNextEdit(std::uint32_t id) const
{
    const EditArray *edits = findEditArray(Thread::_idMe());
    if (!edits)
        return findNext(id);
    // An id past the committed slots is still a valid start if this thread has edits at or above
    // it.
    if (id != 0xFFFFFFFFu && id >= m_slots.size() && edits->lower_bound(id) == edits->end())
        raise(FindError, id);

    std::uint64_t from = (id == 0xFFFFFFFFu) ? 0 : static_cast<std::uint64_t>(id) + 1;
    auto edit =
        edits->lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(from, 0xFFFFFFFFu)));
    if (from > 0xFFFFFFFFu)
        edit = edits->end();
    // Next committed object at or above `from` (cached, so skipping removal markers does
    // not rescan the same slots).
    std::uint64_t committed = from;
    auto advanceCommitted = [&] {
        while (committed < m_slots.size() && !m_slots[committed].hasObject())
            ++committed;
    };
    advanceCommitted();
    for (;;) {
        const bool haveCommitted = committed < m_slots.size();
        const bool haveEdit = edit != edits->end();
        if (!haveCommitted && !haveEdit)
            return PointerBase();
        // Both sources run in ascending order. The lower id wins, and on a tie the edit wins
        // because it replaces the committed version. For example, with committed ids 2 and 5 and
        // edits {2: removal, 4: new}, edit 2 hides committed 2, then edit 4 is below 5 and is
        // returned.
        if (haveEdit && (!haveCommitted || edit->first <= committed)) {
            const std::uint32_t at = edit->first;
            if (!edit->second.isRemovalMarker() && !edit->second.isNull())
                return edit->second;
            ++edit; // removed in this transaction: hides the committed object
            if (haveCommitted && committed == at) {
                ++committed;
                advanceCommitted();
            }
            continue;
        }
        return m_slots[committed];
    }
}

PointerBase Array::findBackEdit(std::uint32_t id) const
{
    const EditArray *edits = findEditArray(Thread::_idMe());
    if (!edits)
        return findBack(id);
    if (id != 0xFFFFFFFFu && id >= m_slots.size() && edits->lower_bound(id) == edits->end())
        raise(FindError, id);

    // Walk downward over ids strictly below `below`.
    std::uint64_t below;
    if (id == 0xFFFFFFFFu) {
        // With no start id, the walk begins above the highest id of either source, so objects
        // added past the committed slots are included.
        below = m_slots.size();
        if (!edits->empty())
            below = std::max<std::uint64_t>(below,
                                            static_cast<std::uint64_t>(edits->rbegin()->first) + 1);
    } else {
        below = id;
    }
    auto edit =
        edits->lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(below, 0xFFFFFFFFu)));
    // `edit` is the first entry at or above `below`; entries below it are walked downward.
    std::uint64_t committed = std::min<std::uint64_t>(below, m_slots.size()); // one above
    auto retreatCommitted = [&] {
        while (committed > 0 && !m_slots[committed - 1].hasObject())
            --committed;
    };
    retreatCommitted();
    for (;;) {
        const bool haveCommitted = committed > 0;
        const bool haveEdit = edit != edits->begin();
        if (!haveCommitted && !haveEdit)
            return PointerBase();
        auto previous = haveEdit ? std::prev(edit) : edit;
        // This mirrors findNextEdit: the higher id wins and an edit wins a tie. A removal marker
        // or null edit on the same id also skips that committed slot.
        if (haveEdit && (!haveCommitted || previous->first >= committed - 1)) {
            const std::uint32_t at = previous->first;
            if (!previous->second.isRemovalMarker() && !previous->second.isNull())
                return previous->second;
            edit = previous;
            if (haveCommitted && committed - 1 == at) {
                --committed;
                retreatCommitted();
            }
            continue;
        }
        return m_slots[committed - 1];
    }
}

bool Array::checkOrAllocateId(std::uint32_t &id)
{
    // With no id given, one is taken from the allocator. A given id must hold no object and must
    // be reservable, meaning it is above the counter or in the freed list.
    if (id == 0xFFFFFFFFu) {
        if (!m_allocator.allocateId(id))
            return false;
    } else {
        if (slotHoldsObject(id))
            return false;
        if (!m_allocator.reserveId(id))
            return false;
    }
    // The database is told of each successful allocation, whichever branch produced it.
    if (m_db)
        m_db->notifyAllocateId(m_arrayId, id);
    return true;
}

void Array::recoverId(std::uint32_t id)
{
    // Only an empty slot's id may go back to the allocator, so an occupied id is never on offer.
    if (slotHoldsObject(id))
        raise(RecoverIdFailed, id);
    m_allocator.deallocateId(id);
    if (m_db)
        m_db->notifyRecoverId(m_arrayId, id);
}

Array::EditArray *Array::findEditArray(std::uint32_t threadId)
{
    auto it = m_editArrays.find(threadId);
    return it == m_editArrays.end() ? nullptr : &it->second;
}

const Array::EditArray *Array::findEditArray(std::uint32_t threadId) const
{
    auto it = m_editArrays.find(threadId);
    return it == m_editArrays.end() ? nullptr : &it->second;
}

Array::EditArray *Array::createEditArray(std::uint32_t threadId)
{
    // operator[] returns the thread's existing map if there is one, so a second call keeps that
    // thread's edits.
    return &m_editArrays[threadId];
}

void Array::destroyEditArray(std::uint32_t threadId)
{
    m_editArrays.erase(threadId);
}

void Array::growTo(std::uint32_t id)
{
    if (id >= m_slots.size())
        m_slots.resize(static_cast<std::size_t>(id) + 1);
}

void Array::recordStore(std::uint32_t id, const PointerBase &newHandle,
                        const PointerBase &oldHandle, bool recordChange)
{
    // Recorded before the slot changes, so that a store that fails half-way can always be
    // undone from the pending change (see undoStoredChange).
    if (recordChange) {
        // Commits store in id order, so the end is nearly always the right place.
        m_pending.emplace_hint(m_pending.end(), id, newHandle, oldHandle);
    }
    // Dirty bits are set only while changes are tracked, and the bitset grows to fit the id.
    if (changesTracked()) {
        if (id >= m_dirty.size())
            m_dirty.resize(static_cast<std::size_t>(id) + 1);
        m_dirty.set(id);
    }
    m_crcStale = true;
}

bool Array::checkSwap(std::uint32_t id, std::uint32_t seq, bool force) const
{
    // A swap replaces an object that is already there. Unless forced, the new version must carry
    // the next sequence number; for example, a slot at 4 accepts only 5.
    return slotHoldsObject(id) && (force || seq == m_slots[id].getSequenceNum() + 1);
}

void Array::swap(std::uint32_t id, PointerBase &version, std::uint32_t time, bool force)
{
    if (!checkSwap(id, version.getSequenceNum(), force))
        raise(SwapError, id);
    version.setTime(time);
    recordStore(id, version, m_slots[id], true);
    m_slots[id] = version;
    if (m_db)
        m_db->notifyObjectChanged(m_arrayId, version);
}

bool Array::checkInsert(std::uint32_t id, std::uint32_t seq, bool force) const
{
    if (id == 0xFFFFFFFFu)
        return false;
    // A slot that was never created accepts only version 1 unless the insert is forced.
    if (id >= m_slots.size())
        return force || seq == 1;
    // A reused slot keeps the number its removal left behind. For example, after removing version
    // 3 the slot holds 4, so only version 5 may be inserted.
    return !m_slots[id].hasObject() && (force || seq == m_slots[id].getSequenceNum() + 1);
}

void Array::insert(std::uint32_t id, PointerBase &version, std::uint32_t time, bool force)
{
    if (!checkInsert(id, version.getSequenceNum(), force))
        raise(slotHoldsObject(id) ? AddedObjectAlreadyExists : SequenceMismatchOnAdd, id);
    growTo(id);
    version.setTime(time);
    // The old handle holds no object; it keeps the emptied slot's number and time.
    recordStore(id, version, m_slots[id], true);
    m_slots[id] = version;
    ++m_objectCount;
    if (m_db)
        m_db->notifyObjectInserted(m_arrayId, version);
}

bool Array::checkRemove(std::uint32_t id, std::uint32_t expectedSeq, bool force)
{
    // Without force, the object must be present with exactly the expected sequence number.
    if (!force)
        return slotHoldsObject(id) && m_slots[id].getSequenceNum() == expectedSeq;
    if (slotHoldsObject(id))
        return true;
    // A replayed removal of an object this copy never had: make the id exist here.
    std::uint32_t local = id;
    if (local == 0xFFFFFFFFu) {
        if (!m_allocator.allocateId(local))
            return false;
    } else if (!m_allocator.reserveId(local)) {
        // A reservation fails for an id below the counter that is missing from the freed list. An
        // id that is already freed is accepted as it is.
        if (!m_allocator.isFreed(local))
            return false;
        return true; // already given back here: nothing to account for
    }
    if (m_db)
        m_db->notifyAllocateId(m_arrayId, local);
    // Recovering right after allocating leaves the id in the freed pool, and the database sees the
    // allocation and then the recovery.
    recoverId(local);
    growTo(local);
    return true;
}

void Array::remove(std::uint32_t id, std::uint32_t expectedSeq, std::uint32_t time, bool force,
                   PointerBase *)
{
    const bool had = slotHoldsObject(id);
    const std::uint32_t slotSeq = getObjectSequenceNum(id);
    // Forcing skips both the presence check and the sequence check.
    if (!((had || force) && (expectedSeq == slotSeq || force)))
        raise(SequenceMismatchOnRemove, id);
    if (id == 0xFFFFFFFFu)
        return; // a forced removal without an id has nothing to empty
    growTo(id);
    const PointerBase old = m_slots[id];
    PointerBase emptied;
    // The emptied slot holds one more than the expected number, and checkInsert and checkRestore
    // later compare against that.
    emptied.setSequenceNum(expectedSeq + 1);
    emptied.setTime(time);
    // The pending change is recorded only when an object was really there, but the dirty bit and
    // CRC are updated either way.
    recordStore(id, PointerBase(), old, had);
    m_slots[id] = emptied;
    m_allocator.deallocateId(id);
    if (had) {
        --m_objectCount;
        if (m_db)
            m_db->notifyObjectRemoved(m_arrayId, id, old.getSequenceNum());
    }
}

bool Array::checkRestore(std::uint32_t id, std::uint32_t expectedSeq) const
{
    // expectedSeq is the number of the removed version. 0xFFFFFFFF accepts any empty slot.
    if (id == 0xFFFFFFFFu || slotHoldsObject(id))
        return false;
    return expectedSeq == 0xFFFFFFFFu || getObjectSequenceNum(id) == expectedSeq + 1;
}

void Array::restore(std::uint32_t id, PointerBase &version, std::uint32_t time)
{
    if (slotHoldsObject(id))
        raise(RestoredObjectAlreadyExists, id);
    if (!version.hasObject())
        raise(RestoredInvalidObject, id);
    growTo(id);
    PointerBase stored = version;
    // Adding 2 steps past the number the removal gave the slot. For example, version 4, once
    // removed, leaves the slot at 5 and comes back as 6.
    stored.setSequenceNum(version.getSequenceNum() + 2);
    stored.setTime(time);
    recordStore(id, stored, m_slots[id], true);
    m_slots[id] = stored;
    // The caller's handle is updated to the stored sequence number and time.
    version = stored;
    ++m_objectCount;
    if (m_db)
        m_db->notifyObjectInserted(m_arrayId, stored);
}

void Array::undoStoredChange(std::uint32_t id, bool wasRemoval)
{
    // The probe carries only the id, with empty handles.
    auto change = m_pending.find(ArrayObjectChange(id, PointerBase(), PointerBase()));
    if (change == m_pending.end())
        return; // nothing was stored for it
    if (id < m_slots.size()) {
        PointerBase &slot = m_slots[id];
        const bool had = slot.hasObject();
        const bool will = change->oldHandle.hasObject();
        // The slot gets back its handle from before the store, and the object count follows
        // whether an object appears or disappears.
        slot = change->oldHandle;
        if (had && !will)
            --m_objectCount;
        else if (!had && will)
            ++m_objectCount;
        // Undoing a removal brings the object back, so its id is taken out of the freed pool that
        // remove put it in.
        if (wasRemoval && will)
            m_allocator.takeFreed(id);
    }
    m_crcStale = true;
}

void Array::restoreSlot(std::uint32_t id, const PointerBase &old)
{
    // Only the slot and the CRC flag change; the object count, the allocator and the pending
    // changes stay as they are.
    if (id < m_slots.size())
        m_slots[id] = old;
    m_crcStale = true;
}

void Array::truncateSlots(std::size_t count)
{
    if (m_slots.size() > count)
        m_slots.resize(count);
    m_crcStale = true;
}

void Array::clearPendingSignals()
{
    m_pending.clear();
}

void Array::takePendingSignals(ArrayChangeSet &out)
{
    // The caller receives the pending set, and whatever out held becomes the new pending set.
    m_pending.swap(out);
}

void Array::sendPendingSignals(ArrayChangeSet &changes)
{
    ArrayChangeSignal arraySignal(dbIdForErrors(), m_arrayId, ArrayChangeSet());
    // The swap empties the caller's set, so the same changes are not sent twice through it.
    arraySignal.changes.swap(changes);
    if (arraySignal.changes.empty())
        return;
    // Per-object signals are built only when object observers exist, one for each change. Array
    // observers then get one signal with the whole set.
    if (m_objectObservers.size() != 0) {
        for (const ArrayObjectChange &change : arraySignal.changes) {
            ObjectChangeSignal objectSignal(arraySignal.dbId, m_arrayId, change.objectId,
                                            change.newHandle, change.oldHandle);
            m_objectObservers.signal(objectSignal);
        }
    }
    m_arrayObservers.signal(arraySignal);
}

// ---------------------------------------------------------------------------------------
// Locked access

namespace {
// An array without a database has no locks, so the guard then locks nothing.
const CriticalSection *dataLockOf(const Array *array)
{
    Database *db = array ? array->getDatabase() : nullptr;
    return db ? &db->dataLock() : nullptr;
}
const CriticalSection *transactionsLockOf(const Array *array)
{
    Database *db = array ? array->getDatabase() : nullptr;
    return db ? &db->transactionsLock() : nullptr;
}
bool insideNotifications(const Array *array)
{
    Database *db = array ? array->getDatabase() : nullptr;
    // Holding the commit lock marks this thread as the one sending a commit's notifications.
    return db && db->commitLock().heldByMe();
}
struct OptionalGuard
{
    explicit OptionalGuard(const CriticalSection *cs) : m_cs(cs)
    {
        if (m_cs)
            m_cs->lock();
    }
    // Unlocking in the destructor releases the lock even when the lookup throws, for example
    // FindError.
    ~OptionalGuard()
    {
        if (m_cs)
            m_cs->unlock();
    }
    const CriticalSection *m_cs;
};
} // namespace

PointerBase find(const Array *array, std::uint32_t id)
{
    if (id == 0xFFFFFFFFu)
        return PointerBase();
    OptionalGuard guard(dataLockOf(array));
    return array->getObject(id);
}

PointerBase findNext(const Array *array, std::uint32_t id)
{
    OptionalGuard guard(dataLockOf(array));
    return array->findNext(id);
}

PointerBase findBack(const Array *array, std::uint32_t id)
{
    OptionalGuard guard(dataLockOf(array));
    return array->findBack(id);
}

// A thread sending a commit's notifications has no transaction and must not wait for the
// transactions lock (another committer may hold it while waiting for the commit lock), so
// it reads the committed objects.
PointerBase findEdit(Array *array, std::uint32_t id)
{
    if (insideNotifications(array))
        return find(array, id);
    // The transactions lock guards the per-thread edit maps that the Edit lookups read.
    OptionalGuard guard(transactionsLockOf(array));
    return array->findEdit(id);
}

PointerBase findNextEdit(Array *array, std::uint32_t id)
{
    if (insideNotifications(array))
        return findNext(array, id);
    OptionalGuard guard(transactionsLockOf(array));
    return array->findNextEdit(id);
}

PointerBase findBackEdit(Array *array, std::uint32_t id)
{
    if (insideNotifications(array))
        return findBack(array, id);
    OptionalGuard guard(transactionsLockOf(array));
    return array->findBackEdit(id);
}

PointerBase iteratorGetMod(Array *array, std::uint32_t id)
{
    Database *db = array->getDatabase();
    // getMod needs the owning database. A detached array throws DatabaseNotPresent with 0xFFFFFFFF
    // as the database id.
    if (!db)
        throw archive_exception(DatabaseNotPresent, id, array->getArrayId(), 0xFFFFFFFFu);
    return db->getMod(array->getArrayId(), id);
}

} // namespace Archive
