#pragma once

#include <QString>

#include <initializer_list>
#include <map>

#include "frelm_core/smart_ptr.h"
#include "interface/interface_skin.h"

// The font family of every font-family entry of the built-in tables, and of a new page
// switcher's buttons: "DejaVu Sans".
extern const QString defaultFontFamily;

// One entry of a built-in table as its source lists it. The display name and the unit are
// untranslated texts; the table passes them through the translation function as it builds.
struct SkinPropertyRow
{
    Interface::SkinPropertyType kind;
    const char *key;
    const char *name;
    QVariant value;
    bool enabled = true;
    const char *unit = "";     // Int only: "px" or "msecs"
    std::int32_t maximum = 99; // Int only; Int entries start at 0, Double entries run 0 to 1
};

// A built-in table of the skin properties of one themed item type: for each key, the kind
// of property, its display name, its default value and, for numbers, its unit and limits.
// A table registers itself under its item type when it is made, and a theme fills every
// new skin from the table of the skin's type. Tables live for the whole run and never
// change once built.
class SkinProperties
{
public:
    using PropertyMap = std::map<QString, smart_ptr<SkinProperty>>;
    using Registry = std::map<int, const SkinProperties *>;

    // Registers the table under the item type; a second table for one type is a broken
    // build and stops the program.
    explicit SkinProperties(Interface::ThemedItemType itemType);
    // Registers the table and adds one property per row, in row order.
    SkinProperties(Interface::ThemedItemType itemType, std::initializer_list<SkinPropertyRow> rows);
    SkinProperties(const SkinProperties &) = delete;
    SkinProperties &operator=(const SkinProperties &) = delete;

    // Takes the property over, filed under its key; a key already present keeps its entry
    // and the new property is destroyed.
    void addProperty(smart_ptr<SkinProperty> &property);

    // Every registered table by item type (not owned).
    static Registry &getPropertiesByItemType();
    // The table of the item type, or null.
    static const SkinProperties *find(Interface::ThemedItemType itemType);

    PropertyMap properties;
    int itemType;
};
