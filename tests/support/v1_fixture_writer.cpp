/*
 * Builds, for tests, the byte layouts of version-1 fixture records and splices them into whole
 * show files. Each record writer reads the version from the ShowBytes it is given and writes or
 * skips fields by version. The writers call down a fixed chain: fixture calls modelSpec and
 * guiData, fixtureElement calls modelElement (which calls parameter, range and patchPoint) and
 * patchRecord, and palette calls look, which calls lookElement. The *Block functions put a u16
 * count and the records into a fresh ShowBytes of one version. showWithFixtures then places those
 * strings between the sections V1ShowWriter writes.
 */
#include "support/v1_fixture_writer.h"

#include <cstring>

namespace V1Test {

namespace {

// Writes least significant byte first: 0x01020304 becomes 04 03 02 01.
void putU32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Copies the double's bit pattern into an integer with memcpy and writes its eight bytes low
// first, so an IEEE 1.0 (0x3FF0000000000000) gives six zero bytes then F0 3F.
void putDouble(std::string &out, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

} // namespace

// The blob does not depend on the file version. It holds the magic, a two-byte word, counted point
// pairs of doubles, counted primaries (length-prefixed text and three doubles), then eleven bytes
// per primary, then counted vertices and counted triangles.
std::string calibrationBlob(const BlobValues &b)
{
    std::string out;
    putU32(out, b.magic);
    // The word goes low byte first, then high byte.
    out.push_back(static_cast<char>(b.word & 0xFF));
    out.push_back(static_cast<char>(b.word >> 8));
    putU32(out, static_cast<uint32_t>(b.points.size()));
    for (const auto &p : b.points) {
        putDouble(out, p.first);
        putDouble(out, p.second);
    }
    putU32(out, static_cast<uint32_t>(b.primaries.size()));
    for (const BlobPrimary &p : b.primaries) {
        putU32(out, static_cast<uint32_t>(p.text.size()));
        out += p.text;
        putDouble(out, p.a);
        putDouble(out, p.b);
        putDouble(out, p.c);
    }
    // The eleven-byte tails follow all primaries rather than each one; substr cuts longer strings
    // to 11, while a shorter string is written as it is and makes the blob that much shorter.
    for (const BlobPrimary &p : b.primaries)
        out += p.elevenBytes.substr(0, 11);
    putU32(out, static_cast<uint32_t>(b.vertices.size()));
    for (const BlobVertex &v : b.vertices) {
        putDouble(out, v.u);
        putDouble(out, v.v);
        putDouble(out, v.X);
        putDouble(out, v.Y);
        putDouble(out, v.Z);
        out.push_back(static_cast<char>(v.flag));
    }
    // The count is of triangles, and each triangle's indices follow as u32 values in order.
    putU32(out, static_cast<uint32_t>(b.triangles.size()));
    for (const auto &t : b.triangles)
        for (uint32_t index : t)
            putU32(out, index);
    return out;
}

// Each entry's blob is preceded by a counted length, then the key entries map a manufacturer and
// model key to a file index.
void keyedCalibrationBlock(ShowBytes &b, const std::vector<CalibrationEntry> &entries,
                           const std::vector<CalibrationKeyEntry> &keys)
{
    b.u16(static_cast<uint16_t>(entries.size()));
    for (const CalibrationEntry &e : entries)
        b.u16(e.id).count(static_cast<uint32_t>(e.blob.size())).raw(e.blob);
    b.count(static_cast<uint32_t>(keys.size()));
    for (const CalibrationKeyEntry &k : keys)
        b.u16(k.manufacturerId).u16(k.modelKey).u32(k.fileIndex);
}

// Unlike the keyed block, a legacy entry's blob follows its number with no length before it, so
// its size must be exactly what the layout expects.
void legacyCalibrationBlock(ShowBytes &b, const std::vector<LegacyCalibrationEntry> &entries,
                            const std::vector<std::pair<std::string, uint16_t>> &names)
{
    b.u16(static_cast<uint16_t>(entries.size()));
    for (const LegacyCalibrationEntry &e : entries)
        b.u16(e.legacyNumber).raw(e.blob);
    b.count(static_cast<uint32_t>(names.size()));
    for (const auto &n : names)
        b.str(n.first).u16(n.second);
}

void range(ShowBytes &b, const RangeValues &r)
{
    b.marker(0x0909, 266)
        .u16(r.start)
        .u16(r.end)
        .str(r.label)
        .u16(r.flags)
        .u16(r.rangeMode)
        .marker(0x0A0A, 267);
}

// The ranges have a u16 count and the dimmer curve id is written only from version 78; the 264 and
// 265 markers enclose the whole parameter.
void parameter(ShowBytes &b, const ParameterValues &p)
{
    b.marker(0x0707, 264).u16(p.type).u16(p.functionId);
    b.u16(p.patchOffset).u16(p.highlightValue).u16(p.maxValue).u16(p.crossfade);
    b.u8(p.inverted).u8(p.isVirtual).u8(p.intensityLinked);
    b.u16(static_cast<uint16_t>(p.ranges.size()));
    for (const RangeValues &r : p.ranges)
        range(b, r);
    if (b.version() >= 78)
        b.u16(p.dimmerCurveId);
    b.marker(0x0808, 265);
}

void patchPoint(ShowBytes &b, const PatchPointValues &p)
{
    b.marker(0x3030, 274).u8(p.type).u16(p.channelCount).marker(0x4040, 275);
}

// Bytes depend on version: virtualByte for 49..301, hiddenByte before 302, calibrationByte for
// 111..301, flags from 302 and legacyCalibration for 304..352. At version 200 the element ends
// with virtual, hidden, dimensions and calibration byte; at 320 it ends with dimensions, flags and
// legacyCalibration.
void modelElement(ShowBytes &b, const ModelElementValues &e)
{
    const uint16_t v = b.version();
    b.u16(e.id).str(e.name);
    b.u16(static_cast<uint16_t>(e.parameters.size()));
    for (const ParameterValues &p : e.parameters)
        parameter(b, p);
    b.u16(static_cast<uint16_t>(e.constantChannels.size()));
    for (const auto &c : e.constantChannels)
        b.u16(c.first).u8(c.second);
    b.u16(static_cast<uint16_t>(e.patchPoints.size()));
    for (const PatchPointValues &p : e.patchPoints)
        patchPoint(b, p);
    b.u16(e.panRange).u16(e.panOffset).u16(e.tiltRange).u16(e.tiltOffset).u8(e.invertTilt);
    if (v >= 49 && v <= 301)
        b.u8(e.virtualByte);
    if (v < 302)
        b.u8(e.hiddenByte);
    b.u16(e.xElDimension).u16(e.yElDimension);
    if (v >= 111 && v <= 301)
        b.u8(e.calibrationByte);
    if (v >= 302)
        b.u16(e.flags);
    if (v >= 304 && v <= 352)
        b.u16(e.legacyCalibration);
}

// Before version 11 the manufacturer and model key are cut to one byte each (0x0123 becomes 0x23).
// From 290, counted positions replace columns and rows; before that the element dimensions appear
// only from 46.
void modelSpec(ShowBytes &b, const FixtureSpecValues &s)
{
    const uint16_t v = b.version();
    b.str(s.name).u16(s.modelClass);
    if (v < 11)
        b.u8(static_cast<uint8_t>(s.manufacturerId)).u8(static_cast<uint8_t>(s.modelKey));
    else
        b.u16(s.manufacturerId).u16(s.modelKey);
    if (v >= 314)
        b.u16(s.rdmEsta).u16(s.rdmModel).u8(s.rdmMode);
    if (v >= 290) {
        b.count(static_cast<uint32_t>(s.positions.size()));
        for (const auto &p : s.positions)
            b.u16(p.first).u16(p.second);
        b.u16(s.xElDimension).u16(s.yElDimension);
    } else {
        b.u16(s.columns).u16(s.rows);
        if (v >= 46)
            b.u16(s.xElDimension).u16(s.yElDimension);
    }
    b.u32(s.auxValue);
    if (v >= 33)
        b.u32(s.dimmerCurve);
    // The emergency byte is written only for model class 9 from version 417, and the class value
    // only for class 11 from 202.
    if (s.modelClass == 9 && v >= 417)
        b.u8(s.isEmergency);
    if (s.modelClass == 11 && v >= 202)
        b.u32(s.classValue);
    if (v >= 50)
        b.u8(s.shape);
    if (v >= 63)
        b.u32(s.fixedScale);
}

// Before version 150 a patch is a single marker-bracketed record. From 150 a u16 kind comes first,
// then a body chosen by kind, with plain opening and closing words around it. At version 200, kind
// 4 writes 4, 308, 262, type, node, 263, universe, start channel, 309.
void patchRecord(ShowBytes &b, const PatchValues &p)
{
    if (b.version() < 150) {
        b.marker(0x0505, 262)
            .u8(p.patchPointType)
            .u16(p.outputNodeId)
            .u16(p.universe)
            .u16(p.startChannel);
        b.marker(0x0606, 263);
        return;
    }
    b.u16(p.kind);
    // The base writes 262 and 263 as plain u16 words around the patch-point type and output-node
    // id.
    auto base = [&]() { b.u16(262).u8(p.patchPointType).u16(p.outputNodeId).u16(263); };
    switch (p.kind) {
    case 16:
        b.u16(310);
        base();
        b.u16(p.powerSupplyId).u16(p.port).u16(p.startChannel).u16(310);
        break;
    case 512:
        b.u16(334);
        base();
        b.u16(p.offset).u16(334);
        break;
    case 1:
    case 2:
    case 4:
    case 8:
    case 32:
    case 256:
    case 1024:
        b.u16(308);
        base();
        b.u16(p.universe).u16(p.startChannel).u16(309);
        break;
    // Kinds not listed, such as 64 or a combination like 3, get only the kind word and the base.
    default:
        base(); // an unknown kind: whatever follows
        break;
    }
}

void fixtureElement(ShowBytes &b, const FixtureElementValues &e)
{
    const uint16_t v = b.version();
    b.marker(0xB0B0, 282);
    modelElement(b, e.model);
    b.u16(e.fixtureId);
    b.u16(static_cast<uint16_t>(e.patches.size()));
    for (const PatchValues &p : e.patches)
        patchRecord(b, p);
    if (v >= 63)
        b.u32(e.fixedScale);
    // The calibration manufacturer and model follow only from version 353, and only when bit 0x08
    // of the element's flags is set.
    if (v >= 353 && (e.model.flags & 0x08))
        b.u16(e.calibrationManufacturer).u16(e.calibrationModel);
    b.marker(0xC0C0, 283);
}

void guiData(ShowBytes &b, const GUIDataValues &g)
{
    const uint16_t v = b.version();
    b.marker(0x7070, 278)
        .utf8(g.name)
        .u32(g.x)
        .u32(g.y)
        .u8(g.displayFlag1)
        .u8(g.displayFlag2)
        .u16(g.rotation);
    // The plan flag is written from version 169 except in 200..211, so 205 lacks it and 212 has
    // it.
    if (v >= 169 && !(v >= 200 && v <= 211))
        b.u8(g.planFlag);
    if (v >= 60)
        b.utf8(g.comment1).utf8(g.comment2);
    // Files up to version 20 carry six fixed words; versions 18 to 20 also get the colour bytes
    // below.
    if (v <= 20)
        b.u32(1).u32(2).u32(3).u32(4).u32(5).u32(6);
    if (v >= 18)
        b.u8(g.red).u8(g.green).u8(g.blue);
    b.marker(0x8080, 279);
}

void fixture(ShowBytes &b, const FixtureValues &f)
{
    const uint16_t v = b.version();
    b.marker(0x0B0B, 268).u16(f.id);
    modelSpec(b, f.spec);
    b.u16(f.fixtureNumber).u8(f.option);
    b.u16(static_cast<uint16_t>(f.elementIds.size()));
    for (uint16_t id : f.elementIds)
        b.u16(id);
    if (v >= 20) {
        b.u16(static_cast<uint16_t>(f.valuePairs.size()));
        for (const auto &p : f.valuePairs)
            b.u32(p.first).u32(p.second);
    }
    // The patch map is counted from version 27, and each entry's second word appears only from
    // 154.
    if (v >= 27) {
        b.count(static_cast<uint32_t>(f.patchMap.size()));
        for (const auto &e : f.patchMap) {
            b.u32(e.first);
            if (v >= 154)
                b.u32(e.second);
        }
    }
    guiData(b, f.gui);
    b.marker(0x0C0C, 269);
}

void lookElement(ShowBytes &b, const LkelValues &l)
{
    const uint16_t v = b.version();
    b.marker(0x0D0D, 270);
    // Before version 96 the target id sits between fixed words: two before it and one after.
    if (v < 96)
        b.u16(0x1111).u16(0x2222);
    b.u16(l.targetId);
    if (v < 96)
        b.u16(0x3333);
    b.u16(l.functionId).u16(l.value).u16(l.crossfadePath).u16(l.flags).u16(l.fxTable);
    // The flags are masked with 0x70F to choose the effect layout. Flags 0x0406 give 1026, which
    // writes the period and two halves from version 238. Flags 0x0100 give 256, which writes the
    // period and four byte values as words at any version. Type 6 before version 238 and all other
    // types use size, period, offset and active.
    const uint16_t type = l.flags & 0x70F;
    if ((type == 6 || type == 1026) && v >= 238)
        b.u16(l.fxPeriod).u16(l.halves[0]).u16(l.halves[1]);
    else if (type == 256)
        b.u16(l.fxPeriod).u16(l.bytes[0]).u16(l.bytes[1]).u16(l.bytes[2]).u16(l.bytes[3]);
    else
        b.u16(l.fxSize).u16(l.fxPeriod).u16(l.fxOffset).u16(l.fxActive);
    b.u16(l.scale).u16(l.fxOptions).u16(l.fxOffsetStyle).u16(l.fade);
    // From version 26 the delay stands alone; before that it sits between two fixed words.
    if (v >= 26)
        b.u16(l.delay);
    else
        b.u16(0x4444).u16(l.delay).u16(0x5555);
    b.marker(0x0E0E, 271);
}

void look(ShowBytes &b, const LookValues &l)
{
    b.marker(0x0F0F, 272);
    b.count(static_cast<uint32_t>(l.lkels.size()));
    for (const LkelValues &e : l.lkels)
        lookElement(b, e);
    b.u16(l.fade);
    // Before version 26 a fixed word follows the fade.
    if (b.version() < 26)
        b.u16(0x6666);
    b.u16(l.attribute1).u16(l.attribute2);
    // Each sequence is a counted list of entries, and each entry is a u32 followed by a counted
    // list of u32 values.
    b.count(static_cast<uint32_t>(l.sequences.size()));
    for (const auto &sequence : l.sequences) {
        b.count(static_cast<uint32_t>(sequence.size()));
        for (const auto &entry : sequence) {
            b.u32(entry.first).count(static_cast<uint32_t>(entry.second.size()));
            for (uint32_t value : entry.second)
                b.u32(value);
        }
    }
    b.marker(0x1010, 273);
}

void palette(ShowBytes &b, const PaletteValues &p)
{
    b.marker(0xF0F0, 286).u16(p.id).utf8(p.name).u16(p.paletteNumber).u32(p.auxWord);
    look(b, p.look);
    // The palette's own attributes follow its look only from version 36.
    if (b.version() >= 36)
        b.u16(p.attribute1).u16(p.attribute2);
    b.marker(0x1111, 287);
}

// Stores the id big-endian in the first two key bytes; id 0x0102 gives b[0]=1, b[1]=2, and the
// other bytes keep their defaults.
KeyValues idKey(uint8_t kind, uint16_t id)
{
    KeyValues k;
    k.kind = kind;
    k.b[0] = static_cast<uint8_t>(id >> 8);
    k.b[1] = static_cast<uint8_t>(id & 0xFF);
    return k;
}

// An element key has kind 2, with the fixture id in bytes 0..1 and the element id big-endian in
// bytes 2..3.
KeyValues elementKey(uint16_t fixtureId, uint16_t elementId)
{
    KeyValues k = idKey(2, fixtureId);
    k.b[2] = static_cast<uint8_t>(elementId >> 8);
    k.b[3] = static_cast<uint8_t>(elementId & 0xFF);
    return k;
}

// Up to version 46 only the old word is written; from 47 the kind byte and then each byte of b.
void targetKey(ShowBytes &b, const KeyValues &k)
{
    if (b.version() <= 46) {
        b.u32(k.oldWord);
        return;
    }
    b.u8(k.kind);
    for (uint8_t x : k.b)
        b.u8(x);
}

void referenceGroup(ShowBytes &b, const GroupValues &g)
{
    b.marker(0xD0D0, 284).u16(g.id).u32(g.groupNumber).utf8(g.name);
    // As in modelSpec, up to version 10 the manufacturer and model are written as single bytes.
    if (b.version() <= 10)
        b.u8(static_cast<uint8_t>(g.manufacturerId)).u8(static_cast<uint8_t>(g.modelKey));
    else
        b.u16(g.manufacturerId).u16(g.modelKey);
    // The member count is a plain u32 here, not written with count().
    b.u32(static_cast<uint32_t>(g.members.size()));
    for (const KeyValues &k : g.members)
        targetKey(b, k);
    b.marker(0xE0E0, 285);
}

void pixelMatrix(ShowBytes &b, const MatrixValues &m)
{
    const uint16_t v = b.version();
    b.marker(0x1212, 288).u16(m.id).utf8(m.name).u32(m.matrixValue).u16(m.width).u16(m.height);
    // From version 126 placements are counted and carry 32-bit ids. Before that, old cell records
    // come first and then u16-counted placements whose ids are cut to 16 bits.
    if (v >= 126) {
        b.count(static_cast<uint32_t>(m.placements.size()));
        for (const PlacementValues &p : m.placements)
            b.u32(p.fixtureId).u32(p.elementId).u16(p.x).u16(p.y).u16(p.rotation);
    } else {
        b.u16(static_cast<uint16_t>(m.oldCellRecords.size()));
        for (uint16_t sub : m.oldCellRecords) {
            // Before version 10 each old record is a fixed 9 bytes. From 10 its value gives the
            // number of 5-byte sub-entries, so a value of 2 writes 6 + 2*5 = 16 bytes.
            if (v < 10) {
                b.u16(1).u16(2).u16(3).u16(4).u8(5);
            } else {
                b.u16(1).u16(2).u16(sub);
                for (uint16_t i = 0; i < sub; ++i)
                    b.u16(7).u16(8).u8(9);
            }
        }
        b.u16(static_cast<uint16_t>(m.placements.size()));
        for (const PlacementValues &p : m.placements) {
            b.u16(static_cast<uint16_t>(p.fixtureId))
                .u16(static_cast<uint16_t>(p.elementId))
                .u16(p.x)
                .u16(p.y);
            // From version 2 two fixed words sit between y and rotation.
            if (v >= 2)
                b.u16(0x1111).u16(0x2222);
            b.u16(p.rotation);
        }
    }
    b.marker(0x1313, 289);
}

namespace {

// Writes the count as u16, so more than 65535 records would wrap the count while all records are
// still written.
template <class Values>
std::string recordBlock(uint16_t version, const std::vector<Values> &records,
                        void (*write)(ShowBytes &, const Values &))
{
    ShowBytes b(version);
    b.u16(static_cast<uint16_t>(records.size()));
    for (const Values &record : records)
        write(b, record);
    return b.data();
}

} // namespace

std::string fixtureElementsBlock(uint16_t version,
                                 const std::vector<FixtureElementValues> &elements)
{
    ShowBytes b(version);
    // From version 353 an empty calibration block and key map come before the elements; for
    // 304..352 the empty legacy block and name pairs come after them.
    if (version >= 353)
        b.u16(0).count(0); // calibrations, key map
    b.u16(static_cast<uint16_t>(elements.size()));
    for (const FixtureElementValues &e : elements)
        fixtureElement(b, e);
    if (version >= 304 && version <= 352)
        b.u16(0).count(0); // legacy calibrations, name pairs
    return b.data();
}

std::string fixturesBlock(uint16_t version, const std::vector<FixtureValues> &fixtures)
{
    return recordBlock(version, fixtures, &fixture);
}

std::string palettesBlock(uint16_t version, const std::vector<PaletteValues> &palettes)
{
    return recordBlock(version, palettes, &palette);
}

std::string referenceGroupsBlock(uint16_t version, const std::vector<GroupValues> &groups)
{
    return recordBlock(version, groups, &referenceGroup);
}

std::string pixelMatricesBlock(uint16_t version, const std::vector<MatrixValues> &matrices)
{
    return recordBlock(version, matrices, &pixelMatrix);
}

// Writes a whole show through V1ShowWriter in the file's section order and splices each supplied
// block in raw. An empty block string becomes two zero bytes, an empty u16 count. Sections before
// and after are included by version.
std::string showWithFixtures(uint16_t version, const FixtureShowBlocks &blocks)
{
    const uint16_t v = version;
    V1ShowWriter w(version);
    w.fileHeader();
    w.showHeader();
    w.showBaseBlock();
    w.functionBlock();
    w.outputNodeComponent();
    w.expansionModuleComponent();
    ShowBytes &b = w.bytes();
    auto emptyCalibrations = [&]() { b.u16(0).count(0); };
    // Calibrations go before the elements from version 353 and after them for 304..352; an empty
    // calibrations string writes an empty count and key list in that slot.
    if (v >= 353) {
        if (blocks.calibrations.empty())
            emptyCalibrations();
        else
            b.raw(blocks.calibrations);
    }
    b.raw(blocks.elements.empty() ? std::string(2, '\0') : blocks.elements);
    if (v >= 304 && v <= 352) {
        if (blocks.calibrations.empty())
            emptyCalibrations();
        else
            b.raw(blocks.calibrations);
    }
    w.mark("fixture elements");
    w.sharedShowData();
    b.raw(blocks.palettes.empty() ? std::string(2, '\0') : blocks.palettes);
    w.mark("palettes");
    w.emptyVectorBlock("triggers");
    // The group fixel cache is present before version 164 and in 200..210 only.
    if (v < 164 || (v >= 200 && v <= 210))
        w.groupFixelCacheBlock();
    w.daliComponent();
    if (v >= 64)
        w.customWebInterfaceComponent();
    if (v >= 84)
        w.qenComponent();
    if (v >= 219)
        w.dynamicTextComponent();
    if (v >= 307)
        w.emptyVectorBlock("media slots");
    if (v >= 377)
        w.emptyVectorBlock("touch-panel controllers");
    w.showIdentity();
    b.raw(blocks.fixtures.empty() ? std::string(2, '\0') : blocks.fixtures);
    w.mark("fixtures");
    if (v >= 200)
        w.ndyComponent();
    b.raw(blocks.groups.empty() ? std::string(2, '\0') : blocks.groups);
    w.mark("groups");
    w.emptyVectorBlock("media clips");
    b.raw(blocks.pixelMatrices.empty() ? std::string(2, '\0') : blocks.pixelMatrices);
    w.mark("pixel matrices");
    if (v >= 227)
        w.emptyVectorBlock("custom presets");
    w.emptyVectorBlock("timelines");
    w.usageTracker();
    w.timelineShowProperties();
    w.trailer();
    return w.data();
}

} // namespace V1Test
