#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Hardware {
struct PersistentNodeSettings;
}

using MacAddress = std::array<std::uint8_t, 6>;

// Called by a controller's network layer when an interface changes; a desktop never calls it.
typedef void (*NetworkEventCallback)(int interfaceIndex, bool connected);

// An IPv4 address (first number of the dotted form in the top byte) with a port, both in
// host order.
class NetAddress
{
public:
    NetAddress() = default;
    // A port of 0xFFFF means "no port given" and leaves the port at 0.
    NetAddress(std::uint32_t address, std::uint16_t port);

    void setAddress(std::uint32_t address, std::uint16_t port = 0xFFFF);
    void setPort(std::uint16_t port) { m_port = port; }
    void setAnyAddress() { m_address = 0; }
    void setAnyPort() { m_port = 0; }
    void setBroadcast(std::uint16_t port);

    std::uint32_t getAddress() const { return m_address; }
    std::uint16_t getPort() const { return m_port; }
    std::uint32_t getNetIp() const;
    std::uint16_t getNetPort() const;

    bool isMulticast() const;
    bool isBroadcast() const;
    bool isLoopback() const;

    std::string toString(bool withPort) const;

private:
    std::uint16_t m_port = 0;
    std::uint32_t m_address = 0;
};

// One IPv4 address of a system interface as the system lists it.
struct SystemInterfaceAddress
{
    std::string name;
    std::uint32_t address = 0;
    std::uint32_t subnetMask = 0;
    bool up = false;
    bool running = false;
    bool loopback = false;
};

// Where the network layer learns about the machine's interfaces. The default reads the
// system's interface list; tests install a source with a fixed list.
class NetworkInterfaceSource
{
public:
    virtual ~NetworkInterfaceSource();
    // The layer's IPv4 datagram socket, opened once and kept until closeSocket.
    virtual bool openSocket() = 0;
    virtual void closeSocket() = 0;
    // Every IPv4 address of every interface, in the system's order; false when the system
    // cannot list them.
    virtual bool listIPv4Addresses(std::vector<SystemInterfaceAddress> &addresses) = 0;
    // The (last listed) link-level hardware address of the named interface.
    virtual bool hardwareAddress(const std::string &name, MacAddress &address) = 0;
    // The system's index number of the named interface; 0 when unknown.
    virtual unsigned osIndex(const std::string &name) = 0;

    static std::shared_ptr<NetworkInterfaceSource> system();
};

// The machine's IPv4 interfaces and address arithmetic. Not locked: the interface list
// belongs to the thread that initialises the layer.
class Network
{
public:
    enum IpSettingsError : std::uint32_t {
        AddressIsZero = 1,
        AddressIsLoopback = 2,
        MaskNotContiguous = 4,
        AddressIsNetwork = 8,
        AddressIsBroadcast = 16,
        GatewayHostInvalid = 32
    };

    // Replaces where interfaces come from (null: the system); empties the interface list.
    static void setInterfaceSource(std::shared_ptr<NetworkInterfaceSource> source);

    static bool initialise(bool refresh);
    static void cleanup();

    static int getNumberInterfaces();
    static bool getInterfaceName(int index, std::string &name);
    static std::uint32_t getInterfaceIp(int index);
    static std::uint32_t getInterfaceSubnetMask(int index);
    static bool isInterfaceConnected(int index);
    static std::uint32_t getInterfaceGateway(int index);
    static unsigned getInterfaceOsIndex(int index);
    static int findInterfaceByOsIndex(unsigned osIndex);
    static int findInterfaceByName(const std::string &name);
    static MacAddress getInterfaceMacAddress(int index);
    static std::vector<MacAddress> getMacAddresses();
    static int getInterfaceIdx(const MacAddress &mac);
    static std::uint32_t getInterfaceDHCPServer(int index);

    static bool isOnSameNetwork(std::uint32_t address, int index);
    static bool hasValidGateway(int index);

    static int getAddressClass(std::uint32_t address);
    static std::uint32_t getClassSubnetMask(int addressClass);
    static std::uint8_t getCidrRoutingPrefix(std::uint32_t mask);
    static std::uint32_t buildSubnetMask(std::uint8_t prefixLength);
    static std::uint32_t getHostId(std::uint32_t address);
    static bool isValidGateway(std::uint32_t address, std::uint32_t mask, std::uint32_t gateway);
    static bool validateIpSettings(std::uint32_t address, std::uint32_t mask,
                                   std::uint32_t &gateway, std::uint32_t *errorFlags);
    static std::string ipAddressToStdString(std::uint32_t address);

    // A desktop does not configure its interfaces: these report success or do nothing.
    static int configureInterface(int index, const Hardware::PersistentNodeSettings &settings,
                                  NetworkEventCallback callback);
    static int haltInterface(int index);
    static int configureAlias(int index, std::uint32_t address, std::uint32_t mask);
    static void overrideLinkState(int index, bool connected);
    static void configureDNS(std::uint32_t server1, std::uint32_t server2);
};
