// Fix-ups that bring the records of old files to the current model after the blocks are read,
// and the group walks they use.

#include "legacy_show/timeline/zith_show.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/colour_calibration.h"

#include <stdexcept>

namespace Zith {

void ZithShow::fixupTriggerOrder(unsigned v)
{
    // Files up to version 77 order triggers by position: sortValue = index * 65536.
    if (v > 77)
        return;
    int32_t position = 0;
    for (auto it = triggers.begin(); it != triggers.end(); ++it)
        it->sortValue = 0x10000 * position++;
}

void ZithShow::fixupDaliUnits(unsigned v)
{
    if (v > 401)
        return;
    // Until 402 a DALI unit's byte said whether the unit drove its interface; up to 360 that
    // assignment was kept only here, so it becomes the interface's output entry.
    for (auto &entry : deviceSettings) {
        RDSettings &settings = entry.second;
        if (settings.kind != RDSettings::DALIUnit)
            continue;
        if (v <= 360 && settings.daliByte == 1)
            daliOutputs[settings.daliInterfaceId] = DALIOutKey(entry.first);
        settings.daliByte = 3;
    }
}

void ZithShow::fixupFixtures(unsigned v)
{
    moverCount = 0;
    daliFixtureCount = 0;
    for (auto it = fixtures.begin(); it != fixtures.end(); ++it) {
        Fixture &fixture = *it;
        if (fixture.isMover()) {
            ++moverCount;
        } else if (fixture.isDALI()) {
            ++daliFixtureCount;
        } else if (fixture.spec.modelClass == 14) {
            // Fixtures of this class are driven by a controller of their own; their elements
            // need no upgrade.
            continue;
        }
        const ColourCalibration::Key key{fixture.spec.manufacturerId, fixture.spec.modelKey};
        for (uint16_t elementId : fixture.elementIds) {
            FixtureElement *element = elements.find(elementId);
            if (!element) {
                Logging::_gLog(LogLevel::Error, "Fixture %u names a missing fixture element %u",
                               fixture.getId(), elementId);
                continue;
            }
            if (fixture.isDALI())
                element->initialise();
            if (v <= 352 && (element->flags & FixtureModelElement::COLOUR_CALIBRATED)) {
                ColourCalibration::commitLegacyData(elementId, key);
                element->initialiseColourCalibration();
            }
            if (v <= 301) {
                element->calculateFlags();
                // Elements of early files mixed colour without saying so: give them virtual
                // cyan, magenta and yellow.
                if (fixture.spec.modelClass != 8 && v <= 72
                    && !(element->flags
                         & (FixtureModelElement::COLOUR_MIXING
                            | FixtureModelElement::VIRTUAL_PARAMS))) {
                    element->addVirtualParam(5, 0);
                    element->addVirtualParam(6, 0);
                    element->addVirtualParam(7, 0);
                    element->initialise();
                }
            }
        }
    }
    clearLegacyColourCalibrations();
}

void ZithShow::fixupReferenceGroups(unsigned)
{
    specialGroupId = -1;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (it->manufacturerId == 0xFFFE)
            specialGroupId = it->getId();
        else if (it->groupNumber != 0)
            groupFixelIdCache.addGroup(it->getId());
    }
}

void ZithShow::fixupTimelineElementUsage(unsigned v)
{
    // Files up to 229 did not record which timeline elements use custom presets, files up to
    // 406 not which use DALI scenes.
    if (v > 406)
        return;
    for (auto it = timelines.begin(); it != timelines.end(); ++it) {
        const Timeline &timeline = *it;
        for (uint32_t elementId : timeline.getElements()) {
            const TimelineEl &el = timeline.getTimelineEl(elementId);
            if (v <= 229 && el.type == 208)
                usageTracker.modCustomPresetUsage(el.parameters.customPreset.customPresetId,
                                                  timeline.getId(), elementId, true);
            else if (el.type == 301)
                usageTracker.modDALISceneUsage(el.parameters.dali.value1, timeline.getId(),
                                               elementId, true);
        }
    }
}

void ZithShow::fixupTriggers(unsigned v)
{
    // Old trigger types removed, default controller numbers filled in, group-master actions
    // and trigger usage of groups recorded.
    const uint16_t defaultController =
        static_cast<uint16_t>(sharedShowData.defaultControllerNumber);
    for (auto it = triggers.begin(); it != triggers.end();) {
        Trigger &trigger = *it;
        if (trigger.type == 11 && v <= 73) {
            it = triggers.erase(it);
            continue;
        }
        // Input triggers of a remote device ran on the default controller up to version 111.
        if (v <= 111 && (trigger.type == 3 || trigger.type == 4 || trigger.type == 22)
            && trigger.data.deviceKey.type != 255 && trigger.data.controllerNumber == 0)
            trigger.data.controllerNumber = defaultController;

        for (uint32_t actionId =
                 trigger.actions.getNextId(sortvector<TriggerAction>::noId, true, false);
             actionId != sortvector<TriggerAction>::noId;
             actionId = trigger.actions.getNextId(actionId, true, false)) {
            const uint32_t type = trigger.getActionType(actionId);
            TriggerActionData data = trigger.getActionData(actionId);
            if (type == 17 || type == 20 || (type == 3 && data.deviceKey.type != 255)) {
                if (v <= 112 && data.controllerNumber == 0) {
                    data.controllerNumber = defaultController;
                    trigger.setActionData(actionId, data);
                }
            } else if (type == 5 || type == 6 || type == 7) {
                // Group masters of the special group act on no group.
                if (v <= 158 && data.value1 == static_cast<uint32_t>(specialGroupId)) {
                    data.value1 = 0xFFFFFFFFu;
                    trigger.setActionData(actionId, data);
                }
                if (v <= 317)
                    usageTracker.modTriggerUsage(data.value1, trigger.getId(), actionId, true);
            } else if (type == 24 || type == 25) {
                if (v <= 317)
                    usageTracker.modTriggerUsage(data.value1, trigger.getId(), actionId, true);
            }
        }
        ++it;
    }
}

void ZithShow::fixupGroupFixels(unsigned)
{
    for (auto it = groups.begin(); it != groups.end(); ++it)
        checkTriggerOnGroupChange(it->getId());
}

void ZithShow::collectUsedBuses(uint32_t &timecodeBits, uint32_t &audioBits)
{
    // Bus numbers beyond the buses that exist are ignored.
    auto mark = [](uint32_t &bits, unsigned bus, unsigned busCount) {
        if (bus < busCount)
            bits |= 1u << bus;
    };
    for (OutputNode &node : outputNodes) {
        const OutputNodeSpec &spec = node.spec;
        if (spec.hardwareType != Hardware::X1 && spec.lighting.midiInMtcBus != 255)
            mark(timecodeBits, spec.lighting.midiInMtcBus, TimeSource_NUM_TCODE);
        // A node of a damaged file may lack its module list: it then uses no module buses.
        ExpansionModuleList *list = moduleLists.find(node.getId());
        if (!list)
            continue;
        for (const ExpansionModuleConfig &module : list->modules) {
            if (module.type == 3 && module.byte1 != 255)
                mark(audioBits, module.byte1, TimeSource_NUM_AUDIO);
            else if (module.type == 4 && module.byte1 != 255)
                mark(timecodeBits, module.byte1, TimeSource_NUM_TCODE);
        }
    }
}

void ZithShow::fixupBuses(unsigned v)
{
    if (v >= 95)
        return;
    // Before version 95 the bus flags were not kept in step with their users: rebuild them.
    uint32_t timecodeBits = 0;
    uint32_t audioBits = 0;
    collectUsedBuses(timecodeBits, audioBits);
    for (unsigned bus = 0; bus < TimeSource_NUM_TCODE; ++bus) {
        bool wanted = (timecodeBits >> bus) & 1u;
        if (!wanted && timecodeBuses.isUsed(bus))
            timecodeBuses.releaseBus(bus);
        else if (wanted && !timecodeBuses.isUsed(bus))
            timecodeBuses.takeBus(bus);
    }
    for (unsigned bus = 0; bus < TimeSource_NUM_AUDIO; ++bus) {
        bool wanted = (audioBits >> bus) & 1u;
        if (!wanted && audioBuses.isUsed(bus)) {
            audioBuses.releaseBus(bus);
        } else if (wanted && !audioBuses.isUsed(bus)) {
            audioBuses.takeBus(bus);
            audioBuses.setNumBands(bus, 5);
        }
    }
}

void ZithShow::fixupGroupFixtureTypes(unsigned v)
{
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        ReferenceGroup &group = *it;
        // One model of manufacturer 8 was stored under a wrong model key up to version 161.
        if (v <= 161 && group.manufacturerId == 8 && group.modelKey == 0x41)
            group.modelKey = 0;
        if (group.manufacturerId == 0xFFFE || group.manufacturerId == 0xFFFF)
            continue;
        uint16_t manufacturerId = 0xFFFF;
        uint16_t modelKey = 0xFFFF;
        bool typeFound = false;
        bool corruptReported = false;
        for (const FixOrGroupKey &key : group.members) {
            if (key.kind != 1) {
                _gDebugPrint("Non fixture found in ref group\n");
                continue;
            }
            const Fixture *fixture = fixtures.find(key.id16());
            if (!fixture) {
                Logging::_gLog(LogLevel::Error, "Group %u names a missing fixture %u",
                               group.getId(), key.id16());
                continue;
            }
            if (!typeFound) {
                manufacturerId = fixture->spec.manufacturerId;
                modelKey = fixture->spec.modelKey;
                typeFound = true;
            } else if ((fixture->spec.manufacturerId != manufacturerId
                        || fixture->spec.modelKey != modelKey)
                       && !corruptReported) {
                Logging::_gLog(LogLevel::Error, "Detected corrupt group, please report to Support");
                corruptReported = true;
            }
        }
        if (group.manufacturerId != manufacturerId || group.modelKey != modelKey) {
            Logging::_gLog(LogLevel::Error,
                           "Detected inconsistent group, please report to Support");
            group.manufacturerId = manufacturerId;
            group.modelKey = modelKey;
        }
    }
}

void ZithShow::clearLegacyColourCalibrations()
{
    // The calibration registry keeps legacy data only while the fixture fix-up runs.
    ColourCalibration::clearLegacyData();
}

std::vector<FixOrGroupKey> ZithShow::groupMembers(uint32_t groupId) const
{
    const ReferenceGroup *group = groups.find(groupId);
    if (!group)
        throw std::runtime_error("Unknown group id");
    return group->members;
}

std::vector<uint16_t> ZithShow::fixtureElementIds(uint32_t fixtureId) const
{
    const Fixture *fixture = fixtures.find(fixtureId);
    if (!fixture)
        throw std::runtime_error("Unknown fixture id");
    return fixture->elementIds;
}

void ZithShow::checkTriggerOnGroupChange(uint32_t groupId)
{
    std::set<uint32_t> visited;
    checkTriggerOnGroupChange(groupId, visited);
}

void ZithShow::checkTriggerOnGroupChange(uint32_t groupId, std::set<uint32_t> &visited)
{
    // Group usage read from a file may form a cycle; each group is refreshed once per call.
    if (!visited.insert(groupId).second)
        return;
    if (!usageTracker.getGroupTriggerActionUsage(groupId).empty()) {
        std::set<uint16_t> fixelIds;
        addFixelsFromGroup(groupId, fixelIds);
        groupFixelIdCache.setFixelIdsForGroup(groupId, fixelIds);
    } else {
        groupFixelIdCache.clearFixelIdsForGroup(groupId);
    }
    const std::set<uint32_t> users = usageTracker.getGroupGroupUsage(groupId);
    for (uint32_t user : users)
        checkTriggerOnGroupChange(user, visited);
}

void ZithShow::addFixelsFromGroup(uint32_t groupId, std::set<uint16_t> &fixelIds)
{
    std::set<uint32_t> visited;
    addFixelsFromGroup(groupId, fixelIds, visited);
}

void ZithShow::addFixelsFromGroup(uint32_t groupId, std::set<uint16_t> &fixelIds,
                                  std::set<uint32_t> &visited)
{
    // A group that contains itself, directly or through others, is expanded once.
    if (!visited.insert(groupId).second)
        return;
    for (const FixOrGroupKey &key : groupMembers(groupId)) {
        switch (key.kind) {
        case 3: addFixelsFromGroup(key.id16(), fixelIds, visited); break;
        case 2: fixelIds.insert(static_cast<uint16_t>(key.b3 * 256 + key.b4)); break;
        case 1:
            for (uint16_t element : fixtureElementIds(key.id16()))
                fixelIds.insert(element);
            break;
        default: break;
        }
    }
}

} // namespace Zith
