#pragma once

#include "frelm_core/stream.h"

#include <QFile>
#include <QString>
#include <QTextStream>

#include <vector>

// Text stream files: a line-oriented form that looks like XML, one element per value named
// by its tag and indented four spaces per level, so that people can read and compare
// stored data. It reads only the layout it writes:
//
//   <?xml version="1.0" encoding="UTF-16" standalone="yes" ?>
//
//   <StreamData version="percent-encoded header data">
//   <ArchiveStream version="146">
//       <uint32>5</uint32>
//       ...
//   </ArchiveStream>
//
// Everything written reads back exactly: real numbers are written with the fewest digits
// that give the same number back, times carry their milliseconds, and byte arrays that
// are not plain text (and raw data) are written encoded, marked by an attribute of their
// start tag (<QByteArray enc="base64">). Files written before those additions still read.
class TextInStream : public InStream
{
public:
    TextInStream();
    ~TextInStream() override;

    // Opens the file and reads the header lines; afterwards `version` is the file's
    // version. Throws std::runtime_error ("Unable to open file, file doesn't exist",
    // "Unable to open file", "Error reading from file", "Error file not in valid format",
    // "Error file version information not present") or version_exception when the file is
    // newer than highestVersion (the file then stays open).
    void open(const QString &path, std::uint16_t highestVersion, QByteArray *headerData = nullptr);
    void readFileHeader(QByteArray *headerData);
    // Throws "Error reading from file" unless the file is open and nothing read so far
    // failed.
    void checkState() const;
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
    // Reads one encoded byte array element of exactly `length` bytes; nothing for 0.
    void readRawData(char *buffer, std::uint32_t length) override;
    std::uint32_t peekTag() override;
    // Characters left in the file: more than the bytes its values take in binary form,
    // so counts checked against it are never refused wrongly.
    qint64 bytesLeft() const override;

    static QString restoreSpecialChars(const QString &text);

private:
    QString readLine();
    // The text between the next '<' and its '>', consumed; false at the end of the file.
    bool readTagText(QString &tagText);
    // The text from here up to the next '<' (or the end of the file), consumed.
    QString readElementText();
    // Whether the next tag is an end tag, without consuming anything.
    bool nextTagIsEndTag() const;
    void readByteArrayElement(QByteArray &value);
    // Value readers share this: the element's text between the start and the end tag.
    QString readValueText(std::uint32_t tag);
    [[noreturn]] void throwTagMismatch(std::uint32_t tag) const;

    QFile m_file;
    QString m_text; // the whole file, decoded
    int m_position = 0;
    bool m_failed = false;     // a value could not be read; the next tag operation reports it
    bool m_hasPending = false; // a tag read by peekTag waits for readStartTag
    QString m_pendingTag;
    QString m_lastStartAttributes; // what followed the name in the last start tag
};

class TextOutStream : public OutStream
{
public:
    TextOutStream();
    // Closes as close() does, but never throws; an owner that needs to know that the
    // data reached the file calls close() first.
    ~TextOutStream() override;

    // Creates or truncates the file and writes the header lines with `version`. Throws
    // std::runtime_error "Unable to open file".
    void open(const QString &path, const QByteArray *headerData = nullptr);
    void writeFileHeader(const QByteArray *headerData);
    // Writes the closing line and closes the file. Throws std::runtime_error "Error
    // writing to file" when anything written since open did not reach the file (the file
    // is closed all the same).
    void close();
    // Throws "Error writing to file" unless the file is open and every write succeeded.
    void checkState() const;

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
    // Writes the bytes as one encoded byte array element; nothing for 0 bytes.
    void writeRawData(const char *data, std::uint32_t length) override;
    void writeTabDepth();

    static QString removeSpecialChars(const QString &text);

private:
    void writeValue(std::uint32_t tag, const QString &text);
    void writeEncodedBytes(const char *data, int length, const char *encoding);
    bool closeFile();

    QFile m_file;
    QTextStream m_stream;
    int m_depth = 0;
    std::vector<int> m_openLines; // depths of the open elements started with a newline
};
