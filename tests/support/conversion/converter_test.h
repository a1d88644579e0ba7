#pragma once

// A test fixture that runs one converter unit (migration_app/converters/) on its own, with
// no window, no application object and no driver: the global version-1 show is loaded from
// bytes the test wrote, and an empty project database is open and current in a temporary
// working folder, as the driver has them when the component steps run. The converters ask a
// fixture library of the test's own (TestFixtureLibrary's standard one).
//
//     class TriggerConverter : public TestSupport::ConverterTest {};
//
//     TEST_F(TriggerConverter, Something)
//     {
//         ASSERT_EQ(0u, loadShowBytes(V1Test::V1ShowWriter::showWithBlocks(...)).code);
//         runConverter(&Converters::convertTriggerShowComponent);
//         EXPECT_EQ(QStringList(), log.errorPaneLines());
//     }

#include "migration_app/conversion_context.h"
#include "project_store/archive/database.h"
#include "support/conversion/test_fixture_library.h"
#include "support/log_capture.h"
#include "support/project_database.h"
#include "support/v1_loaded_show.h"

#include <QTemporaryDir>

#include <memory>

namespace TestSupport {

class ConverterTest : public V1Test::GlobalShowTest
{
protected:
    void SetUp() override
    {
        V1Test::GlobalShowTest::SetUp();
        database = std::make_unique<ProjectDatabase>(workingFolder.path(), false);
        context.outputDatabaseId = database->id;
        fixtureLibrary.installIn(context);
    }
    void TearDown() override
    {
        database.reset();
        V1Test::GlobalShowTest::TearDown();
    }

    // Runs the converter over the loaded show inside one edit transaction of the project
    // database, which it commits, as the driver runs its steps.
    void runConverter(void (*convert)(ConversionContext &))
    {
        context.show = &show();
        Archive::EditContext edit(0);
        convert(context);
        edit.commit();
    }

    // Before the context, which points at it.
    TestFixtureLibrary fixtureLibrary;
    ConversionContext context;
    LogCapture log;
    QTemporaryDir workingFolder;
    std::unique_ptr<ProjectDatabase> database;
};

} // namespace TestSupport
