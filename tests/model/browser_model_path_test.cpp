#include <gtest/gtest.h>

#include "frelm_core/stream_containers.h"
#include "model/dali/dali_interface.h"
#include "model/editor_state/browser_model_path.h"
#include "model/editor_state/interim_key_names.h"
#include "model/hardware/controller.h"
#include "model/patching/fixture.h"
#include "project_store/archive/database.h"

#include "model_test_support.h"
#include "value_record_support.h"

using namespace ValueRecordTest;

namespace {

BrowserModelPath pathOf(std::initializer_list<FixOrGroupKey> keys)
{
    BrowserModelPath path;
    for (const FixOrGroupKey &key : keys)
        path.push_back(key);
    return path;
}

// Read little-endian, byte 2 weighs more than byte 1: group 0x0100 is below group 1.
const FixOrGroupKey a = FixOrGroupKey::group(0x0100);
const FixOrGroupKey b = FixOrGroupKey::fixture(2);
const FixOrGroupKey c = FixOrGroupKey::group(1);

TEST(BrowserModelPath, ANewPathIsEmpty)
{
    const BrowserModelPath path;
    EXPECT_EQ(0, path.getLength());
    EXPECT_EQ(FixOrGroupKey(), path.back());
    EXPECT_EQ(FixOrGroupKey(), path.at(0));
    EXPECT_EQ(QString(), path.toString());
    EXPECT_TRUE(path.toString().isEmpty());
}

TEST(BrowserModelPath, PushPopAndRead)
{
    BrowserModelPath path = pathOf({a, b});
    EXPECT_EQ(2, path.getLength());
    EXPECT_EQ(a, path.at(0));
    EXPECT_EQ(b, path.at(1));
    EXPECT_EQ(FixOrGroupKey(), path.at(2));
    EXPECT_EQ(b, path.back());
    EXPECT_TRUE(path.contains(a));
    EXPECT_FALSE(path.contains(c));

    path.pop_back(1);
    EXPECT_EQ(pathOf({a}), path);
    path.push_back(b);
    path.pop_back(5);
    EXPECT_EQ(0, path.getLength());
    EXPECT_EQ(BrowserModelPath(), path);
}

// Keys compare as little-endian 64-bit values, key by key; a path sorts before its
// extensions.
TEST(BrowserModelPath, Order)
{
    ASSERT_LT(a.value(), c.value());
    const BrowserModelPath empty;
    const BrowserModelPath justA = pathOf({a});
    const BrowserModelPath aThenB = pathOf({a, b});
    const BrowserModelPath justC = pathOf({c});
    EXPECT_TRUE(empty < justA);
    EXPECT_TRUE(justA < aThenB);
    EXPECT_TRUE(aThenB < justC);
    EXPECT_FALSE(justC < aThenB);
    EXPECT_FALSE(pathOf({a, b}) < aThenB);
    EXPECT_FALSE(aThenB < pathOf({a, b}));
    EXPECT_EQ(pathOf({a, b}), aThenB);

    // Keys differing only in their type byte are different keys.
    FixOrGroupKey otherType = a;
    otherType.setByte(0, FixOrGroupKey::PixelMatrixKey);
    EXPECT_NE(pathOf({a}), pathOf({otherType}));
    EXPECT_FALSE(pathOf({a}).contains(otherType));
    EXPECT_TRUE(pathOf({a}) < pathOf({otherType}));

    // Not the order of the bytes as stored: group 0x00FF (03 00 FF) is above 0x0100 (03 01 00).
    EXPECT_TRUE(pathOf({FixOrGroupKey::group(0x0100)}) < pathOf({FixOrGroupKey::group(0x00FF)}));
}

TEST(BrowserModelPath, StreamBytesAreTheKeysLittleEndian)
{
    const BrowserModelPath path = pathOf({FixOrGroupKey::fixtureElement(0x0102, 0x0304)});
    EXPECT_TRUE(sameBytes(hexBytes("00000008 02 01 02 03 04 00 00 00"), valueBytes(path)));
    EXPECT_TRUE(sameBytes(hexBytes("FFFFFFFF"), valueBytes(BrowserModelPath())));

    BrowserModelPath loaded = pathOf({c});
    loadValue(loaded, valueBytes(pathOf({a, b})));
    EXPECT_EQ(pathOf({a, b}), loaded);
    EXPECT_EQ(pathOf({a, b}).toString(), loaded.toString());

    // Trailing bytes that make no whole key are not counted.
    loadValue(loaded, hexBytes("0000000A 01 00 05 00 00 00 00 00 07 07"));
    EXPECT_EQ(1, loaded.getLength());
    EXPECT_EQ(FixOrGroupKey::fixture(5), loaded.back());
    loaded.pop_back(1);
    EXPECT_EQ(0, loaded.getLength());
}

// Without a project the names are the kind words and numbers.
TEST(BrowserModelPath, ToStringJoinsTheNames)
{
    EXPECT_EQ(QStringLiteral("Group 256"), pathOf({a}).toString());
    EXPECT_EQ(QStringLiteral("Group 256 > Fixture 2 > All Fixtures"),
              pathOf({a, b, FixOrGroupKey::allFixtures()}).toString());
}

TEST(InterimKeyNames, KindWordsWithoutObjects)
{
    const std::vector<std::pair<FixOrGroupKey, QString>> cases = {
        {FixOrGroupKey(), QString()},
        {FixOrGroupKey(19), QString()},
        {FixOrGroupKey(0xFF), QString()},
        {FixOrGroupKey::scenes(4), QStringLiteral("Scenes")},
        {FixOrGroupKey::masks(4), QStringLiteral("Masks")},
        {FixOrGroupKey::allFixtures(), QStringLiteral("All Fixtures")},
        {FixOrGroupKey::pixelMatrix(12), QStringLiteral("Pixel Matrix 12")},
        {FixOrGroupKey::daliGroup(2, 15), QStringLiteral("DALI Group 15")},
        {FixOrGroupKey::controller(3), QStringLiteral("Controller 3")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.second, Quorvel::interimKeyDisplayName(c.first)) << c.first.value();
}

TEST(InterimKeyNames, NamesOfObjectsInTheProject)
{
    static const Archive::ArrayInitialiser rows[] = {
        {2, 0x80000000u, QStringLiteral("fixture"), 100},
        {12, 0x80000000u, QStringLiteral("dali_interface"), 200},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
    ModelTest::ScopedProjectDatabase database(rows);
    {
        Archive::EditContext edit(database.id);
        auto *named = new Fixture;
        named->name = QStringLiteral("Spot");
        named->number = 40;
        ModelTest::addAt(Fixture::ArrayId, 3, named);
        auto *unnamed = new Fixture;
        unnamed->number = 41;
        ModelTest::addAt(Fixture::ArrayId, 4, unnamed);
        auto *hall = new DaliInterface;
        hall->name = QStringLiteral("Hall");
        ModelTest::addAt(12, 0, hall);
        edit.commit();
    }
    EXPECT_EQ(QStringLiteral("Spot"), Quorvel::interimKeyDisplayName(FixOrGroupKey::fixture(3)));
    EXPECT_EQ(QStringLiteral("Fixture 41"),
              Quorvel::interimKeyDisplayName(FixOrGroupKey::fixture(4)));
    EXPECT_EQ(QStringLiteral("Spot"),
              Quorvel::interimKeyDisplayName(FixOrGroupKey::daliFixture(3)));
    EXPECT_EQ(QStringLiteral("Fixture 9"),
              Quorvel::interimKeyDisplayName(FixOrGroupKey::fixture(9)));
    EXPECT_EQ(QStringLiteral("Hall"),
              Quorvel::interimKeyDisplayName(FixOrGroupKey::daliInterface(0)));
    // The project has no controller array.
    EXPECT_EQ(QStringLiteral("Controller 2"),
              Quorvel::interimKeyDisplayName(FixOrGroupKey::controller(2)));
    EXPECT_EQ(QStringLiteral("Hall > Spot"),
              pathOf({FixOrGroupKey::daliInterface(0), FixOrGroupKey::daliFixture(3)}).toString());
}

} // namespace
