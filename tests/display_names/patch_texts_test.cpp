/*
 * Tests the display texts of patching: universe names, remote device key texts, fixture patch
 * summaries, universe index patterns and infra-red action summaries. The PatchTexts fixture writes
 * a small project into the NameTestStore and only then activates the shared PatchCache, so every
 * case reads a cache built from the full data. The destructor deactivates the cache again. Each
 * test walks a table of cases, compares the expected text with the function's answer, and streams
 * enough of the case to tell a failing row apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "appengine/patch_cache.h"
#include "display_names/patch_texts.h"
#include "interface/interface_controls.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/remote_device.h"
#include "model/keys/rd_key.h"
#include "model/layout.h"
#include "model/patching/universe.h"
#include "model/pixels/pixture_container.h"
#include "support/name_test_store.h"
#include "support/qt_print.h"

namespace {

using namespace Quorvel;
using TestSupport::NameTestStore;

// The all-ones id stands for "no object": an unassigned KiNET supply or QEN device in a universe
// output, and a missing fixture, layout or universe passed to the text functions.
constexpr std::uint32_t None = 0xFFFFFFFFu;

namespace Id {
constexpr std::uint32_t Desk = 1, VideoController = 2;
constexpr std::uint32_t VideoLayout = 6;
// Model ids live in the fixture model array, so they may share values with the fixture ids below
// without clashing.
constexpr std::uint32_t BattenModel = 1, ParModel = 2;
constexpr std::uint32_t Batten = 1, Par = 2, Unpatched = 3, SacnPar = 4;
constexpr std::uint32_t BattenSlot = 1; // in the video layout's container, as Batten's id
constexpr std::uint32_t Truss = 1;      // a KiNET power supply
constexpr std::uint32_t Qen44 = 1;      // a remote device
// Interface control ids, both in InterfaceControl::ArrayId; id 9 is left unused so the IR summary
// test can ask for a missing control.
constexpr std::uint32_t GoButton = 1, Fader = 2;
} // namespace Id

// Universes, by what their names show.
namespace U {
// Each id keys one Universe stored by seedUniverses; 99 is never stored, so UniverseNames uses it
// as a missing universe.
constexpr std::uint32_t ArtNet = 1, Dmx = 2, Dvi = 3, KinetUnassigned = 4, KinetGone = 5,
                        KinetTruss = 6, Sacn = 7, QenUnassigned = 8, QenDevice = 9, QenGone = 10,
                        Pathport = 11, TwoDrivers = 12, Video = 13, ArtNetTop = 14;
} // namespace U

// A desk with one universe of each driver, a video controller whose universe patches a
// pixture, a batten of two patch point types, a par of one and a fixture left unpatched; the
// process's patch cache is filled from it for each test.
class PatchTexts : public ::testing::Test
{
protected:
    // The controllers and the layout link come first, then the supply and remote device the
    // universes point at, then universes, fixtures and controls; activateProject runs last, once
    // every object is stored.
    PatchTexts()
    {
        // Desk is controller number 1 with a name, so the patch summaries begin with "Desk - ".
        NameTestStore::controller(Id::Desk, HardwareType_GRD, 1, QStringLiteral("Desk"));
        // The video controller gets no name, so its summaries read "Controller 2", built from the
        // number set here.
        NameTestStore::put<Controller>(Controller::ArrayId, Id::VideoController, [](Controller &c) {
            c.setType(HardwareType_YMR);
            c.number = 2;
            c.setLayoutId(Id::VideoLayout);
        });
        // The layout is stored under array 23 with number 1; the pixture container later goes
        // under the same layout id.
        NameTestStore::put<Layout>(23, Id::VideoLayout, [](Layout &l) { l.number = 1; });
        // Ties the layout to controller 2, which lets getFixturePatchSummary treat an id in this
        // layout as a pixture slot on that controller's universe.
        NameTestStore::layoutUsedByController(Id::VideoLayout, Id::VideoController);

        // Supply number 5 with a "%2" in its name: the KiNET universe name must show "5: Truss %2"
        // with the marker kept as written.
        NameTestStore::put<KinetPowerSupply>(KinetPowerSupply::ArrayId, Id::Truss,
                                             [](KinetPowerSupply &k) {
                                                 k.spec.name = QStringLiteral("PDS-150e");
                                                 k.number = 5;
                                                 k.name = QStringLiteral("Truss %2");
                                             });
        // A QEN 44 device numbered 3, named in universe texts as "QEN 44 3".
        NameTestStore::put(RemoteDevice::ArrayId, Id::Qen44,
                           new RemoteDevice(RDKey(HardwareType_QEN44, 3)));
        seedUniverses();
        seedFixtures();
        seedControls();
        PatchCache::get().activateProject();
    }

    ~PatchTexts() override { PatchCache::get().deactivateProject(); }

private:
    // Stores one universe of the given controller and output under its id in the universe array.
    static void universe(std::uint32_t id, std::uint32_t controllerId,
                         const Universe::Output &output)
    {
        NameTestStore::put(Universe::ArrayId, id, new Universe(controllerId, output));
    }

    static void seedUniverses()
    {
        // 0x1234 is 4660: bits 8 to 14 give Net 18, bits 4 to 7 Sub-Net 3, bits 0 to 3 Universe 4;
        // with indexOnly the raw 4660 is shown.
        universe(U::ArtNet, Id::Desk, {Universe::DriverArtNet, 0x1234});
        // DMX, sACN and Pathport numbers are stored from 0 and shown from 1: DMX 0 reads "universe
        // 1", sACN 9 reads 10, Pathport 4 reads 5.
        universe(U::Dmx, Id::Desk, {Universe::DriverDmx, 0});
        universe(U::Dvi, Id::Desk, {Universe::DriverDvi, 0});
        // For KiNET the second value is the supply id and the third the port, stored from 0: port
        // 4 on no supply, port 0 on missing supply 40 (" (port 1)"), port 2 on the truss ("port
        // 3").
        universe(U::KinetUnassigned, Id::Desk, {Universe::DriverKinet, None, 4});
        universe(U::KinetGone, Id::Desk, {Universe::DriverKinet, 40, 0});
        universe(U::KinetTruss, Id::Desk, {Universe::DriverKinet, Id::Truss, 2});
        universe(U::Sacn, Id::Desk, {Universe::DriverSacn, 9});
        // For QEN DMX the value is the remote device id: none, the stored device, and missing
        // device 30, which reads as an empty name.
        universe(U::QenUnassigned, Id::Desk, {Universe::DriverQenDmx, None});
        universe(U::QenDevice, Id::Desk, {Universe::DriverQenDmx, Id::Qen44});
        universe(U::QenGone, Id::Desk, {Universe::DriverQenDmx, 30});
        universe(U::Pathport, Id::Desk, {Universe::DriverPathport, 4});
        // Two driver bits at once name no single driver, so the name reads "Unknown universe 6"
        // with the number as stored.
        universe(U::TwoDrivers, Id::Desk, {Universe::DriverDmx | Universe::DriverArtNet, 6});
        // 0xFFFF shows as Net 127, Sub-Net 15, Universe 15: the net takes seven bits, so bit 15 is
        // dropped.
        universe(U::ArtNetTop, Id::Desk, {Universe::DriverArtNet, 0xFFFF});
        // The video controller's universe patches the batten's pixture at channel 1.
        auto *video = new Universe(Id::VideoController, {Universe::DriverDvi, 2});
        // Channel 0 of the batten slot, six channels long, shown as "@ 1" in the layout summary.
        video->patchPixture(YmrPatchRecord(Id::BattenSlot, PatchPoint::Fixture, 0, 6));
        NameTestStore::put(Universe::ArrayId, U::Video, video);
    }

    static void seedFixtures()
    {
        // Element 0 has a dimmer channel and three pixel channels, element 1 three pixel
        // channels: a whole-batten pixel patch is one block of six.
        auto *batten = new FixtureModel;
        batten->spec.name = QStringLiteral("Batten");
        batten->elements.resize(2);
        batten->elements[0].patchPoints = {PatchPointData{PatchPoint::Intensity, 1},
                                           PatchPointData{PatchPoint::Fixture, 3}};
        batten->elements[1].patchPoints = {PatchPointData{PatchPoint::Fixture, 3}};
        batten->patchPointNames[PatchPoint::Intensity] = QStringLiteral("Dimmer");
        batten->patchPointNames[PatchPoint::Fixture] = QStringLiteral("Pixels");
        NameTestStore::put(FixtureModel::ArrayId, Id::BattenModel, batten);
        // The par model has only the intensity type, so its summary lines carry no type name.
        auto *par = new FixtureModel;
        par->spec.name = QStringLiteral("Par");
        par->elements.resize(1);
        par->elements[0].patchPoints = {PatchPointData{PatchPoint::Intensity, 3}};
        par->patchPointNames[PatchPoint::Intensity] = QStringLiteral("Main");
        NameTestStore::put(FixtureModel::ArrayId, Id::ParModel, par);

        // Element ids come back in the model's element order, so index 0 is the element with the
        // dimmer.
        const std::vector<std::uint32_t> battenElements = fixtureOf(Id::Batten, Id::BattenModel);
        // Two patch point types start at the same channel of the same universe.
        patch(battenElements[0], {PatchRecord(U::Dmx, PatchPoint::Fixture, 10, 3),
                                  PatchRecord(U::Dmx, PatchPoint::Intensity, 10, 1)});
        // Channel 13 is 10 plus the three pixel channels of element 0, so this record continues
        // the block and the summary lists only its start.
        patch(battenElements[1], {PatchRecord(U::Dmx, PatchPoint::Fixture, 13, 3)});

        const std::vector<std::uint32_t> parElements = fixtureOf(Id::Par, Id::ParModel);
        // Records are added out of order across two universes; the expected summary sorts by
        // universe id (Art-Net 1 before DMX 2) then channel: 6, 1, 101, each shown as channel plus
        // one.
        patch(parElements[0], {PatchRecord(U::Dmx, PatchPoint::Intensity, 100, 3),
                               PatchRecord(U::Dmx, PatchPoint::Intensity, 0, 3),
                               PatchRecord(U::ArtNet, PatchPoint::Intensity, 5, 3)});
        // A fixture with elements but no patch records, expected to give an empty summary.
        fixtureOf(Id::Unpatched, Id::ParModel);
        // sACN channel 7 shows as "@ 8"; this fixture checks that the variant reaches the universe
        // name in a summary.
        patch(fixtureOf(Id::SacnPar, Id::ParModel)[0],
              {PatchRecord(U::Sacn, PatchPoint::Intensity, 7, 3)});

        // Only slot 1 gets a pixture, of the batten model and numbered 1; slot 2 stays empty and
        // gives an empty summary.
        auto *pixtures = new PixtureContainer(4);
        Pixture pixture;
        pixture.number = 1;
        pixture.modelId = Id::BattenModel;
        *pixtures->getPixture(Id::BattenSlot) = pixture;
        NameTestStore::put(PixtureContainer::ArrayId, Id::VideoLayout, pixtures);
    }

    // A fixture with the elements of its model; answers the element ids.
    static std::vector<std::uint32_t> fixtureOf(std::uint32_t id, std::uint32_t modelId)
    {
        // Filled inside the committed block and returned after it, so callers get the ids of the
        // elements initialiseFromModel created.
        std::vector<std::uint32_t> elementIds;
        NameTestStore::committed([&] {
            // The fixture is added under the given id before initialiseFromModel builds its
            // elements from the model.
            Archive::ObjectPtr<Fixture> fixture(new Fixture);
            std::uint32_t fixtureId = id;
            Archive::addObject(Fixture::ArrayId, fixtureId, fixture);
            fixture->initialiseFromModel(modelId);
            // The fixture's number is its id cut to 16 bits, so for these small ids the displayed
            // number equals the id.
            fixture->number = static_cast<std::uint16_t>(id);
            elementIds = fixture->elementIds;
        });
        return elementIds;
    }

    // Adds the records to one element in the given order inside a committed block, so the records
    // reach the store.
    static void patch(std::uint32_t elementId, const std::vector<PatchRecord> &records)
    {
        NameTestStore::committed([&] {
            Archive::ObjectPtr<FixtureElement> element(
                Archive::getMod(FixtureElement::ArrayId, elementId));
            for (const PatchRecord &record : records)
                element->addPatchRecord(record);
        });
    }

    static void seedControls()
    {
        // The button's key is "Go" and the slider's "Fader %1"; the IR summaries must show the
        // slider's "%1" as written.
        NameTestStore::put<InterfaceButton>(
            InterfaceControl::ArrayId, Id::GoButton,
            [](InterfaceButton &b) { b.key = QStringLiteral("Go"); });
        NameTestStore::put<InterfaceSlider>(
            InterfaceControl::ArrayId, Id::Fader,
            [](InterfaceSlider &s) { s.key = QStringLiteral("Fader %1"); });
    }

    // As a member, the store is destroyed after the destructor body, so the cache is deactivated
    // while the project objects still exist.
    NameTestStore store;
};

TEST_F(PatchTexts, UniverseNames)
{
    struct Case
    {
        std::uint32_t universeId;
        bool indexOnly;
        HardwareVariant variant;
        const char *expected;
    };
    // The second variant changes only the sACN texts here, adding "(Net3)".
    const HardwareVariant first = HardwareVariant_Kavrel, second = HardwareVariant_Jorund;
    const Case cases[] = {
        {U::ArtNet, false, first, "Art-Net Net 18 Sub-Net 3 Universe 4"},
        {U::ArtNet, true, first, "4660"},
        {U::ArtNetTop, false, first, "Art-Net Net 127 Sub-Net 15 Universe 15"},
        {U::Dmx, false, first, "DMX universe 1"},
        {U::Dmx, true, first, "1"},
        // DVI numbers are not counted from 1.
        {U::Dvi, false, first, "DVI universe 0"},
        {U::Dvi, true, first, "0"},
        {U::Sacn, false, first, "sACN universe 10"},
        {U::Sacn, false, second, "sACN (Net3) universe 10"},
        {U::Pathport, false, first, "Pathport universe 5"},
        {U::TwoDrivers, false, first, "Unknown universe 6"},
        // KiNET and QEN DMX have no universe number: the flag changes nothing.
        {U::KinetUnassigned, false, first, "No power supply assigned"},
        {U::KinetUnassigned, true, first, "No power supply assigned"},
        {U::KinetGone, false, first, " (port 1)"},
        // The supply's own "%2" stays as named.
        {U::KinetTruss, true, first, "5: Truss %2 (port 3)"},
        {U::QenUnassigned, false, first, "No remote device assigned"},
        {U::QenDevice, true, first, "QEN 44 3"},
        {U::QenGone, false, first, ""},
        {None, false, first, ""},
        {99, false, first, ""},
    };
    // On failure the message names the universe and whether only the index was asked for.
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromUtf8(c.expected),
                  getUniverseName(c.universeId, c.indexOnly, c.variant))
            << "universe " << c.universeId << (c.indexOnly ? ", index only" : "");
}

// Builds no fixture: the key texts depend only on the key, variant and flags.
TEST(RemoteDeviceKeyText, TypeNameAndNumber)
{
    struct Case
    {
        RDKey key;
        HardwareVariant variant;
        bool any;
        bool capitals;
        const char *expected;
    };
    const Case cases[] = {
        {RDKey(HardwareType_QEN80, 0), HardwareVariant_Kavrel, true, false, "any QEN 80"},
        {RDKey(HardwareType_QEN80, 0), HardwareVariant_Kavrel, true, true, "Any QEN 80"},
        {RDKey(HardwareType_QEN80, 0), HardwareVariant_Kavrel, false, true, "QEN 80 ???"},
        {RDKey(HardwareType_QEN80, 4), HardwareVariant_Kavrel, true, true, "QEN 80 4"},
        // The controller's own inputs and outputs have no device name.
        {RDKey(HardwareType_Local, 5), HardwareVariant_Xelia, false, false, "??? 5"},
        {RDKey(HardwareType_Local, 0), HardwareVariant_Kavrel, true, false, "any ???"},
        {RDKey(HardwareType_QEND, 2), HardwareVariant_Xelia, false, false, "TWL 2"},
        {RDKey(HardwareType_QEND, 2), HardwareVariant_Kavrel, false, false, "QEN D 2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromUtf8(c.expected), rdKeyToString(c.key, c.variant, c.any, c.capitals))
            << c.expected;
    // Without a variant the first brand's names are used.
    EXPECT_EQ(QStringLiteral("QEN D 2"), rdKeyToString(RDKey(HardwareType_QEND, 2), false, false));
    EXPECT_EQ(QStringLiteral("Any QEN D"), rdKeyToString(RDKey(HardwareType_QEND, 0), true, true));
}

// Summary lines read "controller - universe name @ channel+1", with "(patch point name)" added
// only when the model has more than one patch point type.
TEST_F(PatchTexts, FixturePatchSummary)
{
    struct Case
    {
        const char *what;
        std::uint32_t objectId;
        std::uint32_t layoutId;
        QStringList expected;
    };
    // With the video layout the object id is a pixture slot; with layout 77, which no controller
    // uses, or with None, it is a fixture id.
    const Case cases[] = {
        {"two patch point types at one start, the block's second element left out",
         Id::Batten,
         None,
         {QStringLiteral("Desk - DMX universe 1 @ 11 (Dimmer)"),
          QStringLiteral("Desk - DMX universe 1 @ 11 (Pixels)")}},
        {"one patch point type: no name; by universe id, then channel",
         Id::Par,
         None,
         {QStringLiteral("Desk - Art-Net Net 18 Sub-Net 3 Universe 4 @ 6"),
          QStringLiteral("Desk - DMX universe 1 @ 1"),
          QStringLiteral("Desk - DMX universe 1 @ 101")}},
        {"the pixture in the video layout's slot",
         Id::BattenSlot,
         Id::VideoLayout,
         {QStringLiteral("Controller 2 - DVI universe 2 @ 1 (Pixels)")}},
        {"a layout no video controller uses: a fixture",
         Id::Batten,
         77,
         {QStringLiteral("Desk - DMX universe 1 @ 11 (Dimmer)"),
          QStringLiteral("Desk - DMX universe 1 @ 11 (Pixels)")}},
        {"unpatched", Id::Unpatched, None, {}},
        {"an empty pixture slot", 2, Id::VideoLayout, {}},
        {"no fixture", None, None, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected,
                  getFixturePatchSummary(c.objectId, c.layoutId, HardwareVariant_Kavrel))
            << c.what;
}

// The same variant reaches the universe names inside the summary: sACN under the second brand
// gains "(Net3)".
TEST_F(PatchTexts, PatchSummaryNamesUniversesUnderTheVariant)
{
    EXPECT_EQ(QStringList{QStringLiteral("Desk - sACN (Net3) universe 10 @ 8")},
              getFixturePatchSummary(Id::SacnPar, None, HardwareVariant_Jorund));
}

// Ranges per driver as the cases show: Art-Net 0 to 32767, Pathport 1 to 64, DMX 1 to 63999, KiNET
// up to 65536; DVI, two drivers and no driver accept nothing.
TEST(UniverseIndexPattern, NumbersAndRangesEachDriverAccepts)
{
    struct Case
    {
        std::uint32_t driverType;
        const char *text;
        bool accepted;
    };
    const Case cases[] = {
        {Universe::DriverArtNet, "0, 12-15", true},
        {Universe::DriverArtNet, "32767", true},
        {Universe::DriverArtNet, "0007", true},
        {Universe::DriverArtNet, "32768", false},
        {Universe::DriverArtNet, "00007", false},
        // Blanks after a number, a dash and a comma, not between a range and its comma.
        {Universe::DriverArtNet, "1 ,2- 3,  4", true},
        {Universe::DriverArtNet, "1-2 ,3", false},
        {Universe::DriverArtNet, " 1", false},
        {Universe::DriverArtNet, "", false},
        {Universe::DriverPathport, "1-64", true},
        {Universe::DriverPathport, "0", false},
        {Universe::DriverPathport, "65", false},
        {Universe::DriverDmx, "63999", true},
        {Universe::DriverDmx, "64000", false},
        {Universe::DriverDmx, "0", false},
        {Universe::DriverSacn, "1, 2", true},
        {Universe::DriverQenDmx, "12-14", true},
        {Universe::DriverKinet, "65536", true},
        {Universe::DriverKinet, "65537", false},
        {Universe::DriverDvi, "1", false},
        {Universe::DriverDmx | Universe::DriverArtNet, "1", false},
        {Universe::DriverDmx | Universe::DriverArtNet, "*", false},
        {0, "", false},
    };
    for (const Case &c : cases) {
        // A fresh pattern per driver; the ASSERT stops the test on a bad pattern before match
        // results would mislead.
        const QRegularExpression pattern(getUniverseIndexPattern(c.driverType));
        ASSERT_TRUE(pattern.isValid())
            << "driver " << c.driverType << ": " << pattern.errorString().toStdString();
        EXPECT_EQ(c.accepted, pattern.match(QString::fromUtf8(c.text)).hasMatch())
            << "driver " << c.driverType << ", \"" << c.text << '"';
    }
}

// The summary is the control's key followed by the action word; action 0 adds no word and an
// unknown or missing control gives an empty text.
TEST_F(PatchTexts, InfraRedActionSummary)
{
    struct Case
    {
        IrAction action;
        const char *expected;
    };
    const Case cases[] = {
        {{Id::GoButton, Interface::Pressed}, "Go pressed"},
        {{Id::Fader, Interface::Increment}, "Fader %1 increment"},
        {{Id::Fader, Interface::Decrement}, "Fader %1 decrement"},
        {{Id::Fader, Interface::Action(0)}, "Fader %1"},
        {{9, Interface::Pressed}, ""},
        {{None, Interface::Pressed}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromUtf8(c.expected), getInterfaceIrActionSummary(c.action))
            << c.expected;
}

} // namespace
