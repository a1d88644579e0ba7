#pragma once

// The texts of the output side of a project: universe names, remote-device keys, where a
// fixture or pixture is patched, the check of a typed list of universe numbers and the
// infra-red action of a touch-panel control. None fails: a missing object or an unset id
// gives the empty text or the fixed text each function names. They read committed objects.

#include <cstdint>
#include <utility>

#include <QString>
#include <QStringList>

#include "frelm_core/hardware.h"
#include "interface/interface_types.h"

class RDKey;

namespace Quorvel {

// A touch-panel control (array 26) and the input of it that carries an infra-red slot, as
// the usage tracker keeps them per slot.
using IrAction = std::pair<std::uint32_t, Interface::Action>;

// "Art-Net Net 18 Sub-Net 3 Universe 4", "DMX universe 1", "<supply> (port 2)" or the
// remote device's key. indexOnly gives the bare universe number for the drivers that have
// one (not KiNET or QEN DMX).
QString getUniverseName(unsigned int universeId, bool indexOnly, HardwareVariant variant);

// "QEN 44 3"; number 0 is "???", or, with `any`, "any QEN 44" ("Any " with capitals).
QString rdKeyToString(const RDKey &key, HardwareVariant variant, bool any, bool capitals);
QString rdKeyToString(const RDKey &key, bool any, bool capitals);

// One line per patch start, "<controller> - <universe> @ <channel>", with " (<patch
// point>)" when the fixture model has more than one patch point type; ordered by universe,
// channel and patch point type. objectId is a fixture, or, when layoutId is a video
// controller's layout, a pixture's slot in that layout's container. Empty when unpatched.
QStringList getFixturePatchSummary(unsigned int objectId, unsigned int layoutId,
                                   HardwareVariant variant);

// A regular expression for a list of universe numbers and ranges ("0, 12-15") that the
// driver accepts. A driver type that is not one driver gets a pattern that accepts nothing.
QString getUniverseIndexPattern(std::uint32_t driverType);

// The control's key, then "pressed", "increment" or "decrement".
QString getInterfaceIrActionSummary(const IrAction &action);

} // namespace Quorvel
