/*
 * Writes version-1 show-file records through ShowBytes, whose version() decides which fields
 * appear and in what order. The records cover controllers, power supplies, output nodes, remote
 * device settings, web files, DALI parts, expansion modules and media. writeSpec writes the fields
 * shared by every controller, then picks one type-specific block from the type that typeFromByte
 * derives. Many fields exist only within version bounds coded here, so moving one bound changes
 * the bytes of every test that writes at a version near it. Container records are built from the
 * smaller writers: output node from spec and supplies, DALI block from interfaces, fixtures and
 * scenes.
 */
#include "support/v1_controller_writer.h"

namespace V1Test {

namespace {

// Eight ports, each written as three bytes: type, low and high.
void ports(ShowBytes &b, const PortBytes (&p)[8])
{
    for (const PortBytes &port : p)
        b.u8(port.type).u8(port.low).u8(port.high);
}

// These four type groups choose writeSpec's trailing block. No type is in more than one group, and
// a type in none, such as 0 or 13, gets no block.
bool lightingType(uint32_t t)
{
    return t == 1 || t == 2 || t == 5 || t == 6 || t == 9 || t == 10;
}
bool xType(uint32_t t)
{
    return t == 4 || t == 8;
}
bool avType(uint32_t t)
{
    return t == 3 || t == 7;
}
bool panelType(uint32_t t)
{
    return t == 11 || t == 12 || t == 14;
}

void lightingBlock(ShowBytes &b, const ControllerSpecValues &s, uint32_t type)
{
    const uint16_t v = b.version();
    b.u8(s.dmxRefresh).u8(s.mtcBus).boolean(s.gpio);
    // From version 382 the alias flag and three address words follow.
    if (v >= 382)
        b.boolean(s.aliasEnabled).u32(s.ipAddress).u32(s.subnetMask).u32(s.ipValue3);
    // From 426 each thru universe has a source byte before it. Versions 399 to 425 write the two
    // universes alone, and older ones write neither.
    if (v >= 426)
        b.u8(s.thru1Source).u16(s.thru1Universe).u8(s.thru2Source).u16(s.thru2Universe);
    else if (v >= 399)
        b.u16(s.thru1Universe).u16(s.thru2Universe);
    if (v >= 399)
        b.u16(s.thruLossTimeout);
    bool tesker = type == 1 || type == 2 || type == 5 || type == 6;
    bool orra = type == 9 || type == 10;
    // Block ports appear only up to 449, the last version before writeSpec writes its own ports.
    // They start from 358 for types 1, 2, 5 and 6, and from 352 for types 9 and 10.
    if (v <= 449 && ((tesker && v >= 358) || (orra && v >= 352)))
        ports(b, s.blockPorts);
    // Versions up to 224 end here, and from 376 only the serial mode follows. Versions 225 to 375
    // write the driver fields, adding the sACN priority from 305 and the serial mode from 350.
    if (v <= 224)
        return;
    if (v >= 376) {
        b.u16(s.serialMode);
        return;
    }
    b.u16(s.driverType1).u16(s.driverType2).u16(s.driverUniverse1).u16(s.driverUniverse2);
    b.u32(s.net2Value1).u32(s.net2Value2);
    if (v < 305)
        return;
    b.u32(s.sacnPriority);
    if (v < 350)
        return;
    b.u16(s.serialMode);
}

void xBlock(ShowBytes &b, const ControllerSpecValues &s)
{
    const uint16_t v = b.version();
    if (v >= 225)
        b.u8(s.dmxRefresh);
    b.u32(s.serial2BaudRate).u32(s.serial2DataBits).u32(s.serial2StopBits).u16(s.serial2Parity);
    b.u32(s.ipAddress).u32(s.subnetMask).u32(s.ipValue3).boolean(s.dhcp);
    // Versions up to 287 hold eight zero bytes here.
    if (v <= 287)
        b.zeros(8);
    b.u32(s.dviPixelMatrixId).u32(s.dviX).u32(s.dviY);
    if (v >= 354)
        b.u8(s.dviMultiplier);
    // Up to 288 the byte setting is written here, since writeSpec writes it only from 289.
    // Versions below 225 stop after it, and from 426 the old DMX-in universe is left out.
    if (v <= 288) {
        b.u8(s.byteSetting);
        if (v < 225)
            return;
    }
    if (v >= 426)
        return;
    b.u16(s.oldDmxInUniverse);
}

void avBlock(ShowBytes &b, const ControllerSpecValues &s)
{
    const uint16_t v = b.version();
    // Nothing is written before 201. The mode word starts at 204, and the final byte is written
    // only from 232.
    if (v < 201)
        return;
    b.u16(s.ndyValues[0]).u16(s.ndyValues[1]).u16(s.ndyValues[2]);
    b.u8(s.ndyBytes[0]).u8(s.ndyBytes[1]).u8(s.ndyBytes[2]).boolean(s.ndyFlag);
    if (v < 204)
        return;
    b.u16(s.ndyMode);
    if (v < 308 && v < 232)
        return;
    b.u8(s.ndyByte4);
}

void panelBlock(ShowBytes &b, const ControllerSpecValues &s)
{
    const uint16_t v = b.version();
    b.u8(s.dmxRefresh);
    if (v >= 382)
        b.boolean(s.aliasEnabled).u32(s.ipAddress).u32(s.subnetMask).u32(s.ipValue3);
    // As in xBlock, the old DMX-in universe appears only up to 425.
    if (v <= 425)
        b.u16(s.oldDmxInUniverse);
    b.u8(s.brightness)
        .u8(s.inactiveBrightness)
        .u32(s.inactiveTimeout)
        .u32(s.offTimeout)
        .boolean(s.autoBrightness);
    if (v >= 385)
        b.boolean(s.wakeOnProximity);
    // Version 450 adds the extension flag, the DALI interface id and the GPIO flag before the
    // touch interface id.
    if (v >= 450)
        b.boolean(s.hasExt).u32(s.daliInterfaceId).boolean(s.gpio);
    b.u32(s.touchInterfaceId);
}

} // namespace

// Before version 16 the byte is only zero or not: zero gives 1, anything else gives 2. Below 160,
// or from 200 to 208, bytes above 14 become 0. Otherwise the byte is used as is, so version 150
// with byte 20 gives 0, while version 300 with byte 20 gives 20.
uint32_t typeFromByte(uint16_t v, uint8_t h)
{
    if (v < 16)
        return h ? 2 : 1;
    if (v < 160 || (v >= 200 && v <= 208))
        return h <= 14 ? h : 0;
    return h;
}

void writeSpec(ShowBytes &b, const ControllerSpecValues &s)
{
    const uint16_t v = b.version();
    b.u16(s.number).utf8(s.name).u8(s.typeByte);
    // Versions up to 13 hold four zero bytes where later ones hold the serial number string.
    if (v <= 13)
        b.zeros(4);
    else
        b.str(s.serialNumber);
    if (v >= 118 && v <= 149)
        b.u8(s.oldRefresh);
    // Serial settings start after version 12. Up to 149 the old MTC bus (from 53) and the GPIO
    // flag follow them, and from 289 the byte setting does.
    if (v > 12) {
        b.u32(s.baudRate).u16(s.dataBits).u16(s.stopBits).u16(s.parity);
        if (v <= 149) {
            if (v >= 53)
                b.u8(s.oldMtcBus);
            b.boolean(s.oldGpio);
        }
        if (v >= 289)
            b.u8(s.byteSetting);
    }
    // The early returns end the spec after 60, 103 and 149 with fewer fields. The project value
    // sits between the flag and the serial extra from 415.
    if (v <= 60)
        return;
    b.boolean(s.flagSetting);
    if (v >= 415)
        b.u32(s.projectValue);
    if (v < 104)
        return;
    b.u32(s.serialExtra);
    if (v < 150)
        return;
    b.u32(s.specWord);
    // This is the same version test as typeFromByte's clamp, so the channel capacity appears just
    // where the type byte is taken unclamped.
    if (!(v < 160 || (v >= 200 && v <= 208))) {
        b.u32(s.channelCapacity);
        if (v >= 426)
            b.u8(s.dmxInSource).u16(s.dmxInUniverse);
    }
    if (v >= 450)
        ports(b, s.ports);
    // The type-specific block comes last: version 300 with type byte 11 gives type 11, so
    // panelBlock is written.
    const uint32_t type = typeFromByte(v, s.typeByte);
    if (lightingType(type))
        lightingBlock(b, s, type);
    else if (xType(type))
        xBlock(b, s);
    else if (avType(type))
        avBlock(b, s);
    else if (panelType(type))
        panelBlock(b, s);
}

void writePowerSupply(ShowBytes &b, const PowerSupplyValues &p)
{
    const uint16_t v = b.version();
    b.u16(p.id).u32(p.type).u32(p.ipAddress);
    // The user number and the two texts appear only from 171, and not in versions 200 to 217.
    if (v >= 171 && !(v >= 200 && v <= 217))
        b.u32(p.userNumber).utf8(p.name).utf8(p.secondText);
}

PowerSupplyValues powerSupply(uint16_t id, uint32_t type, uint32_t number, uint32_t address)
{
    // Only id, type, user number and address are set; every other field keeps PowerSupplyValues's
    // initial value.
    PowerSupplyValues p;
    p.id = id;
    p.type = type;
    p.userNumber = number;
    p.ipAddress = address;
    return p;
}

void writeRDKey(ShowBytes &b, const RDKeyBytes &k)
{
    b.u16(k.typeWord).u8(k.index);
}

void writeOutputNode(ShowBytes &b, const NodeValues &n)
{
    const uint16_t v = b.version();
    // From 150 the node is framed by 306 before and 307 after; older versions have no framing
    // words.
    if (v >= 150)
        b.u16(306);
    b.u16(n.id);
    writeSpec(b, n.spec);
    // The lists join by version: auxiliary ids from 427, net2 pairs from 288, sACN pairs from 305,
    // supplies from 154 and keyed universes from 394. Supplies and universes take a 16-bit count,
    // the others count().
    if (v >= 427) {
        b.boolean(n.auxFlag).count(static_cast<uint32_t>(n.auxIds.size()));
        for (uint32_t id : n.auxIds)
            b.u32(id);
    }
    if (v >= 288) {
        b.count(static_cast<uint32_t>(n.net2.size()));
        for (const auto &p : n.net2)
            b.u32(p.first).u32(p.second);
    }
    if (v >= 305) {
        b.count(static_cast<uint32_t>(n.sacn.size()));
        for (const auto &p : n.sacn)
            b.u32(p.first).u32(p.second);
    }
    if (v >= 154) {
        b.u16(static_cast<uint16_t>(n.supplies.size()));
        for (const PowerSupplyValues &p : n.supplies)
            writePowerSupply(b, p);
    }
    if (v >= 394) {
        b.u16(static_cast<uint16_t>(n.universes.size()));
        for (const auto &u : n.universes) {
            b.u16(u.first);
            writeRDKey(b, u.second);
        }
    }
    if (v >= 150)
        b.u16(307);
}

void writeOutputNodeComponent(ShowBytes &b, const std::vector<NodeValues> &nodes,
                              const std::vector<std::pair<uint32_t, uint32_t>> &proxies,
                              const std::vector<std::pair<RDKeyBytes, uint32_t>> &keyMap)
{
    const uint16_t v = b.version();
    // A 16-bit node count, then the nodes. Proxy pairs follow from 384 and the key map from 394.
    b.u16(static_cast<uint16_t>(nodes.size()));
    for (const NodeValues &n : nodes)
        writeOutputNode(b, n);
    if (v >= 384) {
        b.u16(static_cast<uint16_t>(proxies.size()));
        for (const auto &p : proxies)
            b.u32(p.first).u32(p.second);
    }
    if (v >= 394) {
        b.count(static_cast<uint32_t>(keyMap.size()));
        for (const auto &e : keyMap) {
            writeRDKey(b, e.first);
            b.u32(e.second);
        }
    }
}

void writeRDSettings(ShowBytes &b, const RDSettingsValues &r)
{
    const uint16_t v = b.version();
    if (v >= 280)
        b.u8(r.kind);
    if (v >= 425)
        b.u8(r.controllerId);
    // Before 280 no kind byte is stored, so the kind-0 layout is written whatever r.kind holds.
    const uint8_t kind = v >= 280 ? r.kind : 0;
    switch (kind) {
    case 0:
        b.u8(r.serialMode).u32(r.baudRate).u8(r.dataBits).u8(r.stopBits).u8(r.parity);
        ports(b, r.ports);
        if (v >= 454)
            b.boolean(r.extraFlag);
        break;
    case 1:
        b.u8(r.panelByte);
        if (v >= 281) {
            b.u16(r.panelValue1).u16(r.panelValue2);
            for (int i = 0; i < 8; ++i)
                b.u8(r.buttonEffects[i]).u8(r.buttonValues[i]);
        }
        // Buttons 8 to 15 are written only from 453.
        if (v >= 453) {
            for (int i = 8; i < 16; ++i)
                b.u8(r.buttonEffects[i]).u8(r.buttonValues[i]);
        }
        break;
    case 2: {
        b.u8(r.mode);
        // Below 355 the stored mode is one lower than the later one, so it is raised before
        // choosing the count. Mode 1 at version 300 counts as 2 and writes two mode bytes; a
        // corrected mode 1 writes five, and any other writes none.
        uint8_t corrected = v < 355 ? static_cast<uint8_t>(r.mode + 1) : r.mode;
        int n = corrected == 2 ? 2 : corrected == 1 ? 5 : 0;
        for (int i = 0; i < n; ++i)
            b.u8(r.modeBytes[i]);
        b.u8(r.timecodeSource);
        break;
    }
    case 3: b.u8(r.daliByte).u32(r.daliInterfaceId); break;
    // Kinds above 3 write nothing beyond the kind and the controller id.
    default: break;
    }
}

void writeQENComponent(ShowBytes &b,
                       const std::vector<std::pair<RDKeyBytes, RDSettingsValues>> &settings,
                       const std::vector<std::pair<RDKeyBytes, std::string>> &serials)
{
    b.count(static_cast<uint32_t>(settings.size()));
    for (const auto &e : settings) {
        writeRDKey(b, e.first);
        writeRDSettings(b, e.second);
    }
    // Serial strings per key are written only from version 93.
    if (b.version() >= 93) {
        b.count(static_cast<uint32_t>(serials.size()));
        for (const auto &e : serials) {
            writeRDKey(b, e.first);
            b.str(e.second);
        }
    }
}

void writeWNBConfiguration(ShowBytes &b, const WNBValues &w)
{
    const uint16_t v = b.version();
    // The data size is written ahead of the extra value (from 380) and of the data and identity
    // bytes. The record is framed by 336 and 337.
    b.u16(336).u16(w.id).str(w.name).u32(static_cast<uint32_t>(w.data.size()));
    if (v >= 380)
        b.u32(w.extraValue);
    b.raw(w.data).raw(w.identity);
    b.count(static_cast<uint32_t>(w.texts.size()));
    for (const auto &t : w.texts)
        b.u32(t.first).utf8(t.second);
    auto stringSet = [&b](const std::vector<std::string> &set) {
        b.count(static_cast<uint32_t>(set.size()));
        for (const std::string &s : set)
            b.utf8(s);
    };
    auto keyedSets = [&](const std::vector<std::pair<uint32_t, std::vector<std::string>>> &sets) {
        b.count(static_cast<uint32_t>(sets.size()));
        for (const auto &e : sets) {
            b.u32(e.first);
            stringSet(e.second);
        }
    };
    // From 381 the A sets are keyed. 379 and 380 hold one unkeyed set, the first keyed set's
    // strings or an empty set, and earlier versions hold none.
    if (v >= 381)
        keyedSets(w.setsA);
    else if (v == 379 || v == 380)
        stringSet(w.setsA.empty() ? std::vector<std::string>() : w.setsA.front().second);
    // The keyed B sets exist only from 395.
    if (v >= 395)
        keyedSets(w.setsB);
    b.u32(w.trailingValue).u16(337);
}

void writeWebFiles(ShowBytes &b, const std::vector<std::pair<std::string, std::string>> &files,
                   const std::string &webText)
{
    b.count(static_cast<uint32_t>(files.size()));
    for (const auto &f : files)
        b.str(f.first).u32(static_cast<uint32_t>(f.second.size())).raw(f.second);
    b.str(webText);
}

void writeSchedule(ShowBytes &b, const ScheduleValues &s)
{
    // The pattern byte, every body byte, then the hour and the minute.
    b.u8(s.pattern);
    for (uint8_t x : s.body)
        b.u8(x);
    b.u8(s.hour).u8(s.minute);
}

void writeDALIGroup(ShowBytes &b, const DALIGroupValues &g)
{
    b.u16(302).u16(g.id);
    // The group number is written only from 418.
    if (b.version() >= 418)
        b.u32(g.groupNumber);
    b.utf8(g.name);
    for (uint8_t m : g.members)
        b.u8(m);
    b.u16(303);
}

void writeDALIInterface(ShowBytes &b, const DALIInterfaceValues &d)
{
    const uint16_t v = b.version();
    b.u16(296).u16(d.id).count(static_cast<uint32_t>(d.addressTable.size()));
    for (uint32_t entry : d.addressTable) {
        // Address entries take 32 bits below version 123 and 16 bits from 123, where higher bits
        // are dropped.
        if (v < 123)
            b.u32(entry);
        else
            b.u16(static_cast<uint16_t>(entry));
    }
    // Groups and the name start at 116, and the two flags at 119 and 121.
    if (v >= 116) {
        b.u16(static_cast<uint16_t>(d.groups.size()));
        for (const DALIGroupValues &g : d.groups)
            writeDALIGroup(b, g);
        b.utf8(d.name);
    }
    if (v >= 119)
        b.boolean(d.flag1);
    if (v >= 121)
        b.boolean(d.flag2);
    if (v >= 416) {
        b.boolean(d.emergencyTestEnabled);
        // The test flags and both schedules follow only when the emergency test is enabled.
        if (d.emergencyTestEnabled) {
            b.boolean(d.testFlag1).boolean(d.testFlag2);
            writeSchedule(b, d.first);
            writeSchedule(b, d.second);
        }
    }
    b.u16(297);
}

void writeDALIFixture(ShowBytes &b, const DALIFixtureValues &f)
{
    const uint16_t v = b.version();
    b.u16(298).u16(f.id).u16(f.fixtureId);
    for (uint8_t x : f.bytes6)
        b.u8(x);
    if (v >= 401)
        b.u8(f.byte5).u8(f.byte6);
    // Versions up to 115 carry eighteen fixed filler bytes here.
    if (v <= 115)
        b.raw(std::string(16, '\x55')).raw(std::string(2, '\x66'));
    if (v >= 416)
        b.u8(f.byte7);
    // The text starts at 430 and the flag at 428, so versions 428 and 429 write the flag without
    // the text.
    if (v >= 430)
        b.utf8(f.text);
    if (v >= 428)
        b.boolean(f.flag);
    b.u16(299);
}

std::string daliBlock(uint16_t version, const std::vector<DALIFixtureValues> &daliFixtures)
{
    // Shorthand for a block with DALI fixtures only and no interfaces or scenes.
    return daliBlock(version, {}, daliFixtures, {});
}

std::string daliBlock(uint16_t version, const std::vector<DALIInterfaceValues> &interfaces,
                      const std::vector<DALIFixtureValues> &daliFixtures,
                      const std::vector<DALISceneValues> &scenes)
{
    ShowBytes b(version);
    b.u16(static_cast<uint16_t>(interfaces.size()));
    for (const DALIInterfaceValues &d : interfaces)
        writeDALIInterface(b, d);
    b.u16(static_cast<uint16_t>(daliFixtures.size()));
    for (const DALIFixtureValues &f : daliFixtures)
        writeDALIFixture(b, f);
    // The scene list exists only from 116.
    if (version >= 116) {
        b.u16(static_cast<uint16_t>(scenes.size()));
        for (const DALISceneValues &s : scenes)
            writeDALIScene(b, s);
    }
    if (version >= 417) {
        // The two component flags, then two monthly schedules: every month, first week,
        // weekday 0, 00:00.
        b.u8(0).u8(1);
        for (int schedule = 0; schedule < 2; ++schedule)
            b.u8(2).u8(1).u8(0).u8(1).u8(0).u8(0).u8(0);
    }
    return b.data();
}

void writeDALIScene(ShowBytes &b, const DALISceneValues &s)
{
    // The levels are written as pairs of an id and a byte, and the record opens and closes with
    // 300.
    b.u16(300).u16(s.id).utf8(s.name).count(static_cast<uint32_t>(s.levels.size()));
    for (const auto &l : s.levels)
        b.u32(l.first).u8(l.second);
    b.u16(300);
}

void writeDALIComponent(ShowBytes &b, const DALIComponentValues &d)
{
    const uint16_t v = b.version();
    if (v >= 47)
        b.u16(0).u16(0); // interface block, DALI fixture block
    if (v >= 116)
        b.u16(0); // scene block
    if (v >= 417) {
        // Unlike daliBlock, the three lists are always written as empty counts. The flags and both
        // schedules come from the values given, from 417.
        b.u8(d.flag1).u8(d.flag2);
        writeSchedule(b, d.first);
        writeSchedule(b, d.second);
    }
}

void writeExpansionModuleComponent(ShowBytes &b, const ExpansionValues &e)
{
    const uint16_t v = b.version();
    b.u16(0); // module lists
    if (v >= 53) {
        // No count precedes the buses or sources, so the size of each vector alone sets how many
        // are written.
        for (const TimecodeBusValues &bus : e.timecodeBuses)
            b.boolean(bus.used).u16(bus.regenFrames).u16(bus.ignoreJumpFrames);
    }
    if (v >= 79) {
        for (const AudioBusValues &bus : e.audioBuses) {
            b.boolean(bus.used);
            // Each audio bus gains its band count from 351.
            if (v >= 351)
                b.u32(bus.bands);
        }
    }
    if (v >= 70) {
        for (const EthernetSourceValues &source : e.ethernetSources)
            b.u32(source.address).u16(source.port).u16(source.type);
    }
    if (v >= 361)
        b.count(0); // DALI outputs
}

void writeModuleList(ShowBytes &b, uint16_t id, const std::vector<ModuleValues> &modules)
{
    b.u16(id);
    // Up to version 12 a list is its id and seventeen zero bytes. Later a count follows, then each
    // module's type (twice from 30) and its raw settings.
    if (b.version() <= 12) {
        b.zeros(17);
        return;
    }
    b.u16(static_cast<uint16_t>(modules.size()));
    for (const ModuleValues &m : modules) {
        b.u16(m.type);
        if (b.version() >= 30)
            b.u16(m.type);
        b.raw(m.settings);
    }
}

void writeMediaClip(ShowBytes &b, const ClipValues &c)
{
    const uint16_t v = b.version();
    // Versions up to 16 frame the clip with 0x1818 and 0x1919. From 203 the id, name and value sit
    // in an inner 312/313 frame, while older versions write the value after the path.
    b.u16(v <= 16 ? 0x1818 : 294);
    if (v >= 203)
        b.u16(312).u16(c.id).utf8(c.name).u32(c.value).u16(313);
    else
        b.u16(c.id).utf8(c.name);
    b.u32(c.unused).str(c.path);
    if (v <= 202)
        b.u32(c.value);
    b.u16(v <= 16 ? 0x1919 : 295);
}

void writeMediaSlot(ShowBytes &b, const SlotValues &s)
{
    // The slot opens and closes with the same word, 326.
    b.u16(326).u16(s.id).utf8(s.name).u32(s.value1).u32(s.value2).u16(326);
}

} // namespace V1Test
