#pragma once

#include <cstdint>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// One model of the KiNET power-supply library.
struct KinetPowerSupplySpec
{
    bool operator==(const KinetPowerSupplySpec &o) const
    {
        return name == o.name && portCount == o.portCount && protocolVersion == o.protocolVersion
               && chromasic == o.chromasic;
    }

    QString name;
    std::uint32_t portCount = 0;
    std::uint8_t protocolVersion = 0; // 1 or 2 in the library
    bool chromasic = false;
};

// Name, port count, protocol version and chromasic flag, without a frame.
InStream &operator>>(InStream &in, KinetPowerSupplySpec &spec);
OutStream &operator<<(OutStream &out, const KinetPowerSupplySpec &spec);

// A KiNET power supply that a controller drives over Ethernet (array 21). Universes of
// the KiNET driver name a supply and one of its ports.
class KinetPowerSupply : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::KinetPowerSupply)

public:
    static constexpr std::uint32_t ArrayId = 21;

    KinetPowerSupply() = default;

    // Archives up to version 99 named the model by its index in the library of the time:
    // the index is left in Quorvel::legacyKinetPowerSupplyTypes under the supply's id.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    KinetPowerSupplySpec spec;
    std::uint32_t ipAddress = 0x0A000000u; // 10.0.0.0; the high byte is the first octet
    // Store the text with every line feed as a blank: the name, and the second text.
    void setName(const QString &text);
    void setSecondText(const QString &text);

    std::uint32_t number = 0;
    QString name;
    QString extraText; // carried, not interpreted
};
