#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QString>
#include <QStringList>

#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"

// The users' own named properties of objects, with one text value per object (misc object
// 10). An object kind is the number of the array that stores such objects.
class CustomProperties : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(203)

public:
    using ValueMap = std::map<std::uint32_t, QString>; // object id -> value
    using PropertyMap = std::map<QString, ValueMap>;   // property name -> values
    using StringMap = std::map<QString, QString>;      // property name -> value

    // Limits of the stream's counts.
    static constexpr std::size_t MaxKinds = 255;
    static constexpr std::size_t MaxProperties = 255;
    static constexpr std::size_t MaxValues = 65535;

    CustomProperties() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    static std::vector<std::uint32_t> getSupportedArrays();

    // False (and a log line) when the kind or the property would not fit the stream.
    bool addPropertyName(std::uint32_t kind, const QString &name);
    void removePropertyName(std::uint32_t kind, const QString &name);
    void editPropertyName(std::uint32_t kind, const QString &oldName, const QString &newName);
    QStringList getPropertyList(std::uint32_t kind) const;

    bool getPropertyMap(std::uint32_t kind, PropertyMap &map) const;
    PropertyMap *getPropertyMap(std::uint32_t kind);

    bool getObjectMap(std::uint32_t kind, const QString &name, ValueMap &map) const;
    ValueMap *getObjectMap(std::uint32_t kind, const QString &name);
    static ValueMap *getObjectMap(PropertyMap *properties, const QString &name);

    QString getPropertyValue(std::uint32_t kind, const QString &name,
                             const StreamBitSet &objects) const;
    // False (and a log line) when some objects got no value because the property is full.
    bool setPropertyValue(std::uint32_t kind, const QString &name, const StreamBitSet &objects,
                          const QString &value);

    StringMap getObjectProperties(std::uint32_t kind, std::uint32_t objectId) const;
    void addObject(std::uint32_t kind, std::uint32_t objectId, const StringMap &values);
    StringMap removeObject(std::uint32_t kind, std::uint32_t objectId);
    void duplicateObject(std::uint32_t kind, std::uint32_t sourceId, std::uint32_t newId);

    const std::map<std::uint32_t, PropertyMap> &kinds() const { return m_kinds; }

private:
    // Stores a value for an object unless the property already holds the most values the
    // stream can count; false then.
    static bool storeValue(ValueMap &values, std::uint32_t objectId, const QString &value,
                           const QString &name);

    std::map<std::uint32_t, PropertyMap> m_kinds;
};
