#pragma once

// Writer of version-1 touch-panel data (the interface block of a touch-panel configuration)
// for tests, in any version from 0 to 60. The product only reads this format and writes the
// newest version through its exporter; this writer is built from the format's description
// instead: it walks the record tables of PanelLayout for the order, types and version gates
// of the fields, and encodes every value itself, byte by byte, big-endian. Only variants
// and PNG images go through the toolkit, as the format defines them by its encodings.
//
//     V1Test::PanelConfiguration panel;
//     panel.version = 20;
//     panel.header = {{"name", QStringLiteral("Lobby")}, {"orientation", 1}};
//     V1Test::PanelPage page;
//     page.id = 7;
//     panel.pages.push_back(page);
//     panel.tail["startPage"] = 7;
//     const QByteArray blob = V1Test::writePanel(panel);
//
// A field a record holds at the version and the test leaves out is written as its type's
// empty value: 0, false, an empty string, a null byte array, an invalid colour, a null
// image, an invalid variant, a gradient without name and stops, an empty list.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace PanelLayout {
struct Layout;
}

namespace V1Test {

// A gradient as the format stores it: a name (a null string for none) and stops.
struct PanelGradient
{
    QString name;
    std::vector<std::pair<double, QColor>> stops;
};

// The value of one field; integers serve every integer width and bools too.
using PanelValue = std::variant<std::int64_t, bool, double, QString, QByteArray, QColor, QRect,
                                QImage, QVariant, PanelGradient, std::vector<std::int32_t>>;
using PanelFields = std::map<std::string, PanelValue>;

// Big-endian bytes of the panel format's encodings.
class PanelBytes
{
public:
    const QByteArray &data() const { return m_data; }

    PanelBytes &i8(std::int64_t v);
    PanelBytes &i16(std::int64_t v);
    PanelBytes &i32(std::int64_t v);
    PanelBytes &i64(std::int64_t v);
    PanelBytes &f64(double v);
    PanelBytes &raw(const QByteArray &bytes);
    // Byte length and UTF-16 code units; a null string is the length 0xFFFFFFFF.
    PanelBytes &string(const QString &s);
    // Length and bytes; a null array is the length 0xFFFFFFFF.
    PanelBytes &bytes(const QByteArray &b);
    // 0xFFRRGGBB, or 0x49000000 for an invalid colour.
    PanelBytes &colour(const QColor &c);
    PanelBytes &rect(const QRect &r);
    // 0 for a null image, else 1 and the image as a PNG file.
    PanelBytes &image(const QImage &image);
    // The toolkit's variant encoding at stream version 6 (Qt 3.3).
    PanelBytes &variant(const QVariant &v);
    PanelBytes &gradient(const PanelGradient &g);
    PanelBytes &idList(const std::vector<std::int32_t> &ids);
    PanelBytes &byteList(const std::vector<std::int32_t> &bytes);
    PanelBytes &tag(const char *text) { return raw(QByteArray(text)); }

private:
    QByteArray m_data;
};

struct PanelPage
{
    std::uint16_t id = 0;
    PanelFields fields;     // the Page record
    PanelFields navigation; // its NavButtons record
};

struct PanelControl
{
    std::uint16_t id = 0;
    std::uint8_t type = 1; // 1 button ... 6 clock; any other type is written without record
    PanelFields control;   // the Control record inside (pageId, geometry, ...)
    PanelFields fields;    // the kind's own fields
    PanelFields arguments; // a button's function arguments
};

struct PanelPageSwitcher
{
    std::uint16_t id = 0;
    PanelFields fields;
};

struct PanelImage
{
    std::uint16_t id = 0;
    PanelFields fields; // data, md5, orientation
};

struct PanelSkinProperty
{
    std::int32_t kind = 3; // 1 int ... 6 image; any other kind is written without record
    PanelFields base;      // the SkinProperty record: propertyKey, displayName, value
    PanelFields fields;    // the kind's own fields
};

struct PanelSkin
{
    PanelFields fields; // name, itemType
    std::vector<PanelSkinProperty> properties;
    PanelFields transition;
};

struct PanelSkinSet
{
    std::int32_t itemType = 1;
    std::vector<PanelSkin> skins;
};

struct PanelMapping
{
    PanelFields key; // itemType, propertyKey
    std::vector<std::uint16_t> imageIds;
};

struct PanelDefaultProperty
{
    QString key;
    std::uint8_t marker = 0; // from version 14
    PanelValue value;        // a QVariant, or a PanelGradient after marker 1
};

struct PanelTheme
{
    PanelFields splashes; // horizontalSplash, verticalSplash
    std::vector<PanelImage> images, icons, controlImages, skinImages;
    std::vector<PanelMapping> mappings;
    std::vector<PanelSkinSet> skinSets;
    std::vector<std::pair<std::int32_t, QString>> templateSkins;
    std::vector<std::pair<std::int32_t, std::vector<PanelDefaultProperty>>> defaultProperties;
};

struct PanelConfiguration
{
    std::int32_t version = 60;
    QByteArray characterSet;               // versions 19 to 49
    PanelFields header;                    // name, orientation, legacyText
    std::vector<PanelFields> fonts;        // fontType, name, fileName, data (from version 50)
    std::optional<std::int64_t> fontCount; // written instead of the number of fonts
    std::optional<PanelTheme> theme;
    std::vector<PanelPage> pages;
    std::vector<PanelControl> controls;
    std::vector<PanelPageSwitcher> pageSwitchers;
    PanelFields tail; // startPage, configurationText, configurationValueA, configurationValueB
    std::vector<PanelFields> obsoleteEntries;
};

// The 12 header bytes: the magic and the version.
QByteArray panelHeader(std::int32_t version);
// The whole panel data of the configuration at its version.
QByteArray writePanel(const PanelConfiguration &configuration);
// One record of the layout at the version, tags included, as the writer writes it.
QByteArray writePanelRecord(const PanelLayout::Layout &layout, int version,
                            const PanelFields &fields);

} // namespace V1Test
