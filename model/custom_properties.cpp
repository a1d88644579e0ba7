/*
 * Holds, per object kind, a map from property name to a map from object id to text. It streams
 * this with one-byte counts for kinds and properties and two-byte counts for values, and edits it.
 * The adding operations check MaxKinds, MaxProperties and MaxValues so that save need not write a
 * count wider than its field; load does not check them, and save cuts off whatever exceeds them. A
 * stored value is never empty: setPropertyValue erases on an empty value, addObject skips empty
 * ones, and reads treat a missing value as empty. The names and values that removeObject returns
 * can be passed to addObject to put them back.
 */
#include "model/custom_properties.h"

#include <boost/dynamic_bitset.hpp>

#include "frelm_core/logging.h"

namespace {

// The limit is cast to int for %d; all three limits fit.
void reportFull(const char *what, const QString &name, std::size_t limit)
{
    Logging::_gLog(LogLevel::Error, "Custom property \"%s\": %s (at most %d)",
                   name.toUtf8().constData(), what, static_cast<int>(limit));
}

} // namespace

std::vector<std::uint32_t> CustomProperties::getSupportedArrays()
{
    return {2, 23, 14};
}

void CustomProperties::load(InStream &in)
{
    // m_kinds is not cleared, so kinds and properties read here merge into those already present,
    // and a value for an object already there is replaced.
    std::uint8_t kindCount = 0;
    in >> kindCount;
    // The count is one byte, so one stream adds at most 255 kinds, though merging into existing
    // kinds can pass MaxKinds.
    for (int k = 0; k < kindCount; ++k) {
        std::uint32_t kind = 0;
        std::uint8_t propertyCount = 0;
        in >> kind >> propertyCount;
        PropertyMap &properties = m_kinds[kind];
        for (int p = 0; p < propertyCount; ++p) {
            QString name;
            in >> name;
            std::uint32_t valueCount = 0;
            // Streams before version 23 count a property's values in one byte, later streams in
            // two.
            if (in.version >= 23) {
                std::uint16_t count = 0;
                in >> count;
                valueCount = count;
            } else {
                std::uint8_t count = 0;
                in >> count;
                valueCount = count;
            }
            in.checkCount(valueCount, 8); // object id and an empty string at least
            ValueMap &values = properties[name];
            for (std::uint32_t v = 0; v < valueCount; ++v) {
                std::uint32_t objectId = 0;
                QString value;
                in >> objectId >> value;
                // A repeated object id within a property keeps the last value read.
                values[objectId] = value;
            }
        }
    }
}

void CustomProperties::save(OutStream &out) const
{
    // The counts are narrower than the maps; the operations keep the maps within them, and
    // a merge by load that went past them is cut here rather than saved with a wrapped count.
    std::size_t kindCount = m_kinds.size();
    // Example: after merging loads there are 300 kinds. The 255 lowest kind numbers are saved with
    // a count byte of 255, and the rest are logged and dropped.
    if (kindCount > MaxKinds) {
        Logging::_gLog(LogLevel::Error, "Custom properties: only %d of %d object kinds saved",
                       static_cast<int>(MaxKinds), static_cast<int>(kindCount));
        kindCount = MaxKinds;
    }
    out << static_cast<std::uint8_t>(kindCount);
    auto kind = m_kinds.begin();
    // The loop stops at the cut count rather than at end(), so the entries written are the first
    // ones in key order and match the count just written.
    for (std::size_t k = 0; k < kindCount; ++k, ++kind) {
        std::size_t propertyCount = kind->second.size();
        if (propertyCount > MaxProperties) {
            Logging::_gLog(
                LogLevel::Error, "Custom properties: only %d of %d properties of kind %u saved",
                static_cast<int>(MaxProperties), static_cast<int>(propertyCount), kind->first);
            propertyCount = MaxProperties;
        }
        out << kind->first << static_cast<std::uint8_t>(propertyCount);
        auto property = kind->second.begin();
        for (std::size_t p = 0; p < propertyCount; ++p, ++property) {
            std::size_t valueCount = property->second.size();
            if (valueCount > MaxValues) {
                reportFull("values beyond the limit not saved", property->first, MaxValues);
                valueCount = MaxValues;
            }
            // Values are counted in two bytes whatever version the data was loaded from.
            out << property->first << static_cast<std::uint16_t>(valueCount);
            auto value = property->second.begin();
            for (std::size_t v = 0; v < valueCount; ++v, ++value)
                out << value->first << value->second;
        }
    }
}

Archive::ObjectBase *CustomProperties::clone() const
{
    return new CustomProperties(*this);
}

bool CustomProperties::addPropertyName(std::uint32_t kind, const QString &name)
{
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end()) {
        // Only a new kind counts against MaxKinds; a new kind starts empty, so its first property
        // always fits.
        if (m_kinds.size() >= MaxKinds) {
            reportFull("not added, too many object kinds", name, MaxKinds);
            return false;
        }
        found = m_kinds.emplace(kind, PropertyMap()).first;
    }
    PropertyMap &properties = found->second;
    // A name already present counts as success and leaves its values alone.
    if (properties.count(name))
        return true;
    if (properties.size() >= MaxProperties) {
        reportFull("not added, too many properties of this kind", name, MaxProperties);
        return false;
    }
    properties.emplace(name, ValueMap());
    return true;
}

void CustomProperties::removePropertyName(std::uint32_t kind, const QString &name)
{
    // The kind itself stays, even with no properties left.
    if (PropertyMap *properties = getPropertyMap(kind))
        properties->erase(name);
}

void CustomProperties::editPropertyName(std::uint32_t kind, const QString &oldName,
                                        const QString &newName)
{
    // Renaming to the same name would otherwise drop the property with its values.
    if (oldName == newName)
        return;
    PropertyMap *properties = getPropertyMap(kind);
    if (!properties)
        return;
    auto old = properties->find(oldName);
    if (old == properties->end())
        return;
    // The values are moved out before the erase destroys them. Erasing before inserting keeps the
    // property count from growing, so no limit check is needed. If newName already exists, its
    // values are replaced by those of oldName and the count drops by one.
    ValueMap values = std::move(old->second);
    properties->erase(old);
    (*properties)[newName] = std::move(values);
}

QStringList CustomProperties::getPropertyList(std::uint32_t kind) const
{
    QStringList names;
    auto found = m_kinds.find(kind);
    if (found != m_kinds.end()) {
        // Names come in the map's ascending QString order.
        for (const auto &property : found->second)
            names << property.first;
    }
    return names;
}

bool CustomProperties::getPropertyMap(std::uint32_t kind, PropertyMap &map) const
{
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end())
        return false;
    // The map is copied; on false it is left as it was.
    map = found->second;
    return true;
}

CustomProperties::PropertyMap *CustomProperties::getPropertyMap(std::uint32_t kind)
{
    auto found = m_kinds.find(kind);
    return found == m_kinds.end() ? nullptr : &found->second;
}

bool CustomProperties::getObjectMap(std::uint32_t kind, const QString &name, ValueMap &map) const
{
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end())
        return false;
    auto property = found->second.find(name);
    if (property == found->second.end())
        return false;
    map = property->second;
    return true;
}

CustomProperties::ValueMap *CustomProperties::getObjectMap(std::uint32_t kind, const QString &name)
{
    return getObjectMap(getPropertyMap(kind), name);
}

// Because it takes a map that may be null, the kind-and-name overload can chain it onto
// getPropertyMap without a check of its own.
CustomProperties::ValueMap *CustomProperties::getObjectMap(PropertyMap *properties,
                                                           const QString &name)
{
    if (!properties)
        return nullptr;
    auto found = properties->find(name);
    return found == properties->end() ? nullptr : &found->second;
}

QString CustomProperties::getPropertyValue(std::uint32_t kind, const QString &name,
                                           const StreamBitSet &objects) const
{
    // Copies the whole value map of the property.
    ValueMap values;
    if (!getObjectMap(kind, name, values))
        return QString();
    auto valueOf = [&](std::size_t id) {
        auto found = values.find(static_cast<std::uint32_t>(id));
        return found == values.end() ? QString() : found->second;
    };
    std::size_t bit = objects.find_first();
    if (bit == StreamBitSet::npos)
        return QString();
    // Objects without a value count as empty text. Example: objects {3, 7} with values {3: "A"};
    // object 3 gives "A", object 7 gives empty, they differ, and the answer is empty. An empty
    // answer therefore stands for no selection, no such property, differing values or all values
    // empty.
    const QString shared = valueOf(bit);
    for (bit = objects.find_next(bit); bit != StreamBitSet::npos; bit = objects.find_next(bit)) {
        if (valueOf(bit) != shared)
            return QString();
    }
    return shared;
}

bool CustomProperties::storeValue(ValueMap &values, std::uint32_t objectId, const QString &value,
                                  const QString &name)
{
    // An existing value is replaced even when the property is at its limit, since that adds no
    // entry.
    auto found = values.find(objectId);
    if (found != values.end()) {
        found->second = value;
        return true;
    }
    if (values.size() >= MaxValues) {
        reportFull("value not stored, too many values", name, MaxValues);
        return false;
    }
    values.emplace(objectId, value);
    return true;
}

bool CustomProperties::setPropertyValue(std::uint32_t kind, const QString &name,
                                        const StreamBitSet &objects, const QString &value)
{
    ValueMap *values = getObjectMap(kind, name);
    // A missing kind or property stores nothing, yet the answer is true.
    if (!values)
        return true;
    // allStored turns false on the first failure, but the loop carries on, so objects that already
    // hold a value are still updated.
    bool allStored = true;
    for (std::size_t bit = objects.find_first(); bit != StreamBitSet::npos;
         bit = objects.find_next(bit)) {
        const std::uint32_t id = static_cast<std::uint32_t>(bit);
        // An empty value removes the object's entry, which getPropertyValue reads as empty.
        if (value.isEmpty())
            values->erase(id);
        else if (!storeValue(*values, id, value, name))
            allStored = false;
    }
    return allStored;
}

CustomProperties::StringMap CustomProperties::getObjectProperties(std::uint32_t kind,
                                                                  std::uint32_t objectId) const
{
    StringMap result;
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end())
        return result;
    // Only properties that hold a value for the object appear in the result.
    for (const auto &property : found->second) {
        auto value = property.second.find(objectId);
        if (value != property.second.end())
            result.emplace(property.first, value->second);
    }
    return result;
}

void CustomProperties::addObject(std::uint32_t kind, std::uint32_t objectId,
                                 const StringMap &values)
{
    PropertyMap *properties = getPropertyMap(kind);
    // An unknown kind takes nothing; unlike addPropertyName, this does not create the kind.
    if (!properties)
        return;
    for (const auto &entry : values) {
        if (entry.second.isEmpty())
            continue;
        auto property = properties->find(entry.first);
        if (property != properties->end()) {
            // A value the object already has is kept, not overwritten.
            if (!property->second.count(objectId))
                storeValue(property->second, objectId, entry.second, entry.first);
        } else if (properties->size() >= MaxProperties) {
            // Names not yet in the kind are created with just this object's value, as long as the
            // kind has fewer than MaxProperties properties.
            reportFull("not added, too many properties of this kind", entry.first, MaxProperties);
        } else {
            (*properties)[entry.first].emplace(objectId, entry.second);
        }
    }
}

CustomProperties::StringMap CustomProperties::removeObject(std::uint32_t kind,
                                                           std::uint32_t objectId)
{
    StringMap removed;
    PropertyMap *properties = getPropertyMap(kind);
    if (!properties)
        return removed;
    // Properties emptied here stay in place, so addObject can later put the values back into them.
    for (auto &property : *properties) {
        auto value = property.second.find(objectId);
        if (value != property.second.end()) {
            removed.emplace(property.first, value->second);
            property.second.erase(value);
        }
    }
    return removed;
}

void CustomProperties::duplicateObject(std::uint32_t kind, std::uint32_t sourceId,
                                       std::uint32_t newId)
{
    PropertyMap *properties = getPropertyMap(kind);
    if (!properties)
        return;
    for (auto &property : *properties) {
        auto source = property.second.find(sourceId);
        // A value already present under newId is kept, and the copy is subject to MaxValues.
        if (source != property.second.end() && !property.second.count(newId))
            storeValue(property.second, newId, QString(source->second), property.first);
    }
}
