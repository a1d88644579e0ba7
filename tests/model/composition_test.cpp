/*
 * Exercises Composition and its ContentTarget and ContentTargetInstance parts. A target hands out
 * instance numbers 0 to 7, and a composition turns a target type plus an instance number into a
 * one-byte id, with the type in the high nibble and the number in the low nibble: instance 1 of
 * ContentTargetSecondOverlay is 0x31. find_first, find_next, find_prev and find_last walk those
 * ids in order across all targets. The tests also cover how targets appear and vanish as instances
 * are added and removed, duplicate(), equality, and the stream layout at the current version and
 * at versions 119 and 61. The forwards and backwards helpers turn a walk into a vector, so whole
 * orders compare in one assertion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frelm_core/stream_containers.h"
#include "model/compositions/composition.h"

#include "model_test_support.h"
#include "support/byte_compare.h"

using namespace ModelTest;

namespace {

// Every instance id of a composition, walking forwards and backwards.
std::vector<int> forwards(const Composition &c)
{
    std::vector<int> ids;
    // The loop variable is one byte, the width of an instance id, and the walk ends when find_next
    // answers NoContentTargetInstance.
    for (std::uint8_t id = c.find_first(); id != NoContentTargetInstance; id = c.find_next(id))
        ids.push_back(id);
    return ids;
}

std::vector<int> backwards(const Composition &c)
{
    std::vector<int> ids;
    // Walks the same ids from the last one back to the first.
    for (std::uint8_t id = c.find_last(); id != NoContentTargetInstance; id = c.find_prev(id))
        ids.push_back(id);
    return ids;
}

TEST(ContentTarget, InstanceNumbers)
{
    ContentTarget target;
    // An empty target answers -1 from find_first.
    EXPECT_EQ(-1, target.find_first());
    for (std::uint32_t n : {0u, 1u, 3u})
        EXPECT_TRUE(target.insertInstance(n, ContentTargetInstance()));
    EXPECT_FALSE(target.insertInstance(0x103, ContentTargetInstance())); // low byte 3 is used
    // createInstance takes the lowest free number, here the gap at 2 between 1 and 3.
    EXPECT_EQ(2, target.createInstance());

    struct Row
    {
        std::uint32_t number;
        int next, prev;
    };
    // Each row gives a number and its expected neighbours. The number need not exist: 2 finds 3
    // forwards and 1 backwards, and anything past the last instance (5, 255, 1000) has no next and
    // 3 as previous.
    for (const Row &row : {Row{0, 1, -1}, Row{2, 3, 1}, Row{3, -1, 2}, Row{5, -1, 3},
                           Row{255, -1, 3}, Row{1000, -1, 3}}) {
        EXPECT_EQ(row.next, target.find_next(row.number)) << row.number;
        EXPECT_EQ(row.prev, target.find_prev(row.number)) << row.number;
    }
    EXPECT_EQ(0, target.find_first());
    EXPECT_EQ(3, target.find_last());

    for (int n = 4; n < 8; ++n)
        EXPECT_EQ(n, target.createInstance());
    // A target holds at most eight instances, numbers 0 to 7, so the ninth create answers -1.
    EXPECT_EQ(-1, target.createInstance());
    EXPECT_EQ(8u, target.getInstances().size());

    // Deleting the same number twice answers false the second time, and the freed number can be
    // handed out again.
    EXPECT_TRUE(target.deleteInstance(5));
    EXPECT_FALSE(target.deleteInstance(5));
    EXPECT_FALSE(target.exists(5));
    EXPECT_EQ(nullptr, target.getInstance(5));
    EXPECT_EQ(5, target.createInstance()); // the lowest free number again

    ContentTargetInstance instance;
    // setFlag sets or clears exactly the given bits: 0x05 sets bits 0 and 2, then clearing 0x01
    // leaves 0x04.
    instance.setFlag(0x05, true);
    instance.setFlag(0x01, false);
    EXPECT_EQ(0x04, instance.flags);
}

TEST(Composition, AddingInstancesCreatesTargets)
{
    Composition c;
    EXPECT_EQ(0x30, c.addContentTargetInstance(ContentTargetSecondOverlay, {640, 480}, {10, 20}));
    // The first add to a missing type creates the target with its size; the later 800x600 size is
    // not applied, only the position of the new instance.
    EXPECT_EQ(0x31, c.addContentTargetInstance(ContentTargetSecondOverlay, {800, 600}, {1, 2}));
    const ContentTarget *overlay = c.getContentTarget(ContentTargetSecondOverlay);
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(QSize(640, 480), overlay->size);
    EXPECT_EQ(QPointF(10, 20), overlay->getInstance(0)->position);
    EXPECT_EQ(QPointF(1, 2), overlay->getInstance(1)->position);
    EXPECT_TRUE(c.exists(0x31));
    EXPECT_FALSE(c.exists(0x32));
    // 0x01 would be instance 1 of the primary target, which does not exist here.
    EXPECT_FALSE(c.exists(0x01));

    // Fills the overlay up to eight instances, so the next add answers NoContentTargetInstance.
    for (int n = 2; n < 8; ++n)
        c.addContentTargetInstance(ContentTargetSecondOverlay, {}, {});
    EXPECT_EQ(NoContentTargetInstance,
              c.addContentTargetInstance(ContentTargetSecondOverlay, {}, {}));

    // A target of a type that exists already is refused.
    EXPECT_FALSE(c.addContentTarget(ContentTargetSecondOverlay, ContentTarget()));
    ContentTarget secondary;
    secondary.insertInstance(4, ContentTargetInstance());
    // Adding a whole target brings its instances along, so its instance 4 becomes id 0x14.
    EXPECT_TRUE(c.addContentTarget(ContentTargetSecondary, secondary));
    EXPECT_TRUE(c.exists(0x14));
    c.removeContentTarget(ContentTargetSecondary);
    EXPECT_EQ(nullptr, c.getContentTarget(ContentTargetSecondary));
}

TEST(Composition, FindOrderOverTargetsAndInstances)
{
    Composition c;
    c.addContentTargetInstance(ContentTargetPrimary, {}, {}); // 0x00
    c.addContentTargetInstance(ContentTargetPrimary, {}, {}); // 0x01
    c.addContentTargetInstance(ContentTargetPrimary, {}, {}); // 0x02
    // Removing 0x01 and 0x20 leaves gaps in both targets, and the walks below must step over them.
    c.removeContentTargetInstance(0x01);
    c.addContentTargetInstance(ContentTargetFirstOverlay, {}, {}); // 0x20
    c.addContentTargetInstance(ContentTargetFirstOverlay, {}, {}); // 0x21
    c.removeContentTargetInstance(0x20);

    EXPECT_EQ(0x00, c.find_first());
    EXPECT_EQ(0x02, c.find_next(0x00));
    EXPECT_EQ(0x21, c.find_next(0x02));
    EXPECT_EQ(0x02, c.find_next(0x01)); // the given instance need not exist
    EXPECT_EQ(0x21, c.find_last());
    EXPECT_EQ(0x02, c.find_prev(0x21));
    // A number past a target's last instance still finds that instance as previous.
    EXPECT_EQ(0x21, c.find_prev(0x2F));
    // Starting from an id whose target is absent ends the walk, even though 0x21 follows in
    // another target.
    EXPECT_EQ(NoContentTargetInstance, c.find_next(0x10)); // no secondary target
    EXPECT_EQ(NoContentTargetInstance, c.find_prev(0x10));
    EXPECT_EQ(NoContentTargetInstance, c.find_next(0x21));
    EXPECT_EQ(NoContentTargetInstance, c.find_prev(0x00));
    EXPECT_EQ((std::vector<int>{0x00, 0x02, 0x21}), forwards(c));
    EXPECT_EQ((std::vector<int>{0x21, 0x02, 0x00}), backwards(c));
    EXPECT_EQ(3u, c.contentTargetInstanceCount());

    // The last instance of a target takes the target with it.
    c.removeContentTargetInstance(0x21);
    EXPECT_EQ(nullptr, c.getContentTarget(ContentTargetFirstOverlay));
    // An absent number removes nothing, but a target without instances still goes.
    c.addContentTarget(ContentTargetSecondary, ContentTarget());
    c.removeContentTargetInstance(0x15);
    EXPECT_EQ(nullptr, c.getContentTarget(ContentTargetSecondary));
    c.removeContentTargetInstance(0x35); // absent type
    EXPECT_EQ((std::vector<int>{0x00, 0x02}), forwards(c));

    Composition empty;
    EXPECT_EQ(NoContentTargetInstance, empty.find_first());
    EXPECT_EQ(NoContentTargetInstance, empty.find_last());
}

// Instance numbers above 15 (possible in a damaged file) have no instance id: walks skip them
// instead of answering the id of another instance.
TEST(Composition, WalksSkipNumbersWithoutAnId)
{
    Composition c;
    ContentTarget primary, overlay;
    // Numbers 20 and 0x22 both exceed 15 and cannot fit in the low nibble; the secondary target
    // still hands out number 0 beside them as 0x10.
    primary.insertInstance(1, ContentTargetInstance());
    primary.insertInstance(20, ContentTargetInstance());
    overlay.insertInstance(0x22, ContentTargetInstance());
    c.addContentTarget(ContentTargetPrimary, primary);
    c.addContentTarget(ContentTargetSecondary, overlay);
    c.addContentTargetInstance(ContentTargetSecondary, {}, {}); // 0x10
    EXPECT_EQ((std::vector<int>{0x01, 0x10}), forwards(c));
    EXPECT_EQ((std::vector<int>{0x10, 0x01}), backwards(c));
}

TEST(Composition, DuplicateKeepsTheNumber)
{
    Composition source;
    source.number = 3;
    source.name = QStringLiteral("Show");
    source.controllerId = 4;
    source.addContentTargetInstance(ContentTargetPrimary, {100, 50}, {1, 1});
    Composition copy;
    copy.number = 8;
    // duplicate copies name, controller id and targets, but the receiver keeps its own number 8.
    copy.duplicate(source);
    EXPECT_EQ(8u, copy.number);
    EXPECT_EQ(source.name, copy.name);
    EXPECT_EQ(4u, copy.controllerId);
    EXPECT_EQ(source.getContentTargets(), copy.getContentTargets());
    // Duplicating a composition into itself must leave its targets intact.
    copy.duplicate(copy);
    EXPECT_EQ(source.getContentTargets(), copy.getContentTargets());
}

TEST(Composition, StreamLayoutAndVersions)
{
    Composition c;
    c.name = QStringLiteral("C");
    c.number = 2;
    c.controllerId = 5;
    c.addContentTargetInstance(ContentTargetFirstOverlay, {640, 480}, {1.5, 2});
    ContentTarget *target = c.getContentTarget(ContentTargetFirstOverlay);
    // Values away from the defaults make each target field visible in the expected bytes.
    target->value = -1;
    target->secondFlag = true;
    target->getInstance(0)->flags = 0x81;
    const QByteArray bytes = savedBytes(c);
    // name, number, controller, then the targets as a map of type -> record of tag 253:
    // size, value, point, two flags, the instances as a map of number -> record of tag 257.
    EXPECT_TRUE(sameBytes(hexBytes("00000002 0043 00000002 00000005"
                                   "0008 00000001 02"
                                   "00FD 00000280 000001E0 FFFFFFFF"
                                   "0000000000000000 0000000000000000 00 01"
                                   "0008 00000001 00"
                                   "0101 3FF8000000000000 4000000000000000 81"),
                          bytes));
    expectSameBytesAfterReloading(c);
    Composition back;
    loadBytes(back, bytes, CurrentVersion);
    EXPECT_TRUE(c == back);
    // One instance flag bit is enough to make the compositions unequal, so equality compares down
    // to the instances.
    back.getContentTarget(ContentTargetFirstOverlay)->getInstance(0)->setFlag(0x02, true);
    EXPECT_FALSE(c == back);

    // Before version 120 a target had no flags; before 62 a composition had no targets.
    const QByteArray v119 = hexBytes("00000000 00000001 00000005"
                                     "0008 00000001 00"
                                     "00FD 00000010 00000008 00000007"
                                     "0000000000000000 0000000000000000"
                                     "0008 00000000");
    Composition old;
    // Loaded at version 119, the target record carries no flag bytes, and both flags come out
    // false.
    loadBytes(old, v119, 119);
    ASSERT_NE(nullptr, old.getContentTarget(ContentTargetPrimary));
    EXPECT_EQ(QSize(16, 8), old.getContentTarget(ContentTargetPrimary)->size);
    EXPECT_EQ(7, old.getContentTarget(ContentTargetPrimary)->value);
    EXPECT_FALSE(old.getContentTarget(ContentTargetPrimary)->firstFlag);
    EXPECT_FALSE(old.getContentTarget(ContentTargetPrimary)->secondFlag);

    Composition v61;
    v61.addContentTargetInstance(ContentTargetPrimary, {}, {}); // loading empties the targets
    loadBytes(v61, hexBytes("00000000 00000001 00000005"), 61);
    EXPECT_TRUE(v61.getContentTargets().empty());
    // At version 61 the controller id is still read.
    EXPECT_EQ(5u, v61.controllerId);

    // A type read twice keeps the later target entirely.
    Composition twice;
    loadBytes(twice,
              hexBytes("00000000 00000001 00000005 0008 00000002"
                       "00 00FD 00000010 00000008 00000007 0000000000000000 0000000000000000 01 01"
                       "0008 00000001 03 0101 0000000000000000 0000000000000000 00"
                       "00 00FD 00000020 00000020 00000000 0000000000000000 0000000000000000 00 00"
                       "0008 00000000"),
              CurrentVersion);
    // Nothing from the first record survives: neither its flags nor its instance 3 are merged into
    // the second.
    const ContentTarget *kept = twice.getContentTarget(ContentTargetPrimary);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(QSize(32, 32), kept->size);
    EXPECT_FALSE(kept->firstFlag);
    EXPECT_TRUE(kept->getInstances().empty());
}

} // namespace
