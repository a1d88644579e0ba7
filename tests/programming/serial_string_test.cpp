/*
 * Checks how serial strings convert between bytes with wildcards and their text, hexadecimal and
 * decimal forms, and checks their stream layout. A serial string is a byte vector plus wildcards.
 * Each wildcard stands for count placeholder bytes starting at position. Parsing writes zero bytes
 * for those placeholders, and printing puts the wildcard's token in place of the bytes it covers.
 * The tables pair each input with its expected bytes, wildcards and printed-back text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frelm_core/stream_containers.h"
#include "programming/serial_string.h"
#include "trigger_test_support.h"

using namespace TriggerTest;
using Quorvel::serialStringToText;
using Quorvel::textToSerialString;

namespace {

// The variable value a wildcard gets when the text names none.
constexpr std::uint16_t NoVar = TriggerWildcard::NoVariable;

TriggerWildcard wildcard(std::uint8_t type, std::uint16_t position, std::uint16_t count,
                         std::uint16_t variable = NoVar, std::uint32_t parameter = 0)
{
    TriggerWildcard w;
    w.type = type;
    w.position = position;
    w.count = count;
    w.variable = variable;
    w.parameter = parameter;
    return w;
}

// Copies the bytes into a QByteArray so they compare directly with hexBytes results.
QByteArray bytesOfSerial(const SerialString &serial)
{
    return QByteArray(reinterpret_cast<const char *>(serial.bytes.data()),
                      static_cast<int>(serial.bytes.size()));
}

// The serial string starts with leftover bytes and a wildcard, so each row also checks that
// parsing replaces earlier contents instead of appending to them.
SerialString parsed(const QString &text, SerialFormat format, bool extended)
{
    SerialString serial;
    serial.bytes = {9, 9};
    serial.wildcards = {wildcard(0, 0, 1)};
    textToSerialString(text, format, serial, extended);
    return serial;
}

// Prints every field, so a mismatch shows which wildcard and which field differ.
std::string printWildcards(const std::vector<TriggerWildcard> &wildcards)
{
    std::string text;
    for (const TriggerWildcard &w : wildcards) {
        text += "{type " + std::to_string(w.type) + " at " + std::to_string(w.position) + " count "
                + std::to_string(w.count) + " var " + std::to_string(w.variable) + " param "
                + std::to_string(w.parameter) + "}";
    }
    return text;
}

// Texts in each form, what they give and how that prints back in the same form.
TEST(SerialString, TextToSerialStringAndBack)
{
    // In text form, é becomes the single byte E9 and a character beyond one byte becomes 00. Known
    // escapes such as \r give control bytes, an unknown escape gives its letter, and a lone
    // trailing backslash is kept.
    const SerialFormat Text = SerialFormat_Text;
    const SerialFormat Hex = SerialFormat_Hexadecimal;
    const SerialFormat Dec = SerialFormat_Decimal;
    struct Row
    {
        const char *text;
        SerialFormat format;
        bool extended;
        const char *bytes;
        std::vector<TriggerWildcard> wildcards;
        const char *printed; // in the same form, hex spaced, not escaped (null: not checked)
    };
    // The wildcard types are c 0, d 1, x 2 and s 3, with X 4 only in extended mode (x otherwise).
    // Counts are capped at 4 for c, 10 for d and 8 for x. <s> takes count 0xFFFF and one
    // placeholder byte. Variables need extended mode and are written 1-based, so <1,3d> stores 0.
    // <0,3d>, <d:0> and an unknown type such as <q> empty the whole result. An unclosed wildcard
    // ends the parse and keeps what came before it.
    const std::vector<Row> rows = {
        {"AB\\r", Text, false, "41 42 0D", {}, "AB\\r"},
        {"a\\tb\\n\\q", Text, false, "61 09 62 0A 71", {}, "a\\tb\\nq"},
        {"a\\<b", Text, false, "61 3C 62", {}, "a<b"},
        {"a\\", Text, false, "61 5C", {}, "a\\"},
        {"\xC3\xA9", Text, false, "E9", {}, "\xC3\xA9"},
        {"\xE2\x82\xAC", Text, false, "00", {}, nullptr}, // no byte code: prints as NUL
        {"<2d>", Text, false, "00 00", {wildcard(1, 0, 2)}, "<2d>"},
        {"<1d>", Text, false, "00", {wildcard(1, 0, 1)}, "<d>"},
        {"<5s>", Text, false, "00 00 00 00 00", {wildcard(3, 0, 5)}, "<5s>"},
        {"<s>", Text, false, "00", {wildcard(3, 0, 0xFFFF)}, "<s>"},
        {"<S>", Text, false, "00", {wildcard(3, 0, 0xFFFF)}, "<s>"},
        {"<s><d>", Text, false, "00", {wildcard(3, 0, 0xFFFF)}, "<s>"},
        {"<s><d>", Text, true, "00 00", {wildcard(3, 0, 0xFFFF), wildcard(1, 1, 1)}, "<s><d>"},
        {"<s>A<d>",
         Text,
         false,
         "00 41 00",
         {wildcard(3, 0, 0xFFFF), wildcard(1, 2, 1)},
         "<s>A<d>"},
        {"<1,3d>", Text, true, "00 00 00", {wildcard(1, 0, 3, 0)}, "<1,3d>"},
        {"<1,3d>", Text, false, "00 00 00", {wildcard(1, 0, 3)}, "<3d>"},
        {"<0,3d>", Text, true, "", {}, ""},
        {"<12d>", Text, false, "00 00 00 00 00 00 00 00 00 00", {wildcard(1, 0, 10)}, "<10d>"},
        {"<9c>", Text, false, "00 00 00 00", {wildcard(0, 0, 4)}, "<4c>"},
        {"<9x>", Text, false, "00 00 00 00 00 00 00 00", {wildcard(2, 0, 8)}, "<8x>"},
        {"<X>", Text, true, "00", {wildcard(4, 0, 1)}, "<X>"},
        {"<X>", Text, false, "00", {wildcard(2, 0, 1)}, "<x>"},
        {"<d:0>", Text, false, "", {}, ""},
        {"<d:5>", Text, false, "00", {wildcard(1, 0, 1, NoVar, 5)}, "<d:5>"},
        {"<q>", Text, false, "", {}, ""},
        {"A<d", Text, false, "41", {}, "A"},
        {"41 42 0D", Hex, false, "41 42 0D", {}, "41 42 0D"},
        {"41420d", Hex, false, "41 42 0D", {}, "41 42 0D"},
        {"0A,0B", Hex, false, "0A 0B", {}, "0A 0B"},
        {"0A 0B", Hex, false, "0A 0B", {}, "0A 0B"},
        {"x41,X42>", Hex, false, "41 42", {}, "41 42"},
        {"ABC", Hex, false, "AB 0C", {}, "AB 0C"},
        {"4G", Hex, false, "40", {}, "40"},
        {"41<2x>42", Hex, false, "41 00 00 42", {wildcard(2, 1, 2)}, "41 <2x> 42"},
        {"4<d>", Hex, false, "04 00", {wildcard(1, 1, 1)}, "04 <d>"},
        {"41<d", Hex, false, "41", {}, "41"},
        {"<s>0A<d>",
         Hex,
         false,
         "00 0A 00",
         {wildcard(3, 0, 0xFFFF), wildcard(1, 2, 1)},
         "<s> 0A <d>"},
        {"65.66.13", Dec, false, "41 42 0D", {}, "65.66.13"},
        {"1..300", Dec, false, "01 00 FF", {}, "1.0.255"},
        {"99999999999999999999.x", Dec, false, "FF 00", {}, "255.0"},
        {"65.<d>.66", Dec, false, "41 00 42", {wildcard(1, 1, 1)}, "65.<d>.66"},
        {"<s>.<d>", Dec, false, "00", {wildcard(3, 0, 0xFFFF)}, "<s>"},
    };
    // Hex text skips spaces, commas, x prefixes and >, and pads a lone digit before a wildcard or
    // at the end, as in 0C. Decimal fields clamp to 255, so 300 and an overlong number give FF,
    // while an empty field or a letter gives 00. Without extended mode, a wildcard straight after
    // <s> is dropped; with a byte between, as in <s>A<d>, both stay.
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " in form " + std::to_string(row.format));
        const SerialString serial = parsed(QString::fromUtf8(row.text), row.format, row.extended);
        EXPECT_EQ(hexBytes(row.bytes), bytesOfSerial(serial));
        EXPECT_EQ(printWildcards(row.wildcards), printWildcards(serial.wildcards));
        if (row.printed) {
            EXPECT_EQ(QString::fromUtf8(row.printed),
                      serialStringToText(serial, row.format, row.format == Hex, false));
        }
    }
    // An unknown form leaves the serial string empty.
    EXPECT_TRUE(parsed(QStringLiteral("AB"), static_cast<SerialFormat>(3), false).bytes.empty());
}

// One serial string in every form and option.
TEST(SerialString, SerialStringToText)
{
    SerialString serial;
    // The two zero bytes at positions 2 and 3 are covered by one d wildcard with count 2, variable
    // 2 and parameter 7. It prints as <3,2d:7> because the variable is shown 1-based.
    serial.bytes = {0x41, 0x3C, 0x00, 0x00, 0x5C, 0x0D, 0xE9};
    serial.wildcards = {wildcard(1, 2, 2, 2, 7)};
    struct Row
    {
        SerialFormat format;
        bool spaced;
        bool escaped;
        const char *text;
    };
    const std::vector<Row> rows = {
        {SerialFormat_Text, false, false, "A<<3,2d:7>\\\\r\xC3\xA9"},
        {SerialFormat_Text, false, true, "A\\<<3,2d:7>\\\\\\r\xC3\xA9"},
        {SerialFormat_Text, true, false, "A < <3,2d:7> \\ \\r \xC3\xA9"},
        {SerialFormat_Hexadecimal, false, false, "413C<3,2d:7>5C0DE9"},
        {SerialFormat_Hexadecimal, true, false, "41 3C <3,2d:7> 5C 0D E9"},
        {SerialFormat_Decimal, false, false, "65.60.<3,2d:7>.92.13.233"},
        {SerialFormat_Decimal, true, false, "65.60.<3,2d:7>.92.13.233"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(QString::fromUtf8(row.text),
                  serialStringToText(serial, row.format, row.spaced, row.escaped))
            << row.format << row.spaced << row.escaped;
    }
    // The escaped text reads back as it was.
    SerialString back;
    textToSerialString(serialStringToText(serial, SerialFormat_Text, false, true),
                       SerialFormat_Text, back, true);
    EXPECT_EQ(serial, back);

    // An empty serial string prints as an empty text, even with spacing on.
    EXPECT_EQ(QString(), serialStringToText(SerialString(), SerialFormat_Hexadecimal, true, false));
}

// Wildcards are shown only where they are met in order.
TEST(SerialString, WildcardsOutOfOrderAreNotShown)
{
    SerialString serial;
    serial.bytes = {0x41, 0x42};
    // A wildcard starting past the last byte is never reached, so the bytes print plain.
    serial.wildcards = {wildcard(1, 5, 1)};
    EXPECT_EQ(QStringLiteral("AB"), serialStringToText(serial, SerialFormat_Text, false, false));
    // Wildcards are met in list order. Once the one at position 1 has replaced B, the one at
    // position 0 lies behind it and is skipped.
    serial.wildcards = {wildcard(1, 1, 1), wildcard(1, 0, 1)};
    EXPECT_EQ(QStringLiteral("A<d>"), serialStringToText(serial, SerialFormat_Text, false, false));
    serial.bytes = {0x41};
    // A count-0 wildcard at the end covers nothing and prints nothing.
    serial.wildcards = {wildcard(1, 1, 0)};
    EXPECT_EQ(QStringLiteral("A"), serialStringToText(serial, SerialFormat_Text, false, false));
}

TEST(SerialString, StreamBytes)
{
    SerialString serial;
    serial.bytes = {0x41, 0x00};
    serial.wildcards = {wildcard(1, 1, 1, 3, 9)};
    // Each vector is written as a header and a 32-bit count. The wildcard's fields follow: type
    // 01, the 0001 pair of position and count, parameter 00000009, then variable 0003.
    const QByteArray expected =
        hexBytes("0006 00000002 41 00"                             // bytes
                 "0006 00000001 00A8 01 0001 0001 00000009 0003"); // one wildcard
    EXPECT_TRUE(sameBytes(expected, savedBytes(serial)));
    EXPECT_EQ(serial, loadedFrom<SerialString>(expected));

    // Before version 87 a wildcard has no parameter.
    const QByteArray old = hexBytes("0006 00000002 41 00 0006 00000001 00A8 01 0001 0001 0003");
    // Read as version 86, the layout without the parameter still puts the variable in its place.
    SerialString loaded = loadedFrom<SerialString>(old, 86);
    ASSERT_EQ(1u, loaded.wildcards.size());
    EXPECT_EQ(0u, loaded.wildcards[0].parameter);
    EXPECT_EQ(3u, loaded.wildcards[0].variable);

    // Loading replaces what the serial string held.
    SerialString target = serial;
    // The extra byte and wildcard show that load clears the target rather than appending to it.
    target.bytes.push_back(7);
    target.wildcards.push_back(wildcard(0, 2, 1));
    readBytes(expected, CurrentVersion, [&](InStream &in) { target.load(in); });
    EXPECT_EQ(serial, target);

    // A count larger than the data is damaged data, not a huge allocation.
    SerialString damaged;
    // The count 7FFFFFFF claims far more bytes than the single one that follows, so load throws
    // std::runtime_error.
    EXPECT_THROW(readBytes(hexBytes("0006 7FFFFFFF 41"), CurrentVersion,
                           [&](InStream &in) { damaged.load(in); }),
                 std::runtime_error);
}

} // namespace
