/*
 * Converts serial strings, which are a byte vector plus wildcards marking byte ranges within it,
 * to and from text in text, hexadecimal and decimal forms, and reads and writes them through
 * archive streams. serialStringToText walks the bytes and the wildcard list together, printing a
 * wildcard's text in place of the bytes it covers, so the wildcards must be listed in position
 * order. textToSerialString picks one parser per format. Each parser feeds a SerialBuilder, which
 * empties the target, then appends bytes and reserves zero-filled placeholder bytes for each
 * wildcard it parses, keeping wildcards in position order.
 */
#include "programming/serial_string.h"

#include <algorithm>

#include <QRegularExpression>
#include <QStringList>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

// ---------------------------------------------------------------------------------------
// TriggerWildcard

std::uint16_t TriggerWildcard::defaultCount(std::uint8_t type)
{
    // String wildcards default to VariableLength; every other type covers one byte unless the text
    // gives a count.
    return type == String ? VariableLength : 1;
}

std::uint16_t TriggerWildcard::countLimit(std::uint8_t type)
{
    // Caps a parsed count: raw values at 4 bytes, decimal digits at 10, hex digits at 8, other
    // types only by the 16-bit range.
    switch (type) {
    case RawValue: return 4;
    case DecimalDigits: return 10;
    case HexDigits:
    case UpperHexDigits: return 8;
    default: return 0xFFFF;
    }
}

void TriggerWildcard::load(InStream &in)
{
    in >> type >> position >> count;
    if (in.version >= 87) // the parameter arrived with archive version 87
        in >> parameter;
    in >> variable;
}

void TriggerWildcard::save(OutStream &out) const
{
    // Writes parameter unconditionally, so the output only reads back through load when the
    // reader's version is 87 or later.
    out << type << position << count << parameter << variable;
}

bool TriggerWildcard::operator==(const TriggerWildcard &other) const
{
    return type == other.type && position == other.position && count == other.count
           && parameter == other.parameter && variable == other.variable;
}

// ---------------------------------------------------------------------------------------
// SerialString

void SerialString::clear()
{
    bytes.clear();
    wildcards.clear();
}

void SerialString::load(InStream &in)
{
    in >> bytes >> wildcards;
}

void SerialString::save(OutStream &out) const
{
    out << bytes << wildcards;
}

bool SerialString::operator==(const SerialString &other) const
{
    return bytes == other.bytes && wildcards == other.wildcards;
}

// ---------------------------------------------------------------------------------------
// Text forms

namespace Quorvel {

namespace {

// Indexed by the wildcard type; a type beyond the table is printed with no letter.
const char wildcardLetters[] = {'c', 'd', 'x', 's', 'X'};

// Builds "<", then the 1-based variable and a comma, then the count, the type letter, ":" with the
// parameter, and ">". Parts holding their default are omitted, so variable 2 with count 3 gives
// "<3,3" followed by the letter and ">".
QString wildcardText(const TriggerWildcard &wildcard)
{
    QString text = QStringLiteral("<");
    if (wildcard.variable != TriggerWildcard::NoVariable)
        text += QString::number(wildcard.variable + 1) + QLatin1Char(',');
    if (wildcard.count != TriggerWildcard::defaultCount(wildcard.type))
        text += QString::number(wildcard.count);
    if (wildcard.type < sizeof wildcardLetters)
        text += QLatin1Char(wildcardLetters[wildcard.type]);
    if (wildcard.parameter != 0)
        text += QLatin1Char(':') + QString::number(wildcard.parameter);
    text += QLatin1Char('>');
    return text;
}

QString byteText(std::uint8_t byte, SerialFormat format, bool escaped)
{
    switch (format) {
    case SerialFormat_Decimal: return QString::number(byte);
    case SerialFormat_Hexadecimal:
        // Two uppercase digits, so byte 10 becomes "0A".
        return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    default: break;
    }
    // Text form: angle brackets and backslash are escaped only on request, since textToSerial
    // would otherwise read them as a wildcard start or an escape.
    switch (byte) {
    case '\t': return QStringLiteral("\\t");
    case '\n': return QStringLiteral("\\n");
    case '\r': return QStringLiteral("\\r");
    case '<':
    case '>':
    case '\\':
        return escaped ? QLatin1Char('\\') + QString(QLatin1Char(byte))
                       : QString(QLatin1Char(byte));
    default: return QString(QChar(static_cast<ushort>(byte)));
    }
}

// Digits taken modulo 2^bits (a count is taken modulo 65536).
std::uint32_t digitsModulo(const QString &digits, unsigned bits)
{
    // Reducing at each step keeps value below the modulus, so long inputs never overflow; "70000"
    // with 16 bits gives 4464.
    const std::uint64_t modulus = std::uint64_t(1) << bits;
    std::uint64_t value = 0;
    for (const QChar c : digits)
        value = (value * 10 + static_cast<unsigned>(c.digitValue())) % modulus;
    return static_cast<std::uint32_t>(value);
}

// A whole number of decimal digits, or false when it is none or beyond `limit`.
bool boundedNumber(const QString &digits, std::uint64_t limit, std::uint64_t &value)
{
    bool ok = false;
    // toULongLong fails on empty or overlong digits, so those are rejected rather than wrapped.
    value = digits.toULongLong(&ok);
    return ok && value <= limit;
}

// Parses the text of one wildcard, "<" and ">" included.
bool parseWildcard(const QString &text, bool extended, TriggerWildcard &wildcard)
{
    wildcard = TriggerWildcard();
    wildcard.variable = TriggerWildcard::NoVariable;
    // Plain "<s>" is answered directly as a variable-length string.
    if (text == QLatin1String("<s>")) {
        wildcard.type = TriggerWildcard::String;
        wildcard.count = TriggerWildcard::VariableLength;
        return true;
    }
    static const QRegularExpression pattern(
        QStringLiteral("^<((\\d+),)?(\\d*)([cCdDxXsS])(:(\\d+))?>$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;

    // Without the extended form a variable number is accepted by the pattern but ignored.
    if (extended && !match.captured(2).isEmpty()) {
        // Variables are numbered from 1 in the text; 0xFFFF is kept for "no variable".
        std::uint64_t number = 0;
        if (!boundedNumber(match.captured(2), 0xFFFF, number) || number == 0)
            return false;
        wildcard.variable = static_cast<std::uint16_t>(number - 1);
    }

    switch (match.captured(4).at(0).toLatin1()) {
    case 'c':
    case 'C': wildcard.type = TriggerWildcard::RawValue; break;
    case 'd':
    case 'D': wildcard.type = TriggerWildcard::DecimalDigits; break;
    case 'X':
        // Uppercase X only gets its own type in the extended form; 's' and 'S' fall to the default
        // case.
        wildcard.type = extended ? TriggerWildcard::UpperHexDigits : TriggerWildcard::HexDigits;
        break;
    case 'x': wildcard.type = TriggerWildcard::HexDigits; break;
    default: wildcard.type = TriggerWildcard::String; break;
    }

    const QString countDigits = match.captured(3);
    // A count too large for its type is clamped, not rejected: "<12c>" yields count 4.
    const std::uint32_t count = countDigits.isEmpty() ? TriggerWildcard::defaultCount(wildcard.type)
                                                      : digitsModulo(countDigits, 16);
    wildcard.count = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(count, TriggerWildcard::countLimit(wildcard.type)));

    if (!match.captured(5).isEmpty()) {
        std::uint64_t parameter = 0;
        // ":0" rejects the whole wildcard, because 0 is what the text form omits as no parameter.
        if (!boundedNumber(match.captured(6), 0xFFFFFFFFu, parameter) || parameter == 0)
            return false;
        wildcard.parameter = static_cast<std::uint32_t>(parameter);
    }
    return true;
}

// Builds a serial string byte by byte and wildcard by wildcard.
class SerialBuilder
{
public:
    SerialBuilder(SerialString &serial, bool extended) : m_serial(serial), m_extended(extended)
    {
        m_serial.clear();
    }

    void addByte(std::uint8_t byte)
    {
        m_serial.bytes.push_back(byte);
        m_afterVariableLength = false;
    }

    // A wildcard right after a variable-length string could never be told apart from the
    // string's end, so it is dropped unless the extended form allows it.
    void addWildcard(const QString &text)
    {
        if (m_afterVariableLength)
            return;
        TriggerWildcard wildcard;
        if (!parseWildcard(text, m_extended, wildcard))
            return;
        // The position is the byte offset where the wildcard's placeholders start.
        wildcard.position = static_cast<std::uint16_t>(m_serial.bytes.size());
        if (wildcard.count == TriggerWildcard::VariableLength) {
            // A variable-length string reserves one placeholder byte; serialStringToText likewise
            // advances one byte past it.
            m_serial.bytes.push_back(0);
            // In the extended form a wildcard may follow directly, so the flag stays clear.
            m_afterVariableLength = !m_extended;
        } else {
            m_serial.bytes.insert(m_serial.bytes.end(), wildcard.count, 0);
        }
        m_serial.wildcards.push_back(wildcard);
    }

    // The wildcard text from the "<" at start to the next ">"; answers the position of that
    // ">", or -1 when there is none (the rest of the text is then no wildcard).
    int addWildcardAt(const QString &text, int start)
    {
        // Wildcard text cannot itself contain ">", since the first one ends it.
        const int end = text.indexOf(QLatin1Char('>'), start);
        if (end >= 0)
            addWildcard(text.mid(start, end - start + 1));
        return end;
    }

    // Lets the hex parser reopen wildcards after each digit it reads, even the first digit of a
    // byte.
    void clearAfterVariableLength() { m_afterVariableLength = false; }

private:
    SerialString &m_serial;
    bool m_extended;
    bool m_afterVariableLength = false;
};

void decimalToSerial(const QString &text, SerialBuilder &builder)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    // Each dot-separated part is one byte or one wildcard. A part that is not all digits becomes 0
    // and one above 255 becomes 255, so "300..7" gives 255, 0, 7.
    for (const QString &part : text.split(QLatin1Char('.'))) {
        if (part.startsWith(QLatin1Char('<'))) {
            builder.addWildcard(part);
            continue;
        }
        std::uint32_t value = 0;
        if (number.match(part).hasMatch()) {
            std::uint64_t parsed = 0;
            value = boundedNumber(part, 255, parsed) ? static_cast<std::uint32_t>(parsed) : 255;
        }
        builder.addByte(static_cast<std::uint8_t>(value));
    }
}

// A character that is no hex digit counts as the digit 0.
int hexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return 0;
}

void hexToSerial(const QString &text, SerialBuilder &builder)
{
    // Holds the first digit of a byte until the second one arrives.
    int pending = -1; // a half byte waiting for its second digit
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Blanks separate bytes like commas, so the spaced form reads back as it was
        // written.
        if (c == QLatin1Char(',') || c == QLatin1Char('>') || c == QLatin1Char('x')
            || c == QLatin1Char('X') || c.isSpace())
            continue;
        if (c == QLatin1Char('<')) {
            // A lone digit before a wildcard is flushed as its own byte, so "A<d>" starts with
            // 0x0A.
            if (pending >= 0) {
                builder.addByte(static_cast<std::uint8_t>(pending));
                pending = -1;
            }
            // The loop's increment then steps past the ">" that was returned.
            i = builder.addWildcardAt(text, i);
            // An unclosed "<" ends the parse, dropping everything after it.
            if (i < 0)
                return;
            continue;
        }
        const int digit = hexDigitValue(c);
        builder.clearAfterVariableLength();
        if (pending < 0) {
            pending = digit;
        } else {
            builder.addByte(static_cast<std::uint8_t>(pending * 16 + digit));
            pending = -1;
        }
    }
    // An odd trailing digit stands alone: "ABC" gives AB then 0C.
    if (pending >= 0)
        builder.addByte(static_cast<std::uint8_t>(pending));
}

void textToSerial(const QString &text, SerialBuilder &builder)
{
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('<')) {
            i = builder.addWildcardAt(text, i);
            if (i < 0)
                return;
            continue;
        }
        // A backslash before any other character yields that character literally, so "\<" is a
        // plain "<"; a final backslash is kept as itself.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            c = text.at(++i);
            if (c == QLatin1Char('n'))
                c = QChar(10);
            else if (c == QLatin1Char('t'))
                c = QChar(9);
            else if (c == QLatin1Char('r'))
                c = QChar(13);
        }
        // Characters beyond Latin-1 become byte 0.
        builder.addByte(c.unicode() < 256 ? static_cast<std::uint8_t>(c.unicode()) : 0);
    }
}

} // namespace

QString serialStringToText(const SerialString &serial, SerialFormat format, bool spaced,
                           bool escaped)
{
    QString text;
    const std::size_t byteCount = serial.bytes.size();
    if (byteCount == 0)
        return text;
    // q is the index of the next byte not yet printed.
    std::size_t q = 0;
    auto cursor = serial.wildcards.begin();
    for (;;) {
        if (cursor != serial.wildcards.end() && cursor->position == q) {
            text += wildcardText(*cursor);
            // A wildcard consumes its placeholder bytes: count of them, or one for a
            // variable-length string.
            q += cursor->count == TriggerWildcard::VariableLength ? 1 : cursor->count;
            ++cursor;
        } else {
            text += byteText(serial.bytes[q], format, escaped);
            ++q;
        }
        if (q >= byteCount)
            break;
        // Decimal bytes are always dot-separated, since adjacent numbers could not be told apart;
        // hex and text use spaces only when spaced.
        if (format == SerialFormat_Decimal)
            text += QLatin1Char('.');
        else if (spaced)
            text += QLatin1Char(' ');
    }
    return text;
}

void textToSerialString(const QString &text, SerialFormat format, SerialString &serial,
                        bool extended)
{
    // The builder empties serial first, so an unknown format leaves it empty.
    SerialBuilder builder(serial, extended);
    switch (format) {
    case SerialFormat_Text: textToSerial(text, builder); break;
    case SerialFormat_Hexadecimal: hexToSerial(text, builder); break;
    case SerialFormat_Decimal: decimalToSerial(text, builder); break;
    default: break;
    }
}

} // namespace Quorvel
