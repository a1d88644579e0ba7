#pragma once

#include <cstdint>
#include <set>

namespace TimelineBuilder {

// What must be regenerated after timeline changes: a set of request words, each with its kind
// in the top four bits. Timeline operations only add words; the builder that regenerates cues,
// looks, frame files and texts decides from the timeline's state whether a time or a text is
// to be rebuilt or removed, which is why those requests share one word.
class Operations
{
public:
    enum Kind : std::uint32_t {
        RemoveFrameArray = 0,
        RestoreFrameArray = 1,
        RebuildTime = 2, // rebuild or remove what happens at a time
        RebuildFrameArray = 3,
        RebuildText = 4, // rebuild or remove a dynamic text
        ForcedRebuildTime = 5,
        ForcedRebuildFrameArray = 6,
    };

    // Frame-array words carry the frame-array id in bits 16-27 and the element id in bits
    // 0-15 without masking: frame-array ids stay below 4096 and element ids below 0x4000.
    void addRemoveFrameArray(std::uint32_t frameArrayId, std::uint32_t elementId)
    {
        addFrameArrayWord(RemoveFrameArray, frameArrayId, elementId);
    }
    void addRestoreFrameArray(std::uint32_t frameArrayId, std::uint32_t elementId)
    {
        addFrameArrayWord(RestoreFrameArray, frameArrayId, elementId);
    }
    void addRebuildFrameArray(std::uint32_t frameArrayId, std::uint32_t elementId, bool force)
    {
        addFrameArrayWord(force ? ForcedRebuildFrameArray : RebuildFrameArray, frameArrayId,
                          elementId);
    }
    void addRemoveTime(std::int32_t time) { addMasked(RebuildTime, std::uint32_t(time)); }
    void addRebuildTime(std::int32_t time, bool force)
    {
        addMasked(force ? ForcedRebuildTime : RebuildTime, std::uint32_t(time));
    }
    void addRebuildText(std::uint32_t textPresetId) { addMasked(RebuildText, textPresetId); }
    void addRemoveText(std::uint32_t textPresetId) { addMasked(RebuildText, textPresetId); }

    const std::set<std::uint32_t> &words() const { return m_words; }
    bool empty() const { return m_words.empty(); }
    std::size_t size() const { return m_words.size(); }
    bool contains(std::uint32_t word) const { return m_words.count(word) != 0; }
    void clear() { m_words.clear(); }

    static Kind kindOf(std::uint32_t word) { return static_cast<Kind>(word >> 28); }

private:
    void addMasked(Kind kind, std::uint32_t subject)
    {
        m_words.insert((std::uint32_t(kind) << 28) | (subject & 0x0FFFFFFFu));
    }
    void addFrameArrayWord(Kind kind, std::uint32_t frameArrayId, std::uint32_t elementId)
    {
        m_words.insert((std::uint32_t(kind) << 28) | (frameArrayId << 16) | elementId);
    }

    std::set<std::uint32_t> m_words;
};

} // namespace TimelineBuilder
