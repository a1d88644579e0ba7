/*
 * Converts one show that holds a dimmer, a palette and a timeline, each named across two lines
 * with CR LF, then reopens the saved package and reads each converted name. The fixture is found
 * through the context's fixture lookup, the palette as the scene of its version-1 id 12, and the
 * timeline through TimelineShows.
 */
#include "migration_app/converters/fixture_shows.h"
#include "migration_app/converters/timeline_shows.h"
#include "model/patching/fixture.h"
#include "programming/scene.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

// Names typed on several lines in version 1 reach version 2 on one line: each line feed is
// a blank, and the carriage return before it stays as it was.

TEST(NameLineBreaks, ACarriageReturnStaysInTheNamesOfAConvertedShow)
{
    FixtureShows::ShowParts parts;
    FixtureShows::addDimmer(parts, 1, "Front\r\nLeft");
    V1Test::PaletteValues palette;
    palette.id = 12;
    palette.name = "Warm\r\nWash";
    parts.palettes = {palette};
    V1Test::TimelineValues timeline = TimelineShows::timeline(3);
    timeline.name = "Second\r\nPart";
    timeline.length = 5000;
    parts.otherBlocks["timelines"] = TimelineShows::timelinesBlock({timeline});

    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(FixtureShows::showBytes(parts)));
    EXPECT_EQ(QStringList(), run.errorLines());
    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();

    // Checking the count first keeps the at() call below from throwing when fixture 1 was not
    // converted.
    ASSERT_EQ(1u, run.context().fixtureIdLookup.count(1));
    const auto fixture =
        package.object<Fixture>(Fixture::ArrayId, run.context().fixtureIdLookup.at(1));
    ASSERT_TRUE(fixture.hasObject());
    EXPECT_EQ(QStringLiteral("Front\r Left"), fixture->name);

    // No lookup is used here: the palette keeps its version-1 id as the scene's id.
    const auto scene = package.object<Scene>(Scene::ArrayId, 12);
    ASSERT_TRUE(scene.hasObject());
    EXPECT_EQ(QStringLiteral("Warm\r Wash"), scene->name);

    const auto converted = TimelineShows::reopenedTimeline(run, 3);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(QStringLiteral("Second\r Part"), converted->name);
}
