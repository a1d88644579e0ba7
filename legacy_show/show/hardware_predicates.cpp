/*
 * Answers family questions about version-1 controller hardware numbers by plain comparisons, and
 * turns a KiNET power-supply type number read from a file into its identifier or display text
 * through one fixed table of pairs. The predicates keep no state. isSimilarType builds on isWNB
 * and on a check of unordered pairs. Both name lookups test the index against the table count
 * before reading it.
 */
#include "legacy_show/show/hardware_predicates.h"

#include <QString>

namespace Zith {
namespace Hardware {

bool isTesker(HardwareType type, uint16_t universes)
{
    // A universes of 0 accepts either model of a family. A 1 or 2 accepts only the model with that
    // many universes, so isTesker(GRD2, 1) is false and isTesker(GRD2, 2) is true. Any other
    // count, such as 3, matches nothing.
    switch (type) {
    case GRD1:
    case HVT1: return universes == 0 || universes == 1;
    case GRD2:
    case HVT2: return universes == 0 || universes == 2;
    default: return false;
    }
}

bool isOrra(HardwareType type)
{
    return type == Orra1 || type == Orra2;
}

bool isX(HardwareType type)
{
    return type == X1 || type == X2;
}

bool isNDY(HardwareType type)
{
    return type == NDYController || type == JNDYController;
}

bool isWNB(HardwareType type)
{
    return type == WNB1 || type == WNB2 || type == WNB3;
}

bool isSimilarType(HardwareType a, HardwareType b)
{
    if (a == b)
        return true;
    // Any two of the three WNB numbers count as similar. The other families match only within
    // their listed pair, so X1 and GRD1 are not similar.
    if (isWNB(a) && isWNB(b))
        return true;
    // The lambda tests both orders, so the relation is symmetric: GRD1 with HVT1 and HVT1 with
    // GRD1 both match.
    auto pair = [a, b](HardwareType x, HardwareType y) {
        return (a == x && b == y) || (a == y && b == x);
    };
    return pair(GRD1, HVT1) || pair(GRD2, HVT2) || pair(NDYController, JNDYController)
           || pair(X1, X2) || pair(Orra1, Orra2);
}

} // namespace Hardware

namespace {

// The position of an entry in the table below is the type number looked up, so entry 0 answers
// type 0.
struct PowerSupplyName
{
    const char *identifier;
    const char *display;
};

// Models of an outside maker; their names stay as that maker writes them.
const PowerSupplyName kinetPowerSupplyTypeNames[kinetPowerSupplyTypeCount] = {
    {"PDS_150e", "PDS-150e"},
    {"PDS_500e", "PDS-500e"},
    {"PDS_60 24V Ethernet", "PDS-60 24V Ethernet"},
    {"PDS_60_24V DMX/Ethernet", "PDS-60 24V DMX/Ethernet"},
    {"PDS_60ca 12V DMX/Ethernet", "PDS-60ca 12V DMX/Ethernet"},
    {"PDS_60ca 7.5V Ethernet", "PDS-60ca 7.5V Ethernet"},
    {"PDS_60ca 7.5V DMX/Ethernet", "PDS-60ca 7.5V DMX/Ethernet"},
    {"PDS_70mr 24V Ethernet", "PDS-70mr 24V Ethernet"},
    {"sPDS_60ca 24V DMX/Ethernet", "sPDS-60ca 24V DMX/Ethernet"},
    {"sPDS_480ca 7.5V", "sPDS-480ca 7.5V"},
    {"sPDS_480ca 12V", "sPDS-480ca 12V"},
    {"sPDS_480ca 24V", "sPDS-480ca 24V"},
    {"Data Enabler Ethernet", "Data Enabler Ethernet"},
    {"iColor Accent (Data Enabler EO)", "iColor Accent (Data Enabler EO)"},
    {"PDS_60ca 24V Ethernet", "PDS-60ca 24V Ethernet"},
    {"Data Enabler Pro", "Data Enabler Pro"},
    {"ColorBlaze TRX", "ColorBlaze TRX"},
    {"Multi-Protocol Converter", "Multi-Protocol Converter"},
};

} // namespace

namespace LxCore {

std::string getKiNETPowerSupplyTypeName(unsigned index)
{
    // A type number comes from the file: one beyond the table names no model.
    if (index >= kinetPowerSupplyTypeCount)
        return std::string();
    return kinetPowerSupplyTypeNames[index].identifier;
}

QString getKiNETPowerSupplyDisplayName(unsigned index)
{
    if (index >= kinetPowerSupplyTypeCount)
        return QString();
    // The bytes are read as Latin-1. Every display text in the table is plain ASCII, so each
    // converts unchanged.
    return QString::fromLatin1(kinetPowerSupplyTypeNames[index].display);
}

} // namespace LxCore
} // namespace Zith
