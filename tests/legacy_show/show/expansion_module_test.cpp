/*
 * Checks how the expansion module list loads per file version and per module type, and what each
 * type's configuration defaults to. Each case writes a list with an id and two modules through
 * writeModuleList, then loads it with ExpansionModuleList::load. It checks the loaded settings and
 * that the stream ends where the list ends. Settings that a version or type does not store must
 * keep the type's defaults.
 */
#include "legacy_show/show/expansion_module.h"
#include "support/v1_controller_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

#include <functional>

using Zith::ExpansionModuleConfig;

namespace {

// One module's settings, as stored after its type word(s).
std::string settingsBytes(uint16_t version, const std::function<void(V1Test::ShowBytes &)> &fill)
{
    // Builds the settings in their own buffer so they can be handed to writeModuleList as raw
    // bytes to follow the type word.
    V1Test::ShowBytes b(version);
    fill(b);
    return b.data();
}

} // namespace

TEST(ExpansionModules, ConfigurationsByVersion)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        uint16_t type;
        std::function<void(V1Test::ShowBytes &)> settings;
        std::function<void(const ExpansionModuleConfig &)> check;
    };
    const std::vector<Row> rows = {
        {"serial module of version 200, slow rate", 200, 1,
         [](V1Test::ShowBytes &b) { b.u16(2).u32(1200).u16(9).u16(2).u16(1); },
         [](const ExpansionModuleConfig &c) {
             EXPECT_EQ(2, c.portMode);
             // Stored 1200 loads as 2400 at version 200 but stays 1200 at 316. Stored data bits 9
             // load as 8 in both cases.
             EXPECT_EQ(2400u, c.baudRate);
             EXPECT_EQ(8u, c.dataBits);
             EXPECT_EQ(2u, c.stopBits);
             EXPECT_EQ(1u, c.parity);
         }},
        {"serial module of version 316 keeps 1200", 316, 1,
         [](V1Test::ShowBytes &b) { b.u16(0).u32(1200).u16(9).u16(1).u16(0); },
         [](const ExpansionModuleConfig &c) {
             EXPECT_EQ(1200u, c.baudRate);
             EXPECT_EQ(8u, c.dataBits);
         }},
        {"serial module of version 29 stores nothing", 29, 1, [](V1Test::ShowBytes &) {},
         [](const ExpansionModuleConfig &c) { EXPECT_EQ(38400u, c.baudRate); }},
        {"audio module of version 78 starts with its value", 78, 3,
         [](V1Test::ShowBytes &b) { b.u16(70); },
         [](const ExpansionModuleConfig &c) {
             // Only value1 is stored at 78, so byte1, byte2 and flag1 keep the type 3 defaults of
             // 255, 5 and true, while value1 replaces the default 50.
             EXPECT_EQ(255, c.byte1);
             EXPECT_EQ(70, c.value1);
             EXPECT_EQ(5, c.byte2);
             EXPECT_TRUE(c.flag1);
         }},
        {"audio module of version 210: flag not stored", 210, 3,
         [](V1Test::ShowBytes &b) { b.u8(1).u16(60); },
         [](const ExpansionModuleConfig &c) {
             EXPECT_EQ(1, c.byte1);
             EXPECT_EQ(60, c.value1);
             // flag1 is true only as the default, because 210 stores just byte1 and value1.
             EXPECT_TRUE(c.flag1);
         }},
        {"audio module of version 215 reads its flag", 215, 3,
         [](V1Test::ShowBytes &b) { b.u8(2).u16(61).u8(0); },
         [](const ExpansionModuleConfig &c) { EXPECT_FALSE(c.flag1); }},
        {"audio module of version 356 reads byte 2", 356, 3,
         [](V1Test::ShowBytes &b) { b.u8(2).u16(61).u8(9).u8(1); },
         [](const ExpansionModuleConfig &c) {
             // At 356 byte2 comes right after value1 and the flag follows it: 9, then 1.
             EXPECT_EQ(9, c.byte2);
             EXPECT_TRUE(c.flag1);
         }},
        {"timecode module", 454, 4, [](V1Test::ShowBytes &b) { b.u8(3); },
         [](const ExpansionModuleConfig &c) { EXPECT_EQ(3, c.byte1); }},
        {"type 5 value", 454, 5, [](V1Test::ShowBytes &b) { b.u32(0x12345678u); },
         [](const ExpansionModuleConfig &c) { EXPECT_EQ(0x12345678u, c.value32); }},
        {"type 6 byte", 454, 6, [](V1Test::ShowBytes &b) { b.u8(8); },
         [](const ExpansionModuleConfig &c) { EXPECT_EQ(8, c.byte1); }},
        {"type 9 has no settings", 454, 9, [](V1Test::ShowBytes &) {},
         [](const ExpansionModuleConfig &c) { EXPECT_EQ(9u, c.type); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        V1Test::ShowBytes b(r.version);
        // Every case is followed by a second, type 4 module whose byte1 is 1. Reading that module
        // correctly shows that the first module's settings used exactly their own bytes.
        V1Test::writeModuleList(
            b, 7,
            {{r.type, settingsBytes(r.version, r.settings)},
             {4, settingsBytes(r.version, [](V1Test::ShowBytes &x) { x.u8(1); })}});
        V1Test::StreamerOverBytes s(b);
        Zith::ExpansionModuleList list;
        list.load(*s, nullptr);
        EXPECT_TRUE(s.atEnd());
        EXPECT_EQ(7, list.getId());
        ASSERT_EQ(2u, list.modules.size());
        EXPECT_EQ(r.type, list.modules[0].type);
        r.check(list.modules[0]);
        EXPECT_EQ(1, list.modules[1].byte1);
    }
}

TEST(ExpansionModules, ListOfVersion12SkipsItsBlock)
{
    V1Test::ShowBytes b(12);
    V1Test::writeModuleList(b, 3, {});
    // A version 12 list is two bytes for the id plus a 17-byte block, which load skips; no modules
    // come out of it.
    EXPECT_EQ(2u + 17u, b.size());
    V1Test::StreamerOverBytes s(b);
    Zith::ExpansionModuleList list;
    list.load(*s, nullptr);
    EXPECT_TRUE(s.atEnd());
    EXPECT_TRUE(list.modules.empty());
}

TEST(ExpansionModules, DefaultsByType)
{
    // The constructor takes the type and fills in that type's defaults.
    ExpansionModuleConfig serial(1), audio(3), tc(4), five(5), six(6);
    EXPECT_EQ(38400u, serial.baudRate);
    EXPECT_EQ(8u, serial.dataBits);
    EXPECT_EQ(255, audio.byte1);
    EXPECT_EQ(50, audio.value1);
    EXPECT_EQ(5, audio.byte2);
    EXPECT_TRUE(audio.flag1);
    EXPECT_EQ(255, tc.byte1);
    EXPECT_EQ(0xFFFFFFFFu, five.value32);
    EXPECT_EQ(0, six.byte1);
    six.spare = true;
    // setType replaces the settings with the new type's defaults and clears spare, so byte1 goes
    // from type 6's 0 to type 4's 255.
    six.setType(4);
    EXPECT_FALSE(six.spare);
    EXPECT_EQ(255, six.byte1);
}

TEST(ExpansionModules, ModuleCountBeyondTheFileIsReadError)
{
    V1Test::ShowBytes b(454);
    // The 0xFFFF word asks for far more modules than the one word left can hold, so load must fail
    // with the stream's read error.
    b.u16(1).u16(0xFFFF).u16(4);
    V1Test::StreamerOverBytes s(b);
    Zith::ExpansionModuleList list;
    EXPECT_EQ(std::string("Error reading/writing from file"),
              V1Test::errorOf([&] { list.load(*s, nullptr); }));
}
