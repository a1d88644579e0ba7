#pragma once

// The container of version-1 touch-panel data: a 12-byte header ("Kvrl", "WNB", 0x08 and a
// version) followed by records, each framed by raw ASCII start and end tags. Every value
// after the header goes through a toolkit data stream at stream version 6, big-endian.
//
// The streamer only knows the container, the tags and the few encodings the records share;
// the records themselves are tables in panel_record_layouts.h, read and written by the
// touch-panel importer and exporter. Bad data throws std::runtime_error with a fixed text;
// misuse of a streamer is a broken internal assumption and ends the program.

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Gradient;

// The stream keys of the records. A record's tags are the key followed by "_start" and
// "_end".
extern const char ConfigurationHeader_stream_key[];
extern const char Configuration_stream_key[];
extern const char Page_stream_key[];
extern const char PageSwitcher_stream_key[];
extern const char Control_stream_key[];
extern const char Button_stream_key[];
extern const char Slider_stream_key[];
extern const char ColourPicker_stream_key[];
extern const char Keypad_stream_key[];
extern const char Label_stream_key[];
extern const char Clock_stream_key[];
extern const char NavButtons_stream_key[];
extern const char Theme_stream_key[];
extern const char ImageData_stream_key[];
extern const char Skin_stream_key[];
extern const char SkinSet_stream_key[];
extern const char SkinTransition_stream_key[];
extern const char SkinPropertyKey_stream_key[];
extern const char SkinProperty_stream_key[];
extern const char IntSkinProperty_stream_key[];
extern const char DoubleSkinProperty_stream_key[];
extern const char BoolSkinProperty_stream_key[];
extern const char StringSkinProperty_stream_key[];
extern const char ColourSkinProperty_stream_key[];
extern const char ImageSkinProperty_stream_key[];

// The two tags of a record: its stream key followed by "_start" and "_end".
QByteArray recordStartTag(const char *streamKey);
QByteArray recordEndTag(const char *streamKey);

// The two tags of the record with that stream key.
template <const char *StreamKey>
struct InterfaceImportable
{
    static const QByteArray startTag;
    static const QByteArray endTag;
};

template <const char *StreamKey>
const QByteArray InterfaceImportable<StreamKey>::startTag = recordStartTag(StreamKey);
template <const char *StreamKey>
const QByteArray InterfaceImportable<StreamKey>::endTag = recordEndTag(StreamKey);

class Streamer : public QFile
{
public:
    enum Mode : int { Mode_READ = 0, Mode_WRITE = 1, Mode_NONE = 2 };

    // The newest version reading accepts, and the version writing stamps.
    static constexpr std::int32_t currentVersion = 60;
    // "Kvrl", "WNB" and the byte 0x08, read and written as one signed 64-bit number.
    static constexpr qint64 magic = 0x4B76726C574E4208LL;
    // The stream version of every value after the header (Qt 3.3).
    static constexpr int dataStreamVersion = 6;

    Streamer();
    ~Streamer() override;
    Streamer(const Streamer &) = delete;
    Streamer &operator=(const Streamer &) = delete;

    // Opens the file (which must not be open yet) for reading or writing and reads or
    // writes the header.
    void open(int mode, const QString &filePath);
    // The same over bytes in memory: reading reads them, writing replaces them. The bytes
    // must outlive the streamer.
    void open(int mode, QByteArray &bytes);
    // Reading only: any other mode fails with "Invalid streaming mode".
    void open(int mode, const QByteArray &bytes);

    void readHeader();
    void writeHeader();

    // Reads exactly the tag's characters; anything else, or too few bytes, fails with
    // "Failed to find expected tag " and the tag.
    void readTag(const QByteArray &tag);
    void writeTag(const QByteArray &tag);

    Streamer &operator>>(bool &value);
    Streamer &operator<<(const bool &value);
    // The name is taken only when it is not a null string, the stops only when there are
    // any: a gradient stored without either leaves the target as it was.
    Streamer &operator>>(Gradient &gradient);
    Streamer &operator<<(const Gradient &gradient);
    // A qint32 count, then that many qint32 values.
    Streamer &operator>>(std::vector<std::uint32_t> &ids);
    Streamer &operator<<(const std::vector<std::uint32_t> &ids);

    void close() override;

    // The data stream of the records; valid after open.
    QDataStream &data() { return *stream; }
    int getVersion() const { return version; }
    int getMode() const { return mode; }

    // How many bytes are left to read.
    qint64 bytesLeft() const;
    // True when count values of at least bytesEach bytes can still be in the data. A count
    // that cannot be (negative, or more than is left) marks the data as ended, so that the
    // next tag check reports it, instead of reserving room for it.
    bool checkCount(qint64 count, qint64 bytesEach);
    // Marks the data as ended: nothing more can be read and the next tag check fails.
    void markDataEnded();

private:
    void openStream(int mode, std::unique_ptr<QDataStream> newStream);

    std::unique_ptr<QDataStream> stream;
    int mode = Mode_NONE;
    int version = -1;
};
