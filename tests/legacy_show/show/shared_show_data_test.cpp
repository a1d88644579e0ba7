/*
 * Checks how the shared-show-data block loads across file versions, and how ShowBase derives a
 * show's folder from its path. The fixture writes a file header and one block at a chosen version,
 * opens it through a streamer, loads it with a show folder and expects every byte consumed. Table
 * rows pin the version at which each field or list appears, changes width or changes meaning;
 * fields absent at a version keep their defaults. Other tests cover image paths relative to the
 * show folder, the end-marker error, and which members resetToDefaults restores.
 */
#include "legacy_show/show/shared_show_data.h"
#include "legacy_show/show/show_base.h"
#include "legacy_show/show/show_streamer.h"
#include "support/v1_show_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

namespace {

// Writes one shared-show-data block of the given version and reads it back.
class SharedShowDataFile : public ::testing::Test
{
protected:
    // Only image paths depend on the show directory, which defaults to /shows. readVersion takes
    // the version word after the header, so the stream holds the version that the block's layout
    // depends on.
    Zith::SharedShowData read(uint16_t version, const V1Test::SharedShowDataValues &values,
                              const std::string &showDirectory = "/shows")
    {
        V1Test::V1ShowWriter w(version);
        w.fileHeader();
        w.sharedShowData(values);
        auto s = V1Test::StreamerOverBytes::openFile(files.file(w.data()));
        s->readVersion();
        Zith::SharedShowData d;
        d.load(*s, showDirectory);
        // A byte left over means the reader and writer disagree on this version's layout.
        EXPECT_EQ(0u, s->bytesLeft()) << "version " << version;
        return d;
    }
    V1Test::StreamerOverBytes files;
};

TEST_F(SharedShowDataFile, PositionIsFourBytesBefore99AndThreeFrom99)
{
    V1Test::SharedShowDataValues values;
    // The writer's three values land in the first, second and fourth LatLong fields, and the third
    // loads as 0 in both layouts.
    values.latitude = {51, 30, 1};
    values.longitude = {2, 15, 0};
    for (uint16_t version : {98, 99}) {
        Zith::SharedShowData d = read(version, values);
        EXPECT_EQ((Zith::LatLong{51, 30, 0, 1}), d.latitude) << version;
        EXPECT_EQ((Zith::LatLong{2, 15, 0, 0}), d.longitude) << version;
    }
}

TEST_F(SharedShowDataFile, VersionGates)
{
    // Each row sets both the integer time-zone field and the float, and the version picks which
    // one is in the file; the width of the aux value also depends on the version.
    struct Row
    {
        uint16_t version;
        uint16_t timeZoneField;
        float timeZoneFloat;
        uint32_t auxStored;
        uint16_t expectedTimeZone;
        int32_t expectedAux;
    };
    const Row rows[] = {
        {30, 5, 0, 7, 20, 20},    // hours times four; aux forced to 20 up to 45
        {48, 20, 0, 7, 20, 7},    // quarter hours as stored
        {20, 0, 3.7f, 9, 3, 20},  // float hours, truncated
        {10, 0, 0, 9, 0, 20},     // no time zone before 15
        {40, 2, 0, 255, 8, 20},   // 40: any aux byte gives 20
        {50, 2, 0, 255, 2, -1},   // 50: the byte 255 means -1
        {167, 0, 0, 255, 0, -1},  // byte up to 167
        {170, 0, 0, 300, 0, 300}, // 32 bits from 168
        {205, 0, 0, 255, 0, -1},  // byte again from 200 to 211
        {212, 0, 0, 0xFFFFFFFF, 0, -1},
    };
    for (const Row &r : rows) {
        V1Test::SharedShowDataValues values;
        values.timeZoneField = r.timeZoneField;
        values.timeZoneFloat = r.timeZoneFloat;
        values.auxSetting = r.auxStored;
        Zith::SharedShowData d = read(r.version, values);
        EXPECT_EQ(r.expectedTimeZone, d.timeZone) << r.version;
        EXPECT_EQ(r.expectedAux, d.auxSetting) << r.version;
    }
}

TEST_F(SharedShowDataFile, OptionalListsByVersion)
{
    struct Row
    {
        uint16_t version;
        bool values;
        bool daylightSaving;
        bool webText;
        bool valueMaps;
        bool colours;
        bool colourPair;
    };
    // The rows show when each list first appears: colours and the colour pair from 60, web text
    // from 69, value maps from 78 and daylight saving from 85. The values list appears from 157,
    // is absent again from 200 to 207, and returns from 208.
    const Row rows[] = {
        {8, false, false, false, false, false, false}, {60, false, false, false, false, true, true},
        {69, false, false, true, false, true, true},   {77, false, false, true, false, true, true},
        {78, false, false, true, true, true, true},    {85, false, true, true, true, true, true},
        {156, false, true, true, true, true, true},    {157, true, true, true, true, true, true},
        {200, false, true, true, true, true, true},    {207, false, true, true, true, true, true},
        {208, true, true, true, true, true, true},     {454, true, true, true, true, true, true},
    };
    // The same values are written at every version, and what a version leaves out shows as a
    // default: daylight 0, empty text and lists, and a colour red of 255.
    V1Test::SharedShowDataValues values;
    values.values = {7, 8};
    values.daylightSaving[0] = 9;
    values.webAccessText = "web";
    values.valueMaps = {{{1, 2, 3}, {1, 4, 5}}, {}};
    values.colours = {{1, 2, 3}};
    values.colourA[0] = 17;
    values.defaultControllerNumber = 12;
    for (const Row &r : rows) {
        Zith::SharedShowData d = read(r.version, values);
        EXPECT_EQ(r.values ? 2u : 0u, d.values.size()) << r.version;
        EXPECT_EQ(r.daylightSaving ? 9 : 0, d.daylightSaving[0]) << r.version;
        EXPECT_EQ(r.webText ? std::string("web") : std::string(), d.webAccessText) << r.version;
        ASSERT_EQ(r.valueMaps ? 2u : 0u, d.valueMaps.size()) << r.version;
        if (r.valueMaps) {
            // A repeated key keeps the values read last.
            EXPECT_EQ((std::pair<uint32_t, uint32_t>(4, 5)), d.valueMaps[0].at(1)) << r.version;
        }
        EXPECT_EQ(r.colours ? 1u : 0u, d.colours.size()) << r.version;
        EXPECT_EQ(r.colourPair ? 17 : 255, d.colourA.red) << r.version;
        // The default controller number is read from version 7 on; older files keep 0xFFFFFFFF.
        EXPECT_EQ(r.version >= 7 ? 12u : 0xFFFFFFFFu, d.defaultControllerNumber) << r.version;
    }
}

// ./plan.png becomes the show folder plus /plan.png, and . and .. alone both give the folder with
// a trailing slash. An absolute path is kept as it is, and an empty path stays empty.
TEST_F(SharedShowDataFile, ImagePathRelativeToShowFolder)
{
    struct Row
    {
        const char *stored;
        const char *expected;
    };
    const Row rows[] = {
        {"./plan.png", "/shows/F/plan.png"},
        {"..", "/shows/F/"},
        {".", "/shows/F/"},
        {"/abs/plan.png", "/abs/plan.png"},
        {"", ""},
    };
    for (const Row &r : rows) {
        V1Test::SharedShowDataValues values;
        values.imagePath = r.stored;
        EXPECT_EQ(std::string(r.expected), read(454, values, "/shows/F").imagePath) << r.stored;
    }
}

TEST_F(SharedShowDataFile, WrongEndMarkerNamesExpectedMarker)
{
    V1Test::V1ShowWriter w(454);
    w.fileHeader();
    w.sharedShowData();
    std::string bytes = w.data();
    // The end marker's low byte sits second from the end, so this edit changes only the marker,
    // and the message names the value that was expected rather than the one read.
    bytes[bytes.size() - 2] = 0x14; // 276 where 277 belongs
    V1Test::StreamerOverBytes files;
    auto s = V1Test::StreamerOverBytes::openFile(files.file(bytes));
    s->readVersion();
    Zith::SharedShowData d;
    try {
        d.load(*s, "");
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string("Magic number doesn't match 277"), e.what());
    }
}

// resetToDefaults restores scalar settings such as layout width, aux setting and default
// controller number, but leaves the web text and daylight-saving values as they were.
TEST(SharedShowData, ResetKeepsListsAndRestoresDefaults)
{
    Zith::SharedShowData d;
    d.webAccessText = "kept";
    d.layoutWidth = 1;
    d.auxSetting = -1;
    d.daylightSaving[0] = 4;
    d.resetToDefaults();
    EXPECT_EQ(std::string("kept"), d.webAccessText);
    EXPECT_EQ(4, d.daylightSaving[0]);
    EXPECT_EQ(800u, d.layoutWidth);
    EXPECT_EQ(20, d.auxSetting);
    EXPECT_EQ(0xFFFFFFFFu, d.defaultControllerNumber);
}

// The directory is everything before the last separator, whether that is / or \. A bare file name
// and a file at the root both give an empty directory, and the old value is replaced in every row.
TEST(ShowBase, StoreShowDirectory)
{
    struct Row
    {
        const char *path;
        const char *directory;
    };
    const Row rows[] = {
        {"a\\b\\c/d/show.kop", "a\\b\\c/d"},
        {"a/b\\show.kop", "a/b"},
        {"show.kop", ""},
        {"/show.kop", ""},
    };
    struct Base : Zith::ShowBase
    {};
    for (const Row &r : rows) {
        Base b;
        b.directory = "old";
        b.storeShowDirectory(r.path);
        EXPECT_EQ(std::string(r.directory), b.directory) << r.path;
    }
}

} // namespace
