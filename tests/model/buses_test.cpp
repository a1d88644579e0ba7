/*
 * Tests the model's bus and source tables: TimecodeBuses with 12 entries, AudioBuses, and
 * EthernetSources with five entries. The tests cover default construction, clean(), take and
 * release bookkeeping, indexes past the end of a table and the binary stream form. Misuse reports
 * are observed by capturing standard error around the call. Stream checks use the support helpers
 * savedBytes, loadBytes, hexBytes and sameBytes, so each byte expectation is the exact layout
 * written at CurrentVersion.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/buses.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Runs an action and answers what it wrote to the internal error report.
template <class F>
std::string reported(F action)
{
    ::testing::internal::CaptureStderr();
    // Everything the action writes to standard error between the start and the collection ends up
    // in the returned string, so an empty result means nothing was reported.
    action();
    return ::testing::internal::GetCapturedStderr();
}

int count(const std::string &text, const std::string &what)
{
    int n = 0;
    // The search restarts one character after each hit, so overlapping matches count: "aa" in
    // "aaa" counts 2.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(TimecodeBuses, ConstructionAndClean)
{
    TimecodeBuses buses;
    // A new table already holds 12 entries, each equal to a default-constructed Settings.
    ASSERT_EQ(12u, buses.settings.size());
    for (const auto &s : buses.settings)
        EXPECT_TRUE((TimecodeBuses::Settings{}) == s);
    buses.takeBus(4);
    // Taking bus 4 before clean() shows that clean resets the used flag; afterwards every entry
    // answers 5 regen and 5 ignore-jump frames, not the plain Settings defaults.
    buses.clean();
    ASSERT_EQ(12u, buses.settings.size());
    for (std::uint32_t i = 0; i < 12; ++i) {
        EXPECT_FALSE(buses.isUsed(i));
        EXPECT_EQ(5, buses.getRegenFrames(i));
        EXPECT_EQ(5, buses.getIgnoreJumpFrames(i));
    }
}

// Misuse is reported through the non-fatal internal error and then carried out.
TEST(TimecodeBuses, TakeAndReleaseMisuse)
{
    TimecodeBuses buses;
    EXPECT_EQ("", reported([&] { buses.takeBus(2); }));
    const std::string twice = reported([&] { buses.takeBus(2); });
    // The report must appear exactly once and name the timecode_buses source, and the bus stays
    // taken after the second take.
    EXPECT_EQ(1, count(twice, "Logic error: 'settings[index].isUsed' is TRUE")) << twice;
    EXPECT_NE(std::string::npos, twice.find("timecode_buses"));
    EXPECT_TRUE(buses.isUsed(2));

    // One release after one take is proper use and reports nothing; only the second release is
    // misuse.
    EXPECT_EQ("", reported([&] { buses.releaseBus(2); }));
    const std::string free = reported([&] { buses.releaseBus(2); });
    EXPECT_EQ(1, count(free, "Logic error: 'settings[index].isUsed' is FALSE")) << free;
    EXPECT_FALSE(buses.isUsed(2));
}

TEST(AudioBuses, TakeAndReleaseMisuse)
{
    AudioBuses buses;
    buses.takeBus(3);
    const std::string twice = reported([&] { buses.takeBus(3); });
    EXPECT_EQ(1, count(twice, "Logic error: 'settings[index].isUsed' is TRUE")) << twice;
    // The audio table reports under its own source name, audio_buses.
    EXPECT_NE(std::string::npos, twice.find("audio_buses"));
    EXPECT_TRUE(buses.isUsed(3));
    buses.releaseBus(3);
    const std::string free = reported([&] { buses.releaseBus(3); });
    EXPECT_EQ(1, count(free, "Logic error: 'settings[index].isUsed' is FALSE")) << free;
    EXPECT_FALSE(buses.isUsed(3));
}

// Indexes beyond the tables: timecode buses answer "used", audio buses "free"; setters,
// takeBus and releaseBus do nothing and report nothing.
TEST(Buses, OutOfRangeIndexes)
{
    TimecodeBuses timecode;
    AudioBuses audio;
    EthernetSources ethernet;
    // Index 12 is one past the last entry, and even the largest uint32_t answers used, while index
    // 11 is a real, free entry.
    EXPECT_TRUE(timecode.isUsed(12));
    EXPECT_TRUE(timecode.isUsed(0xFFFFFFFFu));
    EXPECT_FALSE(timecode.isUsed(11));
    EXPECT_FALSE(audio.isUsed(4));
    EXPECT_EQ("", reported([&] {
                  audio.takeBus(4);
                  audio.releaseBus(4);
                  timecode.takeBus(12);
                  timecode.releaseBus(12);
              }));
    EXPECT_FALSE(audio.isUsed(4));
    timecode.setRegenFrames(12, 9);
    timecode.setIgnoreJumpFrames(12, 9);
    // Getters past the end answer 0, not the 5 that a real entry holds after clean().
    EXPECT_EQ(0, timecode.getRegenFrames(12));
    EXPECT_EQ(0, timecode.getIgnoreJumpFrames(12));
    audio.setBandCount(4, 9);
    EXPECT_EQ(0, audio.getBandCount(4));
    ethernet.setType(5, EthernetSources::Type2);
    ethernet.setAddress(5, 1);
    ethernet.setPort(5, 1);
    EXPECT_EQ(0, ethernet.getType(5));
    EXPECT_EQ(0u, ethernet.getAddress(5));
    EXPECT_EQ(0, ethernet.getPort(5));
    // Entry 4, the last of the five Ethernet sources, still holds its default address, so the
    // writes at index 5 did not land on it.
    EXPECT_EQ(0xE0000001u, ethernet.getAddress(4));
}

TEST(TimecodeBuses, ShortStreamIsFilledUpTo12)
{
    TimecodeBuses six;
    // Builds a stream of only 6 entries, all used with 5 frames, to see how loading pads a short
    // table.
    six.settings.assign(6, TimecodeBuses::Settings{});
    for (std::uint32_t i = 0; i < 6; ++i) {
        six.settings[i].isUsed = true;
        six.settings[i].regenFrames = 5;
        six.settings[i].ignoreJumpFrames = 5;
    }
    TimecodeBuses loaded;
    loadBytes(loaded, savedBytes(six), CurrentVersion);
    // Loading pads the table to 12 with default Settings, so entry 6 reads free with 0 regen
    // frames, unlike the 5 that clean() gives.
    ASSERT_EQ(12u, loaded.settings.size());
    EXPECT_TRUE(loaded.isUsed(5));
    EXPECT_FALSE(loaded.isUsed(6));
    EXPECT_EQ(0, loaded.getRegenFrames(6));
    EXPECT_EQ(5, loaded.getRegenFrames(5));

    TimecodeBuses fourteen;
    fourteen.settings.resize(14);
    loadBytes(loaded, savedBytes(fourteen), CurrentVersion);
    // A longer stream is not trimmed: 14 entries load as 14.
    EXPECT_EQ(14u, loaded.settings.size());
}

TEST(TimecodeBuses, SavedBytes)
{
    TimecodeBuses buses;
    buses.settings.resize(2);
    buses.takeBus(1);
    buses.setRegenFrames(1, 0x0102);
    // Pins the exact bytes of a two-entry table in which only entry 1 is taken and has regen
    // frames 0x0102.
    EXPECT_TRUE(sameBytes(hexBytes("0006 00000002 0075 00 0000 0000 0075 01 0102 0000"),
                          savedBytes(buses)));
}

TEST(AudioBuses, CountByteIsNotUsed)
{
    // Says 2, yet four entries follow and are read.
    const QByteArray bytes = hexBytes("02 0001 0002 0103 0004");
    AudioBuses buses;
    loadBytes(buses, bytes, CurrentVersion);
    EXPECT_EQ(3, buses.getBandCount(2));
    EXPECT_TRUE(buses.isUsed(2));
    EXPECT_EQ(4, buses.getBandCount(3));
    // Saving writes the count from the real number of entries, so the leading 02 comes back as 04.
    EXPECT_TRUE(sameBytes(hexBytes("04 0001 0002 0103 0004"), savedBytes(buses)));
    buses.clean();
    // clean() keeps the four entries but each one saves as zeros.
    EXPECT_TRUE(sameBytes(hexBytes("04 0000 0000 0000 0000"), savedBytes(buses)));
}

TEST(EthernetSources, DefaultBytesAndClean)
{
    EthernetSources sources;
    // A new table saves as five identical default entries.
    const QByteArray defaults = hexBytes("05"
                                         "00 E0000001 0000"
                                         "00 E0000001 0000"
                                         "00 E0000001 0000"
                                         "00 E0000001 0000"
                                         "00 E0000001 0000");
    EXPECT_TRUE(sameBytes(defaults, savedBytes(sources)));
    sources.setType(1, EthernetSources::Type4);
    sources.setPort(1, 0x1936);
    EthernetSources loaded;
    loadBytes(loaded, savedBytes(sources), CurrentVersion);
    EXPECT_EQ(EthernetSources::Type4, loaded.getType(1));
    EXPECT_EQ(0x1936, loaded.getPort(1));
    loaded.clean();
    // clean() brings a loaded and edited table back to exactly the default bytes.
    EXPECT_TRUE(sameBytes(defaults, savedBytes(loaded)));
}

} // namespace
