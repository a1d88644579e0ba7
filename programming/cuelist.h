#pragma once

#include <cstdint>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "programming/look.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// A macro that a cue runs when it plays: a kind and its value, carried for the players.
class CueMacro
{
    STREAM_VALUE_TAG(Quorvel::Tag::CueMacro)

public:
    CueMacro() = default;
    CueMacro(std::uint32_t kind, std::uint64_t value) : kind(kind), value(value) {}

    bool operator==(const CueMacro &other) const
    {
        return kind == other.kind && value == other.value;
    }
    bool operator!=(const CueMacro &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint32_t kind = 0; // a 16-bit kind
    std::uint64_t value = 0;
};

// One compiled cue: a look that starts at a time, with its macros.
class Cue
{
    STREAM_VALUE_TAG(Quorvel::Tag::Cue)

public:
    static constexpr std::int32_t DefaultFade = 200; // centiseconds
    static constexpr std::int32_t NoTime = 0x7FFFFFFF;

    explicit Cue(std::int32_t time = NoTime);

    bool operator==(const Cue &other) const;
    bool operator!=(const Cue &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    Look look;
    std::int32_t time = NoTime;
    std::vector<CueMacro> macros;
};

// The compiled cues of one timeline (array 15, under the timeline's id), ordered by time. The
// builder outside this system compiles them from a timeline's rebuild requests; here a cue
// list is created empty, stored, read back, edited and emptied after a project load.
class Cuelist : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::Cuelist)

public:
    static constexpr std::uint32_t ArrayId = 15;
    static constexpr std::uint32_t AtEnd = 0xFFFFFFFFu;

    using iterator = std::vector<Cue>::iterator;
    using const_iterator = std::vector<Cue>::const_iterator;

    Cuelist() = default;

    // Inserts a new cue (no time, fade 200) before the cue at index, or at the end for AtEnd
    // or an index past the end; returns the index used.
    std::uint32_t createCue(std::uint32_t index);
    // Inserts a new cue with this time before the position; returns its position.
    iterator createCue(const_iterator position, std::int32_t time);
    // An index past the end is a programming error (fatal).
    void deleteCue(std::uint32_t index);
    iterator deleteCue(const_iterator position) { return cues.erase(position); }

    // The first cue whose time is not below the time, or the end.
    iterator lower_bound(std::int32_t time);
    const_iterator lower_bound(std::int32_t time) const;
    // The index of the last cue started by the time; -1 before the first cue or without cues.
    int getIndexAtTime(std::int32_t time) const;

    // Empties the list, so that the builder compiles it again.
    void removeAllCues() { cues.clear(); }

    bool operator==(const Cuelist &other) const { return cues == other.cues; }
    bool operator!=(const Cuelist &other) const { return !(*this == other); }

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new Cuelist(*this); }

    std::vector<Cue> cues;
};
