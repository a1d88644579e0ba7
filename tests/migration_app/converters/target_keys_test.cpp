/*
 * Checks how version-1 fixture-or-group keys translate into version-2 keys, with one table row per
 * key kind. SetUp loads a small version-1 show and fills the converter context's id lookups. Each
 * row builds a raw key with key(), widens it to the Zith form with zithKey(), and runs
 * Converters::convertFixOrGroupKey. The resulting bytes and the failure text are then compared
 * with the row. The failure string starts as a sentinel, so rows can show that a successful
 * translation leaves it untouched.
 */
#include "migration_app/converters/fixture_shows.h"
#include "migration_app/converters/target_keys.h"
#include "support/byte_compare.h"
#include "support/conversion/converter_test.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

// Target keys: each version-1 kind, translated through the identifier maps of the fixture
// and group steps, with the reason a key names something that was not converted.

using namespace FixtureShows;

namespace {

// Fills only the kind and the first four bytes. The remaining bytes keep the KeyValues defaults,
// and b3 and b4 default to 0 for keys that need only two bytes.
V1Test::KeyValues key(uint8_t kind, uint8_t b1, uint8_t b2, uint8_t b3 = 0, uint8_t b4 = 0)
{
    V1Test::KeyValues k;
    k.kind = kind;
    k.b[0] = b1;
    k.b[1] = b2;
    k.b[2] = b3;
    k.b[3] = b4;
    return k;
}

// Copies seven payload bytes, so a byte that key() did not set passes through with its default
// value.
Zith::FixOrGroupKey zithKey(const V1Test::KeyValues &values)
{
    Zith::FixOrGroupKey k;
    k.kind = values.kind;
    k.b1 = values.b[0];
    k.b2 = values.b[1];
    k.b3 = values.b[2];
    k.b4 = values.b[3];
    k.b5 = values.b[4];
    k.b6 = values.b[5];
    k.b7 = values.b[6];
    return k;
}

QByteArray keyBytes(const FixOrGroupKey &k)
{
    // Compares raw bytes rather than fields, so the byte layout of the version-2 key is part of
    // what each row checks.
    return QByteArray(reinterpret_cast<const char *>(k.bytes().data()), int(k.bytes().size()));
}

} // namespace

class TargetKeys : public TestSupport::ConverterTest
{
protected:
    void SetUp() override
    {
        TestSupport::ConverterTest::SetUp();
        // Fixtures F1 to F3 of elements 101 to 103, group G9, and DALI devices 5 and 6 of
        // fixtures 1 and 3.
        ShowParts parts;
        for (uint16_t id = 1; id <= 3; ++id)
            addDimmer(parts, id, "F" + std::to_string(id));
        V1Test::GroupValues group;
        group.id = 9;
        group.groupNumber = 9;
        group.name = "G9";
        parts.groups = {group};
        V1Test::DALIFixtureValues first, second;
        first.id = 5;
        first.fixtureId = 1;
        second.id = 6;
        second.fixtureId = 3;
        parts.daliFixtures = {first, second};
        // A load code of 0 is required before context.show points at the show, because later rows
        // read names such as F3 and G9 from it.
        ASSERT_EQ(0u, loadShowBytes(showBytes(parts)).code);
        context.show = &show();

        // F1 and F2 converted, with the element of F1 only; F3 not; group 5 converted.
        context.fixtureIdLookup = {{1, 10}, {2, 20}};
        // Element 101 maps to 110, which appears as 6E in the element row's fifth byte. Element
        // 102 of F2 has no entry, so that row fails and its reason names the fixture F2.
        context.fixtureElementIdLookup = {{101, 110}};
        context.groupIdLookup = {{5, 6}};
    }
};

TEST_F(TargetKeys, EachKindWithItsTranslationAndItsReason)
{
    // Rows that translate expect the failure text to still equal this sentinel afterwards. This
    // shows the converter writes a reason only when a translation fails.
    const QString untouched = QStringLiteral("the caller's text");
    // Each row holds a label, the version-1 key, the eight expected bytes in hex, and the expected
    // failure text. For example, "fixture" key(1,0,1) finds 1→10 and gives 01 00 0A. "group
    // missing from the show" key(3,1,44) reads its id as 1×256+44 = 300, which is in neither the
    // lookup nor the show, so the reason gives the number instead of a name.
    const struct
    {
        const char *row;
        V1Test::KeyValues zith;
        const char *expected;
        QString failure;
    } rows[] = {
        {"no key", key(0, 0, 1), "00 00 00 00 00 00 00 00", untouched},
        {"fixture", key(1, 0, 1), "01 00 0A 00 00 00 00 00", untouched},
        {"fixture not converted", key(1, 0, 3), "00 00 00 00 00 00 00 00",
         QStringLiteral("the fixture F3 wasn't converted")},
        {"fixture missing from the show", key(1, 0, 77), "00 00 00 00 00 00 00 00",
         QStringLiteral("the fixture 77 wasn't converted")},
        {"element", key(2, 0, 1, 0, 101), "02 00 0A 00 6E 00 00 00", untouched},
        {"element not converted", key(2, 0, 2, 0, 102), "00 00 00 00 00 00 00 00",
         QStringLiteral("the fixture F2 wasn't converted")},
        {"element of a fixture not converted", key(2, 0, 3, 0, 101), "00 00 00 00 00 00 00 00",
         QStringLiteral("the fixture F3 wasn't converted")},
        {"group", key(3, 0, 5), "03 00 06 00 00 00 00 00", untouched},
        {"group not converted", key(3, 0, 9), "00 00 00 00 00 00 00 00",
         QStringLiteral("the group G9 wasn't converted")},
        {"group missing from the show", key(3, 1, 44), "00 00 00 00 00 00 00 00",
         QStringLiteral("the group 300 wasn't converted")},
        {"pixel matrix", key(4, 1, 2), "04 01 02 00 00 00 00 00", untouched},
        {"scenes row", key(5, 0, 7, 9, 9), "05 00 07 00 00 00 00 00", untouched},
        {"DALI interface 255", key(6, 0, 255), "06 FF FF 00 00 00 00 00", untouched},
        {"DALI interface", key(6, 0, 3), "06 00 03 00 00 00 00 00", untouched},
        {"DALI fixture", key(7, 0, 0, 0, 5), "07 00 0A 00 00 00 00 00", untouched},
        {"DALI fixture not converted", key(7, 0, 0, 0, 6), "00 00 00 00 00 00 00 00",
         QStringLiteral("the fixture F3 wasn't converted")},
        {"DALI device of no fixture", key(7, 0, 0, 0, 99), "00 00 00 00 00 00 00 00",
         QStringLiteral("the DALI fixture 99 wasn't converted")},
        {"DALI group", key(8, 0, 2, 0, 9), "08 00 02 09 00 00 00 00", untouched},
        {"DALI group on interface 255", key(8, 0, 255, 0, 4), "08 FF FF 04 00 00 00 00", untouched},
        {"kind 9", key(9, 0, 1), "00 00 00 00 00 00 00 00", untouched},
    };
    // The failure text is reset for every row, so one row's reason cannot carry over into the next
    // row's check.
    for (const auto &row : rows) {
        QString failure = untouched;
        const FixOrGroupKey converted =
            Converters::convertFixOrGroupKey(context, zithKey(row.zith), failure);
        EXPECT_TRUE(sameBytes(hexBytes(row.expected), keyBytes(converted))) << row.row;
        EXPECT_EQ(row.failure, failure) << row.row;
    }
    // The caller logs; the translation itself says nothing.
    EXPECT_EQ(QStringList(), log.errorPaneLines());
}
