/*
 * Tests the stream form of fixture models: exact bytes of saved records, round trips through the
 * binary and text forms, and loading the layouts of older archive versions. Helpers write the
 * older layouts by hand. Each piece that a version lacks or stores differently is written only for
 * the versions that have it, and `sampleAsStoredIn` strips the same pieces from the expected
 * model. The remaining tests cover refused counts, renumbering of legacy function ids, copying,
 * cleaning, and the key ordering.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "frelm_core/stream_containers.h"
#include "frelm_core/tag_registry.h"
#include "model/fixtures/fixture_model.h"
#include "model/object_base_box.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

// ---------------------------------------------------------------------------------------
// A sample model, and the layouts in which archives of older versions stored it, written
// field by field from the record layouts of each version.

const QUuid sampleUuid(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));

// Fills every part of the model with values that differ from the cleaned defaults, so a field the
// reader skips or misplaces makes the comparison after a load fail.
FixtureModel sampleModel()
{
    FixtureModel m;
    m.spec.key = {12, 0x0041};
    m.spec.rdmKeys = {RDMKey(0x1234, 0x0102, 3)};
    m.spec.uuid = sampleUuid;
    m.spec.name = QStringLiteral("Bar");
    m.spec.modelClass = FixModelClassLed;
    m.spec.shape = FixModelShapeSquare;
    m.spec.elementDimensionX = 8;
    m.spec.elementDimensionY = 2;
    // Geometry cells are fixed point with 65536 per unit, so these are the cells (3, 1) and (0, 0)
    // that `writeOldSpec` scales or writes raw.
    m.spec.geometry = {{196608, 65536}, {0, 0}};
    // A negative value shows that the sign survives the 64-bit form, where it is stored as
    // FFFFFFFFFFFFFFFB.
    m.spec.opaqueValue = -5;
    m.spec.dimmerCurve = 2;
    m.spec.personality = 7;
    m.spec.generatorVersion = 0x0102;

    FixtureModelElement e;
    e.name = QStringLiteral("Head");
    Parameter p;
    p.type = ParamTypeLtp8Bit;
    p.patchOffset = 0;
    p.highlightValue = 255;
    p.dimmerCurve = 3;
    p.ranges = {ParamRange(0, 255, QStringLiteral("Full"), ParamRange::Proportional, RangeMode(1))};
    e.parameters[0] = p;
    e.constantChannels = {{1, 0x80}};
    e.duplicateChannels = {{2, 0}};
    e.hueChannels = {3};
    // The archive writers store these as patch point types 0 and 1, each with value 2.
    e.patchPoints = {{PatchPoint::Intensity, 2}, {PatchPoint::Fixture, 2}};
    e.panDeflection = 540;
    e.tiltOffset = 10;
    e.invertTilt = true;
    e.flags = FixtureModelElement::InvertIntensity;
    m.elements = {e};

    m.patchMap = {PatchMapEntry(PatchPoint::Fixture, 0)};
    m.patchPointNames = {{1, QStringLiteral("Part 1")}};
    HueTable hue;
    hue.whiteValue = 200;
    // The step values wrap at 256 through the `uint8_t` cast, and `oldModelBytes` writes the same
    // sequence.
    for (std::uint32_t i = 0; i < HueTable::StepCount; ++i)
        hue.table[i] = static_cast<std::uint8_t>(i * 7);
    m.hueTables = {hue};
    return m;
}

// What an archive of a version holds of the sample.
FixtureModel sampleAsStoredIn(std::uint16_t version)
{
    // The version limits here mirror the `if` gates of the writers below. Changing one side
    // without the other makes the VersionGates test fail.
    FixtureModel m = sampleModel();
    if (version < 7)
        m.spec.uuid = QUuid();
    if (version < 73) {
        m.hueTables.clear();
        m.elements[0].hueChannels.clear();
    }
    // Duplicate channels exist only in versions 114 to 119 and from 144 on, so the archives in
    // between hold none.
    if (!((version >= 114 && version <= 119) || version >= 144))
        m.elements[0].duplicateChannels.clear();
    return m;
}

// Writes the specification record. The key comes first, then the RDM key, which is one bare key
// before version 110 and a counted set of tagged keys from 110 on. The uuid follows only from
// version 7.
void writeOldSpec(OutStream &out, std::uint16_t v)
{
    out << std::uint16_t(12) << std::uint16_t(0x0041);
    if (v >= 110) {
        out.writeStartTag(TAG_set, true);
        out << 1u;
        out.writeStartTag(297, true);
        out << std::uint16_t(0x1234) << std::uint16_t(0x0102) << std::uint8_t(3);
        out.writeEndTag(297);
        out.writeEndTag(TAG_set);
    } else {
        out << std::uint16_t(0x1234) << std::uint16_t(0x0102) << std::uint8_t(3);
    }
    if (v >= 7)
        out << sampleUuid;
    // Holds the name, then one byte each for class and shape, then the element dimensions 8 by 2.
    out << QStringLiteral("Bar") << std::uint8_t(4) << std::uint8_t(0) << std::uint16_t(8)
        << std::uint16_t(2);
    out.writeStartTag(TAG_vector, true);
    out << 2u;
    // Geometry cells are 32-bit fixed point from version 55, except in version 62, which went back
    // to 16-bit whole numbers.
    const bool wide = v >= 55 && v != 62;
    for (const auto &cell : {std::pair<int, int>(3, 1), std::pair<int, int>(0, 0)}) {
        out.writeStartTag(TAG_pair, true);
        if (wide)
            out << std::int32_t(cell.first * 65536) << std::int32_t(cell.second * 65536);
        else
            out << std::uint16_t(cell.first) << std::uint16_t(cell.second);
        out.writeEndTag(TAG_pair);
    }
    out.writeEndTag(TAG_vector);
    // The opaque value -5 is stored as a sign-extended 64-bit pattern, followed by dimmer curve 2,
    // personality 7 and generator version 0x0102.
    out << 0xFFFFFFFFFFFFFFFBull << std::uint8_t(2) << std::uint16_t(7) << std::uint16_t(0x0102);
}

// Writes a parameter body matching the sample's `Parameter`: the leading values, then the dimmer
// curve 3, then a vector with one range from 0 to 255 named "Full" whose mode sits in its own
// nested tag.
void writeOldParameter(OutStream &out, std::uint16_t v)
{
    out << std::uint8_t(0) << std::uint16_t(0) << std::uint16_t(0) << std::uint16_t(255)
        << std::uint8_t(1) << false << false;
    // Versions up to 61 carry one extra boolean here, which the reader must skip so that the
    // dimmer curve that follows lands in the right field.
    if (v <= 61)
        out << true; // dropped
    out << std::uint16_t(3);
    out.writeStartTag(TAG_vector, true);
    out << 1u;
    out.writeStartTag(113, true);
    out << std::uint16_t(0) << std::uint16_t(255) << QStringLiteral("Full") << std::uint16_t(2);
    out.writeStartTag(112, true);
    out << std::uint16_t(1);
    out.writeEndTag(112);
    out.writeEndTag(113);
    out.writeEndTag(TAG_vector);
}

// An element with the sample's channels and the given parameters (function id, then the
// body written by `parameter`).
void writeOldElement(OutStream &out, std::uint16_t v, std::uint16_t flags,
                     const std::vector<std::uint32_t> &functionIds)
{
    out << QStringLiteral("Head") << std::uint16_t(0) << std::uint16_t(1);
    out.writeStartTag(TAG_map, true);
    // Each map entry is the function id followed by a tagged parameter, so the ids given here
    // become the keys of `parameters` after a load.
    out << static_cast<unsigned int>(functionIds.size());
    for (std::uint32_t id : functionIds) {
        out << id;
        out.writeStartTag(114, true);
        writeOldParameter(out, v);
        out.writeEndTag(114);
    }
    out.writeEndTag(TAG_map);
    out.writeStartTag(TAG_vector, true);
    out << 1u;
    out.writeStartTag(115, true);
    out << std::uint16_t(1) << std::uint8_t(0x80);
    out.writeEndTag(115);
    out.writeEndTag(TAG_vector);
    // The duplicate channel vector is present under the same version ranges that
    // `sampleAsStoredIn` checks.
    if ((v >= 114 && v <= 119) || v >= 144) {
        out.writeStartTag(TAG_vector, true);
        out << 1u;
        out.writeStartTag(299, true);
        out << std::uint16_t(2) << std::uint16_t(0);
        out.writeEndTag(299);
        out.writeEndTag(TAG_vector);
    }
    // The hue channel vector appears only from version 73, together with the hue tables in
    // `oldModelBytes`.
    if (v >= 73) {
        out.writeStartTag(TAG_vector, true);
        out << 1u << std::uint16_t(3);
        out.writeEndTag(TAG_vector);
    }
    out.writeStartTag(TAG_list, true);
    out << 2u;
    for (std::uint8_t type : {0, 1}) {
        out.writeStartTag(116, true);
        out << type;
        // Up to version 119 each patch point holds an extra 16-bit value between its type and its
        // value, and the reader drops it.
        if (v <= 119)
            out << std::int16_t(0x7777); // dropped
        out << std::uint16_t(2);
        out.writeEndTag(116);
    }
    out.writeEndTag(TAG_list);
    // Trailing values are pan deflection 540, then a zero, then tilt deflection 220, tilt offset
    // 10, invert tilt and the flags. This is the same order as the cleaned element bytes in
    // RecordBytes.
    out << std::uint16_t(540) << std::uint16_t(0) << std::uint16_t(220) << std::uint16_t(10) << true
        << flags;
    // Versions up to 61 end the element with two more 16-bit values, which the reader discards.
    if (v <= 61)
        out << std::uint16_t(0xAAAA) << std::uint16_t(0xBBBB); // dropped
}

// Builds a whole model archive of version `v`: the tagged specification, one element, one patch
// map entry, one patch point name and, from version 73, one hue table.
QByteArray oldModelBytes(std::uint16_t v)
{
    return binaryBytes([v](OutStream &out) {
        out.writeStartTag(121, true);
        writeOldSpec(out, v);
        out.writeEndTag(121);
        out.writeStartTag(TAG_vector, true);
        out << 1u;
        out.writeStartTag(130, true);
        writeOldElement(out, v, FixtureModelElement::InvertIntensity, {0});
        out.writeEndTag(130);
        out.writeEndTag(TAG_vector);
        out.writeStartTag(TAG_vector, true);
        out << 1u;
        out.writeStartTag(124, true);
        // Patch map entry with point type 1 and value 0, the same bytes that
        // `PatchMapEntry(PatchPoint::Fixture, 0)` saves.
        out << std::uint8_t(1) << std::uint16_t(0);
        out.writeEndTag(124);
        out.writeEndTag(TAG_vector);
        out.writeStartTag(TAG_map, true);
        // Map of one entry, key 1 to "Part 1", matching `patchPointNames` of the sample.
        out << 1u << 1u << QStringLiteral("Part 1");
        out.writeEndTag(TAG_map);
        if (v >= 73) {
            out.writeStartTag(TAG_vector, true);
            out << 1u;
            out.writeStartTag(270, true);
            out << std::uint8_t(200);
            out.writeStartTag(TAG_array, true);
            // A full table of 2048 steps, the most the reader accepts. OversizedCountsAreRefused
            // shows that 2049 steps throws.
            out << 2048u;
            for (std::uint32_t i = 0; i < 2048; ++i)
                out << static_cast<std::uint8_t>(i * 7);
            out.writeEndTag(TAG_array);
            out.writeEndTag(270);
            out.writeEndTag(TAG_vector);
        }
    });
}

// Loads a single record of type T from bytes written for `version`, by wrapping it in a `ValueBox`
// so it can go through `loadBytes` like a whole object.
template <class T>
T loadedRecord(const QByteArray &bytes, std::uint16_t version)
{
    Quorvel::ValueBox<T> box;
    loadBytes(box, bytes, version);
    return box.value;
}

// ---------------------------------------------------------------------------------------

TEST(FixtureModelStream, DefaultModelSavesTheDefaultSpecification)
{
    const FixtureModel model;
    // A default-constructed model has the object id 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, model.getObjectId());
    EXPECT_TRUE(sameBytes(hexBytes("0079"                             // spec
                                   "FFFF FFFF"                        // key
                                   "0009 00000000"                    // no RDM keys
                                   "00000000000000000000000000000000" // null uuid
                                   "FFFFFFFF"                         // empty name
                                   "00 01"     // class unknown, shape circular
                                   "FFFF FFFF" // dimensions not initialised
                                   "0006 00000001 0010 00000000 00000000" // one point (0, 0)
                                   "0000000000000000"                     // opaque value
                                   "00 FFFF FFFF"    // dimmer curve, personality, generator
                                   "0006 00000000"   // elements
                                   "0006 00000000"   // patch map
                                   "0008 00000000"   // patch point names
                                   "0006 00000000"), // hue tables
                          savedBytes(model)));

    FixtureModel loaded;
    // Loading replaces the geometry instead of appending to it, so the extra point must be gone
    // for the comparison to hold.
    loaded.spec.geometry.push_back({5, 5}); // replaced by the load
    loadBytes(loaded, savedBytes(model), CurrentVersion);
    EXPECT_EQ(model, loaded);
    FixtureModel fromText;
    textRoundTrip(model, fromText);
    EXPECT_EQ(model, fromText);
}

TEST(FixtureModelStream, RecordBytes)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray()> save;
        const char *hex;
    };
    // Each case saves a record on its own and compares the exact bytes, which pins the field order
    // and widths of each record type.
    const Case cases[] = {
        {"cleaned parameter: unset type as FF",
         [] {
             Parameter p;
             p.ranges = {ParamRange(1, 2, QString(), ParamRange::Inverted, RangeMode(0x0404))};
             // A parameter whose type was never set saves its type byte as FF.
             return binaryBytes([&](OutStream &out) { p.save(out); });
         },
         "FF FFFF 0000 0000 01 00 00 0000 0006 00000001 "
         "0071 0001 0002 FFFFFFFF 0008 0070 0404"},
        {"cleaned element",
         [] {
             FixtureModelElement e;
             return binaryBytes([&](OutStream &out) { e.save(out); });
         },
         "FFFFFFFF 0000 0001 0008 00000000 0006 00000000 0006 00000000 0006 00000000 "
         "0007 00000000 0168 0000 00DC 0000 00 0000"},
        {"patch point, patch map entry, constant and duplicate channels",
         [] {
             return binaryBytes([](OutStream &out) {
                 PatchPointData{PatchPoint::Fixture, 3}.save(out);
                 PatchMapEntry(2, 9).save(out);
                 ConstChanInfo{4, 0x7F}.save(out);
                 DuplicateChanInfo{5, 1}.save(out);
                 RDMKey(1, 2, 3).save(out);
             });
         },
         "01 0003  02 0009  0004 7F  0005 0001  0001 0002 03"},
    };
    // The case name is streamed into the failure message so a mismatch names its case.
    for (const Case &c : cases)
        EXPECT_TRUE(sameBytes(hexBytes(c.hex), c.save())) << c.name;
}

TEST(FixtureModelStream, SampleRoundTripsInBothForms)
{
    const FixtureModel model = sampleModel();
    // The opaque value is written sign-extended to 64 bits.
    EXPECT_NE(-1, savedBytes(model).indexOf(hexBytes("FFFFFFFFFFFFFFFB")));

    FixtureModel binary;
    loadBytes(binary, savedBytes(model), CurrentVersion);
    EXPECT_EQ(model, binary);
    FixtureModel text;
    textRoundTrip(model, text);
    EXPECT_EQ(model, text);
    // The text form also keeps the sign of the opaque value.
    EXPECT_EQ(-5, text.spec.opaqueValue);
}

// Each archive version loads the layout it was written in, down to the last byte.
TEST(FixtureModelStream, VersionGates)
{
    struct Case
    {
        std::uint16_t version;
        const char *what;
    };
    // The versions sit on each side of every gate in the writers: uuid at 7, wide geometry at 55
    // with 62 as the exception, hue data at 73, the RDM set at 110, duplicate channels at 114 to
    // 119 and from 144, and dropped values up to 61 and up to 119.
    const Case cases[] = {
        {5, "no uuid, one RDM key, u16 geometry, dropped values"},
        {7, "uuid"},
        {54, "u16 geometry"},
        {55, "i32 geometry"},
        {61, "dropped values of elements and parameters"},
        {62, "u16 geometry again"},
        {63, "i32 geometry"},
        {72, "no hue channels, no hue tables"},
        {73, "hue channels and tables"},
        {109, "one RDM key, unframed"},
        {110, "RDM key set"},
        {113, "no duplicate channels"},
        {114, "duplicate channels"},
        {118, "duplicate channels"},
        {119, "duplicate channels, dropped patch point value"},
        {120, "no duplicate channels, no dropped patch point value"},
        {130, "no duplicate channels"},
        {143, "no duplicate channels"},
        {144, "duplicate channels"},
        {150, "duplicate channels"},
        {146, "current"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + ": " + c.what);
        FixtureModel loaded;
        // Loading reads with the same version the bytes were written for, so a reader that
        // consumes too few or too many bytes for that version misaligns the fields after it.
        EXPECT_NO_THROW(loadBytes(loaded, oldModelBytes(c.version), c.version));
        EXPECT_EQ(sampleAsStoredIn(c.version), loaded);
    }
    // The current writer writes what the current reader reads.
    EXPECT_TRUE(sameBytes(oldModelBytes(CurrentVersion), savedBytes(sampleModel())));
}

// Versions 54 and 62 store whole-number cells, and the loader scales them by 65536. Cell (3, 1)
// becomes 196608 and 65536.
TEST(FixtureModelStream, OldGeometryCellsBecomeFixedPoint)
{
    for (std::uint16_t version : {54, 62}) {
        FixtureModel loaded;
        loadBytes(loaded, oldModelBytes(version), version);
        ASSERT_EQ(2u, loaded.spec.geometry.size());
        EXPECT_EQ(196608, loaded.spec.geometry[0].first) << version;
        EXPECT_EQ(65536, loaded.spec.geometry[0].second) << version;
    }
}

TEST(FixtureModelStream, OneUnsetRdmKeyOfOldArchivesIsKept)
{
    // A version 109 specification with no tags around the single RDM key, whose fields are all
    // ones, and with an empty geometry vector.
    const QByteArray bytes = binaryBytes([](OutStream &out) {
        out << std::uint16_t(1) << std::uint16_t(2) << std::uint16_t(0xFFFF)
            << std::uint16_t(0xFFFF) << std::uint8_t(0xFF) << QUuid() << QString()
            << std::uint8_t(0) << std::uint8_t(1) << std::uint16_t(4) << std::uint16_t(4);
        out.writeStartTag(TAG_vector, true);
        out << 0u;
        out.writeEndTag(TAG_vector);
        out << 0ull << std::uint8_t(0) << std::uint16_t(0) << std::uint16_t(0);
    });
    const FixtureModelSpec spec = loadedRecord<FixtureModelSpec>(bytes, 109);
    // The unset key is kept as one default `RDMKey` in the set rather than being dropped.
    EXPECT_EQ(std::set<RDMKey>{RDMKey()}, spec.rdmKeys);
    // An empty stored geometry stays empty and is not replaced by the cleaned default point.
    EXPECT_TRUE(spec.geometry.empty());
}

// Damaged counts are refused before anything is allocated for them.
TEST(FixtureModelStream, OversizedCountsAreRefused)
{
    const QByteArray longHueTable = binaryBytes([](OutStream &out) {
        out << std::uint8_t(1);
        out.writeStartTag(TAG_array, true);
        out << 2049u;
        for (int i = 0; i < 2049; ++i)
            out << std::uint8_t(1);
        out.writeEndTag(TAG_array);
    });
    Quorvel::ValueBox<HueTable> table;
    // The load must throw `std::runtime_error` with this exact message. Reaching the next line
    // means the oversized table was accepted.
    try {
        loadBytes(table, longHueTable, CurrentVersion);
        ADD_FAILURE() << "a hue table of 2049 steps was read";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Hue table with more than 2048 steps"), e.what());
    }

    // More elements than a 16-bit element index numbers, with room for their start tags.
    const QByteArray manyElements = binaryBytes([](OutStream &out) {
        out << FixtureModelSpec();
        out.writeStartTag(TAG_vector, true);
        // 65537 is one more than a 16-bit index can number, since 0 through 65535 gives 65536
        // values.
        out << 65537u;
        const QByteArray padding(2 * 65537, '\0');
        out.writeRawData(padding.constData(), padding.size());
    });
    FixtureModel model;
    try {
        loadBytes(model, manyElements, CurrentVersion);
        ADD_FAILURE() << "65537 elements were read";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Fixture model with more elements than an element index numbers"),
                  e.what());
    }
    // The refusal happens before any element is stored, so the model is left with no elements.
    EXPECT_TRUE(model.elements.empty());
}

TEST(FixtureModelStream, ShortHueTableFillsTheFirstSteps)
{
    const QByteArray bytes = binaryBytes([](OutStream &out) {
        out << std::uint8_t(9);
        out.writeStartTag(TAG_array, true);
        // Only two steps are stored, so the loaded table must fill steps 0 and 1 and leave the
        // rest.
        out << 2u << std::uint8_t(5) << std::uint8_t(6);
        out.writeEndTag(TAG_array);
    });
    const HueTable table = loadedRecord<HueTable>(bytes, CurrentVersion);
    EXPECT_EQ(9, table.whiteValue);
    EXPECT_EQ(5, table.table[0]);
    EXPECT_EQ(6, table.table[1]);
    // Steps past the stored ones stay 0, up to the last step, 2047.
    EXPECT_EQ(0, table.table[2]);
    EXPECT_EQ(0, table.table[2047]);
}

// Archives of version 35 and older numbered the warm/cool white and the virtual hue,
// saturation and brightness parameters differently.
TEST(FixtureModelStream, LegacyFunctionRenumbering)
{
    using IdList = std::vector<std::uint32_t>;
    struct Case
    {
        const char *name;
        std::uint16_t version;
        std::uint16_t flags;
        IdList stored;
        IdList loaded;
        std::uint16_t loadedFlags;
        // Each listed id must load as a default `Parameter`, because the loader added it and did
        // not read it.
        IdList cleanedIds; // ids that hold a cleaned parameter after the load
    };
    const std::uint16_t wcw = FixtureModelElement::WarmCoolWhite;
    const std::uint16_t sub = FixtureModelElement::WhiteModeSubtractive;
    const std::uint16_t hsb = FixtureModelElement::HasVirtualHsb;
    // At version 30 with WarmCoolWhite, ids 23 and 24 trade places. A lone 23 becomes 24, and 23
    // is added as a cleaned parameter. WhiteModeSubtractive is removed from the flags. With
    // HasVirtualHsb and all of 23, 24 and 25 present, each id is raised by 2, and this takes
    // precedence over the warm/cool exchange. Version 36 keeps the stored ids.
    const Case cases[] = {
        {"warm/cool white exchange", 30, wcw, {0, 23, 24}, {0, 23, 24}, wcw, {}},
        {"a missing white becomes a cleaned one", 30, wcw, {23}, {23, 24}, wcw, {23}},
        {"already in order", 30, wcw | sub, {23}, {23}, wcw, {}},
        {"hue, saturation, brightness", 35, hsb, {0, 23, 24, 25}, {0, 25, 26, 27}, hsb, {}},
        {"incomplete hsb keeps its ids", 30, hsb, {23, 24}, {23, 24}, hsb, {}},
        {"hsb wins over warm/cool", 30, hsb | wcw, {23, 24, 25}, {25, 26, 27}, hsb | wcw, {}},
        {"newer archives keep their ids", 36, wcw, {23}, {23}, wcw, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a single element at its version with the stored function ids, so only
        // the element reader's renumbering is tested.
        const QByteArray bytes = binaryBytes(
            [&](OutStream &out) { writeOldElement(out, c.version, c.flags, c.stored); });
        const FixtureModelElement e = loadedRecord<FixtureModelElement>(bytes, c.version);
        IdList ids;
        // `parameters` is iterated in key order, so the list of ids compares in ascending order.
        for (const auto &entry : e.parameters)
            ids.push_back(entry.first);
        EXPECT_EQ(c.loaded, ids);
        EXPECT_EQ(c.loadedFlags, e.flags);
        for (std::uint32_t id : c.cleanedIds)
            EXPECT_EQ(Parameter(), e.parameters.at(id)) << id;
    }

    // The parameters travel with their ids: the former 23 is 24 afterwards.
    const QByteArray single =
        binaryBytes([&](OutStream &out) { writeOldElement(out, 30, wcw, {23}); });
    const FixtureModelElement e = loadedRecord<FixtureModelElement>(single, 30);
    // The stored parameter had dimmer curve 3, and now it sits under id 24. The cleaned parameter
    // added under 23 has curve 0.
    EXPECT_EQ(3, e.parameters.at(24).dimmerCurve);
    EXPECT_EQ(0, e.parameters.at(23).dimmerCurve);
}

// Loading into a record that already holds data appends the stored patch points after the existing
// ones and merges the RDM keys as a set, unlike the geometry in
// DefaultModelSavesTheDefaultSpecification, which a load replaces.
TEST(FixtureModelStream, LoadingAppendsPatchPointsAndAddsRdmKeys)
{
    FixtureModelElement source;
    source.patchPoints = {{PatchPoint::Fixture, 2}};
    Quorvel::ValueBox<FixtureModelElement> box;
    box.value.patchPoints = {{PatchPoint::Intensity, 1}};
    loadBytes(box, binaryBytes([&](OutStream &out) { source.save(out); }), CurrentVersion);
    EXPECT_EQ((std::list<PatchPointData>{{PatchPoint::Intensity, 1}, {PatchPoint::Fixture, 2}}),
              box.value.patchPoints);

    FixtureModelSpec spec;
    spec.rdmKeys = {RDMKey(1, 1, 1)};
    Quorvel::ValueBox<FixtureModelSpec> specBox;
    specBox.value.rdmKeys = {RDMKey(1, 1, 1), RDMKey(2, 2, 2)};
    loadBytes(specBox, binaryBytes([&](OutStream &out) { spec.save(out); }), CurrentVersion);
    // RDMKey(1, 1, 1) is both stored and already present, and it appears once in the set.
    EXPECT_EQ((std::set<RDMKey>{RDMKey(1, 1, 1), RDMKey(2, 2, 2)}), specBox.value.rdmKeys);
}

TEST(FixtureModelStream, CopiesAndClones)
{
    FixtureModel model = sampleModel();
    model.setObjectId(12);
    // Called before copying so that the later comparisons of `patchPointCache` cover whatever it
    // holds.
    model.getPatchPoints();

    const FixtureModel copy(model);
    // Copy construction does not copy the object id, so the copy has the default id 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, copy.getObjectId());
    EXPECT_EQ(model, copy);
    // The patch point cache is copied along with the model.
    EXPECT_EQ(model.patchPointCache, copy.patchPointCache);

    // `clone` returns a new `FixtureModel` through the base pointer, also with the default id.
    std::unique_ptr<Archive::ObjectBase> clone(model.clone());
    ASSERT_NE(nullptr, dynamic_cast<FixtureModel *>(clone.get()));
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(model, *static_cast<FixtureModel *>(clone.get()));

    FixtureModel assigned;
    assigned.setObjectId(3);
    assigned = model;
    // Assignment copies the content but leaves the target's own object id, 3.
    EXPECT_EQ(3u, assigned.getObjectId());
    EXPECT_EQ(model, assigned);

    // Changing a range mode in the assigned copy must not change `model`, which shows that
    // elements, parameters and ranges are not shared.
    assigned.elements[0].parameters[0].ranges[0].mode.set(RangeMode::Scan);
    EXPECT_NE(model, assigned);

    // Cleaning returns the model to its default-constructed state and empties the cache.
    model.clean();
    EXPECT_EQ(FixtureModel(), model);
    EXPECT_TRUE(model.patchPointCache.empty());
}

TEST(FixtureModelStream, CleanedStates)
{
    FixtureModelElement e = sampleModel().elements[0];
    e.index = 4;
    e.auxValue = 9;
    // Cleaning an element resets it to the defaults below, except for the hue channels.
    e.clean();
    FixtureModelElement expected;
    expected.hueChannels = {3}; // the hue channels stay
    EXPECT_EQ(expected, e);
    // After cleaning, index is 0, aux value 1, pan deflection 360 and tilt deflection 220, the
    // same values the cleaned element bytes in RecordBytes show.
    EXPECT_EQ(0, e.index);
    EXPECT_EQ(1, e.auxValue);
    EXPECT_EQ(360, e.panDeflection);
    EXPECT_EQ(220, e.tiltDeflection);

    FixtureModelSpec spec = sampleModel().spec;
    spec.clean();
    EXPECT_EQ(FixtureModelSpec(), spec);
    // A cleaned specification has a single geometry point at (0, 0) and shape 1, not an empty
    // geometry.
    EXPECT_EQ((std::vector<FixtureModelSpec::GeometryPoint>{{0, 0}}), spec.geometry);
    EXPECT_EQ(1, spec.shape);

    Parameter p = sampleModel().elements[0].parameters[0];
    // A cleaned parameter has an unset type, patch offset 0xFFFF, crossfade 1 and no ranges.
    p.clean();
    EXPECT_EQ(ParamTypeUnset, p.type);
    EXPECT_EQ(0xFFFF, p.patchOffset);
    EXPECT_EQ(1, p.crossfade);
    EXPECT_TRUE(p.ranges.empty());

    EXPECT_EQ(0xFFFF, ParamRange().low);
    EXPECT_EQ(PatchPoint::None, PatchPointData().patchPointType);
    EXPECT_EQ(255, HueTable().whiteValue);
}

TEST(FixtureModelSpec, DimensionsAndArea)
{
    struct DimensionCase
    {
        std::uint16_t in;
        std::uint16_t stored;
    };
    // Dimensions are stored clamped to the range 4 to 1024: 2 becomes 4, 5000 becomes 1024, and
    // values inside the range are kept.
    for (const DimensionCase &c :
         {DimensionCase{2, 4}, DimensionCase{4, 4}, DimensionCase{100, 100},
          DimensionCase{1024, 1024}, DimensionCase{5000, 1024}}) {
        FixtureModelSpec spec;
        spec.setElementDimensions(c.in, c.in);
        EXPECT_EQ(c.stored, spec.elementDimensionX) << c.in;
        EXPECT_EQ(c.stored, spec.elementDimensionY) << c.in;
    }

    struct AreaCase
    {
        std::vector<FixtureModelSpec::GeometryPoint> geometry;
        QSizeF area;
    };
    // In these cases the area is the span of the points in units of 65536, plus one on each axis.
    // Points 0 and 196608 span 3 units, giving width 4. One point gives 1 by 1, and no points give
    // 0 by 0.
    const AreaCase areas[] = {
        {{{0, 0}}, QSizeF(1, 1)},
        {{{0, 0}, {196608, 0}, {0, 65536}}, QSizeF(4, 2)},
        {{{-32768, 0}, {32768, 0}}, QSizeF(2, 1)},
        {{}, QSizeF(0, 0)},
    };
    for (const AreaCase &c : areas) {
        FixtureModelSpec spec;
        spec.geometry = c.geometry;
        EXPECT_EQ(c.area, spec.getArea());
    }
}

TEST(FixtureModelKey, OrderAndEquality)
{
    // Keys order by their first value, and the second value decides only when the first values are
    // equal.
    EXPECT_TRUE((FixtureModelKey{1, 9} < FixtureModelKey{2, 0}));
    EXPECT_TRUE((FixtureModelKey{2, 0} < FixtureModelKey{2, 1}));
    EXPECT_FALSE((FixtureModelKey{2, 1} < FixtureModelKey{2, 1}));
    // A default key has both values 0xFFFF.
    EXPECT_EQ((FixtureModelKey{0xFFFF, 0xFFFF}), FixtureModelKey());
    // RDM keys order by their first value before their second, then by their third.
    EXPECT_TRUE(RDMKey(1, 0xFFFF, 0) < RDMKey(2, 0, 0));
    EXPECT_TRUE(RDMKey(1, 1, 0) < RDMKey(1, 1, 1));
}

} // namespace
