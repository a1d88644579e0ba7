/*
 * Tests the Network and RealtimeClock functions. Address arithmetic, NetAddress, IP setting checks
 * and time-zone text need no setup. NetworkTest installs a FixedInterfaceSource through
 * Network::setInterfaceSource; Network reads interfaces from it and keeps them in shared state
 * until cleanup. TearDown calls cleanup and installs an empty source, so no interface list carries
 * over into the next test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "frelm_core/network.h"
#include "frelm_core/realtime_clock.h"

namespace {

// A machine with a fixed list of interfaces; tests change the list between calls.
class FixedInterfaceSource : public NetworkInterfaceSource
{
public:
    // addresses is what the list call returns; tests may edit it between calls. macs and osIndexes
    // are looked up by interface name, and an unknown name gets 0 as its OS index.
    std::vector<SystemInterfaceAddress> addresses;
    std::map<std::string, MacAddress> macs;
    std::map<std::string, unsigned> osIndexes;
    // socketOpens and listWorks make the matching calls fail. socketOpen records whether Network
    // currently holds the socket.
    bool socketOpens = true;
    bool listWorks = true;
    bool socketOpen = false;

    bool openSocket() override
    {
        socketOpen = socketOpens;
        return socketOpens;
    }
    void closeSocket() override { socketOpen = false; }
    bool listIPv4Addresses(std::vector<SystemInterfaceAddress> &out) override
    {
        if (!listWorks)
            return false;
        out = addresses;
        return true;
    }
    bool hardwareAddress(const std::string &name, MacAddress &mac) override
    {
        auto it = macs.find(name);
        if (it == macs.end())
            return false;
        mac = it->second;
        return true;
    }
    unsigned osIndex(const std::string &name) override
    {
        auto it = osIndexes.find(name);
        return it == osIndexes.end() ? 0 : it->second;
    }
};

// connected sets both up and running, and isInterfaceConnected follows them.
SystemInterfaceAddress entry(const char *name, std::uint32_t address, std::uint32_t mask,
                             bool connected = true, bool loopback = false)
{
    SystemInterfaceAddress a;
    a.name = name;
    a.address = address;
    a.subnetMask = mask;
    a.up = connected;
    a.running = connected;
    a.loopback = loopback;
    return a;
}

class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = std::make_shared<FixedInterfaceSource>();
        source->addresses = {
            entry("lo", 0x7F000001, 0xFF000000, true, true),
            entry("eth0", 0xC0A8010A, 0xFFFFFF00),
            entry("wlan0", 0x0A000005, 0xFF000000, false),
        };
        source->macs["eth0"] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
        source->macs["wlan0"] = {0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
        source->osIndexes = {{"lo", 1}, {"eth0", 2}, {"wlan0", 3}};
        Network::setInterfaceSource(source);
    }
    void TearDown() override
    {
        Network::cleanup();
        Network::setInterfaceSource(std::make_shared<FixedInterfaceSource>());
    }

    std::shared_ptr<FixedInterfaceSource> source;
};

} // namespace

TEST(NetworkAddressText, DottedForm)
{
    // The most significant byte prints first: 0xC0A80114 is 192.168.1.20.
    EXPECT_EQ("192.168.1.20", Network::ipAddressToStdString(0xC0A80114));
    EXPECT_EQ("255.255.255.255", Network::ipAddressToStdString(0xFFFFFFFF));
    EXPECT_EQ("0.0.0.0", Network::ipAddressToStdString(0));
    EXPECT_EQ("10.0.0.5", Network::ipAddressToStdString(0x0A000005));
}

TEST(NetAddress, PortsAndKinds)
{
    // A port of 0xFFFF is stored as 0.
    NetAddress none(0x0A000001, 0xFFFF);
    EXPECT_EQ(0, none.getPort());
    EXPECT_EQ(0x0A000001u, none.getAddress());

    NetAddress web(0x0A000001, 80);
    EXPECT_EQ("10.0.0.1:80", web.toString(true));
    EXPECT_EQ("10.0.0.1", web.toString(false));
    // setAddress without a port keeps the port already set.
    web.setAddress(0x0A000002);
    EXPECT_EQ(80, web.getPort());
    web.setAddress(0x0A000002, 8080);
    EXPECT_EQ(8080, web.getPort());
    web.setAnyPort();
    web.setAnyAddress();
    EXPECT_EQ("0.0.0.0:0", web.toString(true));

    NetAddress broadcast;
    broadcast.setBroadcast(6454);
    EXPECT_EQ(0xFFFFFFFFu, broadcast.getAddress());
    EXPECT_EQ(6454, broadcast.getPort());
    EXPECT_TRUE(broadcast.isBroadcast());

    // getNetIp and getNetPort give network byte order: bytes 10, 0, 0, 1 in memory, and 0x1F 0x90
    // for 8080.
    const unsigned char bytes[4] = {10, 0, 0, 1};
    std::uint32_t netIp;
    std::memcpy(&netIp, bytes, 4);
    EXPECT_EQ(netIp, NetAddress(0x0A000001, 80).getNetIp());
    const unsigned char portBytes[2] = {0x1F, 0x90};
    std::uint16_t netPort;
    std::memcpy(&netPort, portBytes, 2);
    EXPECT_EQ(netPort, NetAddress(0, 8080).getNetPort());

    struct Kind
    {
        std::uint32_t address;
        bool multicast, broadcast, loopback;
    };
    // Addresses ending in 0xFF, including the multicast 0xEFFFFFFF, count as broadcast here.
    // 0xF0000000 is neither multicast nor broadcast.
    const std::vector<Kind> kinds = {
        {0xE0000000, true, false, false},  {0xEFFFFFFF, true, true, false},
        {0xDFFFFFFF, false, true, false},  {0xF0000000, false, false, false},
        {0xC0A801FF, false, true, false},  {0x7F000001, false, false, true},
        {0x80000001, false, false, false},
    };
    for (const auto &k : kinds) {
        NetAddress a(k.address, 0);
        EXPECT_EQ(k.multicast, a.isMulticast()) << a.toString(false);
        EXPECT_EQ(k.broadcast, a.isBroadcast()) << a.toString(false);
        EXPECT_EQ(k.loopback, a.isLoopback()) << a.toString(false);
    }
}

TEST(NetworkArithmetic, ClassesMasksAndPrefixes)
{
    // Classes are numbered 0 to 3, and everything from 0xE0 up is class 3, whose class mask is 0.
    EXPECT_EQ(0, Network::getAddressClass(0x0A000001));
    EXPECT_EQ(1, Network::getAddressClass(0xAC100001));
    EXPECT_EQ(2, Network::getAddressClass(0xC0A80001));
    EXPECT_EQ(3, Network::getAddressClass(0xE0000001));
    EXPECT_EQ(3, Network::getAddressClass(0xF0000001));

    EXPECT_EQ(0xFF000000u, Network::getClassSubnetMask(0));
    EXPECT_EQ(0xFFFF0000u, Network::getClassSubnetMask(1));
    EXPECT_EQ(0xFFFFFF00u, Network::getClassSubnetMask(2));
    EXPECT_EQ(0u, Network::getClassSubnetMask(3));

    EXPECT_EQ(0, Network::getCidrRoutingPrefix(0));
    EXPECT_EQ(24, Network::getCidrRoutingPrefix(0xFFFFFF00));
    EXPECT_EQ(32, Network::getCidrRoutingPrefix(0xFFFFFFFF));
    EXPECT_EQ(1, Network::getCidrRoutingPrefix(0x80000000));
    // Masks with a hole in them give 255 instead of a prefix length.
    EXPECT_EQ(255, Network::getCidrRoutingPrefix(0xFF00FF00));
    EXPECT_EQ(255, Network::getCidrRoutingPrefix(0x00FFFFFF));

    EXPECT_EQ(0u, Network::buildSubnetMask(0));
    EXPECT_EQ(0x80000000u, Network::buildSubnetMask(1));
    EXPECT_EQ(0xFFFFFF00u, Network::buildSubnetMask(24));
    EXPECT_EQ(0xFFFFFFFFu, Network::buildSubnetMask(32));
    // Lengths above 32 give a full mask.
    EXPECT_EQ(0xFFFFFFFFu, Network::buildSubnetMask(40));

    EXPECT_EQ(0x00000001u, Network::getHostId(0x0A000001));
    // The host part comes from the class mask: class 1 keeps the low 16 bits, 0x0102. Class 3 has
    // mask 0, so the whole address is returned.
    EXPECT_EQ(0x00000102u, Network::getHostId(0xAC100102));
    EXPECT_EQ(0x00000014u, Network::getHostId(0xC0A80114));
    EXPECT_EQ(0xE0000001u, Network::getHostId(0xE0000001));
}

TEST(NetworkArithmetic, GatewayValidity)
{
    // The gateway must lie in the subnet and must not be the address itself, the network address
    // or the broadcast address.
    EXPECT_TRUE(Network::isValidGateway(0xC0A8010A, 0xFFFFFF00, 0xC0A80101));
    EXPECT_FALSE(Network::isValidGateway(0xC0A8010A, 0xFFFFFF00, 0xC0A8010A));
    EXPECT_FALSE(Network::isValidGateway(0xC0A8010A, 0xFFFFFF00, 0xC0A80100));
    EXPECT_FALSE(Network::isValidGateway(0xC0A8010A, 0xFFFFFF00, 0xC0A801FF));
    EXPECT_FALSE(Network::isValidGateway(0xC0A8010A, 0xFFFFFF00, 0x0A000001));
}

struct IpSettingsCase
{
    const char *what;
    std::uint32_t address;
    std::uint32_t mask;
    std::uint32_t gateway;
    bool valid;
    std::uint32_t errors;
    std::uint32_t gatewayAfter;
};

// Bits 1, 2, 4, 8, 16 and 32 flag a zero address, loopback, a mask with a hole, the network
// address, the broadcast address and a bad gateway. A 32-bit mask reports bit 8. A gateway outside
// the subnet is replaced by the address and stays valid, and gateway 0 is accepted.
TEST(NetworkArithmetic, ValidateIpSettingsErrorBits)
{
    const std::uint32_t a = 0xC0A8010A; // 192.168.1.10
    const std::uint32_t m = 0xFFFFFF00;
    const std::vector<IpSettingsCase> cases = {
        {"valid", a, m, 0xC0A80101, true, 0, 0xC0A80101},
        {"no gateway", a, m, 0, true, 0, 0},
        {"address 0", 0, m, 0, false, 1, 0},
        {"loopback", 0x7F000001, 0xFF000000, 0, false, 2, 0},
        {"mask with a hole", a, 0xFF00FF00, 0, false, 4, 0},
        {"network address", 0xC0A80100, m, 0, false, 8, 0},
        {"32-bit mask", a, 0xFFFFFFFF, 0, false, 8, 0},
        {"broadcast address", 0xC0A801FF, m, 0, false, 16, 0},
        {"gateway is broadcast", a, m, 0xC0A801FF, false, 32, 0xC0A801FF},
        {"gateway is network", a, m, 0xC0A80100, false, 32, 0xC0A80100},
        {"gateway elsewhere replaced", a, m, 0x0A000001, true, 0, a},
    };
    for (const auto &c : cases) {
        std::uint32_t gateway = c.gateway;
        std::uint32_t errors = 0;
        EXPECT_EQ(c.valid, Network::validateIpSettings(c.address, c.mask, gateway, &errors))
            << c.what;
        EXPECT_EQ(c.errors, errors) << c.what;
        EXPECT_EQ(c.gatewayAfter, gateway) << c.what;
    }

    // errors starts at 64 and ends at 65, so bits are ORed into the value passed in and not
    // cleared. A null errors pointer is accepted.
    std::uint32_t gateway = 0;
    std::uint32_t errors = 64;
    EXPECT_FALSE(Network::validateIpSettings(0, m, gateway, &errors));
    EXPECT_EQ(65u, errors);
    EXPECT_FALSE(Network::validateIpSettings(0, m, gateway, nullptr));
}

TEST_F(NetworkTest, InitialiseListsInterfacesWithoutLoopback)
{
    // The name text is the name followed by the dotted address in brackets. The gateway and DHCP
    // server stay 0.
    EXPECT_TRUE(Network::initialise(false));
    EXPECT_TRUE(source->socketOpen);
    ASSERT_EQ(2, Network::getNumberInterfaces());
    EXPECT_EQ(0, Network::findInterfaceByName("eth0"));
    EXPECT_EQ(1, Network::findInterfaceByName("wlan0"));
    EXPECT_EQ(-1, Network::findInterfaceByName("lo"));
    EXPECT_EQ(-1, Network::findInterfaceByName("eth"));

    std::string name;
    EXPECT_TRUE(Network::getInterfaceName(0, name));
    EXPECT_EQ("eth0 [192.168.1.10]", name);
    EXPECT_FALSE(Network::getInterfaceName(2, name));
    EXPECT_EQ(0xC0A8010Au, Network::getInterfaceIp(0));
    EXPECT_EQ(0xFF000000u, Network::getInterfaceSubnetMask(1));
    EXPECT_TRUE(Network::isInterfaceConnected(0));
    EXPECT_FALSE(Network::isInterfaceConnected(1));
    EXPECT_EQ(0u, Network::getInterfaceGateway(0));
    EXPECT_EQ(0u, Network::getInterfaceIp(-1));
    EXPECT_EQ(0u, Network::getInterfaceDHCPServer(0));

    // Without the refresh flag, a second initialise does not add eth1.
    source->addresses.push_back(entry("eth1", 0xAC100001, 0xFFFF0000));
    EXPECT_TRUE(Network::initialise(false));
    EXPECT_EQ(2, Network::getNumberInterfaces());
}

TEST_F(NetworkTest, RefreshAddsOnlyNewInterfaces)
{
    // With refresh, repeated calls add no duplicates; eth1 is appended later as index 2.
    ASSERT_TRUE(Network::initialise(true));
    ASSERT_TRUE(Network::initialise(true));
    EXPECT_EQ(2, Network::getNumberInterfaces());

    source->addresses.push_back(entry("eth1", 0xAC100001, 0xFFFF0000));
    ASSERT_TRUE(Network::initialise(true));
    EXPECT_EQ(3, Network::getNumberInterfaces());
    EXPECT_EQ(2, Network::findInterfaceByName("eth1"));

    // cleanup empties the list and closes the socket.
    Network::cleanup();
    EXPECT_EQ(0, Network::getNumberInterfaces());
    EXPECT_FALSE(source->socketOpen);
}

TEST_F(NetworkTest, FailuresOfTheSystem)
{
    // A failing list still gives success, with no interfaces. cleanup lets the next initialise
    // open the socket again, and that call fails.
    source->listWorks = false;
    EXPECT_TRUE(Network::initialise(false));
    EXPECT_EQ(0, Network::getNumberInterfaces());
    Network::cleanup();

    source->socketOpens = false;
    EXPECT_FALSE(Network::initialise(false));
}

TEST_F(NetworkTest, QueriesRefreshTheEntry)
{
    ASSERT_TRUE(Network::initialise(false));
    // The query reads eth0's entry from the source again and returns the changed address, mask and
    // state.
    source->addresses[1] = entry("eth0", 0xC0A80214, 0xFFFF0000, false);
    EXPECT_EQ(0xC0A80214u, Network::getInterfaceIp(0));
    EXPECT_EQ(0xFFFF0000u, Network::getInterfaceSubnetMask(0));
    EXPECT_FALSE(Network::isInterfaceConnected(0));

    // Gone from the system: the entry keeps what it had.
    source->addresses.erase(source->addresses.begin() + 1);
    EXPECT_EQ(0xC0A80214u, Network::getInterfaceIp(0));
    source->listWorks = false;
    EXPECT_EQ(0xC0A80214u, Network::getInterfaceIp(0));
}

TEST_F(NetworkTest, SameNetworkAndGateway)
{
    ASSERT_TRUE(Network::initialise(false));
    EXPECT_TRUE(Network::isOnSameNetwork(0xC0A801FE, 0));
    EXPECT_FALSE(Network::isOnSameNetwork(0xC0A802FE, 0));
    EXPECT_TRUE(Network::isOnSameNetwork(0x0A7F0001, 1));
    // An interface that does not exist is on no network.
    EXPECT_FALSE(Network::isOnSameNetwork(0xC0A801FE, 2));
    EXPECT_FALSE(Network::isOnSameNetwork(0, -1));

    // A desktop learns no gateway, so none is valid.
    EXPECT_FALSE(Network::hasValidGateway(0));
    EXPECT_FALSE(Network::hasValidGateway(5));
}

TEST_F(NetworkTest, HardwareAddressesAndSystemIndexes)
{
    ASSERT_TRUE(Network::initialise(false));
    const MacAddress eth0 = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    const MacAddress wlan0 = {0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
    // An index out of range gives an all-zero MAC. getMacAddresses follows interface order without
    // lo.
    EXPECT_EQ(eth0, Network::getInterfaceMacAddress(0));
    EXPECT_EQ(MacAddress{}, Network::getInterfaceMacAddress(7));
    EXPECT_EQ((std::vector<MacAddress>{eth0, wlan0}), Network::getMacAddresses());
    EXPECT_EQ(1, Network::getInterfaceIdx(wlan0));
    EXPECT_EQ(-1, Network::getInterfaceIdx(MacAddress{0x00, 0x11, 0x22, 0x33, 0x44, 0x56}));

    EXPECT_EQ(2u, Network::getInterfaceOsIndex(0));
    EXPECT_EQ(0u, Network::getInterfaceOsIndex(9));
    EXPECT_EQ(1, Network::findInterfaceByOsIndex(3));
    // lo has OS index 1 but was left out of the list, so the lookup fails.
    EXPECT_EQ(-1, Network::findInterfaceByOsIndex(1));
}

TEST(NetworkDesktop, InterfacesAreNotConfigured)
{
    // configureAlias returns -1 and haltInterface returns 0.
    EXPECT_EQ(-1, Network::configureAlias(0, 0x0A000001, 0xFF000000));
    EXPECT_EQ(0, Network::haltInterface(0));
}

namespace {

// Narrows plain ints into the rule's field types so the case table stays short.
DaylightSavingRule rule(int month, int weekday, int day, int reference, int time)
{
    DaylightSavingRule r;
    r.month = static_cast<std::uint8_t>(month);
    r.weekday = static_cast<std::uint8_t>(weekday);
    r.dayOfMonth = static_cast<std::uint8_t>(day);
    r.timeReference = static_cast<std::uint8_t>(reference);
    r.time = static_cast<std::uint16_t>(time);
    return r;
}

} // namespace

struct ZoneCase
{
    const char *what;
    int offset;
    DaylightSavingRule start;
    DaylightSavingRule end;
    const char *text;
};

// The offset is in minutes and is printed with its sign reversed: 60 is UTC-1:00 and -300 is
// UTC5:00. Rules follow the Mm.w.d form: dayOfMonth 0 becomes week 5, and day 8 of March 2021
// lands in week 2. A DST part needs both rules.
TEST(RealtimeClock, TimeZoneTexts)
{
    const DaylightSavingRule none;
    const std::vector<ZoneCase> cases = {
        {"central Europe, last Sundays", 60, rule(3, 0, 0, 0, 120), rule(10, 0, 0, 0, 180),
         "UTC-1:00DST,M3.5.0/02:00:00,M10.5.0/03:00:00"},
        {"UTC without rules", 0, none, none, "UTC0:00"},
        {"behind UTC has no sign", -300, none, none, "UTC5:00"},
        {"half hour ahead", 330, none, none, "UTC-5:30"},
        {"only one rule", 60, rule(3, 0, 0, 0, 120), none, "UTC-1:00"},
        // 2021-03-08 is a Monday: the second Sunday of March falls in week 2.
        {"US, second Sunday on or after the 8th", -300, rule(3, 0, 8, 0, 120),
         rule(11, 0, 1, 1, 120), "UTC5:00DST,M3.2.0/02:00:00,M11.1.0/01:00:00"},
        {"times given in UTC", 60, rule(3, 0, 0, 2, 60), rule(10, 0, 0, 2, 60),
         "UTC-1:00DST,M3.5.0/02:00:00,M10.5.0/03:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, RealtimeClock::buildTimeZoneText(c.offset, c.start, c.end, 2021))
            << c.what;
}

TEST(RealtimeClock, SetDateCommand)
{
    DateTime value;
    value.reset();
    value.year = 21;
    value.month = 2;
    value.day = 7;
    value.hours = 9;
    value.minutes = 5;
    value.seconds = 3;
    // The text is MMDDhhmmYYYY.ss. Month 2 prints as 03 and day 7 as 08, and year 21 becomes 2021.
    EXPECT_EQ("date 030809052021.03", RealtimeClock::buildSetDateCommand(value));
}

TEST(RealtimeClock, ReadsTheClock)
{
    DateTime local;
    local.reset();
    RealtimeClock::getLocal(local);
    EXPECT_TRUE(local.isValid());

    DateTime utc;
    utc.reset();
    RealtimeClock::getUTC(utc);
    EXPECT_TRUE(utc.isValid());

    // setUtc(0) is refused and setLocal accepts the value just read. checkDSTChanged reports no
    // change on two calls in a row.
    EXPECT_FALSE(RealtimeClock::setUtc(0));
    DateTime ignored = local;
    EXPECT_TRUE(RealtimeClock::setLocal(ignored));
    EXPECT_FALSE(RealtimeClock::checkDSTChanged());
    EXPECT_FALSE(RealtimeClock::checkDSTChanged());
}
