/*
 * Desktop form of the platform layer: it keeps one shared set of node network settings, reads and
 * writes them as keyword lines in a text file, keeps a project load counter in a file in the data
 * folder, and answers hardware queries with fixed values or does nothing. initialise sets the log
 * level, the switch byte and the power-on time, and makes the resource folder; before it runs,
 * getLastPowerOnTimeUTC and getDipSwitches both give 0. Settings flow from
 * loadNodeSettingsFromDisk through parseLine into the caller's object, and back out through
 * saveNodeSettingsToDisk in the form parseLine reads.
 */
#include "frelm_core/hardware_platform.h"

#include "frelm_core/logging.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cctype>
#include <cstring>
#include <mutex>

namespace {

// The level given to _gLog for every line of logNodeSettings.
constexpr std::uint32_t InfoLevel = 132;

// Set by setOpenClDevice and read back by the two getters.
int openClPlatformIndex = 0;
int openClDeviceIndex = 0;
std::time_t powerOnTime = 0;
std::uint8_t switchByte = 0;

int byteOf(std::uint32_t address, int shift)
{
    return int((address >> shift) & 0xFF);
}

// Puts an address together from its four dotted numbers; a number outside 0-255 cannot be
// part of an address, so the whole address is refused rather than spilling into its
// neighbour.
bool makeAddress(const int parts[4], std::uint32_t &address)
{
    for (int i = 0; i < 4; ++i) {
        if (parts[i] < 0 || parts[i] > 255)
            return false;
    }
    address = std::uint32_t(parts[0]) << 24 | std::uint32_t(parts[1]) << 16
              | std::uint32_t(parts[2]) << 8 | std::uint32_t(parts[3]);
    return true;
}

bool startsWith(const char *line, const char *keyword)
{
    // Compares only the keyword's length, so any line that begins with the keyword matches.
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void parseDigest(const char *text, std::array<std::uint8_t, 32> &digest)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    std::array<std::uint8_t, 32> decoded{};
    int digits = 0;
    // Looks at no more than the first 64 characters after the blanks, skipping non-hex ones. Each
    // pair of hex digits fills one byte, high nibble first. The digest is replaced only when all
    // 64 characters were hex digits; a shorter or broken value leaves it unchanged.
    for (int i = 0; i < 64 && text[i] != '\0'; ++i) {
        const int value = hexValue(text[i]);
        if (value < 0)
            continue;
        decoded[static_cast<std::size_t>(digits / 2)] =
            static_cast<std::uint8_t>(decoded[static_cast<std::size_t>(digits / 2)] << 4 | value);
        ++digits;
    }
    if (digits == 64)
        digest = decoded;
}

// Sets only the fields its keyword names and ignores unknown lines, so fields missing from the
// file keep the values the caller passed in.
void parseLine(const char *line, Hardware::PersistentNodeSettings &settings)
{
    int n[12];
    std::uint32_t address = 0;

    if (startsWith(line, "ip")) {
        const int count =
            std::sscanf(line, "ip %3d.%3d.%3d.%3d %3d.%3d.%3d.%3d %3d.%3d.%3d.%3d", &n[0], &n[1],
                        &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10], &n[11]);
        // A valid address turns DHCP off. The mask is taken only after a valid address, and the
        // gateway only after a valid mask; a bad first address drops the whole line.
        if (count >= 4) {
            if (!makeAddress(n, address))
                return;
            settings.address = address;
            settings.dhcp = false;
            if (count >= 8 && makeAddress(n + 4, address)) {
                settings.subnetMask = address;
                if (count >= 12 && makeAddress(n + 8, address))
                    settings.defaultGateway = address;
            }
        } else if (startsWith(line, "ip dhcp")) {
            // Reached for "ip dhcp", where the first %3d fails at once and count is 0.
            settings.dhcp = true;
        }
    } else if (startsWith(line, "ntp")) {
        const int count =
            std::sscanf(line, "ntp %3d.%3d.%3d.%3d %d", &n[0], &n[1], &n[2], &n[3], &n[4]);
        if (count >= 4 && makeAddress(n, address)) {
            settings.ntpServer = address;
            settings.ntp = true;
            if (count >= 5)
                settings.ntpInterval = n[4];
        }
    } else if (startsWith(line, "syslog")) {
        if (std::sscanf(line, "syslog %3d.%3d.%3d.%3d", &n[0], &n[1], &n[2], &n[3]) == 4
            && makeAddress(n, address)) {
            settings.syslogServer = address;
            settings.remoteLogging = true;
        }
    } else if (startsWith(line, "loglevel")) {
        // %1d reads one digit: "loglevel 7" gives 7, and "loglevel 12" gives 1.
        if (std::sscanf(line, "loglevel %1d", &n[0]) == 1)
            settings.logLevel = static_cast<std::uint8_t>(n[0]);
    } else if (startsWith(line, "watchdog off")) {
        settings.watchdog = false;
    } else if (startsWith(line, "pwdhash")) {
        parseDigest(line + std::strlen("pwdhash"), settings.passwordDigest);
    } else if (startsWith(line, "http ")) {
        // The space after "http" keeps "https" lines out of this branch.
        if (std::sscanf(line, "http %d", &n[0]) == 1)
            settings.httpPort = static_cast<std::uint16_t>(n[0]);
    } else if (startsWith(line, "https ")) {
        if (std::sscanf(line, "https %d", &n[0]) == 1)
            settings.httpsPort = static_cast<std::uint16_t>(n[0]);
    } else if (startsWith(line, "dns1")) {
        if (std::sscanf(line, "dns1 %3d.%3d.%3d.%3d", &n[0], &n[1], &n[2], &n[3]) == 4
            && makeAddress(n, address))
            settings.dnsServer1 = address;
    } else if (startsWith(line, "dns2")) {
        if (std::sscanf(line, "dns2 %3d.%3d.%3d.%3d", &n[0], &n[1], &n[2], &n[3]) == 4
            && makeAddress(n, address))
            settings.dnsServer2 = address;
    }
}

void writeAddress(std::FILE *file, std::uint32_t address)
{
    // The inverse of makeAddress, top byte first.
    std::fprintf(file, "%d.%d.%d.%d", byteOf(address, 24), byteOf(address, 16), byteOf(address, 8),
                 byteOf(address, 0));
}

QString loadAttemptsPath()
{
    return Hardware::getDataPath() + QStringLiteral("/load_attempts.cfg");
}

bool parseCount(const QByteArray &content, int &count)
{
    bool ok = false;
    // Trimmed so that a trailing newline still parses; count is left alone on failure.
    const int value = content.trimmed().toInt(&ok);
    if (ok)
        count = value;
    return ok;
}

} // namespace

namespace Hardware {

bool PersistentNodeSettings::hasPassword() const
{
    // True as soon as one byte is set; saveNodeSettingsToDisk writes a pwdhash line only then.
    for (std::uint8_t b : passwordDigest) {
        if (b != 0)
            return true;
    }
    return false;
}

bool PersistentNodeSettings::operator==(const PersistentNodeSettings &o) const
{
    // Compares every field, including the whole digest.
    return address == o.address && subnetMask == o.subnetMask && defaultGateway == o.defaultGateway
           && dhcp == o.dhcp && watchdog == o.watchdog && logLevel == o.logLevel
           && remoteLogging == o.remoteLogging && syslogServer == o.syslogServer && ntp == o.ntp
           && ntpServer == o.ntpServer && ntpInterval == o.ntpInterval
           && passwordDigest == o.passwordDigest && httpPort == o.httpPort
           && httpsPort == o.httpsPort && dnsServer1 == o.dnsServer1 && dnsServer2 == o.dnsServer2;
}

QString getDataPath()
{
    // The writable per-application data folder from QStandardPaths; it may not exist until
    // initialise makes the resource folder under it.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString getResourcePath()
{
    return getDataPath() + QStringLiteral("/files");
}

void initialise(NetworkEventCallback)
{
    // Acts on the shared settings object; the callback is not kept.
    getNodeSettings().logLevel = 5;
    switchByte = 1;
    const QString resources = getResourcePath();
    if (!QDir(resources).exists())
        QDir().mkpath(resources);
    powerOnTime = std::time(nullptr);
}

void cleanup(bool)
{
    // fflush(nullptr) flushes every open C output stream before the interface is halted.
    std::fflush(nullptr);
    Network::haltInterface(0);
}

std::time_t getLastPowerOnTimeUTC()
{
    return powerOnTime;
}

int getOpenClPlatformIndex()
{
    return openClPlatformIndex;
}

int getOpenClDeviceIndex()
{
    return openClDeviceIndex;
}

PersistentNodeSettings &getNodeSettings()
{
    // One object for the whole process, made at the first call.
    static PersistentNodeSettings settings;
    return settings;
}

void setNodeSettings(const PersistentNodeSettings &) {}

void loadNodeSettingsFromDisk(std::FILE *file, PersistentNodeSettings &settings)
{
    if (!file)
        return;
    char line[128];
    // fgets stops at 127 characters, so a longer line is parsed in pieces, each on its own.
    while (std::fgets(line, sizeof line, file))
        parseLine(line, settings);
}

void saveNodeSettingsToDisk(std::FILE *file, const PersistentNodeSettings &s)
{
    if (!file)
        return;
    // Uses the keyword format that parseLine reads; the extra blank after the address is harmless
    // because a space in the sscanf format matches any run of blanks.
    if (s.dhcp) {
        std::fputs("ip dhcp\n", file);
    } else {
        std::fputs("ip ", file);
        writeAddress(file, s.address);
        std::fputs("  ", file);
        writeAddress(file, s.subnetMask);
        std::fputs(" ", file);
        writeAddress(file, s.defaultGateway);
        std::fputs("\n", file);
    }
    if (s.ntp) {
        std::fputs("ntp ", file);
        writeAddress(file, s.ntpServer);
        std::fprintf(file, " %d\n", int(s.ntpInterval));
    }
    if (s.remoteLogging) {
        std::fputs("syslog ", file);
        writeAddress(file, s.syslogServer);
        std::fputs("\n", file);
    }
    // Written every time, whereas the ports are written only when they are not 80 and 443, and the
    // DNS servers only when non-zero.
    std::fprintf(file, "loglevel %1d\n", int(s.logLevel));
    if (!s.watchdog)
        std::fputs("watchdog off\n", file);
    if (s.hasPassword()) {
        std::fputs("pwdhash ", file);
        // Two lowercase hex digits per byte, 64 in all, as parseDigest expects.
        for (std::uint8_t b : s.passwordDigest)
            std::fprintf(file, "%02x", unsigned(b));
        std::fputs("\n", file);
    }
    if (s.httpPort != 80)
        std::fprintf(file, "http %d\n", int(s.httpPort));
    if (s.httpsPort != 443)
        std::fprintf(file, "https %d\n", int(s.httpsPort));
    if (s.dnsServer1 != 0) {
        std::fputs("dns1 ", file);
        writeAddress(file, s.dnsServer1);
        std::fputs("\n", file);
    }
    if (s.dnsServer2 != 0) {
        std::fputs("dns2 ", file);
        writeAddress(file, s.dnsServer2);
        std::fputs("\n", file);
    }
    // Flushed before returning; closing the file stays with the caller.
    std::fflush(file);
}

void logNodeSettings(const PersistentNodeSettings &s, bool brief)
{
    auto logAddress = [](const char *label, std::uint32_t a) {
        Logging::_gLog(InfoLevel, "%s: %d.%d.%d.%d\n", label, byteOf(a, 24), byteOf(a, 16),
                       byteOf(a, 8), byteOf(a, 0));
    };
    auto onOff = [](bool on) { return on ? "On" : "Off"; };

    logAddress("IP address", s.address);
    logAddress("Subnet mask", s.subnetMask);
    logAddress("Default Gateway", s.defaultGateway);
    Logging::_gLog(InfoLevel, "DHCP: %s\n", onOff(s.dhcp));
    // Brief output stops after the address lines and DHCP.
    if (brief)
        return;

    const std::uint32_t d1 = s.dnsServer1, d2 = s.dnsServer2;
    // Both servers share one line; a single non-zero server is logged alone, and nothing is logged
    // when both are zero.
    if (d1 != 0 && d2 != 0) {
        Logging::_gLog(InfoLevel, "DNS servers: %d.%d.%d.%d, %d.%d.%d.%d\n", byteOf(d1, 24),
                       byteOf(d1, 16), byteOf(d1, 8), byteOf(d1, 0), byteOf(d2, 24), byteOf(d2, 16),
                       byteOf(d2, 8), byteOf(d2, 0));
    } else if (d1 != 0 || d2 != 0) {
        logAddress("DNS servers", d1 != 0 ? d1 : d2);
    }
    Logging::_gLog(InfoLevel, "Password Protected: %s\n", s.hasPassword() ? "Yes" : "No");
    Logging::_gLog(InfoLevel, "Watchdog: %s\n", onOff(s.watchdog));
    Logging::_gLog(InfoLevel, "Log level: %d\n", int(s.logLevel));
    Logging::_gLog(InfoLevel, "Remote logging: %s\n", onOff(s.remoteLogging));
    logAddress("Remote logging IP address", s.syslogServer);
    Logging::_gLog(InfoLevel, "NTP: %s\n", onOff(s.ntp));
    logAddress("NTP server address", s.ntpServer);
    if (s.ntpInterval != 0)
        Logging::_gLog(InfoLevel, "NTP interval: %ds\n", int(s.ntpInterval));
    Logging::_gLog(InfoLevel, "Web server: http %d, https %d\n", int(s.httpPort), int(s.httpsPort));
}

int getProjectLoadAttemptsCount()
{
    QFile file(loadAttemptsPath());
    // A missing file, or content that is not a number, counts as 0 attempts.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    return parseCount(file.readAll(), count) ? count : 0;
}

void incrementProjectLoadAttemptsCount()
{
    QFile file(loadAttemptsPath());
    // ReadWrite creates the file when it is missing.
    if (!file.open(QIODevice::ReadWrite))
        return;
    int count = 0;
    // Missing or unreadable content starts over at 1. The condition runs before count + 1, so the
    // addition uses the parsed value.
    count = parseCount(file.readAll(), count) ? count + 1 : 1;
    // Truncated first: a shorter number written over a longer one must not leave the old
    // digits behind it.
    if (!file.resize(0) || !file.seek(0))
        return;
    file.write(QByteArray::number(count));
    file.flush();
}

void resetProjectLoadAttemptsCount()
{
    // Removing the file makes the next get give 0 and the next increment write 1.
    QFile::remove(loadAttemptsPath());
}

int getRevision()
{
    return 1;
}

std::string getSerial()
{
    return std::string();
}

int getMaxChannels()
{
    return 0;
}

void getBootloaderVersion(std::uint8_t &major, std::uint8_t &minor, std::uint8_t &patch)
{
    major = 1;
    minor = 0;
    patch = 0;
}

int getMemoryCardStatus()
{
    return 0;
}

std::uint64_t getMemoryCardSize()
{
    return 0x10000000;
}

void formatMemoryCard()
{
    _gDebugPrint("Format memory card\n");
}

int getDipSwitches()
{
    // switchByte is 1 after initialise, so this gives 4 from then on and 0 before.
    return (switchByte & 1) ? 4 : 0;
}

int getManagementNetworkInterface()
{
    return 0;
}

void setManagementNetworkInterface(int) {}

int getResetReason()
{
    return 0;
}

const char *getResetReasonString(int reason)
{
    // getResetReason gives 0 here, which maps to the first text; any value past 2 gives "Unknown".
    switch (reason) {
    case 0: return "Hardware Reset";
    case 1: return "Software Reset";
    case 2: return "Watchdog";
    default: return "Unknown";
    }
}

int getCurrentBootPartition()
{
    return 0;
}

void setCurrentBootPartition(int) {}

MemoryUsage getMemoryUsage()
{
    return MemoryUsage();
}

Readings getTemperature()
{
    // Each reader has its own mutex, so calls to the same reader run one at a time; the result is
    // a default-constructed value.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    return Readings();
}

Readings getFanSpeeds()
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    return Readings();
}

void reset(bool, int)
{
    // A desktop has no hardware to reset, and waiting for an outside reset would hang the
    // program, so both forms return at once.
}

void setLed(int) {}
void clearLed(int) {}
void setActiveLed(bool) {}
void setDriverLed(int, bool) {}
void inhibitDriverLeds(bool) {}
void overrideWatchdogTimeout(int) {}
void clearWatchdogTimeoutOverride() {}
void tickleWatchdog() {}
void panic() {}

} // namespace Hardware

// Lies outside the Hardware namespace; it sets the file-level indices that the two getters return.
void setOpenClDevice(int platformIndex, int deviceIndex)
{
    openClPlatformIndex = platformIndex;
    openClDeviceIndex = deviceIndex;
}
