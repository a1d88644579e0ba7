#pragma once

#include <QString>

#include <map>

#include "frelm_core/smart_ptr.h"
#include "interface/interface_skin.h"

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
