/*
 * Loads whole legacy shows whose only filled block holds triggers, and checks what the show-level
 * loader does with the triggers it reads. showWithTriggers writes a count and the trigger records
 * into that block. It wraps the block with a default header and with shared data that carries the
 * default controller number. The fixture loads those bytes into the global show through
 * loadShowBytes. Tests that loop over versions call recreateShow before each load, so triggers and
 * usage records from one row do not carry into the next.
 */
#include "frelm_core/progress.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_loaded_show.h"
#include "support/v1_show_writer.h"
#include "support/v1_trigger_writer.h"

#include <gtest/gtest.h>

#include <functional>

using V1Test::ShowBytes;

namespace {

// A whole show whose trigger block holds the given triggers, the other blocks empty.
std::string showWithTriggers(uint16_t version, const std::vector<V1Test::TriggerRecord> &triggers,
                             uint32_t defaultControllerNumber = 0xFFFFFFFFu)
{
    // The default controller number travels in the shared show data, not in any trigger record;
    // 0xFFFFFFFF is the value used when a test does not care about it.
    V1Test::SharedShowDataValues shared;
    shared.defaultControllerNumber = defaultControllerNumber;
    ShowBytes block(version);
    // The block begins with a 16-bit count that must match the number of records written after it.
    block.u16(static_cast<uint16_t>(triggers.size()));
    for (const V1Test::TriggerRecord &t : triggers)
        V1Test::writeTrigger(block, t);
    return V1Test::V1ShowWriter::showWithBlocks(version, {{"triggers", block.data()}},
                                                V1Test::ShowHeader(), shared);
}

class TriggerShowLoad : public V1Test::GlobalShowTest
{
protected:
    Zith::LoadResult load(const std::string &bytes) { return loadShowBytes(bytes); }
    std::vector<Zith::Trigger *> triggersInOrder()
    {
        std::vector<Zith::Trigger *> list;
        // Walks the show's trigger vector in its own iteration order; the ordering test expects
        // that order to follow sort values, not insertion order.
        for (auto it = _gpShow->triggers.begin(); it != _gpShow->triggers.end(); ++it)
            list.push_back(it.get());
        return list;
    }
};

// Settings of files up to version 82: a skipped byte before 74, two words, the controller and
// two more words.
std::string legacySettings(uint16_t version)
{
    ShowBytes b(version);
    if (version < 74)
        b.u8(0);
    b.u32(0).u32(0);
    // Up to version 65 the controller field is 32 bits wide; from 66 on it is 16 bits.
    if (version <= 65)
        b.u32(0);
    else
        b.u16(0);
    b.u32(0).u32(0);
    return b.data();
}

V1Test::TriggerRecord scheduled(uint16_t version, uint16_t id, uint32_t sortValue)
{
    V1Test::TriggerRecord r;
    r.id = id;
    r.type = 1;
    r.sortValue = sortValue;
    // Only records up to version 82 carry this fixed legacy settings block.
    if (version <= 82)
        r.settings = legacySettings(version);
    r.mask = V1Test::MaskValues::everything();
    r.date = {0, 0, 12, 0, 255, 255, 255};
    return r;
}

TEST_F(TriggerShowLoad, OldFilesOrderTriggersByPosition)
{
    struct Row
    {
        uint16_t version;
        std::vector<int32_t> expected;
    };
    // Ids 1, 2 and 3 are written with sort values 5, 1 and 3. Version 77 treats these as
    // positions, so the sorted triggers hold 0, 0x10000 and 0x20000, that is position times 65536.
    // Version 78 keeps 1, 3 and 5 as read. Both versions give the id order 2, 3, 1.
    const Row rows[] = {
        {77, {0, 0x10000, 0x20000}},
        {78, {1, 3, 5}},
    };
    for (const Row &r : rows) {
        recreateShow();
        Zith::LoadResult result = load(
            showWithTriggers(r.version, {scheduled(r.version, 1, 5), scheduled(r.version, 2, 1),
                                         scheduled(r.version, 3, 3)}));
        ASSERT_EQ(0u, result.code) << result.message;
        std::vector<int32_t> sortValues;
        std::vector<uint16_t> ids;
        for (Zith::Trigger *t : triggersInOrder()) {
            sortValues.push_back(t->sortValue);
            ids.push_back(t->getId());
        }
        EXPECT_EQ(r.expected, sortValues) << r.version;
        EXPECT_EQ((std::vector<uint16_t>{2, 3, 1}), ids) << r.version;
    }
}

TEST_F(TriggerShowLoad, TypeElevenOfVersion73IsRemoved)
{
    for (uint16_t version : {73, 74}) {
        recreateShow();
        V1Test::TriggerRecord eleven = scheduled(version, 4, 0);
        eleven.type = 11;
        Zith::LoadResult result =
            load(showWithTriggers(version, {scheduled(version, 1, 0), eleven}));
        ASSERT_EQ(0u, result.code) << result.message;
        // Version 73 drops the type-11 trigger with id 4 during the load, leaving one trigger;
        // version 74 keeps both.
        EXPECT_EQ(version == 73 ? 1u : 2u, _gpShow->triggers.count()) << version;
        EXPECT_EQ(version == 74, _gpShow->triggers.exists(4)) << version;
    }
}

TEST_F(TriggerShowLoad, DefaultControllerAndGroupUsage)
{
    struct Row
    {
        uint16_t version;
        uint16_t triggerController, digitalOutputController;
        bool usage;
    };
    const Row rows[] = {
        {100, 7, 7, true},
        {113, 0, 0, true},
        {318, 0, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.version);
        recreateShow();
        const uint16_t v = r.version;
        V1Test::TriggerRecord t;
        t.id = 6;
        // Type 16 of older files is a digital input of the device it names.
        t.type = 16;
        t.controllerNumber = 0;
        ShowBytes s(v);
        s.u16(1).u8(2).u8(0).u16(1);
        t.settings = s.data();
        t.mask = V1Test::MaskValues::everything();

        V1Test::ActionRecord output;
        output.id = 0;
        output.type = 20;
        ShowBytes o(v);
        // Before version 355 the output action's first settings field is 16 bits wide; from 355 on
        // it is a single byte.
        if (v < 355)
            o.u16(1);
        else
            o.u8(1);
        o.u8(0).u8(1).u16(1);
        output.settings = o.data();
        V1Test::ActionRecord master;
        master.id = 1;
        master.type = 5;
        ShowBytes m(v);
        // The master action's settings start with 999, the number the usage tracker is queried
        // with below; from version 378 on the action carries four more fields.
        m.u32(999).u8(50).u16(0);
        if (v >= 378)
            m.u32(0).u16(0).u32(0).u16(0);
        master.settings = m.data();
        t.actions = {output, master};

        // 0x00050007 is passed as the show's default controller. The rows expect version 100 to
        // give the trigger and its output action controller 7, and later versions to leave both at
        // 0.
        Zith::LoadResult result = load(showWithTriggers(v, {t}, 0x00050007));
        ASSERT_EQ(0u, result.code) << result.message;
        ASSERT_TRUE(_gpShow->triggers.exists(6));
        const Zith::Trigger &loaded = _gpShow->triggers[6];
        EXPECT_EQ(Zith::TRIGGER_DIGITAL_INPUT, loaded.type);
        EXPECT_EQ(r.triggerController, loaded.data.controllerNumber);
        EXPECT_EQ(r.digitalOutputController, loaded.getActionData(0).controllerNumber);
        auto &usage = _gpShow->usageTracker.getGroupTriggerActionUsage(999);
        // Versions 100 and 113 record trigger 6 as using 999 through action 1; version 318 records
        // nothing.
        EXPECT_EQ(r.usage, usage.count(6) == 1);
        if (r.usage) {
            EXPECT_EQ(1u, usage[6].count(1));
        }
    }
}

TEST_F(TriggerShowLoad, DamagedOldDateIsReadError)
{
    V1Test::TriggerRecord t = scheduled(30, 1, 0);
    // Hour 24 cannot exist, so reading the old date fails. The whole show load then ends with code
    // 3, and its message begins with the generic read error.
    t.date.hours = 24;
    Zith::LoadResult result = load(showWithTriggers(30, {t}));
    EXPECT_EQ(3u, result.code);
    EXPECT_EQ(0u, result.message.find("Error reading/writing from file")) << result.message;
}

TEST_F(TriggerShowLoad, MidiOfVersion115ActionFailsTheLoad)
{
    V1Test::TriggerRecord t = scheduled(115, 1, 0);
    V1Test::ActionRecord a;
    a.type = 2;
    // For version 115, a type-2 action that carries a MIDI message cannot be read, and that error
    // ends the whole show load.
    a.midi = {{1, 0, {60, 100}}};
    t.actions = {a};
    Zith::LoadResult result = load(showWithTriggers(115, {t}));
    EXPECT_EQ(3u, result.code);
    EXPECT_EQ("Can't load midi", result.message);
}

} // namespace
