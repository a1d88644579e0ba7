#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class InStream;
class OutStream;

// A wildcard of a serial string: at a byte position it covers a number of placeholder bytes
// and says what it matches or produces there, optionally tied to a trigger variable.
struct TriggerWildcard
{
    static std::uint32_t _getClassTag() { return 168; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    enum Type : std::uint8_t {
        RawValue = 0,       // letter c
        DecimalDigits = 1,  // d
        HexDigits = 2,      // x
        String = 3,         // s
        UpperHexDigits = 4, // X
    };

    static constexpr std::uint16_t VariableLength = 0xFFFF; // count of an open-ended string
    static constexpr std::uint16_t NoVariable = 0xFFFF;

    std::uint8_t type = 0;
    std::uint16_t position = 0;  // first placeholder byte in the byte vector
    std::uint16_t count = 0;     // placeholder bytes covered (one for VariableLength)
    std::uint32_t parameter = 0; // the number after ":" in the text form; 0 when absent
    std::uint16_t variable = 0;  // 0-based trigger variable, NoVariable for none

    // The count the text form leaves out, and the largest count it accepts.
    static std::uint16_t defaultCount(std::uint8_t type);
    static std::uint16_t countLimit(std::uint8_t type);

    // type, position, count, parameter (archive version 87 on), variable.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const TriggerWildcard &other) const;
    bool operator!=(const TriggerWildcard &other) const { return !(*this == other); }
};

// The byte pattern that serial, network and touch-interface triggers match and that send
// actions transmit. The bytes hold one placeholder byte (0) for every byte a wildcard
// covers, so wildcard positions index the byte vector; wildcards are in position order.
struct SerialString
{
    static std::uint32_t _getClassTag() { return 164; }
    std::uint32_t getInstanceTag() const { return _getClassTag(); }

    std::vector<std::uint8_t> bytes;
    std::vector<TriggerWildcard> wildcards;

    void clear();

    // The bytes as a vector, then the wildcards as a vector of tagged records; loading
    // replaces both.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const SerialString &other) const;
    bool operator!=(const SerialString &other) const { return !(*this == other); }
};

// The three forms in which the user edits a serial string.
enum SerialFormat : std::uint32_t {
    SerialFormat_Text = 0,
    SerialFormat_Hexadecimal = 1,
    SerialFormat_Decimal = 2,
};

namespace Quorvel {

// The text of a serial string in a form: wildcards as "<[var,][count]letter[:param]>",
// bytes as characters (text; `escaped` puts a backslash before "<", ">" and backslash),
// as two upper-case hex digits (blank-separated when `spaced`) or as decimal numbers
// separated by ".".
QString serialStringToText(const SerialString &serial, SerialFormat format, bool spaced,
                           bool escaped);

// Fills `serial` from a text in a form (the reverse of serialStringToText). `extended`
// allows trigger variables in wildcards, the upper-case hex wildcard and wildcards right
// after a variable-length string. Parts that do not parse are left out; an unknown format
// leaves the serial string empty.
void textToSerialString(const QString &text, SerialFormat format, SerialString &serial,
                        bool extended);

} // namespace Quorvel
