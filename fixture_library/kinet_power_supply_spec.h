#pragma once

#include <cstdint>

#include <QString>

// One KiNET power-supply type: a row of the power-supply library, and the model of a
// project's KiNET power supply.
struct KinetPowerSupplySpec
{
    QString name;
    std::uint32_t portCount = 0;
    std::uint8_t protocolVersion = 0;
    bool chromasic = false;
};
