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

} // namespace V1Test
