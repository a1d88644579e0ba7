#include "migration_app/common/util/interface/panel_record_fields.h"

#include "frelm_core/logging.h"
#include "migration_app/common/util/interface/interface_streamer.h"

#include <QDataStream>
#include <QIODevice>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <string>

namespace PanelLayout {

namespace {

using Value = RecordFields::Value;

[[noreturn]] void brokenLayoutUse(const std::string &what)
{
    _gFatalError("Assert: '" + what + "' is FALSE", __LINE__, "panel_record_fields");
}

// Splash images are a panel's screen size; a picture larger than this on either side is not
// one, and decoding it could take more memory than the whole panel data suggests.
constexpr int largestImageSide = 4096;

// Whether the picture file the reader is at announces a size a panel can have. A format that
// does not tell its size before decoding is read as the toolkit reads it.
bool announcesPanelSize(QImageReader &reader)
{
    const QSize size = reader.size();
    return !size.isValid()
           || (size.width() <= largestImageSide && size.height() <= largestImageSide);
}

// An image as the data stream encodes it (a marker, then a picture file), read only when its
// file announces a size a panel can have; otherwise the data counts as ended.
QImage readCheckedImage(Streamer &streamer)
{
    QDataStream &in = streamer.data();
    qint32 marker = 0;
    in >> marker;
    if (marker == 0 || in.status() != QDataStream::Ok)
        return QImage();
    QImageReader reader(in.device(), QByteArray());
    if (!announcesPanelSize(reader)) {
        streamer.markDataEnded();
        return QImage();
    }
    return reader.read();
}

// A value the data stream reads as it is.
template <class V>
Value readPlain(QDataStream &in)
{
    V value{};
    in >> value;
    return value;
}

Value readValue(Streamer &streamer, FieldType type)
{
    QDataStream &in = streamer.data();
    switch (type) {
    case FieldType::Int8: {
        qint8 value = 0;
        in >> value;
        return std::uint32_t(quint8(value));
    }
    case FieldType::Bool: {
        bool value = false;
        streamer >> value;
        return value;
    }
    case FieldType::Int16: {
        qint16 value = 0;
        in >> value;
        return std::uint32_t(quint16(value));
    }
    case FieldType::Int32: {
        qint32 value = 0;
        in >> value;
        return std::int32_t(value);
    }
    case FieldType::Double: return readPlain<double>(in);
    case FieldType::String: return readPlain<QString>(in);
    case FieldType::ByteArray: return readPlain<QByteArray>(in);
    case FieldType::Colour: return readPlain<QColor>(in);
    case FieldType::Rect: return readPlain<QRect>(in);
    case FieldType::Image: return readCheckedImage(streamer);
    case FieldType::Variant: return readCheckedVariant(streamer);
    case FieldType::Gradient: {
        Gradient value;
        streamer >> value;
        return value;
    }
    case FieldType::IdList: {
        std::vector<std::uint32_t> value;
        streamer >> value;
        return value;
    }
    case FieldType::ByteList: {
        qint32 count = 0;
        in >> count;
        std::vector<std::uint8_t> value;
        if (streamer.checkCount(count, 1)) {
            value.resize(static_cast<std::size_t>(count));
            for (std::uint8_t &byte : value) {
                qint8 read = 0;
                in >> read;
                byte = quint8(read);
            }
        }
        return value;
    }
    case FieldType::Nested: break;
    }
    brokenLayoutUse("a field of a nested type is read as a value");
}

// The value as the field's type holds it: an unset field is that type's empty value.
template <class V>
V valueOr(const Value &value)
{
    if (const V *v = std::get_if<V>(&value))
        return *v;
    return V();
}

void writeValue(Streamer &streamer, FieldType type, const Value &value)
{
    QDataStream &out = streamer.data();
    switch (type) {
    case FieldType::Int8: out << qint8(valueOr<std::uint32_t>(value)); return;
    case FieldType::Bool: streamer << valueOr<bool>(value); return;
    case FieldType::Int16: out << qint16(valueOr<std::uint32_t>(value)); return;
    case FieldType::Int32: out << qint32(valueOr<std::int32_t>(value)); return;
    case FieldType::Double: out << valueOr<double>(value); return;
    case FieldType::String: out << valueOr<QString>(value); return;
    case FieldType::ByteArray: out << valueOr<QByteArray>(value); return;
    case FieldType::Colour: out << valueOr<QColor>(value); return;
    case FieldType::Rect: out << valueOr<QRect>(value); return;
    case FieldType::Image: out << valueOr<QImage>(value); return;
    case FieldType::Variant: out << valueOr<QVariant>(value); return;
    case FieldType::Gradient: streamer << valueOr<Gradient>(value); return;
    case FieldType::IdList: streamer << valueOr<std::vector<std::uint32_t>>(value); return;
    case FieldType::ByteList: {
        const auto bytes = valueOr<std::vector<std::uint8_t>>(value);
        out << qint32(bytes.size());
        for (std::uint8_t byte : bytes)
            out << qint8(byte);
        return;
    }
    case FieldType::Nested: break;
    }
    brokenLayoutUse("a field of a nested type is written as a value");
}

// ---------------------------------------------------------------------------------------
// The checked variant read

// Variant types in the numbering that stream version 6 writes (that of Qt 3).
enum Qt3VariantType : quint32 {
    Qt3Invalid = 0,
    Qt3Map = 1,
    Qt3List = 2,
    Qt3String = 3,
    Qt3StringList = 4,
    Qt3Pixmap = 6,
    Qt3Brush = 7,
    Qt3Rect = 8,
    Qt3Size = 9,
    Qt3Color = 10,
    Qt3Palette = 11,
    Qt3IconSet = 13,
    Qt3Point = 14,
    Qt3Image = 15,
    Qt3Int = 16,
    Qt3UInt = 17,
    Qt3Bool = 18,
    Qt3Double = 19,
    Qt3PointArray = 21,
    Qt3Region = 22,
    Qt3Bitmap = 23,
    Qt3Cursor = 24,
    Qt3Date = 26,
    Qt3Time = 27,
    Qt3DateTime = 28,
    Qt3ByteArray = 29,
    Qt3LongLong = 33,
    Qt3ULongLong = 34
};

// Deeper nesting than this is not something a panel stores, and the toolkit would read it
// by recursion.
constexpr int deepestNesting = 32;

// What a scan of a variant's encoding found.
enum class Scan {
    Fits,    // every count fits in the data (or the data ends, which the read reports)
    TooLong, // a count announces more than the data holds, or the nesting is too deep
    NotScanned
};

// The bytes a value of a fixed-size type takes, 0 for another type.
int fixedSize(quint32 type)
{
    switch (type) {
    case Qt3Bool: return 1;
    case Qt3Int:
    case Qt3UInt:
    case Qt3Color:
    case Qt3Date:
    case Qt3Time: return 4;
    case Qt3Double:
    case Qt3LongLong:
    case Qt3ULongLong:
    case Qt3Size:
    case Qt3Point:
    case Qt3DateTime: return 8;
    case Qt3Rect: return 16;
    default: return 0;
    }
}

// Steps over a string or byte array (a length, 0xFFFFFFFF for null, then the bytes).
void skipCounted(QDataStream &in)
{
    quint32 length = 0;
    in >> length;
    if (length != 0xFFFFFFFFu)
        in.skipRawData(static_cast<int>(std::min<quint32>(length, 0x7FFFFFFFu)));
}

bool fitsIn(QDataStream &in, quint32 count, qint64 bytesEach)
{
    return qint64(count) <= in.device()->bytesAvailable() / bytesEach;
}

// Walks one variant without reserving anything. Containers are checked element by element;
// an element of a type whose size the walk does not know cannot be measured, and a
// container that holds one counts as too long: panels store plain values there.
Scan scanVariant(QDataStream &in, int depth)
{
    quint32 type = 0;
    in >> type;
    if (in.status() != QDataStream::Ok)
        return Scan::Fits;
    if (const int size = fixedSize(type)) {
        in.skipRawData(size);
        return Scan::Fits;
    }
    switch (type) {
    case Qt3Invalid: // an invalid variant is followed by a null string
    case Qt3String:
    case Qt3ByteArray: skipCounted(in); return Scan::Fits;
    case Qt3PointArray: {
        quint32 count = 0;
        in >> count;
        return fitsIn(in, count, 8) ? Scan::Fits : Scan::TooLong;
    }
    case Qt3StringList: {
        quint32 count = 0;
        in >> count;
        if (!fitsIn(in, count, 4))
            return Scan::TooLong;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i)
            skipCounted(in);
        return Scan::Fits;
    }
    case Qt3List:
    case Qt3Map: {
        if (depth >= deepestNesting)
            return Scan::TooLong;
        const bool map = type == Qt3Map;
        quint32 count = 0;
        in >> count;
        if (!fitsIn(in, count, map ? 8 : 4))
            return Scan::TooLong;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            if (map)
                skipCounted(in);
            const Scan element = scanVariant(in, depth + 1);
            if (element != Scan::Fits)
                return Scan::TooLong;
        }
        return Scan::Fits;
    }
    case Qt3Pixmap:
    case Qt3IconSet:
    case Qt3Image:
    case Qt3Bitmap: {
        // A picture is read only when it is one a panel can have. Inside a container it could
        // only be stepped over by decoding it: panels store plain values there.
        if (depth > 0)
            return Scan::TooLong;
        qint32 marker = 0;
        in >> marker;
        if (marker == 0 || in.status() != QDataStream::Ok)
            return Scan::Fits;
        QImageReader reader(in.device(), QByteArray());
        return announcesPanelSize(reader) ? Scan::Fits : Scan::TooLong;
    }
    case Qt3Brush:
    case Qt3Palette:
    case Qt3Region:
    case Qt3Cursor:
        // Their encodings hold pictures, or counts that the toolkit reserves room for, which
        // the walk cannot measure without reading them; no panel stores one.
        return Scan::TooLong;
    default: return Scan::NotScanned;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// RecordFields

RecordFields::RecordFields(const Layout &layout, int version)
    : m_layout(&layout),
      m_version(version),
      m_values(layout.fields.size())
{}

const RecordFields::Value &RecordFields::valueAt(const char *name) const
{
    // A name the table does not have is a broken build.
    m_layout->field(name);
    return m_values[static_cast<std::size_t>(m_layout->indexOf(name))];
}

bool RecordFields::has(const char *name) const
{
    return !std::holds_alternative<std::monostate>(valueAt(name));
}

void RecordFields::mergeGradientInto(const char *name, Gradient &target) const
{
    const Gradient *read = std::get_if<Gradient>(&valueAt(name));
    if (!read)
        return;
    if (!read->name().isNull())
        target.setName(read->name());
    if (!read->stops().empty())
        target.setStops(read->stops());
}

void RecordFields::setNumber(const char *name, std::int64_t value)
{
    const int index = m_layout->indexOf(name);
    const Field &field = m_layout->field(name);
    Value stored;
    switch (field.type) {
    case FieldType::Int8:
    case FieldType::Int16: stored = static_cast<std::uint32_t>(value); break;
    case FieldType::Int32: stored = static_cast<std::int32_t>(value); break;
    case FieldType::Bool: stored = value != 0; break;
    case FieldType::Double: stored = static_cast<double>(value); break;
    default: brokenLayoutUse(std::string("the field ") + name + " holds a number");
    }
    m_values[static_cast<std::size_t>(index)] = std::move(stored);
}

void RecordFields::setBool(const char *name, bool value)
{
    setNumber(name, value ? 1 : 0);
}

void RecordFields::setReal(const char *name, double value)
{
    if (m_layout->field(name).type != FieldType::Double)
        brokenLayoutUse(std::string("the field ") + name + " holds a real number");
    m_values[static_cast<std::size_t>(m_layout->indexOf(name))] = value;
}

void RecordFields::set(const char *name, const Value &value)
{
    m_layout->field(name);
    m_values[static_cast<std::size_t>(m_layout->indexOf(name))] = value;
}

// ---------------------------------------------------------------------------------------
// The walks

NestedPart byName(NamedParts parts)
{
    return [parts = std::move(parts)](const Field &field, RecordFields &values) {
        for (const auto &part : parts) {
            if (std::strcmp(part.first, field.name) == 0) {
                part.second(values);
                return;
            }
        }
        brokenLayoutUse(std::string("the nested part ") + field.name + " has a handler");
    };
}

namespace {

// Walks the fields that the record's version holds, in stored order: a nested part goes to
// nested, any other field to value with its position.
void walkFields(RecordFields &values, const NestedPart &nested,
                const std::function<void(std::size_t index, FieldType type)> &value)
{
    const Layout &layout = values.layout();
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const Field &field = layout.fields[i];
        if (!field.presentIn(values.version()))
            continue;
        if (field.type != FieldType::Nested)
            value(i, field.type);
        else if (nested)
            nested(field, values);
        else
            brokenLayoutUse(std::string("the nested part ") + field.name + " has a handler");
    }
}

} // namespace

RecordFields readRecord(Streamer &streamer, const Layout &layout, const NestedPart &nested)
{
    RecordFields values(layout, streamer.getVersion());
    if (layout.streamKey)
        streamer.readTag(recordStartTag(layout.streamKey));
    walkFields(values, nested, [&](std::size_t index, FieldType type) {
        values.setAt(index, readValue(streamer, type));
    });
    if (layout.streamKey)
        streamer.readTag(recordEndTag(layout.streamKey));
    return values;
}

void writeRecord(Streamer &streamer, RecordFields &values, const NestedPart &nested)
{
    const Layout &layout = values.layout();
    if (layout.streamKey)
        streamer.writeTag(recordStartTag(layout.streamKey));
    walkFields(values, nested, [&](std::size_t index, FieldType type) {
        writeValue(streamer, type, values.at(index));
    });
    if (layout.streamKey)
        streamer.writeTag(recordEndTag(layout.streamKey));
}

QVariant readCheckedVariant(Streamer &streamer)
{
    QDataStream &in = streamer.data();
    QIODevice *device = in.device();
    if (device && !device->isSequential() && in.status() == QDataStream::Ok) {
        const qint64 start = device->pos();
        QDataStream scan(device);
        scan.setVersion(in.version());
        const Scan found = scanVariant(scan, 0);
        device->seek(start);
        if (found == Scan::TooLong) {
            streamer.markDataEnded();
            return QVariant();
        }
    }
    QVariant value;
    in >> value;
    return value;
}

} // namespace PanelLayout
