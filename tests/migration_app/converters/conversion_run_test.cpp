/*
 * Exercises TestSupport::ConversionRun on its own: it converts an empty show, saves and reopens it
 * under a new name and reads back records, then runs a conversion that fails. saveAndReopen needs
 * a successful convert first and fails otherwise, and the kept lines remain until clearLines.
 */
#include "model/project_records.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QFileInfo>

// The end-to-end helper the converter tests share.

TEST(ConversionRun, ConvertsSavesAndReopensAShow)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(454).data(), "Foyer.kop"));
    // With no output-node block there is no "Converting controllers..." step in the report.
    EXPECT_EQ((QStringList{QStringLiteral("Loading the input project"),
                           QStringLiteral("Creating the output project"),
                           QStringLiteral("Initialising the output project"),
                           QStringLiteral("Converting functions..."),
                           QStringLiteral("Converting fixtures..."),
                           QStringLiteral("Converting groups..."),
                           QStringLiteral("Converting timecode buses..."),
                           QStringLiteral("Converting audio buses..."),
                           QStringLiteral("Converting ethernet sources..."),
                           QStringLiteral("Unloading the input project")}),
              run.reportLines());
    EXPECT_EQ(QStringList(), run.errorLines());
    EXPECT_EQ(run.driver().getOutputProject()->databaseId, run.context().outputDatabaseId);

    // The saved file name becomes the project name, not the name given to convert.
    ASSERT_TRUE(run.saveAndReopen("Foyer.ko2"));
    EXPECT_TRUE(QFileInfo::exists(run.packagePath()));
    EXPECT_EQ(QStringLiteral("Saving the output project"), run.reportLines().last());
    const TestSupport::ReopenedPackage &package = run.package();
    // The project-wide records of the show base.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), package.objectIds(0));
    const auto properties = package.object<ProjectProperties>(0, Quorvel::MiscProjectProperties);
    ASSERT_TRUE(properties.hasObject());
    EXPECT_EQ(QStringLiteral("Foyer.ko2"), properties->name);
    EXPECT_EQ(2u, properties->embeddedResourceTypes);
    // Of another class, or not there: a null handle.
    EXPECT_FALSE(package.object<GuiFeatures>(0, Quorvel::MiscProjectProperties).hasObject());
    // An unknown id, or an array with no objects, gives a null handle or an empty list rather than
    // a failure.
    EXPECT_FALSE(package.object(0, 99).hasObject());
    EXPECT_TRUE(package.objectIds(999).empty());
}

TEST(ConversionRun, AFailedConversionKeepsItsMessages)
{
    TestSupport::ConversionRun run;
    EXPECT_FALSE(run.convert("not a show"));
    // Text that is not a show stops at loading, with result code 1.
    EXPECT_EQ(QStringList{QStringLiteral("Failed to load the input project, result = 1")},
              run.errorLines());
    EXPECT_FALSE(run.saveAndReopen());
    run.clearLines();
    EXPECT_TRUE(run.errorLines().isEmpty());
}
