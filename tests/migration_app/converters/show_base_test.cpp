/*
 * Converts version-1 shows and checks the project-wide records that the show-base step writes once
 * per project. These are the project properties and the first layout, which share one plan. They
 * also include the timecode and audio buses, Ethernet sources, DALI test schedules, web interface,
 * folders and user-interface state. Most tests build a show from SharedShowDataValues plus a few
 * named component blocks, convert it through ConversionRun, save and reopen, and read the records
 * by their fixed Quorvel object ids in the misc array. The last test runs convertShowBase alone on
 * a database that already holds GUI features, to check that these are left unchanged.
 */
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/converters/show_base.h"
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
#include "project_store/archive/directory.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/conversion/converter_test.h"
#include "support/qt_print.h"
#include "support/v1_controller_writer.h"
#include "support/v1_show_writer.h"
#include "support/v1_timeline_writer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <iterator>

// The show base: the project-wide records every converted project holds once, the first
// layout, and the show's timecode buses, audio buses and Ethernet sources.

namespace {

// The Quorvel::Misc* object ids are read from the misc array, and onlyLayout reads layouts from
// layoutArray.
constexpr uint16_t version = 454;
constexpr std::uint32_t misc = 0;
constexpr std::uint32_t layoutArray = 23;

// Each block helper writes one component into its own ShowBytes of the same version. The caller
// passes the bytes to showWithBlocks under the component's block name.
std::string expansionBlock(const V1Test::ExpansionValues &values)
{
    V1Test::ShowBytes b(version);
    V1Test::writeExpansionModuleComponent(b, values);
    return b.data();
}

std::string daliBlock(const V1Test::DALIComponentValues &values)
{
    V1Test::ShowBytes b(version);
    V1Test::writeDALIComponent(b, values);
    return b.data();
}

std::string dynamicTextBlock(const V1Test::DynamicTextValues &values)
{
    V1Test::ShowBytes b(version);
    V1Test::writeDynamicText(b, values);
    return b.data();
}

// The one layout of a converted project.
Archive::ConstObjectPtr<Layout> onlyLayout(const TestSupport::ReopenedPackage &package)
{
    // Fails the test unless exactly one layout exists, and otherwise returns it.
    const std::vector<std::uint32_t> ids = package.objectIds(layoutArray);
    if (ids.size() != 1) {
        ADD_FAILURE() << ids.size() << " layouts";
        return Archive::ConstObjectPtr<Layout>();
    }
    return package.object<Layout>(layoutArray, ids.front());
}

} // namespace

TEST(ShowBaseConversion, TextsTimeZonePlanAndBuses)
{
    V1Test::SharedShowDataValues shared;
    shared.text1 = "A\nB";
    // The field is stored as uint16, so -20 is written as 65516. Both tests fit 15 minutes per
    // unit: -20 gives -300 here, and 4 gives 60 in the next test.
    shared.timeZoneField = static_cast<uint16_t>(-20);
    const uint8_t daylightSaving[6] = {1, 3, 0, 0, 10, 0}; // on, fourth byte 0
    std::copy(std::begin(daylightSaving), std::end(daylightSaving), shared.daylightSaving);
    // The grid word 0x00180001: flag 1 in the low byte, size 24 in the high half.
    shared.layoutFlag = true;
    shared.layoutValue = 24;
    // The three colour bytes are expected back as 0xFF010203, with full alpha added in front.
    shared.layoutColour[0] = 1;
    shared.layoutColour[1] = 2;
    shared.layoutColour[2] = 3;

    V1Test::ExpansionValues inputs;
    // Only bus 2 is marked used, and each of the six buses gets a regen count of 10 + bus and an
    // ignore-jump count of 20 + bus.
    for (uint16_t bus = 0; bus < 6; ++bus)
        inputs.timecodeBuses[bus] = {bus == 2, static_cast<uint16_t>(10 + bus),
                                     static_cast<uint16_t>(20 + bus)};

    TestSupport::ConversionRun run;
    // A show file holds four audio buses; a fifth can only be added to the loaded show.
    run.changeLoadedShow([](Zith::ZithShow &show) {
        show.audioBuses.settings.resize(5);
        show.audioBuses.settings[4].isUsed = true;
    });
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::showWithBlocks(
        version, {{"expansion modules", expansionBlock(inputs)}}, V1Test::ShowHeader(), shared)));
    // Daylight saving is reported because its flag byte is 1. Audio bus 4, the fifth, is reported
    // as ignored.
    EXPECT_EQ((QStringList{QStringLiteral("Daylight savings time is disabled because it wasn't "
                                          "possible to convert it"),
                           QStringLiteral("Ignoring audio bus 4")}),
              run.errorLines());

    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();
    const auto properties = package.object<ProjectProperties>(misc, Quorvel::MiscProjectProperties);
    ASSERT_TRUE(properties.hasObject());
    EXPECT_EQ(QStringLiteral("A B"), properties->infoText1);
    EXPECT_EQ(-300, properties->utcOffsetMinutes);
    EXPECT_FALSE(properties->dstEnabled);

    const auto layout = onlyLayout(package);
    ASSERT_TRUE(layout.hasObject());
    EXPECT_EQ(1u, layout->number);
    for (const LayoutProperties *plan :
         {&layout->layoutProperties, &properties->layoutProperties}) {
        EXPECT_EQ(0xFF010203u, plan->planColour);
        EXPECT_TRUE(plan->flag);
        EXPECT_EQ(24u, plan->step);
    }
    EXPECT_EQ(layout->layoutProperties, properties->layoutProperties);

    const auto features = package.object<GuiFeatures>(misc, Quorvel::MiscGuiFeatures);
    ASSERT_TRUE(features.hasObject());
    EXPECT_EQ(2, features->getState(18));

    const auto timecode = package.object<TimecodeBuses>(misc, Quorvel::MiscTimecodeBuses);
    ASSERT_TRUE(timecode.hasObject());
    for (std::uint32_t bus = 0; bus < TimecodeBuses::BusCount; ++bus) {
        EXPECT_EQ(bus == 2, timecode->isUsed(bus)) << bus;
        // The six version-1 buses give their counts; the others keep the defaults.
        EXPECT_EQ(bus < 6 ? 10 + bus : 0u, timecode->getRegenFrames(bus)) << bus;
        EXPECT_EQ(bus < 6 ? 20 + bus : 0u, timecode->getIgnoreJumpFrames(bus)) << bus;
    }
    const auto audio = package.object<AudioBuses>(misc, Quorvel::MiscAudioBuses);
    ASSERT_TRUE(audio.hasObject());
    for (std::uint32_t bus = 0; bus < AudioBuses::BusCount; ++bus)
        EXPECT_FALSE(audio->isUsed(bus)) << bus;
}

TEST(ShowBaseConversion, EveryProjectWideRecordWithTheShowsSettings)
{
    V1Test::SharedShowDataValues shared;
    shared.text1 = "Foyer";
    shared.text2 = "Line 1\r\nLine 2";
    // The test expects the third version-1 field to move to the front and the last field to be 0.
    // Latitude {51, 30, 0} becomes {0, 51, 30, 0}, and longitude {0, 7, 1} becomes {1, 0, 7, 0}.
    shared.latitude = {51, 30, 0};
    shared.longitude = {0, 7, 1};
    shared.timeZoneField = 4;
    shared.layoutWidth = 1024;
    shared.layoutHeight = 768;
    shared.layoutFlag = false;
    shared.layoutValue = 40;
    shared.colourA[0] = 9;
    shared.colourB[2] = 7;
    // These two colours become secondColourList. firstColourList is expected to hold three fixed
    // values that this show does not set.
    shared.colours = {{1, 2, 3}, {255, 255, 0}};
    shared.webAccessText = "Welcome";

    V1Test::DALIComponentValues dali;
    dali.flag1 = 1;
    dali.flag2 = 0;
    dali.first = {0, {3, 0}, 6, 15};   // daily, every 3 days, 06:15
    dali.second = {1, {2, 5}, 10, 30}; // weekly, every 2 weeks, 10:30

    V1Test::DynamicTextValues text;
    text.timeFormat = "%H.%M";
    text.dateFormat = "%d-%m";

    V1Test::ExpansionValues inputs;
    // Source 0 has a known type and becomes Type1. Source 4's type 9 logs the only error line and
    // falls back to Type0, but it keeps its address and port.
    inputs.ethernetSources[0] = {0xC0A80001u, 6454, 1};
    inputs.ethernetSources[4] = {0x0A000002u, 7000, 9}; // a type the table lacks
    inputs.audioBuses[1] = {false, 12};
    inputs.audioBuses[3] = {true, 31};

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(
        V1Test::V1ShowWriter::showWithBlocks(version,
                                             {{"DALI", daliBlock(dali)},
                                              {"dynamic text", dynamicTextBlock(text)},
                                              {"expansion modules", expansionBlock(inputs)}},
                                             V1Test::ShowHeader(), shared)));
    EXPECT_EQ(QStringList{QStringLiteral("Failed to convert ethernet source setting 9")},
              run.errorLines());
    // The third progress line is expected to announce the output project's initialisation.
    EXPECT_EQ(QStringLiteral("Initialising the output project"), run.reportLines().at(2));
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    const auto properties = package.object<ProjectProperties>(misc, Quorvel::MiscProjectProperties);
    ASSERT_TRUE(properties.hasObject());
    EXPECT_EQ(QStringLiteral("Foyer"), properties->infoText1);
    // Only line feeds become blanks.
    EXPECT_EQ(QStringLiteral("Line 1\r Line 2"), properties->infoText2);
    EXPECT_EQ((GeoCoord{0, 51, 30, 0}), properties->latitude);
    EXPECT_EQ((GeoCoord{1, 0, 7, 0}), properties->longitude);
    EXPECT_EQ(60, properties->utcOffsetMinutes);
    EXPECT_FALSE(properties->dstEnabled);
    EXPECT_EQ(0xFF090000u, properties->firstColour);
    EXPECT_EQ(0xFF000007u, properties->secondColour);
    EXPECT_EQ(QStringLiteral("%H.%M"), properties->timeFormat);
    EXPECT_EQ(QStringLiteral("%d-%m"), properties->dateFormat);
    // This show sets neither value, so both are expected as the conversion writes them without
    // show input.
    EXPECT_EQ(10, properties->option22);
    EXPECT_EQ(0xFFFFFFFFu, properties->primaryController);

    const LayoutProperties &plan = properties->layoutProperties;
    EXPECT_EQ(QSize(1024, 768), plan.size);
    // No layout colour was given, so the plan colour is expected as 0xFFFFFFFF, unlike the first
    // test's 0xFF010203.
    EXPECT_EQ(0xFFFFFFFFu, plan.planColour);
    EXPECT_TRUE(plan.backgroundImage.isNull());
    EXPECT_TRUE(plan.backgroundImagePath.isNull());
    EXPECT_EQ(3, plan.imageMode);
    EXPECT_FALSE(plan.flag);
    EXPECT_EQ(0xFFA0A0A4u, plan.auxColour);
    EXPECT_EQ(40u, plan.step);
    EXPECT_EQ(4u, plan.stepCount);
    const auto layout = onlyLayout(package);
    ASSERT_TRUE(layout.hasObject());
    EXPECT_EQ(plan, layout->layoutProperties);
    // The converted layout gets no name; the first test shows it gets number 1.
    EXPECT_TRUE(layout->name.isEmpty());

    const auto layouts = package.object<LayoutManagerState>(Quorvel::UserInterfaceStateArrayId,
                                                            Quorvel::LayoutManagerStateObjectId);
    ASSERT_TRUE(layouts.hasObject());
    // The layout manager state lists the single layout as its only tab and as the current one.
    EXPECT_EQ(std::vector<std::uint32_t>{layout.objectId()}, layouts->tabs);
    EXPECT_EQ(layout.objectId(), layouts->currentTab);

    const auto colours = package.object<ColourDataState>(Quorvel::UserInterfaceStateArrayId,
                                                         Quorvel::ColourDataStateObjectId);
    ASSERT_TRUE(colours.hasObject());
    EXPECT_EQ((std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}),
              colours->firstColourList);
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF010203u, 0xFFFFFF00u}), colours->secondColourList);

    const auto daliProperties =
        package.object<DaliProjectProperties>(misc, Quorvel::MiscDaliProjectProperties);
    ASSERT_TRUE(daliProperties.hasObject());
    EXPECT_TRUE(daliProperties->testSettings.flag1);
    EXPECT_FALSE(daliProperties->testSettings.flag2);
    const DaliTestSchedule &first = daliProperties->getEmergencyTestSchedule(FirstDaliTest);
    EXPECT_EQ(DaliTestSchedule::Daily, first.kind);
    EXPECT_EQ(3, first.daily.count);
    EXPECT_EQ(6, first.hour);
    EXPECT_EQ(15, first.minute);
    const DaliTestSchedule &second = daliProperties->getEmergencyTestSchedule(SecondDaliTest);
    EXPECT_EQ(DaliTestSchedule::Weekly, second.kind);
    EXPECT_EQ(2, second.weekly.count);
    EXPECT_EQ(10, second.hour);
    EXPECT_EQ(30, second.minute);

    const auto web =
        package.object<WebInterfaceProperties>(misc, Quorvel::MiscWebInterfaceProperties);
    ASSERT_TRUE(web.hasObject());
    EXPECT_EQ(QStringLiteral("Welcome"), web->name);
    EXPECT_FALSE(web->flag);
    EXPECT_TRUE(web->getUsers().empty());

    const auto sources = package.object<EthernetSources>(misc, Quorvel::MiscEthernetSources);
    ASSERT_TRUE(sources.hasObject());
    EXPECT_EQ(EthernetSources::Type1, sources->getType(0));
    EXPECT_EQ(0xC0A80001u, sources->getAddress(0));
    EXPECT_EQ(6454, sources->getPort(0));
    EXPECT_EQ(EthernetSources::Type0, sources->getType(4));
    EXPECT_EQ(0x0A000002u, sources->getAddress(4));
    EXPECT_EQ(7000, sources->getPort(4));
    // Source 2 was never set in the show, so it is expected to keep a default address.
    EXPECT_EQ(0xE0000001u, sources->getAddress(2));

    // A bus not in use still gives its band count.
    const auto audio = package.object<AudioBuses>(misc, Quorvel::MiscAudioBuses);
    ASSERT_TRUE(audio.hasObject());
    EXPECT_FALSE(audio->isUsed(1));
    EXPECT_EQ(12, audio->getBandCount(1));
    EXPECT_TRUE(audio->isUsed(3));
    EXPECT_EQ(31, audio->getBandCount(3));

    EXPECT_TRUE(package.object<TriggerDirectory>(misc, Quorvel::MiscTriggerDirectory).hasObject());
    EXPECT_TRUE(
        package.object<DaliSceneDirectory>(misc, Quorvel::MiscDaliSceneDirectory).hasObject());
    EXPECT_TRUE(package.object<CustomProperties>(misc, Quorvel::MiscCustomProperties).hasObject());
    EXPECT_TRUE(package.object<TextSlotValues>(misc, Quorvel::MiscTextSlotValues).hasObject());
    // Three folders, with ids 0 to 2, are created empty and at the top level.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2}), package.objectIds(ObjectFolder::ArrayId));
    for (std::uint32_t id : package.objectIds(ObjectFolder::ArrayId)) {
        const auto folder = package.object<ObjectFolder>(ObjectFolder::ArrayId, id);
        ASSERT_TRUE(folder.hasObject());
        EXPECT_EQ(ObjectFolder::NoFolder, folder->parent);
        EXPECT_TRUE(folder->objects.isEmpty());
    }
}

TEST(ShowBaseConversion, DaylightSavingIsReportedWhenEverItWasOn)
{
    // Each row converts a fresh run. Only the flag byte decides whether the line is logged; the
    // fourth byte makes no difference.
    const struct
    {
        uint8_t flag, fourth;
        bool reported;
    } rows[] = {{1, 0, true}, {1, 5, true}, {0, 0, false}, {0, 5, false}};
    for (const auto &row : rows) {
        V1Test::SharedShowDataValues shared;
        shared.daylightSaving[0] = row.flag;
        shared.daylightSaving[3] = row.fourth;
        TestSupport::ConversionRun run;
        ASSERT_TRUE(run.convert(
            V1Test::V1ShowWriter::showWithBlocks(version, {}, V1Test::ShowHeader(), shared)));
        const QStringList expected =
            row.reported ? QStringList{QStringLiteral("Daylight savings time is disabled because "
                                                      "it wasn't possible to convert it")}
                         : QStringList();
        EXPECT_EQ(expected, run.errorLines()) << int(row.flag) << " " << int(row.fourth);
    }
}

TEST(ShowBaseConversion, APlanImageThatExistsIsAResourceOfTheLayout)
{
    TestSupport::ConversionRun run;
    const QString image = run.folder() + QStringLiteral("/plan.png");
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a picture");
    }
    const struct
    {
        QString path;
        bool kept;
    } rows[] = {{image, true},
                {run.folder() + QStringLiteral("/missing.png"), false},
                {run.folder(), false}}; // a folder is no image
    for (const auto &row : rows) {
        V1Test::SharedShowDataValues shared;
        shared.imagePath = row.path.toStdString();
        ASSERT_TRUE(run.convert(
            V1Test::V1ShowWriter::showWithBlocks(version, {}, V1Test::ShowHeader(), shared)));
        EXPECT_EQ(QStringList(), run.errorLines());
        ASSERT_TRUE(run.saveAndReopen());
        const auto layout = onlyLayout(run.package());
        ASSERT_TRUE(layout.hasObject());
        const LayoutProperties &plan = layout->layoutProperties;
        EXPECT_EQ(row.kept, !plan.backgroundImage.isNull()) << row.path.toStdString();
        EXPECT_EQ(row.kept ? row.path : QString(), plan.backgroundImagePath);
        const auto properties =
            run.package().object<ProjectProperties>(misc, Quorvel::MiscProjectProperties);
        ASSERT_TRUE(properties.hasObject());
        EXPECT_EQ(plan.backgroundImage, properties->layoutProperties.backgroundImage);
        // One run is reused across the rows, so its lines are cleared before the next row's error
        // check.
        run.clearLines();
    }
}

class ShowBaseConverter : public TestSupport::ConverterTest
{};

TEST_F(ShowBaseConverter, FeaturesAProjectHasAlreadyStayAsTheyAre)
{
    // A code of 0 means the empty show loaded. The database then holds only what this test adds
    // before the converter runs.
    ASSERT_EQ(0u, loadShowBytes(V1Test::V1ShowWriter::emptyShow(version).data()).code);
    {
        Archive::EditContext edit(0);
        GuiFeatures *features = new GuiFeatures;
        // States 18 and 3 are set to 0 before conversion. State 18 is one the full conversion
        // would otherwise set to 2.
        features->setState(18, 0);
        features->setState(3, 0);
        std::uint32_t id = Quorvel::MiscGuiFeatures;
        Archive::addObject(misc, id, Archive::ObjectPtr<GuiFeatures>(features));
        edit.commit();
    }
    // Only the show-base converter runs here, so any change to GuiFeatures could come only from
    // it.
    runConverter(&Converters::convertShowBase);
    const auto features = Archive::get(misc, Quorvel::MiscGuiFeatures);
    // Wraps the untyped object from Archive::get as GuiFeatures in order to read its states.
    const Archive::ConstObjectPtr<GuiFeatures> kept(features);
    ASSERT_TRUE(kept.hasObject());
    EXPECT_EQ(0, kept->getState(18));
    EXPECT_EQ(0, kept->getState(3));
}
