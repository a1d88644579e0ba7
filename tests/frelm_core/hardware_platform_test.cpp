/*
 * Tests the text form of node settings, the logged summary of them, the file-backed count of
 * project load attempts, and the fixed answers of the desktop hardware layer. Settings are saved
 * into and loaded from anonymous C temporary files, so the exact text can be compared. Loading
 * starts from a caller-given settings value, and each line changes only the fields it names. Log
 * lines are captured through a plain-function log callback installed just around each call. The
 * attempts tests run in a fixture that points XDG_DATA_HOME at a temporary folder and restores the
 * environment afterwards.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "frelm_core/hardware_platform.h"
#include "frelm_core/logging.h"

namespace {

// Node settings text written to and read from an in-memory C file.
std::string saveToText(const Hardware::PersistentNodeSettings &settings)
{
    // A real FILE* is needed because the save and load functions take C files; rewind moves the
    // position back to the start, where the written text begins.
    std::FILE *file = std::tmpfile();
    Hardware::saveNodeSettingsToDisk(file, settings);
    std::rewind(file);
    std::string text;
    char buffer[256];
    std::size_t n;
    // Reads 256 bytes at a time until fread returns 0 at the end of the file.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// settings is taken by value as the starting point, so callers can check which fields a line
// leaves as they were.
Hardware::PersistentNodeSettings loadFromText(const std::string &text,
                                              Hardware::PersistentNodeSettings settings = {})
{
    std::FILE *file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    Hardware::loadNodeSettingsFromDisk(file, settings);
    std::fclose(file);
    return settings;
}

// Copies at most 32 decoded bytes; a shorter hex string leaves the remaining bytes zero.
std::array<std::uint8_t, 32> digestFromHex(const char *hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    std::array<std::uint8_t, 32> digest{};
    for (int i = 0; i < 32 && i < bytes.size(); ++i)
        digest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bytes[i]);
    return digest;
}

// Mixes upper- and lower-case hex digits so that loading is tested on both; saving writes lower
// case, as the full round-trip test shows.
const char *const Digest64 = "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";

} // namespace

TEST(NodeSettings, DefaultsSaveAsTwoLinesAndLoadUnchanged)
{
    const Hardware::PersistentNodeSettings defaults;
    const std::string text = saveToText(defaults);
    // Default settings save as only the ip dhcp and loglevel lines, and loading that text back
    // changes nothing.
    EXPECT_EQ("ip dhcp\nloglevel 2\n", text);
    EXPECT_EQ(defaults, loadFromText(text));
}

TEST(NodeSettings, StaticAddressLine)
{
    Hardware::PersistentNodeSettings settings;
    settings.dhcp = false;
    // Addresses are 32-bit values with the first dotted number in the highest byte: 0x0A000005 is
    // 10.0.0.5. The saved ip line has two spaces between address and mask.
    settings.address = 0x0A000005;
    settings.subnetMask = 0xFF000000;
    settings.defaultGateway = 0x0A000001;
    EXPECT_EQ("ip 10.0.0.5  255.0.0.0 10.0.0.1\nloglevel 2\n", saveToText(settings));

    const Hardware::PersistentNodeSettings loaded =
        loadFromText("ip 10.0.0.5  255.0.0.0 10.0.0.1\n");
    EXPECT_FALSE(loaded.dhcp);
    EXPECT_EQ(0x0A000005u, loaded.address);
    EXPECT_EQ(0xFF000000u, loaded.subnetMask);
    EXPECT_EQ(0x0A000001u, loaded.defaultGateway);
}

TEST(NodeSettings, EverySettingSavesAndLoadsBack)
{
    Hardware::PersistentNodeSettings settings;
    settings.dhcp = false;
    settings.address = 0xC0A80114;
    settings.subnetMask = 0xFFFFFF00;
    settings.defaultGateway = 0xC0A80101;
    settings.watchdog = false;
    settings.logLevel = 7;
    settings.remoteLogging = true;
    settings.syslogServer = 0xC0A80102;
    settings.ntp = true;
    settings.ntpServer = 0xC0A80103;
    settings.ntpInterval = 3600;
    settings.passwordDigest = digestFromHex(Digest64);
    settings.httpPort = 8080;
    settings.httpsPort = 8443;
    settings.dnsServer1 = 0x08080808;
    settings.dnsServer2 = 0x01010101;

    const std::string text = saveToText(settings);
    // The lines come in a fixed order: ip, ntp, syslog, loglevel, watchdog, pwdhash, http, https,
    // dns1, dns2.
    EXPECT_EQ("ip 192.168.1.20  255.255.255.0 192.168.1.1\n"
              "ntp 192.168.1.3 3600\n"
              "syslog 192.168.1.2\n"
              "loglevel 7\n"
              "watchdog off\n"
              "pwdhash 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n"
              "http 8080\n"
              "https 8443\n"
              "dns1 8.8.8.8\n"
              "dns2 1.1.1.1\n",
              text);
    EXPECT_EQ(settings, loadFromText(text));
}

// change applies to a copy of the starting settings what the line should alter; an empty lambda
// means the line must be ignored.
struct LoadCase
{
    const char *what;
    const char *text;
    void (*change)(Hardware::PersistentNodeSettings &);
};

// Every case starts from before, whose mask and gateway are not the defaults, so a line that keeps
// them can be told apart from one that resets them.
TEST(NodeSettings, LoadingSingleLines)
{
    using S = Hardware::PersistentNodeSettings;
    const std::vector<LoadCase> cases = {
        {"address only keeps mask and gateway", "ip 10.1.2.3\n",
         [](S &s) {
             s.address = 0x0A010203;
             s.dhcp = false;
         }},
        {"address and mask", "ip 10.1.2.3 255.255.0.0\n",
         [](S &s) {
             s.address = 0x0A010203;
             s.subnetMask = 0xFFFF0000;
             s.dhcp = false;
         }},
        {"ip dhcp turns dhcp on", "ip dhcp\n", [](S &s) { s.dhcp = true; }},
        {"loglevel 7", "loglevel 7\n", [](S &s) { s.logLevel = 7; }},
        {"loglevel reads one digit", "loglevel 12\n", [](S &s) { s.logLevel = 1; }},
        {"loglevel letter ignored", "loglevel x\n", [](S &) {}},
        {"http 8080", "http 8080\n", [](S &s) { s.httpPort = 8080; }},
        {"http keeps low 16 bits", "http 65616\n", [](S &s) { s.httpPort = 80; }},
        {"https 444", "https 444\n", [](S &s) { s.httpsPort = 444; }},
        {"ntp without interval", "ntp 1.2.3.4\n",
         [](S &s) {
             s.ntp = true;
             s.ntpServer = 0x01020304;
         }},
        {"ntp with interval", "ntp 1.2.3.4 60\n",
         [](S &s) {
             s.ntp = true;
             s.ntpServer = 0x01020304;
             s.ntpInterval = 60;
         }},
        {"syslog", "syslog 1.2.3.5\n",
         [](S &s) {
             s.remoteLogging = true;
             s.syslogServer = 0x01020305;
         }},
        {"syslog incomplete ignored", "syslog 1.2.3\n", [](S &) {}},
        {"watchdog off", "watchdog off\n", [](S &s) { s.watchdog = false; }},
        {"watchdog on ignored", "watchdog on\n", [](S &) {}},
        {"dns1", "dns1 9.9.9.9\n", [](S &s) { s.dnsServer1 = 0x09090909; }},
        {"dns2", "dns2 9.9.9.8\n", [](S &s) { s.dnsServer2 = 0x09090908; }},
        {"unknown line ignored", "colour blue\n", [](S &) {}},
        {"empty line ignored", "\n", [](S &) {}},
        {"pwdhash of 63 digits ignored",
         "pwdhash 00112233445566778899aabbccddeeff00112233445566778899aabbccddeef\n", [](S &) {}},
        {"pwdhash of 64 digits",
         "pwdhash 00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff\n",
         [](S &s) { s.passwordDigest = digestFromHex(Digest64); }},
        // An address number above 255 makes the address unusable instead of changing the
        // byte above it.
        {"address part above 255 refused", "ip 10.0.0.256\n", [](S &) {}},
        {"mask part above 255 keeps the address only", "ip 10.0.0.5 255.255.256.0 10.0.0.1\n",
         [](S &s) {
             // The address before the refused mask is kept and DHCP is turned off; the gateway
             // after the mask is dropped too.
             s.address = 0x0A000005;
             s.dhcp = false;
         }},
        {"gateway part above 255 refused", "ip 10.0.0.5 255.0.0.0 10.0.0.999\n",
         [](S &s) {
             // The address and mask before the refused gateway are still taken.
             s.address = 0x0A000005;
             s.subnetMask = 0xFF000000;
             s.dhcp = false;
         }},
        {"negative part refused", "dns1 9.9.-1.9\n", [](S &) {}},
        {"ntp server above 255 refused", "ntp 1.2.3.300 60\n", [](S &) {}},
    };
    S before;
    before.subnetMask = 0xFFFFFF00;
    before.defaultGateway = 0xC0A80101;
    for (const auto &c : cases) {
        S expected = before;
        c.change(expected);
        // The saved texts are compared first, because a mismatch there prints readably; the struct
        // comparison then also catches fields the text might not show.
        EXPECT_EQ(saveToText(expected), saveToText(loadFromText(c.text, before))) << c.what;
        EXPECT_EQ(expected, loadFromText(c.text, before)) << c.what;
    }
}

TEST(NodeSettings, LongLinesAreReadInPieces)
{
    // 127 characters of noise, then the rest of the line is read as a line of its own.
    const std::string text = std::string(127, 'x') + "loglevel 4\n";
    EXPECT_EQ(4, loadFromText(text).logLevel);
    Hardware::PersistentNodeSettings settings;
    // A null file is accepted and leaves the settings unchanged.
    Hardware::loadNodeSettingsFromDisk(nullptr, settings);
    EXPECT_EQ(Hardware::PersistentNodeSettings(), settings);
}

namespace {

// Global because the log callback is a plain function; it is non-null only while logged runs.
std::vector<std::string> *capturedLines = nullptr;

void captureLine(std::uint32_t level, long, const char *text, void *)
{
    // Messages at other levels are dropped.
    if (capturedLines && level == 132)
        capturedLines->push_back(text);
}

std::vector<std::string> logged(const Hardware::PersistentNodeSettings &settings, bool brief)
{
    std::vector<std::string> lines;
    capturedLines = &lines;
    // Removing the callback before clearing the pointer means nothing writes into lines after it
    // goes out of scope.
    Logging::installLogCallback(captureLine, nullptr);
    Hardware::logNodeSettings(settings, brief);
    Logging::removeLogCallback(captureLine);
    capturedLines = nullptr;
    return lines;
}

} // namespace

// dhcp keeps its default, so DHCP shows On even with an address set. With only dnsServer2 set, one
// DNS server is listed; the zero dnsServer1 is left out. With ntpInterval at its default, there is
// no interval line.
TEST(NodeSettings, LogLines)
{
    Hardware::PersistentNodeSettings settings;
    settings.address = 0x0A000005;
    settings.subnetMask = 0xFF000000;
    settings.defaultGateway = 0x0A000001;
    settings.dnsServer2 = 0x08080808;

    const std::vector<std::string> brief = {"IP address: 10.0.0.5\n", "Subnet mask: 255.0.0.0\n",
                                            "Default Gateway: 10.0.0.1\n", "DHCP: On\n"};
    EXPECT_EQ(brief, logged(settings, true));

    std::vector<std::string> full = brief;
    full.insert(full.end(), {"DNS servers: 8.8.8.8\n", "Password Protected: No\n", "Watchdog: On\n",
                             "Log level: 2\n", "Remote logging: Off\n",
                             "Remote logging IP address: 0.0.0.0\n", "NTP: Off\n",
                             "NTP server address: 0.0.0.0\n", "Web server: http 80, https 443\n"});
    EXPECT_EQ(full, logged(settings, false));

    settings.dnsServer1 = 0x01010101;
    settings.ntpInterval = 30;
    // A single non-zero byte in the digest is enough to report password protection.
    settings.passwordDigest[31] = 1;
    const std::vector<std::string> lines = logged(settings, false);
    EXPECT_EQ("DNS servers: 1.1.1.1, 8.8.8.8\n", lines.at(4));
    EXPECT_EQ("Password Protected: Yes\n", lines.at(5));
    // The interval line appears once ntpInterval is non-zero, at index 12, right after the NTP
    // server address line, pushing the web server line down.
    EXPECT_EQ("NTP interval: 30s\n", lines.at(12));
}

// Sends the data path into a temporary folder for each test and puts the environment and test mode
// back in TearDown.
class HardwareDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testModeWasOn = QStandardPaths::isTestModeEnabled();
        ASSERT_TRUE(dataHome.isValid());
        previous = qgetenv("XDG_DATA_HOME");
        // Records whether the variable existed at all, so TearDown can unset it instead of leaving
        // it set to an empty value.
        hadPrevious = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        // The toolkit's test mode, which other tests of this program switch on for the whole
        // process, would ignore XDG_DATA_HOME: off for this test, as the tool runs.
        QStandardPaths::setTestModeEnabled(false);
        // Makes sure the file operations below touch the temporary folder and not the user's own
        // data.
        ASSERT_TRUE(Hardware::getDataPath().startsWith(dataHome.path()));
        // The attempts file is written inside the data path, so the folder must exist first.
        QDir().mkpath(Hardware::getDataPath());
    }
    void TearDown() override
    {
        QStandardPaths::setTestModeEnabled(testModeWasOn);
        if (hadPrevious)
            qputenv("XDG_DATA_HOME", previous);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString attemptsFile() const { return Hardware::getDataPath() + "/load_attempts.cfg"; }
    QByteArray attemptsText() const
    {
        QFile file(attemptsFile());
        // "<missing>" lets the tests tell a missing file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeAttempts(const QByteArray &text)
    {
        QFile file(attemptsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dataHome;
    QByteArray previous;
    bool hadPrevious = false;
    bool testModeWasOn = false;
};

// Without a file the count is 0. Each increment rewrites the file as a decimal number, and a reset
// deletes the file.
TEST_F(HardwareDataTest, LoadAttemptsCount)
{
    EXPECT_EQ(0, Hardware::getProjectLoadAttemptsCount());
    for (int i = 0; i < 3; ++i)
        Hardware::incrementProjectLoadAttemptsCount();
    EXPECT_EQ(QByteArray("3"), attemptsText());
    EXPECT_EQ(3, Hardware::getProjectLoadAttemptsCount());
    Hardware::resetProjectLoadAttemptsCount();
    EXPECT_EQ(0, Hardware::getProjectLoadAttemptsCount());
    EXPECT_FALSE(QFile::exists(attemptsFile()));
}

TEST_F(HardwareDataTest, LoadAttemptsFileIsRewrittenWhole)
{
    writeAttempts("99");
    Hardware::incrementProjectLoadAttemptsCount();
    // The stored 99 is read and written back as 99+1.
    EXPECT_EQ(QByteArray("100"), attemptsText());

    // Old text longer than the new count must not survive behind it.
    writeAttempts("not a number at all");
    // Text that is not a number reads as a count of 0.
    EXPECT_EQ(0, Hardware::getProjectLoadAttemptsCount());
    Hardware::incrementProjectLoadAttemptsCount();
    EXPECT_EQ(QByteArray("1"), attemptsText());
    EXPECT_EQ(1, Hardware::getProjectLoadAttemptsCount());
}

TEST_F(HardwareDataTest, InitialiseCreatesResourceFolder)
{
    const std::time_t before = std::time(nullptr);
    Hardware::initialise(nullptr);
    EXPECT_TRUE(QDir(Hardware::getResourcePath()).exists());
    EXPECT_EQ(Hardware::getDataPath() + "/files", Hardware::getResourcePath());
    // After initialise, the test expects log level 5 and DIP switches of 4 on this build.
    EXPECT_EQ(5, Hardware::getNodeSettings().logLevel);
    EXPECT_EQ(4, Hardware::getDipSwitches());
    EXPECT_GE(Hardware::getLastPowerOnTimeUTC(), before);
    // getNodeSettings returns a modifiable reference to settings shared across the process, so the
    // default log level is restored for later tests.
    Hardware::getNodeSettings().logLevel = 2;
}

TEST(HardwareDesktop, FixedAnswers)
{
    EXPECT_EQ(1, Hardware::getRevision());
    EXPECT_EQ("", Hardware::getSerial());
    EXPECT_EQ(0, Hardware::getMaxChannels());
    std::uint8_t major = 9, minor = 9, patch = 9;
    Hardware::getBootloaderVersion(major, minor, patch);
    EXPECT_EQ(1, major);
    EXPECT_EQ(0, minor);
    EXPECT_EQ(0, patch);
    EXPECT_EQ(0, Hardware::getMemoryCardStatus());
    EXPECT_EQ(0x10000000u, Hardware::getMemoryCardSize());
    EXPECT_EQ(0, Hardware::getManagementNetworkInterface());
    EXPECT_EQ(0, Hardware::getResetReason());
    EXPECT_EQ(0, Hardware::getCurrentBootPartition());
    EXPECT_TRUE(Hardware::getTemperature().empty());
    EXPECT_TRUE(Hardware::getFanSpeeds().empty());
    const Hardware::MemoryUsage usage = Hardware::getMemoryUsage();
    // The test expects total, used and free to add up to zero on this build.
    EXPECT_EQ(0u, usage.total + usage.used + usage.free);

    // Codes outside 0 to 2, negative ones included, map to "Unknown".
    const std::vector<std::pair<int, std::string>> reasons = {{0, "Hardware Reset"},
                                                              {1, "Software Reset"},
                                                              {2, "Watchdog"},
                                                              {3, "Unknown"},
                                                              {-1, "Unknown"}};
    for (const auto &r : reasons)
        EXPECT_EQ(r.second, Hardware::getResetReasonString(r.first)) << r.first;

    setOpenClDevice(2, 3);
    EXPECT_EQ(2, Hardware::getOpenClPlatformIndex());
    EXPECT_EQ(3, Hardware::getOpenClDeviceIndex());
    // The OpenCL choice is global state, so it is put back to 0, 0 for other tests.
    setOpenClDevice(0, 0);

    // The machine has none of these devices; each call returns at once.
    Hardware::reset(true, 0);
    Hardware::reset(false, 0);
    Hardware::setLed(1);
    Hardware::clearLed(1);
    Hardware::tickleWatchdog();
    Hardware::panic();
    const Hardware::PersistentNodeSettings before = Hardware::getNodeSettings();
    Hardware::PersistentNodeSettings other;
    other.dhcp = false;
    Hardware::setNodeSettings(other);
    // On this build, setNodeSettings is expected to leave the shared settings exactly as they
    // were.
    EXPECT_EQ(before, Hardware::getNodeSettings());
}
