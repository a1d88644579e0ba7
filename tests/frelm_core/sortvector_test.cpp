/*
 * Tests sortvector, which holds heap-allocated elements in numbered slots and lists them in the
 * order their isLessThan gives. The slot count grows on demand up to a maximum. insert returns the
 * id, or -1 when it refuses an element, and the caller then still owns the element. remove, erase
 * and clear delete elements, which the tests count through a shared counter. poly_list, an
 * intrusive list, is tested for range erase and for its logic_error on bad iterators or nodes.
 */
#include "frelm_core/sortvector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An element ordered by a key of its own, so that list order and id order can differ.
struct Keyed : sortvector_el
{
    // When deaths is given, the destructor counts itself there, so tests can see which elements
    // the container deleted.
    explicit Keyed(int k = 0, int *deaths = nullptr) : key(k), deaths(deaths) {}
    ~Keyed() override
    {
        if (deaths)
            ++*deaths;
    }
    bool isLessThan(const sortvector_el &other) const override
    {
        // The cast assumes every element compared is a Keyed, which holds in these vectors.
        return key < static_cast<const Keyed &>(other).key;
    }
    int key;
    int *deaths;
};

// Iteration follows key order, not id order.
std::vector<uint16_t> idsInListOrder(sortvector<Keyed> &v)
{
    std::vector<uint16_t> ids;
    for (auto it = v.begin(); it != v.end(); ++it)
        ids.push_back(it->getId());
    return ids;
}

TEST(SortVector, FullSizeVectorRefusesIdBeyondMaximumAndCallerKeepsElement)
{
    // Constructed with 40 slots and a maximum of 40, so ids 0 to 39 are valid.
    sortvector<Keyed> v(40, 40);
    EXPECT_EQ(40u, v.slotCount());
    auto *el = new Keyed;
    EXPECT_EQ(-1, v.insert(el, 40));
    EXPECT_EQ(0u, v.count());
    // After the refusal the element goes in at 39, and the vector now owns it.
    EXPECT_EQ(39, v.insert(el, 39)); // still ours to insert elsewhere
    EXPECT_EQ(39, v.highestId());
}

TEST(SortVector, ExplicitIdGrowsInWholeStepsUpToMaximum)
{
    struct Row
    {
        uint32_t id;
        uint32_t slotsAfter;
    };
    // In these rows the slot count becomes a multiple of 10, capped at the maximum: id 25 needs 26
    // slots and gets 30.
    const Row rows[] = {{25, 30}, {95, 100}, {99, 100}};
    sortvector<Keyed> v(10, 100);
    EXPECT_EQ(10u, v.slotCount());
    for (const Row &r : rows) {
        EXPECT_EQ(static_cast<int32_t>(r.id), v.insert(new Keyed, r.id));
        EXPECT_EQ(r.slotsAfter, v.slotCount()) << "id " << r.id;
    }
    auto *el = new Keyed;
    // An id equal to the maximum is refused, so the test still owns el and deletes it.
    EXPECT_EQ(-1, v.insert(el, 100));
    delete el;
}

TEST(SortVector, AutomaticIdTakesFirstFreeSlotAndGrows)
{
    sortvector<Keyed> v(2, 4);
    // Automatic ids take the lowest free slot: 0, then the gap at 1 left by the explicit id 2,
    // then 3 beyond the initial two slots.
    EXPECT_EQ(0, v.insert(new Keyed));
    EXPECT_EQ(2, v.insert(new Keyed, 2));
    EXPECT_EQ(1, v.insert(new Keyed));
    EXPECT_EQ(3, v.insert(new Keyed));
    auto *el = new Keyed;
    EXPECT_EQ(-1, v.insert(el)); // full at the maximum
    delete el;
    EXPECT_EQ(4u, v.slotCount());
}

TEST(SortVector, TakenIdIsRefused)
{
    sortvector<Keyed> v(8, 8);
    EXPECT_EQ(3, v.insert(new Keyed(1), 3));
    auto *dup = new Keyed(2);
    // The slot is taken, so the first element stays at id 3 and dup remains the test's to delete.
    EXPECT_EQ(-1, v.insert(dup, 3));
    EXPECT_EQ(1, v[3].key);
    delete dup;
}

TEST(SortVector, EqualKeyGoesBeforeExistingEqualElements)
{
    sortvector<Keyed> v(10, 10);
    v.insert(new Keyed(5), 0);
    v.insert(new Keyed(5), 1);
    v.insert(new Keyed(1), 2);
    v.insert(new Keyed(9), 3);
    v.insert(new Keyed(5), 4);
    // Each element equal to earlier ones goes in front of them: 1 before 0, then 4 before both.
    EXPECT_EQ((std::vector<uint16_t>{2, 4, 1, 0, 3}), idsInListOrder(v));
}

// highestId drops to the next occupied id, and to -1 once the vector is empty.
TEST(SortVector, RemovingHighestLowersHighestId)
{
    int deaths = 0;
    sortvector<Keyed> v(10, 10);
    v.insert(new Keyed(0, &deaths), 2);
    v.insert(new Keyed(0, &deaths), 7);
    v.remove(7);
    EXPECT_EQ(2, v.highestId());
    EXPECT_EQ(1, deaths);
    v.remove(2);
    EXPECT_EQ(-1, v.highestId());
    EXPECT_EQ(0u, v.count());
    EXPECT_FALSE(v.exists(2));
}

TEST(SortVector, GetNextIdWalksListOrderWithAndWithoutWrap)
{
    sortvector<Keyed> v(10, 10);
    // 0xFFFFFFFF means no id: on an empty vector there is nothing to return.
    EXPECT_EQ(0xFFFFFFFFu, v.getNextId(0xFFFFFFFFu, true, false));
    v.insert(new Keyed(3), 0);
    v.insert(new Keyed(1), 5);
    v.insert(new Keyed(2), 9);
    std::vector<uint32_t> walked;
    for (uint32_t id = v.getNextId(0xFFFFFFFFu, true, false); id != 0xFFFFFFFFu;
         id = v.getNextId(id, true, false))
        walked.push_back(id);
    // Keys 1, 2 and 3 sit at ids 5, 9 and 0, so the walk visits them in that order.
    EXPECT_EQ((std::vector<uint32_t>{5, 9, 0}), walked);
    EXPECT_EQ(0xFFFFFFFFu, v.getNextId(0, true, false));
    // The second flag wraps: forward past the last element goes to the first, and backward past
    // the first goes to the last. Starting backward from no id gives the last element.
    EXPECT_EQ(5u, v.getNextId(0, true, true));
    EXPECT_EQ(0u, v.getNextId(5, false, true));
    EXPECT_EQ(0u, v.getNextId(0xFFFFFFFFu, false, false));
}

TEST(SortVector, EraseFirstOfThreeReturnsSecond)
{
    int deaths = 0;
    sortvector<Keyed> v(10, 10);
    v.insert(new Keyed(1, &deaths), 4);
    v.insert(new Keyed(2, &deaths), 1);
    v.insert(new Keyed(3, &deaths), 8);
    // begin is the lowest key, id 4. erase deletes it and returns the next element in key order,
    // id 1.
    auto next = v.erase(v.begin());
    EXPECT_EQ(1, next->getId());
    EXPECT_EQ(2u, v.count());
    EXPECT_EQ(1, deaths);
    EXPECT_FALSE(v.exists(4));
    EXPECT_EQ(8, v.highestId());
}

TEST(SortVector, ClearKeepsSlotsAndDeletesEverything)
{
    int deaths = 0;
    sortvector<Keyed> v(5, 50);
    v.insert(new Keyed(0, &deaths), 30);
    v.insert(new Keyed(0, &deaths), 3);
    v.clear();
    EXPECT_EQ(2, deaths);
    // Id 30 had grown five slots to 35, and clear keeps that growth.
    EXPECT_EQ(35u, v.slotCount());
    EXPECT_EQ(-1, v.highestId());
    EXPECT_TRUE(v.begin() == v.end());
}

TEST(PolyList, RangeEraseAndInvalidIterators)
{
    struct Plain : list_node<Plain>
    {
        int v = 0;
    };
    poly_list<Plain> list;
    for (int i = 0; i < 4; ++i) {
        auto *p = new Plain;
        p->v = i;
        list.insert(list.end(), p);
    }
    // first ends up at the node holding 1 and last at the one holding 3. Erasing [first, last)
    // removes 1 and 2 and returns last.
    auto first = list.begin();
    ++first;
    auto last = first;
    ++last;
    ++last;
    EXPECT_TRUE(last == list.erase(first, last));
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ(0, list.begin()->v);
    EXPECT_EQ(3, (++list.begin())->v);
    // A default-constructed iterator as the end of a range, and unlinking a node never inserted,
    // both throw.
    EXPECT_THROW(list.erase(list.begin(), poly_list<Plain>::iterator()), std::logic_error);
    Plain loose;
    EXPECT_THROW(list.unlink(&loose), std::logic_error);
}

TEST(SortVectorDeath, MissingIdIsFatal)
{
    sortvector<Keyed> v(4, 4);
    // get and operator[] each assert on an empty slot with a message of its own, which the death
    // tests match.
    EXPECT_DEATH(v.get(2), "Assert: 'exists\\(id\\)' is FALSE");
    EXPECT_DEATH(v[2], "Assert: 'vector\\[id\\] != NULL' is FALSE");
}

} // namespace
