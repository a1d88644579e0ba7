/*
 * Builds the bytes of version-1 panel files for tests. PanelBytes appends values as big-endian
 * integers, UTF-16 strings, colours, PNG images and Qt 3.3 QDataStream variants. writeRecord walks
 * a PanelLayout's fields for one version, takes each field's value by name, and passes each Nested
 * field's name to a callback that writes the sub-records. writePanel chains these: the header,
 * then the character-set record, then the configuration record, whose nested parts (header with
 * fonts, theme pools and skins, pages, controls, page switchers, obsolete table) appear in the
 * layout's field order. Mistakes in the test data are reported through gtest, and writing
 * continues with defaults.
 */
#include "support/v1_panel_writer.h"

#include "migration_app/common/util/interface/panel_record_layouts.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>

#include <cstring>
#include <functional>

namespace V1Test {

using PanelLayout::FieldType;
using PanelLayout::Layout;

// ---------------------------------------------------------------------------------------
// Encodings

PanelBytes &PanelBytes::i8(std::int64_t v)
{
    // Only the low 8 bits are kept, and every wider writer is built from this one, so i8(0x1FF)
    // appends 0xFF.
    m_data.append(static_cast<char>(v & 0xFF));
    return *this;
}

PanelBytes &PanelBytes::i16(std::int64_t v)
{
    // High byte first: i16(0x1234) appends 0x12 then 0x34, and i16(-1) appends FF FF.
    return i8(v >> 8).i8(v);
}

PanelBytes &PanelBytes::i32(std::int64_t v)
{
    // Built from two big-endian halves, so i32(0x01020304) appends 01 02 03 04.
    return i16(v >> 16).i16(v);
}

PanelBytes &PanelBytes::i64(std::int64_t v)
{
    return i32(v >> 32).i32(v);
}

PanelBytes &PanelBytes::f64(double v)
{
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(v), "IEEE 754 doubles");
    // The double's bit pattern is copied unchanged and written as eight big-endian bytes; 1.0
    // becomes 3F F0 00 00 00 00 00 00.
    std::memcpy(&bits, &v, sizeof(bits));
    return i64(static_cast<std::int64_t>(bits));
}

PanelBytes &PanelBytes::raw(const QByteArray &bytes)
{
    m_data.append(bytes);
    return *this;
}

PanelBytes &PanelBytes::string(const QString &s)
{
    // A null QString writes only the length word 0xFFFFFFFF, unlike an empty string, which writes
    // length 0.
    if (s.isNull())
        return i32(0xFFFFFFFF);
    // The length counts bytes, two per UTF-16 unit: "ab" gives 00 00 00 04 00 61 00 62.
    i32(s.size() * 2);
    for (const QChar c : s)
        i16(c.unicode());
    return *this;
}

PanelBytes &PanelBytes::bytes(const QByteArray &b)
{
    // A null byte array uses the same 0xFFFFFFFF marker; otherwise a 32-bit byte count precedes
    // the bytes.
    if (b.isNull())
        return i32(0xFFFFFFFF);
    return i32(b.size()).raw(b);
}

PanelBytes &PanelBytes::colour(const QColor &c)
{
    // A valid colour always gets alpha byte FF over its 24 RGB bits, so pure red gives FF FF 00
    // 00; an invalid colour writes the fixed word 0x49000000.
    return i32(c.isValid() ? (0xFF000000u | (c.rgb() & 0xFFFFFFu)) : 0x49000000u);
}

PanelBytes &PanelBytes::rect(const QRect &r)
{
    // QRect's right() and bottom() are inclusive, so QRect(0, 0, 10, 5) writes 0, 0, 9, 4.
    return i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom());
}

PanelBytes &PanelBytes::image(const QImage &image)
{
    // A null image writes the word 0; otherwise the word 1 comes first and the PNG bytes follow
    // with no length prefix.
    if (image.isNull())
        return i32(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed save is recorded as a test failure, and writing continues with whatever bytes the
    // buffer holds.
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return i32(1).raw(png);
}

PanelBytes &PanelBytes::variant(const QVariant &v)
{
    QByteArray encoded;
    QDataStream out(&encoded, QIODevice::WriteOnly);
    // Fixing the stream version to Qt 3.3 fixes the variant encoding. The encoded bytes are
    // appended without a length prefix.
    out.setVersion(QDataStream::Qt_3_3);
    out << v;
    return raw(encoded);
}

PanelBytes &PanelBytes::gradient(const PanelGradient &g)
{
    // The gradient's name, then its stop count, then per stop its position as a double and its
    // colour.
    string(g.name).i32(static_cast<std::int64_t>(g.stops.size()));
    for (const auto &stop : g.stops)
        f64(stop.first).colour(stop.second);
    return *this;
}

PanelBytes &PanelBytes::idList(const std::vector<std::int32_t> &ids)
{
    i32(static_cast<std::int64_t>(ids.size()));
    for (std::int32_t id : ids)
        i32(id);
    return *this;
}

PanelBytes &PanelBytes::byteList(const std::vector<std::int32_t> &bytes)
{
    // Each entry keeps only its low byte, after a 32-bit count.
    i32(static_cast<std::int64_t>(bytes.size()));
    for (std::int32_t byte : bytes)
        i8(byte);
    return *this;
}

// ---------------------------------------------------------------------------------------
// Records

namespace {

using NestedWriter = std::function<void(const std::string &part)>;

// A missing value yields the given default silently. A value of the wrong alternative fails the
// test but still yields the default, so the byte stream keeps its shape.
template <class T>
T valueAs(const PanelValue *value, const char *field, T empty)
{
    if (!value)
        return empty;
    if (const T *v = std::get_if<T>(value))
        return *v;
    ADD_FAILURE() << "the value of panel field " << field << " has the wrong type";
    return empty;
}

// Bool values are accepted for integer fields as 1 or 0.
std::int64_t integerOf(const PanelValue *value, const char *field)
{
    if (value && std::holds_alternative<bool>(*value))
        return std::get<bool>(*value) ? 1 : 0;
    return valueAs<std::int64_t>(value, field, 0);
}

void writeValue(PanelBytes &b, FieldType type, const PanelValue *value, const char *field)
{
    switch (type) {
    case FieldType::Int8:
    // Bool fields are stored as one byte, like Int8.
    case FieldType::Bool: b.i8(integerOf(value, field)); return;
    case FieldType::Int16: b.i16(integerOf(value, field)); return;
    case FieldType::Int32: b.i32(integerOf(value, field)); return;
    case FieldType::Double:
        // A Double field also accepts an integer value, converted to double.
        b.f64(value && std::holds_alternative<std::int64_t>(*value)
                  ? static_cast<double>(std::get<std::int64_t>(*value))
                  : valueAs<double>(value, field, 0.0));
        return;
    // A missing String field writes an empty string (length 0), not the null marker.
    case FieldType::String: b.string(valueAs<QString>(value, field, QStringLiteral(""))); return;
    // A missing ByteArray field writes a null array, hence the 0xFFFFFFFF marker.
    case FieldType::ByteArray: b.bytes(valueAs<QByteArray>(value, field, QByteArray())); return;
    case FieldType::Colour: b.colour(valueAs<QColor>(value, field, QColor())); return;
    case FieldType::Rect: b.rect(valueAs<QRect>(value, field, QRect())); return;
    case FieldType::Image: b.image(valueAs<QImage>(value, field, QImage())); return;
    case FieldType::Variant: b.variant(valueAs<QVariant>(value, field, QVariant())); return;
    case FieldType::Gradient:
        b.gradient(valueAs<PanelGradient>(value, field, PanelGradient()));
        return;
    case FieldType::IdList: b.idList(valueAs<std::vector<std::int32_t>>(value, field, {})); return;
    case FieldType::ByteList:
        b.byteList(valueAs<std::vector<std::int32_t>>(value, field, {}));
        return;
    case FieldType::Nested: break;
    }
    // Only reached for Nested, which writes nothing here and fails the test.
    ADD_FAILURE() << "panel field " << field << " is nested";
}

void writeRecord(PanelBytes &b, const Layout &layout, int version, const PanelFields &fields,
                 const NestedWriter &nested = NestedWriter())
{
    // Every given field name must exist in the layout, which catches misspelt names; a field that
    // exists but is absent from this version is skipped without complaint.
    for (const auto &given : fields) {
        if (layout.indexOf(given.first.c_str()) < 0)
            ADD_FAILURE() << "the panel record has no field " << given.first;
    }
    // With a stream key, the record is framed by the ASCII texts "<key>_start" and "<key>_end",
    // with no terminator.
    if (layout.streamKey)
        b.raw(QByteArray(layout.streamKey) + "_start");
    for (const PanelLayout::Field &field : layout.fields) {
        if (!field.presentIn(version))
            continue;
        if (field.type == FieldType::Nested) {
            // The callback receives the nested field's name and writes that part's bytes at this
            // point in the record.
            if (nested)
                nested(field.name);
            else
                ADD_FAILURE() << "nothing writes the nested part " << field.name;
            continue;
        }
        const auto found = fields.find(field.name);
        // A field the test did not give is written with its type's default, via a null value.
        writeValue(b, field.type, found == fields.end() ? nullptr : &found->second, field.name);
    }
    if (layout.streamKey)
        b.raw(QByteArray(layout.streamKey) + "_end");
}

std::int64_t fieldOr(const PanelFields &fields, const char *name, std::int64_t otherwise)
{
    const auto found = fields.find(name);
    return found == fields.end() ? otherwise : integerOf(&found->second, name);
}

// A 16-bit image count, then per image a pool entry whose nested part is that image's data record.
void writePool(PanelBytes &b, int version, const std::vector<PanelImage> &images)
{
    b.i16(static_cast<std::int64_t>(images.size()));
    for (const PanelImage &image : images) {
        writeRecord(b, PanelLayout::poolEntry, version, {{"imageId", std::int64_t(image.id)}},
                    [&](const std::string &) {
                        writeRecord(b, PanelLayout::imageData, version, image.fields);
                    });
    }
}

void writeSkin(PanelBytes &b, int version, const PanelSkin &skin)
{
    // The nested part "transition" writes the transition record; any other nested part writes the
    // property list.
    writeRecord(b, PanelLayout::skin, version, skin.fields, [&](const std::string &part) {
        if (part == "transition") {
            writeRecord(b, PanelLayout::skinTransition, version, skin.transition);
            return;
        }
        b.i32(static_cast<std::int64_t>(skin.properties.size()));
        for (const PanelSkinProperty &property : skin.properties) {
            b.i32(property.kind);
            // A property kind with no known record writes only its 32-bit kind word.
            if (const Layout *layout = PanelLayout::skinPropertyRecord(property.kind))
                writeRecord(b, *layout, version, property.fields, [&](const std::string &) {
                    writeRecord(b, PanelLayout::skinProperty, version, property.base);
                });
        }
    });
}

void writeTheme(PanelBytes &b, int version, const PanelTheme &theme)
{
    // The theme's splash fields are the theme record's own fields; each nested part is chosen by
    // name, and an unknown name writes nothing.
    writeRecord(b, PanelLayout::theme, version, theme.splashes, [&](const std::string &part) {
        if (part == "images") {
            writePool(b, version, theme.images);
        } else if (part == "icons") {
            writePool(b, version, theme.icons);
        } else if (part == "controlImages") {
            writePool(b, version, theme.controlImages);
        } else if (part == "skinImages") {
            writePool(b, version, theme.skinImages);
        } else if (part == "skinImageMappings") {
            b.i16(static_cast<std::int64_t>(theme.mappings.size()));
            for (const PanelMapping &mapping : theme.mappings) {
                // A mapping record has no fields of its own. Its "key" part writes the key record,
                // and its other part writes a 16-bit count and the image ids.
                writeRecord(b, PanelLayout::skinImageMapping, version, {},
                            [&](const std::string &mappingPart) {
                                if (mappingPart == "key") {
                                    writeRecord(b, PanelLayout::skinPropertyKey, version,
                                                mapping.key);
                                    return;
                                }
                                b.i16(static_cast<std::int64_t>(mapping.imageIds.size()));
                                for (std::uint16_t id : mapping.imageIds)
                                    b.i16(id);
                            });
            }
        } else if (part == "skinSets") {
            // Skin sets and their skins use 32-bit counts, unlike the 16-bit pool and mapping
            // counts.
            b.i32(static_cast<std::int64_t>(theme.skinSets.size()));
            for (const PanelSkinSet &skinSet : theme.skinSets) {
                writeRecord(b, PanelLayout::skinSet, version,
                            {{"itemType", std::int64_t(skinSet.itemType)}},
                            [&](const std::string &) {
                                b.i32(static_cast<std::int64_t>(skinSet.skins.size()));
                                for (const PanelSkin &skin : skinSet.skins)
                                    writeSkin(b, version, skin);
                            });
            }
        } else if (part == "templateSkins") {
            b.i32(static_cast<std::int64_t>(theme.templateSkins.size()));
            for (const auto &templateSkin : theme.templateSkins)
                writeRecord(b, PanelLayout::templateSkin, version,
                            {{"itemType", std::int64_t(templateSkin.first)},
                             {"skinName", templateSkin.second}});
        } else if (part == "defaultItemProperties") {
            b.i32(static_cast<std::int64_t>(theme.defaultProperties.size()));
            for (const auto &type : theme.defaultProperties) {
                writeRecord(b, PanelLayout::defaultItemProperties, version,
                            {{"itemType", std::int64_t(type.first)}}, [&](const std::string &) {
                                b.i32(static_cast<std::int64_t>(type.second.size()));
                                for (const PanelDefaultProperty &property : type.second) {
                                    writeRecord(
                                        b, PanelLayout::defaultItemProperty, version,
                                        {{"propertyKey", property.key},
                                         {"marker", std::int64_t(property.marker)}},
                                        [&](const std::string &) {
                                            // Gradient values use the gradient encoding; every
                                            // other value goes through QVariant, and a value of
                                            // neither type fails the test.
                                            if (const auto *gradient =
                                                    std::get_if<PanelGradient>(&property.value))
                                                b.gradient(*gradient);
                                            else
                                                b.variant(valueAs<QVariant>(&property.value,
                                                                            "value", QVariant()));
                                        });
                                }
                            });
            }
        }
    });
}

void writeControl(PanelBytes &b, int version, const PanelControl &control)
{
    // The 16-bit id and the type byte come before the record. An unknown type writes only these
    // three bytes.
    b.i16(control.id).i8(control.type);
    const Layout *layout = PanelLayout::controlRecord(control.type);
    if (!layout)
        return;
    writeRecord(b, *layout, version, control.fields, [&](const std::string &part) {
        if (part == "control") {
            writeRecord(b, PanelLayout::control, version, control.control);
            return;
        }
        // The other nested part holds the button arguments, whose layout depends on the control's
        // "function" field (0 when not given).
        const auto function = static_cast<std::uint32_t>(fieldOr(control.fields, "function", 0));
        writeRecord(b, PanelLayout::buttonArguments(function), version, control.arguments);
    });
}

} // namespace

QByteArray panelHeader(std::int32_t version)
{
    PanelBytes b;
    // Twelve bytes: the ASCII texts "Kvrl" and "WNB" without terminators, the byte 0x08, and the
    // version as a big-endian 32-bit word.
    b.raw("Kvrl").raw("WNB").i8(0x08).i32(version);
    return b.data();
}

QByteArray writePanelRecord(const PanelLayout::Layout &layout, int version,
                            const PanelFields &fields)
{
    PanelBytes b;
    // No nested writer is passed, so a Nested field present in this version fails the test.
    writeRecord(b, layout, version, fields);
    return b.data();
}

QByteArray writePanel(const PanelConfiguration &c)
{
    const int version = c.version;
    PanelBytes b;
    b.raw(panelHeader(version));
    writeRecord(b, PanelLayout::legacyCharacterSet, version, {{"characterSet", c.characterSet}});

    PanelFields configuration = c.tail;
    // emplace leaves an existing "themeFlag" in the tail untouched, so a test can store a flag
    // that disagrees with whether a theme is given.
    configuration.emplace("themeFlag", std::int64_t(c.theme ? 1 : 0));
    writeRecord(
        b, PanelLayout::configuration, version, configuration, [&](const std::string &part) {
            if (part == "header") {
                writeRecord(b, PanelLayout::configurationHeader, version, c.header,
                            [&](const std::string &) {
                                // fontCount lets a test store a count that differs from the number
                                // of font records written.
                                const std::int64_t count =
                                    c.fontCount ? *c.fontCount : std::int64_t(c.fonts.size());
                                writeRecord(b, PanelLayout::fonts, version, {{"count", count}},
                                            [&](const std::string &) {
                                                for (const PanelFields &font : c.fonts)
                                                    writeRecord(b, PanelLayout::font, version,
                                                                font);
                                            });
                            });
            } else if (part == "theme") {
                // Without a theme, this part writes no bytes.
                if (c.theme)
                    writeTheme(b, version, *c.theme);
            } else if (part == "pages") {
                b.i16(static_cast<std::int64_t>(c.pages.size()));
                for (const PanelPage &page : c.pages) {
                    // Each page's 16-bit id is written before its page record; page switchers do
                    // the same below.
                    b.i16(page.id);
                    writeRecord(b, PanelLayout::page, version, page.fields,
                                [&](const std::string &) {
                                    writeRecord(b, PanelLayout::navigationButtons, version,
                                                page.navigation);
                                });
                }
            } else if (part == "controls") {
                b.i16(static_cast<std::int64_t>(c.controls.size()));
                for (const PanelControl &control : c.controls)
                    writeControl(b, version, control);
            } else if (part == "pageSwitchers") {
                b.i16(static_cast<std::int64_t>(c.pageSwitchers.size()));
                for (const PanelPageSwitcher &pageSwitcher : c.pageSwitchers) {
                    b.i16(pageSwitcher.id);
                    writeRecord(b, PanelLayout::pageSwitcher, version, pageSwitcher.fields);
                }
            } else if (part == "obsoleteTable") {
                b.i16(static_cast<std::int64_t>(c.obsoleteEntries.size()));
                for (const PanelFields &entry : c.obsoleteEntries)
                    writeRecord(b, PanelLayout::obsoleteEntry, version, entry);
            }
        });
    return b.data();
}

} // namespace V1Test
