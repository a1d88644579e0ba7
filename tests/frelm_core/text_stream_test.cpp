/*
 * Tests the XML-like text stream against files in a temporary directory. It checks the exact
 * header and element lines written, that every value kind reads back unchanged, and that older or
 * malformed files either read or fail with fixed messages. Writing goes: open, values through
 * operator<< or writeObject/writePolymorphicMember, then close. Reading opens with the highest
 * supported version and takes the values back in the same order. The test classes registered here
 * carry every value kind, and one of them shares another's name. A final test checks the same
 * record through both the text and the binary streams.
 */
#include <gtest/gtest.h>

#include "frelm_core/binary_stream.h"
#include "frelm_core/datetime.h"
#include "frelm_core/object_base.h"
#include "frelm_core/stream_containers.h"
#include "frelm_core/tag_registry.h"
#include "frelm_core/text_stream.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>
#include <QVariant>

#include <boost/dynamic_bitset.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

// A type that a program registers at run time, so its number depends on that program.
struct TextTestUserValue
{
    qint32 value = 0;
};
// Lets QVariant hold the type. Once qRegisterMetaTypeStreamOperators has run, Qt streams the value
// with the two QDataStream operators below.
Q_DECLARE_METATYPE(TextTestUserValue)

QDataStream &operator<<(QDataStream &out, const TextTestUserValue &v)
{
    return out << v.value;
}
QDataStream &operator>>(QDataStream &in, TextTestUserValue &v)
{
    return in >> v.value;
}

namespace {

// Tags for this file's classes, apart from the 900 to 905 used by stream_test_classes.h.
constexpr std::uint32_t TAG_TextTestChild = 920;
constexpr std::uint32_t TAG_TextTestRecord = 921;
constexpr std::uint32_t TAG_TextTestNested = 922;

// Holds one value of every kind a stream carries, so that one round trip covers them all.
class TextTestChild : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(TAG_TextTestChild)

    unsigned int number = 0;
    QString text;

    void load(InStream &in) override { in >> number >> text; }
    void save(OutStream &out) const override { out << number << text; }
    ObjectBase *clone() const override { return new TextTestChild(*this); }
    // Used by expectSameRecord to compare the owned child by content instead of by pointer.
    bool operator==(const TextTestChild &o) const { return number == o.number && text == o.text; }
};

// The members are saved and loaded in one fixed order. A new member must go into the same place in
// both chains, or every later value is read into the wrong member.
class TextTestRecord : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(TAG_TextTestRecord)

    int i32 = 0;
    short i16 = 0;
    signed char i8 = 0;
    unsigned long long u64 = 0;
    unsigned int u32 = 0;
    unsigned short u16 = 0;
    unsigned char u8 = 0;
    float f = 0;
    double d = 0;
    bool flag = false;
    QString string;
    QPoint point;
    QPointF pointF;
    QByteArray bytes;
    QUuid uuid;
    QDateTime dateTime;
    QDate date;
    QTime time;
    QRect rect;
    QSize size;
    QSizeF sizeF;
    QVariant variant;
    QStringList stringList;
    StreamBitSet bits;
    DateTime when;
    std::vector<unsigned char> byteVector;
    std::map<QString, QVariant> properties;
    // sampleRecord sets child and leaves noChild null, so the round trip covers both a present and
    // an absent polymorphic member.
    std::unique_ptr<TextTestChild> child;
    std::unique_ptr<TextTestChild> noChild;

    void load(InStream &in) override
    {
        in >> i32 >> i16 >> i8 >> u64 >> u32 >> u16 >> u8 >> f >> d >> flag >> string >> point
            >> pointF >> bytes >> uuid >> dateTime >> date >> time >> rect >> size >> sizeF
            >> variant >> stringList >> bits >> when >> byteVector >> properties >> child
            >> noChild;
    }
    void save(OutStream &out) const override
    {
        out << i32 << i16 << i8 << u64 << u32 << u16 << u8 << f << d << flag << string << point
            << pointF << bytes << uuid << dateTime << date << time << rect << size << sizeF
            << variant << stringList << bits << when << byteVector << properties << child
            << noChild;
    }
    ObjectBase *clone() const override { return nullptr; }
};

REGISTER_STREAM_CLASS(TextTestChild, TextTestChild, "TextTestChild")
REGISTER_STREAM_CLASS(TextTestRecord, TextTestRecord, "TextTestRecord")

// A nested record that carries the name of the class it belongs to, as several model
// records do ("Look", "BitmapFont", ...).
class TextTestNested : public TextTestChild
{
    // The class has its own tag, 922, but is registered below under the name TextTestChild. The
    // writer must add the number so that the reader can tell the two classes apart.
    STREAM_CLASS_TAG(TAG_TextTestNested)

    double weight = 0;

    void load(InStream &in) override
    {
        // Base fields first, then weight, in the same order as save.
        TextTestChild::load(in);
        in >> weight;
    }
    void save(OutStream &out) const override
    {
        TextTestChild::save(out);
        out << weight;
    }
    ObjectBase *clone() const override { return new TextTestNested(*this); }
};
// Registered after TextTestChild, so the name keeps meaning TextTestChild and this class is
// written with a tag attribute.
REGISTER_STREAM_CLASS(TextTestNested, TextTestNested, "TextTestChild")

DateTime sampleDateTime()
{
    // Starts from reset() and then sets all seven fields that the layout test checks. Each gets a
    // different number, so two swapped fields would show up.
    DateTime when;
    when.reset();
    when.seconds = 7;
    when.minutes = 8;
    when.hours = 9;
    // The layout test expects Tuesday to be written as 2.
    when.weekday = DateTime::Tuesday;
    when.day = 14;
    when.month = 11;
    when.year = 26;
    return when;
}

std::unique_ptr<TextTestRecord> sampleRecord()
{
    auto r = std::make_unique<TextTestRecord>();
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int before it
    // is negated.
    r->i32 = -2147483647 - 1;
    r->i16 = -32768;
    r->i8 = -5;
    // Each integer member gets an extreme of its type, so the text form has to carry every digit
    // and the sign.
    r->u64 = 18446744073709551615ull;
    r->u32 = 4000000000u;
    r->u16 = 65535;
    r->u8 = 200;
    // 0.1 has no exact binary form, so it reads back equal only if the writer keeps enough digits.
    r->f = 0.1f;
    r->d = 0.123456789012345678;
    r->flag = true;
    // The string holds markup characters, a text that already looks like an escape, é and € as
    // UTF-8, a newline, leading spaces and a trailing tab. Each must survive escaping and any
    // trimming of whitespace.
    r->string = QString::fromUtf8("a<b & 'c' \"d\" &lt; \xc3\xa9\xe2\x82\xac\n  line two\t");
    r->point = QPoint(-3, 4);
    r->pointF = QPointF(1.0 / 3.0, -2.5e-300);
    // 12 bytes: a zero, 0xff, markup, an escape-looking &amp and 0x80, so the writer cannot store
    // these bytes as plain text.
    r->bytes = QByteArray("\x00\xff<tag>&amp\x80", 12);
    r->uuid = QUuid(QStringLiteral("{12345678-9abc-def0-1234-56789abcdef0}"));
    // expectSameRecord checks the 123 milliseconds and the UTC spec.
    r->dateTime = QDateTime(QDate(2026, 12, 14), QTime(8, 16, 33, 123), Qt::UTC);
    r->date = QDate(1999, 2, 28);
    r->time = QTime(23, 59, 58, 7);
    r->rect = QRect(-1, 2, 30, 40);
    r->size = QSize(640, 480);
    r->sizeF = QSizeF(0.1, 1e21);
    // A list of mixed element types, compared element by element through QVariant equality.
    r->variant = QVariant(QVariantList{1, QStringLiteral("two"), 3.5});
    r->stringList = QStringList{QStringLiteral("x<y"), QString(), QStringLiteral("z")};
    // Nine bits with bits 0 and 8 set, so the data spans two bytes.
    r->bits = StreamBitSet(9);
    r->bits.set(0);
    r->bits.set(8);
    r->when = sampleDateTime();
    r->byteVector = {0, 7, 255};
    // The properties hold an int, a QString, a float, a qlonglong beyond the 32-bit range and a
    // null QVariant. expectSameRecord also compares the type of each.
    r->properties = {{QStringLiteral("count"), QVariant(42)},
                     {QStringLiteral("name"), QVariant(QStringLiteral("spot"))},
                     {QStringLiteral("ratio"), QVariant(0.7f)},
                     {QStringLiteral("big"), QVariant(qlonglong(-5000000000LL))},
                     {QStringLiteral("none"), QVariant()}};
    r->child = std::make_unique<TextTestChild>();
    r->child->number = 5;
    r->child->text = QStringLiteral("child");
    return r;
}

// Compares every member with EXPECT, which keeps going after a mismatch, so one failing run lists
// every member that was lost.
void expectSameRecord(const TextTestRecord &e, const TextTestRecord &a)
{
    EXPECT_EQ(e.i32, a.i32);
    EXPECT_EQ(e.i16, a.i16);
    EXPECT_EQ(e.i8, a.i8);
    EXPECT_EQ(e.u64, a.u64);
    EXPECT_EQ(e.u32, a.u32);
    EXPECT_EQ(e.u16, a.u16);
    EXPECT_EQ(e.u8, a.u8);
    EXPECT_EQ(e.f, a.f);
    EXPECT_EQ(e.d, a.d);
    EXPECT_EQ(e.flag, a.flag);
    EXPECT_EQ(e.string, a.string);
    EXPECT_EQ(e.point, a.point);
    EXPECT_EQ(e.pointF, a.pointF);
    EXPECT_EQ(e.bytes, a.bytes);
    EXPECT_EQ(e.uuid, a.uuid);
    EXPECT_EQ(e.dateTime, a.dateTime);
    // Checks the millisecond part on its own, so a loss of milliseconds appears as a separate
    // failure.
    EXPECT_EQ(e.dateTime.time().msec(), a.dateTime.time().msec());
    EXPECT_EQ(e.date, a.date);
    EXPECT_EQ(e.time, a.time);
    EXPECT_EQ(e.rect, a.rect);
    EXPECT_EQ(e.size, a.size);
    EXPECT_EQ(e.sizeF, a.sizeF);
    EXPECT_EQ(e.variant, a.variant);
    EXPECT_EQ(e.stringList, a.stringList);
    EXPECT_EQ(e.bits, a.bits);
    EXPECT_EQ(e.when, a.when);
    EXPECT_EQ(e.byteVector, a.byteVector);
    EXPECT_EQ(e.properties, a.properties);
    // QVariant equality can hold across numeric types. The type of each property is therefore
    // checked too, so that, for example, the float 0.7 does not come back as a double.
    for (const auto &entry : e.properties) {
        const auto found = a.properties.find(entry.first);
        ASSERT_NE(a.properties.end(), found);
        EXPECT_EQ(entry.second.userType(), found->second.userType()) << entry.first.toStdString();
    }
    // ASSERT stops the test here, before a null child would be dereferenced.
    ASSERT_TRUE(a.child);
    EXPECT_EQ(*e.child, *a.child);
    EXPECT_FALSE(a.noChild);
}

// Each test gets a fresh temporary directory, removed with the fixture, so no test sees another
// test's files.
class TextFiles : public ::testing::Test
{
protected:
    QString path(const char *name = "data.qorvt") const
    {
        return m_dir.filePath(QString::fromLatin1(name));
    }

    QByteArray contents(const QString &file) const
    {
        QFile f(file);
        // EXPECT instead of ASSERT because the function returns a value. On failure readAll yields
        // an empty array, and the caller's comparison then fails.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    void writeFile(const QString &file, const QByteArray &bytes) const
    {
        QFile f(file);
        // A failing ASSERT returns only from this helper. The test goes on and then fails on the
        // file's missing contents.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Writes with `body` in a file of version 146 and gives the lines after the header.
    QByteArray writeBody(const std::function<void(TextOutStream &)> &body)
    {
        TextOutStream out;
        // Version 146 fixes the ArchiveStream line, so the expected header below is exact.
        out.version = 146;
        out.open(path());
        body(out);
        out.close();
        QByteArray all = contents(path());
        const QByteArray header =
            "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n\n"
            "<StreamData version=\"\">\n<ArchiveStream version=\"146\">\n";
        EXPECT_TRUE(all.startsWith(header));
        EXPECT_TRUE(all.endsWith("</ArchiveStream>\n"));
        // 17 is the length of "</ArchiveStream>\n", so what remains is only the body lines.
        return all.mid(header.size(), all.size() - header.size() - 17);
    }

    // A file of version 146 with this body, opened for reading.
    void openWithBody(TextInStream &in, const QByteArray &body)
    {
        // Builds the header by hand instead of through TextOutStream, so tests can feed in bodies
        // the writer itself would never produce.
        writeFile(path("old.qorvt"),
                  "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n\n"
                  "<StreamData version=\"\">\n<ArchiveStream version=\"146\">\n"
                      + body + "</ArchiveStream>\n");
        // 146 is the highest version the reader accepts here.
        in.open(path("old.qorvt"), 146);
    }

    QTemporaryDir m_dir;
};

// Turns a thrown exception into its message, or into "no error", so EXPECT_EQ reports what
// happened instead of an escaping exception.
std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no error";
}

// An empty file still has the XML declaration, a blank line, a StreamData line with empty header
// data, and the ArchiveStream pair.
TEST_F(TextFiles, HeaderOfVersion146WithoutHeaderData)
{
    {
        TextOutStream out;
        out.version = 146;
        out.open(path());
        out.close();
    }
    EXPECT_EQ(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n"
                         "\n"
                         "<StreamData version=\"\">\n"
                         "<ArchiveStream version=\"146\">\n"
                         "</ArchiveStream>\n"),
              contents(path()));

    TextInStream in;
    // header starts out filled, to show that open clears it when the file has no header data.
    QByteArray header("left over");
    in.open(path(), 146, &header);
    EXPECT_EQ(146, in.version);
    EXPECT_TRUE(header.isEmpty());
    EXPECT_TRUE(in.isValid());
}

TEST_F(TextFiles, HeaderDataIsPercentEncodedAndComesBack)
{
    // 15 bytes: "id {42}/" (8), é as two UTF-8 bytes, a zero byte, and the four characters -._~.
    const QByteArray headerData("id {42}/\xc3\xa9\x00-._~", 15);
    {
        TextOutStream out;
        out.version = 7;
        // There is no close. Leaving this scope must complete the file before it is read below.
        out.open(path(), &headerData);
    }
    const QList<QByteArray> lines = contents(path()).split('\n');
    ASSERT_GE(lines.size(), 4);
    // The third line, after the declaration and the blank line. The space, the braces, the slash,
    // é and the zero byte each become %XX, while -._~ stay as they are.
    EXPECT_EQ(QByteArray("<StreamData version=\"id%20%7B42%7D%2F%C3%A9%00-._~\">"), lines[2]);

    TextInStream in;
    QByteArray header;
    // The file's version 7 is below the supported 146, so the file opens and reports 7.
    in.open(path(), 146, &header);
    EXPECT_EQ(headerData, header);
    EXPECT_EQ(7, in.version);
}

TEST_F(TextFiles, ObjectWithNumberAndMarkupStringIsFourLinesAndReadsBack)
{
    const QByteArray body = writeBody([](TextOutStream &out) {
        TextTestChild child;
        child.number = 5;
        child.text = QStringLiteral("a<b & 'c'");
        // Elements nest four spaces per level. Markup is escaped as &lt, &amp and &apos, with no
        // closing semicolon.
        writeObject(out, child);
    });
    EXPECT_EQ(QByteArray("    <TextTestChild>\n"
                         "        <uint32>5</uint32>\n"
                         "        <string>a&ltb &amp &aposc&apos</string>\n"
                         "    </TextTestChild>\n"),
              body);

    TextInStream in;
    in.open(path(), 146);
    TextTestChild read;
    // The preset text shows that the read replaces the string instead of appending to it.
    read.text = QStringLiteral("previous text");
    readObject(in, read);
    EXPECT_EQ(5u, read.number);
    EXPECT_EQ(QStringLiteral("a<b & 'c'"), read.text);
}

TEST_F(TextFiles, ValueElementTexts)
{
    // Each row writes one value through writeBody and expects exactly one line at four spaces. A
    // byte array without markup stays plain, even with &, while one with < or non-text bytes
    // becomes base64. A QTime shows milliseconds only when they are not zero, as .045 in one row.
    const struct
    {
        std::function<void(TextOutStream &)> write;
        const char *line;
    } rows[] = {
        {[](TextOutStream &o) { o << QStringLiteral("&lt"); }, "<string>&amplt</string>"},
        {[](TextOutStream &o) { o << static_cast<signed char>(-5); }, "<int8>-5</int8>"},
        {[](TextOutStream &o) { o << static_cast<unsigned char>(200); }, "<uint8>200</uint8>"},
        {[](TextOutStream &o) { o << 0.123456789; }, "<double>0.123456789</double>"},
        {[](TextOutStream &o) { o << 0.1f; }, "<float>0.1</float>"},
        {[](TextOutStream &o) { o << 1.5; }, "<double>1.5</double>"},
        {[](TextOutStream &o) { o << true; }, "<bool>1</bool>"},
        {[](TextOutStream &o) { o << QPoint(3, -4); }, "<QPoint>3,-4</QPoint>"},
        {[](TextOutStream &o) { o << QRect(1, 2, 3, 4); }, "<QRect>1,2,3,4</QRect>"},
        {[](TextOutStream &o) { o << QSizeF(0.5, 2); }, "<QSizeF>0.5,2</QSizeF>"},
        {[](TextOutStream &o) { o << QDate(2026, 12, 14); }, "<QDate>Mon Dec 14 2026</QDateTime>"},
        {[](TextOutStream &o) { o << QTime(8, 16, 33); }, "<QTime>08:16:33</QTime>"},
        {[](TextOutStream &o) { o << QTime(8, 16, 33, 45); }, "<QTime>08:16:33.045</QTime>"},
        {[](TextOutStream &o) { o << QDateTime(QDate(2026, 12, 14), QTime(8, 16, 33), Qt::UTC); },
         "<QDateTime>Mon Dec 14 08:16:33 2026 GMT</QDateTime>"},
        {[](TextOutStream &o) {
             // -5400 seconds is one and a half hours behind UTC, written as GMT-0130; the 500
             // milliseconds appear as .500.
             o << QDateTime(QDate(2026, 12, 14), QTime(8, 16, 33, 500), Qt::OffsetFromUTC, -5400);
         },
         "<QDateTime>Mon Dec 14 08:16:33.500 2026 GMT-0130</QDateTime>"},
        {[](TextOutStream &o) {
             o << QUuid(QStringLiteral("{12345678-9abc-def0-1234-56789abcdef0}"));
         },
         "<QUuid>{12345678-9abc-def0-1234-56789abcdef0}</QUuid>"},
        {[](TextOutStream &o) { o << QByteArray("plain text & more"); },
         "<QByteArray>plain text & more</QByteArray>"},
        {[](TextOutStream &o) { o << QByteArray("a<b"); },
         "<QByteArray enc=\"base64\">YTxi</QByteArray>"},
        {[](TextOutStream &o) { o << QByteArray("\xff\x01", 2); },
         "<QByteArray enc=\"base64\">/wE=</QByteArray>"},
        {[](TextOutStream &o) {
             // A start tag and an end tag with nothing between give the empty NULL element.
             o.writeStartTag(TAG_NULL, false);
             o.writeEndTag(TAG_NULL);
         },
         "<NULL></NULL>"},
    };
    for (const auto &row : rows) {
        const QByteArray body = writeBody(row.write);
        EXPECT_EQ(QByteArray("    ") + row.line + "\n", body);
    }
}

TEST_F(TextFiles, AbsentMemberIsOneLineAtItsIndentation)
{
    const QByteArray body = writeBody([](TextOutStream &out) {
        out.writeStartTag(TAG_TextTestChild, true);
        // A null polymorphic member writes a NULL element at the member's depth, eight spaces
        // inside the object.
        writePolymorphicMember(out, nullptr);
        out.writeEndTag(TAG_TextTestChild);
    });
    EXPECT_EQ(QByteArray("    <TextTestChild>\n"
                         "        <NULL></NULL>\n"
                         "    </TextTestChild>\n"),
              body);
}

TEST_F(TextFiles, DateTimeAndBitSetLayout)
{
    const QByteArray body = writeBody([](TextOutStream &out) {
        StreamBitSet bits(9);
        // Nine bits with bit 8 set: first the count 9, then two bytes in hex. 00 covers bits 0 to
        // 7, and 01 is bit 8 as the low bit of the second byte.
        bits.set(8);
        // The DateTime is seven uint8 elements: seconds, minutes, hours, weekday, day, month and
        // year, in the order sampleDateTime sets them.
        out << bits << sampleDateTime();
    });
    EXPECT_EQ(QByteArray("    <bitvector>\n"
                         "        <uint32>9</uint32>\n"
                         "        <QByteArray enc=\"hex\">0001</QByteArray>\n"
                         "    </bitvector>\n"
                         "    <DateTime>\n"
                         "        <uint8>7</uint8>\n"
                         "        <uint8>8</uint8>\n"
                         "        <uint8>9</uint8>\n"
                         "        <uint8>2</uint8>\n"
                         "        <uint8>14</uint8>\n"
                         "        <uint8>11</uint8>\n"
                         "        <uint8>26</uint8>\n"
                         "    </DateTime>\n"),
              body);
}

// Real numbers come back bit for bit.
TEST_F(TextFiles, RealNumbersReadBackExactly)
{
    // Values that need exact digits: negative zero, fractions with no short decimal form, the
    // largest and smallest doubles, both infinities, and values around the switch to exponent
    // notation.
    const std::vector<double> doubles = {0.0,
                                         -0.0,
                                         0.1,
                                         1.0 / 3.0,
                                         0.123456789,
                                         -2.5e-300,
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         1e21,
                                         123456789.0};
    // 16777217 is not exact as a float and becomes 16777216. -1e-45 becomes the smallest negative
    // denormal. The check is that the stored float comes back unchanged.
    const std::vector<float> floats = {0.0f,        0.1f,    1.0f / 3.0f,
                                       16777217.0f, -1e-45f, std::numeric_limits<float>::max(),
                                       3.4028e38f};
    {
        TextOutStream out;
        out.version = 146;
        out.open(path());
        for (double v : doubles)
            out << v;
        for (float v : floats)
            out << v;
        // NaN goes last and is checked with isnan, because NaN never compares equal.
        out << std::numeric_limits<double>::quiet_NaN();
        out.close();
    }
    TextInStream in;
    in.open(path(), 146);
    for (double v : doubles) {
        // Preset to 42, so a read that leaves the target untouched fails.
        double read = 42;
        in >> read;
        EXPECT_EQ(v, read);
        // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is checked on its own.
        EXPECT_EQ(std::signbit(v), std::signbit(read));
    }
    for (float v : floats) {
        float read = 42;
        in >> read;
        EXPECT_EQ(v, read);
    }
    double nan = 0;
    in >> nan;
    EXPECT_TRUE(std::isnan(nan));
}

// Byte arrays come back whatever they hold; plain text stays readable in the file.
TEST_F(TextFiles, ByteArraysReadBackWhateverTheyHold)
{
    // Null and empty arrays, markup, an escape-looking text, invalid UTF-8, a byte-order mark,
    // whitespace a text reader might trim, and zero bytes. All 256 byte values follow.
    std::vector<QByteArray> arrays = {QByteArray(),
                                      QByteArray(""),
                                      QByteArray("plain"),
                                      QByteArray("<"),
                                      QByteArray("a&ltb"),
                                      QByteArray("\xc3\x28", 2),
                                      QByteArray("\xef\xbb\xbf"
                                                 "bom",
                                                 6),
                                      QByteArray("\r\n  \t"),
                                      QByteArray("\x00\x01\x02", 3)};
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    arrays.push_back(all);

    {
        TextOutStream out;
        out.version = 146;
        out.open(path());
        for (const QByteArray &a : arrays)
            out << a;
        // Raw data holding every byte, then a zero-length raw write, then an int, which checks
        // that the reader stays in step after both.
        out.writeRawData(all.constData(), static_cast<std::uint32_t>(all.size()));
        out.writeRawData(all.constData(), 0);
        out << 17;
        out.close();
    }
    TextInStream in;
    in.open(path(), 146);
    for (const QByteArray &a : arrays) {
        // Preset to "stale", so reading an empty array must clear it.
        QByteArray read("stale");
        in >> read;
        EXPECT_EQ(a, read) << a.toHex().toStdString();
    }
    QByteArray raw(all.size(), '\0');
    in.readRawData(raw.data(), static_cast<std::uint32_t>(raw.size()));
    EXPECT_EQ(all, raw);
    // A zero-length read must consume nothing, or the int that follows would not read as 17.
    in.readRawData(raw.data(), 0);
    int after = 0;
    in >> after;
    EXPECT_EQ(17, after);
}

TEST_F(TextFiles, UuidThenNextElementAndStringIntoFilledTarget)
{
    // A random id, so that no single fixed value can make the test pass.
    const QUuid id = QUuid::createUuid();
    {
        TextOutStream out;
        out.version = 146;
        out.open(path());
        out << id << QStringLiteral("new") << 99;
        out.close();
    }
    TextInStream in;
    in.open(path(), 146);
    QUuid readId;
    // The target is longer than the new value, to show that the string is replaced and not
    // overwritten in place.
    QString text = QStringLiteral("old text that is longer");
    int number = 0;
    in >> readId >> text >> number;
    EXPECT_EQ(id, readId);
    EXPECT_EQ(QStringLiteral("new"), text);
    EXPECT_EQ(99, number);
}

TEST_F(TextFiles, PeekTagThenReadStartTag)
{
    {
        TextOutStream out;
        out.version = 146;
        out.open(path());
        TextTestChild child;
        child.number = 3;
        writeObject(out, child);
        out.close();
    }
    TextInStream in;
    in.open(path(), 146);
    // Peeking twice gives the same tag, so peekTag does not consume the start tag. readStartTag
    // then does.
    EXPECT_EQ(TAG_TextTestChild, in.peekTag());
    EXPECT_EQ(TAG_TextTestChild, in.peekTag());
    in.readStartTag(TAG_TextTestChild);
    unsigned int number = 0;
    in >> number;
    EXPECT_EQ(3u, number);
}

// Classes that share a registered name read back as the class that was written.
TEST_F(TextFiles, SharedNamesReadBackAsTheirOwnClass)
{
    TextTestChild first;
    first.number = 1;
    // nested is a TextTestNested, written under the shared name TextTestChild.
    TextTestNested nested;
    nested.number = 2;
    nested.text = QStringLiteral("n");
    nested.weight = 2.5;
    const QByteArray body = writeBody([&](TextOutStream &out) {
        writePolymorphicMember(out, &first);
        writePolymorphicMember(out, &nested);
        writeObject(out, nested);
    });
    // The first class of the name is written as it always was.
    EXPECT_TRUE(body.startsWith("    <TextTestChild>\n"));
    // The second class under the name adds its number 922 as a tag attribute.
    EXPECT_TRUE(body.contains("    <TextTestChild tag=\"922\">\n"));

    TextInStream in;
    in.open(path(), 146);
    std::unique_ptr<TextTestChild> one;
    std::unique_ptr<TextTestChild> two;
    // Each member is made as the class its element names, so two becomes a TextTestNested.
    readPolymorphicMember(in, one);
    readPolymorphicMember(in, two);
    EXPECT_EQ(TAG_TextTestChild, one->getInstanceTag());
    EXPECT_EQ(1u, one->number);
    ASSERT_EQ(TAG_TextTestNested, two->getInstanceTag());
    // The ASSERT_EQ on the tag above ensures this downcast matches the object's real class.
    EXPECT_EQ(2.5, static_cast<const TextTestNested &>(*two).weight);
    EXPECT_EQ(QStringLiteral("n"), two->text);
    TextTestNested framed;
    // readObject into a known class also reads the element that carries the tag attribute.
    readObject(in, framed);
    EXPECT_EQ(2.5, framed.weight);

    // Without the number (an older file), or with a number of another name, the name's
    // first class is meant.
    for (const QByteArray &tag :
         {QByteArray("<TextTestChild>"), QByteArray("<TextTestChild tag=\"921\">"),
          QByteArray("<TextTestChild tag=\"x\">")}) {
        // No attribute, 921 (which belongs to TextTestRecord) and a non-number all resolve to
        // TextTestChild, the first class of the name.
        TextInStream old;
        openWithBody(old, "    " + tag
                              + "\n        <uint32>7</uint32>\n"
                                "        <string>a</string>\n    </TextTestChild>\n");
        EXPECT_EQ(TAG_TextTestChild, old.peekTag()) << tag.constData();
        std::unique_ptr<TextTestChild> read;
        readPolymorphicMember(old, read);
        EXPECT_EQ(7u, read->number);
    }
}

// What files written before the exact forms hold still reads: six-digit reals, times
// without milliseconds, plain byte arrays, empty variant and string-list elements.
TEST_F(TextFiles, OlderFilesStillRead)
{
    TextInStream in;
    // Each line is in an older form: doubles with six significant digits, a float in exponent
    // form, no milliseconds, no time zone, and byte text that is not decoded.
    openWithBody(in, "    <double>0.123457</double>\n"
                     "    <float>1e+06</float>\n"
                     "    <QPointF>1.5,-2</QPointF>\n"
                     "    <QTime>08:16:33</QTime>\n"
                     "    <QDateTime>Mon Dec 14 08:16:33 2026</QDateTime>\n"
                     "    <QByteArray>&lt stays as it is</QByteArray>\n"
                     "    <QVariant></QVariant>\n"
                     "    <QStringList></QStringList>\n"
                     "    <bool>1</bool>\n");
    double d = 0;
    float f = 0;
    QPointF p;
    QTime t;
    QDateTime dt;
    QByteArray bytes;
    // variant and list start filled, and the empty old elements must leave them as they are. A
    // written empty QStringList, in the next test, clears its target instead.
    QVariant variant(QStringLiteral("kept"));
    QStringList list{QStringLiteral("kept")};
    bool flag = false;
    in >> d >> f >> p >> t >> dt >> bytes >> variant >> list >> flag;
    EXPECT_EQ(0.123457, d);
    EXPECT_EQ(1e6f, f);
    EXPECT_EQ(QPointF(1.5, -2), p);
    EXPECT_EQ(QTime(8, 16, 33), t);
    // A date-time written without a zone reads back as local time.
    EXPECT_EQ(QDateTime(QDate(2026, 12, 14), QTime(8, 16, 33), Qt::LocalTime), dt);
    EXPECT_EQ(QByteArray("&lt stays as it is"), bytes);
    EXPECT_EQ(QVariant(QStringLiteral("kept")), variant);
    EXPECT_EQ(QStringList{QStringLiteral("kept")}, list);
    EXPECT_TRUE(flag);
}

TEST_F(TextFiles, VariantsAndStringListsReadBack)
{
    // One variant per type the stream supports, including the small integer types, which must not
    // come back widened.
    const std::vector<QVariant> variants = {
        QVariant(),
        QVariant(true),
        QVariant(-7),
        QVariant(7u),
        QVariant(qulonglong(1) << 63),
        QVariant(0.1),
        QVariant(0.3f),
        QVariant::fromValue<short>(-3),
        QVariant::fromValue<unsigned short>(3),
        QVariant::fromValue<unsigned char>(250),
        QVariant::fromValue<signed char>(-100),
        QVariant(QStringLiteral("a<b")),
        QVariant(QByteArray("\x01\x02", 2)),
        QVariant(QPoint(1, 2)),
        QVariant(QPointF(0.5, 0.25)),
        QVariant(QRect(1, 2, 3, 4)),
        QVariant(QSize(5, 6)),
        QVariant(QSizeF(0.1, 0.2)),
        QVariant(QDate(2000, 1, 1)),
        QVariant(QTime(1, 2, 3, 4)),
        QVariant(QDateTime(QDate(2000, 1, 1), QTime(1, 2, 3, 4), Qt::UTC)),
        QVariant(QUuid::createUuid()),
        QVariant(QStringList{QStringLiteral("one"), QStringLiteral("two")}),
        QVariant(qlonglong(-1)),
        QVariant(QVariantMap{{QStringLiteral("k"), QVariant(1)}})};
    {
        TextOutStream out;
        out.version = 146;
        out.open(path());
        for (const QVariant &v : variants)
            out << v;
        // An empty list, then a list holding a null string and an ampersand.
        out << QStringList() << QStringList{QString(), QStringLiteral("&")};
        out.close();
    }
    TextInStream in;
    in.open(path(), 146);
    for (const QVariant &v : variants) {
        // Preset to "stale", so the invalid QVariant written first must come back invalid and not
        // keep the old value.
        QVariant read(QStringLiteral("stale"));
        in >> read;
        // The type is checked apart from the value, because QVariant equality can convert between
        // types.
        EXPECT_EQ(v.userType(), read.userType()) << v.typeName();
        EXPECT_EQ(v, read) << v.typeName();
    }
    QStringList empty{QStringLiteral("stale")};
    QStringList two;
    in >> empty >> two;
    // A written empty list clears the target, unlike the bare empty element in
    // OlderFilesStillRead.
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ((QStringList{QString(), QStringLiteral("&")}), two);
}

// A value of a type registered at run time reads back in a program that registered its types
// in another order, so under another number: the encoding names the type.
TEST_F(TextFiles, UserTypeVariantsReadBackUnderAnotherTypeNumber)
{
    // Registers the type and its stream operators, giving it a type number that depends on the
    // order of registration.
    qRegisterMetaTypeStreamOperators<TextTestUserValue>("TextTestUserValue");
    const int typeId = qMetaTypeId<TextTestUserValue>();
    QByteArray body =
        writeBody([](TextOutStream &out) { out << QVariant::fromValue(TextTestUserValue{42}); });
    const QByteArray number = "<uint32>" + QByteArray::number(typeId) + "</uint32>";
    ASSERT_TRUE(body.contains(number));
    // Shifting the number by 7 imitates a program that gave the type another number. The reader
    // must find the type by its name and give back this program's typeId.
    body.replace(number, "<uint32>" + QByteArray::number(typeId + 7) + "</uint32>");

    TextInStream in;
    openWithBody(in, body);
    QVariant read;
    in >> read;
    EXPECT_EQ(typeId, read.userType());
    EXPECT_EQ(42, read.value<TextTestUserValue>().value);
}

TEST_F(TextFiles, DateTimesKeepTheirMomentAndMilliseconds)
{
    // An invalid date-time, then UTC, local time, an offset of +5:30 (19800 seconds) and a named
    // time zone, each with milliseconds.
    const std::vector<QDateTime> moments = {
        QDateTime(),
        QDateTime(QDate(2026, 12, 14), QTime(8, 16, 33, 123), Qt::UTC),
        QDateTime(QDate(2026, 6, 1), QTime(0, 0, 0, 1), Qt::LocalTime),
        QDateTime(QDate(2026, 6, 1), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 19800),
        QDateTime(QDate(2026, 7, 1), QTime(12, 0, 0, 250), QTimeZone("Europe/Berlin")),
    };
    {
        TextOutStream out;
        out.version = 146;
        out.open(path());
        for (const QDateTime &m : moments)
            out << m << m.date() << m.time();
        out.close();
    }
    TextInStream in;
    in.open(path(), 146);
    for (const QDateTime &m : moments) {
        QDateTime readMoment;
        QDate readDate;
        QTime readTime;
        in >> readMoment >> readDate >> readTime;
        // QDateTime equality compares the moment in time, so the date and time parts are checked
        // separately below.
        EXPECT_EQ(m, readMoment) << m.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(m.isValid(), readMoment.isValid());
        EXPECT_EQ(m.date(), readDate);
        EXPECT_EQ(m.time(), readTime);
    }
}

TEST_F(TextFiles, OpenAndHeaderErrors)
{
    const QByteArray good = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n\n"
                            "<StreamData version=\"\">\n<ArchiveStream version=\"146\">\n";
    // A declaration missing its ">", a UTF-8 declaration and an empty file are rejected as the
    // wrong format. A version without quotes, or no ArchiveStream line at all, gives the version
    // error.
    const struct
    {
        QByteArray file;
        const char *error;
    } rows[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?\n\n"
         "<StreamData version=\"\">\n<ArchiveStream version=\"146\">\n",
         "Error file not in valid format"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n",
         "Error file not in valid format"},
        {"", "Error file not in valid format"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n\n"
         "<StreamData version=\"\">\n<ArchiveStream version=146>\n",
         "Error file version information not present"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n",
         "Error file version information not present"},
    };
    for (const auto &row : rows) {
        writeFile(path("bad.qorvt"), row.file);
        TextInStream in;
        EXPECT_EQ(std::string(row.error), errorOf([&] { in.open(path("bad.qorvt"), 146); }));
    }

    TextInStream in;
    // A missing file and a directory give different messages.
    EXPECT_EQ("Unable to open file, file doesn't exist",
              errorOf([&] { in.open(path("missing.qorvt"), 146); }));
    EXPECT_EQ("Unable to open file", errorOf([&] { in.open(m_dir.path(), 146); }));

    TextOutStream out;
    // The writer cannot open a path under directories that do not exist.
    EXPECT_EQ("Unable to open file", errorOf([&] { out.open(m_dir.filePath("no/such/dir/x")); }));

    // Windows line ends and extra blank lines before the StreamData line are accepted.
    writeFile(path("crlf.qorvt"), QByteArray(good).replace("\n\n", "\n\n\n").replace("\n", "\r\n"));
    // The header with one extra blank line and every \n turned into \r\n still opens and reports
    // version 146.
    TextInStream crlf;
    crlf.open(path("crlf.qorvt"), 146);
    EXPECT_EQ(146, crlf.version);
}

TEST_F(TextFiles, NewerFileThrowsVersionException)
{
    {
        TextOutStream out;
        // Written as version 150, above the reader's 146.
        out.version = 150;
        out.open(path());
    }
    TextInStream in;
    try {
        in.open(path(), 146);
        FAIL() << "no exception";
    } catch (const version_exception &e) {
        // The exception carries both the supported and the found version.
        EXPECT_EQ(146, e.supported);
        EXPECT_EQ(150, e.found);
        EXPECT_EQ(std::string("File version too new"), e.what());
    }
    // Refusing a newer file still leaves the stream valid.
    EXPECT_TRUE(in.isValid());
}

TEST_F(TextFiles, ReadErrors)
{
    // Each row pairs one malformed body with one read. The rows cover a missing element, a wrong
    // or mismatched tag, text that is not a number, a point with one coordinate, bad base64, bad
    // hex, an unknown encoding, a raw read longer than the data, an unknown name or number, and
    // counts far beyond the file's contents.
    const struct
    {
        QByteArray body;
        std::function<void(TextInStream &)> read;
        const char *error;
    } rows[] = {
        {"", [](TextInStream &in) { in.readStartTag(TAG_uint32); },
         "Tag mismatch when trying to read opening tag uint32"},
        {"    <uint16>5</uint16>\n",
         [](TextInStream &in) {
             unsigned int v;
             in >> v;
         },
         "Tag mismatch when trying to read opening tag uint32"},
        {"    <uint32>5</uint16>\n",
         [](TextInStream &in) {
             unsigned int v;
             in >> v;
         },
         "Tag mismatch when trying to read opening tag uint32"},
        {"    <int32>abc</int32>\n",
         [](TextInStream &in) {
             int v;
             in >> v;
         },
         "Error reading from file"},
        {"    <int32></int32>\n",
         [](TextInStream &in) {
             int v;
             in >> v;
         },
         "Error reading from file"},
        {"    <QPoint>1</QPoint>\n",
         [](TextInStream &in) {
             QPoint v;
             in >> v;
         },
         "Error reading from file"},
        {"    <QByteArray enc=\"base64\">!!</QByteArray>\n",
         [](TextInStream &in) {
             QByteArray v;
             in >> v;
         },
         "Error reading from file"},
        {"    <QByteArray enc=\"hex\">0g</QByteArray>\n",
         [](TextInStream &in) {
             QByteArray v;
             in >> v;
         },
         "Error reading from file"},
        {"    <QByteArray enc=\"rot13\">ab</QByteArray>\n",
         [](TextInStream &in) {
             QByteArray v;
             in >> v;
         },
         "Error reading from file"},
        {"    <QByteArray enc=\"hex\">0102</QByteArray>\n",
         [](TextInStream &in) {
             char b[3];
             // Asks for three bytes where the hex holds only two.
             in.readRawData(b, 3);
         },
         "Error reading from file"},
        {"    <Nonsense></Nonsense>\n", [](TextInStream &in) { in.peekTag(); },
         "Bad registry lookup, string Nonsense"},
        {"", [](TextInStream &in) { in.readStartTag(15); }, "Bad registry lookup, number 15"},
        // A count far beyond what the file holds fails before anything is reserved.
        {"    <vector>\n        <uint32>4000000000</uint32>\n    </vector>\n",
         [](TextInStream &in) {
             std::vector<unsigned int> v;
             in >> v;
         },
         "Error reading from file"},
        {"    <QStringList>\n        <uint32>4000000000</uint32>\n    </QStringList>\n",
         [](TextInStream &in) {
             QStringList v;
             in >> v;
         },
         "Error reading from file"},
        {"    <bitvector>\n        <uint32>4000000000</uint32>\n    </bitvector>\n",
         [](TextInStream &in) {
             StreamBitSet v;
             in >> v;
         },
         "Error reading from file"},
    };
    // A fresh stream for each row, so no row inherits state from a failed one.
    for (const auto &row : rows) {
        TextInStream in;
        openWithBody(in, row.body);
        EXPECT_EQ(std::string(row.error), errorOf([&] { row.read(in); })) << row.body.toStdString();
    }
}

TEST_F(TextFiles, WriteFailureShowsAtClose)
{
    // /dev/full opens but fails every write with "no space left". The test is skipped where the
    // device does not exist.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    TextOutStream out;
    out.version = 146;
    out.open(QStringLiteral("/dev/full"));
    // A large string, so that data must actually reach the device. The error is expected at close,
    // and the stream then reports itself invalid.
    out << QString(100000, QLatin1Char('x'));
    EXPECT_EQ("Error writing to file", errorOf([&] { out.close(); }));
    EXPECT_FALSE(out.isValid());
}

TEST_F(TextFiles, SpecialCharacters)
{
    // Escapes have no semicolons. The input "&lt" is written as "&amplt" and restores to "&lt",
    // not to "<".
    const struct
    {
        const char *plain;
        const char *written;
    } rows[] = {{"&lt", "&amplt"},
                {"a<b & 'c'", "a&ltb &amp &aposc&apos"},
                {"\"q\">", "&quotq&quot&gt"},
                {"&&", "&amp&amp"},
                {"", ""}};
    for (const auto &row : rows) {
        const QString plain = QString::fromLatin1(row.plain);
        // Checks both directions: escaping gives the written form, and restoring gives the plain
        // text back.
        EXPECT_EQ(QString::fromLatin1(row.written), TextOutStream::removeSpecialChars(plain));
        EXPECT_EQ(plain, TextInStream::restoreSpecialChars(QString::fromLatin1(row.written)));
    }
}

// The same object written in both forms reads back equal to the original from each.
TEST_F(TextFiles, SameObjectRoundTripsThroughBinaryAndText)
{
    // One record with every kind of value, written once in each form.
    const std::unique_ptr<TextTestRecord> original = sampleRecord();

    {
        TextOutStream out;
        out.version = 146;
        out.open(path("record.qorvt"));
        // Written as a polymorphic member, so the reader must create the class from its tag.
        writePolymorphicMember(out, original.get());
        out.close();
    }
    {
        BinaryOutStream out;
        out.version = 146;
        out.open(path("record.qorv"));
        writePolymorphicMember(out, original.get());
        out.close();
    }

    std::unique_ptr<Archive::ObjectBase> fromText;
    {
        TextInStream in;
        in.open(path("record.qorvt"), 146);
        readPolymorphicMember(in, fromText);
    }
    std::unique_ptr<Archive::ObjectBase> fromBinary;
    {
        BinaryInStream in;
        in.open(path("record.qorv"), 146);
        readPolymorphicMember(in, fromBinary);
    }
    // dynamic_cast checks that each stream produced a TextTestRecord.
    const auto *text = dynamic_cast<const TextTestRecord *>(fromText.get());
    const auto *binary = dynamic_cast<const TextTestRecord *>(fromBinary.get());
    ASSERT_TRUE(text);
    ASSERT_TRUE(binary);
    {
        // SCOPED_TRACE labels each failure with the form it came from.
        SCOPED_TRACE("text form");
        expectSameRecord(*original, *text);
    }
    {
        SCOPED_TRACE("binary form");
        expectSameRecord(*original, *binary);
    }
}

} // namespace
