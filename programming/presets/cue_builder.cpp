/*
 * Gathers look elements by target and slot, and releases by key and fade, plus sequences and video
 * fragments, then writes them all into a Look in key order. addLkel settles each new look element
 * against the slots already held for its target. addRelease merges fixture element bitsets.
 * buildLook splits each release into word-aligned windows and sets the look's fade to the longest
 * fade it wrote. findTarget keeps an iterator to the last target used.
 */
#include "programming/presets/cue_builder.h"

#include <algorithm>

namespace {

// Look element types the slot rules treat apart.
constexpr std::uint32_t PersistentType = 1; // never removed, never blocks
constexpr std::uint32_t LayerType = 8;      // 8 and 9: neither remove nor block lower slotMap
constexpr std::uint32_t LayerType2 = 9;
constexpr std::uint32_t ReleaseType = 11; // held per slot, whatever its fixture element

// A release over scattered fixture elements is stored as several short windows: a gap of
// more than this many bits between two set bits starts a new window.
constexpr std::size_t LargestGapInWindow = 128;
// Release windows start and end on 32-bit word boundaries, so every window's offset is a multiple
// of this.
constexpr std::size_t WordBits = 32;

bool isLayerType(std::uint32_t type)
{
    return type == LayerType || type == LayerType2;
}

} // namespace

bool CueBuilder::VideoKeyOrder::operator()(const FixOrGroupKey &a, const FixOrGroupKey &b) const
{
    const std::uint64_t av = a.value();
    const std::uint64_t bv = b.value();
    const std::uint32_t aHigh = std::uint32_t(av >> 32);
    const std::uint32_t bHigh = std::uint32_t(bv >> 32);
    if (aHigh != bHigh)
        return aHigh < bHigh;
    return std::uint32_t(av) < std::uint32_t(bv);
}

CueBuilder::CueBuilder() : m_targetHint(m_targets.end()) {}

std::uint32_t CueBuilder::targetKey(const Lkel &lkel)
{
    // Release look elements (keys below 32768) come before every fixture element's.
    if (lkel.getType() == ReleaseType)
        return lkel.getReleaseId();
    // Fixture element 0 with function 3 gives (1 << 15) | 3 = 32771. Keys stay distinct only while
    // function numbers fit in 15 bits.
    return ((lkel.getFixElId() + 1u) << 15) | lkel.getFunction();
}

CueBuilder::Slots &CueBuilder::findTarget(const Lkel &lkel)
{
    const std::uint32_t key = targetKey(lkel);
    // The components of one fixel arrive one after another for the same target.
    if (m_targetHint == m_targets.end() || m_targetHint->first != key)
        m_targetHint = m_targets.try_emplace(key).first;
    return m_targetHint->second;
}

void CueBuilder::addLkel(const Lkel &lkel, int priority)
{
    Slots &slotMap = findTarget(lkel);
    const std::uint32_t slot = lkel.getReleaseId();
    const std::uint32_t type = lkel.getType();

    // Slots are visited in ascending order. A held look element in a lower slot is erased unless
    // the new one is of type 8 or 9 or the held priority is strictly higher. A held one in a
    // higher slot blocks the new one unless it is of type 8 or 9 or its priority is strictly
    // lower. Example, all at priority 5: a held slot 2 blocks a new slot 1, and a new slot 3
    // erases a held slot 2. Lower slots erased before a blocking higher slot is reached stay
    // erased.
    for (auto held = slotMap.begin(); held != slotMap.end();) {
        const std::uint32_t heldSlot = held->first;
        const std::uint32_t heldType = held->second.lkel.getType();
        const std::int32_t heldPriority = held->second.priority;
        if (heldSlot == slot || heldType == PersistentType) {
            ++held;
        } else if (heldSlot < slot) {
            if (isLayerType(type) || heldPriority > priority) {
                ++held;
            } else {
                held = slotMap.erase(held);
                --m_lkelCount;
            }
        } else if (isLayerType(heldType) || heldPriority < priority) {
            ++held;
        } else {
            return; // a higher slot of at least this priority keeps the target
        }
    }

    // Reached only when the new look element was not blocked. A release look element drops its
    // slot's whole release. A function-0 look element clears its own fixture element's bit in each
    // fade of that release, skipping bitsets too short to hold it.
    if (type == ReleaseType || lkel.getFunction() == 0) {
        const auto release = m_releases.find(slot);
        if (release != m_releases.end()) {
            if (type == ReleaseType) {
                m_releases.erase(release);
            } else {
                const std::size_t fixel = lkel.getFixElId();
                for (auto &entry : release->second) {
                    if (fixel < entry.second.size())
                        entry.second.reset(fixel);
                }
            }
        }
    }

    const auto placed = slotMap.insert_or_assign(slot, HeldLkel{lkel, priority});
    if (placed.second)
        ++m_lkelCount;
}

void CueBuilder::addReleaseLkel(const Lkel &lkel)
{
    Slots &slotMap = findTarget(lkel);
    // Unlike addLkel, no slot rules run and an existing look element is not replaced.
    if (slotMap.try_emplace(lkel.getReleaseId(), HeldLkel{lkel, 0}).second)
        ++m_lkelCount;
}

void CueBuilder::addRelease(unsigned releaseKey, int fade, const StreamBitSet &fixels)
{
    auto &fades = m_releases[releaseKey];
    const auto held = fades.find(fade);
    if (held == fades.end()) {
        fades.emplace(fade, fixels);
        return;
    }
    // The presets pass bitsets of one size; a larger one widens the held set rather than
    // losing fixture elements.
    StreamBitSet &bits = held->second;
    // Example: a held 64-bit set and a 32-bit argument are merged bit by bit. A 64-bit argument
    // onto a 32-bit held set first widens the held set, then ORs.
    if (bits.size() < fixels.size())
        bits.resize(fixels.size());
    if (bits.size() == fixels.size()) {
        bits |= fixels;
    } else {
        for (std::size_t bit = fixels.find_first(); bit != StreamBitSet::npos;
             bit = fixels.find_next(bit))
            bits.set(bit);
    }
}

int CueBuilder::addSequence(const LookSequence &sequence)
{
    m_sequences.push_back(sequence);
    return static_cast<int>(m_sequences.size() - 1);
}

void CueBuilder::addVideoFragment(const FixOrGroupKey &key, const TimelineEl &element, int value,
                                  int fade)
{
    VideoEntry &entry = m_videoFragments[key];
    entry.element = element;
    entry.value = value;
    entry.fade = fade;
}

void CueBuilder::buildLook(Look &look) const
{
    look.reset();
    if (m_lkelCount > 0 && look.getLkels().capacity() < std::size_t(m_lkelCount))
        look.reserveLkels(std::size_t(m_lkelCount));

    std::int32_t maxFade = 0;
    for (const auto &target : m_targets) {
        for (const auto &held : target.second) {
            look.addLkel(held.second.lkel);
            maxFade = std::max(maxFade, held.second.lkel.getFade());
        }
    }

    for (const auto &release : m_releases) {
        for (const auto &entry : release.second) {
            const StreamBitSet &bits = entry.second;
            std::size_t first = bits.find_first();
            if (first == StreamBitSet::npos)
                continue; // an emptied release frees nothing and has no fade
            // Bits at most 128 apart share a window. Example with bits 3, 100 and 300: 3 and 100
            // form one window of words 0 to 3 (128 bits, offset 0). Bit 300 starts another window
            // of word 9 (32 bits, offset 288, bit 12 set).
            while (first != StreamBitSet::npos) {
                std::size_t last = first;
                std::size_t next = bits.find_next(last);
                while (next != StreamBitSet::npos && next - last <= LargestGapInWindow) {
                    last = next;
                    next = bits.find_next(last);
                }
                const std::size_t firstWord = first / WordBits;
                const std::size_t lastWord = last / WordBits;
                StreamBitSet window((lastWord - firstWord + 1) * WordBits);
                const std::size_t offset = firstWord * WordBits;
                for (std::size_t bit = first; bit != next; bit = bits.find_next(bit))
                    window.set(bit - offset);
                look.addRelease(release.first, entry.first, std::uint32_t(offset),
                                std::move(window));
                first = next;
            }
            maxFade = std::max(maxFade, entry.first);
        }
    }

    for (const LookSequence &sequence : m_sequences)
        look.addSequence(sequence);

    for (const auto &video : m_videoFragments) {
        TimelineEl element = video.second.element;
        // Each fragment is linked only to its own key's row, whatever rows the stored element
        // listed.
        element.linkedRows = {video.first};
        look.addLookFragment(LookFragment(video.second.value, video.second.fade, element));
        maxFade = std::max(maxFade, video.second.fade);
    }

    look.setFade(maxFade);
}
