/*
 * Resets the controller-level show. initialise sets up the base for a hardware type, then the
 * static functions, empty fixel caches and a new identity. clean empties every component and
 * restores the default time and date formats, and only then lets the base clean itself. Both
 * methods create a new GlobalUniqueId for the show.
 */
#include "legacy_show/timeline/tesker_show.h"

namespace Zith {

void TeskerShow::initialise(HardwareType type)
{
    ShowBase::initialise(type);
    createStaticFuncs();
    groupFixelIdCache.clear();
    userNumFixelIdCache.clear();
    showIdentity = GlobalUniqueId::createId();
}

void TeskerShow::clean()
{
    elements.clear();
    frameArrays.clear();
    functions.clear();
    outputNodes.clear();
    rdKeyMap.clear();
    proxyTable.clear();
    moduleLists.clear();
    palettes.clear();
    triggers.clear();
    timecodeBuses.clean();
    audioBuses.clean();
    ethernetSources.clean();
    daliOutputs.clear();

    // Every other component is emptied too, so that a second load into the same show starts
    // from the same state as the first.
    ndys.clear();
    videoResources.clear();
    audioResources.clear();
    ndyClips.clear();
    files.clear();
    webText.clear();
    daliInterfaces.clear();
    daliFixtures.clear();
    daliScenes.clear();
    daliIdMap.clear();
    componentFlag1 = false;
    componentFlag2 = false;
    firstTestSchedule = DALIEmergencyTestSchedule();
    secondTestSchedule = DALIEmergencyTestSchedule();
    mediaSlots.clear();
    deviceSettings.clear();
    serialNumbers.clear();
    textSlots.clear();
    textPresets.clear();
    fonts.clear();
    // These match the defaults that DynamicTextShowComponent::load sets before it reads the
    // formats.
    timeFormat = "%X";
    dateFormat = "%x";
    configurations.clear();
    groupFixelIdCache.clear();
    userNumFixelIdCache.clear();

    showIdentity = GlobalUniqueId::createId();
    // The base is cleaned last, after every component it is combined with has been emptied.
    ShowBase::clean();
}

} // namespace Zith
