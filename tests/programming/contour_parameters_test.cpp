/*
 * Tests for ContourParameters, which keeps one type word plus two groups of fields: geometric ones
 * (angle, twist, repeat count, repeat) and noise ones (x and y scale, octaves, seed). The tests
 * check that the stream and equality use only the group that belongs to the type, and that loading
 * from old versions limits the noise octaves. They also check that merge turns fields that differ
 * into marker values and that apply then copies only the fields that are not marked. The helpers
 * geometric and noise fill one group and leave the other at its defaults.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "programming/contour_parameters.h"
#include "value_streams.h"

namespace {

using ValueStreams::differenceFromHex;

// The defaults give the stream words 002d fffe 00018000 0002: angle 45, twist -2 as a 16-bit two's
// complement, a 32-bit repeat count and repeat 2. The noise fields keep the values of a
// default-constructed contour.
ContourParameters geometric(std::uint16_t type, std::uint16_t angle = 45, std::int16_t twist = -2,
                            std::uint32_t repeatCount = 0x18000, std::uint16_t repeat = 2)
{
    ContourParameters contour;
    contour.type = type;
    contour.angle = angle;
    contour.twist = twist;
    contour.repeatCount = repeatCount;
    contour.repeat = repeat;
    return contour;
}

// The defaults 10, 20, 4 and 99 appear in the stream as 000a 0014 0004 0063. The geometric fields
// keep their defaults.
ContourParameters noise(std::uint16_t type, std::uint16_t xScale = 10, std::uint16_t yScale = 20,
                        std::uint16_t octaves = 4, std::uint16_t seed = 99)
{
    ContourParameters contour;
    contour.type = type;
    contour.xScale = xScale;
    contour.yScale = yScale;
    contour.octaves = octaves;
    contour.seed = seed;
    return contour;
}

// Puts every field into one string, so a failed EXPECT_EQ shows all of them at once. Fields that
// equality ignores are included too, which is what the merge and apply tests need.
std::string describe(const ContourParameters &c)
{
    char text[128];
    std::snprintf(text, sizeof text,
                  "type %u angle %u twist %d count %x repeat %u x %u y %u oct %u seed %u", c.type,
                  c.angle, c.twist, c.repeatCount, c.repeat, c.xScale, c.yScale, c.octaves, c.seed);
    return text;
}

TEST(ContourParameters, StreamFormByType)
{
    struct Row
    {
        ContourParameters contour;
        const char *hex;
    };
    // Each row has the 16-bit type followed by its group. Linear (0), conical (2) and bilinear (6)
    // write angle, twist, a 32-bit repeat count and repeat. Noise (4) and Perlin noise (5) write x
    // scale, y scale, octaves and seed.
    const std::vector<Row> rows = {
        {geometric(ContourLinear), "0000 002d fffe 00018000 0002"},
        {geometric(ContourConical, 90, 3, 0x10000, 0), "0002 005a 0003 00010000 0000"},
        {geometric(ContourBilinear), "0006 002d fffe 00018000 0002"},
        {noise(ContourNoise), "0004 000a 0014 0004 0063"},
        {noise(ContourPerlinNoise, 1, 2, 8, 3), "0005 0001 0002 0008 0003"},
        // Types above 6 (the mixed type among them) have no fields in the stream.
        {geometric(ContourTypeMixed), "0007"},
        {geometric(42), "002a"},
    };
    for (const Row &row : rows) {
        // differenceFromHex returns an empty string when the saved bytes match the hex exactly.
        EXPECT_EQ("", differenceFromHex(row.hex, ValueStreams::write([&](OutStream &out) {
                                            row.contour.save(out);
                                        })))
            << row.hex;
        ContourParameters loaded;
        // The rows are read back at version 146, where the octaves are not limited.
        ValueStreams::read(row.hex, 146, [&](InStream &in) { loaded.load(in); });
        // Rows of a type above ContourBilinear store only the type, so the other fields of loaded
        // keep their defaults. For those rows only the type is compared.
        if (row.contour.type <= ContourBilinear)
            EXPECT_EQ(describe(row.contour), describe(loaded)) << row.hex;
        else
            EXPECT_EQ(row.contour.type, loaded.type);
    }
}

TEST(ContourParameters, OldNoiseOctavesAreLimitedToEight)
{
    struct Row
    {
        std::uint16_t version;
        const char *hex;
        std::uint16_t octaves;
    };
    // Below version 84 the noise octaves are capped at 8 for both noise types: 12 at version 80
    // and 9 at version 83 become 8, while 7 stays 7. From 84 on, 12 is kept.
    const std::vector<Row> rows = {
        {80, "0005 0001 0002 000c 0003", 8},   {83, "0004 0001 0002 0009 0003", 8},
        {83, "0005 0001 0002 0007 0003", 7},   {84, "0005 0001 0002 000c 0003", 12},
        {146, "0005 0001 0002 000c 0003", 12},
    };
    for (const Row &row : rows) {
        ContourParameters loaded;
        ValueStreams::read(row.hex, row.version, [&](InStream &in) { loaded.load(in); });
        EXPECT_EQ(row.octaves, loaded.octaves) << row.version << " " << row.hex;
    }
    // The geometric fields are never limited.
    ContourParameters linear;
    // Every geometric field is 12 (000c, 0000000c for the 32-bit count) at version 80, and all of
    // them come back unchanged.
    ValueStreams::read("0000 000c 000c 0000000c 000c", 80, [&](InStream &in) { linear.load(in); });
    EXPECT_EQ(describe(geometric(ContourLinear, 12, 12, 12, 12)), describe(linear));
}

TEST(ContourParameters, EqualityLooksOnlyAtTheFieldsOfTheType)
{
    EXPECT_EQ(geometric(ContourLinear), geometric(ContourLinear));
    ContourParameters withNoiseFields = geometric(ContourLinear);
    withNoiseFields.seed = 5;
    withNoiseFields.radiusOption = 1;
    // seed and radiusOption do not belong to the linear type, so changing them leaves the two
    // contours equal.
    EXPECT_EQ(geometric(ContourLinear), withNoiseFields);
    EXPECT_NE(geometric(ContourLinear), geometric(ContourRadial));
    EXPECT_NE(geometric(ContourLinear), geometric(ContourLinear, 46));
    EXPECT_EQ(noise(ContourNoise), noise(ContourNoise));
    EXPECT_NE(noise(ContourNoise), noise(ContourNoise, 10, 20, 4, 98));
    // A mixed type (or a type unknown to this version) is never equal, not even to itself.
    const ContourParameters mixed = geometric(ContourTypeMixed);
    EXPECT_FALSE(mixed == mixed);
    EXPECT_FALSE(geometric(9) == geometric(9));
}

TEST(ContourParameters, MergeMarksWhatDiffers)
{
    struct Row
    {
        const char *name;
        ContourParameters first;
        ContourParameters second;
        ContourParameters expected;
    };
    // A field that differs becomes a marker. Angle, scales, octaves and seed become 0xFFFF, twist
    // becomes 0x7FFF, repeat count becomes 0 and repeat becomes 3. In the twist row, 1 and 2 give
    // 0x7FFF, counts 5 and 6 give 0, and repeats 1 and 2 give 3, while the equal angle 45 is kept.
    const std::vector<Row> rows = {
        {"equal", geometric(ContourRadial), geometric(ContourRadial), geometric(ContourRadial)},
        {"angle", geometric(ContourLinear, 10), geometric(ContourLinear, 20),
         geometric(ContourLinear, 0xFFFF)},
        {"twist and repeat", geometric(ContourConical, 45, 1, 5, 1),
         geometric(ContourConical, 45, 2, 6, 2), geometric(ContourConical, 45, 0x7FFF, 0, 3)},
        {"noise scales", noise(ContourNoise, 1, 2), noise(ContourNoise, 3, 4),
         noise(ContourNoise, 0xFFFF, 0xFFFF)},
        {"noise octaves and seed", noise(ContourPerlinNoise, 1, 2, 3, 4),
         noise(ContourPerlinNoise, 1, 2, 5, 6), noise(ContourPerlinNoise, 1, 2, 0xFFFF, 0xFFFF)},
    };
    for (const Row &row : rows) {
        ContourParameters merged = row.first;
        merged.merge(row.second);
        EXPECT_EQ(describe(row.expected), describe(merged)) << row.name;
    }

    // Different types: the type is mixed and so is everything that depends on it.
    ContourParameters merged = geometric(ContourLinear);
    merged.merge(noise(ContourNoise));
    EXPECT_EQ(ContourTypeMixed, merged.type);
    ContourParameters target = geometric(ContourSquare, 1, 2, 3, 1);
    // A merged contour whose type is mixed changes nothing when applied, whether the target is
    // geometric or noise.
    target.apply(merged);
    EXPECT_EQ(describe(geometric(ContourSquare, 1, 2, 3, 1)), describe(target));
    ContourParameters noiseTarget = noise(ContourPerlinNoise, 5, 6, 7, 8);
    noiseTarget.apply(merged);
    EXPECT_EQ(describe(noise(ContourPerlinNoise, 5, 6, 7, 8)), describe(noiseTarget));
}

TEST(ContourParameters, ApplyCopiesWhatIsNotMixed)
{
    // Two linear contours differing only in the angle, applied to a third contour.
    ContourParameters merged = geometric(ContourLinear, 10, 3, 0x20000, 1);
    merged.merge(geometric(ContourLinear, 20, 3, 0x20000, 1));
    ContourParameters third = geometric(ContourRadial, 77, -5, 7, 2);
    third.apply(merged);
    EXPECT_EQ(describe(geometric(ContourLinear, 77, 3, 0x20000, 1)), describe(third));

    // An edit that changes the type takes the new type's fields.
    ContourParameters edited = noise(ContourNoise, 1, 0xFFFF, 3, 0xFFFF);
    ContourParameters element = geometric(ContourLinear);
    element.yScale = 50;
    element.seed = 60;
    element.apply(edited);
    EXPECT_EQ(ContourNoise, element.type);
    EXPECT_EQ(1, element.xScale);
    EXPECT_EQ(50, element.yScale);
    EXPECT_EQ(3, element.octaves);
    EXPECT_EQ(60, element.seed);
}

TEST(ContourParameters, TextFormRoundTrip)
{
    for (const ContourParameters &contour :
         {geometric(ContourConical, 300, -7, 0x30000, 1), noise(ContourPerlinNoise, 3, 4, 5, 6)}) {
        ContourParameters loaded;
        // textRoundTrip writes the contour with operator<< and reads it back with operator>>.
        // Equality then compares the fields of the conical and Perlin noise types.
        ValueStreams::textRoundTrip([&](OutStream &out) { out << contour; },
                                    [&](InStream &in) { in >> loaded; });
        EXPECT_EQ(contour, loaded);
    }
}

} // namespace
