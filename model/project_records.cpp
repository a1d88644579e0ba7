/*
 * Streams the project-wide records: properties, GUI feature states, old resource keys and outside
 * controller addresses. Each load reads fields introduced later only when in.version is high
 * enough, so older files leave those fields at their defaults. Each save writes the newest layout
 * with every field, in the same order load reads it, so a saved record reads back through all the
 * version branches. GuiFeatures starts from a built-in default table that load merges into.
 */
#include "model/project_records.h"

#include <cstdio>

#include "frelm_core/logging.h"
#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

// ---------------------------------------------------------------------------------------
// GeoCoord, DaylightSavingRule

InStream &operator>>(InStream &in, GeoCoord &coord)
{
    // The order must match operator<< field for field, because the stream carries no field names.
    return in >> coord.hemisphere >> coord.degrees >> coord.minutes >> coord.seconds;
}

OutStream &operator<<(OutStream &out, const GeoCoord &coord)
{
    return out << coord.hemisphere << coord.degrees << coord.minutes << coord.seconds;
}

InStream &operator>>(InStream &in, DaylightSavingRule &rule)
{
    return in >> rule.month >> rule.weekday >> rule.dayOfMonth >> rule.timeReference
           >> rule.minutes;
}

OutStream &operator<<(OutStream &out, const DaylightSavingRule &rule)
{
    return out << rule.month << rule.weekday << rule.dayOfMonth << rule.timeReference
               << rule.minutes;
}

// ---------------------------------------------------------------------------------------
// ProjectProperties

void ProjectProperties::load(InStream &in)
{
    in >> name >> infoText1 >> infoText2 >> infoText3;
    // Files older than version 80 keep the default of 2 resource types, and files older than
    // version 120 keep option120 at 0.
    if (in.version >= 80)
        in >> embeddedResourceTypes;
    if (in.version >= 120)
        in >> option120;
    in >> latitude >> longitude;
    // Old archives counted the longitude's hemisphere the other way round.
    if (in.version <= 34)
        longitude.hemisphere = longitude.hemisphere == 0 ? 1 : 0;
    in >> utcOffsetMinutes >> infoText4 >> dstStart >> dstEnd >> dstEnabled;
    in >> primaryController >> primaryControllerSetting;
    if (in.version >= 22)
        in >> option22;
    in >> timeFormat >> dateFormat >> firstColour >> secondColour;
    if (in.version >= 100)
        in >> option100;
    // The layout properties come last, matching writeObject at the end of save.
    readObject(in, layoutProperties);
}

void ProjectProperties::save(OutStream &out) const
{
    // The optional fields are always written because saves use the newest version. The longitude's
    // hemisphere is written as it is held in memory, with no reversal.
    out << name << infoText1 << infoText2 << infoText3 << embeddedResourceTypes << option120;
    out << latitude << longitude << utcOffsetMinutes << infoText4 << dstStart << dstEnd
        << dstEnabled;
    out << primaryController << primaryControllerSetting << option22;
    out << timeFormat << dateFormat << firstColour << secondColour << option100;
    writeObject(out, layoutProperties);
}

Archive::ObjectBase *ProjectProperties::clone() const
{
    return new ProjectProperties(*this);
}

// ---------------------------------------------------------------------------------------
// GuiFeatures

namespace {

// Default state of features 0-31.
constexpr int defaultGuiFeatureStates[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2,
                                             1, 1, 0, 2, 0, 1, 1, 0, 2, 1, 1, 2, 0, 1, 0, 0};

} // namespace

GuiFeatures::GuiFeatures()
{
    // The table starts with 32 entries, features 0 to 31. Load can change them but never removes
    // them.
    for (int feature = 0; feature < 32; ++feature)
        m_features[feature] = defaultGuiFeatureStates[feature];
}

bool GuiFeatures::isTwoState(GuiFeature feature)
{
    switch (feature) {
    // None of these listed features has state 1 in the default table above.
    case 14:
    case 15:
    case 18:
    case 19:
    case 20:
    case 23:
    case 24:
    case 27:
    case 28:
    case 30:
    case 31: return true;
    default: return false;
    }
}

void GuiFeatures::load(InStream &in)
{
    // Merges into the defaults: features the stream lacks keep theirs.
    std::uint8_t count = 0;
    in >> count;
    // The count byte allows at most 255 feature-state pairs per load.
    for (int i = 0; i < count; ++i) {
        std::uint8_t feature = 0;
        std::uint8_t state = 0;
        in >> feature >> state;
        State value = state;
        // Example: a stored state 1 for feature 14 is kept as 0. Feature 13 keeps its 1.
        if (value == 1 && isTwoState(feature))
            value = 0;
        auto found = m_features.find(feature);
        if (found != m_features.end()) {
            found->second = value;
        } else if (static_cast<int>(m_features.size()) < MaxFeatures) {
            m_features.emplace(feature, value);
        } else {
            // One more feature could not be counted in the byte of the next save.
            Logging::_gLog(LogLevel::Error,
                           "GUI feature %d dropped: a project holds at most %d features",
                           static_cast<int>(feature), MaxFeatures);
        }
    }
}

void GuiFeatures::save(OutStream &out) const
{
    std::size_t count = m_features.size();
    // The count is clamped so it fits the count byte. The map is ordered, so the features left out
    // would be the highest numbers.
    if (count > static_cast<std::size_t>(MaxFeatures)) {
        Logging::_gLog(LogLevel::Error, "GUI features: only the first %d of %d features saved",
                       MaxFeatures, static_cast<int>(count));
        count = MaxFeatures;
    }
    out << static_cast<std::uint8_t>(count);
    auto it = m_features.begin();
    for (std::size_t i = 0; i < count; ++i, ++it)
        out << static_cast<std::uint8_t>(it->first) << static_cast<std::uint8_t>(it->second);
}

Archive::ObjectBase *GuiFeatures::clone() const
{
    return new GuiFeatures(*this);
}

GuiFeatures::State GuiFeatures::getState(GuiFeature feature) const
{
    auto found = m_features.find(feature);
    // A missing feature reads as 0, which is also a valid stored state.
    return found == m_features.end() ? 0 : found->second;
}

void GuiFeatures::setState(GuiFeature feature, State state)
{
    auto found = m_features.find(feature);
    // Only known features can be set; unknown ones are ignored.
    if (found != m_features.end())
        found->second = state;
}

// ---------------------------------------------------------------------------------------
// ResourceKeys

void ResourceKeys::load(InStream &in)
{
    // The leading word is read only to reach the key table.
    std::uint32_t leading = 0;
    in >> leading; // carries nothing that is still used
    in >> keys;
}

void ResourceKeys::save(OutStream &out) const
{
    // The leading word that load skips, so that a saved table reads back.
    out << static_cast<std::uint32_t>(0);
    out << keys;
}

Archive::ObjectBase *ResourceKeys::clone() const
{
    return new ResourceKeys(*this);
}

QString ResourceKeys::getResourcePath(std::uint32_t key) const
{
    // Key 0xFFFFFFFF gives an empty path without a lookup, even if the table stores that key.
    if (key == 0xFFFFFFFFu)
        return QString();
    auto found = keys.find(key);
    return found == keys.end() ? QString() : found->second;
}

std::set<std::uint32_t> ResourceKeys::getResourceKeys(const QString &path) const
{
    std::set<std::uint32_t> result;
    // Every entry is scanned, so the cost grows with the table. The keys are returned in ascending
    // order.
    for (const auto &entry : keys) {
        if (entry.second == path)
            result.insert(entry.first);
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// NonLocalControllerAddresses

void NonLocalControllerAddresses::load(InStream &in)
{
    // From version 31 on, the addresses are stored as text and read directly.
    if (in.version >= 31) {
        in >> m_addresses;
        return;
    }
    // Old archives kept the addresses as numbers.
    std::set<std::uint32_t> numbers;
    in >> numbers;
    for (const std::uint32_t v : numbers) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(v >> 24),
                      static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                      static_cast<int>(v & 255));
        // The set drops duplicate addresses.
        m_addresses.insert(QString::fromLatin1(text));
    }
}

void NonLocalControllerAddresses::save(OutStream &out) const
{
    out << m_addresses;
}

Archive::ObjectBase *NonLocalControllerAddresses::clone() const
{
    return new NonLocalControllerAddresses(*this);
}

void NonLocalControllerAddresses::addAddress(const QString &address)
{
    m_addresses.insert(address);
}

void NonLocalControllerAddresses::removeAddress(const QString &address)
{
    m_addresses.erase(address);
}

bool NonLocalControllerAddresses::hasAddress(const QString &address) const
{
    return m_addresses.count(address) != 0;
}

void ProjectProperties::setFirstShowText(const QString &text)
{
    infoText1 = singleLineName(text);
}

void ProjectProperties::setSecondShowText(const QString &text)
{
    infoText2 = singleLineName(text);
}
