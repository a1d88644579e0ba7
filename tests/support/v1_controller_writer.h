#pragma once

// Test-side writers of the version-1 controller records: controller specifications, output
// nodes, remote devices, touch-panel configurations, web files, DALI, expansion modules and
// media. Each writes the layout of the file version of the ShowBytes it is given.

#include "support/v1_show_writer.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace V1Test {

struct PortBytes
{
    uint8_t type = 2, low = 0, high = 50;
};

// Controller specification fields as the file stores them.
struct ControllerSpecValues
{
    uint16_t number = 1;
    std::string name = "ctl";
    uint8_t typeByte = 1;
    std::string serialNumber = "SN1";
    uint8_t oldRefresh = 0; // 118..149
    uint32_t baudRate = 38400;
    uint16_t dataBits = 8, stopBits = 1, parity = 0;
    uint8_t oldMtcBus = 255; // up to 149
    bool oldGpio = false;    // up to 149
    uint8_t byteSetting = 64;
    bool flagSetting = true;
    uint32_t projectValue = 0;
    uint32_t serialExtra = 0xFFFFFFFFu;
    uint32_t specWord = 0;
    uint32_t channelCapacity = 512;
    uint8_t dmxInSource = 0;
    uint16_t dmxInUniverse = 0xFFFF;
    PortBytes ports[8];
    // Lighting controllers.
    uint8_t dmxRefresh = 0, mtcBus = 255;
    bool gpio = false;
    bool aliasEnabled = false;
    uint32_t ipAddress = 0, subnetMask = 0, ipValue3 = 0;
    uint8_t thru1Source = 0, thru2Source = 0;
    uint16_t thru1Universe = 0xFFFF, thru2Universe = 0xFFFF, thruLossTimeout = 0;
    PortBytes blockPorts[8];
    uint16_t driverType1 = 0, driverType2 = 0, driverUniverse1 = 0, driverUniverse2 = 0;
    uint32_t net2Value1 = 0, net2Value2 = 0, sacnPriority = 0;
    uint16_t serialMode = 1;
    // X controllers.
    uint32_t serial2BaudRate = 38400, serial2DataBits = 8, serial2StopBits = 1;
    uint16_t serial2Parity = 0;
    bool dhcp = false;
    uint32_t dviPixelMatrixId = 0xFFFFFFFFu, dviX = 0, dviY = 0;
    uint8_t dviMultiplier = 1;
    uint16_t oldDmxInUniverse = 0xFFFF; // X and touch panels before 426
    // Audio/video controllers.
    uint16_t ndyValues[3] = {0, 0, 0};
    uint8_t ndyBytes[3] = {0, 0, 0};
    bool ndyFlag = false;
    uint16_t ndyMode = 1;
    uint8_t ndyByte4 = 0;
    // Touch-panel controllers.
    uint8_t brightness = 50, inactiveBrightness = 25;
    uint32_t inactiveTimeout = 1, offTimeout = 3;
    bool autoBrightness = true, wakeOnProximity = true, hasExt = false;
    uint32_t daliInterfaceId = 0xFFFFFFFFu;
    uint32_t touchInterfaceId = 0xFFFFFFFFu;
};

// The hardware type a type byte gives in a file of this version.
uint32_t typeFromByte(uint16_t version, uint8_t typeByte);
void writeSpec(ShowBytes &b, const ControllerSpecValues &s);

struct PowerSupplyValues
{
    uint16_t id = 0;
    uint32_t type = 0;
    uint32_t ipAddress = 0x0A000001u;
    uint32_t userNumber = 1;
    std::string name, secondText;
};
void writePowerSupply(ShowBytes &b, const PowerSupplyValues &p);
// A supply of the id, version-1 type, user number and IP address, the other fields as made.
PowerSupplyValues powerSupply(uint16_t id, uint32_t type, uint32_t number, uint32_t address);

struct RDKeyBytes
{
    uint16_t typeWord = 0;
    uint8_t index = 0;
};
void writeRDKey(ShowBytes &b, const RDKeyBytes &k);

struct NodeValues
{
    uint16_t id = 0;
    ControllerSpecValues spec;
    bool auxFlag = false;
    std::vector<uint32_t> auxIds;
    std::vector<std::pair<uint32_t, uint32_t>> net2;
    std::vector<std::pair<uint32_t, uint32_t>> sacn; // universe, priority
    std::vector<PowerSupplyValues> supplies;
    std::vector<std::pair<uint16_t, RDKeyBytes>> universes;
};
void writeOutputNode(ShowBytes &b, const NodeValues &n);
// The output-node component: nodes, proxy pairs (touch panel, controller), key map.
void writeOutputNodeComponent(ShowBytes &b, const std::vector<NodeValues> &nodes,
                              const std::vector<std::pair<uint32_t, uint32_t>> &proxies = {},
                              const std::vector<std::pair<RDKeyBytes, uint32_t>> &keyMap = {});

struct RDSettingsValues
{
    uint8_t kind = 0;
    uint8_t controllerId = 40;
    // Kind 0.
    uint8_t serialMode = 0;
    uint32_t baudRate = 38400;
    uint8_t dataBits = 8, stopBits = 1, parity = 0;
    PortBytes ports[8];
    bool extraFlag = false;
    // Kind 1.
    uint8_t panelByte = 0;
    uint16_t panelValue1 = 500, panelValue2 = 200;
    uint8_t buttonEffects[16] = {};
    uint8_t buttonValues[16] = {};
    // Kind 2.
    uint8_t mode = 0;
    uint8_t modeBytes[5] = {};
    uint8_t timecodeSource = 255;
    // Kind 3.
    uint8_t daliByte = 0;
    uint32_t daliInterfaceId = 255;
};
void writeRDSettings(ShowBytes &b, const RDSettingsValues &r);
void writeQENComponent(ShowBytes &b,
                       const std::vector<std::pair<RDKeyBytes, RDSettingsValues>> &settings,
                       const std::vector<std::pair<RDKeyBytes, std::string>> &serials = {});

struct WNBValues
{
    uint16_t id = 0;
    std::string name = "panel";
    std::string data;
    uint32_t extraValue = 0;
    std::string identity = std::string(16, '\x11');
    std::vector<std::pair<uint32_t, std::string>> texts;
    std::vector<std::pair<uint32_t, std::vector<std::string>>> setsA; // 379/380: first set only
    std::vector<std::pair<uint32_t, std::vector<std::string>>> setsB;
    uint32_t trailingValue = 0;
};
void writeWNBConfiguration(ShowBytes &b, const WNBValues &w);

void writeWebFiles(ShowBytes &b, const std::vector<std::pair<std::string, std::string>> &files,
                   const std::string &webText);

struct ScheduleValues
{
    uint8_t pattern = 2;
    std::vector<uint8_t> body; // the bytes after the pattern and before the time, as stored
    uint8_t hour = 0, minute = 0;
};
void writeSchedule(ShowBytes &b, const ScheduleValues &s);

struct DALIGroupValues
{
    uint16_t id = 0;
    uint32_t groupNumber = 0;
    std::string name;
    uint8_t members[8] = {};
};
struct DALIInterfaceValues
{
    uint16_t id = 0;
    std::vector<uint32_t> addressTable = std::vector<uint32_t>(64, 0xFFFF);
    std::vector<DALIGroupValues> groups;
    std::string name = "dali";
    bool flag1 = false, flag2 = false;
    bool emergencyTestEnabled = false;
    bool testFlag1 = false, testFlag2 = false;
    ScheduleValues first, second;
};
void writeDALIGroup(ShowBytes &b, const DALIGroupValues &g);
void writeDALIInterface(ShowBytes &b, const DALIInterfaceValues &d);

struct DALIFixtureValues
{
    uint16_t id = 0;
    uint16_t fixtureId = 0xFFFF;
    uint8_t bytes6[6] = {0, 0, 0, 254, 1, 255}; // interface, short address, four settings
    uint8_t byte5 = 0, byte6 = 7, byte7 = 0;
    std::string text;
    bool flag = false;
};
void writeDALIFixture(ShowBytes &b, const DALIFixtureValues &f);

struct DALISceneValues
{
    uint16_t id = 0;
    std::string name;
    std::vector<std::pair<uint32_t, uint8_t>> levels;
};
void writeDALIScene(ShowBytes &b, const DALISceneValues &s);

// The DALI component ("DALI" of V1ShowWriter::showWithBlocks) of a file of version 47 or
// later, with the default emergency-test settings: the interfaces, the DALI fixtures and
// (from version 116) the scenes.
std::string daliBlock(uint16_t version, const std::vector<DALIInterfaceValues> &interfaces,
                      const std::vector<DALIFixtureValues> &daliFixtures,
                      const std::vector<DALISceneValues> &scenes);
// The same without interfaces and scenes.
std::string daliBlock(uint16_t version, const std::vector<DALIFixtureValues> &daliFixtures);

// A DALI component without interfaces, DALI fixtures or scenes: only the show-wide
// emergency-test flags and schedules (from version 417).
struct DALIComponentValues
{
    uint8_t flag1 = 0, flag2 = 1;
    ScheduleValues first, second;
};
void writeDALIComponent(ShowBytes &b, const DALIComponentValues &d);

struct TimecodeBusValues
{
    bool used = false;
    uint16_t regenFrames = 5, ignoreJumpFrames = 5;
};
struct AudioBusValues
{
    bool used = false;
    uint32_t bands = 0; // from 351
};
struct EthernetSourceValues
{
    uint32_t address = 0xE0000001u;
    uint16_t port = 0, type = 0;
};
// An expansion-module component without module lists or DALI outputs. A show file holds six
// timecode buses, four audio buses (three in some versions) and five Ethernet sources; the
// writer writes as many as it is given.
struct ExpansionValues
{
    std::vector<TimecodeBusValues> timecodeBuses = std::vector<TimecodeBusValues>(6);
    std::vector<AudioBusValues> audioBuses = std::vector<AudioBusValues>(4);
    std::vector<EthernetSourceValues> ethernetSources = std::vector<EthernetSourceValues>(5);
};
void writeExpansionModuleComponent(ShowBytes &b, const ExpansionValues &e);

struct ModuleValues
{
    uint16_t type = 0;
    // The settings as stored after the repeated type (from version 30), written raw.
    std::string settings;
};
void writeModuleList(ShowBytes &b, uint16_t id, const std::vector<ModuleValues> &modules);

struct ClipValues
{
    uint16_t id = 0;
    std::string name = "clip";
    uint32_t unused = 0;
    std::string path;
    uint32_t value = 0;
};
void writeMediaClip(ShowBytes &b, const ClipValues &c);

struct SlotValues
{
    uint16_t id = 0;
    std::string name = "slot";
    uint32_t value1 = 10000, value2 = 0;
};
void writeMediaSlot(ShowBytes &b, const SlotValues &s);

} // namespace V1Test
