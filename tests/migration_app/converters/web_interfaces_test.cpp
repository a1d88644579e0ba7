/*
 * Checks that the custom web interface converter converts none of a show's web files and only
 * warns about them. Each row writes zero, one or two files into a show, loads it into a fresh
 * show, runs the converter, and compares what reaches the Errors and Report panes. With any file
 * the Errors pane gets the same single warning; with none it stays empty. The Report pane stays
 * empty and array 0 of the output database holds no objects in every case. A second test runs the
 * converter on a context with no show loaded.
 */
#include "migration_app/converters/web_interfaces.h"
#include "migration_app/show_converter_app.h"
#include "support/conversion/converter_test.h"
#include "support/v1_controller_writer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

namespace {

class WebInterfaceConverter : public TestSupport::ConverterTest
{};

// Writes the files into one block of a version 454 show and makes that block the show's only
// block, under the name the converter reads.
std::string showWithWebFiles(const std::vector<std::pair<std::string, std::string>> &files)
{
    V1Test::ShowBytes block(454);
    V1Test::writeWebFiles(block, files, std::string());
    return V1Test::V1ShowWriter::showWithBlocks(454, {{"custom web interface", block.data()}});
}

TEST_F(WebInterfaceConverter, WarnsOnceWhenTheShowHasWebFilesAndConvertsNothing)
{
    // The unit runs without the tool's application object.
    ASSERT_EQ(nullptr, ShowConverterApp::get());

    struct Row
    {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;
        QStringList errors;
    };
    const QStringList warning{QStringLiteral("Custom web interfaces are not migrated. They have to "
                                             "be imported into Orinth 2 after migration.")};
    const Row rows[] = {
        {"one file", {{"index.html", "<html></html>"}}, warning},
        {"several files", {{"index.html", "<html></html>"}, {"style.css", "p {}"}}, warning},
        {"no files", {}, QStringList()},
    };
    for (const Row &row : rows) {
        // A fresh show for each row keeps one row's web files out of the next row's show.
        recreateShow();
        ASSERT_EQ(0u, loadShowBytes(showWithWebFiles(row.files)).code) << row.what;
        // Cleared after loading, so the panes hold only the lines the converter itself writes.
        log.lines.clear();
        runConverter(&Converters::convertCustomWebInterfaceShowComponent);
        EXPECT_EQ(row.errors, log.errorPaneLines()) << row.what;
        EXPECT_EQ(QStringList(), log.reportPaneLines()) << row.what;
        // No objects in array 0 of the output database shows the converter wrote nothing, even
        // when files were present.
        EXPECT_EQ(0u, Archive::getArrayObjectCount(0, database->id)) << row.what;
    }
}

TEST_F(WebInterfaceConverter, AContextWithoutAShowIsALogicError)
{
    // No show was loaded into this context, so the converter has no show to read and throws
    // instead of logging.
    EXPECT_THROW(Converters::convertCustomWebInterfaceShowComponent(context), std::logic_error);
}

} // namespace
