#pragma once

#include "frelm_core/network.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

// The device layer's view of the machine. On the maker's controllers these operations drive
// LEDs, watchdog, memory card and boot partitions; on a desktop they give fixed answers and
// return at once. What remains is the data folders, the node's persistent network and
// service settings with their text file, and a counter of project load attempts.
namespace Hardware {

// IPv4 addresses have the first number of the dotted form in the top byte.
struct PersistentNodeSettings
{
    std::uint32_t address = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t defaultGateway = 0;
    bool dhcp = true;
    bool watchdog = true;
    std::uint8_t logLevel = 2;
    bool remoteLogging = false;
    std::uint32_t syslogServer = 0;
    bool ntp = false;
    std::uint32_t ntpServer = 0;
    std::int32_t ntpInterval = 0;                  // seconds between time queries; 0 none given
    std::array<std::uint8_t, 32> passwordDigest{}; // all zero: no password
    std::uint16_t httpPort = 80;
    std::uint16_t httpsPort = 443;
    std::uint32_t dnsServer1 = 0;
    std::uint32_t dnsServer2 = 0;

    bool hasPassword() const;
    bool operator==(const PersistentNodeSettings &other) const;
    bool operator!=(const PersistentNodeSettings &other) const { return !(*this == other); }
};

struct MemoryUsage
{
    std::uint32_t total = 0;
    std::uint32_t used = 0;
    std::uint32_t free = 0;
};

using Readings = std::map<std::string, float>;

QString getDataPath();
QString getResourcePath();
void initialise(NetworkEventCallback callback);
void cleanup(bool flag);
std::time_t getLastPowerOnTimeUTC();
int getOpenClPlatformIndex();
int getOpenClDeviceIndex();

PersistentNodeSettings &getNodeSettings();
void setNodeSettings(const PersistentNodeSettings &settings);
void loadNodeSettingsFromDisk(std::FILE *file, PersistentNodeSettings &settings);
void saveNodeSettingsToDisk(std::FILE *file, const PersistentNodeSettings &settings);
void logNodeSettings(const PersistentNodeSettings &settings, bool brief);

int getProjectLoadAttemptsCount();
void incrementProjectLoadAttemptsCount();
void resetProjectLoadAttemptsCount();

int getRevision();
std::string getSerial();
int getMaxChannels();
void getBootloaderVersion(std::uint8_t &major, std::uint8_t &minor, std::uint8_t &patch);
int getMemoryCardStatus();
std::uint64_t getMemoryCardSize();
void formatMemoryCard();
int getDipSwitches();
int getManagementNetworkInterface();
void setManagementNetworkInterface(int index);
int getResetReason();
const char *getResetReasonString(int reason);
int getCurrentBootPartition();
void setCurrentBootPartition(int partition);
MemoryUsage getMemoryUsage();
Readings getTemperature();
Readings getFanSpeeds();
void reset(bool soft, int code);
void setLed(int led);
void clearLed(int led);
void setActiveLed(bool on);
void setDriverLed(int driver, bool on);
void inhibitDriverLeds(bool inhibit);
void overrideWatchdogTimeout(int seconds);
void clearWatchdogTimeoutOverride();
void tickleWatchdog();
void panic();

} // namespace Hardware

void setOpenClDevice(int platformIndex, int deviceIndex);
