#pragma once

// One-line texts of two values of triggers: MIDI message patterns and date-time masks.
// None fails.

#include <vector>

#include <QString>

class DateTimeMask;
class MidiMessage;

namespace Quorvel {

// The message as hexadecimal bytes, "90 3C 7F", "9?" for a channel message on any channel,
// wildcards in angle brackets ("<2,2x>": number 2, covering 2 bytes, kind x; without the
// number when hideWildcardNumbers). A system-exclusive message ends in "F7".
QString buildMidiSummary(const MidiMessage &message, bool hideWildcardNumbers);
// The messages in order, one a line with onLines (no line feed after the last), else
// separated by blanks.
QString buildMidiSummary(const std::vector<MidiMessage> &messages, bool hideWildcardNumbers,
                         bool onLines);

// "18:30:00 on weekdays", "Hourly at 30m 00s every day", "18:30:00 on Monday" or the time
// on one date in the system locale's short form; any mask that such a sentence cannot
// state gives the mask's full text.
QString dateTimeMaskToString(const DateTimeMask &mask);

} // namespace Quorvel
