/*
 * Orders controller output keys so they can key a std::map.
 */
#include "appengine/usage_lookups.h"

bool ControllerOutputKey::operator<(const ControllerOutputKey &o) const
{
    if (controllerId != o.controllerId)
        return controllerId < o.controllerId;
    // The driver types compare as signed 32-bit values.
    const auto driver = static_cast<std::int32_t>(output.driverType);
    const auto otherDriver = static_cast<std::int32_t>(o.output.driverType);
    if (driver != otherDriver)
        return driver < otherDriver;
    switch (output.driverType) {
    case Universe::DriverQenDmx: return output.index < o.output.index;
    case Universe::DriverKinet:
        return std::tie(output.index, output.port) < std::tie(o.output.index, o.output.port);
    default:
        // The other drivers compare only the low 16 bits of the index, so two indices that differ
        // only above those bits count as one output, for operator== too.
        return static_cast<std::uint16_t>(output.index)
               < static_cast<std::uint16_t>(o.output.index);
    }
}
