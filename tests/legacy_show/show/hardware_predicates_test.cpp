/*
 * Tests the hardware type predicates over raw type numbers 0 to 15. The family predicates are
 * checked against a one-character table, and the Tesker check also depends on a universe count.
 * isSimilarType is compared against a grouping of types that must match each other, and the power
 * supply name lookups are checked at and beyond the end of their table.
 */
#include "legacy_show/show/hardware_predicates.h"

#include <gtest/gtest.h>

#include <QString>

using namespace Zith::Hardware;

namespace {

HardwareType hw(unsigned n)
{
    // Casts any raw number to the enum, so the loops can cover every value from 0 to 15.
    return static_cast<HardwareType>(n);
}

} // namespace

TEST(HardwarePredicates, Families)
{
    // Expected family per type number 0..15: T Tesker, O Orra, X, N audio/video, W touch panel.
    const char *families = "-TTNXTTNXOOWW-W-";
    for (unsigned t = 0; t < 16; ++t) {
        // Example: type 9 is 'O', so only isOrra may be true; types 0, 13 and 15 are '-' and fail
        // every family.
        char f = families[t];
        // A universe count of 0 is accepted by every Tesker type in the next test, so this checks
        // the family alone.
        EXPECT_EQ(f == 'T', isTesker(hw(t), 0)) << t;
        EXPECT_EQ(f == 'O', isOrra(hw(t))) << t;
        EXPECT_EQ(f == 'X', isX(hw(t))) << t;
        EXPECT_EQ(f == 'N', isNDY(hw(t))) << t;
        EXPECT_EQ(f == 'W', isWNB(hw(t))) << t;
    }
}

TEST(HardwarePredicates, TeskerUniverseCounts)
{
    struct Row
    {
        unsigned type;
        uint16_t universes;
        bool expected;
    };
    // Types 1 and 5 accept 0 or 1 universes but not 2 or 3; types 2 and 6 accept 0 or 2 but not 1;
    // types 9 and 3 are never Tesker, whatever the count.
    const Row rows[] = {
        {1, 0, true},  {1, 1, true},  {1, 2, false}, {5, 1, true}, {5, 2, false},
        {2, 0, true},  {2, 1, false}, {2, 2, true},  {6, 2, true}, {6, 1, false},
        {9, 0, false}, {3, 0, false}, {1, 3, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.expected, isTesker(hw(r.type), r.universes))
            << r.type << " with " << r.universes;
}

TEST(HardwarePredicates, SimilarTypesWholeMatrix)
{
    // Groups of the same hardware sold under different brands.
    auto group = [](unsigned t) -> int {
        switch (t) {
        case 1:
        case 5: return 1;
        case 2:
        case 6: return 2;
        case 3:
        case 7: return 3;
        case 4:
        case 8: return 4;
        case 9:
        case 10: return 5;
        case 11:
        case 12:
        case 14: return 6;
        default: return 0;
        }
    };
    for (unsigned a = 0; a < 16; ++a) {
        for (unsigned b = 0; b < 16; ++b) {
            // Types in group 0 match only themselves; every other type matches the whole of its
            // group, including itself.
            bool expected = a == b || (group(a) != 0 && group(a) == group(b));
            EXPECT_EQ(expected, isSimilarType(hw(a), hw(b))) << a << " and " << b;
        }
    }
    // Spot checks outside the loop: 11 and 13 are in different groups, while 13 and 0 still match
    // themselves.
    EXPECT_FALSE(isSimilarType(hw(11), hw(13)));
    EXPECT_TRUE(isSimilarType(hw(13), hw(13)));
    EXPECT_TRUE(isSimilarType(hw(0), hw(0)));
    EXPECT_TRUE(isSimilarType(hw(12), hw(14)));
}

TEST(HardwarePredicates, KinetPowerSupplyNames)
{
    // The type name and the display name differ in form: "PDS_60_24V DMX/Ethernet" against "PDS-60
    // 24V DMX/Ethernet" for type 3. The type name is a std::string and the display name a QString.
    EXPECT_EQ(std::string("PDS_150e"), Zith::LxCore::getKiNETPowerSupplyTypeName(0));
    EXPECT_EQ(std::string("PDS_60_24V DMX/Ethernet"), Zith::LxCore::getKiNETPowerSupplyTypeName(3));
    EXPECT_EQ(std::string("sPDS_480ca 7.5V"), Zith::LxCore::getKiNETPowerSupplyTypeName(9));
    EXPECT_EQ(std::string("Multi-Protocol Converter"),
              Zith::LxCore::getKiNETPowerSupplyTypeName(17));
    EXPECT_EQ(QString("PDS-60 24V DMX/Ethernet"), Zith::LxCore::getKiNETPowerSupplyDisplayName(3));
    EXPECT_EQ(QString("PDS-60ca 24V Ethernet"), Zith::LxCore::getKiNETPowerSupplyDisplayName(14));
    // A type number from a file beyond the table names nothing and reads nothing past it.
    EXPECT_EQ(std::string(), Zith::LxCore::getKiNETPowerSupplyTypeName(18));
    EXPECT_EQ(std::string(), Zith::LxCore::getKiNETPowerSupplyTypeName(0xFFFFFFFFu));
    EXPECT_TRUE(Zith::LxCore::getKiNETPowerSupplyDisplayName(18).isEmpty());
}
