#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "display_names/trigger_value_texts.h"
#include "frelm_core/midi.h"
#include "programming/date_time_mask.h"
#include "support/qt_print.h"

namespace {

using namespace Quorvel;

MidiMessage midi(std::uint8_t type, std::uint8_t channel, std::vector<std::uint8_t> data)
{
    MidiMessage message;
    message.setType(type);
    message.setChannel(channel);
    message.setData(data);
    return message;
}

TEST(MidiSummary, StatusDataAndWildcards)
{
    struct Case
    {
        MidiMessage message;
        const char *shown;
        const char *hidden; // with the wildcard numbers hidden
    };
    constexpr std::uint8_t Any = MidiMessage::AnyChannel;
    const Case cases[] = {
        {midi(MidiMessage::NoteOn, 0, {0x3C, 0x7F}), "90 3C 7F", "90 3C 7F"},
        {midi(MidiMessage::NoteOn, Any, {0x3C, 0x7F}), "9? 3C 7F", "9? 3C 7F"},
        {midi(MidiMessage::NoteOff, 15, {0x01}), "8F 01", "8F 01"},
        {midi(MidiMessage::PitchWheel, Any, {}), "E?", "E?"},
        // A channel byte past 15 runs into the status nibble, as stored.
        {midi(MidiMessage::NoteOn, 0x20, {}), "B0", "B0"},
        {midi(MidiMessage::Invalid, 3, {0x10}), "FF 10", "FF 10"},
        {midi(MidiMessage::Extended, 0, {0x7F, 0x01, 0x02, 0x01}), "F0 7F 01 02 01 F7",
         "F0 7F 01 02 01 F7"},
        // A show-control message shows its wildcard fields as "??" and skips nothing.
        {midi(MidiMessage::Extended, 0, {0x7F, 0x01, 0x02, 0xC9, 0x05}), "F0 7F 01 02 ?? 05 F7",
         "F0 7F 01 02 ?? 05 F7"},
        // Another system-exclusive message shows its wildcards in brackets.
        {midi(MidiMessage::Extended, 0, {0x7E, 0xC0}), "F0 7E <1,x> F7", "F0 7E <x> F7"},
        // Time-code quarter frame: a system message, not exclusive.
        {midi(MidiMessage::Extended, 1, {0x80}), "F1 <1,c>", "F1 <c>"},
        // 0xC9: number 1, one covered byte (not shown), kind 2.
        {midi(MidiMessage::ControlChange, 2, {0xC9, 0x00}), "B2 <2,2x>", "B2 <2x>"},
        // 0xE0: kind 3 has no letter, nothing covered.
        {midi(MidiMessage::ControlChange, 2, {0xE0}), "B2 <1,>", "B2 <>"},
        // 0xBF: number 7, three covered bytes, kind 1.
        {midi(MidiMessage::ProgramChange, 0, {0xBF, 1, 2, 3, 0x44}), "C0 <8,4d> 44", "C0 <4d> 44"},
        // Covered bytes past the end of the data.
        {midi(MidiMessage::ControlChange, 0, {0x98}), "B0 <1,4c>", "B0 <4c>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QString::fromUtf8(c.shown), buildMidiSummary(c.message, false)) << c.shown;
        EXPECT_EQ(QString::fromUtf8(c.hidden), buildMidiSummary(c.message, true)) << c.hidden;
    }
}

TEST(MidiSummary, ListsOnLinesOrInARow)
{
    const std::vector<MidiMessage> two = {midi(MidiMessage::NoteOn, 0, {0x3C, 0x7F}),
                                          midi(MidiMessage::ControlChange, 2, {0xC9, 0x00})};
    EXPECT_EQ(QStringLiteral("90 3C 7F\nB2 <2,2x>"), buildMidiSummary(two, false, true));
    EXPECT_EQ(QStringLiteral("90 3C 7F B2 <2x>"), buildMidiSummary(two, true, false));
    EXPECT_EQ(QString(), buildMidiSummary(std::vector<MidiMessage>(), false, true));
}

// The clock's evening time, on every date, on Monday to Friday.
DateTimeMask weekdayEvening()
{
    DateTimeMask mask;
    mask.setTime(18, 30, 0);
    mask.setDate(1999, 0, 0);
    mask.setWeekdayMask();
    return mask;
}

// The tests run with LC_ALL=C, whose short date is "5 Mar 2024".
TEST(DateTimeMaskSummary, StatableMasks)
{
    struct Case
    {
        const char *what;
        std::function<void(DateTimeMask &)> change;
        const char *expected;
    };
    const Case cases[] = {
        {"weekdays", [](DateTimeMask &) {}, "18:30:00 on weekdays"},
        {"hourly", [](DateTimeMask &m) { m.setHour(DateTimeMask::All, true, false); },
         "Hourly at 30m 00s on weekdays"},
        {"one weekday", [](DateTimeMask &m) { m.setDayOfWeek(1, true, true); },
         "18:30:00 on Monday"},
        {"Sunday", [](DateTimeMask &m) { m.setDayOfWeek(0, true, true); }, "18:30:00 on Sunday"},
        {"every day", [](DateTimeMask &m) { m.setDayOfWeek(7, true, false); },
         "18:30:00 every day"},
        {"early morning, single digits", [](DateTimeMask &m) { m.setTime(7, 5, 9); },
         "07:05:09 on weekdays"},
        {"one date, whatever the weekdays",
         [](DateTimeMask &m) {
             m.setDate(2024, 3, 5);
             m.setDayOfWeek(3, true, true);
         },
         "18:30:00 on 5 Mar 2024"},
        {"one date, hourly",
         [](DateTimeMask &m) {
             m.setDate(2099, 12, 31);
             m.setHour(DateTimeMask::All, true, false);
         },
         "Hourly at 30m 00s on 31 Dec 2099"},
    };
    for (const Case &c : cases) {
        DateTimeMask mask = weekdayEvening();
        c.change(mask);
        EXPECT_EQ(QString::fromUtf8(c.expected), dateTimeMaskToString(mask)) << c.what;
    }
}

TEST(DateTimeMaskSummary, MasksNoSentenceStatesGiveTheFullText)
{
    const std::function<void(DateTimeMask &)> changes[] = {
        [](DateTimeMask &m) { m.setMinute(31, true, false); },   // two minutes
        [](DateTimeMask &m) { m.setSecond(1, true, false); },    // two seconds
        [](DateTimeMask &m) { m.setHour(19, true, false); },     // two hours
        [](DateTimeMask &m) { m.setDayOfWeek(6, true, false); }, // six weekdays
        [](DateTimeMask &m) {                                    // two weekdays
            m.setDayOfWeek(1, true, true);
            m.setDayOfWeek(3, true, false);
        },
        [](DateTimeMask &m) { m.setMonth(2, false, false); }, // all dates but February
        [](DateTimeMask &m) { m.setDate(2024, 3, 0); },       // every day of one month
        [](DateTimeMask &m) { m.setDate(2024, 2, 31); },      // a date no year has
        [](DateTimeMask &m) { m.setMinute(0, false, true); }, // no minute at all
    };
    for (const auto &change : changes) {
        DateTimeMask mask = weekdayEvening();
        change(mask);
        EXPECT_EQ(mask.toString(), dateTimeMaskToString(mask));
    }
}

} // namespace
