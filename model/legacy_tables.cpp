#include "model/legacy_tables.h"

#include "model/patching/fixture.h"

namespace Quorvel {

LegacyLayoutResourceKeys legacyLayoutResourceKeys;
LegacyMediaClipResourceKeys legacyMediaClipResourceKeys;
LegacyKinetPowerSupplyTypes legacyKinetPowerSupplyTypes;

void clearLegacyTables()
{
    legacyLayoutResourceKeys.clear();
    legacyMediaClipResourceKeys.clear();
    legacyKinetPowerSupplyTypes.clear();
    Fixture::streamFixtureModelSpecs.clear();
    Fixture::streamFixturePatchPointNames.clear();
    FixtureElement::streamFixtureModelElements.clear();
}

} // namespace Quorvel
