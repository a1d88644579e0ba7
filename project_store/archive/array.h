#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include <QString>
#include <boost/dynamic_bitset.hpp>

#include "frelm_core/smart_ptr.h"
#include "frelm_core/transponder.h"
#include "project_store/archive/handles.h"

class InStream;
class OutStream;
class QDir;

namespace Archive {

class Database;
class PendingFiles;

// One changed object of a commit. Ordered by object id alone, so a set holds at most one
// change per object.
struct ArrayObjectChange
{
    ArrayObjectChange() : objectId(0xFFFFFFFFu) {}
    ArrayObjectChange(std::uint32_t id, const PointerBase &newH, const PointerBase &oldH)
        : objectId(id),
          newHandle(newH),
          oldHandle(oldH)
    {}
    bool operator<(const ArrayObjectChange &other) const { return objectId < other.objectId; }

    std::uint32_t objectId;
    PointerBase newHandle; // null when the object was removed
    PointerBase oldHandle; // null when the object was added
};

typedef std::set<ArrayObjectChange> ArrayChangeSet;

// Hands out ids 0 to the highest id, ascending; given-back ids are reused oldest first,
// and before fresh ids once more than the reuse threshold wait.
class IdAllocator
{
public:
    IdAllocator() = default;

    bool allocateId(std::uint32_t &id);
    bool reserveId(std::uint32_t id);
    void deallocateId(std::uint32_t id);
    void reset();

    void setHighestId(std::uint32_t highest) { m_highest = highest; }
    std::uint32_t highestId() const { return m_highest; }
    std::uint32_t nextId() const { return m_next; }
    std::size_t freedCount() const { return m_freed.size(); }
    bool isFreed(std::uint32_t id) const { return m_freedIndex.count(id) != 0; }
    std::vector<std::uint32_t> freedIds() const { return {m_freed.begin(), m_freed.end()}; }
    // Takes a given-back id out of the freed list again; false when it is not there.
    bool takeFreed(std::uint32_t id);

private:
    void pushFreed(std::uint32_t id);
    std::uint32_t popOldest();

    std::uint32_t m_next = 0;
    std::uint32_t m_highest = 9999;
    std::uint32_t m_threshold = 100;
    // First in, first out, with an index so that reserving a given id is constant time.
    std::list<std::uint32_t> m_freed;
    std::unordered_map<std::uint32_t, std::list<std::uint32_t>::iterator> m_freedIndex;
};

// One numbered table of a database: committed slots indexed by object id, the id
// allocator, every thread's pending versions, dirty bits, observers and pending changes.
// It has no lock of its own: the database's locks guard it (see the free functions).
class Array
{
public:
    typedef std::map<std::uint32_t, PointerBase> EditArray;

    static constexpr std::uint32_t UntrackedSplit = 0x3FFFFFFFu;

    Array(std::uint32_t arrayId, std::uint32_t capacity);
    ~Array();

    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;

    // Construction and options
    void setArchiveOptions(Database *db, std::uint32_t options, const QString &name);
    std::uint32_t setStreamSplit(std::uint32_t n);
    bool setStreamBinary(bool binary);
    void clear();

    std::uint32_t getArrayId() const { return m_arrayId; }
    std::uint32_t getOptions() const { return m_options; }
    const QString &getName() const { return m_name; }
    Database *getDatabase() const { return m_db; }
    std::uint32_t dbIdForErrors() const;
    bool changesTracked() const { return (m_options & 0x3FFFFFFFu) != UntrackedSplit; }
    std::uint32_t getCapacity() const { return m_allocator.highestId() + 1; }
    std::uint32_t getObjectCount() const { return m_objectCount; }
    std::size_t slotCount() const { return m_slots.size(); }
    IdAllocator &allocator() { return m_allocator; }
    const IdAllocator &allocator() const { return m_allocator; }
    boost::dynamic_bitset<std::uint32_t> &dirtyBits() { return m_dirty; }
    TransponderList &objectObservers() { return m_objectObservers; }
    TransponderList &arrayObservers() { return m_arrayObservers; }

    // Files (array_files.cpp). The holder holds the stream of a single-file database, or
    // nothing when the array has files of its own in the folder.
    void loadArray(smart_ptr<InStream> &holder, const QDir &folder, std::uint16_t acceptedVersion,
                   std::uint16_t *highestVersion);
    void loadArrayFile(InStream &in);
    // Files of its own are collected in `pending` and replace the old ones when the caller
    // commits it; without one the array commits its files itself before returning.
    void saveArray(smart_ptr<OutStream> &holder, std::uint16_t version, const QDir &folder,
                   bool all, PendingFiles *pending = nullptr);
    void saveArrayFile(OutStream &out, std::uint32_t first, std::uint32_t end) const;

    // Reading (callers lock)
    PointerBase getObject(std::uint32_t id) const;
    std::uint32_t getObjectSequenceNum(std::uint32_t id) const;
    PointerBase cloneObject(std::uint32_t id) const;
    std::uint32_t getCrc();
    PointerBase findNext(std::uint32_t id) const;
    PointerBase findBack(std::uint32_t id) const;
    PointerBase findEdit(std::uint32_t id) const;
    PointerBase findNextEdit(std::uint32_t id) const;
    PointerBase findBackEdit(std::uint32_t id) const;

    // Ids and edit arrays
    bool checkOrAllocateId(std::uint32_t &id);
    void recoverId(std::uint32_t id);
    EditArray *findEditArray(std::uint32_t threadId);
    const EditArray *findEditArray(std::uint32_t threadId) const;
    EditArray *createEditArray(std::uint32_t threadId);
    void destroyEditArray(std::uint32_t threadId);

    // Checks and stores of a commit
    bool checkSwap(std::uint32_t id, std::uint32_t seq, bool force) const;
    void swap(std::uint32_t id, PointerBase &version, std::uint32_t time, bool force);
    bool checkInsert(std::uint32_t id, std::uint32_t seq, bool force) const;
    void insert(std::uint32_t id, PointerBase &version, std::uint32_t time, bool force);
    bool checkRemove(std::uint32_t id, std::uint32_t expectedSeq, bool force);
    void remove(std::uint32_t id, std::uint32_t expectedSeq, std::uint32_t time, bool force,
                PointerBase *unused = nullptr);
    bool checkRestore(std::uint32_t id, std::uint32_t expectedSeq) const;
    void restore(std::uint32_t id, PointerBase &version, std::uint32_t time);

    // Change notification
    void clearPendingSignals();
    void takePendingSignals(ArrayChangeSet &out);
    void sendPendingSignals(ArrayChangeSet &changes);

    // Undo of the stores of a commit that could not store all of its records: puts the
    // slot of a stored change back as it was (from the pending change), with the object
    // count and, for a removal, the freed list.
    void undoStoredChange(std::uint32_t id, bool wasRemoval);
    void restoreSlot(std::uint32_t id, const PointerBase &old);
    void truncateSlots(std::size_t count);

private:
    bool slotHoldsObject(std::uint32_t id) const
    {
        return id < m_slots.size() && m_slots[id].hasObject();
    }
    void growTo(std::uint32_t id);
    void recordStore(std::uint32_t id, const PointerBase &newHandle, const PointerBase &oldHandle,
                     bool recordChange);
    [[noreturn]] void raise(int code, std::uint32_t id) const;

    std::uint32_t m_arrayId;
    std::uint32_t m_options;
    QString m_name;
    std::vector<PointerBase> m_slots;
    std::uint32_t m_objectCount;
    IdAllocator m_allocator;
    std::map<std::uint32_t, EditArray> m_editArrays;
    boost::dynamic_bitset<std::uint32_t> m_dirty;
    Database *m_db;
    TransponderList m_objectObservers;
    TransponderList m_arrayObservers;
    ArrayChangeSet m_pending;
    bool m_crcStale;
    std::uint32_t m_crc;
};

// Locked access to one array: the committed reads take the database's data lock, the
// transaction views its transactions lock.
PointerBase find(const Array *array, std::uint32_t id);
PointerBase findNext(const Array *array, std::uint32_t id);
PointerBase findBack(const Array *array, std::uint32_t id);
PointerBase findEdit(Array *array, std::uint32_t id);
PointerBase findNextEdit(Array *array, std::uint32_t id);
PointerBase findBackEdit(Array *array, std::uint32_t id);
PointerBase iteratorGetMod(Array *array, std::uint32_t id);

} // namespace Archive
