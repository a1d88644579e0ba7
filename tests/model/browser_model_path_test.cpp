#include <gtest/gtest.h>

#include "frelm_core/stream_containers.h"
#include "model/editor_state/browser_model_path.h"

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

// A key named by its type and its 16-bit number, so the tests see which key went where.
QString typeAndNumber(const FixOrGroupKey &key)
{
    return QStringLiteral("%1/%2").arg(key.getType()).arg(key.getNumber());
}

// Installs a key-name function for one test and puts back what was there.
class InstalledKeyNames
{
public:
    explicit InstalledKeyNames(BrowserModelPath::KeyNameFunction function)
        : m_previous(BrowserModelPath::setKeyNameFunction(function))
    {}
    ~InstalledKeyNames() { BrowserModelPath::setKeyNameFunction(m_previous); }
    InstalledKeyNames(const InstalledKeyNames &) = delete;
    InstalledKeyNames &operator=(const InstalledKeyNames &) = delete;

private:
    BrowserModelPath::KeyNameFunction m_previous;
};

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

    const InstalledKeyNames names(&typeAndNumber);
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

TEST(BrowserModelPath, ToStringJoinsTheNamesOfTheInstalledFunction)
{
    const InstalledKeyNames names(&typeAndNumber);
    EXPECT_EQ(&typeAndNumber, BrowserModelPath::keyNameFunction());
    EXPECT_EQ(QString(), BrowserModelPath().toString());
    EXPECT_EQ(QStringLiteral("3/256"), pathOf({a}).toString());
    EXPECT_EQ(QStringLiteral("3/256 > 1/2 > 17/0"),
              pathOf({a, b, FixOrGroupKey::allFixtures()}).toString());
}

// The model library alone installs nothing; each name is then empty, the joins stay.
TEST(BrowserModelPath, WithoutAKeyNameFunctionTheNamesAreEmpty)
{
    const InstalledKeyNames none(nullptr);
    EXPECT_EQ(QString(), pathOf({a}).toString());
    EXPECT_EQ(QStringLiteral(" > "), pathOf({a, b}).toString());
}

} // namespace
