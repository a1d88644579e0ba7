/*
 * Stores each key under a group named by the dotted software version, as in "2.4.4.RC2/key". Reads
 * that miss the own group search older versions' groups newest first, copy a found value into the
 * own group, and stop after a version whose flag says it did not inherit. Group names found in the
 * store are parsed back into versions at construction, and a reset request stored for the own
 * version clears the whole store then.
 */
#include "frelm_core/versioned_settings.h"

#include <QRegularExpression>
#include <QSettings>

#include <set>
#include <tuple>

const SoftwareVersion SoftwareVersion::currentVersion{2, 4, 4, SoftwareVersion::Final};

namespace {

const QString kClearSettingsOnStartup = QStringLiteral("ClearSettingsOnStartup");
const QString kInheritsOlderVersions = QStringLiteral("InheritsOlderVersions");

// Final releases sort after release candidates, which sort after betas, then debug builds.
int kindRank(std::uint8_t release)
{
    // The top two bits of release select the kind: bits 00 give rank 3 and bits 11 give rank 0, so
    // a higher kind value sorts earlier.
    return 3 - (release >> 6);
}

} // namespace

bool operator<(const SoftwareVersion &a, const SoftwareVersion &b)
{
    // Major, minor and patch compare first, then kind rank, then the release number in the low six
    // bits, so RC2 sorts before RC3 of the same patch.
    return std::make_tuple(a.majorVersion, a.minorVersion, a.patch, kindRank(a.release),
                           a.release & 0x3F)
           < std::make_tuple(b.majorVersion, b.minorVersion, b.patch, kindRank(b.release),
                             b.release & 0x3F);
}

bool operator==(const SoftwareVersion &a, const SoftwareVersion &b)
{
    return a.majorVersion == b.majorVersion && a.minorVersion == b.minorVersion
           && a.patch == b.patch && a.release == b.release;
}

QByteArray versionText(const SoftwareVersion &version, bool dotted)
{
    QByteArray text =
        QByteArray::number(version.majorVersion) + '.' + QByteArray::number(version.minorVersion);
    // Without dots a zero patch is dropped: 2.4.0 gives "2.4" but dotted gives "2.4.0".
    if (dotted || version.patch != 0)
        text += '.' + QByteArray::number(version.patch);
    if (version.release >= SoftwareVersion::ReleaseCandidate) {
        // A release candidate numbered 2 of 2.4.1 gives "2.4.1.RC2" dotted and "2.4.1 RC2"
        // otherwise.
        text += dotted ? '.' : ' ';
        if (version.release < SoftwareVersion::Beta)
            text += "RC";
        else if (version.release < SoftwareVersion::Debug)
            text += "BETA";
        else
            text += "DEBUG";
        text += QByteArray::number(version.release & 0x3F);
    }
    return text;
}

SoftwareVersion parseSoftwareVersion(const QString &text)
{
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d+)\\.(\\d+)(?:\\.(\\d+))?(?:[ \\.](RC|BETA|DEBUG)(\\d+))?")));
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return SoftwareVersion();

    // Numbers keep their low 8 bits; digits that do not convert (overflow) give 0.
    const auto lowByte = [&match](int capture) {
        // For example "300" gives 300 & 0xFF = 44; an absent capture is empty and gives 0.
        return static_cast<std::uint8_t>(match.captured(capture).toUInt() & 0xFF);
    };
    SoftwareVersion version;
    version.majorVersion = lowByte(1);
    version.minorVersion = lowByte(2);
    version.patch = lowByte(3);
    const QString kind = match.captured(4);
    std::uint8_t kindBits = 0;
    if (kind == QLatin1String("RC"))
        kindBits = SoftwareVersion::ReleaseCandidate;
    else if (kind == QLatin1String("BETA"))
        kindBits = SoftwareVersion::Beta;
    else if (kind == QLatin1String("DEBUG"))
        kindBits = SoftwareVersion::Debug;
    // Release numbers above 63 spill into the kind bits.
    version.release = static_cast<std::uint8_t>(kindBits | lowByte(5));
    return version;
}

VersionedSettings::VersionedSettings(const SoftwareVersion &version, QObject *parent)
    : QObject(parent),
      m_store(std::make_unique<QSettings>()),
      m_version(version)
{
    initialise();
}

VersionedSettings::VersionedSettings(const QString &organisation, const QString &application,
                                     const SoftwareVersion &version, QObject *parent)
    : QObject(parent),
      m_store(std::make_unique<QSettings>(organisation, application)),
      m_version(version)
{
    initialise();
}

VersionedSettings::~VersionedSettings() = default;

VersionedSettings &VersionedSettings::get()
{
    // Built on first call and destroyed at program exit.
    static VersionedSettings instance(SoftwareVersion::currentVersion);
    return instance;
}

void VersionedSettings::initialise()
{
    findOlderVersions();

    // Only the own version's request counts here: an older release asking for a reset
    // must not wipe the settings of a newer one.
    const QVariant clear = m_store->value(mappedKey(kClearSettingsOnStartup));
    // A missing key is null and leaves the store alone.
    if (!clear.isNull() && clear.toBool()) {
        // Clearing removes every version's groups; writing InheritsOlderVersions false then stops
        // newer versions from searching past this one.
        m_store->clear();
        setValue(kClearSettingsOnStartup, false);
        setValue(kInheritsOlderVersions, false);
    }
}

void VersionedSettings::findOlderVersions()
{
    // A null own version keeps keys unmapped and collects no older versions.
    if (m_version.isNull())
        return;
    m_olderVersions.clear();

    const QStringList groups = m_store->childGroups();
    for (const QString &group : groups) {
        const SoftwareVersion version = parseSoftwareVersion(group);
        // Only groups that parse as a strictly older version count; other groups, this version and
        // newer ones are skipped.
        if (version.isNull() || !(version < m_version))
            continue;
        // Group names such as "2.4" and "2.4.0" parse to the same version; the first listed wins.
        if (m_olderVersions.count(version))
            continue;
        const QVariant inherits = m_store->value(mappedKey(kInheritsOlderVersions, version));
        // A version without the flag counts as inheriting.
        m_olderVersions.emplace(version, inherits.isNull() ? true : inherits.toBool());
    }
}

QString VersionedSettings::mappedKey(const QString &key, const SoftwareVersion &version) const
{
    // A null argument means the own version.
    const SoftwareVersion &mapping = version.isNull() ? m_version : version;
    if (mapping.isNull())
        return key;
    return QString::fromLatin1(versionText(mapping, true)) + QLatin1Char('/') + key;
}

void VersionedSettings::setValue(const QString &key, const QVariant &value)
{
    m_store->setValue(mappedKey(key), value);
}

QVariant VersionedSettings::value(const QString &key, const QVariant &defaultValue,
                                  bool inherit) const
{
    const QVariant own = m_store->value(mappedKey(key));
    if (!own.isNull())
        return own;

    if (inherit) {
        // Reverse map order goes newest first: with own 2.4.4 and older 2.4.3 and 2.4.1, 2.4.3 is
        // checked before 2.4.1 unless 2.4.3 did not inherit.
        for (auto it = m_olderVersions.rbegin(); it != m_olderVersions.rend(); ++it) {
            const QVariant older = m_store->value(mappedKey(key, it->first));
            if (!older.isNull()) {
                // The copy goes into the own group so later reads find it there directly.
                m_store->setValue(mappedKey(key), older);
                return older;
            }
            // A version that did not inherit is itself searched, but the versions before it are
            // not.
            if (!it->second)
                break;
        }
    }
    return defaultValue;
}

void VersionedSettings::remove(const QString &key, bool allVersions)
{
    m_store->remove(mappedKey(key));
    if (!allVersions)
        return;
    // Every known older version loses the key, whatever its inherit flag.
    for (const auto &older : m_olderVersions)
        m_store->remove(mappedKey(key, older.first));
}

QStringList VersionedSettings::childKeys(const QString &key, bool inherit)
{
    QStringList result;
    std::set<QString> seen;
    for (const QString &name : internalChildKeys(mappedKey(key))) {
        result.append(key + QLatin1Char('/') + name);
        seen.insert(name);
    }

    if (inherit) {
        for (auto it = m_olderVersions.rbegin(); it != m_olderVersions.rend(); ++it) {
            for (const QString &child : internalChildKeys(mappedKey(key, it->first))) {
                // The last path segment names the key within the group.
                const QString name = child.section(QLatin1Char('/'), -1);
                // Names present in the own group or a newer version take precedence.
                if (seen.count(name))
                    continue;
                const QString ownKey = key + QLatin1Char('/') + name;
                const QVariant older = m_store->value(mappedKey(ownKey, it->first));
                if (older.isNull())
                    continue;
                // Copied as in value(), so later reads find the key in the own group.
                m_store->setValue(mappedKey(ownKey), older);
                result.append(ownKey);
                seen.insert(name);
            }
            if (!it->second)
                break;
        }
    }
    return result;
}

QStringList VersionedSettings::internalChildKeys(const QString &group) const
{
    m_store->beginGroup(group);
    const QStringList keys = m_store->childKeys();
    m_store->endGroup();
    return keys;
}

void VersionedSettings::resetAllSettingsOnStartup()
{
    // The request takes effect when the next VersionedSettings object for this version is
    // constructed.
    setValue(kClearSettingsOnStartup, true);
}
