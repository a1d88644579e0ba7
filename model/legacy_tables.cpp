/*
 * Defines the tables that loads of old archives fill and that clearLegacyTables empties, together
 * with the per-project tables kept as static members of Fixture and FixtureElement.
 */
#include "model/legacy_tables.h"

#include "model/patching/fixture.h"
#include "model/pixels/pixture_container.h"

namespace Quorvel {

LegacyLayoutResourceKeys legacyLayoutResourceKeys;
LegacyMediaClipResourceKeys legacyMediaClipResourceKeys;
LegacyKinetPowerSupplyTypes legacyKinetPowerSupplyTypes;
LegacyPixtures legacyPixtures;
LegacyActionIds legacySetTouchPageIds;
LegacyActionIds legacyTransitionContentTargetIds;

void clearLegacyTables()
{
    legacyLayoutResourceKeys.clear();
    legacyMediaClipResourceKeys.clear();
    legacyKinetPowerSupplyTypes.clear();
    legacyPixtures.clear();
    legacySetTouchPageIds.clear();
    legacyTransitionContentTargetIds.clear();
    // These static members hold per-project load data too, so they are cleared along with the
    // tables above.
    Fixture::streamFixtureModelSpecs.clear();
    Fixture::streamFixturePatchPointNames.clear();
    FixtureElement::streamFixtureModelElements.clear();
}

} // namespace Quorvel
