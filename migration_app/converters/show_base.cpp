#include "migration_app/converters/show_base.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "model/buses.h"
#include "model/custom_properties.h"
#include "model/dali/dali_project_properties.h"
#include "model/editor_state/plain_view_states.h"
#include "model/editor_state/tab_bar_states.h"
#include "model/layout.h"
#include "model/object_folder.h"
#include "model/project_records.h"
#include "model/web/web_interface_properties.h"
#include "programming/dynamic_text.h"
#include "project_store/archive/database.h"
#include "project_store/archive/directory.h"
#include "project_store/resources/project_resource_manager.h"
#include "project_store/schema/project_schema.h"

#include <QFileInfo>

namespace Converters {

namespace {

constexpr std::uint32_t miscArrayId = 0;
constexpr std::uint32_t layoutArrayId = 23;
constexpr std::uint32_t anyId = 0xFFFFFFFFu;
// The layout's image is scaled to fill the plan.
constexpr int planImageMode = 3;
// Every project the migration writes has this feature in state 2.
constexpr GuiFeatures::GuiFeature migratedProjectFeature = 18;

// Adds the object under the wanted id (anyId: the array chooses) and answers the id used.
template <class T>
std::uint32_t add(std::uint32_t arrayId, std::uint32_t wantedId, T *object)
{
    return addProjectRecord(arrayId, Archive::ObjectPtr<T>(object), wantedId);
}

void addColourDataState(const Zith::SharedShowData &shared)
{
    auto *colours = new ColourDataState;
    colours->firstColourList = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (const Zith::RGB8 &colour : shared.colours)
        colours->secondColourList.push_back(ConverterHelper::convertRgbColour(colour));
    add(Quorvel::UserInterfaceStateArrayId, Quorvel::ColourDataStateObjectId, colours);
}

// The plan of the show, which becomes both the first layout and the project's own plan.
// The plan image counts as one use of a layout image.
LayoutProperties planProperties(const Zith::SharedShowData &shared)
{
    LayoutProperties plan;
    plan.size = QSize(int(shared.layoutWidth), int(shared.layoutHeight));
    plan.planColour = ConverterHelper::convertRgbColour(shared.layoutColour);
    const QString imagePath = QString::fromUtf8(shared.imagePath.c_str());
    if (!imagePath.isEmpty() && QFileInfo(imagePath).isFile()) {
        ProjectResourceManager &resources = ProjectResourceManager::get();
        plan.backgroundImage = resources.getResourceKey(imagePath);
        resources.modifyUsage(plan.backgroundImage, LayoutImageResource, true);
        plan.backgroundImagePath = imagePath;
    }
    plan.imageMode = planImageMode;
    plan.flag = shared.layoutFlag;
    plan.step = shared.layoutValue;
    return plan;
}

std::uint32_t addLayout(const LayoutProperties &plan)
{
    auto *layout = new Layout;
    layout->number = 1;
    layout->layoutProperties = plan;
    return add(layoutArrayId, anyId, layout);
}

void addLayoutManagerState(std::uint32_t layoutId)
{
    auto *state = new LayoutManagerState;
    state->tabs = {layoutId};
    state->currentTab = layoutId;
    add(Quorvel::UserInterfaceStateArrayId, Quorvel::LayoutManagerStateObjectId, state);
}

// A project that has its features already keeps them.
void addGuiFeaturesUnlessPresent()
{
    if (Archive::getFromContext(miscArrayId, Quorvel::MiscGuiFeatures).hasObject())
        return;
    auto *features = new GuiFeatures;
    features->setState(migratedProjectFeature, 2);
    add(miscArrayId, Quorvel::MiscGuiFeatures, features);
}

void addDaliProjectProperties(const Zith::DALIShowComponent &dali)
{
    auto *properties = new DaliProjectProperties;
    properties->testSettings.flag1 = dali.componentFlag1;
    properties->testSettings.flag2 = dali.componentFlag2;
    properties->setEmergencyTestSchedule(
        FirstDaliTest, ConverterHelper::convertDaliEmergencyTestSchedule(dali.firstTestSchedule));
    properties->setEmergencyTestSchedule(
        SecondDaliTest, ConverterHelper::convertDaliEmergencyTestSchedule(dali.secondTestSchedule));
    add(miscArrayId, Quorvel::MiscDaliProjectProperties, properties);
}

// The value converters pack a position as the hemisphere code in the low byte, then
// degrees, minutes and seconds.
GeoCoord geoCoord(std::uint32_t packed)
{
    GeoCoord coord;
    coord.hemisphere = std::uint8_t(packed);
    coord.degrees = std::uint8_t(packed >> 8);
    coord.minutes = std::uint8_t(packed >> 16);
    coord.seconds = std::uint8_t(packed >> 24);
    return coord;
}

void addProjectProperties(Zith::ZithShow &show, const LayoutProperties &plan)
{
    const Zith::SharedShowData &shared = show.sharedShowData;
    auto *properties = new ProjectProperties;
    properties->setFirstShowText(ConverterHelper::convertUtf8StringToQString(shared.text1));
    properties->setSecondShowText(ConverterHelper::convertUtf8StringToQString(shared.text2));
    properties->latitude = geoCoord(ConverterHelper::convertLatitude(shared.latitude));
    properties->longitude = geoCoord(ConverterHelper::convertLongitude(shared.longitude));
    // Quarter hours become minutes, kept to 16 bits as stored.
    properties->utcOffsetMinutes = std::int16_t(std::uint16_t(shared.timeZone * 15u));

    // The version-1 rules do not say on which day the change falls in a form the version-2
    // rules can take, so daylight saving is always switched off; a show that used it is
    // told so, whatever its rule bytes hold.
    if (shared.daylightSaving[0] != 0)
        Logging::_gLog(LogLevel::Error, "Daylight savings time is disabled because it wasn't "
                                        "possible to convert it");
    properties->dstEnabled = false;

    properties->layoutProperties = plan;
    properties->firstColour = ConverterHelper::convertRgbColour(shared.colourA);
    properties->secondColour = ConverterHelper::convertRgbColour(shared.colourB);
    properties->timeFormat = QString::fromLatin1(show.timeFormat.c_str());
    properties->dateFormat = QString::fromLatin1(show.dateFormat.c_str());
    properties->option22 = 10;
    add(miscArrayId, Quorvel::MiscProjectProperties, properties);
}

void addWebInterfaceProperties(const Zith::SharedShowData &shared)
{
    auto *web = new WebInterfaceProperties;
    web->flag = false;
    web->name = QString::fromUtf8(shared.webAccessText.c_str());
    add(miscArrayId, Quorvel::MiscWebInterfaceProperties, web);
}

} // namespace

void convertShowBase(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    const Zith::SharedShowData &shared = show.sharedShowData;
    Logging::_gLog(LogLevel::Info, "Initialising the output project");

    addColourDataState(shared);
    const LayoutProperties plan = planProperties(shared);
    addLayoutManagerState(addLayout(plan));
    addGuiFeaturesUnlessPresent();
    addDaliProjectProperties(show);
    addProjectProperties(show, plan);
    addWebInterfaceProperties(shared);

    // Filled by the input step later on.
    add(miscArrayId, Quorvel::MiscTimecodeBuses, new TimecodeBuses);
    add(miscArrayId, Quorvel::MiscAudioBuses, new AudioBuses);
    add(miscArrayId, Quorvel::MiscEthernetSources, new EthernetSources);

    add(miscArrayId, Quorvel::MiscTriggerDirectory, new TriggerDirectory);
    add(miscArrayId, Quorvel::MiscDaliSceneDirectory, new DaliSceneDirectory);
    add(miscArrayId, Quorvel::MiscCustomProperties, new CustomProperties);
    add(miscArrayId, Quorvel::MiscTextSlotValues, new TextSlotValues);

    // The roots of the media-clip, custom-preset and scene folders.
    for (std::uint32_t folder = 0; folder < 3; ++folder)
        add(ObjectFolder::ArrayId, folder, new ObjectFolder);
}

} // namespace Converters
