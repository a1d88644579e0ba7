#pragma once

#include "frelm_core/stream.h"

#include <QDataStream>
#include <QFile>

#include <cstddef>
#include <memory>

class QBuffer;
class QIODevice;

// Binary stream files: the toolkit's data stream encodings (version 16, big-endian) after a
// header of the magic 0x5C5CFF335C5C33FF, the 16-bit stream version and a byte array of
// header data (0xFFFFFFFF for none). Bound to a buffer instead, the streams carry the body
// alone.
class BinaryInStream : public InStream
{
public:
    BinaryInStream();
    ~BinaryInStream() override;

    // Opens the file and reads its header; afterwards `version` is the file's version.
    // Throws std::runtime_error ("Unable to open file, file doesn't exist", "Unable to open
    // file", "Error file not in valid format", "Error reading file header") or
    // version_exception when the file is newer than highestVersion.
    void open(const QString &path, std::uint16_t highestVersion, QByteArray *headerData = nullptr);
    void readFileHeader(QByteArray *headerData);
    // Reads from a buffer the caller keeps and has opened for reading; no header.
    void setBuffer(QBuffer &buffer);
    void close();

    bool isValid() const override;

    InStream &operator>>(int &value) override;
    InStream &operator>>(short &value) override;
    InStream &operator>>(signed char &value) override;
    InStream &operator>>(unsigned long long &value) override;
    InStream &operator>>(unsigned int &value) override;
    InStream &operator>>(unsigned short &value) override;
    InStream &operator>>(unsigned char &value) override;
    InStream &operator>>(float &value) override;
    InStream &operator>>(double &value) override;
    InStream &operator>>(bool &value) override;
    InStream &operator>>(QString &value) override;
    InStream &operator>>(QPoint &value) override;
    InStream &operator>>(QPointF &value) override;
    InStream &operator>>(QByteArray &value) override;
    InStream &operator>>(QUuid &value) override;
    InStream &operator>>(QDateTime &value) override;
    InStream &operator>>(QDate &value) override;
    InStream &operator>>(QTime &value) override;
    InStream &operator>>(QRect &value) override;
    InStream &operator>>(QSize &value) override;
    InStream &operator>>(QSizeF &value) override;
    InStream &operator>>(QVariant &value) override;
    InStream &operator>>(QStringList &value) override;
    using InStream::operator>>;

    void readStartTag(std::uint32_t tag) override;
    void readEndTag(std::uint32_t tag) override;
    void readRawData(char *buffer, std::uint32_t length) override;
    std::uint32_t peekTag() override;
    qint64 bytesLeft() const override;

private:
    QIODevice *boundDevice() const;
    void readVariant(QVariant &value, int depth);
    bool fitsInRest(std::uint64_t count, std::uint32_t minBytesPerElement) const;

    QFile m_file;
    QBuffer *m_buffer = nullptr;
    QDataStream m_stream;
};

class BinaryOutStream : public OutStream
{
public:
    BinaryOutStream();
    // Closes as close() does; a write error found then is lost, so an owner that needs it
    // calls close() first.
    ~BinaryOutStream() override;

    // Creates or truncates the file and writes the header with `version`. Throws
    // std::runtime_error "Unable to open file". The file is written in large blocks, so a
    // failed write (a full disk) shows at close().
    void open(const QString &path, const QByteArray *headerData = nullptr);
    void writeFileHeader(const QByteArray *headerData);
    // Writes to a buffer the caller keeps and has opened for writing; no header. Every value
    // is in the buffer as soon as it is written.
    void setBuffer(QBuffer &buffer);
    // Throws std::runtime_error "Error writing to file" when any write failed.
    void close();

    bool isValid() const override;

    OutStream &operator<<(const int &value) override;
    OutStream &operator<<(const short &value) override;
    OutStream &operator<<(const signed char &value) override;
    OutStream &operator<<(const unsigned long long &value) override;
    OutStream &operator<<(const unsigned int &value) override;
    OutStream &operator<<(const unsigned short &value) override;
    OutStream &operator<<(const unsigned char &value) override;
    OutStream &operator<<(const float &value) override;
    OutStream &operator<<(const double &value) override;
    OutStream &operator<<(const bool &value) override;
    OutStream &operator<<(const QString &value) override;
    OutStream &operator<<(const QPoint &value) override;
    OutStream &operator<<(const QPointF &value) override;
    OutStream &operator<<(const QByteArray &value) override;
    OutStream &operator<<(const QUuid &value) override;
    OutStream &operator<<(const QDateTime &value) override;
    OutStream &operator<<(const QDate &value) override;
    OutStream &operator<<(const QTime &value) override;
    OutStream &operator<<(const QRect &value) override;
    OutStream &operator<<(const QSize &value) override;
    OutStream &operator<<(const QSizeF &value) override;
    OutStream &operator<<(const QVariant &value) override;
    OutStream &operator<<(const QStringList &value) override;
    using OutStream::operator<<;

    void writeStartTag(std::uint32_t tag, bool newline) override;
    void writeEndTag(std::uint32_t tag) override;
    void writeRawData(const char *data, std::uint32_t length) override;

private:
    // The values are encoded here, as the toolkit's data stream encodes them, and go to
    // the device a block at a time: one device write per value costs more than the value.
    void put(const void *data, std::size_t length);
    template <typename Unsigned>
    void putBigEndian(Unsigned value);
    void putLengthAndBytes(const char *data, std::size_t length);
    // Values of the toolkit's more involved encodings (dates, variants) are encoded by the
    // toolkit itself.
    template <typename T>
    void putThroughToolkit(const T &value);
    void writeToDevice(const char *data, std::size_t length);
    void flushPending();

    QFile m_file;
    QBuffer *m_buffer = nullptr;
    QIODevice *m_device = nullptr;
    std::unique_ptr<char[]> m_pending; // the block not yet written; none for a buffer
    std::size_t m_pendingSize = 0;
    bool m_failed = false;
};
