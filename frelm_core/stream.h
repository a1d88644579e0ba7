#pragma once

#include <QVariant>

#include <boost/dynamic_bitset_fwd.hpp>

#include <cstdint>
#include <stdexcept>
#include <vector>

class QString;
class QPoint;
class QPointF;
class QByteArray;
class QUuid;
class QDateTime;
class QDate;
class QTime;
class QRect;
class QSize;
class QSizeF;
class QStringList;
struct DateTime;

// The bit sets that the streams carry: 32-bit blocks.
using StreamBitSet = boost::dynamic_bitset<std::uint32_t>;

// Thrown by the concrete input streams' open when a file is newer than the reader accepts.
class version_exception : public std::runtime_error
{
public:
    version_exception(std::uint16_t supportedVersion, std::uint16_t foundVersion);

    std::uint16_t supported; // highest version the reader accepts
    std::uint16_t found;     // version in the file
};

// Abstract typed input stream. Loaders see only this interface, so the same load works on
// every format. Each value operation reads one value and returns the stream so that calls
// chain; value reads are not checked one by one (a read past the end gives the empty value
// and the next tag operation throws).
class InStream
{
public:
    InStream();
    virtual ~InStream();

    virtual bool isValid() const = 0;

    virtual InStream &operator>>(int &value) = 0;
    virtual InStream &operator>>(short &value) = 0;
    virtual InStream &operator>>(signed char &value) = 0;
    virtual InStream &operator>>(unsigned long long &value) = 0;
    virtual InStream &operator>>(unsigned int &value) = 0;
    virtual InStream &operator>>(unsigned short &value) = 0;
    virtual InStream &operator>>(unsigned char &value) = 0;
    virtual InStream &operator>>(float &value) = 0;
    virtual InStream &operator>>(double &value) = 0;
    virtual InStream &operator>>(bool &value) = 0;
    virtual InStream &operator>>(QString &value) = 0;
    virtual InStream &operator>>(QPoint &value) = 0;
    virtual InStream &operator>>(QPointF &value) = 0;
    virtual InStream &operator>>(QByteArray &value) = 0;
    virtual InStream &operator>>(QUuid &value) = 0;
    virtual InStream &operator>>(QDateTime &value) = 0;
    virtual InStream &operator>>(QDate &value) = 0;
    virtual InStream &operator>>(QTime &value) = 0;
    virtual InStream &operator>>(QRect &value) = 0;
    virtual InStream &operator>>(QSize &value) = 0;
    virtual InStream &operator>>(QSizeF &value) = 0;
    virtual InStream &operator>>(QVariant &value) = 0;
    virtual InStream &operator>>(QStringList &value) = 0;
    // Start tag 24, the bit count, the bits as raw bytes (bit 8k in the low bit of byte k),
    // end tag 24.
    virtual InStream &operator>>(StreamBitSet &value);
    // Start tag 35, the seven fields as single bytes in declaration order, end tag 35.
    virtual InStream &operator>>(DateTime &value);

    // Throws std::runtime_error when the next element is not a start tag of this tag.
    virtual void readStartTag(std::uint32_t tag) = 0;
    virtual void readEndTag(std::uint32_t tag) = 0;
    virtual void readRawData(char *buffer, std::uint32_t length) = 0;
    // The tag of the next element, left in the stream.
    virtual std::uint32_t peekTag() = 0;

    // How many bytes of data are left to read, or -1 when the format cannot tell. A count
    // or length read from the data is checked against it before room is reserved, so a
    // damaged file cannot make the reader allocate more than the file could hold.
    virtual qint64 bytesLeft() const = 0;

    // Reads a container's element count (an unsigned int) and throws std::runtime_error
    // "Error reading from file" when the read failed or the elements, at least
    // minBytesPerElement bytes each, could not fit into what is left of the data.
    std::uint32_t readCount(std::uint32_t minBytesPerElement = 1);
    // The same check for a count that has already been read.
    void checkCount(std::uint64_t count, std::uint32_t minBytesPerElement = 1) const;

    // Numbered values that the stream's owner hands to the objects being loaded: index 0
    // the id of the object being loaded, index 1 the id of its array.
    void setOOBData(int index, const QVariant &value);
    QVariant getOOBData(int index) const;

    // Version of the data being read; 0xFFFF (newer than every real version) until a file
    // header sets it or the owner does.
    std::uint16_t version = 0xFFFF;

private:
    std::vector<QVariant> m_oobData;

    InStream(const InStream &) = delete;
    InStream &operator=(const InStream &) = delete;
};

// Abstract typed output stream, the writing side of InStream.
class OutStream
{
public:
    OutStream();
    virtual ~OutStream();

    virtual bool isValid() const = 0;

    virtual OutStream &operator<<(const int &value) = 0;
    virtual OutStream &operator<<(const short &value) = 0;
    virtual OutStream &operator<<(const signed char &value) = 0;
    virtual OutStream &operator<<(const unsigned long long &value) = 0;
    virtual OutStream &operator<<(const unsigned int &value) = 0;
    virtual OutStream &operator<<(const unsigned short &value) = 0;
    virtual OutStream &operator<<(const unsigned char &value) = 0;
    virtual OutStream &operator<<(const float &value) = 0;
    virtual OutStream &operator<<(const double &value) = 0;
    virtual OutStream &operator<<(const bool &value) = 0;
    virtual OutStream &operator<<(const QString &value) = 0;
    virtual OutStream &operator<<(const QPoint &value) = 0;
    virtual OutStream &operator<<(const QPointF &value) = 0;
    virtual OutStream &operator<<(const QByteArray &value) = 0;
    virtual OutStream &operator<<(const QUuid &value) = 0;
    virtual OutStream &operator<<(const QDateTime &value) = 0;
    virtual OutStream &operator<<(const QDate &value) = 0;
    virtual OutStream &operator<<(const QTime &value) = 0;
    virtual OutStream &operator<<(const QRect &value) = 0;
    virtual OutStream &operator<<(const QSize &value) = 0;
    virtual OutStream &operator<<(const QSizeF &value) = 0;
    virtual OutStream &operator<<(const QVariant &value) = 0;
    virtual OutStream &operator<<(const QStringList &value) = 0;
    virtual OutStream &operator<<(const StreamBitSet &value);
    virtual OutStream &operator<<(const DateTime &value);
    // A string literal would otherwise be written as a bool; write a QString instead.
    OutStream &operator<<(const char *) = delete;

    // newline asks a text format to put the element's content on lines of its own.
    virtual void writeStartTag(std::uint32_t tag, bool newline) = 0;
    virtual void writeEndTag(std::uint32_t tag) = 0;
    virtual void writeRawData(const char *data, std::uint32_t length) = 0;

    // Version written into a file header; the owner sets it before opening a file.
    std::uint16_t version = 0xFFFF;

private:
    OutStream(const OutStream &) = delete;
    OutStream &operator=(const OutStream &) = delete;
};
