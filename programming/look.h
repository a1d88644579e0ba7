#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"
#include "programming/lkel.h"
#include "programming/timeline_el.h"
#include "project_store/schema/class_tags.h"

// The step lists of a look sequence: per function number, the values its steps go through.
// Look elements of the sequence types name a sequence of their look by index.
class LookSequence
{
    STREAM_VALUE_TAG(Quorvel::Tag::LookSequence)

public:
    using Steps = std::vector<std::uint32_t>;

    void addStep(std::uint32_t function, std::uint32_t value)
    {
        m_steps[function].push_back(value);
    }
    // The steps of exactly that function, or null.
    const Steps *getSteps(std::uint32_t function) const;
    // Appends to every list its own first value, so that a cycle ends where it began.
    void duplicateFirstStep();

    const std::map<std::uint32_t, Steps> &allSteps() const { return m_steps; }

    bool operator==(const LookSequence &other) const { return m_steps == other.m_steps; }
    bool operator!=(const LookSequence &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

private:
    std::map<std::uint32_t, Steps> m_steps;
};

// A timeline element that a look plays as a video fragment, with two values that belong to
// the video player.
class LookFragment
{
    STREAM_VALUE_TAG(Quorvel::Tag::LookFragment)

public:
    LookFragment() = default;
    LookFragment(std::int32_t first, std::int32_t second, const TimelineEl &element)
        : first(first),
          second(second),
          element(element)
    {}

    bool operator==(const LookFragment &other) const;
    bool operator!=(const LookFragment &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    std::int32_t first = 0;
    std::int32_t second = 0;
    TimelineEl element;
};

// The compiled state of a scene, a cue or a version-1 palette: look elements ordered by
// fixture element id (the elements of one fixture element are adjacent), a fade, a skew that
// spreads fades and delays over the fixtures, releases, sequences and video fragments.
class Look
{
    STREAM_VALUE_TAG(Quorvel::Tag::Look)

public:
    // A set of fixture elements: bit n stands for fixture element firstId + n.
    struct Chunk
    {
        std::uint32_t firstId = 0;
        StreamBitSet bits;

        bool operator==(const Chunk &other) const
        {
            return firstId == other.firstId && bits == other.bits;
        }
    };

    // The fixture elements that one release of the look frees, per release key.
    class ReleaseEntry
    {
        STREAM_VALUE_TAG(Quorvel::Tag::Look_ReleaseEntry)

    public:
        std::map<std::int32_t, std::vector<Chunk>> chunks;

        bool operator==(const ReleaseEntry &other) const { return chunks == other.chunks; }
        bool operator!=(const ReleaseEntry &other) const { return !(*this == other); }

        void load(InStream &in);
        void save(OutStream &out) const;
    };

    static constexpr time16 NoFade = 0xFFFF;
    // The capacity of the fixture element array: the width of getFixElIds.
    static constexpr std::uint32_t FixElCapacity = 60000;

    Look() = default;

    // Back to the state of a new look.
    void reset();

    std::int32_t getFade() const { return time16ToCentisecs(m_fade); }
    void setFade(std::int32_t centiseconds) { m_fade = centisecsToTime16(centiseconds); }
    time16 getFadeCode() const { return m_fade; }

    std::uint16_t getSkewType() const { return m_skewType; }
    void setSkewType(std::uint16_t type) { m_skewType = type; }
    std::uint16_t getSkewDirection() const { return m_skewDirection; }
    void setSkewDirection(std::uint16_t direction) { m_skewDirection = direction; }

    const std::vector<Lkel> &getLkels() const { return m_lkels; }
    void reserveLkels(std::size_t count) { m_lkels.reserve(count); }
    void addLkel(const Lkel &lkel);
    // Removes the run of elements of one fixture element; false when there was none.
    bool removeLkels(std::uint32_t fixElId);
    // Removes every element whose fixture element is in the set, keeping the others' order.
    void removeLkels(const StreamBitSet &fixElIds);
    bool containsFixElIds(const StreamBitSet &fixElIds) const;
    StreamBitSet getFixElIds() const;

    const std::map<std::uint32_t, ReleaseEntry> &getReleases() const { return m_releases; }
    // Appends a chunk under the release id and key, taking the bits over.
    void addRelease(std::uint32_t releaseId, std::int32_t key, std::uint32_t firstId,
                    StreamBitSet &&bits);

    const std::vector<LookSequence> &getSequences() const { return m_sequences; }
    std::uint32_t addSequence(const LookSequence &sequence);
    // An index past the end is a programming error (fatal).
    const LookSequence &getSequence(std::uint32_t index) const;

    const std::vector<LookFragment> &getLookFragments() const { return m_fragments; }
    void addLookFragment(const LookFragment &fragment) { m_fragments.push_back(fragment); }

    // This look becomes the source restricted to a set of fixture elements (release elements
    // and elements without a fixture element stay).
    void filteredCopy(const Look &source, const StreamBitSet &fixElIds);

    // Gives every element its fade and delay from the look's fade and skew, ranking the
    // fixture elements by their fixtures' numbers in the current database.
    void finish();

    bool operator==(const Look &other) const;
    bool operator!=(const Look &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

private:
    std::vector<Lkel> m_lkels;
    std::map<std::uint32_t, ReleaseEntry> m_releases;
    time16 m_fade = NoFade;
    std::uint16_t m_skewType = 0;
    std::uint16_t m_skewDirection = 0;
    std::vector<LookSequence> m_sequences;
    std::vector<LookFragment> m_fragments;
};
