#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <map>
#include <memory>

class QSettings;

// A release number: major.minor.patch plus a release byte whose top two bits give the
// release kind (0 final, 0x40 RC, 0x80 BETA, 0xC0 DEBUG) and whose low six bits give the
// release number.
struct SoftwareVersion
{
    enum ReleaseKind : std::uint8_t {
        Final = 0x00,
        ReleaseCandidate = 0x40,
        Beta = 0x80,
        Debug = 0xC0
    };

    constexpr SoftwareVersion(std::uint8_t majorNo = 0, std::uint8_t minorNo = 0,
                              std::uint8_t patchNo = 0, std::uint8_t releaseByte = 0)
        : majorVersion(majorNo),
          minorVersion(minorNo),
          patch(patchNo),
          release(releaseByte)
    {}

    std::uint8_t majorVersion = 0;
    std::uint8_t minorVersion = 0;
    std::uint8_t patch = 0;
    std::uint8_t release = 0;

    // The running program's own release.
    static const SoftwareVersion currentVersion;

    // Major, minor and patch all 0 (the release byte is not looked at).
    bool isNull() const { return majorVersion == 0 && minorVersion == 0 && patch == 0; }
};

// Oldest first: by major, minor and patch; for equal numbers DEBUG < BETA < RC < final;
// for equal kinds by release number.
bool operator<(const SoftwareVersion &a, const SoftwareVersion &b);
bool operator==(const SoftwareVersion &a, const SoftwareVersion &b);
inline bool operator!=(const SoftwareVersion &a, const SoftwareVersion &b)
{
    return !(a == b);
}

// "2.5" / "2.5.0" (dotted), "2.5.1 RC2" / "2.5.1.RC2" (dotted).
QByteArray versionText(const SoftwareVersion &version, bool dotted);
// Inverse of versionText for either form; the all-zero version for text that is no version.
SoftwareVersion parseSoftwareVersion(const QString &text);

// Application settings kept per software version: every key lives in the group of the
// version that wrote it. A key missing from the running version's group is looked up in
// the groups of older versions, newest first, and copied forward when found.
class VersionedSettings : public QObject
{
    Q_OBJECT

public:
    // Opens the store of the application's organisation and application names.
    explicit VersionedSettings(const SoftwareVersion &version, QObject *parent = nullptr);
    VersionedSettings(const QString &organisation, const QString &application,
                      const SoftwareVersion &version, QObject *parent = nullptr);
    ~VersionedSettings() override;

    // The process-wide instance for SoftwareVersion::currentVersion; the application's
    // organisation and application names must be set before the first call.
    static VersionedSettings &get();

    void findOlderVersions();

    QString mappedKey(const QString &key, const SoftwareVersion &version = SoftwareVersion()) const;

    void setValue(const QString &key, const QVariant &value);
    // May write the store: a value found under an older version is copied forward.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant(),
                   bool inherit = true) const;
    void remove(const QString &key, bool allVersions = false);
    QStringList childKeys(const QString &key, bool inherit = true);
    QStringList internalChildKeys(const QString &group) const;
    void resetAllSettingsOnStartup();

    const SoftwareVersion &version() const { return m_version; }
    // The older versions found in the store, with their "InheritsOlderVersions" flag.
    const std::map<SoftwareVersion, bool> &olderVersions() const { return m_olderVersions; }

private:
    void initialise();

    std::unique_ptr<QSettings> m_store;
    SoftwareVersion m_version;
    std::map<SoftwareVersion, bool> m_olderVersions;
};
