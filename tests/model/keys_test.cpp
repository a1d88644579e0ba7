/*
 * Checks two model keys: FixOrGroupKey, an eight-byte key whose bytes encode a kind and that
 * kind's ids, and RDKey, a pair of type and number. The tests compare each FixOrGroupKey factory's
 * bytes with expected hex, read every id getter against every kind, and check streaming, ordering
 * and the upgrade of legacy DALI fixture keys. Both keys also go through a ValueBox for the binary
 * and text round trips.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <vector>

#include "frelm_core/stream_containers.h"
#include "model/keys/fix_or_group_key.h"
#include "model/keys/rd_key.h"
#include "model/object_base_box.h"
#include "model_test_support.h"

namespace {

// The value id getters return for a field the key's kind does not carry.
constexpr std::uint32_t none = 0xFFFFFFFFu;

// Renders the key's bytes in order, byte 0 first, as lowercase hex pairs separated by spaces.
QString hexOf(const FixOrGroupKey &key)
{
    QByteArray bytes;
    for (std::uint8_t b : key.bytes())
        bytes.append(static_cast<char>(b));
    return QString::fromLatin1(bytes.toHex(' '));
}

TEST(FixOrGroupKey, BytesOfEachKind)
{
    struct Row
    {
        FixOrGroupKey key;
        const char *hex;
    };
    const std::vector<Row> rows = {
        {FixOrGroupKey(), "00 00 00 00 00 00 00 00"},
        {FixOrGroupKey::fixture(0x0102), "01 01 02 00 00 00 00 00"},
        {FixOrGroupKey::fixtureElement(0x0102, 0x0304), "02 01 02 03 04 00 00 00"},
        {FixOrGroupKey::group(7), "03 00 07 00 00 00 00 00"},
        {FixOrGroupKey::pixelMatrix(0x0105), "04 01 05 00 00 00 00 00"},
        {FixOrGroupKey::scenes(2), "05 00 02 00 00 00 00 00"},
        {FixOrGroupKey::daliInterface(3), "06 00 03 00 00 00 00 00"},
        {FixOrGroupKey::daliFixture(0x1234), "07 12 34 00 00 00 00 00"},
        {FixOrGroupKey::daliGroup(3, 15), "08 00 03 0f 00 00 00 00"},
        {FixOrGroupKey::fixturePatchPoint(9, 2), "09 00 09 02 00 00 00 00"},
        {FixOrGroupKey::controller(4), "0a 00 04 00 00 00 00 00"},
        {FixOrGroupKey::pixture(5, 0x0103E8), "0b 00 05 01 03 e8 00 00"},
        {FixOrGroupKey::composition(6), "0c 00 06 00 00 00 00 00"},
        {FixOrGroupKey::contentTarget(4, 2), "0d 00 04 02 00 00 00 00"},
        {FixOrGroupKey::contentTargetInstance(4, 6, 0x21), "0e 00 04 06 21 00 00 00"},
        {FixOrGroupKey::masks(4), "0f 00 04 00 00 00 00 00"},
        {FixOrGroupKey::contentMask(8), "10 00 08 00 00 00 00 00"},
        {FixOrGroupKey::allFixtures(), "11 00 00 00 00 00 00 00"},
        {FixOrGroupKey::pixturePatchPoint(5, 0x0103E8, 3), "12 00 05 01 03 e8 03 00"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(QString::fromLatin1(row.hex), hexOf(row.key));
}

// Every reader answers only for the kinds that carry its field.
TEST(FixOrGroupKey, FieldsAreReadOnlyFromTheKindsThatCarryThem)
{
    struct Row
    {
        FixOrGroupKey key;
        std::uint32_t fixture, element, group, matrix, daliInterface, daliFixture, daliGroup,
            controller, container, pixture, composition, target, instance, patchPoint;
    };
    // Columns follow the struct order; the last three do not use none: a key without a target
    // reads 4, without an instance 255 and without a patch point 256.
    const std::vector<Row> rows = {
        {FixOrGroupKey(), none, none, none, none, none, none, none, none, none, none, none, 4, 255,
         256},
        {FixOrGroupKey::fixture(5), 5, none, none, none, none, none, none, none, none, none, none,
         4, 255, 256},
        {FixOrGroupKey::fixtureElement(5, 0x0304), 5, 0x0304, none, none, none, none, none, none,
         none, none, none, 4, 255, 256},
        {FixOrGroupKey::group(3), none, none, 3, none, none, none, none, none, none, none, none, 4,
         255, 256},
        {FixOrGroupKey::pixelMatrix(8), none, none, none, 8, none, none, none, none, none, none,
         none, 4, 255, 256},
        {FixOrGroupKey::daliInterface(2), none, none, none, none, 2, none, none, none, none, none,
         none, 4, 255, 256},
        {FixOrGroupKey::daliFixture(9), none, none, none, none, none, 9, none, none, none, none,
         none, 4, 255, 256},
        {FixOrGroupKey::daliGroup(2, 7), none, none, none, none, 2, none, 7, none, none, none, none,
         4, 255, 256},
        {FixOrGroupKey::fixturePatchPoint(5, 1), 5, none, none, none, none, none, none, none, none,
         none, none, 4, 255, 1},
        {FixOrGroupKey::controller(4), none, none, none, none, none, none, none, 4, none, none,
         none, 0, 255, 256},
        {FixOrGroupKey::pixture(5, 1000), none, none, none, none, none, none, none, none, 5, 1000,
         none, 4, 255, 256},
        {FixOrGroupKey::composition(6), none, none, none, none, none, none, none, none, none, none,
         6, 4, 255, 256},
        {FixOrGroupKey::contentTarget(4, 3), none, none, none, none, none, none, none, 4, none,
         none, none, 3, 255, 256},
        {FixOrGroupKey::contentTargetInstance(4, 6, 0x21), none, none, none, none, none, none, none,
         4, none, none, 6, 2, 0x21, 256},
        {FixOrGroupKey::masks(4), none, none, none, none, none, none, none, 4, none, none, none, 4,
         255, 256},
        {FixOrGroupKey::pixturePatchPoint(5, 1000, 2), none, none, none, none, none, none, none,
         none, 5, 1000, none, 4, 255, 2},
    };
    for (const Row &r : rows) {
        // Each failure names the key by its hex bytes.
        SCOPED_TRACE(hexOf(r.key).toStdString());
        EXPECT_EQ(r.fixture, r.key.getFixtureId());
        EXPECT_EQ(r.element, r.key.getFixtureElementId());
        EXPECT_EQ(r.group, r.key.getGroupId());
        EXPECT_EQ(r.matrix, r.key.getPixelMatrixId());
        EXPECT_EQ(r.daliInterface, r.key.getDaliInterfaceId());
        EXPECT_EQ(r.daliFixture, r.key.getDaliFixtureId());
        EXPECT_EQ(r.daliGroup, r.key.getDaliGroupNumber());
        EXPECT_EQ(r.controller, r.key.getControllerId());
        EXPECT_EQ(r.container, r.key.getPixtureContainerId());
        EXPECT_EQ(r.pixture, r.key.getPixtureNumber());
        EXPECT_EQ(r.composition, r.key.getCompositionId());
        EXPECT_EQ(r.target, r.key.getContentTarget());
        EXPECT_EQ(r.instance, r.key.getContentTargetInstance());
        EXPECT_EQ(r.patchPoint, r.key.getPatchPoint());
    }
}

TEST(FixOrGroupKey, StreamsAsItsLittleEndianValueFramedByItsTag)
{
    const FixOrGroupKey key = FixOrGroupKey::fixtureElement(0x0102, 0x0304);
    // value() reads the bytes as a little-endian u64, byte 0 lowest.
    EXPECT_EQ(0x0000000403020102ull, key.value());
    // Start tag 127, then the u64 big-endian like every binary stream value.
    EXPECT_EQ(QByteArray::fromHex("007f0000000403020102"),
              ModelTest::binaryBytes([&](OutStream &out) { out << key; }));

    // A ValueBox carries the key through binary saving and loading at version 146 and through the
    // text form.
    Quorvel::ValueBox<FixOrGroupKey> box, back, text;
    box.value = key;
    ModelTest::loadBytes(back, ModelTest::savedBytes(box), 146);
    EXPECT_EQ(key, back.value);
    ModelTest::textRoundTrip(box, text);
    EXPECT_EQ(key, text.value);
}

TEST(FixOrGroupKey, OrdersByItsValueAndComparesAllBytes)
{
    // Byte 0 is the least significant: a fixture key of a high id sorts after a group key of
    // a low id only when its whole value is larger.
    EXPECT_LT(FixOrGroupKey::fixture(0x0001), FixOrGroupKey::group(0x0001));
    EXPECT_LT(FixOrGroupKey::group(0x0001), FixOrGroupKey::fixture(0x0002));
    FixOrGroupKey a = FixOrGroupKey::fixture(1);
    FixOrGroupKey b = a;
    // Byte 7 is the most significant, so setting it to 1 makes b the larger key, and equality sees
    // a difference in any byte.
    b.setByte(7, 1);
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    // Building a key from its value gives back the same key.
    EXPECT_EQ(a, FixOrGroupKey(a.value()));
}

TEST(FixOrGroupKey, LegacyDaliFixtureKeysMoveTheirIdToBytesOneAndTwo)
{
    // A legacy kind-7 key held its id in bytes 3 and 4; the upgrade moves the id to bytes 1 and 2
    // and clears the old places.
    FixOrGroupKey legacy(0);
    legacy.setByte(0, 7);
    legacy.setByte(3, 0x12);
    legacy.setByte(4, 0x34);
    legacy.upgradeLegacyDaliFixtureKey();
    EXPECT_EQ(QStringLiteral("07 12 34 00 00 00 00 00"), hexOf(legacy));

    // A key of another kind passes through the upgrade unchanged.
    FixOrGroupKey element = FixOrGroupKey::fixtureElement(1, 0x0203);
    element.upgradeLegacyDaliFixtureKey();
    EXPECT_EQ(FixOrGroupKey::fixtureElement(1, 0x0203), element);
}

TEST(RDKey, StreamsTypeThenNumberAndOrdersByType)
{
    const RDKey key(102, 7);
    EXPECT_EQ(QByteArray::fromHex("00a26607"),
              ModelTest::binaryBytes([&](OutStream &out) { out << key; }));
    Quorvel::ValueBox<RDKey> box, back, text;
    box.value = key;
    ModelTest::loadBytes(back, ModelTest::savedBytes(box), 146);
    EXPECT_EQ(key, back.value);
    ModelTest::textRoundTrip(box, text);
    EXPECT_EQ(key, text.value);

    // A default-constructed key is null.
    EXPECT_TRUE(RDKey().isNull());
    // Keys order by type first and by number only when types are equal.
    EXPECT_LT(RDKey(101, 9), RDKey(102, 0));
    EXPECT_LT(RDKey(102, 0), RDKey(102, 1));
}

} // namespace
