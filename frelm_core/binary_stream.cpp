/*
 * Reads and writes the binary save format: a 64-bit marker, a 16-bit version and a length-prefixed
 * header array, then big-endian values in the toolkit's data stream encoding. Start tags are
 * 16-bit numbers and end tags take no bytes. BinaryInStream reads through a QDataStream bound to
 * the file or to a caller's QBuffer, and checks each count it reads against the bytes left.
 * BinaryOutStream produces the same encoding itself in a 128 KiB block that it flushes to the
 * device. It records the first failed write in m_failed; later writes are skipped and close
 * reports the failure.
 */
#include "frelm_core/binary_stream.h"

#include "frelm_core/tag_registry.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTime>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// readFileHeader rejects any file whose first eight bytes differ from this.
constexpr quint64 FileMagic = Q_UINT64_C(0x5C5CFF335C5C33FF);
// Both directions use this stream version, so values passed through the toolkit (dates, variants)
// are read back with the layout they were written in.
constexpr int DataStreamVersion = 16;

// Raw blocks go through the toolkit in pieces that fit its int lengths.
constexpr std::uint32_t RawChunk = 1u << 30;

// Nesting of variant lists and maps in a variant; deeper data is treated as damaged so
// that a crafted file cannot exhaust the stack.
constexpr int MaxVariantDepth = 64;

// Smallest encodings, used to bound counts by the bytes left: a string is at least its
// length word, a variant at least its type word and null flag.
constexpr std::uint32_t MinStringBytes = 4;
constexpr std::uint32_t MinVariantBytes = 5;

// Only the list and variant readers, readStartTag and peekTag throw on a bad status. The plain
// value readers leave the failure in the stream status for the caller.
[[noreturn]] void throwReadError()
{
    throw std::runtime_error("Error reading from file");
}

[[noreturn]] void throwWriteError()
{
    throw std::runtime_error("Error writing to file");
}

} // namespace

// ---------------------------------------------------------------------------------------
// BinaryInStream

BinaryInStream::BinaryInStream() = default;

BinaryInStream::~BinaryInStream()
{
    // Only an open file is closed; a bound buffer belongs to its caller.
    close();
}

// This throws for a missing or unopenable file, a bad header, or a version above highestVersion.
// version is set before that last check, so it still holds the file's version when
// version_exception is thrown. On success, reading continues just after the header.
void BinaryInStream::open(const QString &path, std::uint16_t highestVersion, QByteArray *headerData)
{
    m_file.setFileName(path);
    if (!m_file.exists())
        throw std::runtime_error("Unable to open file, file doesn't exist");
    if (!m_file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Unable to open file");
    m_buffer = nullptr;
    m_stream.setDevice(&m_file);
    m_stream.resetStatus();
    m_stream.setVersion(DataStreamVersion);
    readFileHeader(headerData);
    if (version > highestVersion)
        throw version_exception(highestVersion, version);
}

// A short or damaged file shows up as a non-Ok status, not as an exception from the stream, so the
// status is tested after each group of reads.
void BinaryInStream::readFileHeader(QByteArray *headerData)
{
    quint64 magic = 0;
    m_stream >> magic;
    if (m_stream.status() != QDataStream::Ok || magic != FileMagic)
        throw std::runtime_error("Error file not in valid format");
    quint16 fileVersion = 0;
    QByteArray header;
    m_stream >> fileVersion >> header;
    if (m_stream.status() != QDataStream::Ok)
        throw std::runtime_error("Error reading file header");
    version = fileVersion;
    if (headerData)
        *headerData = header;
}

// Reading moves to the caller's buffer; an open file stays open but unread until open binds it
// again. The status is reset, so an earlier failure does not carry over.
void BinaryInStream::setBuffer(QBuffer &buffer)
{
    m_buffer = &buffer;
    m_stream.setDevice(&buffer);
    m_stream.resetStatus();
}

void BinaryInStream::close()
{
    // With no file open nothing changes, so a stream reading a buffer keeps it bound.
    if (!m_file.isOpen())
        return;
    m_stream.setDevice(nullptr);
    m_file.close();
}

bool BinaryInStream::isValid() const
{
    // A bound buffer counts as valid whether or not it is open.
    if (m_buffer)
        return true;
    return m_file.isOpen() && m_file.isReadable();
}

QIODevice *BinaryInStream::boundDevice() const
{
    return m_stream.device();
}

// This is zero once the stream has failed, so fitsInRest then refuses every nonzero count.
qint64 BinaryInStream::bytesLeft() const
{
    const QIODevice *device = boundDevice();
    if (!device || m_stream.status() != QDataStream::Ok)
        return 0;
    return device->bytesAvailable();
}

bool BinaryInStream::fitsInRest(std::uint64_t count, std::uint32_t minBytesPerElement) const
{
    // The count fits in 32 bits and the element sizes are small, so the product cannot overflow.
    // For example, 100 strings need at least 400 bytes, so with 300 bytes left the count is
    // refused.
    return count * minBytesPerElement <= static_cast<std::uint64_t>(bytesLeft());
}

InStream &BinaryInStream::operator>>(int &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(short &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(signed char &value)
{
    qint8 v = 0;
    m_stream >> v;
    value = v;
    return *this;
}

InStream &BinaryInStream::operator>>(unsigned long long &value)
{
    quint64 v = 0;
    m_stream >> v;
    value = v;
    return *this;
}

InStream &BinaryInStream::operator>>(unsigned int &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(unsigned short &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(unsigned char &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(float &value)
{
    m_stream >> value; // eight bytes: the data stream keeps double precision
    return *this;
}

InStream &BinaryInStream::operator>>(double &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(bool &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QString &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QPoint &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QPointF &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QByteArray &value)
{
    m_stream >> value; // the toolkit grows the array in steps as the bytes arrive
    return *this;
}

InStream &BinaryInStream::operator>>(QUuid &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QDateTime &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QDate &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QTime &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QRect &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QSize &value)
{
    m_stream >> value;
    return *this;
}

InStream &BinaryInStream::operator>>(QSizeF &value)
{
    m_stream >> value;
    return *this;
}

// The toolkit's own string-list reader reserves room for the count it reads, so the
// list is read here with the count checked first. Same encoding.
InStream &BinaryInStream::operator>>(QStringList &value)
{
    value.clear();
    quint32 count = 0;
    m_stream >> count;
    if (m_stream.status() != QDataStream::Ok || !fitsInRest(count, MinStringBytes))
        throwReadError();
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        m_stream >> text;
        // A string that fails stops the loop and keeps the partial list; throwing is left to the
        // caller, which sees the bad status.
        if (m_stream.status() != QDataStream::Ok)
            break;
        value.append(text);
    }
    return *this;
}

InStream &BinaryInStream::operator>>(QVariant &value)
{
    // Nesting starts at depth 0. Any failure inside, including the corrupt-data marks readVariant
    // sets, becomes an exception here.
    readVariant(value, 0);
    if (m_stream.status() != QDataStream::Ok)
        throwReadError();
    return *this;
}

// The toolkit's variant encoding, read here rather than by the toolkit because its readers
// of lists reserve room for whatever count the data holds and recurse without limit.
// Lists, maps and hashes of variants are read element by element; the other list types
// get their count checked before the toolkit reads them.
void BinaryInStream::readVariant(QVariant &value, int depth)
{
    // The value is reset first, so every early return leaves an invalid variant.
    value = QVariant();
    quint32 typeId = 0;
    qint8 isNull = 0;
    m_stream >> typeId >> isNull;
    if (m_stream.status() != QDataStream::Ok)
        return;
    // A user type carries its registered name instead of a fixed id. A name this process has not
    // registered cannot be loaded, so the data is marked corrupt.
    if (typeId == QMetaType::User) {
        QByteArray name;
        m_stream >> name;
        typeId = static_cast<quint32>(QMetaType::type(name.constData()));
        if (m_stream.status() != QDataStream::Ok || typeId == QMetaType::UnknownType) {
            m_stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
    }

    switch (typeId) {
    case QMetaType::UnknownType: return; // an invalid variant has no value
    case QMetaType::QVariantList: {
        quint32 count = 0;
        m_stream >> count;
        // The check runs before any element is read. A list at depth 64, the 65th level of
        // nesting, is refused.
        if (depth >= MaxVariantDepth || !fitsInRest(count, MinVariantBytes)) {
            m_stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        QVariantList list;
        // The loop stops at the first failure. The partial list is still stored, but the status
        // tells the caller it failed.
        for (quint32 i = 0; i < count && m_stream.status() == QDataStream::Ok; ++i) {
            QVariant element;
            readVariant(element, depth + 1);
            list.append(element);
        }
        value = list;
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        quint32 count = 0;
        m_stream >> count;
        // Each entry needs at least a key's length word plus a variant's five bytes, so 9 bytes in
        // all.
        if (depth >= MaxVariantDepth || !fitsInRest(count, MinStringBytes + MinVariantBytes)) {
            m_stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        // Both containers exist so that one loop serves both types; only the one matching typeId
        // is filled.
        QVariantMap map;
        QVariantHash hash;
        for (quint32 i = 0; i < count && m_stream.status() == QDataStream::Ok; ++i) {
            QString key;
            QVariant element;
            m_stream >> key;
            readVariant(element, depth + 1);
            // A key that occurs twice keeps the value read last.
            if (typeId == QMetaType::QVariantMap)
                map.insert(key, element);
            else
                hash.insert(key, element);
        }
        if (typeId == QMetaType::QVariantMap)
            value = map;
        else
            value = hash;
        return;
    }
    default: break;
    }

    // Array-based values the toolkit reads by reserving their count first.
    std::uint32_t minElementBytes = 0;
    switch (typeId) {
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList: minElementBytes = 4; break;
    case QMetaType::QPolygon: minElementBytes = 8; break;
    case QMetaType::QPolygonF: minElementBytes = 16; break;
    default: break;
    }
    if (minElementBytes != 0) {
        uchar countBytes[4];
        // The count is peeked, not read, because QMetaType::load below must read it from the same
        // position.
        if (boundDevice()->peek(reinterpret_cast<char *>(countBytes), 4) != 4) {
            m_stream.setStatus(QDataStream::ReadPastEnd);
            return;
        }
        // The count is assembled big-endian, as the data stream stores it.
        const quint32 count = (quint32(countBytes[0]) << 24) | (quint32(countBytes[1]) << 16)
                              | (quint32(countBytes[2]) << 8) | quint32(countBytes[3]);
        // The extra element also covers the 4-byte count that is still unread. A string list with
        // count 10 needs 44 bytes left.
        if (!fitsInRest(std::uint64_t(count) + 1, minElementBytes)) {
            m_stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
    }

    // A null copy source default-constructs the type. An invalid result means the id names no
    // known type, and load answers false for a type without stream operators.
    QVariant loaded(static_cast<int>(typeId), nullptr);
    if (!loaded.isValid() || !QMetaType::load(m_stream, static_cast<int>(typeId), loaded.data())) {
        m_stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    value = loaded;
}

void BinaryInStream::readStartTag(std::uint32_t tag)
{
    quint16 found = 0;
    m_stream >> found;
    if (m_stream.status() != QDataStream::Ok)
        throwReadError();
    // The message names the expected tag through TagRegistry, so it shows what was being read.
    if (std::uint32_t(found) != tag) {
        throw std::runtime_error(QString("Tag mismatch when trying to read opening tag %1")
                                     .arg(TagRegistry::getString(tag))
                                     .toLatin1()
                                     .toStdString());
    }
}

void BinaryInStream::readEndTag(std::uint32_t)
{
    // End tags have no bytes in this format.
}

void BinaryInStream::readRawData(char *buffer, std::uint32_t length)
{
    // Pieces of at most 1 GiB keep each length within the toolkit's int. A failure stops the loop
    // and stays in the stream status.
    while (length > 0 && m_stream.status() == QDataStream::Ok) {
        const std::uint32_t piece = std::min(length, RawChunk);
        m_stream.readRawData(buffer, static_cast<int>(piece));
        buffer += piece;
        length -= piece;
    }
}

std::uint32_t BinaryInStream::peekTag()
{
    QIODevice *device = boundDevice();
    if (!device)
        throwReadError();
    // The position is restored after the read, so the next readStartTag sees the same tag; this
    // needs a seekable device.
    const qint64 position = device->pos();
    quint16 found = 0;
    m_stream >> found;
    if (m_stream.status() != QDataStream::Ok)
        throwReadError();
    device->seek(position);
    return found;
}

// ---------------------------------------------------------------------------------------
// BinaryOutStream

namespace {

// A file is written in blocks of this size.
constexpr std::size_t PendingBlock = std::size_t(1) << 17;

} // namespace

BinaryOutStream::BinaryOutStream() = default;

BinaryOutStream::~BinaryOutStream()
{
    // close throws when a write failed. A destructor must not let that escape, so the error is
    // dropped here.
    try {
        close();
    } catch (const std::exception &) {
        // The owner did not ask for the error; the file is closed below regardless.
    }
    if (m_file.isOpen())
        m_file.close();
}

// The block is kept across opens. The failure flag starts clear for the new file, and the header
// is written at once, which throws if it cannot be written.
void BinaryOutStream::open(const QString &path, const QByteArray *headerData)
{
    m_file.setFileName(path);
    // Unbuffered: the stream keeps its own block, which the file would only copy again.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw std::runtime_error("Unable to open file");
    m_buffer = nullptr;
    m_device = &m_file;
    if (!m_pending)
        m_pending.reset(new char[PendingBlock]);
    m_pendingSize = 0;
    m_failed = false;
    writeFileHeader(headerData);
}

void BinaryOutStream::writeFileHeader(const QByteArray *headerData)
{
    putBigEndian<quint64>(FileMagic);
    putBigEndian<quint16>(version);
    if (headerData)
        *this << *headerData;
    else
        *this << QByteArray(); // the null array: length 0xFFFFFFFF
    if (m_failed)
        throwWriteError();
}

void BinaryOutStream::setBuffer(QBuffer &buffer)
{
    // Pending bytes go to the earlier device first. Without a block, every later value goes
    // straight into the buffer, so its contents are current after each write.
    flushPending();
    m_buffer = &buffer;
    m_device = &buffer;
    m_pending.reset();
    m_pendingSize = 0;
    m_failed = false;
}

void BinaryOutStream::close()
{
    if (m_buffer && !m_file.isOpen()) {
        // The buffer stays bound and the caller's; only a failed write is reported.
        if (m_failed)
            throwWriteError();
        return;
    }
    if (!m_file.isOpen())
        return;
    // The block must reach the file before the file closes.
    flushPending();
    if (m_failed) {
        m_device = nullptr;
        m_file.close();
        throwWriteError();
    }
    m_device = nullptr;
    std::fflush(nullptr);
    m_file.close();
    // Data that never reached the disk (a full disk shows only here) must not pass as
    // a written file.
    if (m_file.error() != QFileDevice::NoError)
        throwWriteError();
}

bool BinaryOutStream::isValid() const
{
    if (m_buffer && !m_file.isOpen())
        return m_buffer->isWritable();
    return m_file.isOpen() && m_file.isWritable();
}

// A missing device counts as a failure. After a short write the rest is dropped and the stream
// stays failed until open or setBuffer clears the flag.
void BinaryOutStream::writeToDevice(const char *data, std::size_t length)
{
    if (m_failed || !m_device) {
        m_failed = true;
        return;
    }
    while (length > 0) {
        const qint64 piece = static_cast<qint64>(std::min<std::size_t>(length, RawChunk));
        if (m_device->write(data, piece) != piece) {
            m_failed = true;
            return;
        }
        data += piece;
        length -= static_cast<std::size_t>(piece);
    }
}

void BinaryOutStream::flushPending()
{
    if (m_pendingSize == 0)
        return;
    // The size is cleared before the write, so bytes that failed are not sent a second time.
    const std::size_t size = m_pendingSize;
    m_pendingSize = 0;
    writeToDevice(m_pending.get(), size);
}

// Take a 131072-byte block that already holds 131000 bytes. A 100-byte value does not fit the 72
// bytes left, so the block is flushed and the value starts a new one. A value of 131072 bytes or
// more goes straight to the device after the flush, so the order is kept. Without a block, every
// value goes straight to the device.
void BinaryOutStream::put(const void *data, std::size_t length)
{
    if (m_failed)
        return; // a stream that failed writes nothing more, as the toolkit's streams do
    const char *bytes = static_cast<const char *>(data);
    if (!m_pending) {
        writeToDevice(bytes, length);
        return;
    }
    if (length > PendingBlock - m_pendingSize) {
        flushPending();
        if (length >= PendingBlock) {
            writeToDevice(bytes, length);
            return;
        }
    }
    std::memcpy(m_pending.get() + m_pendingSize, bytes, length);
    m_pendingSize += length;
}

// The most significant byte is written first: quint16 0x1234 becomes 0x12, 0x34. When the block
// has room the bytes are built in place; otherwise they go through put, which flushes first.
template <typename Unsigned>
void BinaryOutStream::putBigEndian(Unsigned value)
{
    // Most values of a file are numbers: they go straight into the block when it has room.
    const bool intoBlock =
        m_pending && !m_failed && PendingBlock - m_pendingSize >= sizeof(Unsigned);
    unsigned char local[sizeof(Unsigned)];
    unsigned char *bytes =
        intoBlock ? reinterpret_cast<unsigned char *>(m_pending.get() + m_pendingSize) : local;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * (sizeof(Unsigned) - 1 - i)));
    if (intoBlock)
        m_pendingSize += sizeof(Unsigned);
    else
        put(local, sizeof local);
}

// The toolkit's byte arrays and strings: a 32-bit length, then the bytes.
void BinaryOutStream::putLengthAndBytes(const char *data, std::size_t length)
{
    putBigEndian<quint32>(static_cast<quint32>(length));
    put(data, length);
}

// This is used for types whose encoding the class does not reproduce itself. The toolkit writes
// into a temporary array at the shared stream version, and that array is then copied out. A
// toolkit error marks the stream failed, so put then writes nothing.
template <typename T>
void BinaryOutStream::putThroughToolkit(const T &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(DataStreamVersion);
    stream << value;
    if (stream.status() != QDataStream::Ok)
        m_failed = true;
    put(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

OutStream &BinaryOutStream::operator<<(const int &value)
{
    // Signed values are written as their two's-complement bits, the form the reader's QDataStream
    // takes back.
    putBigEndian<quint32>(static_cast<quint32>(value));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const short &value)
{
    putBigEndian<quint16>(static_cast<quint16>(value));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const signed char &value)
{
    putBigEndian<quint8>(static_cast<quint8>(value));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const unsigned long long &value)
{
    putBigEndian<quint64>(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const unsigned int &value)
{
    putBigEndian<quint32>(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const unsigned short &value)
{
    putBigEndian<quint16>(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const unsigned char &value)
{
    putBigEndian<quint8>(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const float &value)
{
    return *this << double(value); // the data stream keeps double precision
}

OutStream &BinaryOutStream::operator<<(const double &value)
{
    quint64 bits = 0;
    // The bit pattern of the double goes out big-endian, in the same form the data stream uses for
    // a double.
    std::memcpy(&bits, &value, sizeof bits);
    putBigEndian<quint64>(bits);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const bool &value)
{
    putBigEndian<quint8>(value ? 1 : 0);
    return *this;
}

// UTF-16 code units, big-endian, after their byte count; a null string is the length
// 0xFFFFFFFF alone.
OutStream &BinaryOutStream::operator<<(const QString &value)
{
    // "ab" is written as 00 00 00 04 00 61 00 62; an empty, non-null string is written as a length
    // of 0 alone.
    if (value.isNull()) {
        putBigEndian<quint32>(0xFFFFFFFFu);
        return *this;
    }
    const int length = value.size();
    putBigEndian<quint32>(static_cast<quint32>(length) * 2);
    // Units are converted 128 at a time through a stack array, so a long string needs no heap
    // copy.
    char units[256];
    const QChar *text = value.constData();
    for (int done = 0; done < length;) {
        const int piece = std::min(length - done, int(sizeof units / 2));
        for (int i = 0; i < piece; ++i) {
            const ushort unit = text[done + i].unicode();
            units[2 * i] = static_cast<char>(unit >> 8);
            units[2 * i + 1] = static_cast<char>(unit & 0xFF);
        }
        put(units, static_cast<std::size_t>(piece) * 2);
        done += piece;
    }
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QPoint &value)
{
    return *this << value.x() << value.y();
}

OutStream &BinaryOutStream::operator<<(const QPointF &value)
{
    return *this << value.x() << value.y();
}

OutStream &BinaryOutStream::operator<<(const QByteArray &value)
{
    // A null array and an empty one stay distinct: the empty array is written as length 0 with no
    // bytes.
    if (value.isNull())
        putBigEndian<quint32>(0xFFFFFFFFu);
    else
        putLengthAndBytes(value.constData(), static_cast<std::size_t>(value.size()));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QUuid &value)
{
    // This writes 16 bytes with no length prefix, the layout the reader's QDataStream takes for a
    // QUuid.
    const QByteArray bytes = value.toRfc4122(); // the big-endian form
    put(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QDateTime &value)
{
    putThroughToolkit(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QDate &value)
{
    putThroughToolkit(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QTime &value)
{
    putThroughToolkit(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QRect &value)
{
    // The values go out as four ints in the order left, top, right, bottom, one after the other.
    return *this << value.left() << value.top() << value.right() << value.bottom();
}

OutStream &BinaryOutStream::operator<<(const QSize &value)
{
    return *this << value.width() << value.height();
}

OutStream &BinaryOutStream::operator<<(const QSizeF &value)
{
    return *this << value.width() << value.height();
}

OutStream &BinaryOutStream::operator<<(const QVariant &value)
{
    putThroughToolkit(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QStringList &value)
{
    // This matches the reader's own list reader: the count, then each string in its own encoding.
    putBigEndian<quint32>(static_cast<quint32>(value.size()));
    for (const QString &text : value)
        *this << text;
    return *this;
}

void BinaryOutStream::writeStartTag(std::uint32_t tag, bool)
{
    // the low 16 bits; the line flag means nothing here
    putBigEndian<quint16>(static_cast<quint16>(tag & 0xFFFF));
}

void BinaryOutStream::writeEndTag(std::uint32_t)
{
    // End tags have no bytes in this format.
}

void BinaryOutStream::writeRawData(const char *data, std::uint32_t length)
{
    // Raw bytes go through the block like any value, so they stay in order with the values around
    // them.
    put(data, length);
}
