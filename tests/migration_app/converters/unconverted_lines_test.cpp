#include "migration_app/converters/fixture_shows.h"
#include "migration_app/converters/panel_import_fixture.h"

#include "legacy_show/timeline/zith_show.h"
#include "model/buses.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <functional>

// Lines of the Errors and Report panes, each from the shape of show (or of the user's
// folders) that gives it. "Failed to initialise the output project" has no such shape: the
// new project's database is made in a working folder created the moment before under a
// fresh random name, where only a fault of the store can stop it.

using namespace FixtureShows;

namespace {

// Where the output project's working folders go.
QString workingFoldersParent()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QStringLiteral("/projects");
}

// A dimmer whose element has a colour calibration of the show: the element gets the
// calibration's colour matcher when the show is read.
std::string showWithCalibratedDimmer()
{
    ShowParts parts;
    addDimmer(parts, 1, "Front");
    parts.elements.front().model.flags = 0x08;
    parts.elements.front().calibrationManufacturer = 0;
    parts.elements.front().calibrationModel = dimmerModelKey;
    V1Test::ShowBytes elements(version);
    V1Test::keyedCalibrationBlock(elements, {{0, std::string()}}, {{0, dimmerModelKey, 0}});
    elements.u16(static_cast<uint16_t>(parts.elements.size()));
    for (const V1Test::FixtureElementValues &element : parts.elements)
        V1Test::fixtureElement(elements, element);
    parts.otherBlocks["fixture elements"] = elements.data();
    return showBytes(parts);
}

} // namespace

TEST(UnconvertedLines, EachShapeGivesItsLine)
{
    const std::string emptyShow = V1Test::V1ShowWriter::showWithBlocks(version, {});
    struct Row
    {
        const char *what;
        std::string show;
        // Changes the loaded show before the converters run (for states no show file holds).
        std::function<void(Zith::ZithShow &)> change;
        // Changes the user's folders before the conversion and puts them back after it.
        std::function<void()> before, after;
        bool converts;
        QStringList errors;
        QString report; // a line the Report pane must have; empty for none
    };
    const Row rows[] = {
        {"an element with a colour matcher",
         showWithCalibratedDimmer(),
         {},
         {},
         {},
         true,
         {},
         QStringLiteral("Not converting the colour matcher for fixture Front")},
        {"more timecode buses than the project has",
         emptyShow,
         [](Zith::ZithShow &show) {
             show.timecodeBuses.settings.resize(TimecodeBuses::BusCount + 2);
         },
         {},
         {},
         true,
         {QStringLiteral("Ignoring timecode bus 12"), QStringLiteral("Ignoring timecode bus 13")},
         {}},
        {"more Ethernet sources than the project has",
         emptyShow,
         [](Zith::ZithShow &show) {
             show.ethernetSources.sources.resize(EthernetSources::SourceCount + 1);
         },
         {},
         {},
         true,
         {QStringLiteral("Ignoring ethernet source 5")},
         {}},
        {"a file where the working folders go",
         emptyShow,
         {},
         [] {
             QDir(workingFoldersParent()).removeRecursively();
             QDir().mkpath(QFileInfo(workingFoldersParent()).path());
             QFile blocker(workingFoldersParent());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         [] { QFile::remove(workingFoldersParent()); },
         false,
         {QStringLiteral("Unable to create a working folder for the output project")},
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TestSupport::ConversionRun run;
        if (row.change)
            run.changeLoadedShow(row.change);
        if (row.before)
            row.before();
        EXPECT_EQ(row.converts, run.convert(row.show));
        if (row.after)
            row.after();
        EXPECT_EQ(row.errors, run.errorLines());
        if (!row.report.isEmpty()) {
            EXPECT_EQ(1, run.reportLines().count(row.report))
                << run.reportLines().join(QLatin1Char('\n')).toStdString();
        }
    }
}

// Two lines that no show gives: the touch-panel step imports each configuration with an
// importer of its own, and asks none for a control id. An importer used twice keeps the
// ids of its first import, and refuses a control on a page it has only from that one
// rather than putting it on the other configuration's page.
TEST_F(PanelImportTest, ControlsAndIdsOnlyAnEarlierImportKnewAreRefused)
{
    ASSERT_EQ("", import(onePagePanel(60), 1));
    try {
        importer->mapControlId(5);
        ADD_FAILURE() << "a control id the import did not give was mapped";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string("Cannot find correct control id"), error.what());
    }

    V1Test::PanelConfiguration second = onePagePanel(60);
    second.pages.clear();
    second.tail["startPage"] = std::int64_t(-1);
    V1Test::PanelControl control;
    control.id = 5;
    control.type = 1;
    control.control = {{"pageId", std::int64_t(1)}, {"key", QStringLiteral("b5")}};
    second.controls = {control};
    auto configuration2 = Archive::ObjectPtr<InterfaceConfiguration>(new InterfaceConfiguration);
    configuration2->number = 2;
    std::uint32_t id = 2;
    Archive::addObject(InterfaceConfiguration::ArrayId, id, configuration2);
    try {
        importer->import(V1Test::writePanel(second), *configuration2);
        ADD_FAILURE() << "the control was imported";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string("Found a control on an unknown page"), error.what());
    }
}
