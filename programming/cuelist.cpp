#include "programming/cuelist.h"

#include <algorithm>

#include "frelm_core/logging.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

namespace {

// The fewest bytes of one framed cue in the binary form, in the oldest layout: its tag, a
// look without elements, releases and fragments, an empty macro list and the time. Cue
// counts are checked against it.
constexpr std::uint32_t MinCueBytes = 2 + 2 + 6 + 6 + 6 + 6 + 4;
constexpr std::uint32_t MinOldMacroBytes = 6;

} // namespace

// ---------------------------------------------------------------------------------------
// CueMacro

void CueMacro::load(InStream &in)
{
    std::uint16_t storedKind = 0;
    in >> storedKind;
    kind = storedKind;
    if (in.version >= 120) {
        unsigned long long stored = 0;
        in >> stored;
        value = stored;
    } else {
        // Up to version 119 the value had 32 bits; a kind-5 macro kept its upper half in the
        // top byte.
        std::uint32_t stored = 0;
        in >> stored;
        value = stored;
        if (kind == 5)
            value |= std::uint64_t(stored >> 24) << 32;
    }
}

void CueMacro::save(OutStream &out) const
{
    out << std::uint16_t(kind) << static_cast<unsigned long long>(value);
}

// ---------------------------------------------------------------------------------------
// Cue

Cue::Cue(std::int32_t time) : time(time)
{
    look.setFade(DefaultFade);
}

bool Cue::operator==(const Cue &other) const
{
    return look == other.look && time == other.time && macros == other.macros;
}

void Cue::load(InStream &in)
{
    in >> look;
    if (in.version >= 91) {
        in >> macros >> time;
        return;
    }
    // Up to version 90: a time that the second one replaces, then an untagged macro list
    // with 32-bit values.
    in >> time;
    std::uint16_t count = 0;
    in >> count;
    in.checkCount(count, MinOldMacroBytes);
    macros.clear();
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t kind = 0;
        std::uint32_t value = 0;
        in >> kind >> value;
        macros.emplace_back(kind, value);
    }
    in >> time;
}

void Cue::save(OutStream &out) const
{
    out << look << macros << time;
}

// ---------------------------------------------------------------------------------------
// Cuelist

std::uint32_t Cuelist::createCue(std::uint32_t index)
{
    if (index >= cues.size())
        index = static_cast<std::uint32_t>(cues.size());
    cues.insert(cues.begin() + index, Cue());
    return index;
}

Cuelist::iterator Cuelist::createCue(const_iterator position, std::int32_t time)
{
    return cues.insert(position, Cue(time));
}

void Cuelist::deleteCue(std::uint32_t index)
{
    if (index >= cues.size())
        _gFatalError("Assert: 'cueIdx < cues.size()' is FALSE", 98, "programming/cuelist");
    cues.erase(cues.begin() + index);
}

Cuelist::iterator Cuelist::lower_bound(std::int32_t time)
{
    return std::lower_bound(cues.begin(), cues.end(), time,
                            [](const Cue &cue, std::int32_t t) { return cue.time < t; });
}

Cuelist::const_iterator Cuelist::lower_bound(std::int32_t time) const
{
    return std::lower_bound(cues.begin(), cues.end(), time,
                            [](const Cue &cue, std::int32_t t) { return cue.time < t; });
}

int Cuelist::getIndexAtTime(std::int32_t time) const
{
    const auto after =
        std::upper_bound(cues.begin(), cues.end(), time,
                         [](std::int32_t t, const Cue &cue) { return t < cue.time; });
    return static_cast<int>(after - cues.begin()) - 1;
}

void Cuelist::load(InStream &in)
{
    cues.clear();
    in.readStartTag(TAG_vector);
    const std::uint32_t count = in.readCount(MinCueBytes);
    cues.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Cue cue;
        in >> cue;
        cues.push_back(std::move(cue));
    }
    in.readEndTag(TAG_vector);
}

void Cuelist::save(OutStream &out) const
{
    out << cues;
}
