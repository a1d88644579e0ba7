#pragma once

// A large version-1 show for the end-to-end test and the benchmark of the whole conversion:
// within the capacities of the version-2 project's arrays, it holds every component a
// converter reads (controllers with DMX, Art-Net, sACN and KiNET universes, remote devices,
// fixtures of a handful of types, groups, pixel matrices, palettes, custom presets, media,
// dynamic text, timelines, DALI, touch-panel data, triggers, a custom web interface), and a
// few known faults. With it come the counts the converted project must hold and the exact
// lines the conversion must write into the Errors pane.
//
//     const TestSupport::LargeShow show =
//         TestSupport::generateLargeShow(TestSupport::LargeShowSize::twentieth());
//     ASSERT_TRUE(run.convert(show.bytes));
//     EXPECT_EQ(show.expectedErrorLines, run.errorLines());
//     EXPECT_EQ(show.expectedCounts(), show.countsIn(run.package()));
//
// Its fixture types are the standard TestFixtureLibrary's dimmer and DALI ballast and three
// types that only the show describes. A conversion of it needs the KiNET power-supply list (ConverterHelper::initialise) and the
// touch-panel stream types (Interface::registerStreamers), as the tool has them at start-up.

#include <QStringList>

#include <cstdint>
#include <map>
#include <string>

namespace TestSupport {

class ReopenedPackage;

struct LargeShowSize
{
    unsigned fixtures = 20000; // every kind below included
    unsigned controllers = 32;
    unsigned daliFixtures = 96; // on two DALI interfaces
    unsigned userGroups = 500;
    unsigned fixturesPerGroup = 40;
    unsigned pixelMatrices = 200;
    unsigned barsPerMatrix = 30;
    unsigned palettes = 400;
    unsigned lookElementsPerPalette = 60;
    unsigned customPresets = 40;
    unsigned mediaClips = 100;
    unsigned mediaSlots = 20;
    unsigned timelines = 500;
    unsigned elementsPerTimeline = 200;
    unsigned frameArrayElements = 1000; // across all timelines
    unsigned textElements = 20;         // each makes a font of its own
    unsigned daliScenes = 16;
    unsigned triggers = 1000;
    unsigned triggerScripts = 200; // conditions and actions with a Lua script
    unsigned panelPages = 20;
    unsigned controlsPerPage = 24;

    // The whole show of the benchmark.
    static LargeShowSize full();
    // The whole show with a share of its records: every list shrinks by the divisor (to one
    // record at least), each record keeps what it holds.
    static LargeShowSize scaled(unsigned divisor);
    // A twentieth of it, for the test suite.
    static LargeShowSize twentieth();
};

struct LargeShow
{
    // The show file.
    std::string bytes;
    // Objects of each array the show fills, by array id, as the converted project holds them.
    std::map<std::uint32_t, std::uint32_t> expectedObjects;
    // What those objects hold, summed over the array: patch records, timeline elements, look
    // elements, pixel-matrix placements, DALI short addresses and DALI scene levels, each by
    // the name countsInDatabase gives it.
    std::map<std::string, std::uint32_t> expectedContents;
    // The lines the conversion writes into the Errors pane, in order.
    QStringList expectedErrorLines;

    // The arrays' counts by name and the contents' counts, one table a test failure prints
    // whole.
    std::map<std::string, std::uint32_t> expectedCounts() const;
    // The same counts of the committed objects of an open project database ...
    std::map<std::string, std::uint32_t> countsInDatabase(std::uint32_t databaseId) const;
    // ... and of a reopened package.
    std::map<std::string, std::uint32_t> countsIn(const ReopenedPackage &package) const;
};

LargeShow generateLargeShow(const LargeShowSize &size);

} // namespace TestSupport
