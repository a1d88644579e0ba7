#include "migration_app/converters/fixture_shows.h"

#include "legacy_show/timeline/zith_show.h"
#include "model/patching/fixture.h"
#include "project_store/archive/database.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// The ways out of the conversion's component steps: an error of the store ends the
// conversion with "Failed to convert the input project (...)", any other error with "An
// error occurred (...)"; either way nothing of the conversion's transaction is committed,
// the version-1 show is released, and the next conversion starts afresh.

using namespace FixtureShows;

namespace {

// An array id the project does not have.
constexpr std::uint32_t missingArray = 99;

// The committed objects of an array of the output project.
std::size_t committedCount(std::uint32_t arrayId)
{
    std::size_t count = 0;
    auto objects = Archive::getIterator<Archive::ObjectBase>(arrayId, 0);
    while (objects.next())
        ++count;
    return count;
}

} // namespace

TEST(ConversionDriverFailure, StoreAndOtherErrorsEndTheConversionAndTheNextOneConverts)
{
    ShowParts parts;
    addDimmer(parts, 1, "Front");
    const std::string show = showBytes(parts);
    TestSupport::ConversionRun run;

    struct Row
    {
        const char *what;
        // Work inside the conversion's transaction after the fixture step; it fails.
        std::function<void(ConversionContext &)> fail;
        // The one Errors line; %1, where it has one, is the output database.
        QString line;
    };
    const Row rows[] = {
        {"a store error", [](ConversionContext &) { Archive::getMod(missingArray, 0); },
         QStringLiteral("Failed to convert the input project (Archive error 8 (ObjId 4294967295, "
                        "ArrayId 99, dbId %1))")},
        {"a runtime error",
         [](ConversionContext &) { throw std::runtime_error("the disk went away"); },
         QStringLiteral("An error occurred (the disk went away)")},
        // The next converter asks the context for the show, which it no longer has.
        {"a logic error of a converter", [](ConversionContext &context) { context.show = nullptr; },
         QStringLiteral("An error occurred (No version-1 show is loaded)")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        run.clearLines();
        std::uint32_t database = ConversionContext::noDatabase;
        run.afterStep(10, [&](ConversionContext &context) {
            database = Archive::getCurrentDatabase();
            // The steps so far added the fixture in the transaction.
            EXPECT_EQ(1u, context.fixtureIdLookup.size());
            row.fail(context);
        });
        EXPECT_FALSE(run.convert(show));
        const QString line =
            row.line.contains(QLatin1String("%1")) ? row.line.arg(database) : row.line;
        EXPECT_EQ(QStringList{line}, run.errorLines());
        EXPECT_EQ(1, run.reportLines().count(QStringLiteral("Unloading the input project")));
        // Nothing after the failure was converted: the next step reported no work.
        EXPECT_FALSE(run.reportLines().contains(QStringLiteral("Converting pixel matrices...")))
            << run.reportLines().join(QLatin1Char('\n')).toStdString();

        // Nothing of the transaction was committed, and none is left open.
        EXPECT_EQ(database, Archive::getCurrentDatabase());
        EXPECT_FALSE(Archive::EditContext::contextExists(0));
        EXPECT_EQ(0u, committedCount(Fixture::ArrayId));
        EXPECT_EQ(0u, committedCount(0)) << "the project-wide records";
        // The version-1 show is released.
        EXPECT_EQ(nullptr, _gpShow);
        EXPECT_EQ(nullptr, run.context().show);
    }

    // The next conversion of the same show goes through.
    run.clearLines();
    ASSERT_TRUE(run.convert(show));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_EQ(1u, run.package().objectIds(Fixture::ArrayId).size());
}
