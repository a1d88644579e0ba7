/*
 * Exercises the archive's id allocator and the object array it serves, with gtest cases that fix
 * observable behaviour. The IdAllocator cases cover fresh ids counted up to the highest id, the
 * queue of freed ids and when it is drawn on, reservation and reset. The Array cases cover the
 * options word, slot growth and finding in both directions, and the sequence-number rules that
 * insert, swap, remove and restore check. They also cover pending change signals, the checksum,
 * per-thread edit overlays and dirty bits. Failures are checked by archive_exception code through
 * expectArchiveError.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frelm_core/thread.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/array.h"
#include "store_test_support.h"

using namespace Archive;
using StoreTest::Item;
using StoreTest::valueOf;

namespace {

// Calls allocateId up to count times and stops at the first refusal, so the size of the result
// tells how many ids the allocator could still give; the 0xDEAD start value is never pushed
// because a refused call breaks out first.
std::vector<std::uint32_t> allocateAll(IdAllocator &a, int count)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) {
        std::uint32_t id = 0xDEADu;
        if (!a.allocateId(id))
            break;
        out.push_back(id);
    }
    return out;
}

// Makes a new Item holding value, stamps it with the object id and wraps it in a PointerBase
// carrying sequence number seq, with 0 as the third argument; each call allocates its own Item.
PointerBase itemVersion(int value, std::uint32_t id, std::uint32_t seq)
{
    auto *item = new Item(value);
    item->setObjectId(id);
    return PointerBase(item, seq, 0);
}

// Expects an archive_exception with this code.
template <class F>
void expectArchiveError(int code, F &&f)
{
    try {
        f();
        // Reached only when f returned normally, which counts as a failure.
        ADD_FAILURE() << "no exception, expected code " << code;
    } catch (const archive_exception &e) {
        // Exceptions of any other type are not caught here and propagate out of the test.
        EXPECT_EQ(code, e.code()) << e.what();
    }
}

} // namespace

TEST(IdAllocator, CapacityThreeHandsOutZeroOneTwoThenFails)
{
    // The second constructor argument is the capacity, so only ids 0..2 exist and the fourth
    // request in allocateAll is refused.
    Array array(1, 3);
    IdAllocator &a = array.allocator();
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2}), allocateAll(a, 4));

    // With fresh ids used up, the freed id 1 is the only one left: the next allocation returns it
    // and the one after fails.
    a.deallocateId(1);
    std::uint32_t id = 0;
    ASSERT_TRUE(a.allocateId(id));
    EXPECT_EQ(1u, id);
    EXPECT_FALSE(a.allocateId(id));
}

TEST(IdAllocator, MoreThanHundredFreedIdsAreReusedOldestFirst)
{
    IdAllocator a;
    // Ids 0..999 exist; after 300 fresh ids are taken, 300..999 are still fresh.
    a.setHighestId(999);
    ASSERT_EQ(300u, allocateAll(a, 300).size());
    // Give back 101 ids in a scrambled order: 250, 10, 11, ..., 109.
    a.deallocateId(250);
    for (std::uint32_t id = 10; id < 110; ++id)
        a.deallocateId(id);
    ASSERT_EQ(101u, a.freedCount());

    std::uint32_t id = 0;
    // With 101 ids waiting, the allocator takes the oldest freed one even though fresh ids remain;
    // after that 100 wait and fresh ids are used again, so the switch happens above 100 waiting
    // ids.
    ASSERT_TRUE(a.allocateId(id));
    EXPECT_EQ(250u, id); // oldest freed id although fresh ids remain
    ASSERT_TRUE(a.allocateId(id));
    EXPECT_EQ(300u, id); // now 100 wait: back to fresh ids
    EXPECT_EQ(100u, a.freedCount());
}

TEST(IdAllocator, FreedIdsWaitUntilFreshIdsRunOut)
{
    IdAllocator a;
    a.setHighestId(4);
    allocateAll(a, 3); // 0, 1, 2
    a.deallocateId(2);
    a.deallocateId(0);
    // Ids 0..4 exist: after 0, 1, 2 are given out and 2 then 0 are freed, the fresh 3 and 4 come
    // first, then the freed ids in the order they were freed, and the fifth request is refused,
    // leaving four entries.
    EXPECT_EQ((std::vector<std::uint32_t>{3, 4, 2, 0}), allocateAll(a, 5));
}

TEST(IdAllocator, ReserveId)
{
    IdAllocator a;
    a.setHighestId(9);
    // Reserving 5 moves nextId past it to 6 and queues every skipped fresh id, 0..4, as freed in
    // ascending order.
    ASSERT_TRUE(a.reserveId(5));
    EXPECT_EQ(6u, a.nextId());
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3, 4}), a.freedIds());

    // Reserving 3 takes it out of the freed queue; 5 is already given out, and 6 equals nextId so
    // it only advances nextId.
    EXPECT_TRUE(a.reserveId(3));
    EXPECT_FALSE(a.reserveId(3)); // taken now
    EXPECT_FALSE(a.reserveId(5));
    EXPECT_TRUE(a.reserveId(6));
    EXPECT_EQ(7u, a.nextId());
    EXPECT_FALSE(a.reserveId(10)); // equal to the capacity
    // With nextId at 7, reserving 9 queues 7 and 8 after the freed ids still waiting.
    EXPECT_TRUE(a.reserveId(9));
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 4, 7, 8}), a.freedIds());

    // reset clears nextId and the freed queue but keeps the highest id.
    a.reset();
    EXPECT_EQ(0u, a.nextId());
    EXPECT_EQ(0u, a.freedCount());
    EXPECT_EQ(9u, a.highestId());
}

TEST(IdAllocator, AnIdGivenBackTwiceIsHandedOutOnce)
{
    IdAllocator a;
    a.setHighestId(9);
    allocateAll(a, 2);
    a.deallocateId(1);
    // The second deallocate of the same id adds no second queue entry, so id 1 cannot be given out
    // to two owners.
    a.deallocateId(1);
    EXPECT_EQ(1u, a.freedCount());
}

TEST(Array, OptionsWord)
{
    Array array(7, 10);
    // A new array's options word is 0x80000000. setStreamSplit returns the previous split (0, then
    // 500), and 500 appears in the low bits as 0x1F4. setStreamBinary(false) clears bit 31 and
    // sets bit 30. A split of 0xFFFFFFFF gives 0x7FFFFFFF, after which changesTracked is false.
    EXPECT_EQ(0x80000000u, array.getOptions());
    EXPECT_EQ(0u, array.setStreamSplit(500));
    EXPECT_EQ(0x800001F4u, array.getOptions());
    EXPECT_TRUE(array.setStreamBinary(false));
    EXPECT_EQ(0x400001F4u, array.getOptions());
    EXPECT_EQ(500u, array.setStreamSplit(0xFFFFFFFFu));
    EXPECT_EQ(0x7FFFFFFFu, array.getOptions());
    EXPECT_FALSE(array.changesTracked());
    EXPECT_EQ(10u, array.getCapacity());
}

TEST(Array, InsertAtTenGrowsTheSlotsAndFindSkipsEmptyOnes)
{
    Array array(1, 100);
    PointerBase v = itemVersion(10, 10, 1);
    ASSERT_TRUE(array.checkInsert(10, 1, false));
    // The third insert argument is stored as the slot's time, read back later by getTime.
    array.insert(10, v, 55, false);
    EXPECT_EQ(11u, array.slotCount());
    EXPECT_EQ(1u, array.getObjectCount());
    for (std::uint32_t id = 0; id < 10; ++id)
        EXPECT_FALSE(array.getObject(id).hasObject());
    // 0xFFFFFFFF as the start makes findNext scan from the first slot and findBack from the last,
    // skipping the empty slots 0..9; moving on from the only object gives a null handle, and id
    // 11, equal to slotCount, throws FindError.
    EXPECT_EQ(10u, array.findNext(0xFFFFFFFFu).objectId());
    EXPECT_EQ(55u, array.getObject(10).getTime());
    EXPECT_TRUE(array.findNext(10).isNull());
    EXPECT_EQ(10u, array.findBack(0xFFFFFFFFu).objectId());
    EXPECT_TRUE(array.findBack(10).isNull());
    expectArchiveError(FindError, [&] { array.findNext(11); });
    expectArchiveError(FindError, [&] { array.findBack(11); });
}

TEST(Array, SequenceRulesOfTheStores)
{
    Array array(1, 100);
    PointerBase v = itemVersion(1, 4, 1);
    EXPECT_FALSE(array.checkInsert(4, 2, false)); // beyond the slots: only 1
    // The insert grows the slots to 5 and stores sequence 1; a second insert at the occupied id 4
    // throws AddedObjectAlreadyExists.
    array.insert(4, v, 1, false);
    expectArchiveError(AddedObjectAlreadyExists, [&] {
        PointerBase again = itemVersion(2, 4, 2);
        array.insert(4, again, 1, false);
    });

    // Change: exactly one above the slot's.
    EXPECT_FALSE(array.checkSwap(4, 1, false));
    EXPECT_FALSE(array.checkSwap(4, 3, false));
    // With the last flag set, checkSwap accepts sequence 3, which the unflagged check rejects.
    EXPECT_TRUE(array.checkSwap(4, 3, true));
    // Slot 5 holds no object, so a swap there throws SwapError.
    expectArchiveError(SwapError, [&] {
        PointerBase empty = itemVersion(0, 5, 1);
        array.swap(5, empty, 1, false);
    });
    PointerBase changed = itemVersion(2, 4, 2);
    // The slot's sequence number follows the new handle, here 2.
    array.swap(4, changed, 2, false);
    EXPECT_EQ(2u, array.getObjectSequenceNum(4));

    // Removal of version 4 ... here 2: the empty slot carries 3.
    EXPECT_FALSE(array.checkRemove(4, 1, false));
    // The second remove argument must equal the slot's current sequence number: 1 throws
    // SequenceMismatchOnRemove, while 2 empties the slot and advances it to 3.
    expectArchiveError(SequenceMismatchOnRemove, [&] { array.remove(4, 1, 3, false); });
    array.remove(4, 2, 3, false);
    EXPECT_FALSE(array.getObject(4).hasObject());
    EXPECT_EQ(3u, array.getObjectSequenceNum(4));
    EXPECT_EQ(0u, array.getObjectCount());

    // A new addition there must carry 4; a restore of version 2 stores it as 4.
    EXPECT_FALSE(array.checkInsert(4, 3, false));
    // After removal at 3, an insert must carry 4; restore rejects version 1 but accepts 2 or
    // 0xFFFFFFFF, and stores the handle at sequence 4 with the given time 9.
    EXPECT_TRUE(array.checkInsert(4, 4, false));
    EXPECT_FALSE(array.checkRestore(4, 1));
    EXPECT_TRUE(array.checkRestore(4, 2));
    EXPECT_TRUE(array.checkRestore(4, 0xFFFFFFFFu));
    PointerBase restored = changed;
    array.restore(4, restored, 9);
    EXPECT_EQ(4u, array.getObjectSequenceNum(4));
    EXPECT_EQ(9u, array.getObject(4).getTime());
    EXPECT_EQ(2, valueOf(array.getObject(4)));
    // The slot is occupied again, so a second restore throws; a null handle throws
    // RestoredInvalidObject.
    expectArchiveError(RestoredObjectAlreadyExists, [&] { array.restore(4, restored, 9); });
    expectArchiveError(RestoredInvalidObject, [&] {
        PointerBase none;
        array.restore(6, none, 9);
    });
}

TEST(Array, PendingChangesKeepTheFirstChangePerId)
{
    Array array(1, 100);
    PointerBase v1 = itemVersion(1, 3, 1);
    array.insert(3, v1, 1, false);
    PointerBase v2 = itemVersion(2, 3, 2);
    array.swap(3, v2, 1, false);
    ArrayChangeSet changes;
    // An insert followed by a swap on id 3 yields one change whose new handle is the inserted
    // value 1 and whose old handle is null, so the set keeps the first change per id, not the
    // latest.
    array.takePendingSignals(changes);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(1, valueOf(changes.begin()->newHandle));
    EXPECT_TRUE(changes.begin()->oldHandle.isNull());
}

TEST(Array, ChecksumVectors)
{
    Array empty(1, 10);
    // An array with no objects has checksum 0.
    EXPECT_EQ(0u, empty.getCrc());

    Array one(1, 10);
    PointerBase v = itemVersion(1, 0, 1);
    one.insert(0, v, 0x12345678u, false);
    // A fixed expected checksum for one object at id 0 with sequence 1 and this time.
    EXPECT_EQ(0xB92766D8u, one.getCrc());

    // Equal counts, sequence numbers and times give equal checksums, whatever the objects.
    Array other(2, 10);
    PointerBase w = itemVersion(99, 0, 1);
    other.insert(0, w, 0x12345678u, false);
    // The array ids (1 and 2) also differ here without changing the result.
    EXPECT_EQ(one.getCrc(), other.getCrc());

    // A change, an addition and a removal each change it.
    std::uint32_t last = one.getCrc();
    PointerBase changed = itemVersion(2, 0, 2);
    one.swap(0, changed, 0x12345678u, false);
    EXPECT_NE(last, one.getCrc());
    last = one.getCrc();
    PointerBase added = itemVersion(3, 1, 1);
    one.insert(1, added, 0x12345678u, false);
    EXPECT_NE(last, one.getCrc());
    last = one.getCrc();
    one.remove(1, 1, 0x12345678u, false);
    EXPECT_NE(last, one.getCrc());
}

TEST(Array, PendingRemovalHidesTheObjectFromTheTransactionViewOnly)
{
    Array array(1, 100);
    for (std::uint32_t id : {2u, 5u, 8u}) {
        PointerBase v = itemVersion(static_cast<int>(id), id, 1);
        array.insert(id, v, 1, false);
    }
    // The overlay is keyed by the calling thread's id; its entries shadow the slots for findEdit,
    // findNextEdit and findBackEdit until destroyEditArray.
    Array::EditArray *edits = array.createEditArray(Thread::_idMe());
    (*edits)[5] = PointerBase::removalMarker(1, 1);
    (*edits)[12] = itemVersion(12, 12, 0); // an addition beyond the slots

    // findEdit sees the removal marker at 5 and returns null, while plain findNext from 2 still
    // reaches 5.
    EXPECT_TRUE(array.findEdit(5).isNull());
    EXPECT_EQ(5, valueOf(array.findNext(2)));

    std::vector<std::uint32_t> walked;
    // The forward walk skips the removed 5 and reaches 12, which exists only in the overlay beyond
    // the slots.
    for (PointerBase h = array.findNextEdit(0xFFFFFFFFu); h.hasObject();
         h = array.findNextEdit(h.objectId()))
        walked.push_back(h.objectId());
    EXPECT_EQ((std::vector<std::uint32_t>{2, 8, 12}), walked);

    walked.clear();
    for (PointerBase h = array.findBackEdit(0xFFFFFFFFu); h.hasObject();
         h = array.findBackEdit(h.objectId()))
        walked.push_back(h.objectId());
    EXPECT_EQ((std::vector<std::uint32_t>{12, 8, 2}), walked);

    // 20 lies beyond every slot and overlay entry, so FindError is thrown.
    expectArchiveError(FindError, [&] { array.findNextEdit(20); });
    array.destroyEditArray(Thread::_idMe());
    // Without the overlay, findEdit returns the stored object at 5 again.
    EXPECT_EQ(5, valueOf(array.findEdit(5)));
}

TEST(Array, UntrackedArraysSetNoDirtyBits)
{
    Array tracked(1, 10);
    Array untracked(2, 10);
    // This split value turns change tracking off for this array, so its insert sets no dirty bit
    // while the tracked array sets bit 3.
    untracked.setStreamSplit(0x3FFFFFFFu);
    for (Array *a : {&tracked, &untracked}) {
        PointerBase v = itemVersion(1, 3, 1);
        a->insert(3, v, 1, false);
    }
    EXPECT_TRUE(tracked.dirtyBits().test(3));
    EXPECT_EQ(0u, untracked.dirtyBits().count());
}

TEST(Array, RecoverIdOfAnOccupiedSlotFails)
{
    Array array(1, 10);
    std::uint32_t id = 0xFFFFFFFFu;
    // 0xFFFFFFFF asks checkOrAllocateId to choose an id, which it writes back into id; given an id
    // whose slot is occupied it returns false.
    ASSERT_TRUE(array.checkOrAllocateId(id));
    PointerBase v = itemVersion(1, id, 1);
    array.insert(id, v, 1, false);
    // recoverId throws RecoverIdFailed when the slot holds an object.
    expectArchiveError(RecoverIdFailed, [&] { array.recoverId(id); });
    std::uint32_t wanted = id;
    EXPECT_FALSE(array.checkOrAllocateId(wanted)); // occupied
}
