/*
 * Produces the display name of each kind of project object from its committed archive record. Most
 * getters read the object with readCommitted and return an empty string when it is absent.
 * Otherwise they apply the default-name rule, taking the object's own name or a translated kind
 * word plus its number, and report which one through usedDefault. Number prefixes and type
 * suffixes are added after that rule. Some names are built from other objects: a controller names
 * an unnamed layout, a module names an unnamed module instance, and fixture models name pixtures
 * and elements.
 */
#include "display_names/object_names.h"

#include <cmath>

#include <QObject>

#include "appengine/usage_tracker.h"
#include "display_names/enumeration_texts.h"
#include "display_names/name_rules.h"
#include "interface/interface_configuration.h"
#include "interface/interface_font.h"
#include "interface/interface_page.h"
#include "model/compositions/composition.h"
#include "model/dali/dali_interface.h"
#include "model/dali/dali_scene.h"
#include "model/fixtures/fixture_model.h"
#include "model/groups/group.h"
#include "model/hardware/controller.h"
#include "model/hardware/kinet_power_supply.h"
#include "model/hardware/project_replication.h"
#include "model/iomodules/io_module.h"
#include "model/iomodules/iom_instance.h"
#include "model/layout.h"
#include "model/object_folder.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "model/pixels/pixel_matrix.h"
#include "model/pixels/pixture_container.h"
#include "programming/custom_preset.h"
#include "programming/font_data.h"
#include "programming/scene.h"
#include "programming/timeline.h"
#include "programming/trigger_script.h"
#include "project_store/archive/directory.h"
#include "project_store/schema/project_schema.h"

namespace Quorvel {

namespace {

using namespace NameRules;

// Archive array ids passed to readCommitted for the types read by number here. MiscArray is where
// the DALI scene directory and the IoM type tracker are read from.
constexpr std::uint32_t CustomPresetArray = 10;
constexpr std::uint32_t FontDataArray = 11;
constexpr std::uint32_t DaliInterfaceArray = 12;
constexpr std::uint32_t DaliSceneArray = 13;
constexpr std::uint32_t TimelineArray = 14;
constexpr std::uint32_t ControllerArray = 19;
constexpr std::uint32_t LayoutArray = 23;
constexpr std::uint32_t TriggerScriptArray = 29;
constexpr std::uint32_t MiscArray = 0;

// Asks for no brand's type name after a controller's name.
constexpr HardwareVariant NoTypeName = HardwareVariant(3);

// The name fields where they are not called `name`, and the numbers where they are not
// called `number`.
const QString &nameOf(const InterfaceConfiguration &configuration)
{
    // The configuration keeps its name in its header. As a plain overload, this one is chosen over
    // the template for an InterfaceConfiguration.
    return configuration.header.name;
}
template <class T>
const QString &nameOf(const T &object)
{
    return object.name;
}
std::uint32_t numberOf(const FontData &font)
{
    return font.fontNumber;
}
template <class T>
std::uint32_t numberOf(const T &object)
{
    return object.number;
}

// The default-name rule over an object of array arrayId that has a name and a number.
template <class T>
QString nameOrKindAndNumber(std::uint32_t arrayId, unsigned int id, const char *kindWord,
                            bool *usedDefault, std::uint32_t dbId = 0)
{
    // When the object is missing, the empty string is returned and *usedDefault is left as it was.
    const Archive::ConstObjectPtr<T> object = readCommitted<T>(arrayId, id, dbId);
    if (!object)
        return QString();
    // kindWord must be marked with QT_TRANSLATE_NOOP in the context "QObject" at the call site, so
    // that tr() here finds its translation. The lambda reads the number only when the name is
    // empty.
    return ownNameOr(nameOf(*object), usedDefault,
                     [&] { return kindAndNumber(QObject::tr(kindWord), numberOf(*object)); });
}

// The directory number of a DALI scene as the user counts it: truncated toward zero, plus 1,
// in unsigned 32-bit arithmetic. A number beyond any integer counts as 0.
std::uint32_t shownDaliSceneNumber(double directoryNumber)
{
    // The 9.0e18 bound keeps the conversion within int64, and NaN fails the comparison too.
    // Examples: 3.7 gives 4, -0.5 gives 1, -2.5 wraps to 4294967295, and NaN gives 1.
    const std::int64_t whole =
        std::fabs(directoryNumber) < 9.0e18 ? static_cast<std::int64_t>(directoryNumber) : 0;
    return static_cast<std::uint32_t>(whole) + 1u;
}

} // namespace

QString getCompositionName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<Composition>(
        Composition::ArrayId, id, QT_TRANSLATE_NOOP("QObject", "Composition"), usedDefault);
}

QString getContentMaskName(unsigned int maskId, bool *usedDefault)
{
    // The mask id carries the controller id from bit 8 up and the mask index in the low byte. So
    // 0x0305 reads controller 3, mask 5, and an unnamed mask shows as "Mask 6".
    const Archive::ConstObjectPtr<Controller> controller =
        readCommitted<Controller>(ControllerArray, maskId >> 8);
    if (!controller)
        return QString();
    const std::uint32_t maskIndex = maskId & 0xFFu;
    const ContentMask *mask = controller->getMask(maskIndex);
    if (!mask)
        return QString();
    return ownNameOr(mask->name, usedDefault,
                     [&] { return kindAndNumber(QObject::tr("Mask"), maskIndex + 1); });
}

QString getControllerName(unsigned int id, bool withNumber, HardwareVariant variant,
                          bool *usedDefault)
{
    const Archive::ConstObjectPtr<Controller> controller =
        readCommitted<Controller>(ControllerArray, id);
    if (!controller)
        return QString();
    // A controller of type HardwareType_FYB is called a touch device, and every other type a
    // controller. The word is built only when the name is empty.
    QString text = ownNameOr(controller->name, usedDefault, [&] {
        const QString kindWord = controller->getType() == HardwareType_FYB
                                     ? QObject::tr("Touch Device")
                                     : QObject::tr("Controller");
        return kindAndNumber(kindWord, controller->number);
    });
    // The prefix comes after the default rule, so an unnamed controller 5 reads "5: Controller 5".
    // With any variant other than NoTypeName, the type name follows in brackets.
    if (withNumber)
        text = numberPrefixed(controller->number, text);
    if (variant != NoTypeName)
        text += QStringLiteral(" (") + Hardware::getTypeString(controller->getType(), variant)
                + QLatin1Char(')');
    return text;
}

QString getDaliGroupName(unsigned int interfaceId, unsigned int group, bool withNumber,
                         bool *usedDefault)
{
    const Archive::ConstObjectPtr<DaliInterface> interface =
        readCommitted<DaliInterface>(DaliInterfaceArray, interfaceId);
    if (!interface)
        return QString();
    // groups is keyed by the group number, which also serves as the default number and the prefix.
    const auto found = interface->groups.find(group);
    if (found == interface->groups.end())
        return QString();
    // Example: an unnamed group 7 with withNumber reads "7: Group 7".
    const QString text = ownNameOr(found->second.name, usedDefault,
                                   [&] { return kindAndNumber(QObject::tr("Group"), group); });
    return withNumber ? numberPrefixed(group, text) : text;
}

QString getDaliInterfaceName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<DaliInterface>(
        DaliInterfaceArray, id, QT_TRANSLATE_NOOP("QObject", "Interface"), usedDefault);
}

QString getDaliSceneName(unsigned int id, bool *usedDefault)
{
    if (id == NoObject)
        return QString();
    // The scene is reached through the directory in two steps, from its id to its directory number
    // and from that number back to an id. Only that second id is read, and a scene missing from
    // either map has no name.
    const Archive::ConstObjectPtr<DaliSceneDirectory> directory =
        Archive::get(MiscArray, MiscDaliSceneDirectory);
    if (!directory)
        return QString();
    const auto number = directory->idToNumber().find(id);
    if (number == directory->idToNumber().end())
        return QString();
    const auto entry = directory->numberToId().find(number->second);
    if (entry == directory->numberToId().end())
        return QString();
    const Archive::ConstObjectPtr<DaliScene> scene =
        readCommitted<DaliScene>(DaliSceneArray, entry->second);
    if (!scene)
        return QString();
    // The default shows the directory number as counted by shownDaliSceneNumber, not the scene id.
    return ownNameOr(scene->name, usedDefault, [&] {
        return kindAndNumber(QObject::tr("Scene"), shownDaliSceneNumber(number->second));
    });
}

QString getDynamicTextFontName(unsigned int id, bool *usedDefault, unsigned int dbId)
{
    // Fonts are the only names here read from a database chosen by the caller's dbId.
    return nameOrKindAndNumber<FontData>(FontDataArray, id, QT_TRANSLATE_NOOP("QObject", "Font"),
                                         usedDefault, dbId);
}

QString getGroupName(unsigned int id, bool withNumber, bool *usedDefault)
{
    // Three reserved ids return fixed words before any read, leaving *usedDefault unwritten.
    switch (id) {
    case 0xFFFD: return QObject::tr("Controllers");
    case 0xFFFE: return QObject::tr("Scenes");
    case 0xFFFF: return QObject::tr("DALI");
    default: break;
    }
    const Archive::ConstObjectPtr<Group> group = readCommitted<Group>(Group::ArrayId, id);
    if (!group)
        return QString();
    const QString text = ownNameOr(group->getName(), usedDefault, [&] {
        return kindAndNumber(QObject::tr("Group"), group->number);
    });
    // Group 0 is shown bare: its number says nothing to the user.
    return withNumber && group->number != 0 ? numberPrefixed(group->number, text) : text;
}

QString getPixelMatrixName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<PixelMatrix>(
        PixelMatrix::ArrayId, id, QT_TRANSLATE_NOOP("QObject", "Pixel Matrix"), usedDefault);
}

QString getInterfaceConfigurationName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<InterfaceConfiguration>(InterfaceConfiguration::ArrayId, id,
                                                       QT_TRANSLATE_NOOP("QObject", "Interface"),
                                                       usedDefault);
}

QString getInterfaceFontName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<InterfaceFont>(InterfaceFont::ArrayId, id,
                                              QT_TRANSLATE_NOOP("QObject", "Font"), usedDefault);
}

QString getInterfacePageName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<InterfacePage>(InterfacePage::ArrayId, id,
                                              QT_TRANSLATE_NOOP("QObject", "Page"), usedDefault);
}

QString getInterfacePageSwitcherName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<InterfacePageSwitcher>(InterfacePageSwitcher::ArrayId, id,
                                                      QT_TRANSLATE_NOOP("QObject", "Page Switcher"),
                                                      usedDefault);
}

QString getIoModuleInstanceName(unsigned int id, bool *usedDefault)
{
    const Archive::ConstObjectPtr<IoMInstance> instance =
        readCommitted<IoMInstance>(IoMInstance::ArrayId, id);
    if (!instance)
        return QString();
    // A named instance needs no module; the module is read only for the default.
    if (!instance->name.isEmpty()) {
        setUsedDefault(usedDefault, false);
        return instance->name;
    }
    // The kind word is the module's name: without the module there is none to show.
    const Archive::ConstObjectPtr<IoModule> module =
        readCommitted<IoModule>(IoModule::ArrayId, instance->moduleId);
    if (!module)
        return QString();
    setUsedDefault(usedDefault, true);
    return kindAndNumber(module->package.name, instance->number);
}

QString getLayoutName(unsigned int id, bool *usedDefault)
{
    const Archive::ConstObjectPtr<Layout> layout = readCommitted<Layout>(LayoutArray, id);
    if (!layout)
        return QString();
    // An unnamed layout used by a controller takes that controller's bare name, without number or
    // type. On that path *usedDefault is not written.
    if (layout->name.isEmpty()) {
        std::uint32_t controllerId = NoObject;
        try {
            controllerId = UsageTracker::getControllerForLayout(id);
        } catch (const Archive::archive_exception &) {
            // The project's usage was never tracked: no controller is known to use it.
        }
        if (controllerId != NoObject)
            return getControllerName(controllerId, false, NoTypeName);
    }
    return ownNameOr(layout->name, usedDefault,
                     [&] { return kindAndNumber(QObject::tr("Layout"), layout->number); });
}

QString getMediaClipName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<MediaClip>(MediaClip::ArrayId, id,
                                          QT_TRANSLATE_NOOP("QObject", "Media"), usedDefault);
}

QString getPlaybackGroupName(unsigned int index, bool *usedDefault)
{
    if (index == NoObject)
        return QString();
    // Indexes 0 to 3 show as the letters A to D, which are not counted as a default. Index 5 shows
    // as "Group 5".
    static const char letters[] = "ABCD";
    const bool lettered = index < 4;
    setUsedDefault(usedDefault, !lettered);
    return lettered ? QString(QLatin1Char(letters[index]))
                    : kindAndNumber(QObject::tr("Group"), index);
}

QString getProjectReplicationName(unsigned int id, bool *usedDefault)
{
    const Archive::ConstObjectPtr<ProjectReplication> replication =
        readCommitted<ProjectReplication>(ProjectReplication::ArrayId, id);
    if (!replication)
        return QString();
    return ownNameOr(replication->name, usedDefault, [&] {
        // Unlike the other defaults, the number here is the object id itself, and the default
        // replication gets a word of its own.
        return id == ProjectReplication::DefaultReplicationId
                   ? QObject::tr("Default")
                   : kindAndNumber(QObject::tr("Replication"), id);
    });
}

QString getTimelineName(unsigned int id, bool withNumber, bool *usedDefault)
{
    const Archive::ConstObjectPtr<Timeline> timeline = readCommitted<Timeline>(TimelineArray, id);
    if (!timeline)
        return QString();
    const QString text = ownNameOr(timeline->name, usedDefault, [&] {
        return kindAndNumber(QObject::tr("Timeline"), timeline->number);
    });
    // Unlike in getGroupName, number 0 gets a prefix too.
    return withNumber ? numberPrefixed(timeline->number, text) : text;
}

QString getTriggerScriptName(unsigned int id, bool *usedDefault)
{
    return nameOrKindAndNumber<TriggerScript>(
        TriggerScriptArray, id, QT_TRANSLATE_NOOP("QObject", "Trigger Script"), usedDefault);
}

QString getSceneName(unsigned int id)
{
    // Scenes, presets and folders report no default use, and setUsedDefault ignores the null
    // pointer.
    return nameOrKindAndNumber<Scene>(Scene::ArrayId, id, QT_TRANSLATE_NOOP("QObject", "Scene"),
                                      nullptr);
}

QString getCustomPresetName(unsigned int id)
{
    const Archive::ConstObjectPtr<CustomPreset> preset =
        readCommitted<CustomPreset>(CustomPresetArray, id);
    if (!preset)
        return QString();
    return ownNameOr(preset->name, nullptr, [] { return QObject::tr("Unnamed preset"); });
}

QString getFolderName(unsigned int id)
{
    const Archive::ConstObjectPtr<ObjectFolder> folder =
        readCommitted<ObjectFolder>(ObjectFolder::ArrayId, id);
    if (!folder)
        return QString();
    return ownNameOr(folder->name, nullptr, [] { return QObject::tr("Unnamed Folder"); });
}

QString getKinetPowerSupplyName(unsigned int id, bool withNumber, bool typeNameFallback,
                                bool *usedDefault)
{
    const Archive::ConstObjectPtr<KinetPowerSupply> supply =
        readCommitted<KinetPowerSupply>(KinetPowerSupply::ArrayId, id);
    if (!supply)
        return QString();
    // Without typeNameFallback an unnamed supply has empty text that still counts as a default, so
    // withNumber gives "7: " alone.
    const QString text = ownNameOr(supply->name, usedDefault, [&] {
        return typeNameFallback ? supply->spec.name : QString();
    });
    return withNumber ? numberPrefixed(supply->number, text) : text;
}

QString getContentTargetInstanceName(unsigned int id)
{
    // The low nibble is the instance index and the next nibble is the target type, so 0x23 gives
    // "Overlay 1 [4]". Four bits cannot hold 255, so "All Content Targets" never appears here.
    const unsigned int instanceIndex = id & 0x0Fu;
    return getContentTargetName(ContentTargetType((id >> 4) & 0x0Fu)) + QStringLiteral(" [")
           + QString::number(instanceIndex + 1) + QLatin1Char(']');
}

// Fixtures have no default-name rule here: usedDefault is never written, and an empty name stays
// empty.
QString getFixtureName(unsigned int id, bool withNumber, bool * /*usedDefault*/)
{
    const Archive::ConstObjectPtr<Fixture> fixture = readCommitted<Fixture>(Fixture::ArrayId, id);
    if (!fixture)
        return QString();
    return withNumber ? numberPrefixed(fixture->number, fixture->name) : fixture->name;
}

QString getFixtureOrFixtureElementName(unsigned int fixtureId, unsigned int elementId,
                                       bool withNumber)
{
    const Archive::ConstObjectPtr<Fixture> fixture =
        readCommitted<Fixture>(Fixture::ArrayId, fixtureId);
    if (!fixture)
        return QString();
    QString text = withNumber ? numberPrefixed(fixture->number, fixture->name) : fixture->name;
    // The element supplies only an index into the fixture's model, and that model's element name
    // is appended after " - ".
    const Archive::ConstObjectPtr<FixtureElement> element =
        readCommitted<FixtureElement>(FixtureElement::ArrayId, elementId);
    if (element) {
        // A model that is gone, or that lacks the element, leaves the fixture's name alone.
        const std::optional<QString> elementName =
            modelElementName(fixture->modelId, element->modelElementId);
        if (elementName)
            text += QStringLiteral(" - ") + *elementName;
    }
    return text;
}

QString getPixtureName(unsigned int containerId, unsigned int slot, bool withNumber)
{
    const std::optional<Pixture> pixture = pixtureIn(containerId, slot);
    if (!pixture)
        return QString();
    // A pixture without a model, or whose model is missing, gets an empty name, which withNumber
    // turns into "3: ".
    const Archive::ConstObjectPtr<FixtureModel> model = fixtureModelOf(*pixture);
    const QString text = model ? model->spec.name : QString();
    return withNumber ? numberPrefixed(pixture->number, text) : text;
}

QString getFixtureModelPatchPointName(unsigned int modelId, PatchPointType type,
                                      bool emptyWhenSingle)
{
    // A missing model and a patch point without a name both give "Unknown". emptyWhenSingle hides
    // the name of a model's only patch point.
    const QString unknown = QObject::tr("Unknown", "Patch point name");
    const Archive::ConstObjectPtr<FixtureModel> model =
        readCommitted<FixtureModel>(FixtureModel::ArrayId, modelId);
    if (!model)
        return unknown;
    if (emptyWhenSingle && model->getPatchPoints().size() == 1)
        return QString();
    const QString name = model->getPatchPointName(type);
    return name.isEmpty() ? unknown : name;
}

QString getIoModuleTriggerConditionActionName(const IoMTypeKey &key)
{
    // The tracker maps the type key to the module that provides it. The module then maps the key
    // to an index among its configuration's templates for the key's kind.
    const Archive::ConstObjectPtr<IoMTypeTracker> tracker =
        Archive::get(MiscArray, MiscIoMTypeTracker);
    if (!tracker)
        return QString();
    const Archive::ConstObjectPtr<IoModule> module =
        readCommitted<IoModule>(IoModule::ArrayId, tracker->getModuleIdForType(key));
    if (!module)
        return QString();
    const std::uint16_t index = module->getTemplateIndex(key);
    const IoMConfiguration::Templates &templates = module->configuration.getTemplates(key.kind);
    // A module that has no template for the type has no name for it either.
    if (index >= templates.size())
        return QString();
    const QString &templateName = templates[index].name;
    const QString &configurationName = module->configuration.name;
    // With a configuration name the result reads "configuration: template"; otherwise it is the
    // template name alone.
    return configurationName.isEmpty() ? templateName
                                       : configurationName + QStringLiteral(": ") + templateName;
}

} // namespace Quorvel
