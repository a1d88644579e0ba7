#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "frelm_core/stream.h"
#include "model/keys/fix_or_group_key.h"
#include "programming/lkel.h"
#include "programming/look.h"
#include "programming/timeline_el.h"

// Collects the look elements a look-building preset makes for one placed element and writes
// them into a Look in one fixed order. It keeps at most one look element per target (a
// fixture element's function, or a release slot) and slot, settles conflicts between the
// slots of one target by priority, and gathers release requests, look sequences and video
// fragments. Filled once, read once; never stored.
//
// A preset's LkelBuilder is driven as: construct one CueBuilder; call the preset's
// initialise with the placed element; only when it returned true, addFixel once per fixel;
// then buildLook.
class CueBuilder
{
public:
    CueBuilder();
    // The hint points into this builder's own map: a copy would point into the original.
    CueBuilder(const CueBuilder &) = delete;
    CueBuilder &operator=(const CueBuilder &) = delete;

    // Offers one look element. Within its target a higher slot wins over lower slots at equal
    // priority and a lower slot survives only with a strictly higher priority; look elements
    // of type 1 never go and never block, and types 8 and 9 in a higher slot neither remove
    // nor block. Intensity and release look elements also clear the releases of their slot.
    void addLkel(const Lkel &lkel, int priority);
    // Holds the look element (priority 0) unless its target and slot hold one already.
    void addReleaseLkel(const Lkel &lkel);
    // Adds the fixture elements (bit n: fixture element n) to the release of the key and
    // fade time.
    void addRelease(unsigned releaseKey, int fade, const StreamBitSet &fixels);
    // The new sequence's index, for look elements of the sequence type.
    int addSequence(const LookSequence &sequence);
    // Sets the one video fragment of the key (replacing an earlier one).
    void addVideoFragment(const FixOrGroupKey &key, const TimelineEl &element, int value, int fade);

    // Replaces the look's content: the held look elements by target and slot (release look
    // elements first), the releases in windows of whole 32-bit words, the sequences and the
    // video fragments; the look's fade is the longest fade among them.
    void buildLook(Look &look) const;

    int getLkelCount() const { return m_lkelCount; }

private:
    struct HeldLkel
    {
        Lkel lkel;
        std::int32_t priority = 0;
    };
    struct VideoEntry
    {
        std::int32_t value = 0;
        std::int32_t fade = 0;
        TimelineEl element;
    };
    // By the key's second 32-bit word, then its first.
    struct VideoKeyOrder
    {
        bool operator()(const FixOrGroupKey &a, const FixOrGroupKey &b) const;
    };
    using Slots = std::map<std::uint32_t, HeldLkel>;
    using Targets = std::map<std::uint32_t, Slots>;

    static std::uint32_t targetKey(const Lkel &lkel);
    Slots &findTarget(const Lkel &lkel);

    std::int32_t m_lkelCount = 0;
    Targets m_targets;
    Targets::iterator m_targetHint;
    std::map<std::uint32_t, std::map<std::int32_t, StreamBitSet>> m_releases;
    std::vector<LookSequence> m_sequences;
    std::map<FixOrGroupKey, VideoEntry, VideoKeyOrder> m_videoFragments;
};
