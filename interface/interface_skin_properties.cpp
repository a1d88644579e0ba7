#include "interface/interface_skin_properties.h"

#include "frelm_core/logging.h"

SkinProperties::SkinProperties(Interface::ThemedItemType type) : itemType(type)
{
    Registry &lookup = getPropertiesByItemType();
    const auto iElements = lookup.find(type);
    if (iElements != lookup.end())
        _gFatalError("Assert: 'iElements == lookup.end()' is FALSE", __LINE__,
                     "interface/interface_skin_properties");
    lookup[type] = this;
}

void SkinProperties::addProperty(smart_ptr<SkinProperty> &property)
{
    if (!property)
        return;
    const QString key = property->key;
    if (properties.count(key) == 0)
        properties[key] = std::move(property);
    else
        property.reset();
}

SkinProperties::Registry &SkinProperties::getPropertiesByItemType()
{
    static Registry registry;
    return registry;
}

const SkinProperties *SkinProperties::find(Interface::ThemedItemType type)
{
    const Registry &lookup = getPropertiesByItemType();
    const auto found = lookup.find(type);
    return found == lookup.end() ? nullptr : found->second;
}
