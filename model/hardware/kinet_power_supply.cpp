/*
 * Streams a KiNET power supply: the spec travels as its four fields in a fixed order, and the
 * supply wraps it with address, number, name and extra text. Archives of version 99 or lower carry
 * a library index in place of the spec. Load then parks that index in
 * Quorvel::legacyKinetPowerSupplyTypes under the object id taken from out-of-band slot 0, or drops
 * it when no id is given.
 */
#include "model/hardware/kinet_power_supply.h"

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "model/legacy_tables.h"

InStream &operator>>(InStream &in, KinetPowerSupplySpec &spec)
{
    // The field order must match the writer below, or every later field of the stream shifts.
    return in >> spec.name >> spec.portCount >> spec.protocolVersion >> spec.chromasic;
}

OutStream &operator<<(OutStream &out, const KinetPowerSupplySpec &spec)
{
    return out << spec.name << spec.portCount << spec.protocolVersion << spec.chromasic;
}

void KinetPowerSupply::load(InStream &in)
{
    // Versions 100 and above hold the full spec; older ones hold only the 32-bit index.
    if (in.version > 99) {
        in >> spec;
    } else {
        std::uint32_t typeIndex = 0;
        in >> typeIndex;
        // Resolved against the power-supply library later; without the id of the object
        // being loaded there is nothing to resolve it for.
        const QVariant objectId = in.getOOBData(0);
        if (objectId.isValid())
            Quorvel::legacyKinetPowerSupplyTypes[objectId.toUInt()] = typeIndex;
    }
    in >> ipAddress >> number >> name >> extraText;
}

void KinetPowerSupply::save(OutStream &out) const
{
    // Save always writes the spec layout, so its output reads back only as version 100 or later.
    out << spec << ipAddress << number << name << extraText;
}

Archive::ObjectBase *KinetPowerSupply::clone() const
{
    return new KinetPowerSupply(*this);
}

void KinetPowerSupply::setName(const QString &text)
{
    name = singleLineName(text);
}

void KinetPowerSupply::setSecondText(const QString &text)
{
    extraText = singleLineName(text);
}
