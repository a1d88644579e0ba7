/*
 * Tests BinaryOutStream and BinaryInStream. It checks the exact bytes written for scalars, Qt
 * value types, tags and containers, agreement with QDataStream version 16, and read-back of every
 * written type. It also covers the file header of magic bytes, version and optional header data.
 * Helpers write into a QBuffer or read from fixed bytes, and errorOf turns a thrown exception into
 * its message, so each failure case compares against an exact text. Container readers are checked
 * for how they merge into or replace what a target already holds, and damaged counts must throw
 * rather than allocate. A TestShow with a map, polymorphic items, a DateTime and a bit set is
 * carried whole through a file and through a buffer.
 */
#include <gtest/gtest.h>

#include "stream_test_classes.h"
#include "support/byte_compare.h"

#include "frelm_core/binary_stream.h"
#include "frelm_core/stream_containers.h"
#include "frelm_core/tag_registry.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>
#include <QUuid>

#include <boost/dynamic_bitset.hpp>

#include <climits>
#include <functional>
#include <limits>
#include <list>
#include <set>

namespace {

// Runs a writer on a buffer-bound stream and returns the bytes.
QByteArray writeToBuffer(const std::function<void(OutStream &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryOutStream out;
    out.setBuffer(buffer);
    write(out);
    // The stream is closed before bytes is returned; on a buffer-bound stream close adds nothing
    // and leaves it bound, as NoHeaderAndCloseDoesNothing checks.
    out.close();
    return bytes;
}

// A reader over fixed bytes.
struct BufferReader
{
    // bytes is declared before buffer, so the copy exists when buffer is given its address, and in
    // is bound only after buffer is open.
    explicit BufferReader(const QByteArray &data) : bytes(data), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        in.setBuffer(buffer);
    }
    QByteArray bytes;
    QBuffer buffer;
    BinaryInStream in;
};

// One small value per field, so each shows as its own byte in "00 23 05 1E 12 05 0B 02 1A": 5 s,
// 30 min (0x1E), 18 h (0x12), Friday as 05, day 11 (0x0B), month 2, year 26 (0x1A).
DateTime sampleDateTime()
{
    DateTime value;
    value.seconds = 5;
    value.minutes = 30;
    value.hours = 18;
    value.weekday = DateTime::Friday;
    value.day = 11;
    value.month = 2;
    value.year = 26;
    return value;
}

// Returns the what() text of any std::exception the call throws, or "no exception"; other thrown
// types are not caught here.
std::string errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no exception";
}

// Each test gets a fresh QTemporaryDir, removed with the fixture, so file names can repeat across
// tests.
class BinaryFiles : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(name); }

    QString writeFile(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        // EXPECT rather than ASSERT: a failed open is recorded and the helper still returns the
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QByteArray readFile(const QString &filePath) const
    {
        QFile file(filePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
};

// File start for version 146: eight magic bytes, the version as 16 bits (146 = 0x0092), then the
// header data as a null byte array, written as FF FF FF FF.
const char *const FileStart146 = "5C 5C FF 33 5C 5C 33 FF 00 92 FF FF FF FF";

// ---------------------------------------------------------------------------------------
// Byte layouts

struct LayoutCase
{
    const char *what;
    std::function<void(OutStream &)> write;
    // Expected bytes as space-separated hex pairs, turned into bytes by hexBytes.
    const char *hex;
};

TEST(BinaryStreamLayout, ValuesContainersAndTags)
{
    // Integers are big-endian, so short(258) = 0x0102 gives "01 02". A string is its byte count
    // followed by UTF-16 units, so "Ab" takes 4 bytes. A QRect is stored as left, top, right and
    // bottom, where right = 1 + 3 - 1 = 3 and bottom = 2 + 4 - 1 = 5. A QDate is its Julian day as
    // 64 bits: 2451545 = 0x256859.
    const LayoutCase cases[] = {
        {"float 1.5 as a double", [](OutStream &o) { o << 1.5f; }, "3F F8 00 00 00 00 00 00"},
        {"double", [](OutStream &o) { o << -2.0; }, "C0 00 00 00 00 00 00 00"},
        {"int", [](OutStream &o) { o << -2; }, "FF FF FF FE"},
        {"short", [](OutStream &o) { o << short(258); }, "01 02"},
        {"signed char", [](OutStream &o) { o << static_cast<signed char>(-5); }, "FB"},
        {"unsigned long long", [](OutStream &o) { o << 0x0102030405060708ull; },
         "01 02 03 04 05 06 07 08"},
        {"bool", [](OutStream &o) { o << true << false; }, "01 00"},
        {"string", [](OutStream &o) { o << QString("Ab"); }, "00 00 00 04 00 41 00 62"},
        {"null string", [](OutStream &o) { o << QString(); }, "FF FF FF FF"},
        {"null byte array", [](OutStream &o) { o << QByteArray(); }, "FF FF FF FF"},
        {"string list", [](OutStream &o) { o << QStringList{"A"}; },
         "00 00 00 01 00 00 00 02 00 41"},
        {"QPoint", [](OutStream &o) { o << QPoint(1, -1); }, "00 00 00 01 FF FF FF FF"},
        {"QRect right and bottom", [](OutStream &o) { o << QRect(1, 2, 3, 4); },
         "00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 05"},
        {"QSize", [](OutStream &o) { o << QSize(3, 4); }, "00 00 00 03 00 00 00 04"},
        {"QDate as Julian day", [](OutStream &o) { o << QDate(2000, 1, 1); },
         "00 00 00 00 00 25 68 59"},
        {"null QTime", [](OutStream &o) { o << QTime(); }, "FF FF FF FF"},
        {"QVariant int", [](OutStream &o) { o << QVariant(7); }, "00 00 00 02 00 00 00 00 07"},
        {"start tag low 16 bits, end tag nothing",
         [](OutStream &o) {
             // Only the low 16 bits of a tag are written: 70000 = 0x11170 becomes "11 70", and the
             // end tag adds no bytes.
             o.writeStartTag(70000, true);
             o.writeEndTag(70000);
         },
         "11 70"},
        {"raw data as is", [](OutStream &o) { o.writeRawData("\x01\x02\x03", 3); }, "01 02 03"},
        {"empty container", [](OutStream &o) { o << std::vector<unsigned>(); },
         "00 06 00 00 00 00"},
        {"vector of bytes",
         [](OutStream &o) {
             // Containers start with a 16-bit tag and a 32-bit count: the vector tag "00 06",
             // count 2, then one byte per element.
             o << std::vector<unsigned char>{1, 2};
         },
         "00 06 00 00 00 02 01 02"},
        {"list of pairs",
         [](OutStream &o) {
             // A pair element carries its own tag, "00 10", before its two members: 5 as 16 bits
             // and true as one byte.
             o << std::list<std::pair<unsigned short, bool>>{{5, true}};
         },
         "00 07 00 00 00 01 00 10 00 05 01"},
        {"map in key order",
         [](OutStream &o) {
             // std::map writes in key order, so key 1 with "A" comes before key 2 with "B",
             // whatever order the initializer lists them in.
             o << std::map<unsigned, QString>{{2, "B"}, {1, "A"}};
         },
         "00 08 00 00 00 02 00 00 00 01 00 00 00 02 00 41 00 00 00 02 00 00 00 02 00 42"},
        {"set of strings",
         [](OutStream &o) {
             o << std::set<QString>{"b", "a"};
         },
         "00 09 00 00 00 02 00 00 00 02 00 61 00 00 00 02 00 62"},
        {"QList", [](OutStream &o) { o << QList<int>{3}; }, "00 1F 00 00 00 01 00 00 00 03"},
        {"array",
         [](OutStream &o) {
             o << std::array<unsigned char, 2>{9, 8};
         },
         "00 22 00 00 00 02 09 08"},
        {"bit set of 0 bits", [](OutStream &o) { o << StreamBitSet(); }, "00 18 00 00 00 00"},
        {"bit set of 9 bits",
         [](OutStream &o) {
             StreamBitSet bits(9);
             // Bits are packed eight per byte, lowest bit first: bits 0 and 3 make 0x09, bit 8
             // makes 0x01 in the second byte, so 9 bits take two bytes.
             bits.set(0).set(3).set(8);
             o << bits;
         },
         "00 18 00 00 00 09 09 01"},
        {"bit set of 33 bits",
         [](OutStream &o) {
             StreamBitSet bits(33);
             // 33 bits need five bytes; bit 9 is bit 1 of byte 1 (0x02) and bit 32 is bit 0 of
             // byte 4 (0x01).
             bits.set(9).set(32);
             o << bits;
         },
         "00 18 00 00 00 21 00 02 00 00 01"},
        {"DateTime", [](OutStream &o) { o << sampleDateTime(); }, "00 23 05 1E 12 05 0B 02 1A"},
        {"vector of value records",
         [](OutStream &o) {
             // Within the vector, each value record is its own tag 0x0388 = 904 followed by its
             // 16-bit number, here 0.
             o << std::vector<TestRecord>{TestRecord{}, TestRecord{}};
         },
         "00 06 00 00 00 02 03 88 00 00 03 88 00 00"},
        {"null polymorphic member", [](OutStream &o) { writePolymorphicMember(o, nullptr); },
         "00 12"},
        {"polymorphic member",
         [](OutStream &o) {
             // A present member is its class tag 0x0385, then its fields in order: value 1 as a
             // 32-bit int and label "x" as a string. A null member is the tag "00 12" alone.
             TestItem item;
             item.value = 1;
             item.label = "x";
             writePolymorphicMember(o, &item);
         },
         "03 85 00 00 00 01 00 00 00 02 00 78"},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameBytes(hexBytes(c.hex), writeToBuffer(c.write)));
    }
}

// The stream encodes values itself; each must come out as the toolkit's data stream
// (version 16) writes it.
TEST(BinaryStreamLayout, ValuesAsTheToolkitWritesThem)
{
    struct Case
    {
        const char *what;
        std::function<void(OutStream &)> write;
        std::function<void(QDataStream &)> expected;
    };
    const QString nonBmp = QString::fromUtf8("a\xf0\x9f\x8e\xb5\xc3\xa9");
    const QString longText(300, QChar(0x263A)); // longer than the encoder's block of units
    const QUuid uuid("{01234567-89ab-cdef-0123-456789abcdef}");
    // Each case writes the same values through OutStream and through QDataStream. Extreme ints,
    // negative zero, the subnormal 1e-310, infinity, null against empty strings and byte arrays, a
    // null QUuid and a UTC QDateTime all have to match byte for byte.
    const Case cases[] = {
        {"ints", [](OutStream &o) { o << INT_MIN << -1 << INT_MAX; },
         [](QDataStream &d) { d << INT_MIN << -1 << INT_MAX; }},
        {"shorts and bytes",
         [](OutStream &o) {
             o << short(-32768) << static_cast<unsigned short>(0xBEEF)
               << static_cast<signed char>(-128) << static_cast<unsigned char>(255);
         },
         [](QDataStream &d) {
             d << short(-32768) << quint16(0xBEEF) << qint8(-128) << quint8(255);
         }},
        {"64 bits", [](OutStream &o) { o << 0xFEDCBA9876543210ull; },
         [](QDataStream &d) { d << quint64(0xFEDCBA9876543210ull); }},
        {"floating point",
         [](OutStream &o) {
             o << -0.0f << 3.4e38f << 1e-310 << std::numeric_limits<double>::infinity();
         },
         [](QDataStream &d) {
             d << -0.0f << 3.4e38f << 1e-310 << std::numeric_limits<double>::infinity();
         }},
        {"bools", [](OutStream &o) { o << true << false; },
         [](QDataStream &d) { d << true << false; }},
        {"strings", [&](OutStream &o) { o << QString() << QString("") << nonBmp << longText; },
         [&](QDataStream &d) { d << QString() << QString("") << nonBmp << longText; }},
        {"byte arrays",
         [](OutStream &o) { o << QByteArray() << QByteArray("") << QByteArray("\0x", 2); },
         [](QDataStream &d) { d << QByteArray() << QByteArray("") << QByteArray("\0x", 2); }},
        {"uuids", [&](OutStream &o) { o << uuid << QUuid(); },
         [&](QDataStream &d) { d << uuid << QUuid(); }},
        {"geometry",
         [](OutStream &o) {
             o << QPoint(-3, 4) << QPointF(-0.5, 1e9) << QRect() << QRect(-5, 6, 7, 8)
               << QSize(-1, -1) << QSizeF(0.25, -2);
         },
         [](QDataStream &d) {
             d << QPoint(-3, 4) << QPointF(-0.5, 1e9) << QRect() << QRect(-5, 6, 7, 8)
               << QSize(-1, -1) << QSizeF(0.25, -2);
         }},
        {"string lists",
         [](OutStream &o) {
             o << QStringList() << QStringList{"a", QString()};
         },
         [](QDataStream &d) {
             d << QStringList() << QStringList{"a", QString()};
         }},
        {"dates and variants",
         [](OutStream &o) {
             o << QDate(1, 2, 3) << QTime(23, 59, 59, 999)
               << QDateTime(QDate(2020, 5, 6), QTime(7, 8), Qt::UTC) << QVariant(QStringList{"v"});
         },
         [](QDataStream &d) {
             d << QDate(1, 2, 3) << QTime(23, 59, 59, 999)
               << QDateTime(QDate(2020, 5, 6), QTime(7, 8), Qt::UTC) << QVariant(QStringList{"v"});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray expected;
        {
            // The QDataStream lives in its own scope, so it is gone before expected is compared;
            // setVersion(16) pins the format the stream must match.
            QDataStream toolkit(&expected, QIODevice::WriteOnly);
            toolkit.setVersion(16);
            c.expected(toolkit);
        }
        EXPECT_TRUE(sameBytes(expected, writeToBuffer(c.write)));
    }
}

TEST(BinaryStreamLayout, BitSetReadsBackWithBitsAboveTheCountCleared)
{
    // Second byte holds bit 8 in its lowest position; the rest of it is beyond the set.
    BufferReader reader(hexBytes("00 18 00 00 00 09 09 FF"));
    StreamBitSet bits;
    reader.in >> bits;
    EXPECT_EQ(9u, bits.size());
    EXPECT_TRUE(bits.test(0));
    EXPECT_FALSE(bits.test(1));
    EXPECT_TRUE(bits.test(3));
    EXPECT_TRUE(bits.test(8));
    // Only three bits are set even though 0xFF would set seven more in the second byte: bits at or
    // above the count of 9 are dropped.
    EXPECT_EQ(3u, bits.count());
}

TEST(BinaryStreamLayout, ValuesReadBackAsWritten)
{
    const QUuid uuid("{01234567-89ab-cdef-0123-456789abcdef}");
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 14, 15, 16), Qt::UTC);
    QByteArray bytes = writeToBuffer([&](OutStream &o) {
        o << -7 << short(-3) << static_cast<signed char>(-5) << 1ull << 9u
          << static_cast<unsigned short>(65535) << static_cast<unsigned char>(200) << 0.25f << 0.1
          << true << QString("\xc3\xa9t\xc3\xa9") << QPoint(-1, 2) << QPointF(0.5, -0.5)
          << QByteArray("\0\1", 2) << uuid << stamp << QDate(1999, 12, 31) << QTime(1, 2, 3, 4)
          << QRect(-1, -2, 10, 20) << QSize(5, 6) << QSizeF(1.5, 2.5)
          << QVariant(QVariantList{1, QString("a"), QVariantMap{{"k", 2.5}}})
          << QStringList{"x", "", QString()};
    });
    BufferReader reader(bytes);
    int i = 0;
    short s = 0;
    signed char sc = 0;
    unsigned long long ull = 0;
    unsigned u = 0;
    unsigned short us = 0;
    unsigned char uc = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    QString text;
    QPoint point;
    QPointF pointF;
    QByteArray array;
    QUuid readUuid;
    QDateTime readStamp;
    QDate date;
    QTime time;
    QRect rect;
    QSize size;
    QSizeF sizeF;
    QVariant variant;
    QStringList list;
    // Values are read in the order and types they were written; the data has no markers between
    // plain values, so one wrong type here would shift every later value.
    reader.in >> i >> s >> sc >> ull >> u >> us >> uc >> f >> d >> b >> text >> point >> pointF
        >> array >> readUuid >> readStamp >> date >> time >> rect >> size >> sizeF >> variant
        >> list;
    EXPECT_EQ(-7, i);
    EXPECT_EQ(-3, s);
    EXPECT_EQ(-5, sc);
    EXPECT_EQ(1ull, ull);
    EXPECT_EQ(9u, u);
    EXPECT_EQ(65535, us);
    EXPECT_EQ(200, uc);
    EXPECT_EQ(0.25f, f);
    EXPECT_EQ(0.1, d);
    EXPECT_TRUE(b);
    EXPECT_EQ(QString::fromUtf8("\xc3\xa9t\xc3\xa9"), text);
    EXPECT_EQ(QPoint(-1, 2), point);
    EXPECT_EQ(QPointF(0.5, -0.5), pointF);
    EXPECT_EQ(QByteArray("\0\1", 2), array);
    EXPECT_EQ(uuid, readUuid);
    EXPECT_EQ(stamp, readStamp);
    EXPECT_EQ(QDate(1999, 12, 31), date);
    EXPECT_EQ(QTime(1, 2, 3, 4), time);
    EXPECT_EQ(QRect(-1, -2, 10, 20), rect);
    EXPECT_EQ(QSize(5, 6), size);
    EXPECT_EQ(QSizeF(1.5, 2.5), sizeF);
    EXPECT_EQ(QVariant(QVariantList{1, QString("a"), QVariantMap{{"k", 2.5}}}), variant);
    EXPECT_EQ((QStringList{"x", "", QString()}), list);
    // Reading keeps a null string distinct from an empty one.
    EXPECT_TRUE(list[2].isNull());
    // Zero bytes left shows every written byte was consumed.
    EXPECT_EQ(0, reader.in.bytesLeft());
}

// ---------------------------------------------------------------------------------------
// Containers read back

TEST(StreamContainers, ReadersFollowTheirReplaceAndAddRules)
{
    BufferReader reader(writeToBuffer([](OutStream &o) {
        o << std::vector<unsigned>{1, 2} << std::set<QString>{"b"};
        // A map whose key occurs twice, as a damaged or hand-made file may hold it.
        o.writeStartTag(TAG_map, true);
        // The count 2 is written by hand, followed by two key/value pairs that both use the key
        // "k".
        o << 2u << QString("k") << QVariant(1) << QString("k") << QVariant(2);
        o.writeEndTag(TAG_map);
        o << std::array<unsigned short, 2>{7, 8};
    }));
    // The targets start non-empty to show each reader's rule. The vector is replaced and the set
    // gains the read keys. The map is cleared, then filled with the later of two equal keys
    // winning. The array is overwritten in place.
    std::vector<unsigned> numbers{9, 9, 9};
    std::set<QString> names{"a"};
    std::map<QString, QVariant> properties{{"old", 0}};
    std::array<unsigned short, 2> pair{};
    reader.in >> numbers >> names >> properties >> pair;
    EXPECT_EQ((std::vector<unsigned>{1, 2}), numbers);
    EXPECT_EQ((std::set<QString>{"a", "b"}), names);
    EXPECT_EQ(1u, properties.size());
    EXPECT_EQ(QVariant(2), properties["k"]);
    EXPECT_EQ(7, pair[0]);
    EXPECT_EQ(8, pair[1]);
}

TEST(StreamContainers, ValueRecordsAndFrameTags)
{
    std::vector<TestRecord> records(2);
    records[1].number = 0x1234;
    BufferReader reader(writeToBuffer([&](OutStream &o) {
        o.writeStartTag(TAG_TestFrame, true);
        o << records;
        o.writeEndTag(TAG_TestFrame);
    }));
    // The frame tag 0x0389 comes first, then the vector tag, count 2 and two records;
    // records[1].number = 0x1234 shows as "12 34", and the end tag adds nothing.
    EXPECT_TRUE(
        sameBytes(hexBytes("03 89 00 06 00 00 00 02 03 88 00 00 03 88 12 34"), reader.bytes));
    std::vector<TestRecord> read;
    reader.in.readStartTag(TAG_TestFrame);
    reader.in >> read;
    reader.in.readEndTag(TAG_TestFrame);
    EXPECT_EQ(records, read);
    // TestRecord has a registered name but is abstract, so making one by tag throws with its id
    // 904 = 0x0388.
    EXPECT_EQ(QString("TestRecord"), TagRegistry::getString(TAG_TestRecord));
    EXPECT_EQ("Trying to make an abstract object, id 904",
              errorOf([] { delete TagRegistry::makeObject(TAG_TestRecord); }));
}

TEST(StreamContainers, PolymorphicMemberOfAnotherClassIsRefused)
{
    BufferReader reader(writeToBuffer([](OutStream &o) {
        TestOther other;
        writePolymorphicMember(o, &other);
    }));
    std::unique_ptr<TestItem> member(new TestItem);
    // The stored class TestOther is not a TestItem, so the read throws with the stored class name.
    EXPECT_EQ("Unexpected object class TestOther", errorOf([&] { reader.in >> member; }));
    EXPECT_NE(nullptr, member); // the held object is left alone
}

TEST(StreamContainers, PolymorphicMemberReplacesOrReleasesTheHeldObject)
{
    TestSpecialItem special;
    special.value = 4;
    special.weight = 0.5;
    BufferReader reader(writeToBuffer([&](OutStream &o) {
        writePolymorphicMember(o, &special);
        writePolymorphicMember(o, nullptr);
    }));
    // The raw pointer is replaced by a TestSpecialItem built from the tag in the data, then set to
    // null by the null member that follows.
    TestItem *raw = new TestItem;
    readPolymorphicMember(reader.in, raw);
    auto *read = dynamic_cast<TestSpecialItem *>(raw);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(4, read->value);
    EXPECT_EQ(0.5, read->weight);
    readPolymorphicMember(reader.in, raw);
    EXPECT_EQ(nullptr, raw);
}

TEST(StreamContainers, SmartPointerMembers)
{
    smart_ptr<TestItem> held(new TestSpecialItem);
    held->value = 8;
    smart_ptr<TestItem> none;
    BufferReader reader(writeToBuffer([&](OutStream &o) { o << held << none; }));
    smart_ptr<TestItem> first;
    // second holds an object before the read; the null member in the data empties it.
    smart_ptr<TestItem> second(new TestItem);
    reader.in >> first >> second;
    ASSERT_NE(nullptr, dynamic_cast<TestSpecialItem *>(first.get()));
    EXPECT_EQ(8, first->value);
    EXPECT_TRUE(second.isNull());
}

// ---------------------------------------------------------------------------------------
// Files

TEST_F(BinaryFiles, HeaderWithVersionAndNoHeaderData)
{
    BinaryOutStream out;
    out.version = 146;
    // open puts the header before the body: magic, version 146 and, with no header data passed, a
    // null byte array.
    out.open(path("plain.qorv"));
    out << 1u;
    out.close();
    EXPECT_TRUE(
        sameBytes(hexBytes(FileStart146) + hexBytes("00 00 00 01"), readFile(path("plain.qorv"))));

    BinaryInStream in;
    // A stream not yet opened reports version 0xFFFF; open replaces it with the file's version.
    EXPECT_EQ(0xFFFF, in.version);
    QByteArray header("not touched");
    // 146 is the newest version this reader accepts. The null header data in the file reads back
    // as a null QByteArray, overwriting the caller's text.
    in.open(path("plain.qorv"), 146, &header);
    EXPECT_EQ(146, in.version);
    EXPECT_TRUE(header.isNull());
    unsigned value = 0;
    in >> value;
    EXPECT_EQ(1u, value);
}

TEST_F(BinaryFiles, HeaderDataComesBack)
{
    const QByteArray header("\x01\x02", 2);
    BinaryOutStream out;
    out.version = 3;
    out.open(path("header.qorv"), &header);
    out.close();
    // Version 3 is written as "00 03", then the header data as a byte array: length 2 and its two
    // bytes.
    EXPECT_TRUE(sameBytes(hexBytes("5C 5C FF 33 5C 5C 33 FF 00 03 00 00 00 02 01 02"),
                          readFile(path("header.qorv"))));
    BinaryInStream in;
    QByteArray read;
    in.open(path("header.qorv"), 146, &read);
    EXPECT_EQ(header, read);
    // A file older than the supported 146 opens and keeps its own version.
    EXPECT_EQ(3, in.version);
}

TEST_F(BinaryFiles, OpenAndReadErrors)
{
    writeFile("five", hexBytes("5C 5C FF 33 5C"));
    writeFile("magic", hexBytes("5C 5C FF 33 5C 5C 33 FF"));
    writeFile("wrongmagic", hexBytes("5C 5C FF 33 5C 5C 33 FE 00 92 FF FF FF FF"));
    // Claims 9 bytes of header data but holds only one.
    writeFile("shortheader", hexBytes("5C 5C FF 33 5C 5C 33 FF 00 92 00 00 00 09 01"));
    // The body is the list tag "00 07" and one unsigned 5, so a second value read runs off the
    // end.
    writeFile("body", hexBytes(FileStart146) + hexBytes("00 07 00 00 00 05"));
    QDir(dir.path()).mkpath("folder");

    struct Case
    {
        const char *what;
        std::function<void()> call;
        const char *expected;
    };
    // Both helpers return calls that build their own stream, so each case starts with a fresh,
    // unopened BinaryInStream.
    const auto openOnly = [this](const char *name) {
        return [this, name] {
            BinaryInStream in;
            in.open(path(name), 146);
        };
    };
    const auto readBody = [this](const std::function<void(BinaryInStream &)> &read) {
        return [this, read] {
            BinaryInStream in;
            in.open(path("body"), 146);
            read(in);
        };
    };
    // A file shorter than the magic fails the format check, while full magic with nothing after it
    // fails on the header. A folder gets the plain open message without the "doesn't exist" part.
    // A tag number with no registered name fails the lookup instead of reporting a mismatch.
    const Case cases[] = {
        {"five bytes", openOnly("five"), "Error file not in valid format"},
        {"wrong magic", openOnly("wrongmagic"), "Error file not in valid format"},
        {"magic alone", openOnly("magic"), "Error reading file header"},
        {"header data cut short", openOnly("shortheader"), "Error reading file header"},
        {"no file", openOnly("missing"), "Unable to open file, file doesn't exist"},
        {"a folder", openOnly("folder"), "Unable to open file"},
        {"wrong tag", readBody([](BinaryInStream &in) { in.readStartTag(TAG_vector); }),
         "Tag mismatch when trying to read opening tag vector"},
        {"tag without a name", readBody([](BinaryInStream &in) { in.readStartTag(15); }),
         "Bad registry lookup, number 15"},
        {"past the end", readBody([](BinaryInStream &in) {
             in.readStartTag(TAG_list);
             unsigned a = 0, b = 0;
             in >> a >> b; // b is beyond the data: read as 0, reported at the next tag
             EXPECT_EQ(5u, a);
             EXPECT_EQ(0u, b);
             in.readStartTag(TAG_list);
         }),
         "Error reading from file"},
        {"peek past the end", readBody([](BinaryInStream &in) {
             // The second read of a runs past the end, and peekTag is the call that then throws.
             unsigned a = 0;
             in >> a >> a;
             in.peekTag();
         }),
         "Error reading from file"},
        {"output into a missing folder",
         [this] {
             BinaryOutStream out;
             // A path in a folder that does not exist fails to open; no folders are made along the
             // way.
             out.open(path("no/such/folder/file"));
         },
         "Unable to open file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(c.expected), errorOf(c.call));
    }
}

TEST_F(BinaryFiles, NewerFileThrowsVersionException)
{
    writeFile("v150", hexBytes("5C 5C FF 33 5C 5C 33 FF 00 96 FF FF FF FF"));
    BinaryInStream in;
    try {
        // 150 (0x96) is newer than the supported 146, so open throws version_exception carrying
        // both numbers.
        in.open(path("v150"), 146);
        FAIL() << "no exception";
    } catch (const version_exception &e) {
        EXPECT_EQ(146, e.supported);
        EXPECT_EQ(150, e.found);
        EXPECT_EQ(std::string("File version too new"), e.what());
    }
    EXPECT_TRUE(in.isValid()); // the file stays open for the owner to close
    in.close();
    EXPECT_FALSE(in.isValid());
}

TEST_F(BinaryFiles, WriteFailureShowsAtClose)
{
    // /dev/full accepts the open but fails every write, so the failure only appears once buffered
    // data is written out.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    BinaryOutStream out;
    out.version = 146;
    out.open("/dev/full"); // the header stays in the file's buffer
    out << QString("lost");
    EXPECT_EQ("Error writing to file", errorOf([&] { out.close(); }));
    EXPECT_FALSE(out.isValid());

    // Left to its destructor, the same failure must not escape.
    EXPECT_EQ("no exception", errorOf([] {
                  BinaryOutStream unclosed;
                  unclosed.open("/dev/full");
                  unclosed << QString("lost");
              }));
}

// A file is written in blocks: one of several blocks holds what a buffer would, and a
// full disk met in the middle of it fails the file at close, not before.
TEST_F(BinaryFiles, LargeFileIsWrittenWholeOrFailsAtClose)
{
    // The same body goes to a file and to a buffer. The file must equal the file start plus the
    // buffer's bytes, so nothing may be lost or reordered at block edges.
    const auto body = [](OutStream &o) {
        for (unsigned i = 0; i < 100000; ++i) {
            o << i << static_cast<unsigned char>(i);
            // Every thousandth value adds a string of 0 to 6 letters, so record sizes vary across
            // the blocks.
            if (i % 1000 == 0)
                o << QString(i % 7, QChar('a' + i % 26));
        }
        const QByteArray raw(300000, 'r'); // larger than a block: written past it
        o.writeRawData(raw.constData(), static_cast<std::uint32_t>(raw.size()));
        o << 0xFFFFFFFFu;
    };
    BinaryOutStream out;
    out.version = 146;
    out.open(path("large.qorv"));
    body(out);
    out.close();
    EXPECT_TRUE(
        sameBytes(hexBytes(FileStart146) + writeToBuffer(body), readFile(path("large.qorv"))));

    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    BinaryOutStream full;
    full.version = 146;
    full.open("/dev/full");
    body(full); // the first block fails here; the rest is dropped
    // Writes after the failure do not throw; only close reports it.
    full << QString("after the failure");
    EXPECT_EQ("Error writing to file", errorOf([&] { full.close(); }));
    EXPECT_FALSE(full.isValid());
}

TEST_F(BinaryFiles, PeekTagLeavesThePosition)
{
    writeFile("tags", hexBytes(FileStart146) + hexBytes("03 84 00 12"));
    BinaryInStream in;
    in.open(path("tags"), 146);
    // peekTag reads the next tag without consuming it, so two peeks give the same tag and
    // readStartTag still finds it.
    EXPECT_EQ(TAG_TestShow, in.peekTag());
    EXPECT_EQ(TAG_TestShow, in.peekTag());
    in.readStartTag(TAG_TestShow);
    // After TestShow's tag, "00 12" is TAG_NULL.
    EXPECT_EQ(TAG_NULL, in.peekTag());
    in.readStartTag(TAG_NULL);
}

TEST(BinaryStreamLayout, TagAbove16BitsNeverMatches)
{
    // 900 + 65536 = 66436 shares its low 16 bits with TestShow's 0x0384, so only "03 84" is
    // written. Reading back does not match the full number and throws a registry error naming
    // 66436.
    const std::uint32_t wideTag = TAG_TestShow + 65536;
    const QByteArray bytes = writeToBuffer([&](OutStream &o) { o.writeStartTag(wideTag, true); });
    EXPECT_TRUE(sameBytes(hexBytes("03 84"), bytes));
    BufferReader reader(bytes);
    EXPECT_EQ("Bad registry lookup, number 66436",
              errorOf([&] { reader.in.readStartTag(wideTag); }));
}

TEST(BinaryStreamBuffer, NoHeaderAndCloseDoesNothing)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryOutStream out;
    out.version = 146;
    // A buffer-bound stream writes no header even with a version set.
    out.setBuffer(buffer);
    EXPECT_TRUE(out.isValid());
    out << static_cast<unsigned char>(1);
    out.close();
    out << static_cast<unsigned char>(2); // still bound after close
    EXPECT_TRUE(sameBytes(hexBytes("01 02"), bytes));

    BufferReader reader(bytes);
    // A reader on a buffer reads no header either, so it keeps the unopened version 0xFFFF.
    EXPECT_EQ(0xFFFF, reader.in.version);
    EXPECT_TRUE(reader.in.isValid());
}

TEST(InStreamOOB, GrowsWithInvalidValues)
{
    BinaryInStream in;
    EXPECT_EQ(0xFFFF, in.version);
    EXPECT_FALSE(in.getOOBData(0).isValid());
    // Setting slot 3 grows the store. Slots 0 to 2, slots past the end and negative slots all read
    // as an invalid QVariant.
    in.setOOBData(3, 42u);
    EXPECT_FALSE(in.getOOBData(0).isValid());
    EXPECT_FALSE(in.getOOBData(2).isValid());
    EXPECT_EQ(42u, in.getOOBData(3).toUInt());
    EXPECT_FALSE(in.getOOBData(7).isValid());
    EXPECT_FALSE(in.getOOBData(-1).isValid());
    in.setOOBData(0, 5u);
    EXPECT_EQ(5u, in.getOOBData(0).toUInt());
}

// ---------------------------------------------------------------------------------------
// Damaged counts: never allocate what the data cannot hold

TEST(BinaryStreamDamage, HugeCountsFailInsteadOfAllocating)
{
    struct Case
    {
        const char *what;
        const char *hex;
        std::function<void(InStream &)> read;
    };
    // Each count or length claims more than the few bytes that follow, or a size the target cannot
    // take, such as 3 elements for a std::array of 2. Variant data is a 32-bit type id, a null
    // flag byte, then the value. Every case must end in the read error rather than in reserving
    // room for the claimed count.
    const Case cases[] = {
        {"vector count", "00 06 7F FF FF FF 00 00 00 01",
         [](InStream &in) {
             std::vector<unsigned> v;
             in >> v;
         }},
        {"vector of bytes one short", "00 06 00 00 00 03 01 02",
         [](InStream &in) {
             std::vector<unsigned char> v;
             in >> v;
         }},
        {"map count", "00 08 FF FF FF FF",
         [](InStream &in) {
             std::map<QString, QVariant> m;
             in >> m;
         }},
        {"set count", "00 09 10 00 00 00",
         [](InStream &in) {
             std::set<QString> s;
             in >> s;
         }},
        {"vector of members", "00 06 40 00 00 00 00 12",
         [](InStream &in) {
             std::vector<std::unique_ptr<TestItem>> v;
             in >> v;
         }},
        {"array of another size", "00 22 00 00 00 03 01 02 03",
         [](InStream &in) {
             std::array<unsigned char, 2> a;
             in >> a;
         }},
        {"bit count", "00 18 FF FF FF FF 00",
         [](InStream &in) {
             StreamBitSet b;
             in >> b;
         }},
        {"string list count", "7F FF FF FF 00 00 00 00",
         [](InStream &in) {
             QStringList l;
             in >> l;
         }},
        {"variant list count", "00 00 00 09 00 7F FF FF FF",
         [](InStream &in) {
             QVariant v;
             in >> v;
         }},
        {"variant string list count", "00 00 00 0B 00 7F FF FF FF 00 00 00 00",
         [](InStream &in) {
             QVariant v;
             in >> v;
         }},
        {"variant map count", "00 00 00 08 00 0F FF FF FF",
         [](InStream &in) {
             QVariant v;
             in >> v;
         }},
        {"string length", "7F FF FF FE 00 41",
         [](InStream &in) {
             QString text;
             in >> text; // the toolkit grows strings only as their bytes arrive
             EXPECT_TRUE(text.isEmpty());
             // The oversized length leaves text empty, and the error shows at this peek.
             in.peekTag();
         }},
        {"byte array length", "FF FF FF FE 00",
         [](InStream &in) {
             QByteArray bytes;
             in >> bytes;
             EXPECT_TRUE(bytes.isEmpty());
             in.readStartTag(TAG_vector);
         }},
        {"variant of unknown user type", "00 00 04 00 00 00 00 00 04 6E 6F 6E 00",
         [](InStream &in) {
             // Type id 0x400 is the first user type; its stored type name is not one the reader
             // can make, so the read fails.
             QVariant v;
             in >> v;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BufferReader reader(hexBytes(c.hex));
        EXPECT_EQ("Error reading from file", errorOf([&] { c.read(reader.in); }));
    }
}

// Each list holds one element that is the next list, 10000 deep; the reader must stop with the
// read error rather than follow the nesting to the end.
TEST(BinaryStreamDamage, DeeplyNestedVariantListsFail)
{
    QByteArray bytes;
    // Type 9, not null, one element.
    for (int i = 0; i < 10000; ++i)
        bytes += hexBytes("00 00 00 09 00 00 00 00 01");
    // The innermost value: type 0 with its null flag set.
    bytes += hexBytes("00 00 00 00 01");
    BufferReader reader(bytes);
    QVariant v;
    EXPECT_EQ("Error reading from file", errorOf([&] { reader.in >> v; }));
}

// ---------------------------------------------------------------------------------------
// A persisted object with a map, polymorphic members (one null) and a DateTime

TestShow sampleShow()
{
    // Covers a three-entry property map, a null among the items, a derived TestSpecialItem, the
    // DateTime and a 9-bit flag set with only bit 8 set.
    TestShow show;
    show.properties = {{"name", QString("Main")}, {"count", 3}, {"ratio", 0.75}};
    auto first = std::make_unique<TestItem>();
    first->value = 10;
    first->label = "first";
    auto special = std::make_unique<TestSpecialItem>();
    special->value = -1;
    special->label = "special";
    special->weight = 2.5;
    show.items.push_back(std::move(first));
    show.items.push_back(nullptr);
    show.items.push_back(std::move(special));
    show.when = sampleDateTime();
    show.flags.resize(9);
    show.flags.set(8);
    return show;
}

void expectSameShow(const TestShow &expected, const TestShow &actual)
{
    EXPECT_EQ(expected.properties, actual.properties);
    ASSERT_EQ(expected.items.size(), actual.items.size());
    EXPECT_EQ(nullptr, actual.items[1]);
    // Items 0 and 2 are compared field by field along with their instance tags, while item 1 must
    // stay null.
    for (std::size_t i : {std::size_t(0), std::size_t(2)}) {
        ASSERT_NE(nullptr, actual.items[i]);
        EXPECT_EQ(expected.items[i]->getInstanceTag(), actual.items[i]->getInstanceTag());
        EXPECT_EQ(expected.items[i]->value, actual.items[i]->value);
        EXPECT_EQ(expected.items[i]->label, actual.items[i]->label);
    }
    const auto *special = dynamic_cast<const TestSpecialItem *>(actual.items[2].get());
    ASSERT_NE(nullptr, special);
    EXPECT_EQ(2.5, special->weight);
    EXPECT_EQ(expected.when, actual.when);
    // The weekday is checked on its own as well as through whole-value equality.
    EXPECT_EQ(expected.when.weekday, actual.when.weekday);
    EXPECT_EQ(expected.flags, actual.flags);
}

TEST_F(BinaryFiles, ObjectRoundTripThroughAFile)
{
    const TestShow show = sampleShow();
    const QByteArray header("project");
    {
        BinaryOutStream out;
        out.version = 146;
        out.open(path("show.qorv"), &header);
        // The whole show goes out as one polymorphic member, so reading it into an ObjectBase
        // pointer rebuilds a TestShow from its tag.
        writePolymorphicMember(out, &show);
        out.close();
    }
    BinaryInStream in;
    QByteArray readHeader;
    in.open(path("show.qorv"), 146, &readHeader);
    EXPECT_EQ(header, readHeader);
    std::unique_ptr<Archive::ObjectBase> read;
    readPolymorphicMember(in, read);
    const auto *readShow = dynamic_cast<const TestShow *>(read.get());
    ASSERT_NE(nullptr, readShow);
    expectSameShow(show, *readShow);
    EXPECT_EQ(0, in.bytesLeft());
}

TEST(BinaryStreamBuffer, ObjectRoundTripThroughABuffer)
{
    const TestShow show = sampleShow();
    const QByteArray bytes = writeToBuffer([&](OutStream &o) { o << show; });
    // The object frame and the container of members as they lie in the data.
    EXPECT_TRUE(bytes.startsWith(hexBytes("03 84 00 08 00 00 00 03")));
    // The first item's label "first" (10 bytes), then the null item's tag "00 12", then the tag of
    // the next item.
    EXPECT_TRUE(bytes.contains(hexBytes("00 00 00 0A 00 66 00 69 00 72 00 73 00 74 00 12 03 86")));
    // Ends with the DateTime and the 9-bit flag set, whose only set bit 8 gives "00 01".
    EXPECT_TRUE(bytes.endsWith(hexBytes("00 23 05 1E 12 05 0B 02 1A 00 18 00 00 00 09 00 01")));

    BufferReader reader(bytes);
    TestShow read;
    read.items.push_back(std::make_unique<TestItem>()); // replaced by what is read
    reader.in >> read;
    expectSameShow(show, read);
    EXPECT_EQ(0, reader.in.bytesLeft());

    // clone must give a TestShow equal in every field expectSameShow checks, items included.
    std::unique_ptr<Archive::ObjectBase> copy(read.clone());
    expectSameShow(show, dynamic_cast<const TestShow &>(*copy));
}

} // namespace
