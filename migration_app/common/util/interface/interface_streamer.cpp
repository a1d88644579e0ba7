/*
 * Wraps either a file or bytes in memory in a toolkit data stream at a fixed stream version, and
 * reads or writes the magic and version header before any record. Each open overload sets the mode
 * and builds the stream, then openStream installs it and handles the header, so values and tags
 * can only be read or written after an open. Records are framed by raw tags that readTag matches
 * byte for byte. Counts read from the data go through checkCount, which moves the data to its end
 * on an impossible count so that the next tag check fails instead of room being reserved.
 */
#include "migration_app/common/util/interface/interface_streamer.h"

#include "frelm_core/logging.h"
#include "interface/gradient.h"

#include <QColor>
#include <QGradientStops>

#include <cstring>
#include <stdexcept>

const char ConfigurationHeader_stream_key[] = "ConfigurationHeader";
const char Configuration_stream_key[] = "Configuration";
const char Page_stream_key[] = "Page";
const char PageSwitcher_stream_key[] = "PageSwitcher";
const char Control_stream_key[] = "Control";
const char Button_stream_key[] = "Button";
const char Slider_stream_key[] = "Slider";
const char ColourPicker_stream_key[] = "ColourPicker";
const char Keypad_stream_key[] = "Keypad";
const char Label_stream_key[] = "Label";
const char Clock_stream_key[] = "Clock";
const char NavButtons_stream_key[] = "NavButtons";
const char Theme_stream_key[] = "Theme";
const char ImageData_stream_key[] = "ImageData";
const char Skin_stream_key[] = "Skin";
const char SkinSet_stream_key[] = "SkinSet";
const char SkinTransition_stream_key[] = "SkinTransition";
const char SkinPropertyKey_stream_key[] = "SkinPropertyKey";
const char SkinProperty_stream_key[] = "SkinProperty";
const char IntSkinProperty_stream_key[] = "IntSkinProperty";
const char DoubleSkinProperty_stream_key[] = "DoubleSkinProperty";
const char BoolSkinProperty_stream_key[] = "BoolSkinProperty";
const char StringSkinProperty_stream_key[] = "StringSkinProperty";
const char ColourSkinProperty_stream_key[] = "ColourSkinProperty";
const char ImageSkinProperty_stream_key[] = "ImageSkinProperty";

QByteArray recordStartTag(const char *streamKey)
{
    // Appends to a copy of the key, so "Page" gives "Page_start"; the key must end in a null byte.
    return QByteArray(streamKey) + "_start";
}

QByteArray recordEndTag(const char *streamKey)
{
    return QByteArray(streamKey) + "_end";
}

namespace {

// The source name under which misuse of a streamer is reported.
const char *const sourceName = "../common/util/interface/interface_streamer";

void checkMode(int mode)
{
    if (mode != Streamer::Mode_READ && mode != Streamer::Mode_WRITE)
        throw std::runtime_error("Invalid streaming mode");
}

} // namespace

Streamer::Streamer() = default;

Streamer::~Streamer()
{
    // close only acts while the file part is open, so for a file this releases the stream before
    // the file closes.
    close();
    // Over bytes in memory the file part was never opened, so close left the stream.
    stream.reset();
}

void Streamer::open(int newMode, const QString &filePath)
{
    // Opening twice is misuse and ends the program, while a bad mode only throws.
    if (isOpen())
        _gFatalError("Trap: 'file.isOpen()' is TRUE", 2196, sourceName);
    checkMode(newMode);
    setFileName(filePath);
    mode = newMode;
    const bool opened =
        QFile::open(newMode == Mode_READ ? QIODevice::ReadOnly : QIODevice::WriteOnly);
    if (!opened)
        throw std::runtime_error("Unable to open file");
    // The data stream reads and writes through this object as its device, so the file must be open
    // before it is built.
    openStream(newMode, std::make_unique<QDataStream>(static_cast<QIODevice *>(this)));
}

void Streamer::open(int newMode, QByteArray &bytes)
{
    checkMode(newMode);
    mode = newMode;
    if (newMode == Mode_READ) {
        // The const cast selects the read-only constructor, so reading can never write into the
        // caller's bytes.
        openStream(newMode, std::make_unique<QDataStream>(static_cast<const QByteArray &>(bytes)));
    } else {
        // Writing starts from an empty array, so no bytes from before are left after the new data.
        bytes.clear();
        openStream(newMode, std::make_unique<QDataStream>(&bytes, QIODevice::WriteOnly));
    }
}

void Streamer::open(int newMode, const QByteArray &bytes)
{
    if (newMode != Mode_READ)
        throw std::runtime_error("Invalid streaming mode");
    mode = newMode;
    openStream(newMode, std::make_unique<QDataStream>(bytes));
}

void Streamer::openStream(int newMode, std::unique_ptr<QDataStream> newStream)
{
    stream = std::move(newStream);
    // The version is set before the header, so the header and the records are read with the same
    // encoding.
    stream->setVersion(dataStreamVersion);
    if (newMode == Mode_READ)
        readHeader();
    else
        writeHeader();
}

void Streamer::readHeader()
{
    if (mode != Mode_READ)
        _gFatalError("Assert: 'mode == Mode_READ' is FALSE", 2279, sourceName);
    qint64 fileMagic = 0;
    *stream >> fileMagic;
    // Checking the status first means a file shorter than the magic fails here, not on a later
    // read.
    if (stream->status() != QDataStream::Ok || fileMagic != magic)
        throw std::runtime_error("Unrecognised file header");
    qint32 fileVersion = -1;
    *stream >> fileVersion;
    version = fileVersion;
    // Read as unsigned, so a negative version is a future one too.
    if (static_cast<quint32>(fileVersion) > static_cast<quint32>(currentVersion))
        throw std::runtime_error("File format is a future version");
}

void Streamer::writeHeader()
{
    if (mode != Mode_WRITE)
        _gFatalError("Assert: 'mode == Mode_WRITE' is FALSE", 2301, sourceName);
    *stream << magic << qint32(currentVersion);
}

void Streamer::readTag(const QByteArray &tag)
{
    const int length = tag.size();
    QByteArray read(length, '\0');
    // readRawData returns fewer bytes or -1 at the end of the data, and either count differs from
    // length, so "Page_start" needs all 10 bytes.
    const int got = stream->readRawData(read.data(), length);
    if (got != length || read != tag)
        throw std::runtime_error("Failed to find expected tag " + tag.toStdString());
}

void Streamer::writeTag(const QByteArray &tag)
{
    // The tag is written with no length or terminator, so a reader must already know which tag
    // comes next.
    stream->writeRawData(tag.constData(), tag.size());
}

Streamer &Streamer::operator>>(bool &value)
{
    qint8 byte = 0;
    *stream >> byte;
    // Any nonzero byte reads as true.
    value = byte != 0;
    return *this;
}

Streamer &Streamer::operator<<(const bool &value)
{
    *stream << qint8(value ? 1 : 0);
    return *this;
}

Streamer &Streamer::operator>>(Gradient &gradient)
{
    QString name;
    qint32 count = 0;
    *stream >> name >> count;
    // Each stop is a double and a colour; the stops are read one by one, so a damaged count
    // ends with the data instead of reserving room.
    QGradientStops stops;
    for (qint32 i = 0; i < count && stream->status() == QDataStream::Ok; ++i) {
        double position = 0;
        QColor colour;
        *stream >> position >> colour;
        if (stream->status() == QDataStream::Ok)
            stops.append(QGradientStop(position, colour));
    }
    // An empty name that is not null is still taken.
    if (!name.isNull())
        gradient.setName(name);
    if (count > 0 && !stops.isEmpty())
        gradient.setStops(fromQGradientStops(stops));
    return *this;
}

Streamer &Streamer::operator<<(const Gradient &gradient)
{
    const QGradientStops stops = toQGradientStops(gradient.stops());
    *stream << gradient.name() << qint32(stops.size());
    for (const QGradientStop &stop : stops)
        *stream << double(stop.first) << stop.second;
    return *this;
}

Streamer &Streamer::operator>>(std::vector<std::uint32_t> &ids)
{
    qint32 count = 0;
    *stream >> count;
    ids.clear();
    // Each id takes four bytes, so a count of 3 needs 12 bytes left. On failure the vector stays
    // empty.
    if (!checkCount(count, 4))
        return *this;
    ids.resize(static_cast<std::size_t>(count));
    for (std::uint32_t &id : ids) {
        qint32 value = 0;
        *stream >> value;
        id = static_cast<std::uint32_t>(value);
    }
    return *this;
}

Streamer &Streamer::operator<<(const std::vector<std::uint32_t> &ids)
{
    *stream << qint32(ids.size());
    for (std::uint32_t id : ids)
        *stream << qint32(id);
    return *this;
}

void Streamer::close()
{
    if (isOpen()) {
        // The stream goes first because it uses the file as its device.
        stream.reset();
        QFile::close();
    }
}

qint64 Streamer::bytesLeft() const
{
    const QIODevice *device = stream ? stream->device() : nullptr;
    // With no stream or no device this gives 0, so checkCount then accepts only a count of 0.
    return device ? device->bytesAvailable() : 0;
}

bool Streamer::checkCount(qint64 count, qint64 bytesEach)
{
    // Dividing instead of multiplying keeps a large count from overflowing. With 10 bytes left and
    // 4 bytes each, at most 2 values fit.
    if (count >= 0 && count <= bytesLeft() / bytesEach)
        return true;
    markDataEnded();
    return false;
}

void Streamer::markDataEnded()
{
    QIODevice *device = stream->device();
    // Only a random-access device can seek. Moving to its end leaves nothing to read, so the next
    // readTag gets too few bytes.
    if (device && !device->isSequential())
        device->seek(device->size());
    stream->setStatus(QDataStream::ReadPastEnd);
}
