/*
 * Reads and writes an archive as indented XML-like text, one element per value, with element names
 * taken from TagRegistry. TextOutStream writes a declaration line, a StreamData line carrying
 * percent-encoded header bytes and an ArchiveStream element whose version attribute the reader
 * compares with the highest version it accepts. Values follow inside it, and m_depth and
 * m_openLines keep the indentation and the placement of end tags. TextInStream reads the whole
 * file into one string and walks it with m_position, handing back a peeked tag before reading
 * further. A value that does not parse sets m_failed, which checkState turns into an exception at
 * the latest at the value's own end tag, while a wrong tag throws at once. Variants of types with
 * no element here travel as base64 bytes in the binary stream's encoding.
 */
#include "frelm_core/text_stream.h"

#include "frelm_core/binary_stream.h"
#include "frelm_core/tag_registry.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTextCodec>
#include <QUuid>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// readFileHeader requires the first line to equal this text exactly, after one trailing carriage
// return is dropped.
const char *const declarationLine =
    "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>";
const char *const streamDataPrefix = "<StreamData version=\"";
// The length of streamDataPrefix: "<StreamData" is 11 characters, " version=" brings it to 20 and
// the quote to 21. readFileHeader skips that many characters to reach the percent-encoded header
// data.
constexpr int streamDataPrefixLength = 21;

// A text file is read whole; a project file this large is damaged or not ours.
constexpr qint64 maxFileBytes = qint64(512) * 1024 * 1024;

// The whole attribute text of an encoded byte-array start tag. readByteArrayElement compares the
// trimmed attributes against it exactly, so writer and reader must use the same string.
const char *const base64Attribute = "enc=\"base64\"";
const char *const hexAttribute = "enc=\"hex\"";

// Every failure raised in this file is a std::runtime_error carrying a fixed message, except the
// version check in open and the tag-name message built by throwTagMismatch.
[[noreturn]] void throwError(const char *text)
{
    throw std::runtime_error(text);
}

// The attribute that names the tag of a class whose registered name an earlier class
// already has: nested records carry the name of their enclosing class.
const char *const tagAttributePrefix = "tag=\"";
// The length of tagAttributePrefix, the five characters t, a, g, = and the quote.
constexpr int tagAttributePrefixLength = 5;

// The tag a start tag's text stands for: by its number where the text carries one that
// belongs to its name, else the first registration of the name (every older file).
std::uint32_t tagOfStartTag(const QString &tagText)
{
    // Only the first blank separates the name from the attribute. For "Item tag=\"42\"" the name
    // is "Item" and the attribute is "tag=\"42\"".
    const int blank = tagText.indexOf(QLatin1Char(' '));
    const QString name = blank < 0 ? tagText : tagText.left(blank);
    if (blank >= 0) {
        const QString attribute = tagText.mid(blank + 1).trimmed();
        if (attribute.startsWith(QLatin1String(tagAttributePrefix))
            && attribute.endsWith(QLatin1Char('"'))) {
            bool ok = false;
            // The digits lie between the prefix and the closing quote: for "tag=\"42\"" (8
            // characters) mid(5, 8 - 5 - 1) gives "42".
            const std::uint32_t tag =
                attribute
                    .mid(tagAttributePrefixLength, attribute.size() - tagAttributePrefixLength - 1)
                    .toUInt(&ok);
            // The lookup also runs when the number did not parse. It then looks up 0, and the ok
            // test keeps that entry from being used.
            const auto registered = TagRegistry::idLookup().find(tag);
            // The number is taken only when it is registered under this very name; otherwise the
            // name alone decides, as it does when there is no attribute at all.
            if (ok && registered != TagRegistry::idLookup().end()
                && registered->second.name == name)
                return tag;
        }
    }
    return TagRegistry::getNum(name);
}

// The fewest digits that read back as the same number, in the C locale.
template <typename Real>
QString realToText(Real value)
{
    char buffer[64];
    // to_chars with no precision gives the shortest text that reads back to the same value, e.g.
    // 0.1 gives "0.1". Infinity and NaN give "inf" and "nan", which parseNumber reads back.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// A number at the front of text[position..]: white space before it is passed over and it
// ends at the first character that cannot belong to it. Position moves past it.
template <typename Number>
bool parseNumber(const QString &text, int &position, Number &value)
{
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    QByteArray digits;
    int end = position;
    while (end < text.size()) {
        const QChar c = text.at(end);
        // For real numbers any ASCII letter is let through so that exponents and "inf" or "nan"
        // reach from_chars. For integers a sign is taken only as the first character, so "3-4"
        // stops before the minus.
        const bool belongs =
            std::is_floating_point<Number>::value
                ? (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.')
                      || c == QLatin1Char('+') || c == QLatin1Char('-')
                : (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                      || ((c == QLatin1Char('+') || c == QLatin1Char('-')) && end == position);
        if (!belongs)
            break;
        // A non-ASCII character never belongs to either form, so narrowing it to char keeps the
        // ASCII value.
        digits.append(static_cast<char>(c.unicode()));
        ++end;
    }
    // from_chars takes no plus sign.
    const char *first = digits.constData();
    const char *last = first + digits.size();
    // A leading plus is dropped here, because from_chars accepts a minus sign but never a plus.
    if (first != last && *first == '+')
        ++first;

    std::from_chars_result result;
    if constexpr (std::is_floating_point<Number>::value) {
        result = std::from_chars(first, last, value);
    } else if constexpr (std::is_signed<Number>::value) {
        // The value is parsed as long long and then narrowed to Number, so a value outside
        // Number's range keeps only the bits that fit.
        long long wide = 0;
        result = std::from_chars(first, last, wide);
        value = static_cast<Number>(wide);
    } else {
        // A negative text in an unsigned field keeps its two's-complement bits.
        long long wide = 0;
        // Trying the signed form first makes "-1" into all ones, e.g. 4294967295 for unsigned int.
        // Text above LLONG_MAX fails with an out-of-range error and is read again as unsigned long
        // long, so 18446744073709551615 still parses.
        result = std::from_chars(first, last, wide);
        if (result.ec == std::errc()) {
            value = static_cast<Number>(wide);
        } else {
            unsigned long long uwide = 0;
            result = std::from_chars(first, last, uwide);
            value = static_cast<Number>(uwide);
        }
    }
    // Empty text gives an error from from_chars, so a missing number fails rather than reading as
    // 0.
    if (result.ec != std::errc() || result.ptr == first)
        return false;
    // The offset is measured from the start of the collected characters, so a dropped plus sign
    // still counts. Characters that were collected but not consumed, as in "1.5x", stay unread.
    // For " 12,34" from 0, position ends at 3, on the comma.
    position += static_cast<int>(result.ptr - digits.constData());
    return true;
}

// "x,y" and the like: numbers separated by any one character each.
template <typename Number, std::size_t N>
bool parseNumberList(const QString &text, Number (&values)[N])
{
    // For "3,-4" into int[2]: 3 is read, position 1 steps over the comma, and -4 is read. The
    // separator is not checked, and text after the last number is ignored.
    int position = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            if (position >= text.size())
                return false;
            ++position; // the separator
        }
        if (!parseNumber(text, position, values[i]))
            return false;
    }
    return true;
}

// Formats an offset as sign, hours and minutes, dropping any seconds. For -19800, size is 19800,
// 19800 / 3600 = 5 and (19800 / 60) % 60 = 30, giving "-0530".
QString offsetText(int offsetSeconds)
{
    const QChar sign = offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int size = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    return QStringLiteral("%1%2%3")
        .arg(sign)
        .arg(size / 3600, 2, 10, QLatin1Char('0'))
        .arg((size / 60) % 60, 2, 10, QLatin1Char('0'));
}

// The toolkit's text time form, with the milliseconds when there are any.
QString timeText(const QTime &time)
{
    if (!time.isValid())
        return QString();
    // Whole seconds are written without ".zzz", and both forms read back with Qt::TextDate in
    // operator>>(QTime&).
    return time.toString(time.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz")
                                          : QStringLiteral("HH:mm:ss"));
}

// The toolkit's text date form with the C locale's day and month names, whatever the
// user's locale, so that every machine reads it back.
QString dateText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // Gives the weekday and month abbreviations, the day without a leading zero and then the year,
    // separated by blanks. The date is read back with QDate::fromString and Qt::TextDate.
    return QLocale::c().toString(date, QStringLiteral("ddd MMM d ")) + QString::number(date.year());
}

// The time sits between the day and the year, and the zone suffix is appended last. An invalid
// value writes an empty element, which the reader turns back into an invalid QDateTime.
QString dateTimeText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QDate date = value.date();
    QString text = QLocale::c().toString(date, QStringLiteral("ddd MMM d "))
                   + timeText(value.time()) + QLatin1Char(' ') + QString::number(date.year());
    switch (value.timeSpec()) {
    // No suffix, so the text is read back as local time on the reading machine.
    case Qt::LocalTime: break;
    case Qt::UTC: text += QStringLiteral(" GMT"); break;
    case Qt::OffsetFromUTC:
    case Qt::TimeZone:
        // A zone's abbreviation cannot be read back; its offset at this moment keeps the
        // moment exact.
        text += QStringLiteral(" GMT") + offsetText(value.offsetFromUtc());
        break;
    }
    return text;
}

// Bytes written as they stand must contain no '<', because readElementText ends the element text
// at the first '<'. They must also survive a UTF-8 round trip, because the reader rebuilds them
// with toUtf8.
bool isPlainText(const QByteArray &bytes)
{
    if (bytes.contains('<'))
        return false;
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool isHexText(const QString &text)
{
    // Hex needs two digits per byte, so an odd count is rejected. Empty text passes and gives an
    // empty array.
    if (text.size() % 2 != 0)
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// Reads one T through the stream's own operator>>, including its element tags, and wraps it in a
// QVariant.
template <typename T>
void readAsVariant(InStream &in, QVariant &value)
{
    T element{};
    in >> element;
    value = QVariant::fromValue(element);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Input

TextInStream::TextInStream() = default;

TextInStream::~TextInStream()
{
    // The text and any peeked tag are released along with the file.
    close();
}

void TextInStream::open(const QString &path, std::uint16_t highestVersion, QByteArray *headerData)
{
    // Reopening starts from a clean state. The resets below also clear m_failed and the last
    // start-tag attributes, which close leaves as they are.
    close();
    m_file.setFileName(path);
    if (!m_file.exists())
        throwError("Unable to open file, file doesn't exist");
    if (!m_file.open(QIODevice::ReadOnly))
        throwError("Unable to open file");

    m_hasPending = false;
    m_pendingTag.clear();
    m_lastStartAttributes.clear();
    m_failed = false;
    m_text.clear();
    m_position = 0;

    QByteArray bytes;
    // A file whose size is known is refused before reading. For a sequential device the limit is
    // enforced while the pieces arrive.
    if (!m_file.isSequential() && m_file.size() > maxFileBytes) {
        m_failed = true;
    } else {
        // Pieces are 1 MiB each. The loop may end one piece past the limit, and the size test
        // after it flags that case.
        while (!m_file.atEnd() && bytes.size() <= maxFileBytes) {
            const QByteArray piece = m_file.read(1 << 20);
            if (piece.isEmpty())
                break;
            bytes += piece;
        }
        if (m_file.error() != QFileDevice::NoError || bytes.size() > maxFileBytes)
            m_failed = true;
    }
    // Throws here if reading failed or the limit was exceeded, before any decoding.
    checkState();

    // Files are written in UTF-8; older ones in the locale's encoding of the machine that
    // wrote them, which is UTF-8 nearly everywhere. Anything that is not valid UTF-8 is
    // read in the locale's encoding.
    QTextCodec::ConverterState state;
    // The converter state counts invalid sequences and a truncated sequence at the end, and either
    // one sends the whole text through the locale's codec instead.
    m_text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        m_text = QTextCodec::codecForLocale()->toUnicode(bytes);

    readFileHeader(headerData);
    checkState();
    // The version is known only after the header has been parsed. A file newer than the caller
    // accepts throws version_exception with both numbers.
    if (version > highestVersion)
        throw version_exception(highestVersion, version);
}

QString TextInStream::readLine()
{
    // At the end of the text an empty string comes back, which readFileHeader treats as a header
    // line that does not match.
    if (m_position >= m_text.size())
        return QString();
    int end = m_text.indexOf(QLatin1Char('\n'), m_position);
    const int next = end < 0 ? m_text.size() : end + 1;
    if (end < 0)
        end = m_text.size();
    QString line = m_text.mid(m_position, end - m_position);
    m_position = next;
    // A CRLF file gives the same lines as an LF file: for "a\r\nb" the first call returns "a" and
    // leaves m_position at 3.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

void TextInStream::readFileHeader(QByteArray *headerData)
{
    if (readLine() != QLatin1String(declarationLine))
        throwError("Error file not in valid format");

    // The writer puts one blank line after the declaration. Up to two blank lines are passed over
    // here.
    QString line = readLine();
    for (int extra = 0; extra < 2 && line.isEmpty(); ++extra)
        line = readLine();
    // The line after the blank lines is taken as the header line whether or not it carries the
    // prefix; the archive line is always the one after it.
    if (headerData && line.startsWith(QLatin1String(streamDataPrefix))) {
        QString encoded = line.mid(streamDataPrefixLength);
        // Removes the closing quote and '>' of the line that writeFileHeader ends with "\">".
        encoded.chop(2); // the closing quote and '>'
        *headerData = QByteArray::fromPercentEncoding(encoded.toUtf8());
    }

    const QString archiveLine = readLine();
    const int firstQuote = archiveLine.indexOf(QLatin1Char('"'));
    const int secondQuote =
        firstQuote < 0 ? -1 : archiveLine.indexOf(QLatin1Char('"'), firstQuote + 1);
    if (firstQuote < 0 || secondQuote < 0)
        throwError("Error file version information not present");
    // For <ArchiveStream version="7"> the text between the first two quotes is "7". Text that is
    // not a number gives 0.
    version = archiveLine.mid(firstQuote + 1, secondQuote - firstQuote - 1).toUShort();
}

void TextInStream::checkState() const
{
    // Also throws for a value that failed to parse earlier, so every later read stops at the first
    // bad value.
    if (!m_file.isOpen() || m_failed)
        throwError("Error reading from file");
}

void TextInStream::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_text.clear();
    m_position = 0;
    m_hasPending = false;
    m_pendingTag.clear();
}

bool TextInStream::isValid() const
{
    return m_file.isOpen() && m_file.isReadable();
}

qint64 TextInStream::bytesLeft() const
{
    // The count is in UTF-16 code units of the decoded text, not in bytes of the file.
    return m_text.size() - m_position;
}

bool TextInStream::readTagText(QString &tagText)
{
    // A tag kept by peekTag is handed out before anything else is read, so peeking does not lose
    // it.
    if (m_hasPending) {
        tagText = m_pendingTag;
        m_hasPending = false;
        m_pendingTag.clear();
        return true;
    }
    const int open = m_text.indexOf(QLatin1Char('<'), m_position);
    const int close = open < 0 ? -1 : m_text.indexOf(QLatin1Char('>'), open + 1);
    // With no further complete tag, the position moves to the end so that later reads also find
    // nothing.
    if (open < 0 || close < 0) {
        m_position = m_text.size();
        return false;
    }
    // The text between '<' and '>' keeps a leading '/' for an end tag and any attributes. Element
    // text before the '<' is skipped.
    tagText = m_text.mid(open + 1, close - open - 1);
    m_position = close + 1;
    return true;
}

QString TextInStream::readElementText()
{
    // The text is taken up to the next '<' and the position stops on it, so the end tag is still
    // there for readEndTag. No white space is removed.
    int end = m_text.indexOf(QLatin1Char('<'), m_position);
    if (end < 0)
        end = m_text.size();
    const QString text = m_text.mid(m_position, end - m_position);
    m_position = end;
    return text;
}

bool TextInStream::nextTagIsEndTag() const
{
    // Looking ahead does not move the position. For a pending tag, the stored text is checked
    // instead.
    if (m_hasPending)
        return m_pendingTag.startsWith(QLatin1Char('/'));
    const int open = m_text.indexOf(QLatin1Char('<'), m_position);
    return open >= 0 && open + 1 < m_text.size() && m_text.at(open + 1) == QLatin1Char('/');
}

void TextInStream::throwTagMismatch(std::uint32_t tag) const
{
    throw std::runtime_error(QString("Tag mismatch when trying to read opening tag %1")
                                 .arg(TagRegistry::getString(tag))
                                 .toLatin1()
                                 .toStdString());
}

void TextInStream::readStartTag(std::uint32_t tag)
{
    checkState();
    const QString expected = TagRegistry::getString(tag);
    QString tagText;
    if (!readTagText(tagText))
        throwTagMismatch(tag);
    // Only the name before the first blank must match. A tag="n" attribute is not compared, and
    // the attributes are kept for readByteArrayElement.
    const int blank = tagText.indexOf(QLatin1Char(' '));
    const QString name = blank < 0 ? tagText : tagText.left(blank);
    if (name != expected)
        throwTagMismatch(tag);
    m_lastStartAttributes = blank < 0 ? QString() : tagText.mid(blank + 1).trimmed();
}

void TextInStream::readEndTag(std::uint32_t tag)
{
    checkState();
    const QString expected = TagRegistry::getString(tag);
    QString tagText;
    // The end tag must be '/' followed by exactly the name, with no blanks or attributes.
    if (!readTagText(tagText) || !tagText.startsWith(QLatin1Char('/'))
        || tagText.mid(1) != expected)
        throwTagMismatch(tag);
}

std::uint32_t TextInStream::peekTag()
{
    checkState();
    // Repeated peeks return the same tag until a read consumes it.
    if (!m_hasPending) {
        QString tagText;
        if (!readTagText(tagText))
            throwError("Error reading from file");
        m_pendingTag = tagText;
        m_hasPending = true;
    }
    // The number comes from the name and, where present, the tag attribute, as tagOfStartTag
    // decides.
    return tagOfStartTag(m_pendingTag);
}

QString TextInStream::readValueText(std::uint32_t tag)
{
    // The element text is returned raw, with no white space removed and no escapes undone, and its
    // end tag is still unread.
    readStartTag(tag);
    return readElementText();
}

namespace {

template <typename Number>
void parseWhole(const QString &text, Number &value, bool &failed)
{
    int position = 0;
    Number parsed{};
    if (parseNumber(text, position, parsed))
        value = parsed;
    else {
        // A failed parse leaves zero in the target and sets the failure flag, which the caller's
        // readEndTag turns into an exception through checkState. Text after a valid number is
        // ignored, so "12abc" reads as 12.
        value = Number{};
        failed = true;
    }
}

} // namespace

InStream &TextInStream::operator>>(int &value)
{
    parseWhole(readValueText(TAG_int32), value, m_failed);
    readEndTag(TAG_int32);
    return *this;
}

InStream &TextInStream::operator>>(short &value)
{
    parseWhole(readValueText(TAG_int16), value, m_failed);
    readEndTag(TAG_int16);
    return *this;
}

InStream &TextInStream::operator>>(signed char &value)
{
    parseWhole(readValueText(TAG_int8), value, m_failed);
    readEndTag(TAG_int8);
    return *this;
}

InStream &TextInStream::operator>>(unsigned long long &value)
{
    parseWhole(readValueText(TAG_uint64), value, m_failed);
    readEndTag(TAG_uint64);
    return *this;
}

InStream &TextInStream::operator>>(unsigned int &value)
{
    parseWhole(readValueText(TAG_uint32), value, m_failed);
    readEndTag(TAG_uint32);
    return *this;
}

InStream &TextInStream::operator>>(unsigned short &value)
{
    parseWhole(readValueText(TAG_uint16), value, m_failed);
    readEndTag(TAG_uint16);
    return *this;
}

InStream &TextInStream::operator>>(unsigned char &value)
{
    // Only the low 8 bits of the number are kept.
    unsigned long long wide = 0;
    parseWhole(readValueText(TAG_uint8), wide, m_failed);
    value = static_cast<unsigned char>(wide & 0xFF);
    readEndTag(TAG_uint8);
    return *this;
}

InStream &TextInStream::operator>>(float &value)
{
    parseWhole(readValueText(TAG_float), value, m_failed);
    readEndTag(TAG_float);
    return *this;
}

InStream &TextInStream::operator>>(double &value)
{
    parseWhole(readValueText(TAG_double), value, m_failed);
    readEndTag(TAG_double);
    return *this;
}

InStream &TextInStream::operator>>(bool &value)
{
    const QString text = readValueText(TAG_bool);
    // Only a leading '1' means true, so "true" or empty text reads as false without any failure.
    value = !text.isEmpty() && text.at(0) == QLatin1Char('1');
    readEndTag(TAG_bool);
    return *this;
}

InStream &TextInStream::operator>>(QString &value)
{
    value = restoreSpecialChars(readValueText(TAG_string));
    readEndTag(TAG_string);
    return *this;
}

InStream &TextInStream::operator>>(QPoint &value)
{
    int xy[2] = {0, 0};
    // On failure the numbers already parsed stay in place and the rest are zero, but the end tag
    // then throws.
    if (!parseNumberList(readValueText(TAG_QPoint), xy))
        m_failed = true;
    value = QPoint(xy[0], xy[1]);
    readEndTag(TAG_QPoint);
    return *this;
}

InStream &TextInStream::operator>>(QPointF &value)
{
    double xy[2] = {0, 0};
    if (!parseNumberList(readValueText(TAG_QPointF), xy))
        m_failed = true;
    value = QPointF(xy[0], xy[1]);
    readEndTag(TAG_QPointF);
    return *this;
}

void TextInStream::readByteArrayElement(QByteArray &value)
{
    readStartTag(TAG_QByteArray);
    // The attributes are copied before the text is read; they decide how that text is decoded.
    const QString attributes = m_lastStartAttributes;
    const QString text = readElementText();
    if (attributes.isEmpty()) {
        // Plain text, as every older file holds it.
        value = text.toUtf8();
    } else if (attributes == QLatin1String(base64Attribute)) {
        // Surrounding white space is dropped, and any other character outside the base64 alphabet
        // fails the value instead of being skipped.
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            value = decoded.decoded;
        else
            m_failed = true;
    } else if (attributes == QLatin1String(hexAttribute)) {
        const QString digits = text.trimmed();
        if (isHexText(digits))
            value = QByteArray::fromHex(digits.toLatin1());
        else
            m_failed = true;
    } else {
        // Any other attribute text, such as a tag="n" attribute, is not a known encoding and fails
        // the value.
        m_failed = true;
    }
    readEndTag(TAG_QByteArray);
}

InStream &TextInStream::operator>>(QByteArray &value)
{
    readByteArrayElement(value);
    return *this;
}

InStream &TextInStream::operator>>(QUuid &value)
{
    // The text comes from QUuid::toString in the writer, in the form with braces.
    value = QUuid(readValueText(TAG_QUuid).trimmed());
    readEndTag(TAG_QUuid);
    return *this;
}

InStream &TextInStream::operator>>(QDateTime &value)
{
    const QString text = readValueText(TAG_QDateTime).trimmed();
    // Empty text stands for an invalid value. Any other text is parsed in the form that
    // dateTimeText writes, including a "GMT" suffix with or without an offset.
    value = text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::TextDate);
    readEndTag(TAG_QDateTime);
    return *this;
}

InStream &TextInStream::operator>>(QDate &value)
{
    const QString text = readValueText(TAG_QDate).trimmed();
    value = text.isEmpty() ? QDate() : QDate::fromString(text, Qt::TextDate);
    // The date element has always been closed by the date-time end tag.
    readEndTag(TAG_QDateTime);
    return *this;
}

InStream &TextInStream::operator>>(QTime &value)
{
    const QString text = readValueText(TAG_QTime).trimmed();
    value = text.isEmpty() ? QTime() : QTime::fromString(text, Qt::TextDate);
    readEndTag(TAG_QTime);
    return *this;
}

InStream &TextInStream::operator>>(QRect &value)
{
    int xywh[4] = {0, 0, 0, 0};
    if (!parseNumberList(readValueText(TAG_QRect), xywh))
        m_failed = true;
    value = QRect(xywh[0], xywh[1], xywh[2], xywh[3]);
    readEndTag(TAG_QRect);
    return *this;
}

InStream &TextInStream::operator>>(QSize &value)
{
    int wh[2] = {0, 0};
    if (!parseNumberList(readValueText(TAG_QSize), wh))
        m_failed = true;
    value = QSize(wh[0], wh[1]);
    readEndTag(TAG_QSize);
    return *this;
}

InStream &TextInStream::operator>>(QSizeF &value)
{
    double wh[2] = {0, 0};
    if (!parseNumberList(readValueText(TAG_QSizeF), wh))
        m_failed = true;
    value = QSizeF(wh[0], wh[1]);
    readEndTag(TAG_QSizeF);
    return *this;
}

InStream &TextInStream::operator>>(QVariant &value)
{
    readStartTag(TAG_QVariant);
    // Older files hold an empty element, which carries no value: the target stays as it
    // was.
    if (nextTagIsEndTag()) {
        readEndTag(TAG_QVariant);
        return *this;
    }

    unsigned int typeId = 0;
    *this >> typeId;
    switch (typeId) {
    // An invalid variant was written with only its type element, so nothing more is read.
    case QMetaType::UnknownType: value = QVariant(); break;
    case QMetaType::Bool: readAsVariant<bool>(*this, value); break;
    case QMetaType::Int: readAsVariant<int>(*this, value); break;
    case QMetaType::UInt: readAsVariant<unsigned int>(*this, value); break;
    case QMetaType::ULongLong: readAsVariant<unsigned long long>(*this, value); break;
    case QMetaType::Double: readAsVariant<double>(*this, value); break;
    case QMetaType::Float: readAsVariant<float>(*this, value); break;
    case QMetaType::Short: readAsVariant<short>(*this, value); break;
    case QMetaType::UShort: readAsVariant<unsigned short>(*this, value); break;
    case QMetaType::UChar: readAsVariant<unsigned char>(*this, value); break;
    case QMetaType::SChar: readAsVariant<signed char>(*this, value); break;
    case QMetaType::QString: readAsVariant<QString>(*this, value); break;
    case QMetaType::QByteArray: readAsVariant<QByteArray>(*this, value); break;
    case QMetaType::QPoint: readAsVariant<QPoint>(*this, value); break;
    case QMetaType::QPointF: readAsVariant<QPointF>(*this, value); break;
    case QMetaType::QRect: readAsVariant<QRect>(*this, value); break;
    case QMetaType::QSize: readAsVariant<QSize>(*this, value); break;
    case QMetaType::QSizeF: readAsVariant<QSizeF>(*this, value); break;
    case QMetaType::QDate: readAsVariant<QDate>(*this, value); break;
    case QMetaType::QTime: readAsVariant<QTime>(*this, value); break;
    case QMetaType::QDateTime: readAsVariant<QDateTime>(*this, value); break;
    case QMetaType::QUuid: readAsVariant<QUuid>(*this, value); break;
    // A string list has no readAsVariant case, because it is read through its own element with a
    // count.
    case QMetaType::QStringList: {
        QStringList list;
        *this >> list;
        value = list;
        break;
    }
    default: {
        // Any other type is carried in the binary stream's encoding, whose reader checks
        // nesting and counts.
        QByteArray encoded;
        readByteArrayElement(encoded);
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::ReadOnly);
        BinaryInStream binary;
        binary.setBuffer(buffer);
        QVariant decoded;
        binary >> decoded;
        // A type registered at run time has a number that depends on the order in which the
        // writing program registered its types; the binary encoding names such a type, so
        // only the fixed numbers of the built-in types are checked against the element.
        const bool builtIn = typeId < static_cast<unsigned int>(QMetaType::User);
        // For example, a built-in type number whose decoded variant has another type fails the
        // value, while a user type fails only when nothing could be decoded.
        if (builtIn ? decoded.userType() != static_cast<int>(typeId) : !decoded.isValid())
            m_failed = true;
        value = decoded;
        break;
    }
    }
    readEndTag(TAG_QVariant);
    return *this;
}

InStream &TextInStream::operator>>(QStringList &value)
{
    readStartTag(TAG_QStringList);
    // Older files hold an empty element, which carries no value: the target stays as it
    // was.
    if (nextTagIsEndTag()) {
        readEndTag(TAG_QStringList);
        return *this;
    }
    // The count element is read through readCount, and that many string elements follow.
    const std::uint32_t count = readCount(4);
    QStringList list;
    list.reserve(static_cast<int>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        QString text;
        *this >> text;
        list.append(text);
    }
    value = list;
    readEndTag(TAG_QStringList);
    return *this;
}

void TextInStream::readRawData(char *buffer, std::uint32_t length)
{
    if (length == 0)
        return;
    QByteArray bytes;
    readByteArrayElement(bytes);
    // The bytes must have exactly the length the caller asks for. The buffer must hold length
    // bytes.
    if (static_cast<std::uint32_t>(bytes.size()) != length)
        throwError("Error reading from file");
    // The element was written as hex by writeRawData, and readByteArrayElement decodes hex as well
    // as base64.
    std::memcpy(buffer, bytes.constData(), length);
}

QString TextInStream::restoreSpecialChars(const QString &text)
{
    // Entities carry no semicolon. The text "&lt" was written as "&amplt", which contains no "&lt"
    // until the last replacement makes it "&lt" again.
    QString result = text;
    result.replace(QLatin1String("&lt"), QLatin1String("<"));
    result.replace(QLatin1String("&gt"), QLatin1String(">"));
    result.replace(QLatin1String("&quot"), QLatin1String("\""));
    result.replace(QLatin1String("&apos"), QLatin1String("'"));
    // Last, so that an ampersand written before "lt" and the like cannot become a
    // replacement of its own.
    result.replace(QLatin1String("&amp"), QLatin1String("&"));
    return result;
}

// ---------------------------------------------------------------------------------------
// Output

TextOutStream::TextOutStream() = default;

TextOutStream::~TextOutStream()
{
    // The result of closeFile is dropped here; close is the call that reports a failed write.
    closeFile();
}

void TextOutStream::open(const QString &path, const QByteArray *headerData)
{
    closeFile();
    m_file.setFileName(path);
    // An existing file is cut to nothing before writing.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throwError("Unable to open file");
    m_stream.setDevice(&m_file);
    // UTF-8 holds every text; the reader also takes older files in the locale's encoding.
    m_stream.setCodec("UTF-8");
    // No byte order mark is written, so the file starts with the declaration line itself.
    m_stream.setGenerateByteOrderMark(false);
    m_stream.resetStatus();
    m_depth = 0;
    m_openLines.clear();
    writeFileHeader(headerData);
}

void TextOutStream::writeFileHeader(const QByteArray *headerData)
{
    m_stream << declarationLine << '\n';
    m_stream << '\n';
    m_stream << streamDataPrefix;
    // Percent-encoding leaves only ASCII, so quotes and '>' in the header bytes cannot end the
    // attribute, and fromLatin1 keeps every character.
    if (headerData)
        m_stream << QString::fromLatin1(headerData->toPercentEncoding());
    m_stream << "\">\n";
    m_stream << "<ArchiveStream version=\"" << QString::number(version) << "\">\n";
    // Elements are indented one level inside ArchiveStream.
    m_depth = 1;
}

bool TextOutStream::closeFile()
{
    if (!m_file.isOpen())
        return true;
    // Closes the root element opened by writeFileHeader.
    m_stream << "</ArchiveStream>\n";
    m_depth = 0;
    m_openLines.clear();
    m_stream.flush();
    // Any error from the text stream, the file flush or closing the file makes the result false.
    bool ok = m_stream.status() == QTextStream::Ok;
    // Detaching the device stops the text stream from writing to the file after it is closed.
    m_stream.setDevice(nullptr);
    if (!m_file.flush()) {
        qDebug("TextOutStream file flush failed");
        ok = false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        ok = false;
    return ok;
}

void TextOutStream::close()
{
    // Turns a false result from closeFile into an exception.
    if (!closeFile())
        throwError("Error writing to file");
}

void TextOutStream::checkState() const
{
    // Throws when the file is closed, the text stream has an error, or the file reports one.
    if (!m_file.isOpen() || m_stream.status() != QTextStream::Ok
        || m_file.error() != QFileDevice::NoError)
        throwError("Error writing to file");
}

bool TextOutStream::isValid() const
{
    return m_file.isOpen() && m_file.isWritable();
}

void TextOutStream::writeTabDepth()
{
    // Four spaces per level.
    for (int i = 0; i < m_depth; ++i)
        m_stream << "    ";
}

void TextOutStream::writeStartTag(std::uint32_t tag, bool newline)
{
    const QString name = TagRegistry::getString(tag);
    writeTabDepth();
    m_stream << '<' << name;
    // Read back by its name alone this would be the name's first class.
    if (TagRegistry::getNum(name) != tag)
        m_stream << ' ' << tagAttributePrefix << tag << '"';
    m_stream << '>';
    // A start tag followed by a line break opens an element with child elements, and its depth is
    // stored so that writeEndTag indents the matching end tag. A value element keeps its end tag
    // on the same line.
    if (newline) {
        m_stream << '\n';
        m_openLines.push_back(m_depth);
    }
    ++m_depth;
}

void TextOutStream::writeEndTag(std::uint32_t tag)
{
    const QString name = TagRegistry::getString(tag);
    // After the decrement the depth equals the one at which the start tag was written. A variant
    // at depth 1 writes "    <QVariant>", its children at depth 2, and the end tag returns to
    // depth 1 and gets the same indent.
    --m_depth;
    if (!m_openLines.empty() && m_openLines.back() == m_depth) {
        writeTabDepth();
        m_openLines.pop_back();
    }
    m_stream << "</" << name << ">\n";
}

void TextOutStream::writeValue(std::uint32_t tag, const QString &text)
{
    writeStartTag(tag, false);
    m_stream << text;
    writeEndTag(tag);
}

void TextOutStream::writeEncodedBytes(const char *data, int length, const char *encoding)
{
    // fromRawData does not copy, so data must stay valid until this call returns.
    const QByteArray bytes = QByteArray::fromRawData(data, length);
    writeTabDepth();
    // The start tag is written by hand to carry the encoding attribute, so it never has a tag
    // attribute.
    m_stream << '<' << TagRegistry::getString(TAG_QByteArray) << ' ' << encoding << '>';
    // Raised to match the decrement in writeEndTag. No m_openLines entry is made, so the end tag
    // follows the encoded text on the same line.
    ++m_depth;
    if (std::strcmp(encoding, hexAttribute) == 0)
        m_stream << QString::fromLatin1(bytes.toHex());
    else
        m_stream << QString::fromLatin1(bytes.toBase64());
    writeEndTag(TAG_QByteArray);
}

OutStream &TextOutStream::operator<<(const int &value)
{
    writeValue(TAG_int32, QString::number(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const short &value)
{
    writeValue(TAG_int16, QString::number(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const signed char &value)
{
    // The value is widened to int so that it is written as a number and not as a character.
    writeValue(TAG_int8, QString::number(int(value)));
    return *this;
}

OutStream &TextOutStream::operator<<(const unsigned long long &value)
{
    writeValue(TAG_uint64, QString::number(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const unsigned int &value)
{
    writeValue(TAG_uint32, QString::number(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const unsigned short &value)
{
    writeValue(TAG_uint16, QString::number(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const unsigned char &value)
{
    writeValue(TAG_uint8, QString::number(unsigned(value)));
    return *this;
}

OutStream &TextOutStream::operator<<(const float &value)
{
    // The shortest text that reads back to the same float, parsed again by from_chars in
    // operator>>(float&).
    writeValue(TAG_float, realToText(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const double &value)
{
    writeValue(TAG_double, realToText(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const bool &value)
{
    writeValue(TAG_bool, value ? QStringLiteral("1") : QStringLiteral("0"));
    return *this;
}

OutStream &TextOutStream::operator<<(const QString &value)
{
    // Strings are escaped so that '<' and '>' cannot end the element or form a tag, and the reader
    // undoes this with restoreSpecialChars.
    writeValue(TAG_string, removeSpecialChars(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const QPoint &value)
{
    writeValue(TAG_QPoint,
               QString::number(value.x()) + QLatin1Char(',') + QString::number(value.y()));
    return *this;
}

OutStream &TextOutStream::operator<<(const QPointF &value)
{
    writeValue(TAG_QPointF, realToText(value.x()) + QLatin1Char(',') + realToText(value.y()));
    return *this;
}

OutStream &TextOutStream::operator<<(const QByteArray &value)
{
    // Text stays readable as it stands; anything else (markup, bytes that are no UTF-8)
    // is encoded so that it reads back as it was.
    if (isPlainText(value))
        writeValue(TAG_QByteArray, QString::fromUtf8(value));
    else
        writeEncodedBytes(value.constData(), value.size(), base64Attribute);
    return *this;
}

OutStream &TextOutStream::operator<<(const QUuid &value)
{
    writeValue(TAG_QUuid, value.toString());
    return *this;
}

OutStream &TextOutStream::operator<<(const QDateTime &value)
{
    writeValue(TAG_QDateTime, dateTimeText(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const QDate &value)
{
    // The date opens with its own tag but closes with the date-time end tag, which is the pair
    // operator>>(QDate&) expects.
    writeStartTag(TAG_QDate, false);
    m_stream << dateText(value);
    // The date element has always been closed by the date-time end tag.
    writeEndTag(TAG_QDateTime);
    return *this;
}

OutStream &TextOutStream::operator<<(const QTime &value)
{
    writeValue(TAG_QTime, timeText(value));
    return *this;
}

OutStream &TextOutStream::operator<<(const QRect &value)
{
    // The four numbers are x, y, width and height in that order, as parseNumberList reads them
    // back into four ints.
    writeValue(TAG_QRect, QStringLiteral("%1,%2,%3,%4")
                              .arg(value.x())
                              .arg(value.y())
                              .arg(value.width())
                              .arg(value.height()));
    return *this;
}

OutStream &TextOutStream::operator<<(const QSize &value)
{
    writeValue(TAG_QSize,
               QString::number(value.width()) + QLatin1Char(',') + QString::number(value.height()));
    return *this;
}

OutStream &TextOutStream::operator<<(const QSizeF &value)
{
    writeValue(TAG_QSizeF,
               realToText(value.width()) + QLatin1Char(',') + realToText(value.height()));
    return *this;
}

OutStream &TextOutStream::operator<<(const QVariant &value)
{
    // The type first, then the value in the element of its type; types without an
    // element of their own in the binary stream's encoding.
    writeStartTag(TAG_QVariant, true);
    // An invalid variant writes UnknownType and no value element, which the reader turns back into
    // an empty QVariant.
    const int typeId = value.isValid() ? value.userType() : QMetaType::UnknownType;
    *this << static_cast<unsigned int>(typeId);
    switch (typeId) {
    case QMetaType::UnknownType: break;
    case QMetaType::Bool: *this << value.toBool(); break;
    case QMetaType::Int: *this << value.toInt(); break;
    case QMetaType::UInt: *this << value.toUInt(); break;
    // The cast picks the unsigned long long overload, which writes a TAG_uint64 element.
    case QMetaType::ULongLong: *this << static_cast<unsigned long long>(value.toULongLong()); break;
    case QMetaType::Double: *this << value.toDouble(); break;
    case QMetaType::Float: *this << value.value<float>(); break;
    case QMetaType::Short: *this << value.value<short>(); break;
    case QMetaType::UShort: *this << value.value<unsigned short>(); break;
    case QMetaType::UChar: *this << value.value<unsigned char>(); break;
    case QMetaType::SChar: *this << value.value<signed char>(); break;
    case QMetaType::QString: *this << value.toString(); break;
    case QMetaType::QByteArray: *this << value.toByteArray(); break;
    case QMetaType::QPoint: *this << value.toPoint(); break;
    case QMetaType::QPointF: *this << value.toPointF(); break;
    case QMetaType::QRect: *this << value.toRect(); break;
    case QMetaType::QSize: *this << value.toSize(); break;
    case QMetaType::QSizeF: *this << value.toSizeF(); break;
    case QMetaType::QDate: *this << value.toDate(); break;
    case QMetaType::QTime: *this << value.toTime(); break;
    case QMetaType::QDateTime: *this << value.toDateTime(); break;
    case QMetaType::QUuid: *this << value.toUuid(); break;
    case QMetaType::QStringList: *this << value.toStringList(); break;
    default: {
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        BinaryOutStream binary;
        binary.setBuffer(buffer);
        // The variant is written whole, its type included, so the reader can check the decoded
        // type against the element's type number.
        binary << value;
        buffer.close();
        writeEncodedBytes(encoded.constData(), encoded.size(), base64Attribute);
        break;
    }
    }
    writeEndTag(TAG_QVariant);
    return *this;
}

OutStream &TextOutStream::operator<<(const QStringList &value)
{
    writeStartTag(TAG_QStringList, true);
    *this << static_cast<unsigned int>(value.size());
    for (const QString &text : value)
        *this << text;
    writeEndTag(TAG_QStringList);
    return *this;
}

void TextOutStream::writeRawData(const char *data, std::uint32_t length)
{
    // A zero length writes nothing, and readRawData reads nothing for a zero length, so the two
    // stay in step.
    if (length == 0)
        return;
    // Hex is used here, and the reader accepts it as well as base64 through the enc attribute.
    writeEncodedBytes(data, static_cast<int>(length), hexAttribute);
}

QString TextOutStream::removeSpecialChars(const QString &text)
{
    QString result = text;
    // '&' is replaced first so that the ampersands the later replacements add are not escaped
    // again: "a<b" becomes "a&ltb" and not "a&amplt;b".
    result.replace(QLatin1String("&"), QLatin1String("&amp"));
    result.replace(QLatin1String("<"), QLatin1String("&lt"));
    result.replace(QLatin1String(">"), QLatin1String("&gt"));
    result.replace(QLatin1String("\""), QLatin1String("&quot"));
    result.replace(QLatin1String("'"), QLatin1String("&apos"));
    return result;
}
