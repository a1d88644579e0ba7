#pragma once

#include <array>
#include <cstdint>
#include <set>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "model/patching/patch_record.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// An Art-Net port address: net in bits 8-14, sub-net in bits 4-7, universe in bits 0-3.
struct ArtNetUniverseKey
{
    explicit ArtNetUniverseKey(std::uint16_t portAddress = 0) : portAddress(portAddress) {}

    unsigned net() const { return (portAddress >> 8) & 0x7Fu; }
    unsigned subNet() const { return (portAddress >> 4) & 0x0Fu; }
    unsigned universe() const { return portAddress & 0x0Fu; }

    // "net/sub-net/universe (port address)", e.g. "1/2/3 (291)".
    QString toString() const;

    std::uint16_t portAddress;
};

// One block of up to 512 output channels that a controller drives through one output
// driver (array 30).
class Universe : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::Universe)

public:
    static constexpr std::uint32_t ArrayId = 30;
    static constexpr std::uint32_t ChannelCount = 512;

    enum Driver : std::uint32_t {
        DriverDmx = 1,      // index: DMX port less 1
        DriverPathport = 2, // index: Pathport universe less 1
        DriverArtNet = 4,   // index: Art-Net port address
        DriverKinet = 8,    // index: KinetPowerSupply id (array 21), port: its port
        DriverSacn = 16,    // index: sACN universe less 1
        DriverDvi = 32,     // index: universe number
        DriverQenDmx = 64,  // index: RemoteDevice id (array 20)
        DriverNone = 0xFFFF,
    };

    // Which physical output a universe is.
    class Output
    {
        STREAM_VALUE_TAG(Quorvel::Tag::Universe_Output)

    public:
        Output() = default;
        Output(std::uint32_t driverType, std::uint32_t index, std::uint16_t port = 0)
            : driverType(driverType),
              index(index),
              port(port)
        {}

        bool operator==(const Output &o) const
        {
            return driverType == o.driverType && index == o.index && port == o.port;
        }
        bool operator!=(const Output &o) const { return !(*this == o); }
        bool operator<(const Output &o) const;

        void load(InStream &in);
        void save(OutStream &out) const;

        std::uint32_t driverType = DriverNone;
        // Only the low 16 bits are stored, except for the KiNET and QEN DMX drivers.
        std::uint32_t index = 0;
        std::uint16_t port = 0; // KiNET only
    };

    using PixturePatches = std::set<YmrPatchRecord, YmrPatchRecord::KeyLess>;

    // For loading: no driver yet.
    Universe();
    Universe(std::uint32_t controllerId, const Output &output);

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // The universe number shown to the user: the stored index plus 1 for the drivers that
    // store numbers less 1, the index itself otherwise (16 bits).
    std::uint16_t getAdjustedUniverseIndex() const;
    void setAdjustedUniverseIndex(std::uint16_t shownNumber);

    // QEN DMX: the remote device's type x 256 + its number; KiNET: the supply's number x
    // 65536 + the port; both read from the current database, and a universe whose device
    // or supply is missing sorts after every other. Other drivers: the index.
    int getSortOrder() const;

    // sACN only; the other drivers ignore the setters and answer the defaults.
    std::uint8_t getSacnUniversePriority() const;
    void setSacnUniversePriority(std::uint32_t priority);
    const std::array<std::uint8_t, ChannelCount> &getSacnChannelPriorities() const
    {
        return m_channelPriorities;
    }
    void setSacnChannelPriorities(const std::array<std::uint8_t, ChannelCount> &priorities);
    void setSacnChannelPriority(std::uint32_t channel, std::uint32_t value);

    // Art-Net only; carried, not interpreted.
    bool getArtNetFlag() const;
    void setArtNetFlag(bool flag);

    const PixturePatches &getPatchedPixtures() const { return m_patchedPixtures; }
    void patchPixture(const YmrPatchRecord &record);
    // How many records with the record's key were erased (0 or 1).
    std::size_t unpatchPixture(const YmrPatchRecord &record);

    std::uint32_t controllerId = 0xFFFFFFFFu; // array 19
    Output output;

private:
    bool isSacn() const { return output.driverType == DriverSacn; }
    bool isArtNet() const { return output.driverType == DriverArtNet; }
    void readChannelPriorities(InStream &in);

    // The sACN universe priority, or the Art-Net flag (0 or 1) of an Art-Net universe.
    std::uint8_t m_priorityOrFlag = 100;
    std::array<std::uint8_t, ChannelCount> m_channelPriorities;
    PixturePatches m_patchedPixtures;
};
