/*
 * Tests how the controller blocks load within whole show files. showFile writes a complete file
 * for one version, in the order the show reads it, with version checks deciding which blocks
 * exist. It lets a test replace any controller block with its own writer. The fixture's
 * loadShowBytes loads the file into the global show, and the tests check each block's records.
 * They also check how the DALI unit settings and the timecode and audio buses of old versions are
 * rewritten during loading.
 */
#include "frelm_core/progress.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_controller_writer.h"
#include "support/v1_loaded_show.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using BlockWriter = std::function<void(V1Test::ShowBytes &)>;

// The controller blocks of a show file; an unset block is written empty.
struct ControllerBlocks
{
    // Each member, when set, writes its block's bytes in place of the default empty block.
    BlockWriter outputNodes, expansionModules, dali, webInterface, remoteDevices, mediaSlots,
        touchPanels, mediaClips;
};

// A whole show file in the order the show reads it, with the given controller blocks.
std::string showFile(uint16_t v, const ControllerBlocks &blocks)
{
    V1Test::V1ShowWriter w(v);
    w.fileHeader();
    w.showHeader();
    // Runs the test's writer if one is given, else the default empty form, so every block keeps
    // its place in the file whichever form is written.
    auto block = [&w](const BlockWriter &custom, const std::function<void()> &empty) {
        if (custom)
            custom(w.bytes());
        else
            empty();
    };
    w.showBaseBlock();
    w.functionBlock();
    block(blocks.outputNodes, [&] { w.outputNodeComponent(); });
    block(blocks.expansionModules, [&] { w.expansionModuleComponent(); });
    w.fixtureElementComponent();
    w.sharedShowData();
    w.emptyVectorBlock("palettes");
    w.emptyVectorBlock("triggers");
    // These version checks must match the loader's. A block written at a version the loader skips
    // would shift every later read.
    if (v < 164 || (v >= 200 && v <= 210))
        w.groupFixelCacheBlock();
    block(blocks.dali, [&] { w.daliComponent(); });
    if (v >= 64)
        block(blocks.webInterface, [&] { w.customWebInterfaceComponent(); });
    if (v >= 84)
        block(blocks.remoteDevices, [&] { w.qenComponent(); });
    if (v >= 219)
        w.dynamicTextComponent();
    if (v >= 307)
        block(blocks.mediaSlots, [&] { w.emptyVectorBlock("media slots"); });
    if (v >= 377)
        block(blocks.touchPanels, [&] { w.emptyVectorBlock("touch-panel controllers"); });
    w.showIdentity();
    w.emptyVectorBlock("fixtures");
    if (v >= 200)
        w.ndyComponent();
    w.emptyVectorBlock("reference groups");
    block(blocks.mediaClips, [&] { w.emptyVectorBlock("media clips"); });
    w.emptyVectorBlock("pixel matrices");
    if (v >= 227)
        w.emptyVectorBlock("custom presets");
    w.emptyVectorBlock("timelines");
    w.usageTracker();
    w.timelineShowProperties();
    w.trailer();
    return w.data();
}

// Expansion-module block of an old file: the given lists, then the buses as stored.
void oldExpansionBlock(
    V1Test::ShowBytes &b,
    const std::vector<std::pair<uint16_t, std::vector<V1Test::ModuleValues>>> &lists,
    const std::vector<bool> &timecodeUsed, const std::vector<bool> &audioUsed)
{
    const uint16_t v = b.version();
    b.u16(static_cast<uint16_t>(lists.size()));
    for (const auto &list : lists)
        V1Test::writeModuleList(b, list.first, list.second);
    // Six timecode buses, each a used flag followed by two 16-bit values.
    for (int bus = 0; bus < 6; ++bus)
        b.boolean(timecodeUsed[bus]).u16(5).u16(5);
    if (v >= 79) {
        // The number of audio bus flags depends on version: 3 before 128, 4 from 128 to 149, 3
        // again from 150 to 153, and 4 from 154. Version 90 thus writes 3.
        int entries = v < 128 ? 3 : v < 150 ? 4 : v <= 153 ? 3 : 4;
        for (int bus = 0; bus < entries; ++bus)
            b.boolean(audioUsed[bus]);
    }
    // From version 70, five sources follow, each with the same fixed values.
    if (v >= 70)
        for (int source = 0; source < 5; ++source)
            b.u32(0xE0000001u).u16(0).u16(0);
}

class ControllerShow : public V1Test::GlobalShowTest
{
protected:
    Zith::LoadResult load(const std::string &bytes) { return loadShowBytes(bytes); }
};

} // namespace

TEST_F(ControllerShow, RecordsOfEveryControllerBlockLoad)
{
    ControllerBlocks blocks;
    blocks.outputNodes = [](V1Test::ShowBytes &b) {
        V1Test::NodeValues grd, panel;
        grd.id = 0;
        grd.spec.typeByte = 1;
        grd.spec.name = "main";
        V1Test::PowerSupplyValues supply;
        supply.id = 2;
        supply.type = 17;
        grd.supplies = {supply};
        panel.id = 5;
        panel.spec.typeByte = 11;
        V1Test::writeOutputNodeComponent(b, {grd, panel}, {{5, 0}}, {{{6, 3}, 44}});
    };
    blocks.dali = [](V1Test::ShowBytes &b) {
        b.u16(1);
        V1Test::writeDALIInterface(b, V1Test::DALIInterfaceValues());
        b.u16(2);
        V1Test::DALIFixtureValues f1, f2;
        f1.id = 4;
        f1.fixtureId = 30;
        f2.id = 6;
        f2.fixtureId = 30;
        V1Test::writeDALIFixture(b, f1);
        V1Test::writeDALIFixture(b, f2);
        b.u16(1);
        V1Test::DALISceneValues scene;
        scene.id = 3;
        scene.levels = {{4, 200}};
        V1Test::writeDALIScene(b, scene);
        b.u8(1).u8(0);
        V1Test::writeSchedule(b, {0, {0x7F, 0x00}, 3, 15});
        V1Test::writeSchedule(b, {4, {}, 4, 0});
    };
    blocks.webInterface = [](V1Test::ShowBytes &b) {
        V1Test::writeWebFiles(b, {{"index.html", "<html>"}}, "hello");
    };
    blocks.remoteDevices = [](V1Test::ShowBytes &b) {
        V1Test::RDSettingsValues dali;
        dali.kind = 3;
        dali.daliByte = 1;
        dali.daliInterfaceId = 0;
        V1Test::writeQENComponent(b, {{{6, 3}, dali}}, {{{6, 3}, "QEN-1"}});
    };
    blocks.mediaSlots = [](V1Test::ShowBytes &b) {
        b.u16(1);
        V1Test::SlotValues slot;
        slot.id = 8;
        V1Test::writeMediaSlot(b, slot);
    };
    blocks.touchPanels = [](V1Test::ShowBytes &b) {
        b.u16(1);
        V1Test::WNBValues w;
        w.id = 5;
        w.data = std::string(40000, 'k');
        V1Test::writeWNBConfiguration(b, w);
    };
    blocks.mediaClips = [](V1Test::ShowBytes &b) {
        b.u16(1);
        V1Test::ClipValues clip;
        clip.id = 1;
        clip.path = "./clips/intro.mov";
        V1Test::writeMediaClip(b, clip);
    };
    // 454 is past every version check in showFile, so every custom block above is written and
    // read.
    Zith::LoadResult r = load(showFile(454, blocks));
    ASSERT_EQ(0u, r.code) << r.message;

    Zith::ZithShow &s = show();
    ASSERT_EQ(2u, s.outputNodes.count());
    EXPECT_EQ(std::string("main"), s.outputNodes[0].spec.name.toStdString());
    EXPECT_EQ(
        std::string("Multi-Protocol Converter"),
        Zith::LxCore::getKiNETPowerSupplyTypeName(s.outputNodes[0].kinetPowerSupplies[2].type));
    // The {5, 0} pair links WNB 5 and GRD proxy 0 in both directions. An id with no link gives
    // 0xFFFFFFFF.
    EXPECT_EQ(5u, s.getWNBForGRDProxy(0));
    EXPECT_EQ(0u, s.getGRDProxyForWNB(5));
    EXPECT_EQ(0xFFFFFFFFu, s.getWNBForGRDProxy(5));
    EXPECT_EQ(44u, (s.rdKeyMap[Zith::RDKey(5, 3)]));

    EXPECT_EQ(1u, s.daliInterfaces.count());
    // Two DALI fixtures name fixture 30. The lookup gives the first, id 4, and the second, id 6,
    // maps to no fixture.
    EXPECT_EQ(4u, s.mapFixIdToDALIId(30));
    EXPECT_EQ(0xFFFFFFFFu, s.mapDALIIdToFixId(6));
    EXPECT_EQ(200, s.daliScenes[3].levels.at(4));
    // The 1 byte written after the scene shows up as componentFlag1, and the two schedules follow
    // in file order.
    EXPECT_TRUE(s.componentFlag1);
    EXPECT_EQ(0x7F, s.firstTestSchedule.dailyPattern);
    EXPECT_EQ(4, s.secondTestSchedule.hour);

    EXPECT_EQ(std::string("<html>"), std::string(s.files.at("index.html").bytes.begin(),
                                                 s.files.at("index.html").bytes.end()));
    EXPECT_EQ(std::string("hello"), s.webText);

    ASSERT_EQ(1u, s.deviceSettings.size());
    // Version 454 is newer than the DALI-unit fix-up: the byte stays as stored.
    EXPECT_EQ(1, s.deviceSettings.begin()->second.daliByte);
    EXPECT_EQ(std::string("QEN-1"), s.serialNumbers.at(Zith::RDKey(5, 3)));

    EXPECT_TRUE(s.mediaSlots.exists(8));
    ASSERT_TRUE(s.configurations.exists(5));
    // The 40000-byte touch-panel data crosses chunk boundaries inside a full show as well.
    EXPECT_EQ(40000u, s.configurations[5].interfaceData->size());
    ASSERT_TRUE(s.mediaClips.exists(1));
    // The stored relative path is resolved against the fixture's folder.
    EXPECT_EQ(folder.path().toStdString() + "/clips/intro.mov", s.mediaClips[1].path);
}

TEST_F(ControllerShow, DaliUnitsOfOldFiles)
{
    struct Row
    {
        uint16_t version;
        uint8_t byteAfter;
        bool outputEntry;
    };
    // At 350 and 360 the DALI byte becomes 3 and an output entry keyed by interface id 7 is added.
    // From 361 to 401 only the byte changes. At 402 the stored 1 stays as it is.
    const Row rows[] = {
        {350, 3, true}, {360, 3, true}, {361, 3, false}, {401, 3, false}, {402, 1, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version);
        ControllerBlocks blocks;
        blocks.remoteDevices = [](V1Test::ShowBytes &b) {
            V1Test::RDSettingsValues dali, io;
            dali.kind = 3;
            dali.daliByte = 1;
            dali.daliInterfaceId = 7;
            V1Test::writeQENComponent(b, {{{6, 2}, dali}, {{1, 0}, io}});
        };
        Zith::LoadResult r = load(showFile(row.version, blocks));
        ASSERT_EQ(0u, r.code) << r.message;
        Zith::ZithShow &s = show();
        EXPECT_EQ(row.byteAfter, s.deviceSettings.at(Zith::RDKey(6, 2)).daliByte);
        EXPECT_EQ(row.outputEntry ? 1u : 0u, s.daliOutputs.count(7));
        if (row.outputEntry) {
            // The entry records kind 1 and the device key 6, 2 of the settings it came from.
            const Zith::DALIOutKey &key = s.daliOutputs.at(7);
            EXPECT_EQ(1, key.kind);
            EXPECT_EQ(6, key.value1);
            EXPECT_EQ(2, key.value2);
        }
    }
}

TEST_F(ControllerShow, BusesOfOldFilesFollowTheirUsers)
{
    ControllerBlocks blocks;
    blocks.outputNodes = [](V1Test::ShowBytes &b) {
        V1Test::NodeValues grd, x, lost;
        grd.id = 1;
        grd.spec.typeByte = 1;
        grd.spec.oldMtcBus = 2;
        x.id = 2;
        x.spec.typeByte = 4; // X controllers do not feed a bus from MIDI
        x.spec.oldMtcBus = 3;
        lost.id = 3; // no module list of its own
        lost.spec.typeByte = 2;
        lost.spec.oldMtcBus = 200; // beyond the buses: ignored
        V1Test::writeOutputNodeComponent(b, {grd, x, lost});
    };
    blocks.expansionModules = [](V1Test::ShowBytes &b) {
        // Each module list pairs a node id with modules given as a number and their raw data. Node
        // 1 gets two modules; node 2 gets one whose data byte is 255.
        V1Test::ShowBytes audio(b.version()), timecode(b.version()), none(b.version());
        audio.u8(1).u16(50);
        timecode.u8(4);
        none.u8(255);
        oldExpansionBlock(b,
                          {{1, {{3, audio.data()}, {4, timecode.data()}}}, {2, {{4, none.data()}}}},
                          {true, false, false, false, false, false}, {false, false, true});
    };
    Zith::LoadResult r = load(showFile(90, blocks));
    ASSERT_EQ(0u, r.code) << r.message;
    Zith::ZithShow &s = show();
    // The stored flags do not survive. Timecode bus 0 and audio bus 2 end unused, while timecode
    // buses 2 and 4 and audio bus 1 end used. At version 90, bus use therefore comes from the
    // nodes and modules rather than from the stored flags.
    const bool timecodeExpected[6] = {false, false, true, false, true, false};
    for (unsigned bus = 0; bus < 6; ++bus)
        EXPECT_EQ(timecodeExpected[bus], s.timecodeBuses.isUsed(bus)) << bus;
    EXPECT_FALSE(s.audioBuses.isUsed(0));
    EXPECT_TRUE(s.audioBuses.isUsed(1));
    EXPECT_EQ(5u, s.audioBuses.settings[1].numBands);
    EXPECT_FALSE(s.audioBuses.isUsed(2));
}
