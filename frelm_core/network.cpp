/*
 * Keeps one process-wide list of the machine's non-loopback IPv4 interfaces and does IPv4 address
 * and mask arithmetic on host-order values. The interfaces come from a replaceable
 * NetworkInterfaceSource, which is kept with the list in a static state made on first use.
 * initialise opens the source's socket and fills the list; cleanup and setInterfaceSource close
 * the socket and empty the list. An interface index is a position in that list, and most per-index
 * getters reread the system listing on every call. That keeps address, mask and link state
 * current, while the list's order and membership change only through initialise.
 */
#include "frelm_core/network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

NetworkInterfaceSource::~NetworkInterfaceSource() = default;

namespace {

// Reads the live system: getifaddrs for addresses and link-level addresses, if_nametoindex for
// index numbers. It also owns one IPv4 datagram socket.
class SystemInterfaceSource : public NetworkInterfaceSource
{
public:
    ~SystemInterfaceSource() override { closeSocket(); }

    bool openSocket() override
    {
        // Calling this while a socket is open keeps that socket; after a failed open, a later call
        // tries again.
        if (m_socket < 0)
            m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        return m_socket >= 0;
    }

    void closeSocket() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
        // Resetting to -1 makes a second close, or the destructor after closeSocket, a no-op.
        m_socket = -1;
    }

    bool listIPv4Addresses(std::vector<SystemInterfaceAddress> &addresses) override
    {
        ifaddrs *list = nullptr;
        // When the listing fails, the caller's vector is left as it was; it is cleared only once
        // the list is obtained.
        if (::getifaddrs(&list) != 0)
            return false;
        addresses.clear();
        for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
            // Only IPv4 entries are kept, so an interface with several IPv4 addresses gives one
            // element per address.
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name)
                continue;
            SystemInterfaceAddress address;
            address.name = entry->ifa_name;
            address.address =
                ntohl(reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr.s_addr);
            // Without a netmask the mask stays 0.
            if (entry->ifa_netmask)
                address.subnetMask = ntohl(
                    reinterpret_cast<const sockaddr_in *>(entry->ifa_netmask)->sin_addr.s_addr);
            address.up = (entry->ifa_flags & IFF_UP) != 0;
            address.running = (entry->ifa_flags & IFF_RUNNING) != 0;
            address.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            addresses.push_back(address);
        }
        ::freeifaddrs(list);
        return true;
    }

    bool hardwareAddress(const std::string &name, MacAddress &address) override
    {
        ifaddrs *list = nullptr;
        if (::getifaddrs(&list) != 0)
            return false;
        bool found = false;
        for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
            // AF_PACKET entries carry the link-level address; only entries with the requested name
            // are used.
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name
                || name != entry->ifa_name)
                continue;
            const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
            // Link addresses that are not exactly six bytes long are skipped.
            if (link->sll_halen != address.size())
                continue;
            std::memcpy(address.data(), link->sll_addr, address.size());
            // The loop does not stop here, so a later matching entry overwrites an earlier one.
            found = true;
        }
        ::freeifaddrs(list);
        return found;
    }

    unsigned osIndex(const std::string &name) override { return ::if_nametoindex(name.c_str()); }

private:
    int m_socket = -1;
};

// The layer's own copy of one interface, with its address and mask in host order.
struct InterfaceEntry
{
    std::string name;
    std::uint32_t address = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t gateway = 0; // never learnt on a desktop
    bool connected = false;
};

struct NetworkState
{
    std::shared_ptr<NetworkInterfaceSource> source;
    std::vector<InterfaceEntry> interfaces;
    bool initialised = false;
};

NetworkState &state()
{
    // Built on the first call; the source is filled in here, so every caller sees a non-null
    // source.
    static NetworkState instance;
    if (!instance.source)
        instance.source = NetworkInterfaceSource::system();
    return instance;
}

bool isValidIndex(int index)
{
    // Rejects negative indexes and any index at or past the end of the list.
    return index >= 0 && static_cast<std::size_t>(index) < state().interfaces.size();
}

// Brings an entry's address, mask and link state up to date; keeps the old values when the
// system no longer lists the interface.
InterfaceEntry *refreshedEntry(int index)
{
    if (!isValidIndex(index))
        return nullptr;
    NetworkState &s = state();
    InterfaceEntry &entry = s.interfaces[static_cast<std::size_t>(index)];
    std::vector<SystemInterfaceAddress> addresses;
    // When the system cannot list its addresses, the entry keeps its stored values.
    if (s.source->listIPv4Addresses(addresses)) {
        for (const SystemInterfaceAddress &a : addresses) {
            // The first listed address with the entry's name wins, so an interface with two IPv4
            // addresses reports the first one.
            if (a.loopback || a.name != entry.name)
                continue;
            // Counts as connected only when both the up and running flags are set.
            entry.connected = a.up && a.running;
            entry.address = a.address;
            entry.subnetMask = a.subnetMask;
            break;
        }
    }
    return &entry;
}

int leadingOnes(std::uint32_t mask)
{
    int count = 0;
    // Counts set bits from the top down to the first clear bit: 0xFFFFFF00 gives 24 and 0xFF00FF00
    // gives 8. The bound of 32 keeps the shift below 32.
    while (count < 32 && (mask & (0x80000000u >> count)))
        ++count;
    return count;
}

} // namespace

std::shared_ptr<NetworkInterfaceSource> NetworkInterfaceSource::system()
{
    return std::make_shared<SystemInterfaceSource>();
}

NetAddress::NetAddress(std::uint32_t address, std::uint16_t port)
{
    setAddress(address, port);
}

void NetAddress::setAddress(std::uint32_t address, std::uint16_t port)
{
    m_address = address;
    // 0xFFFF means keep the current port, so setAddress(a) changes only the address, and port
    // 65535 cannot be set through this call.
    if (port != 0xFFFF)
        m_port = port;
}

void NetAddress::setBroadcast(std::uint16_t port)
{
    // 255.255.255.255.
    m_address = 0xFFFFFFFF;
    m_port = port;
}

std::uint32_t NetAddress::getNetIp() const
{
    // Converts to network byte order for socket structures.
    return htonl(m_address);
}

std::uint16_t NetAddress::getNetPort() const
{
    return htons(m_port);
}

bool NetAddress::isMulticast() const
{
    return m_address >= 0xE0000000u && m_address <= 0xEFFFFFFFu;
}

bool NetAddress::isBroadcast() const
{
    return (m_address & 0xFF) == 0xFF;
}

bool NetAddress::isLoopback() const
{
    return (m_address >> 24) == 127;
}

std::string NetAddress::toString(bool withPort) const
{
    std::string text = Network::ipAddressToStdString(m_address);
    if (withPort)
        text += ":" + std::to_string(m_port);
    return text;
}

void Network::setInterfaceSource(std::shared_ptr<NetworkInterfaceSource> source)
{
    NetworkState &s = state();
    // The old source's socket is closed before the source is dropped. Clearing initialised makes
    // the next initialise open the new source's socket and rebuild the list.
    s.source->closeSocket();
    s.interfaces.clear();
    s.initialised = false;
    s.source = source ? std::move(source) : NetworkInterfaceSource::system();
}

bool Network::initialise(bool refresh)
{
    NetworkState &s = state();
    // Without refresh, a second call leaves the list as it is.
    if (s.initialised && !refresh)
        return true;
    // A failed open returns false and leaves the list untouched.
    if (!s.source->openSocket())
        return false;
    s.initialised = true;

    std::vector<SystemInterfaceAddress> addresses;
    // A failed listing still counts as success, with the list as it was (empty on the first call).
    if (!s.source->listIPv4Addresses(addresses))
        return true;
    for (const SystemInterfaceAddress &a : addresses) {
        if (a.loopback)
            continue;
        // On refresh, names already known keep their index and stored values, and only new names
        // are appended. Interfaces that have vanished stay in the list.
        if (refresh && findInterfaceByName(a.name) >= 0)
            continue;
        InterfaceEntry entry;
        entry.name = a.name;
        entry.address = a.address;
        entry.subnetMask = a.subnetMask;
        entry.connected = a.up && a.running;
        s.interfaces.push_back(entry);
    }
    return true;
}

void Network::cleanup()
{
    NetworkState &s = state();
    s.source->closeSocket();
    // Every index becomes invalid until the next initialise.
    s.interfaces.clear();
    s.initialised = false;
}

int Network::getNumberInterfaces()
{
    return static_cast<int>(state().interfaces.size());
}

bool Network::getInterfaceName(int index, std::string &name)
{
    const InterfaceEntry *entry = refreshedEntry(index);
    if (!entry)
        return false;
    name = entry->name + " [" + ipAddressToStdString(entry->address) + "]";
    return true;
}

std::uint32_t Network::getInterfaceIp(int index)
{
    const InterfaceEntry *entry = refreshedEntry(index);
    return entry ? entry->address : 0;
}

std::uint32_t Network::getInterfaceSubnetMask(int index)
{
    const InterfaceEntry *entry = refreshedEntry(index);
    return entry ? entry->subnetMask : 0;
}

bool Network::isInterfaceConnected(int index)
{
    const InterfaceEntry *entry = refreshedEntry(index);
    return entry && entry->connected;
}

std::uint32_t Network::getInterfaceGateway(int index)
{
    // Read from the stored entry without asking the system again.
    return isValidIndex(index) ? state().interfaces[static_cast<std::size_t>(index)].gateway : 0;
}

unsigned Network::getInterfaceOsIndex(int index)
{
    if (!isValidIndex(index))
        return 0;
    NetworkState &s = state();
    // Asked of the source by name on every call; 0 when the source does not know the name.
    return s.source->osIndex(s.interfaces[static_cast<std::size_t>(index)].name);
}

int Network::findInterfaceByOsIndex(unsigned osIndex)
{
    // Returns the first list position whose name the source maps to osIndex.
    for (int i = 0; i < getNumberInterfaces(); ++i) {
        if (getInterfaceOsIndex(i) == osIndex)
            return i;
    }
    return -1;
}

int Network::findInterfaceByName(const std::string &name)
{
    const auto &interfaces = state().interfaces;
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
        if (interfaces[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

MacAddress Network::getInterfaceMacAddress(int index)
{
    MacAddress mac{};
    if (!isValidIndex(index))
        return mac;
    NetworkState &s = state();
    MacAddress found{};
    // mac changes only when the source reports a match, so a failed lookup returns all zeros.
    if (s.source->hardwareAddress(s.interfaces[static_cast<std::size_t>(index)].name, found))
        mac = found;
    return mac;
}

std::vector<MacAddress> Network::getMacAddresses()
{
    std::vector<MacAddress> macs;
    // One element per list position, in list order, with all-zero MACs included.
    for (int i = 0; i < getNumberInterfaces(); ++i)
        macs.push_back(getInterfaceMacAddress(i));
    return macs;
}

int Network::getInterfaceIdx(const MacAddress &mac)
{
    for (int i = 0; i < getNumberInterfaces(); ++i) {
        if (getInterfaceMacAddress(i) == mac)
            return i;
    }
    return -1;
}

std::uint32_t Network::getInterfaceDHCPServer(int)
{
    return 0;
}

bool Network::isOnSameNetwork(std::uint32_t address, int index)
{
    // An interface that does not exist is on no network: without this, its zero mask would
    // make every address match.
    const InterfaceEntry *entry = refreshedEntry(index);
    if (!entry)
        return false;
    return (address & entry->subnetMask) == (entry->address & entry->subnetMask);
}

bool Network::hasValidGateway(int index)
{
    const InterfaceEntry *entry = refreshedEntry(index);
    // All zeros make the gateway equal to the address, so the result is false.
    if (!entry)
        return isValidGateway(0, 0, 0);
    return isValidGateway(entry->address, entry->subnetMask, entry->gateway);
}

int Network::getAddressClass(std::uint32_t address)
{
    if ((address & 0x80000000u) == 0)
        return 0;
    if ((address & 0x40000000u) == 0)
        return 1;
    if ((address & 0x20000000u) == 0)
        return 2;
    return 3;
}

std::uint32_t Network::getClassSubnetMask(int addressClass)
{
    switch (addressClass) {
    case 0: return 0xFF000000u;
    case 1: return 0xFFFF0000u;
    case 2: return 0xFFFFFF00u;
    // Class 3 and anything unknown have no mask.
    default: return 0;
    }
}

std::uint8_t Network::getCidrRoutingPrefix(std::uint32_t mask)
{
    // For example, 0xFFFFFF00 gives 24. 0xFF00FF00 has 8 leading ones, but buildSubnetMask(8) is
    // 0xFF000000, which differs, so the result is 255.
    if (mask == 0)
        return 0;
    const int ones = leadingOnes(mask);
    return mask == buildSubnetMask(static_cast<std::uint8_t>(ones))
               ? static_cast<std::uint8_t>(ones)
               : 255;
}

std::uint32_t Network::buildSubnetMask(std::uint8_t prefixLength)
{
    // Zero and 32 or more are handled apart because shifting a 32-bit value by 32 is undefined; 20
    // gives 0xFFFFF000.
    if (prefixLength == 0)
        return 0;
    if (prefixLength >= 32)
        return 0xFFFFFFFFu;
    return 0xFFFFFFFFu << (32 - prefixLength);
}

std::uint32_t Network::getHostId(std::uint32_t address)
{
    const int addressClass = getAddressClass(address);
    if (addressClass > 2)
        return address;
    return address & ~getClassSubnetMask(addressClass);
}

bool Network::isValidGateway(std::uint32_t address, std::uint32_t mask, std::uint32_t gateway)
{
    if (gateway == address)
        return false;
    if (((address ^ gateway) & mask) != 0)
        return false;
    const std::uint32_t host = gateway & ~mask;
    return host != 0 && host != ~mask;
}

bool Network::validateIpSettings(std::uint32_t address, std::uint32_t mask, std::uint32_t &gateway,
                                 std::uint32_t *errorFlags)
{
    // Flags are ORed into the caller's value, and each call stops at the first failure, so one
    // call adds at most one bit.
    auto fail = [errorFlags](std::uint32_t error) {
        if (errorFlags)
            *errorFlags |= error;
        return false;
    };
    if (address == 0)
        return fail(AddressIsZero);
    if ((address >> 24) == 127)
        return fail(AddressIsLoopback);

    const int ones = leadingOnes(mask);
    const std::uint32_t hostMask = ones >= 32 ? 0u : 0xFFFFFFFFu >> ones;
    if ((mask & hostMask) != 0)
        return fail(MaskNotContiguous);
    if ((address & hostMask) == 0)
        return fail(AddressIsNetwork);
    if ((address & hostMask) == hostMask)
        return fail(AddressIsBroadcast);
    // A zero gateway means no gateway and is accepted.
    if (gateway == 0)
        return true;
    if (((address ^ gateway) & mask) != 0) {
        // A gateway outside the subnet is dropped: the address itself stands for "no gateway".
        gateway = address;
        return true;
    }
    const std::uint32_t gatewayHost = gateway & hostMask;
    // Inside the subnet, a gateway whose host part is all zeros or all ones is rejected.
    if (gatewayHost == 0 || gatewayHost == hostMask)
        return fail(GatewayHostInvalid);
    return true;
}

std::string Network::ipAddressToStdString(std::uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", int(address >> 24), int((address >> 16) & 0xFF),
                  int((address >> 8) & 0xFF), int(address & 0xFF));
    return text;
}

int Network::configureInterface(int, const Hardware::PersistentNodeSettings &, NetworkEventCallback)
{
    return 0;
}

int Network::haltInterface(int)
{
    return 0;
}

int Network::configureAlias(int, std::uint32_t, std::uint32_t)
{
    // Unlike the other configuration stubs, this one returns -1.
    return -1;
}

void Network::overrideLinkState(int, bool) {}

void Network::configureDNS(std::uint32_t, std::uint32_t) {}
