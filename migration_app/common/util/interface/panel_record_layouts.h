#pragma once

// The records of version-1 touch-panel data as tables: each record is its stream key (for
// its two tags; none for the few untagged parts) and its fields in stored order, each with
// its type and the versions that hold it. The importer and the exporter walk these tables,
// and so does the test-side writer of panel data, so a field's place, type and version gate
// are written down once.
//
// A field of type Nested is a part whose shape the record's own code settles (a record
// inside, a counted list, a value whose encoding depends on an earlier field); the walk
// hands it to that code at its place.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace PanelLayout {

// Panel data versions run from 0 to 60.
constexpr int firstVersion = 0;
constexpr int newestVersion = 60;

enum class FieldType {
    Int8,      // one byte; read as an unsigned value (widened without sign extension)
    Bool,      // one byte: 0 false, anything else true; written 0 or 1
    Int16,     // two bytes; read as an unsigned value
    Int32,     // four bytes, signed
    Double,    // eight bytes, IEEE 754
    String,    // byte length and UTF-16 code units; 0xFFFFFFFF for a null string
    ByteArray, // length and bytes; 0xFFFFFFFF for a null array
    Colour,    // 0xAARRGGBB (alpha written 0xFF, ignored when read); 0x49000000 invalid
    Rect,      // left, top, right, bottom as Int32
    Image,     // Int32 0 for no image, else Int32 1 and a PNG file
    Variant,   // the toolkit's variant encoding at stream version 6
    Gradient,  // String name, Int32 stop count, then per stop a Double and a Colour
    IdList,    // Int32 count, then that many Int32 ids
    ByteList,  // Int32 count, then that many bytes
    Nested     // handled by the record's own code
};

struct Field
{
    const char *name;
    FieldType type;
    int fromVersion = firstVersion;
    int untilVersion = newestVersion;

    bool presentIn(int version) const { return version >= fromVersion && version <= untilVersion; }
};

struct Layout
{
    const char *streamKey; // null for a part without tags
    std::vector<Field> fields;

    // The field of that name; a name the table does not have is a broken build.
    const Field &field(const char *name) const;
    int indexOf(const char *name) const; // -1 when absent
    bool presentIn(const char *name, int version) const { return field(name).presentIn(version); }
};

// Versions 19 to 49 carry a character set in front of the configuration.
extern const Layout legacyCharacterSet;

extern const Layout configuration;
extern const Layout configurationHeader;
// Inside the header from version 50; untagged. A count (from 60), then the fonts.
extern const Layout fonts;
extern const Layout font;
// The dropped table at the end of a configuration: Int16 count, then these entries.
extern const Layout obsoleteEntry;

extern const Layout page;
extern const Layout navigationButtons;
extern const Layout pageSwitcher;

extern const Layout control;
extern const Layout button;
extern const Layout slider;
extern const Layout colourPicker;
extern const Layout keypad;
extern const Layout label;
extern const Layout clock;
// The arguments that follow a button's function, which depend on the function.
const Layout &buttonArguments(std::uint32_t function);
// The record of a control type 1 to 6; null for any other type.
const Layout *controlRecord(std::uint32_t controlType);

extern const Layout theme;
// One pool entry: Int16 image id, then an ImageData record.
extern const Layout poolEntry;
extern const Layout imageData;
// One skin-image mapping: SkinPropertyKey record, Int16 count, Int16 image ids.
extern const Layout skinImageMapping;
extern const Layout skinPropertyKey;
extern const Layout skinSet;
extern const Layout skin;
extern const Layout skinTransition;
extern const Layout skinProperty;
extern const Layout intSkinProperty;
extern const Layout doubleSkinProperty;
extern const Layout boolSkinProperty;
extern const Layout stringSkinProperty;
extern const Layout colourSkinProperty;
extern const Layout imageSkinProperty;
// The record of a skin property kind 1 to 6; null for any other kind.
const Layout *skinPropertyRecord(std::int32_t kind);
// One template skin: item type and skin name.
extern const Layout templateSkin;
// The default item properties of one item type: the type, then Int32 count of properties.
extern const Layout defaultItemProperties;
// One default item property: key, marker (from 14), then a Gradient when the marker is 1,
// else a Variant.
extern const Layout defaultItemProperty;
// The marker that announces a Gradient among the default item properties.
constexpr std::uint32_t gradientMarker = 1;

// The SVG attribute that files up to version 40 wrote, and what it becomes.
constexpr int lastVersionWithOldSvgStops = 40;
extern const char oldSvgStopAttribute[]; // 18 bytes: style="stop-color:
extern const char newSvgStopAttribute[]; // 12 bytes: stop-color="

} // namespace PanelLayout
