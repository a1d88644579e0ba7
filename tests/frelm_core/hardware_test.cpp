/*
 * Tests the name tables behind Hardware: the name for each type and variant pair, the reverse
 * lookups from text, the variant names, and three range predicates checked over every type value
 * from 0 to 255. The parameterised suite passes one NameCase per table row to getTypeString, so a
 * failing row reports its own numbers. The rows show the fallback rule: a variant without a name
 * of its own gives the type's variant-0 name, so type 1 gives GRD for both variant 2 and variant
 * 3.
 */
#include <gtest/gtest.h>

#include "frelm_core/hardware.h"

namespace {

// Raw integers rather than enum values, cast in the test body, so rows can hold values outside the
// enums such as 255.
struct NameCase
{
    int type;
    int variant;
    const char *name;
};

class HardwareNames : public ::testing::TestWithParam<NameCase>
{};

// The expected text is turned into a QString from Latin-1 so it compares with the returned
// QString; the streamed numbers name the failing row.
TEST_P(HardwareNames, PerBrand)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(QString::fromLatin1(c.name),
              Hardware::getTypeString(static_cast<HardwareType>(c.type),
                                      static_cast<HardwareVariant>(c.variant)))
        << "type " << c.type << " variant " << c.variant;
}

// Types 7, 99, 109 and 255 fall between or beyond the named ranges and give Unknown whatever the
// variant, while type 3 with variant 255 falls back to its variant-0 name, WNB.
INSTANTIATE_TEST_SUITE_P(
    Table, HardwareNames,
    ::testing::Values(NameCase{0, 0, "Unknown"}, NameCase{0, 1, "Unknown"},
                      NameCase{0, 2, "Unknown"}, NameCase{1, 0, "GRD"}, NameCase{1, 1, "HVT"},
                      NameCase{1, 2, "GRD"}, NameCase{2, 0, "GRD X"}, NameCase{2, 1, "HVT X"},
                      NameCase{2, 2, "GRD X"}, NameCase{3, 0, "WNB"}, NameCase{3, 1, "KWAF"},
                      NameCase{3, 2, "ZUB"}, NameCase{4, 0, "YMR"}, NameCase{4, 1, "DQAF"},
                      NameCase{4, 2, "YMR"}, NameCase{5, 0, "YMR+"}, NameCase{5, 1, "DQAF Pro"},
                      NameCase{5, 2, "YMR+"}, NameCase{6, 0, "FYB"}, NameCase{6, 1, "K-WS"},
                      NameCase{6, 2, "FYB"}, NameCase{100, 0, "Local"}, NameCase{100, 1, "Local"},
                      NameCase{100, 2, "Local"}, NameCase{101, 1, "QEN 80"},
                      NameCase{102, 2, "QEN 44"}, NameCase{103, 0, "QEN 08"},
                      NameCase{104, 1, "JKW"}, NameCase{105, 2, "QEN A"}, NameCase{106, 0, "QEN D"},
                      NameCase{106, 1, "QEN D"}, NameCase{106, 2, "TWL"}, NameCase{107, 2, "OXP"},
                      NameCase{108, 0, "UVE"}, NameCase{108, 1, "WNB-QEN"}, NameCase{108, 2, "UVE"},
                      // Not types, and brands out of range.
                      NameCase{7, 0, "Unknown"}, NameCase{99, 0, "Unknown"},
                      NameCase{109, 0, "Unknown"}, NameCase{255, 2, "Unknown"},
                      NameCase{1, 3, "GRD"}, NameCase{3, 255, "WNB"}));

// Two calls with the same pair must return the very same object, not merely equal text; this is
// checked for a controller type and a 100-range type.
TEST(HardwareNames, SameStringObjectEveryCall)
{
    const QString &first = Hardware::getTypeString(HardwareType_WNB, HardwareVariant_Jorund);
    const QString &second = Hardware::getTypeString(HardwareType_WNB, HardwareVariant_Jorund);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&Hardware::getTypeString(HardwareType_QEN80, HardwareVariant_Kavrel),
              &Hardware::getTypeString(HardwareType_QEN80, HardwareVariant_Kavrel));
}

// The reverse lookup is exact and case-sensitive, so "grd" gives 0; names reached only through a
// variant such as HVT or WNB-QEN, and Local, give 0, while TWL maps to 106 and VRX to 107, so the
// two lookups are not inverses of each other.
TEST(HardwareNames, TypeFromString)
{
    const struct
    {
        const char *text;
        int type;
    } rows[] = {{"GRD", 1},     {"GRD X", 2},    {"WNB", 3},      {"YMR", 4},      {"YMR+", 5},
                {"FYB", 6},     {"QEN 80", 101}, {"QEN 44", 102}, {"QEN 08", 103}, {"JKW", 104},
                {"QEN A", 105}, {"QEN D", 106},  {"TWL", 106},    {"OXP", 107},    {"VRX", 107},
                {"UVE", 108},   {"HVT", 0},      {"grd", 0},      {"Local", 0},    {"WNB-QEN", 0},
                {"", 0},        {"Unknown", 0}};
    for (const auto &row : rows)
        EXPECT_EQ(row.type, Hardware::typeFromString(QString::fromLatin1(row.text))) << row.text;
}

// Variant 3 has no name and reads back as Kavrel, and variantFromString gives Kavrel for
// lower-case or empty text, so Kavrel works as the default in both directions.
TEST(HardwareNames, Variants)
{
    EXPECT_EQ(QStringLiteral("Kavrel"), Hardware::getVariantString(HardwareVariant_Kavrel));
    EXPECT_EQ(QStringLiteral("Jorund"), Hardware::getVariantString(HardwareVariant_Jorund));
    EXPECT_EQ(QStringLiteral("Xelia"), Hardware::getVariantString(HardwareVariant_Xelia));
    EXPECT_EQ(QStringLiteral("Kavrel"),
              Hardware::getVariantString(static_cast<HardwareVariant>(3)));

    EXPECT_EQ(HardwareVariant_Jorund, Hardware::variantFromString(QStringLiteral("Jorund")));
    EXPECT_EQ(HardwareVariant_Xelia, Hardware::variantFromString(QStringLiteral("Xelia")));
    EXPECT_EQ(HardwareVariant_Kavrel, Hardware::variantFromString(QStringLiteral("xelia")));
    EXPECT_EQ(HardwareVariant_Kavrel, Hardware::variantFromString(QString()));

    // With nothing set in this process, the current variant is Kavrel and the current type is
    // Unknown.
    EXPECT_EQ(HardwareVariant_Kavrel, Hardware::getVariant());
    EXPECT_EQ(HardwareType_Unknown, Hardware::getType());
}

// Every value from 0 to 255 is tried so both edges of each range are checked: controllers are 1 to
// 6, the touch device is only 6, remote devices are 101 to 108, and 100 belongs to none.
TEST(HardwareNames, Predicates)
{
    for (int t = 0; t < 256; ++t) {
        const auto type = static_cast<HardwareType>(t);
        EXPECT_EQ(t >= 1 && t <= 6, Hardware::isKnownControllerType(type)) << t;
        EXPECT_EQ(t == 6, Hardware::isKnownTouchDeviceType(type)) << t;
        EXPECT_EQ(t >= 101 && t <= 108, Hardware::isKnownRemoteDeviceType(type)) << t;
    }
}

} // namespace
