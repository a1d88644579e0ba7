/*
 * Streams a PortConfig as three bytes, type then low then high threshold, in the same order both
 * ways.
 */
#include "model/hardware/port_config.h"

#include "frelm_core/stream.h"

InStream &operator>>(InStream &in, PortConfig &port)
{
    return in >> port.type >> port.lowThreshold >> port.highThreshold;
}

OutStream &operator<<(OutStream &out, const PortConfig &port)
{
    return out << port.type << port.lowThreshold << port.highThreshold;
}
