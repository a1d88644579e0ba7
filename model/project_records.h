#pragma once

#include <cstdint>
#include <map>
#include <set>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/layout.h"
#include "model/value_tags.h"

class InStream;
class OutStream;

// One latitude or longitude.
struct GeoCoord
{
    std::uint8_t hemisphere = 255; // 0 or 1; 255 = position not set
    std::uint8_t degrees = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;

    bool operator==(const GeoCoord &o) const
    {
        return hemisphere == o.hemisphere && degrees == o.degrees && minutes == o.minutes
               && seconds == o.seconds;
    }
};

InStream &operator>>(InStream &in, GeoCoord &coord);
OutStream &operator<<(OutStream &out, const GeoCoord &coord);
template <>
inline std::uint32_t _getClassTag<GeoCoord>()
{
    return 118;
}

// The start or end rule of daylight-saving time.
struct DaylightSavingRule
{
    std::uint8_t month = 0;         // 1-12
    std::uint8_t weekday = 0;       // day of the week of the change
    std::uint8_t dayOfMonth = 0;    // 0 = the last such weekday of the month
    std::uint8_t timeReference = 0; // 0, 1 or 2 (UTC)
    std::uint16_t minutes = 0;      // time of the change after midnight

    bool operator==(const DaylightSavingRule &o) const
    {
        return month == o.month && weekday == o.weekday && dayOfMonth == o.dayOfMonth
               && timeReference == o.timeReference && minutes == o.minutes;
    }
};

InStream &operator>>(InStream &in, DaylightSavingRule &rule);
OutStream &operator<<(OutStream &out, const DaylightSavingRule &rule);
template <>
inline std::uint32_t _getClassTag<DaylightSavingRule>()
{
    return 119;
}

// Name, free texts, position, time zone, text-slot formats, colours and plan of the
// project (misc object 0).
class ProjectProperties : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(101)

public:
    ProjectProperties() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Store the text with every line feed as a blank: the first show text is infoText1, the
    // second infoText2.
    void setFirstShowText(const QString &text);
    void setSecondShowText(const QString &text);

    QString name;
    QString infoText1;
    QString infoText2;
    QString infoText3;
    std::uint32_t embeddedResourceTypes = 2; // resource types the package carries
    std::uint32_t option120 = 0;
    GeoCoord latitude;
    GeoCoord longitude;
    std::int16_t utcOffsetMinutes = 0;
    QString infoText4;
    DaylightSavingRule dstStart;
    DaylightSavingRule dstEnd;
    bool dstEnabled = false;
    std::uint32_t primaryController = 0xFFFFFFFFu; // none
    std::uint32_t primaryControllerSetting = 0;
    std::int32_t option22 = 0;
    QString timeFormat = QStringLiteral("%X");
    QString dateFormat = QStringLiteral("%x");
    std::uint32_t firstColour = 0xFFFF0000u;
    std::uint32_t secondColour = 0xFF0000FFu;
    std::uint16_t option100 = 0;
    LayoutProperties layoutProperties;
};

// The state of each numbered user-interface feature (misc object 2).
class GuiFeatures : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(100)

public:
    using GuiFeature = int;
    using State = int;

    // The stream counts features in one byte.
    static constexpr int MaxFeatures = 255;

    GuiFeatures();

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // 0 for a feature that is not in the table.
    State getState(GuiFeature feature) const;
    // Only features in the table change; nothing is inserted.
    void setState(GuiFeature feature, State state);

    const std::map<GuiFeature, State> &features() const { return m_features; }

    // Features that have no state 1: a loaded 1 becomes 0.
    static bool isTwoState(GuiFeature feature);

    bool operator==(const GuiFeatures &other) const { return m_features == other.m_features; }
    bool operator!=(const GuiFeatures &other) const { return !(*this == other); }

private:
    std::map<GuiFeature, State> m_features;
};

// Numeric resource keys of old projects and their relative file paths (misc object 12).
// Only read while the resource references of an old project are upgraded.
class ResourceKeys : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(211)

public:
    ResourceKeys() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Empty for key 0xFFFFFFFF and for a key that is not stored.
    QString getResourcePath(std::uint32_t key) const;
    // Every key stored with exactly this path.
    std::set<std::uint32_t> getResourceKeys(const QString &path) const;

    std::map<std::uint32_t, QString> keys;
};

// IPv4 address texts of controllers outside this project (misc object 13).
class NonLocalControllerAddresses : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(212)

public:
    NonLocalControllerAddresses() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    void addAddress(const QString &address);
    void removeAddress(const QString &address);
    bool hasAddress(const QString &address) const;

    const std::set<QString> &addresses() const { return m_addresses; }

private:
    std::set<QString> m_addresses;
};
