/*
 * Tests PixtureContainer, a fixed-capacity set of numbered slots that hold Pixture records, where
 * each used slot adds its model's element count to a running fixel count. The helpers build
 * pixtures and element-only models, and list used slots by walking find_first and find_next. Plain
 * tests cover object-id packing, slot search, resizing and the saved byte layout, including
 * damaged files whose sizes disagree. The PixturesInProject fixture adds models to a project
 * database, because removal and the pre-72 upgrade read models back by id. It also clears the
 * global legacy tables that old-version loads fill.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frelm_core/stream_containers.h"
#include "model/hardware/controller.h"
#include "model/legacy_tables.h"
#include "model/pixels/pixture_container.h"

#include "placed_fixtures.h"
#include "support/byte_compare.h"
#include "support/log_capture.h"

using namespace ModelTest;

namespace {

// Passed as the slot to addPixture to ask for the lowest free slot instead of a given one.
constexpr std::uint32_t anySlot = PixtureContainer::AnySlot;

// Only the model id and number are set; the value fields keep their defaults.
Pixture pixtureOf(std::uint16_t modelId, std::uint32_t number = 0)
{
    Pixture pixture;
    pixture.modelId = modelId;
    pixture.number = number;
    return pixture;
}

// The elements are default-constructed; only their count matters, since addPixture adds it to the
// fixel count.
FixtureModel modelWithElements(std::size_t count)
{
    FixtureModel model;
    model.elements.resize(count);
    return model;
}

// Slots come out in ascending order, and the walk ends when the search returns a negative value;
// find_next takes an unsigned slot, hence the cast.
std::vector<int> usedSlots(const PixtureContainer &container)
{
    std::vector<int> used;
    for (int slot = container.find_first(); slot >= 0;
         slot = container.find_next(static_cast<std::uint32_t>(slot)))
        used.push_back(slot);
    return used;
}

// A FreeUserNumbers record with no bits, as old containers carried it.
const char *const droppedNumberPool = "00FE 0018 00000000 00000000 00000001 00000000";

TEST(PixtureContainer, PixtureObjectIds)
{
    // The container number fills the top byte and the slot the low 24 bits: 5 << 24 | 1000 gives
    // 0x050003E8.
    EXPECT_EQ(0x050003E8u, PixtureContainer::encodePixtureObjectId(5, 1000));
    std::uint32_t container = 0, slot = 0;
    PixtureContainer::decodePixtureObjectId(0x050003E8u, container, slot);
    EXPECT_EQ(5u, container);
    EXPECT_EQ(1000u, slot);
    // Decoding this value shows the field widths: 0x3F comes from the top byte and 0xFFFFFF from
    // the low 24 bits.
    PixtureContainer::decodePixtureObjectId(0x3FFFFFFFu, container, slot);
    EXPECT_EQ(0x3Fu, container);
    EXPECT_EQ(0xFFFFFFu, slot);
}

TEST(PixtureContainer, SlotsAndTheirSearch)
{
    const FixtureModel two = modelWithElements(2);
    PixtureContainer container(40);
    // A fresh container has no used slot, so the search reports -1.
    EXPECT_EQ(-1, container.find_first());
    EXPECT_EQ(0u, container.addPixture(0, pixtureOf(1, 1), two));
    EXPECT_EQ(33u, container.addPixture(33, pixtureOf(1, 2), two));
    // Two pixtures of a two-element model give 2 + 2 = 4 fixels.
    EXPECT_EQ(4u, container.getFixelCount());
    EXPECT_EQ(0, container.find_first());
    EXPECT_EQ(33, container.find_next(0));
    EXPECT_EQ(-1, container.find_next(33));
    // Searching from the last slot, from beyond the capacity and from the largest unsigned value
    // all end at -1 rather than wrapping round to slot 0.
    EXPECT_EQ(-1, container.find_next(39));
    EXPECT_EQ(-1, container.find_next(5000));
    EXPECT_EQ(-1, container.find_next(0xFFFFFFFFu));

    // The lowest free slot, across the first 32-bit block.
    for (std::uint32_t slot = 1; slot < 32; ++slot)
        container.addPixture(slot, pixtureOf(1), two);
    // Slots 0 to 33 are all used except 32, so the free search passes the full first block and
    // returns 32.
    EXPECT_EQ(32u, container.addPixture(anySlot, pixtureOf(1, 9), two));
    EXPECT_EQ(9u, container.getPixture(32)->number);
    EXPECT_TRUE(container.hasPixture(32));
    EXPECT_FALSE(container.hasPixture(34));

    // Slots beyond the capacity are never touched.
    EXPECT_EQ(PixtureContainer::NoSlot, container.addPixture(40, pixtureOf(1), two));
    EXPECT_FALSE(container.hasPixture(40));
    EXPECT_EQ(nullptr, container.getPixture(40));
    // Restoring and removing out of range are only called here; no expectation follows them.
    container.restorePixture(40, pixtureOf(1));
    container.removePixture(40);

    // A full container takes no more.
    PixtureContainer full(1);
    EXPECT_EQ(0u, full.addPixture(anySlot, pixtureOf(1), two));
    // The single slot is already taken, so the second add returns NoSlot and leaves slot 0 and the
    // fixel count of 2 as they were.
    EXPECT_EQ(PixtureContainer::NoSlot, full.addPixture(anySlot, pixtureOf(2), two));
    EXPECT_EQ(1u, full.getPixture(0)->modelId);
    EXPECT_EQ(2u, full.getFixelCount());
}

// A container whose fixel count is 0 reports no used slots at all.
TEST(PixtureContainer, ModelsWithoutElementsCountNoFixels)
{
    PixtureContainer container(4);
    container.addPixture(2, pixtureOf(1), modelWithElements(0));
    EXPECT_TRUE(container.hasPixture(2));
    EXPECT_EQ(0u, container.getFixelCount());
    // The pixture is stored, yet with a fixel count of 0 the search reports no used slot.
    EXPECT_EQ(-1, container.find_first());
    EXPECT_EQ(-1, container.find_next(0));
}

TEST(PixtureContainer, Resizing)
{
    const FixtureModel one = modelWithElements(1);
    PixtureContainer container(3);
    container.addPixture(1, pixtureOf(4, 2), one);
    // Shrinking below the current capacity of 3 is ignored; growing to 5 then keeps slot 1 and
    // leaves slot 0 free for the next AnySlot add.
    container.resize(2);
    EXPECT_EQ(3u, container.getCapacity());
    container.resize(5);
    EXPECT_EQ(5u, container.getCapacity());
    EXPECT_EQ(std::vector<int>{1}, usedSlots(container));
    EXPECT_EQ(0u, container.addPixture(anySlot, pixtureOf(4), one));

    std::vector<Pixture> previous = {pixtureOf(9)};
    // The vector is replaced, not appended to, by all five old slots, used or not: its one earlier
    // entry is gone, and index 1 holds the pixture numbered 2 from slot 1. The container is left
    // with capacity 2, no used slot and default pixtures.
    container.resizeAndClear(2, previous);
    ASSERT_EQ(5u, previous.size());
    EXPECT_EQ(2u, previous[1].number);
    EXPECT_EQ(2u, container.getCapacity());
    EXPECT_EQ(0u, container.getFixelCount());
    EXPECT_FALSE(container.hasPixture(0));
    EXPECT_FALSE(container.hasPixture(1));
    EXPECT_EQ(Pixture(), *container.getPixture(1));
}

TEST(PixtureContainer, StreamLayout)
{
    PixtureContainer container(2);
    Pixture pixture = pixtureOf(0x0007, 1);
    pixture.firstValue = -1;
    pixture.secondValue = 2;
    pixture.thirdValue = 3;
    container.addPixture(0, pixture, modelWithElements(3));
    // capacity, the pixtures as a vector of records of tag 256, the free-slot bits (slot 1
    // free: 0x02), the fixel count.
    EXPECT_TRUE(sameBytes(hexBytes("00000002"
                                   "0006 00000002"
                                   "0100 00000001 FFFFFFFF 00000002 0003 0007"
                                   "0100 00000000 00000000 00000000 0000 FFFF"
                                   "0018 00000002 02"
                                   "00000003"),
                          savedBytes(container)));
    // Loading the saved bytes and saving again must give the same bytes.
    expectSameBytesAfterReloading(container);

    PixtureContainer back;
    // The reloaded container keeps the capacity, fixel count, used slots and the pixture's fields.
    loadBytes(back, savedBytes(container), CurrentVersion);
    EXPECT_EQ(2u, back.getCapacity());
    EXPECT_EQ(3u, back.getFixelCount());
    EXPECT_EQ(std::vector<int>{0}, usedSlots(back));
    EXPECT_EQ(pixture, *back.getPixture(0));
    EXPECT_TRUE(container == back);
    // Equality includes the capacity, so growing the copy to 3 makes the two differ.
    back.resize(3);
    EXPECT_FALSE(container == back);
}

// Sizes that disagree in a damaged file are made to agree with the records it holds.
TEST(PixtureContainer, DisagreeingSizesFollowTheStoredRecords)
{
    // Each row sets the stored capacity and the free-slot bit record around the same two pixture
    // records.
    struct Row
    {
        const char *capacity;
        const char *bits; // bit count and bytes
        std::vector<int> used;
    };
    // In the first row the bit byte 06 marks slots 1 and 2 free, so slot 0 alone is used and the
    // bit past the two records falls away; in the last row 03 marks both slots free.
    const std::vector<Row> rows = {
        {"00000005", "00000003 06", {0}}, // capacity above, bits above the records
        {"00000001", "00000001 00", {0}}, // bits below: the slot they miss is free
        {"FFFFFFFF", "00000002 03", {}},  // a capacity no file could fill
    };
    // In every row the capacity becomes 2, the number of records, slot 1 stays free, and exactly
    // one line reaches the log's error pane.
    for (const Row &row : rows) {
        TestSupport::LogCapture log;
        PixtureContainer container;
        loadBytes(container,
                  hexBytes((std::string(row.capacity)
                            + "0006 00000002"
                              "0100 00000001 00000000 00000000 0000 0001"
                              "0100 00000002 00000000 00000000 0000 0001"
                              "0018"
                            + row.bits + "00000004")
                               .c_str()),
                  CurrentVersion, PixtureContainer::ArrayId, 6);
        EXPECT_EQ(2u, container.getCapacity()) << row.capacity;
        EXPECT_EQ(row.used, usedSlots(container)) << row.capacity;
        EXPECT_FALSE(container.hasPixture(1)) << row.capacity;
        EXPECT_EQ(1u, log.errorPaneLines().size()) << row.capacity;
    }
}

// Old-version loads fill the global legacy tables, so they are emptied before and after each test
// to keep tests apart.
class PixturesInProject : public ProjectFixtures
{
protected:
    PixturesInProject() { Quorvel::clearLegacyTables(); }
    ~PixturesInProject() override { Quorvel::clearLegacyTables(); }

    // The model is committed in its own edit so that containers can later read it back by id from
    // the project.
    std::uint32_t commitModel(const FixtureModel &model)
    {
        Archive::EditContext edit(database.id);
        const std::uint32_t id = addModel(model);
        edit.commit();
        return id;
    }
};

TEST_F(PixturesInProject, RemoveAndRestore)
{
    const FixtureModel three = modelWithElements(3);
    const auto modelId = static_cast<std::uint16_t>(commitModel(three));
    PixtureContainer container(8);
    container.addPixture(2, pixtureOf(modelId, 5), three);
    container.addPixture(4, pixtureOf(modelId, 6), three);
    // Two pixtures of a three-element model give 6 fixels.
    EXPECT_EQ(6u, container.getFixelCount());

    const Pixture saved = *container.getPixture(2);
    // Removal frees the slot, subtracts the model's 3 elements and resets only the model id.
    container.removePixture(2);
    EXPECT_FALSE(container.hasPixture(2));
    EXPECT_EQ(3u, container.getFixelCount());
    EXPECT_EQ(Pixture::NoModel, container.getPixture(2)->modelId);
    EXPECT_EQ(5u, container.getPixture(2)->number); // the rest stays
    EXPECT_EQ(std::vector<int>{4}, usedSlots(container));

    // Restoring puts the whole saved pixture back and adds its 3 elements again.
    container.restorePixture(2, saved);
    EXPECT_EQ(6u, container.getFixelCount());
    EXPECT_EQ(saved, *container.getPixture(2));
    EXPECT_EQ((std::vector<int>{2, 4}), usedSlots(container));

    // A slot whose model cannot be read leaves the count alone.
    container.addPixture(6, pixtureOf(999), three);
    container.removePixture(6);
    EXPECT_EQ(9u, container.getFixelCount());
}

// A stored fixel count smaller than what the slots' models hold never wraps round.
TEST_F(PixturesInProject, TheFixelCountNeverUnderflows)
{
    const auto modelId = static_cast<std::uint16_t>(commitModel(modelWithElements(3)));
    PixtureContainer container;
    // The stream holds capacity 1 and one record whose model id is spliced in as four hex digits.
    // Its free bit is clear and its stored fixel count is 1, although the model holds 3 elements.
    loadBytes(container,
              hexBytes(("00000001 0006 00000001"
                        "0100 00000001 00000000 00000000 0000 "
                        + QString("%1").arg(modelId, 4, 16, QChar('0')).toStdString()
                        + "0018 00000001 00"
                          "00000001")
                           .c_str()),
              CurrentVersion);
    EXPECT_EQ(1u, container.getFixelCount());
    // Removal would subtract 3 from 1; the count stops at 0 instead.
    container.removePixture(0);
    EXPECT_EQ(0u, container.getFixelCount());
}

// Before version 72 a container was a flat list that the upgrade turns into slots.
TEST_F(PixturesInProject, OldContainersAreFixedUpByVersion)
{
    // Two visible elements and a hidden one: the old count takes the two geometry points.
    const auto modelId =
        static_cast<std::uint16_t>(commitModel(modelWithGeometry({{0, 0}, {cell, 0}}, 1)));
    // The model id as four hex digits, to splice into the flat records.
    const QString model = QString("%1").arg(modelId, 4, 16, QChar('0'));
    {
        // Controllers: YMRs on layouts 5 and 15, YMR+s on 6 and 16, a GRD on 7.
        Archive::EditContext edit(database.id);
        // As the expected capacities below show, the upgrade sizes each container by the
        // controller on the layout of the same number.
        auto addController = [&](HardwareType type, std::uint32_t layout) {
            auto *controller = new Controller;
            controller->setType(type);
            controller->setLayoutId(layout);
            addAt(Controller::ArrayId, 0xFFFFFFFFu, controller);
        };
        addController(HardwareType_YMR, 5);
        addController(HardwareType_YMRPlus, 6);
        addController(HardwareType_YMR, 15);
        addController(HardwareType_YMRPlus, 16);
        addController(HardwareType_GRD, 7);
        edit.commit();
    }

    struct Row
    {
        std::uint16_t version;
        std::uint32_t firstId; // of the three containers, on a YMR, a YMR+ and a GRD layout
        QString pixtures;      // the flat list
        QString tail;          // after the number pool
        std::uint32_t fixels;
        std::uint32_t numberOfSlot2;
    };
    // The shared tail of the two records that carry no model.
    const QString empty = "00000000 00000000 0000 FFFF";
    const std::vector<Row> rows = {
        // Version 67: no numbers, no fixel count: numbered slot + 1 and counted afterwards.
        {67, 5,
         "0100 " + empty + "0100 00000000 00000000 0000 FFFF 0100 00000007 00000000 0000 " + model,
         "", 2, 3},
        // Version 70: stored numbers and count are kept.
        {70, 15,
         "0100 00000000 " + empty + "0100 00000000 " + empty
             + "0100 00000041 00000007 00000000 0000 " + model,
         "00000009", 9, 0x41},
    };
    // Each row writes the same bytes into three containers with consecutive ids and then upgrades
    // them.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version);
        // Emptied for each row so that the counts below see only this row's containers.
        Quorvel::clearLegacyTables();
        const QByteArray bytes =
            hexBytes(("0022 00000003 " + row.pixtures + QString(droppedNumberPool) + row.tail)
                         .toLatin1()
                         .constData());
        {
            Archive::EditContext edit(database.id);
            for (std::uint32_t id = row.firstId; id < row.firstId + 3; ++id) {
                auto *container = new PixtureContainer;
                // An old version loads no slots: the capacity stays 0 and the flat list goes into
                // Quorvel::legacyPixtures under the container's id.
                loadBytes(*container, bytes, row.version, PixtureContainer::ArrayId, id);
                EXPECT_EQ(0u, container->getCapacity());
                addAt(PixtureContainer::ArrayId, id, container);
            }
            edit.commit();
        }
        // There are three stashed containers, and three flat records for the first one.
        ASSERT_EQ(3u, Quorvel::legacyPixtures.size());
        ASSERT_EQ(3u, Quorvel::legacyPixtures[row.firstId].size());

        // Later versions are left alone.
        Quorvel::fixupPixtureContainer(72, database.id);
        EXPECT_EQ(3u, Quorvel::legacyPixtures.size());

        {
            Archive::EditContext edit(database.id);
            // This runs inside an edit because it rewrites the committed containers; afterwards
            // the legacy table is empty.
            Quorvel::fixupPixtureContainer(row.version, database.id);
            edit.commit();
        }
        EXPECT_TRUE(Quorvel::legacyPixtures.empty());
        struct Expected
        {
            std::uint32_t id, capacity;
        };
        // Only the middle container, on the layout with a YMR+ controller, gets 512000 slots; the
        // other two get 256000.
        for (const Expected &e : {Expected{row.firstId, 256000}, Expected{row.firstId + 1, 512000},
                                  Expected{row.firstId + 2, 256000}}) {
            Archive::ConstObjectPtr<PixtureContainer> container =
                Archive::get(PixtureContainer::ArrayId, e.id);
            EXPECT_EQ(e.capacity, container->getCapacity()) << e.id;
            // Only the third flat record names a model, so slot 2 is the used one. Version 67
            // numbers it 2 + 1 = 3 and counts the model's two visible elements. Version 70 keeps
            // the stored number 0x41 and the stored count of 9.
            EXPECT_EQ(std::vector<int>{2}, usedSlots(*container)) << e.id;
            EXPECT_EQ(row.fixels, container->getFixelCount()) << e.id;
            EXPECT_EQ(row.numberOfSlot2, container->getPixture(2)->number) << e.id;
            EXPECT_EQ(7, container->getPixture(2)->firstValue) << e.id;
            EXPECT_EQ(modelId, container->getPixture(2)->modelId) << e.id;
            // The last slot of the new capacity stays free.
            EXPECT_FALSE(container->hasPixture(e.capacity - 1)) << e.id;
        }
    }
}

} // namespace
