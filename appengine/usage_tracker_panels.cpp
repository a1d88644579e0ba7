// Compositions by controller and the touch-panel facts of the usage tracker.

#include "appengine/usage_tracker.h"

#include "appengine/usage_tracker_support.h"
#include "interface/interface_configuration.h"
#include "model/hardware/controller.h"

using namespace UsageTrackerSupport;

namespace {

// Answers which controllers use a composition or touch-panel configuration, which pages use a page
// switcher, which interface controls own a key or an IR slot, and which fonts belong to a
// configuration or a touch-panel controller. The setters pair with getters over the same maps in
// CompositionUsage, ControllerUsage and InterfaceControlUsage, and counts are the sizes of those
// sets. Only getInterfaceFontsForController reads objects from the archive instead of the usage
// records.
constexpr std::uint32_t PixtureInstanceArray = 98;
constexpr std::uint32_t FixtureInstanceArray = 4;

} // namespace

// Chooses the array by whether a controller is filed for the layout through
// setLayoutUsedByController.
std::uint32_t UsageTracker::getFixtureInstanceArrayForLayout(std::uint32_t layoutId)
{
    return isYmrLayout(layoutId) ? PixtureInstanceArray : FixtureInstanceArray;
}

const UsageTracker::IdSet &UsageTracker::getCompositionsForController(std::uint32_t controllerId)
{
    return entryOrEmpty(readUsageRecord<CompositionUsage>()->controllerCompositions, controllerId);
}

void UsageTracker::setCompositionUsedByController(std::uint32_t compositionId,
                                                  std::uint32_t controllerId, bool used)
{
    // operator[] creates the controller's set even when used is false, so clearing an unknown pair
    // leaves an empty entry.
    setMember(modifyUsageRecord<CompositionUsage>()->controllerCompositions[controllerId],
              compositionId, used);
}

const UsageTracker::IdSet &UsageTracker::getControllersForInterfaceConfiguration(
    std::uint32_t configurationId)
{
    return entryOrEmpty(readUsageRecord<ControllerUsage>()->interfaceConfigurationControllers,
                        configurationId);
}

bool UsageTracker::isInterfaceUsedByController(std::uint32_t configurationId,
                                               std::uint32_t controllerId)
{
    // An unknown configuration gives an empty set, so the answer is false.
    return getControllersForInterfaceConfiguration(configurationId).count(controllerId) != 0;
}

void UsageTracker::setInterfaceConfigurationUsedByController(std::uint32_t configurationId,
                                                             std::uint32_t controllerId, bool used)
{
    setMember(
        modifyUsageRecord<ControllerUsage>()->interfaceConfigurationControllers[configurationId],
        controllerId, used);
}

const UsageTracker::IdSet &UsageTracker::getInterfacePagesForPageSwitcher(
    std::uint32_t pageSwitcherId)
{
    return entryOrEmpty(readUsageRecord<InterfaceControlUsage>()->pageSwitcherPages,
                        pageSwitcherId);
}

void UsageTracker::setInterfacePageSwitcherUsedByPage(std::uint32_t pageSwitcherId,
                                                      std::uint32_t pageId, bool used)
{
    setMember(modifyUsageRecord<InterfaceControlUsage>()->pageSwitcherPages[pageSwitcherId], pageId,
              used);
}

std::uint32_t UsageTracker::getInterfacePageSwitcherUsageCount(std::uint32_t pageSwitcherId)
{
    return static_cast<std::uint32_t>(getInterfacePagesForPageSwitcher(pageSwitcherId).size());
}

std::uint32_t UsageTracker::getInterfaceControlIdForKey(std::uint32_t configurationId,
                                                        const QString &key)
{
    return idOrNone(readUsageRecord<InterfaceControlUsage>()->interfaceControlKeys,
                    InterfaceControlUsage::ControlKey{configurationId, key});
}

void UsageTracker::clearInterfaceControlKey(std::uint32_t configurationId, const QString &key)
{
    modifyUsageRecord<InterfaceControlUsage>()->interfaceControlKeys.erase(
        InterfaceControlUsage::ControlKey{configurationId, key});
}

std::pair<std::uint32_t, Interface::Action> UsageTracker::getInterfaceIrSlotAssignment(
    std::uint32_t configurationId, std::uint8_t slot)
{
    const auto &assignments = readUsageRecord<InterfaceControlUsage>()->interfaceIrSlotAssignments;
    const auto found = assignments.find(InterfaceControlUsage::IrSlot{configurationId, slot});
    // A missing slot answers none with action 0.
    if (found == assignments.end())
        return {none, static_cast<Interface::Action>(0)};
    return {found->second.controlId, found->second.action};
}

void UsageTracker::setInterfaceIrSlotAssignment(std::uint32_t configurationId, std::uint8_t slot,
                                                std::uint32_t controlId, Interface::Action action)
{
    // emplace keeps the first assignment of a slot. clearInterfaceIrSlotAssignment has to run
    // before the slot can take another control.
    modifyUsageRecord<InterfaceControlUsage>()->interfaceIrSlotAssignments.emplace(
        InterfaceControlUsage::IrSlot{configurationId, slot},
        InterfaceControlUsage::IrSlotAssignment{controlId, action});
}

void UsageTracker::clearInterfaceIrSlotAssignment(std::uint32_t configurationId, std::uint8_t slot)
{
    modifyUsageRecord<InterfaceControlUsage>()->interfaceIrSlotAssignments.erase(
        InterfaceControlUsage::IrSlot{configurationId, slot});
}

// Erases each IR slot that forEachIrSlot reports for the control in this configuration, whichever
// control is stored there.
void UsageTracker::clearInterfaceIrSlotAssignment(std::uint32_t configurationId,
                                                  const InterfaceControl &control)
{
    forEachIrSlot(control, [&](std::uint8_t slot, Interface::Action) {
        clearInterfaceIrSlotAssignment(configurationId, slot);
    });
}

// Builds the set from the archive on each call. It is empty for a missing controller, for types
// other than WNB and FYB, and for a missing touch configuration.
UsageTracker::IdSet UsageTracker::getInterfaceFontsForController(std::uint32_t controllerId)
{
    IdSet fonts;
    const Archive::ConstObjectPtr<Controller> controller =
        Archive::getFromContext(Controller::ArrayId, controllerId, 0);
    if (!controller.hasObject())
        return fonts;
    const HardwareType type = controller->getType();
    if (type != HardwareType_WNB && type != HardwareType_FYB)
        return fonts;
    const Archive::ConstObjectPtr<InterfaceConfiguration> configuration =
        Archive::get(InterfaceConfiguration::ArrayId, controller->getTouchDeviceInterfaceId(), 0);
    if (!configuration.hasObject())
        return fonts;
    // Four font roles are read. Roles set to none are skipped, and two roles sharing a font give
    // one entry.
    for (const Interface::FontType role :
         {Interface::MainFont, Interface::FontRole1, Interface::FontRole2, Interface::FontRole3}) {
        const std::uint32_t fontId = configuration->getFontId(role);
        if (fontId != none)
            fonts.insert(fontId);
    }
    return fonts;
}

std::uint32_t UsageTracker::getInterfaceConfigurationForFont(std::uint32_t fontId)
{
    return idOrNone(readUsageRecord<InterfaceControlUsage>()->interfaceFontConfigurations, fontId);
}

void UsageTracker::setInterfaceConfigurationForFont(std::uint32_t fontId,
                                                    std::uint32_t configurationId)
{
    // emplace keeps the first configuration recorded for a font, so a later configuration with the
    // same font does not replace it.
    modifyUsageRecord<InterfaceControlUsage>()->interfaceFontConfigurations.emplace(
        fontId, configurationId);
}

void UsageTracker::clearInterfaceConfigurationForFont(std::uint32_t fontId)
{
    modifyUsageRecord<InterfaceControlUsage>()->interfaceFontConfigurations.erase(fontId);
}
