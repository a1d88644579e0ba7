/*
 * Tests how legacy show files load patch records, fixture display data, fixtures and fixture
 * elements, from single records up to whole shows. Each test builds bytes with ShowBytes at a
 * chosen file version, opens them with StreamerOverBytes and runs the matching Zith loader. Most
 * single-record tests write a sentinel word after the record, so reading it back proves the loader
 * used exactly that record's bytes for that version's layout. FixtureShow tests load a whole show
 * into the global show (_gpShow) and then check the tables built after loading, calibration
 * matching, duplicate handling and the error code, message or log entry left for bad input.
 */
#include "legacy_show/show/fixture.h"
#include "support/log_capture.h"
#include "support/v1_loaded_show.h"

#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_fixture_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

using namespace V1Test;

namespace {

// Written after a record under test; reading it back right after the load proves the loader took
// no more and no fewer bytes than the record holds.
const uint16_t sentinel = 0xBEEF;

using TestSupport::LogCapture;
// Writes a 16-bit element count, then each element in fixtureElement's layout for the version, and
// returns the bytes; the cast would wrap any count above 65535.
std::string elementBlock(uint16_t version, const std::vector<FixtureElementValues> &elements)
{
    ShowBytes b(version);
    b.u16(static_cast<uint16_t>(elements.size()));
    for (const FixtureElementValues &e : elements)
        fixtureElement(b, e);
    return b.data();
}

// Same layout as elementBlock, for fixtures: a 16-bit count, then each fixture record written by
// fixture().
std::string fixtureBlock(uint16_t version, const std::vector<FixtureValues> &fixtures)
{
    ShowBytes b(version);
    b.u16(static_cast<uint16_t>(fixtures.size()));
    for (const FixtureValues &f : fixtures)
        fixture(b, f);
    return b.data();
}

// A whole show loaded into the global show.
class FixtureShow : public GlobalShowTest
{
protected:
    // Wraps the blocks into a whole show file with showWithFixtures and loads it into the global
    // show; a code of 0 in the result is success, as the tests assert.
    Zith::LoadResult load(uint16_t version, const FixtureShowBlocks &blocks)
    {
        return loadShowBytes(showWithFixtures(version, blocks));
    }
};

// Builds a parameter from a function id, a patch offset and an optional inversion flag, leaving
// all other fields at their defaults.
ParameterValues param(uint16_t function, uint16_t offset, uint8_t inverted = 0)
{
    ParameterValues p;
    p.functionId = function;
    p.patchOffset = offset;
    p.inverted = inverted;
    return p;
}

} // namespace

TEST(PatchRecords, EveryKindLoadsItsClass)
{
    struct Row
    {
        uint16_t kind;
    };
    // Kinds that load, each a power of two; every record is a one-entry list (count 1) at version
    // 454, and the dynamic_cast chain below decides which of three record families the kind
    // produced.
    const uint16_t kinds[] = {1, 2, 4, 8, 16, 32, 256, 512, 1024};
    StreamerOverBytes streams;
    for (uint16_t kind : kinds) {
        PatchValues p;
        p.kind = kind;
        p.patchPointType = 1;
        p.outputNodeId = 7;
        p.universe = 3;
        p.startChannel = 100;
        p.powerSupplyId = 5;
        p.port = 2;
        p.offset = 44;
        ShowBytes b(454);
        b.u16(1);
        patchRecord(b, p);
        b.u16(sentinel);
        auto s = streams.open(b);
        Zith::PatchRecordList list;
        Zith::loadPatchRecords(*s, list);
        EXPECT_EQ(sentinel, s->readU16()) << kind;
        ASSERT_EQ(1u, list.size()) << kind;
        Zith::PatchRecord &r = *list.begin();
        EXPECT_EQ(kind, r.kind());
        EXPECT_EQ(7, r.outputNodeId) << kind;
        EXPECT_EQ(1, r.patchPointType) << kind;
        // Universe-based records must keep universe and start channel, KiNET records the power
        // supply, port and start channel, and Lumalive records the offset; any other class fails
        // the test.
        if (auto *u = dynamic_cast<Zith::UniverseBasedPatchRecord *>(&r)) {
            EXPECT_EQ(3, u->universe) << kind;
            EXPECT_EQ(100, u->startChannel) << kind;
        } else if (auto *k = dynamic_cast<Zith::KiNETPatchRecord *>(&r)) {
            EXPECT_EQ(5, k->powerSupplyId);
            EXPECT_EQ(2, k->port);
            EXPECT_EQ(100, k->startChannel);
        } else if (auto *l = dynamic_cast<Zith::LumalivePatchRecord *>(&r)) {
            EXPECT_EQ(44, l->offset);
        } else {
            ADD_FAILURE() << "class of kind " << kind;
        }
        // The kind of a fresh record is the class's own.
        std::unique_ptr<Zith::PatchRecord> fresh(Zith::createPatchRecord(kind));
        EXPECT_EQ(kind, fresh->kind());
        // A new record holds 0xFFFF and 2, not the loaded 7 and 1, so these checks show
        // createPatchRecord starts from defaults and carries nothing over from the loaded record.
        EXPECT_EQ(0xFFFF, fresh->outputNodeId);
        EXPECT_EQ(2, fresh->patchPointType);
    }
}

TEST(PatchRecords, UnknownKindsAndWrongMarkersFail)
{
    StreamerOverBytes streams;
    // Kinds outside the loadable set must throw with the generic patch message and must leave the
    // list empty, so no half-read record is kept.
    for (uint16_t kind : {0, 64, 128, 2048}) {
        ShowBytes b(150);
        b.u16(1);
        PatchValues p;
        p.kind = kind;
        patchRecord(b, p);
        auto s = streams.open(b);
        Zith::PatchRecordList list;
        try {
            Zith::loadPatchRecords(*s, list);
            ADD_FAILURE() << kind << ": no error";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string("Error loading patch"), e.what()) << kind;
        }
        EXPECT_EQ(0u, list.size());
    }
    // A KiNET record must end with the word it starts with.
    ShowBytes k(454);
    // Count 1 and kind 16 (KiNET), then a leading word of 310 and a trailing word of 311; the
    // mismatch makes the load throw, naming the leading value.
    k.u16(1).u16(16).u16(310).u16(262).u8(0).u16(1).u16(263).u16(1).u16(2).u16(3).u16(311);
    auto s = streams.open(k);
    Zith::PatchRecordList list;
    try {
        Zith::loadPatchRecords(*s, list);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Magic number doesn't match 310"), e.what());
    }
}

TEST(PatchRecords, InlinePatchesOfOldFiles)
{
    StreamerOverBytes streams;
    struct Row
    {
        uint16_t version, channel, startChannel;
    };
    // Older versions store the start channel counted from 1 and the loader shifts it down: 1
    // becomes 0, 513 becomes 512, 10 at version 16 becomes 9, and 0 becomes 0xFFFF.
    const Row rows[] = {{149, 1, 0}, {149, 0, 0xFFFF}, {149, 513, 512}, {16, 10, 9}};
    for (const Row &r : rows) {
        ShowBytes b(r.version);
        PatchValues p;
        p.patchPointType = 1;
        p.outputNodeId = 3;
        p.universe = 4;
        p.startChannel = r.channel;
        b.u16(1);
        patchRecord(b, p);
        auto s = streams.open(b);
        Zith::PatchRecordList list;
        Zith::loadPatchRecords(*s, list);
        ASSERT_EQ(1u, list.size());
        // At these versions the record loads as a DMX record of kind 1, whatever kind the values
        // hold.
        auto *dmx = dynamic_cast<Zith::DmxPatchRecord *>(&*list.begin());
        ASSERT_NE(nullptr, dmx);
        EXPECT_EQ(1u, dmx->kind());
        EXPECT_EQ(r.startChannel, dmx->startChannel) << r.channel;
        EXPECT_EQ(4, dmx->universe);
        EXPECT_EQ(3, dmx->outputNodeId);
    }
}

TEST(PatchRecords, CloneIsFreeStanding)
{
    Zith::PatchRecordList list;
    auto *k = new Zith::KiNETPatchRecord();
    k->outputNodeId = 4;
    k->patchPointType = 1;
    k->powerSupplyId = 9;
    k->port = 3;
    k->startChannel = 12;
    list.insert(list.end(), k);
    // The clone must hold the same fields but null next and prev links, and the source list must
    // still count one entry, so cloning neither shares links nor inserts into the list.
    std::unique_ptr<Zith::PatchRecord> copy(k->clone());
    auto *c = dynamic_cast<Zith::KiNETPatchRecord *>(copy.get());
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(4, c->outputNodeId);
    EXPECT_EQ(1, c->patchPointType);
    EXPECT_EQ(9, c->powerSupplyId);
    EXPECT_EQ(3, c->port);
    EXPECT_EQ(12, c->startChannel);
    EXPECT_EQ(nullptr, c->next);
    EXPECT_EQ(nullptr, c->prev);
    EXPECT_EQ(1u, list.size());
}

TEST(FixtureRecords, DisplayDataByVersion)
{
    StreamerOverBytes streams;
    GUIDataValues g;
    g.name = "Spot";
    g.x = 10;
    g.y = 20;
    g.displayFlag1 = 1;
    g.rotation = 90;
    g.planFlag = 1;
    g.comment1 = "c1";
    g.comment2 = "c2";
    g.red = 1;
    g.green = 2;
    g.blue = 3;
    struct Row
    {
        uint16_t version;
        bool planFlag, comments;
        uint8_t red;
    };
    // Per version: colour is read from 19 on (at 17 red stays 255), the comments from 60 on, and
    // the plan flag at 169 and from 212, but not at 205 or 211.
    const Row rows[] = {
        {17, false, false, 255}, {19, false, false, 1}, {50, false, false, 1}, {60, false, true, 1},
        {169, true, true, 1},    {205, false, true, 1}, {211, false, true, 1}, {212, true, true, 1},
    };
    for (const Row &r : rows) {
        ShowBytes b(r.version);
        guiData(b, g);
        b.u16(sentinel);
        auto s = streams.open(b);
        Zith::FixtureGUIData d;
        d.load(*s);
        EXPECT_EQ(sentinel, s->readU16()) << r.version;
        EXPECT_EQ("Spot", d.name.toStdString()) << r.version;
        EXPECT_EQ(10u, d.x);
        EXPECT_EQ(20u, d.y);
        EXPECT_TRUE(d.displayFlag1);
        EXPECT_FALSE(d.displayFlag2);
        EXPECT_EQ(90, d.rotation);
        EXPECT_EQ(r.planFlag, d.planFlag) << r.version;
        EXPECT_EQ(r.comments ? "c1" : "", d.comment1.toStdString()) << r.version;
        EXPECT_EQ(r.comments ? "c2" : "", d.comment2.toStdString()) << r.version;
        EXPECT_EQ(r.red, d.colour.red) << r.version;
    }
}

TEST(FixtureRecords, PairsAndPatchMapByVersion)
{
    StreamerOverBytes streams;
    FixtureValues f;
    f.id = 4;
    f.elementIds = {10, 11, 12};
    f.valuePairs = {{1, 2}};
    f.patchMap = {{4, 2}, {5, 0}, {6, 1}};
    struct Row
    {
        uint16_t version;
        size_t pairs;
        std::vector<Zith::PatchMapEntry> map;
    };
    // Value pairs are read from 26 on and the patch map from 150 on. At 150 every entry's first
    // field is 1 and its second is the written first value; from 154 both written values are kept,
    // in reversed order: {4, 2} loads as {2, 4}.
    const Row rows[] = {
        {19, 0, {}},
        {26, 1, {}},
        {150, 1, {{1, 4}, {1, 5}, {1, 6}}},
        {154, 1, {{2, 4}, {0, 5}, {1, 6}}},
    };
    for (const Row &r : rows) {
        ShowBytes b(r.version);
        fixture(b, f);
        b.u16(sentinel);
        auto s = streams.open(b);
        Zith::Fixture loaded;
        // A null second argument loads the fixture record on its own, outside any show.
        loaded.load(*s, nullptr);
        EXPECT_EQ(sentinel, s->readU16()) << r.version;
        EXPECT_EQ(4, loaded.getId());
        EXPECT_EQ(std::vector<uint16_t>({10, 11, 12}), loaded.elementIds);
        EXPECT_EQ(r.pairs, loaded.valuePairs.size()) << r.version;
        EXPECT_EQ(r.map, loaded.patchMap) << r.version;
    }
}

TEST_F(FixtureShow, Version454FixtureWithTwoElementsLoadsFieldExact)
{
    const uint16_t v = 454;
    FixtureElementValues e1, e2;
    e1.model.id = 100;
    e1.model.name = "Head";
    ParameterValues pan = param(3, 0, 1);
    pan.type = 2;
    pan.ranges = {{0, 65535, "Pan", 0, 0}};
    ParameterValues tilt = param(4, 2);
    tilt.type = 2;
    e1.model.parameters = {pan, tilt};
    e1.model.constantChannels = {{5, 128}};
    e1.model.patchPoints = {{0, 5}};
    e1.model.flags = 0x02;
    e1.fixtureId = 7;
    PatchValues dmx, kinet, sacn;
    dmx.kind = 1;
    dmx.outputNodeId = 1;
    dmx.universe = 2;
    dmx.startChannel = 10;
    kinet.kind = 16;
    kinet.outputNodeId = 3;
    kinet.powerSupplyId = 4;
    kinet.port = 5;
    kinet.startChannel = 6;
    sacn.kind = 32;
    sacn.patchPointType = 1;
    sacn.outputNodeId = 2;
    sacn.universe = 9;
    sacn.startChannel = 0;
    e1.patches = {dmx, kinet, sacn};
    // Element 1 carries three patches of different kinds (DMX, KiNET, sACN), and the test checks
    // below that they load in the order written.
    e1.fixedScale = 0x20000;

    e2.model.id = 101;
    e2.model.name = "Pixels";
    ParameterValues red = param(5, 0), green = param(6, 1), blue = param(7, 2);
    red.ranges = {{0, 127, "half", 1, 0}, {128, 255, "full", 2, 1}};
    e2.model.parameters = {red, green, blue};
    e2.model.patchPoints = {{1, 3}, {2, 1}};
    e2.fixtureId = 7;
    PatchValues luma;
    luma.kind = 512;
    luma.outputNodeId = 8;
    luma.offset = 33;
    e2.patches = {luma};

    FixtureValues f;
    f.id = 7;
    f.spec.name = "Wash";
    f.spec.modelClass = 3;
    f.spec.manufacturerId = 44;
    f.spec.modelKey = 0x101;
    f.spec.positions = {{0, 0}, {10, 0}};
    f.spec.dimmerCurve = 2;
    f.fixtureNumber = 12;
    f.option = 1;
    f.elementIds = {100, 101};
    f.patchMap = {{0, 0}, {1, 1}};
    f.gui.name = "Wash 12";
    f.gui.x = 300;

    FixtureShowBlocks blocks;
    blocks.elements = elementBlock(v, {e1, e2});
    blocks.fixtures = fixtureBlock(v, {f});
    Zith::LoadResult r = load(v, blocks);
    // The loader's message is printed if the code is not 0, so a failing load shows why.
    ASSERT_EQ(0u, r.code) << r.message;

    Zith::ZithShow &show = *_gpShow;
    ASSERT_EQ(1u, show.fixtures.count());
    const Zith::Fixture &fx = show.fixtures[7];
    EXPECT_EQ("Wash", fx.spec.name);
    EXPECT_EQ(3u, fx.spec.modelClass);
    EXPECT_EQ(44, fx.spec.manufacturerId);
    EXPECT_EQ(0x101, fx.spec.modelKey);
    // The two written positions become the spec's element positions.
    EXPECT_EQ(2u, fx.spec.elementPositions.size());
    EXPECT_EQ(12, fx.fixtureNumber);
    EXPECT_TRUE(fx.option);
    EXPECT_EQ(std::vector<uint16_t>({100, 101}), fx.elementIds);
    EXPECT_EQ("Wash 12", fx.guiData.name.toStdString());
    EXPECT_EQ(300u, fx.guiData.x);
    EXPECT_EQ(1u, show.moverCount);
    EXPECT_EQ(0u, show.daliFixtureCount);

    ASSERT_EQ(2u, show.elements.count());
    const Zith::FixtureElement &head = show.elements[100];
    EXPECT_EQ("Head", head.name);
    EXPECT_EQ(7, head.fixtureId);
    EXPECT_EQ(0x20000u, head.fixedScale);
    EXPECT_EQ(0x02, head.flags);
    ASSERT_EQ(2u, head.parameters.size());
    EXPECT_EQ(3, head.parameters[0].functionId);
    EXPECT_TRUE(head.parameters[0].inverted);
    EXPECT_EQ("Pan", head.parameters[0].ranges.at(0).label);
    EXPECT_EQ(1u, head.constantChannels.size());
    EXPECT_EQ(128, head.constantChannels[0].value);
    // The head has one patch point of width 5, so its footprint over any patch point type is 5.
    EXPECT_EQ(5, head.getPatchFootprint(Zith::anyPatchPointType));
    ASSERT_EQ(3u, head.patchRecords.size());
    // const_cast is needed because begin() is called through a non-const list; the list itself is
    // only read.
    auto it = const_cast<Zith::PatchRecordList &>(head.patchRecords).begin();
    auto *d = dynamic_cast<Zith::DmxPatchRecord *>(&*it);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(2, d->universe);
    EXPECT_EQ(10, d->startChannel);
    ++it;
    auto *k = dynamic_cast<Zith::KiNETPatchRecord *>(&*it);
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(4, k->powerSupplyId);
    EXPECT_EQ(5, k->port);
    EXPECT_EQ(6, k->startChannel);
    ++it;
    auto *sa = dynamic_cast<Zith::SACNPatchRecord *>(&*it);
    ASSERT_NE(nullptr, sa);
    EXPECT_EQ(9, sa->universe);
    EXPECT_EQ(1, sa->patchPointType);
    // Run-time tables built after loading.
    EXPECT_EQ(0u, head.functionMap.at(3));
    EXPECT_EQ(1u, head.functionMap.at(4));
    EXPECT_EQ(2u, head.workingValues.size());

    const Zith::FixtureElement &pixels = show.elements[101];
    ASSERT_EQ(3u, pixels.parameters.size());
    EXPECT_EQ(2u, pixels.parameters[0].ranges.size());
    EXPECT_EQ("full", pixels.parameters[0].ranges[1].label);
    // Functions 5, 6 and 7 are at parameter indices 0, 1 and 2 and become the cyan, magenta and
    // yellow indices; with only three parameters the white index holds 0xFFFFFFFF.
    EXPECT_EQ(0u, pixels.cyanIndex);
    EXPECT_EQ(1u, pixels.magentaIndex);
    EXPECT_EQ(2u, pixels.yellowIndex);
    EXPECT_EQ(0xFFFFFFFFu, pixels.whiteIndex);
    // Only the patch point of type 1 counts (width 3); the point of type 2 (width 1) is left out
    // of this footprint.
    EXPECT_EQ(3, pixels.getPatchFootprint(1));
    ASSERT_EQ(1u, pixels.patchRecords.size());
    auto *l = dynamic_cast<Zith::LumalivePatchRecord *>(
        &*const_cast<Zith::PatchRecordList &>(pixels.patchRecords).begin());
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(33, l->offset);
    EXPECT_EQ(8, l->outputNodeId);

    // Arguments are fixture id then function id: pan was written inverted, tilt was not, and a
    // function the fixture lacks gives false; an unknown fixture id throws instead.
    EXPECT_TRUE(show.getParameterInversion(7, 3));
    EXPECT_FALSE(show.getParameterInversion(7, 4));
    EXPECT_FALSE(show.getParameterInversion(7, 20));
    EXPECT_THROW(show.getParameterInversion(8, 3), std::logic_error);
    EXPECT_EQ(44, show.getFixtureModelSpec(7).manufacturerId);
    // Asking for the spec of a fixture that is not in the show throws logic_error.
    EXPECT_THROW(show.getFixtureModelSpec(29999), std::logic_error);
}

TEST_F(FixtureShow, UnknownPatchKindFailsTheLoad)
{
    FixtureElementValues e;
    e.model.id = 1;
    PatchValues bad;
    bad.kind = 64;
    e.patches = {bad};
    FixtureShowBlocks blocks;
    blocks.elements = elementBlock(454, {e});
    Zith::LoadResult r = load(454, blocks);
    EXPECT_EQ(3u, r.code);
    EXPECT_EQ("Error loading patch", r.message);
}

TEST_F(FixtureShow, OldFixtureDimmerCurveAndUpgrades)
{
    for (uint16_t v : {230, 235}) {
        FixtureElementValues e;
        e.model.id = 5;
        e.model.parameters = {param(0, 0), param(3, 1)};
        e.fixtureId = 1;
        FixtureValues f;
        f.id = 1;
        f.spec.dimmerCurve = 3;
        f.elementIds = {5};
        FixtureShowBlocks blocks;
        blocks.elements = elementBlock(v, {e});
        blocks.fixtures = fixtureBlock(v, {f});
        ASSERT_EQ(0u, load(v, blocks).code) << v;
        const Zith::FixtureElement &el = _gpShow->elements[5];
        // The fixture-level dimmer curve 3 is copied onto every parameter of its elements up to
        // version 234; at 235 the parameters keep 0.
        EXPECT_EQ(v <= 234 ? 3 : 0, el.parameters[0].dimmerCurveId) << v;
        EXPECT_EQ(v <= 234 ? 3 : 0, el.parameters[1].dimmerCurveId) << v;
        // Flags of files up to 301 are worked out from the parameters: pan is not colour.
        EXPECT_EQ(Zith::FixtureModelElement::OTHER_FUNCTIONS, el.flags) << v;
    }
}

TEST_F(FixtureShow, EarlyElementsWithoutColourMixingGetVirtualColours)
{
    const uint16_t v = 72;
    FixtureElementValues e;
    e.model.id = 5;
    e.model.parameters = {param(0, 0)};
    FixtureValues f;
    f.id = 1;
    f.elementIds = {5};
    FixtureShowBlocks blocks;
    blocks.elements = elementBlock(v, {e});
    blocks.fixtures = fixtureBlock(v, {f});
    ASSERT_EQ(0u, load(v, blocks).code);
    const Zith::FixtureElement &el = _gpShow->elements[5];
    ASSERT_EQ(4u, el.parameters.size());
    EXPECT_EQ(5, el.parameters[1].functionId);
    EXPECT_TRUE(el.parameters[3].isVirtual);
    EXPECT_EQ(Zith::FixtureModelElement::VIRTUAL_PARAMS, el.flags);
    EXPECT_EQ(1u, el.cyanIndex);
    EXPECT_EQ(3u, el.yellowIndex);
}

TEST_F(FixtureShow, ParameterOfAMissingFunctionFailsTheLoad)
{
    const uint16_t v = 200;
    FixtureElementValues e;
    e.model.id = 5;
    e.model.parameters = {param(120, 0)};
    FixtureValues f;
    f.id = 1;
    f.elementIds = {5};
    FixtureShowBlocks blocks;
    blocks.elements = elementBlock(v, {e});
    blocks.fixtures = fixtureBlock(v, {f});
    Zith::LoadResult r = load(v, blocks);
    // A parameter whose function is unknown fails the whole load with code 3, and the message is
    // checked word for word.
    EXPECT_EQ(3u, r.code);
    EXPECT_EQ("Parameter names a missing function 124", r.message);
}

TEST_F(FixtureShow, MissingElementsAreReportedNotFatal)
{
    const uint16_t v = 230;
    FixtureElementValues e;
    e.model.id = 5;
    FixtureValues f;
    f.id = 1;
    // Element 9 is missing and element 5 exists; the load still succeeds and the missing element
    // is logged as an error.
    f.elementIds = {9, 5};
    FixtureShowBlocks blocks;
    blocks.elements = elementBlock(v, {e});
    blocks.fixtures = fixtureBlock(v, {f});
    LogCapture log;
    ASSERT_EQ(0u, load(v, blocks).code);
    // The same error line is logged twice for the one missing element, so exactly two identical
    // entries are expected.
    ASSERT_EQ(2u, log.at(LogLevel::Error).size());
    EXPECT_EQ("Fixture 1 names a missing fixture element 9", log.at(LogLevel::Error)[0]);
    EXPECT_EQ(log.at(LogLevel::Error)[0], log.at(LogLevel::Error)[1]);
    // Fixture 1 has element 5 with no inverted parameters, so inversion of function 3 reads false
    // and does not throw.
    EXPECT_FALSE(_gpShow->getParameterInversion(1, 3));
}

TEST_F(FixtureShow, DuplicateFixtureIdKeepsTheElementsOfTheFirst)
{
    // The second record with id 1 is dropped; destroying it must not take the elements of the
    // fixture that kept the id out of the show.
    const uint16_t v = 454;
    FixtureElementValues e;
    e.model.id = 5;
    e.fixtureId = 1;
    FixtureValues first, second;
    first.id = second.id = 1;
    first.elementIds = second.elementIds = {5};
    second.fixtureNumber = 2;
    FixtureShowBlocks blocks;
    blocks.elements = elementBlock(v, {e});
    blocks.fixtures = fixtureBlock(v, {first, second});
    ASSERT_EQ(0u, load(v, blocks).code);
    ASSERT_TRUE(_gpShow->fixtures.exists(1));
    // The first record keeps its default fixture number of 1, not the 2 set on the second, so the
    // first record is the one kept under id 1.
    EXPECT_EQ(1, _gpShow->fixtures[1].fixtureNumber);
    // Element 5 still exists after the dropped duplicate is destroyed.
    EXPECT_TRUE(_gpShow->elements.exists(5));
}

TEST_F(FixtureShow, DuplicateElementIdsKeepTheFirst)
{
    FixtureElementValues a, b;
    a.model.id = 5;
    a.model.name = "first";
    b.model.id = 5;
    b.model.name = "second";
    FixtureShowBlocks blocks;
    blocks.elements = elementBlock(454, {a, b});
    ASSERT_EQ(0u, load(454, blocks).code);
    // Two elements with id 5: only one is stored, and its name shows it is the first one read.
    EXPECT_EQ(1u, _gpShow->elements.count());
    EXPECT_EQ("first", _gpShow->elements[5].name);
}

TEST_F(FixtureShow, CalibratedElementsFindTheirMatcher)
{
    const uint16_t v = 454;
    ShowBytes cal(v);
    // Registers one keyed calibration for manufacturer 44, model 0x40.
    keyedCalibrationBlock(cal, {{0, std::string()}}, {{44, 0x40, 0}});
    FixtureElementValues withKey, fromFixture, none;
    withKey.model.id = 1;
    withKey.model.flags = 0x08;
    withKey.calibrationManufacturer = 44;
    withKey.calibrationModel = 0x40;
    fromFixture.model.id = 2;
    fromFixture.model.flags = 0x08;
    fromFixture.fixtureId = 3;
    none.model.id = 3;
    none.model.flags = 0x08;
    // Manufacturer 45 has no calibration, so this element finds no matcher and its 0x08 flag is
    // cleared to 0 after loading.
    none.calibrationManufacturer = 45;
    none.calibrationModel = 0x40;
    FixtureValues f;
    f.id = 3;
    f.spec.manufacturerId = 44;
    f.spec.modelKey = 0x40;
    f.elementIds = {2};
    FixtureShowBlocks blocks;
    blocks.calibrations = cal.data();
    blocks.elements = elementBlock(v, {withKey, fromFixture, none});
    blocks.fixtures = fixtureBlock(v, {f});
    ASSERT_EQ(0u, load(v, blocks).code);
    // Element 1's own key matches the registered calibration, so it gets a matcher and keeps flag
    // 0x08.
    EXPECT_TRUE(_gpShow->elements[1].colourMatcher != nullptr);
    EXPECT_EQ(0x08, _gpShow->elements[1].flags);
    EXPECT_EQ(0, _gpShow->elements[3].flags);
    // The key of element 2 was never stored: it comes from its fixture once that is there.
    Zith::FixtureElement &e2 = _gpShow->elements[2];
    EXPECT_EQ(0xFFFF, e2.calibrationKey.manufacturerId);
    // initialiseColourCalibration takes the key from fixture 3's spec (44, 0x40), which matches
    // the registered calibration, so element 2 gets a matcher and keeps its flag.
    e2.initialiseColourCalibration();
    EXPECT_EQ(44, e2.calibrationKey.manufacturerId);
    EXPECT_TRUE(e2.colourMatcher != nullptr);
    EXPECT_EQ(0x08, e2.flags);
}

TEST_F(FixtureShow, LegacyCalibrationsAreCommittedByFixtureType)
{
    const uint16_t v = 330;
    ShowBytes cal(v);
    // Registers one legacy calibration, for legacy id 6 only.
    legacyCalibrationBlock(cal, {{6, std::string()}});
    FixtureElementValues a, b;
    a.model.id = 1;
    a.model.calibrationByte = 1; // not read at 330: the word holds the flags
    a.model.flags = 0x08;
    a.model.legacyCalibration = 6;
    a.fixtureId = 1;
    b.model.id = 2;
    b.fixtureId = 1;
    b.model.flags = 0x08;
    // Element b names legacy id 7, which has no calibration of its own, so any matcher it gets
    // must come from fixture 1's type.
    b.model.legacyCalibration = 7;
    FixtureValues f;
    f.id = 1;
    f.spec.manufacturerId = 50;
    f.spec.modelKey = 0x80;
    f.elementIds = {1, 2};
    FixtureShowBlocks blocks;
    blocks.calibrations = cal.data();
    blocks.elements = elementBlock(v, {a, b});
    blocks.fixtures = fixtureBlock(v, {f});
    ASSERT_EQ(0u, load(v, blocks).code);
    EXPECT_EQ(0x08, _gpShow->elements[1].flags);
    EXPECT_TRUE(_gpShow->elements[1].colourMatcher != nullptr);
    // Same fixture type: element 2 shares the key the first element committed.
    EXPECT_EQ(0x08, _gpShow->elements[2].flags);
    // Both elements point to the same matcher object, not to equal copies.
    EXPECT_EQ(_gpShow->elements[1].colourMatcher, _gpShow->elements[2].colourMatcher);
    EXPECT_FALSE(Zith::ColourCalibration::hasLegacyLoadEntry(2));
}

TEST_F(FixtureShow, RegistryIsEmptiedWithEveryShow)
{
    ShowBytes cal(454);
    keyedCalibrationBlock(cal, {{0, std::string()}}, {{44, 0x40, 0}});
    FixtureShowBlocks blocks;
    blocks.calibrations = cal.data();
    ASSERT_EQ(0u, load(454, blocks).code);
    // Loading the keyed block makes the matcher reachable by manufacturer and model through the
    // static lookup.
    EXPECT_TRUE(Zith::ColourCalibration::getColourMatcher({44, 0x40}) != nullptr);
    // Destroying the show must also empty the calibration registry, so the same lookup then
    // returns null.
    Zith::LxCore::destroyShow(true);
    EXPECT_EQ(nullptr, Zith::ColourCalibration::getColourMatcher({44, 0x40}));
    // Creates a global show again after destroying it, so _gpShow exists once the test ends.
    Zith::LxCore::createShow(HardwareType(9));
}
