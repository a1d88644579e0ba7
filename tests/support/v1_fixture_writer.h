#pragma once

// Writers of the fixture-side records of version-1 show files: colour calibrations, fixture
// models, fixture elements and their patch records, fixtures, palettes with their looks,
// groups and pixel matrices. Each follows the record layout field by field.

#include "support/v1_show_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace V1Test {

// ---- colour calibration ----

struct BlobPrimary
{
    std::string text;
    double a = 0, b = 0, c = 0;
    std::string elevenBytes = std::string(11, '\0');
};

struct BlobVertex
{
    double u = 0, v = 0, X = 0, Y = 0, Z = 0;
    uint8_t flag = 0;
};

struct BlobValues
{
    uint32_t magic = 0xFF00FF02u;
    uint16_t word = 0;
    std::vector<std::pair<double, double>> points;
    std::vector<BlobPrimary> primaries;
    std::vector<BlobVertex> vertices;
    std::vector<std::vector<uint32_t>> triangles; // three vertex indices each
};

// The bytes of one calibration blob (little-endian, doubles in IEEE 754 double precision).
std::string calibrationBlob(const BlobValues &b);

struct CalibrationEntry
{
    uint16_t id;
    std::string blob;
};

struct CalibrationKeyEntry
{
    uint16_t manufacturerId, modelKey;
    uint32_t fileIndex;
};

// The calibration block of files from version 353: entries, then the key map.
void keyedCalibrationBlock(ShowBytes &b, const std::vector<CalibrationEntry> &entries,
                           const std::vector<CalibrationKeyEntry> &keys);

struct LegacyCalibrationEntry
{
    uint16_t legacyNumber;
    std::string blob; // stored inline: a whole blob, or nothing when it has no magic
};

// The calibration block of files of versions 304 to 352: entries, then name pairs.
void legacyCalibrationBlock(ShowBytes &b, const std::vector<LegacyCalibrationEntry> &entries,
                            const std::vector<std::pair<std::string, uint16_t>> &names = {});

// ---- fixture models ----

struct RangeValues
{
    uint16_t start = 0, end = 255;
    std::string label;
    uint16_t flags = 0, rangeMode = 0;
};

struct ParameterValues
{
    uint16_t type = 0;
    uint16_t functionId = 0;
    uint16_t patchOffset = 0;
    uint16_t highlightValue = 0;
    uint16_t maxValue = 0;
    uint16_t crossfade = 1;
    uint8_t inverted = 0;
    uint8_t isVirtual = 0;
    uint8_t intensityLinked = 0;
    std::vector<RangeValues> ranges = {RangeValues()};
    uint16_t dimmerCurveId = 0; // from version 78
};

struct PatchPointValues
{
    uint8_t type = 0;
    uint16_t channelCount = 1;
};

struct ModelElementValues
{
    uint16_t id = 0;
    std::string name;
    std::vector<ParameterValues> parameters;
    std::vector<std::pair<uint16_t, uint8_t>> constantChannels;
    std::vector<PatchPointValues> patchPoints;
    uint16_t panRange = 540, panOffset = 0, tiltRange = 270, tiltOffset = 0;
    uint8_t invertTilt = 0;
    uint8_t virtualByte = 0; // versions 49 to 301
    uint8_t hiddenByte = 0;  // before 302
    uint16_t xElDimension = 10, yElDimension = 10;
    uint8_t calibrationByte = 0;    // versions 111 to 301
    uint16_t flags = 0;             // from 302
    uint16_t legacyCalibration = 0; // versions 304 to 352
};

struct FixtureSpecValues
{
    std::string name = "Model";
    uint16_t modelClass = 1;
    uint16_t manufacturerId = 12; // a byte before version 11
    uint16_t modelKey = 0x80;     // the model byte before version 11
    uint16_t rdmEsta = 0xFFFF, rdmModel = 0xFFFF;
    uint8_t rdmMode = 0;
    std::vector<std::pair<uint16_t, uint16_t>> positions = {{0, 0}}; // from version 290
    uint16_t columns = 1, rows = 1;                                  // before 290
    uint16_t xElDimension = 10, yElDimension = 10;                   // grid files from 46
    uint32_t auxValue = 0;
    uint32_t dimmerCurve = 0;
    uint8_t isEmergency = 0;
    uint32_t classValue = 0;
    uint8_t shape = 1;
    uint32_t fixedScale = 0x10000;
};

void range(ShowBytes &b, const RangeValues &r);
void parameter(ShowBytes &b, const ParameterValues &p);
void patchPoint(ShowBytes &b, const PatchPointValues &p);
void modelElement(ShowBytes &b, const ModelElementValues &e);
void modelSpec(ShowBytes &b, const FixtureSpecValues &s);

// ---- patch records, fixture elements, fixtures ----

struct PatchValues
{
    uint16_t kind = 1; // from version 150
    uint8_t patchPointType = 0;
    uint16_t outputNodeId = 0;
    uint16_t universe = 0;
    uint16_t startChannel = 0; // the stored channel, counted from 1 before version 150
    uint16_t powerSupplyId = 0, port = 0;
    uint16_t offset = 0;
};

void patchRecord(ShowBytes &b, const PatchValues &p);

struct FixtureElementValues
{
    ModelElementValues model;
    uint16_t fixtureId = 0;
    std::vector<PatchValues> patches;
    uint32_t fixedScale = 0x10000;
    uint16_t calibrationManufacturer = 0xFFFF, calibrationModel = 0xFFFF; // from 353 with flag 0x08
};

void fixtureElement(ShowBytes &b, const FixtureElementValues &e);

struct GUIDataValues
{
    std::string name = "Fixture";
    uint32_t x = 0, y = 0;
    uint8_t displayFlag1 = 0, displayFlag2 = 0;
    uint16_t rotation = 0;
    uint8_t planFlag = 0;
    std::string comment1, comment2;
    uint8_t red = 255, green = 255, blue = 255;
};

void guiData(ShowBytes &b, const GUIDataValues &g);

struct FixtureValues
{
    uint16_t id = 0;
    FixtureSpecValues spec;
    uint16_t fixtureNumber = 1;
    uint8_t option = 0;
    std::vector<uint16_t> elementIds;
    std::vector<std::pair<uint32_t, uint32_t>> valuePairs;
    std::vector<std::pair<uint32_t, uint32_t>>
        patchMap; // (index, type); versions 27 to 153 store the index only
    GUIDataValues gui;
};

void fixture(ShowBytes &b, const FixtureValues &f);

// ---- palettes and looks ----

struct LkelValues
{
    uint16_t targetId = 0;
    uint16_t functionId = 0;
    uint16_t value = 0;
    uint16_t crossfadePath = 0;
    uint16_t flags = 0;
    uint16_t fxTable = 0;
    uint16_t fxSize = 0, fxPeriod = 0, fxOffset = 0, fxActive = 0;
    uint16_t halves[2] = {0, 0};      // types 6 and 1026 from version 238
    uint16_t bytes[4] = {0, 0, 0, 0}; // type 256
    uint16_t scale = 0, fxOptions = 0, fxOffsetStyle = 0;
    uint16_t fade = 0, delay = 0;
};

void lookElement(ShowBytes &b, const LkelValues &l);

struct LookValues
{
    std::vector<LkelValues> lkels;
    uint16_t fade = 0xFFFF;
    uint16_t attribute1 = 0, attribute2 = 0;
    // per sequence: (key, values)
    std::vector<std::vector<std::pair<uint32_t, std::vector<uint32_t>>>> sequences;
};

void look(ShowBytes &b, const LookValues &l);

struct PaletteValues
{
    uint16_t id = 0;
    std::string name = "Palette";
    uint16_t paletteNumber = 1;
    uint32_t auxWord = 0;
    LookValues look;
    uint16_t attribute1 = 1, attribute2 = 1; // from version 36
};

void palette(ShowBytes &b, const PaletteValues &p);

// ---- groups ----

struct KeyValues
{
    uint8_t kind = 1;
    uint8_t b[7] = {0, 0, 0, 0, 0, 0, 0};
    uint32_t oldWord = 0; // the whole key up to version 46
};

// A key naming a record by a 16-bit id (fixture, group, pixel matrix, scenes ...).
KeyValues idKey(uint8_t kind, uint16_t id);
// A key naming a fixture element by its 16-bit id in b3 and b4.
KeyValues elementKey(uint16_t fixtureId, uint16_t elementId);

void targetKey(ShowBytes &b, const KeyValues &k);

struct GroupValues
{
    uint16_t id = 0;
    uint32_t groupNumber = 1;
    std::string name = "Group";
    uint16_t manufacturerId = 0xFFFF; // a byte up to version 10
    uint16_t modelKey = 0xFFFF;       // the model byte up to version 10
    std::vector<KeyValues> members;
};

void referenceGroup(ShowBytes &b, const GroupValues &g);

// ---- pixel matrices ----

struct PlacementValues
{
    uint32_t fixtureId = 0;
    uint32_t elementId = 0xFFFFFFFFu; // 16 bits up to version 125
    uint16_t x = 0, y = 0;            // as stored; negative positions in two's complement
    uint16_t rotation = 0;
};

struct MatrixValues
{
    uint16_t id = 0;
    std::string name = "Matrix";
    uint32_t matrixValue = 0;
    uint16_t width = 16, height = 8;
    std::vector<PlacementValues> placements;
    // The cell block of files up to version 125: record count and sub-record counts.
    std::vector<uint16_t>
        oldCellRecords; // per record its sub-record count (from 10) or ignored (before 10)
};

void pixelMatrix(ShowBytes &b, const MatrixValues &m);

// Whole blocks of the version's layout, for V1ShowWriter::showWithBlocks: the element block
// ("fixture elements", with empty colour calibrations where the version has them) and the
// fixture block ("fixtures").
std::string fixtureElementsBlock(uint16_t version,
                                 const std::vector<FixtureElementValues> &elements);
std::string fixturesBlock(uint16_t version, const std::vector<FixtureValues> &fixtures);
// The palette ("palettes"), group ("reference groups") and pixel-matrix ("pixel matrices")
// blocks: a 16-bit count, then the records.
std::string palettesBlock(uint16_t version, const std::vector<PaletteValues> &palettes);
std::string referenceGroupsBlock(uint16_t version, const std::vector<GroupValues> &groups);
std::string pixelMatricesBlock(uint16_t version, const std::vector<MatrixValues> &matrices);

// A whole show whose fixture-side blocks hold the given bytes; the others are empty.
struct FixtureShowBlocks
{
    std::string elements; // the element block (count and records) without the calibrations
    std::string
        calibrations; // the calibration block; empty writes an empty one where the version has it
    std::string palettes; // the palette block; empty writes an empty one
    std::string fixtures;
    std::string groups;
    std::string pixelMatrices;
};

std::string showWithFixtures(uint16_t version, const FixtureShowBlocks &blocks);

} // namespace V1Test
