/*
 * Builds version-1 shows whose output nodes carry DMX universes and whose remote-device block
 * lists device keys with settings and serial numbers, converts them, and checks the remote devices
 * and universes that result. The first tests go through ConversionRun end to end. They cover:
 * devices whose controller is lost falling back to the network primary; two version-1 types
 * merging into one device; each kind of settings block; and devices added because a universe names
 * them. The UniversesOnDemand fixture calls the ConversionContext lookups directly inside an edit
 * transaction. It checks when equal keys share a universe or device, and what a lookup miss logs.
 */
#include "frelm_core/logging.h"
#include "migration_app/converters/remote_devices.h"
#include "model/hardware/controller.h"
#include "model/hardware/remote_device.h"
#include "model/patching/universe.h"
#include "project_store/archive/database.h"
#include "support/conversion/conversion_run.h"
#include "support/conversion/converter_test.h"
#include "support/qt_print.h"
#include "support/v1_controller_writer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

// Remote devices and the DMX universes that controllers drive through them.

namespace {

// Passed to every ShowBytes block and to showWithBlocks, so that the blocks and the show header
// agree on the format version.
constexpr uint16_t version = 454;

using DeviceKey = ConversionContext::ZithRemoteDeviceKey;
using UniverseKey = ConversionContext::QuorvelUniverseData;

// Builds an output node from its version-1 id, type byte, user number and name. Its universes are
// left empty for the caller to fill.
V1Test::NodeValues node(uint16_t id, uint8_t type, uint16_t number, const std::string &name)
{
    V1Test::NodeValues n;
    n.id = id;
    n.spec.typeByte = type;
    n.spec.number = number;
    n.spec.name = name;
    return n;
}

// The kind selects which settings group is filled. Devices left at the default output node 40 are
// expected to end up on the network primary with no error line, as in the first test.
V1Test::RDSettingsValues settings(uint8_t kind, uint8_t outputNode = 40)
{
    V1Test::RDSettingsValues r;
    r.kind = kind;
    r.controllerId = outputNode;
    return r;
}

using DeviceEntries = std::vector<std::pair<V1Test::RDKeyBytes, V1Test::RDSettingsValues>>;

// A show whose network primary is user number 1.
std::string show(const std::vector<V1Test::NodeValues> &nodes, const DeviceEntries &devices,
                 const std::vector<std::pair<V1Test::RDKeyBytes, std::string>> &serials = {})
{
    // Each component is written into its own ShowBytes and handed to showWithBlocks under the
    // block name it is stored as. The serial numbers travel with the device list in the
    // remote-device block.
    V1Test::ShowBytes nodeBlock(version);
    V1Test::writeOutputNodeComponent(nodeBlock, nodes);
    V1Test::ShowBytes deviceBlock(version);
    V1Test::writeQENComponent(deviceBlock, devices, serials);
    V1Test::SharedShowDataValues shared;
    shared.defaultControllerNumber = 1;
    return V1Test::V1ShowWriter::showWithBlocks(
        version, {{"output nodes", nodeBlock.data()}, {"remote devices", deviceBlock.data()}},
        V1Test::ShowHeader(), shared);
}

// The converted device of that version-2 key.
Archive::ConstObjectPtr<RemoteDevice> device(const TestSupport::ReopenedPackage &package,
                                             std::uint8_t type, std::uint8_t number)
{
    // Scans every converted device and compares its version-2 key, because device ids are not
    // known in advance. On a miss it records a failure and returns an empty pointer, so callers
    // still assert hasObject.
    for (std::uint32_t id : package.objectIds(RemoteDevice::ArrayId)) {
        const auto found = package.object<RemoteDevice>(RemoteDevice::ArrayId, id);
        if (found.hasObject() && found->getKey() == RDKey(type, number))
            return found;
    }
    ADD_FAILURE() << "no remote device " << int(type) << "/" << int(number);
    return Archive::ConstObjectPtr<RemoteDevice>();
}

// A universe key of (kind, key, sub-key, controller).
constexpr auto universe = &UniverseKey::make;

// Builds the version-1 key that the context's device and DALI lookups are keyed by.
DeviceKey deviceKey(std::uint8_t type, std::uint8_t number)
{
    DeviceKey key;
    key.type = type;
    key.number = number;
    return key;
}

} // namespace

TEST(RemoteDeviceConversion, ControllersOfDevicesAndTheirUniverses)
{
    V1Test::NodeValues primary = node(0, 11, 1, "Panel");
    // Each entry is a universe index followed by the type and number of the device key it goes
    // through. Both index 0 and index 1 name device 0/1.
    primary.universes = {{0, {0, 1}}, {1, {0, 1}}};
    V1Test::NodeValues av = node(1, 3, 2, "A\nV"); // messages show it on one line
    av.universes = {{0, {0, 1}}};
    V1Test::RDSettingsValues dali = settings(3);
    // The version-1 value 255 is expected back as 0xFFFFFFFF, both in the device's DALI settings
    // and in the lookup.
    dali.daliInterfaceId = 255;
    const DeviceEntries devices = {
        {{0, 1}, settings(0)}, {{1, 2}, settings(0, 1)}, {{5, 3}, dali}, {{6, 3}, dali}};

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(show({primary, av}, devices, {{{0, 1}, "Q80-0001"}})));
    // The order follows the conversion. First, node 1 is ignored as a controller. Then device 1/2
    // fails to find node 1 and falls back to the primary. Finally, the universe of node 1 fails
    // the same lookup and is dropped.
    EXPECT_EQ((QStringList{
                  QStringLiteral("Ignoring controller 2 (A V) with type NDY"),
                  QStringLiteral("Couldn't find a v2 controller id for v1 output node id 1"),
                  QStringLiteral("Failed to convert the controller for remote device key type 1, "
                                 "number 2, so using the Network Primary instead"),
                  QStringLiteral("Couldn't find a v2 controller id for v1 output node id 1"),
                  QStringLiteral("Failed to convert a QEN DMX universe for controller 2 (A V), "
                                 "because the controller wasn't converted")}),
              run.errorLines());
    EXPECT_TRUE(run.reportLines().contains(QStringLiteral("Converting remote devices...")));

    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();
    // controllerIdLookup is keyed by the version-1 output node id, here 0 for the panel.
    const std::uint32_t panelId = run.context().controllerIdLookup.at(0);
    EXPECT_EQ(std::int32_t(panelId), run.context().networkPrimaryId);
    // Types 5 and 6 of one number are one device.
    EXPECT_EQ(3u, package.objectIds(RemoteDevice::ArrayId).size());
    // Version-1 types 0, 1 and 5/6 are expected as version-2 types 101, 102 and 106, with their
    // numbers unchanged.
    const auto qen80 = device(package, 101, 1);
    const auto qen44 = device(package, 102, 2);
    const auto qenD = device(package, 106, 3);
    ASSERT_TRUE(qen80.hasObject() && qen44.hasObject() && qenD.hasObject());
    EXPECT_EQ(panelId, qen80->controllerId);
    EXPECT_EQ(panelId, qen44->controllerId);
    EXPECT_EQ(panelId, qenD->controllerId);
    EXPECT_EQ(QStringLiteral("Q80-0001"), qen80->getSerialNumber(0));
    // Only key 0/1 was given a serial number, so device 1/2 has an empty list.
    EXPECT_TRUE(qen44->getSerialNumbers().empty());
    ASSERT_NE(nullptr, qenD->daliSettings());
    EXPECT_EQ(0xFFFFFFFFu, qenD->daliSettings()->daliInterface);
    // The DALI lookup is read through type 6, the second of the merged pair, and still finds the
    // shared device's value.
    EXPECT_EQ(0xFFFFFFFFu, run.context().daliInterfaceIdLookup.at(deviceKey(6, 3)));

    // Indexes 0 and 1 of the primary name one device: one universe.
    const std::vector<std::uint32_t> universeIds = package.objectIds(Universe::ArrayId);
    ASSERT_EQ(1u, universeIds.size());
    const auto qenUniverse = package.object<Universe>(Universe::ArrayId, universeIds.front());
    ASSERT_TRUE(qenUniverse.hasObject());
    EXPECT_EQ(panelId, qenUniverse->controllerId);
    EXPECT_EQ(Universe::Output(Universe::DriverQenDmx, qen80.objectId()), qenUniverse->output);
    // The lookup maps a version-1 node id and universe index to a universe id. Node 0's indexes 0
    // and 1 share one entry, and node 1 has none because its universe was dropped.
    EXPECT_EQ((std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t>{
                  {{0, 0}, universeIds.front()}, {{0, 1}, universeIds.front()}}),
              run.context().qenUniverseIdLookup);
}

TEST(RemoteDeviceConversion, SettingsOfEachKind)
{
    V1Test::RDSettingsValues io = settings(0);
    io.serialMode = 2;
    io.baudRate = 19200;
    io.dataBits = 7;
    io.stopBits = 2;
    io.parity = 1;
    // Each port entry is expected back as a PortConfig with the same three values. Ports not set
    // keep their defaults.
    io.ports[0] = {0, 5, 60};
    io.ports[7] = {1, 0, 0};
    // extraFlag becomes deviceFlag1; deviceFlag2 is never set by the version-1 data and stays
    // false.
    io.extraFlag = true;
    V1Test::RDSettingsValues jkw = settings(1);
    jkw.panelByte = 4;
    jkw.panelValue1 = 600;
    jkw.panelValue2 = 250;
    jkw.buttonEffects[0] = 3;
    jkw.buttonValues[0] = 7;
    jkw.buttonEffects[7] = 12; // not an effect
    V1Test::RDSettingsValues oxp = settings(1);
    oxp.buttonEffects[15] = 2;
    oxp.buttonValues[15] = 9;
    V1Test::RDSettingsValues timecode = settings(2);
    // The tests expect two things here. Mode 2 takes modeBytes[0] as a and turns timecode bus 1
    // into e = 101. A timecodeSource of 255 gives TimeSource_None.
    timecode.mode = 2;
    timecode.modeBytes[0] = 7;
    timecode.modeBytes[1] = 1; // timecode bus 1
    timecode.timecodeSource = 255;
    V1Test::RDSettingsValues audio = settings(2);
    audio.mode = 1;
    audio.modeBytes[0] = 3; // audio bus 3
    audio.modeBytes[1] = 11;
    audio.modeBytes[2] = 12;
    audio.modeBytes[3] = 13;
    audio.modeBytes[4] = 14;
    audio.timecodeSource = 0;
    V1Test::RDSettingsValues dali = settings(3);
    dali.daliInterfaceId = 4;

    TestSupport::ConversionRun run;
    // Node type 1 is converted with a change of model, which logs the "Converting an GRD1 to a
    // GRD" line first.
    ASSERT_TRUE(run.convert(show({node(0, 1, 1, "GRD")},
                                 {{{1, 0}, io},
                                  {{3, 0}, jkw},
                                  {{4, 0}, timecode},
                                  {{4, 1}, audio},
                                  {{5, 0}, dali},
                                  {{8, 0}, oxp},
                                  {{0, 5}, settings(1)}, // a button panel's settings on a QEN 80
                                  {{9, 0}, settings(0)}})));
    // The mismatched settings, the rejected LED effect and the failed type are each reported once,
    // in the order of the device list.
    EXPECT_EQ((QStringList{QStringLiteral("Converting an GRD1 to a GRD"),
                           QStringLiteral("Ignoring the settings of remote device key type 0, "
                                          "number 5, because they don't fit its type"),
                           QStringLiteral("Failed to convert JKW button LED effect 12"),
                           QStringLiteral("Failed to convert remote device type 9")}),
              run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    const auto qen44 = device(package, 102, 0);
    ASSERT_TRUE(qen44.hasObject() && qen44->ioSettings());
    const RemoteDeviceSettings::Io &ioSettings = *qen44->ioSettings();
    EXPECT_EQ(2u, std::uint32_t(ioSettings.serialMode));
    EXPECT_EQ(19200u, ioSettings.baudRate());
    EXPECT_EQ(7, ioSettings.dataBits);
    EXPECT_EQ(2, ioSettings.stopBits);
    EXPECT_EQ(1u, std::uint32_t(ioSettings.parity));
    EXPECT_EQ((PortConfig{0, 5, 60}), ioSettings.ports[0]);
    EXPECT_EQ((PortConfig{1, 0, 0}), ioSettings.ports[7]);
    EXPECT_TRUE(ioSettings.deviceFlag1);
    EXPECT_FALSE(ioSettings.deviceFlag2);

    const auto panel = device(package, 104, 0);
    ASSERT_TRUE(panel.hasObject() && panel->buttonPanelSettings());
    const RemoteDeviceSettings::ButtonPanel &buttons = *panel->buttonPanelSettings();
    EXPECT_EQ(4, buttons.panelSetting);
    EXPECT_EQ(600, buttons.panelValue1);
    EXPECT_EQ(250, buttons.panelValue2);
    ASSERT_EQ(8u, buttons.buttons.size());
    EXPECT_EQ(3, buttons.buttons[0].value1);
    EXPECT_EQ(7, buttons.buttons[0].value2);
    // Effect 12 was rejected, so button 7 keeps value1 of 0.
    EXPECT_EQ(0, buttons.buttons[7].value1);
    const auto bigPanel = device(package, 107, 0);
    ASSERT_TRUE(bigPanel.hasObject() && bigPanel->buttonPanelSettings());
    ASSERT_EQ(16u, bigPanel->buttonPanelSettings()->buttons.size());
    EXPECT_EQ(2, bigPanel->buttonPanelSettings()->buttons[15].value1);
    EXPECT_EQ(9, bigPanel->buttonPanelSettings()->buttons[15].value2);

    const auto timecodeUnit = device(package, 105, 0);
    ASSERT_TRUE(timecodeUnit.hasObject() && timecodeUnit->audioSettings());
    const RemoteDeviceSettings::Audio &mode2 = *timecodeUnit->audioSettings();
    EXPECT_EQ(2, mode2.mode);
    EXPECT_EQ(7, mode2.a);
    EXPECT_EQ(101, mode2.e);
    EXPECT_EQ(TimeSource_None, mode2.timeSource);
    const auto audioUnit = device(package, 105, 1);
    ASSERT_TRUE(audioUnit.hasObject() && audioUnit->audioSettings());
    const RemoteDeviceSettings::Audio &mode1 = *audioUnit->audioSettings();
    EXPECT_EQ(1, mode1.mode);
    EXPECT_EQ(203, mode1.e);
    EXPECT_EQ((std::vector<int>{11, 12, 13, 14}),
              (std::vector<int>{mode1.a, mode1.b, mode1.c, mode1.d}));
    EXPECT_EQ(100u, std::uint32_t(mode1.timeSource));

    const auto daliUnit = device(package, 106, 0);
    ASSERT_TRUE(daliUnit.hasObject() && daliUnit->daliSettings());
    EXPECT_EQ(4u, daliUnit->daliSettings()->daliInterface);
    // The DALI interface lookup is keyed by the version-1 key 5/0, not by the version-2 type 106.
    EXPECT_EQ(4u, run.context().daliInterfaceIdLookup.at(deviceKey(5, 0)));

    // The settings that did not fit leave the device's defaults.
    const auto qen80 = device(package, 101, 5);
    ASSERT_TRUE(qen80.hasObject() && qen80->ioSettings());
    // The defaults are taken from a freshly built RemoteDevice of the same key. Settings of the
    // wrong kind therefore leave the device exactly as construction made it.
    EXPECT_EQ(*RemoteDevice(RDKey(101, 5)).ioSettings(), *qen80->ioSettings());
    EXPECT_TRUE(device(package, 255, 0).hasObject());
}

TEST(RemoteDeviceConversion, AUniverseOfADeviceTheListLacksAddsTheDevice)
{
    V1Test::NodeValues grd = node(0, 1, 1, "GRD");
    grd.universes = {{3, {2, 9}}};
    TestSupport::ConversionRun run;
    // The device list is empty, but the node's universe 3 names device 2/9. The conversion is
    // expected to add that device as 103/9 on the node's controller, with no serial and default
    // settings.
    ASSERT_TRUE(run.convert(show({grd}, {})));
    EXPECT_EQ(QStringList{QStringLiteral("Converting an GRD1 to a GRD")}, run.errorLines());
    // No device list: no progress line for it.
    EXPECT_FALSE(run.reportLines().contains(QStringLiteral("Converting remote devices...")));
    ASSERT_TRUE(run.saveAndReopen());
    const auto qen08 = device(run.package(), 103, 9);
    ASSERT_TRUE(qen08.hasObject());
    const std::uint32_t grdId = run.context().controllerIdLookup.at(0);
    EXPECT_EQ(grdId, qen08->controllerId);
    EXPECT_TRUE(qen08->getSerialNumbers().empty());
    ASSERT_TRUE(qen08->ioSettings());
    EXPECT_EQ(*RemoteDevice(RDKey(103, 9)).ioSettings(), *qen08->ioSettings());
    // Reads the universe by version-1 node id 0 and universe index 3; -1 would mean the lookup
    // missed.
    const std::int32_t universeId = run.context().getQuorvelQenUniverseId(0, 3);
    ASSERT_NE(-1, universeId);
    const auto qenUniverse =
        run.package().object<Universe>(Universe::ArrayId, std::uint32_t(universeId));
    ASSERT_TRUE(qenUniverse.hasObject());
    EXPECT_EQ(Universe::Output(Universe::DriverQenDmx, qen08.objectId()), qenUniverse->output);
    EXPECT_EQ(grdId, qenUniverse->controllerId);
}

// Uses the context and database that ConverterTest provides, so the lookups run without a full
// show conversion.
class UniversesOnDemand : public TestSupport::ConverterTest
{
protected:
    // Runs the requests inside one committed transaction, as a converter step does.
    template <class Work>
    void inTransaction(Work work)
    {
        // The lookups add objects, so they run between opening the edit and committing it.
        Archive::EditContext edit(0);
        work();
        edit.commit();
    }

    std::uint32_t universeCount() const
    {
        // Counts the Universe objects in the fixture's database, which covers the universes the
        // requests added.
        return Archive::getArrayObjectCount(Universe::ArrayId, database->id);
    }
};

TEST_F(UniversesOnDemand, EqualKeysShareOneUniverse)
{
    std::int32_t dmx = -1, sameDmx = -1, port0 = -1, port1 = -1, otherController = -1;
    inTransaction([&] {
        // For kind 1, key 65536 on controller 3 and key 0 with sub-key 7 on controller 3 are
        // expected to give the same universe, so only the kind and controller tell these apart.
        dmx = context.findOrAddQuorvelUniverseId(universe(1, 65536, 0, 3));
        sameDmx = context.findOrAddQuorvelUniverseId(universe(1, 0, 7, 3));
        // For kind 8, a different sub-key or a different controller gives a new universe. Five
        // requests with one repeat make 4 universes.
        port0 = context.findOrAddQuorvelUniverseId(universe(8, 5, 0, 1));
        port1 = context.findOrAddQuorvelUniverseId(universe(8, 5, 1, 1));
        otherController = context.findOrAddQuorvelUniverseId(universe(8, 5, 0, 2));
    });
    EXPECT_EQ(dmx, sameDmx);
    EXPECT_NE(port0, port1);
    EXPECT_NE(port0, otherController);
    EXPECT_EQ(4u, universeCount());
    const Archive::ConstObjectPtr<Universe> added =
        Archive::get(Universe::ArrayId, std::uint32_t(port1));
    ASSERT_TRUE(added.hasObject());
    EXPECT_EQ(1u, added->controllerId);
    // The port universe keeps its kind, key and sub-key as its output and takes its controller
    // from the key's last field.
    EXPECT_EQ(Universe::Output(8, 5, 1), added->output);
    EXPECT_EQ(port1, context.getQuorvelUniverseId(universe(8, 5, 1, 1)));
    // A port universe holds only its port index, whatever else the first request carried.
    const Archive::ConstObjectPtr<Universe> port =
        Archive::get(Universe::ArrayId, std::uint32_t(dmx));
    ASSERT_TRUE(port.hasObject());
    EXPECT_EQ(Universe::Output(1, 0, 0), port->output);
}

TEST_F(UniversesOnDemand, AFailedOutputKindGivesNoUniverse)
{
    std::int32_t failed = 0, real = -1, failedAgain = 0;
    inTransaction([&] {
        // A failed kind returns -1 each time and adds nothing, either to the archive or to
        // createdUniverseMap, which holds only the real universe. It logs no error line.
        real = context.findOrAddQuorvelUniverseId(universe(1, 0, 0, 0));
        failed = context.findOrAddQuorvelUniverseId(universe(0xFFFF, 0, 0, 0));
        failedAgain = context.findOrAddQuorvelUniverseId(universe(0xFFFF, 0, 0, 0));
    });
    EXPECT_LE(0, real);
    EXPECT_EQ(-1, failed);
    EXPECT_EQ(-1, failedAgain);
    EXPECT_EQ(1u, universeCount());
    EXPECT_EQ(1u, context.createdUniverseMap.size());
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}

TEST_F(UniversesOnDemand, DevicesOnDemandAndTheLookupsThatMiss)
{
    context.networkPrimaryId = 7;
    std::int32_t first = -1, same = -1;
    inTransaction([&] {
        // Keys 5/2 and 6/2 map to the same version-2 key 106/2, so the second request returns the
        // first device.
        first = context.findOrAddQuorvelRemoteDeviceId(deviceKey(5, 2));
        same = context.findOrAddQuorvelRemoteDeviceId(deviceKey(6, 2));
    });
    EXPECT_EQ(first, same);
    const Archive::ConstObjectPtr<RemoteDevice> added =
        Archive::get(RemoteDevice::ArrayId, std::uint32_t(first));
    ASSERT_TRUE(added.hasObject());
    EXPECT_EQ(RDKey(106, 2), added->getKey());
    EXPECT_EQ(7u, added->controllerId);
    EXPECT_EQ(first, context.getQuorvelRemoteDeviceId(deviceKey(6, 2)));
    EXPECT_EQ(QStringList(), log.errorPaneLines());

    // Each miss returns -1 and logs one error line. The successful lookups above logged none.
    EXPECT_EQ(-1, context.getQuorvelRemoteDeviceId(deviceKey(0, 4)));
    EXPECT_EQ(-1, context.getQuorvelQenUniverseId(3, 1));
    EXPECT_EQ((QStringList{QStringLiteral("Couldn't find a v2 remote device id for v1 RD key type "
                                          "0, v1 RD key number 4"),
                           QStringLiteral("Couldn't find a v2 QEN universe id for v1 output node "
                                          "id 3, v1 QEN universe idx 1")}),
              log.errorPaneLines());
}
