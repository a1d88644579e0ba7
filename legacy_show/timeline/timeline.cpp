#include "legacy_show/timeline/timeline.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/show_streamer.h"

#include <memory>

namespace Zith {

void Timeline::addElementTime(uint32_t id, uint32_t startTime, uint32_t endTime)
{
    auto at = elementTimes.find(startTime);
    if (at != elementTimes.end()) {
        at->second.starts.push_back(id);
    } else {
        if (startTime % 10)
            _gFatalError("Trap: 'start % 10' is TRUE", 246, "timeline/timeline");
        elementTimes[startTime].starts.push_back(id);
    }
    at = elementTimes.find(endTime);
    if (at != elementTimes.end()) {
        at->second.ends.push_back(id);
    } else {
        if (endTime % 10)
            _gFatalError("Trap: 'end % 10' is TRUE", 262, "timeline/timeline");
        elementTimes[endTime].ends.push_back(id);
    }
}

std::vector<uint32_t> Timeline::getElements() const
{
    std::vector<uint32_t> ids;
    for (const auto &entry : elementTimes) {
        ids.reserve(ids.size() + entry.second.starts.size());
        ids.insert(ids.end(), entry.second.starts.begin(), entry.second.starts.end());
    }
    return ids;
}

const TimelineEl &Timeline::getTimelineEl(uint32_t elementId) const
{
    if (!fragments.exists(elementId))
        _gFatalError("Assert: 'fragments.exists(elementId)' is FALSE", 295, "timeline/timeline");
    return fragments[elementId].element;
}

bool Timeline::accepts(const TimelineFragment &fragment, uint16_t v) const
{
    const TimelineEl &el = fragment.element;
    // Old files kept single-row static effects on pixel matrices that later versions
    // cannot play.
    if ((v < 174 || (v >= 200 && v <= 238)) && el.linkedRows.size() == 1
        && el.linkedRows.begin()->kind == 4 && LxCore::getPresetType(el.type) == 0)
        return false;

    const char *fault = nullptr;
    std::string detail;
    if (!fragment.rejection.empty()) {
        detail = fragment.rejection;
    } else if (fragment.end < fragment.start) {
        fault = "it ends before it starts";
    } else if (fragment.end - fragment.start < minimumElementLength) {
        return false;
    } else if (v >= 19 && (fragment.start % 10 || fragment.end % 10)) {
        // From version 19 element times lie on the 10 ms grid; older files are rounded down
        // to it after placing.
        fault = "its times are not on the 10 ms grid";
    } else {
        return true;
    }
    if (fault)
        detail = fault;
    Logging::_gLog(LogLevel::Error, "Timeline %u \"%s\": element %u (%u to %u ms) is left out: %s",
                   number, name.c_str(), unsigned(fragment.getId()), fragment.start, fragment.end,
                   detail.c_str());
    return false;
}

void Timeline::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    setId(s.readU16());
    number = s.readU32();
    s.readutf8string(name);
    const uint32_t storedLength = s.readU32();
    length = storedLength < minimumLength
                 ? minimumLength
                 : (storedLength > maximumLength ? maximumLength : storedLength);

    // A fragment takes at least its id, four times, its type and two counts.
    const uint32_t fragmentCount = s.readCheckedU16Count(2 + 4 * 4 + 4 + 4 + 4);
    for (uint32_t i = 0; i < fragmentCount; ++i) {
        auto fragment = std::make_unique<TimelineFragment>();
        fragment->load(s);
        if (!accepts(*fragment, v))
            continue;
        TimelineFragment *placed = fragment.get();
        if (fragments.insert(placed, placed->getId()) < 0)
            continue; // a second fragment of one id, or an id out of range
        fragment.release();
        if (v < 19) {
            // Before version 19 times were not on the 10 ms grid.
            placed->setStartTime(placed->start - placed->start % 10);
            placed->setEndTime(placed->end - placed->end % 10);
        }
        addElementTime(placed->getId(), placed->start, placed->end);
    }

    // A flag takes at least its time, id, label length, data and kind.
    const uint32_t flagCount = s.readU32();
    s.checkFits(flagCount, 4 + 4 + 2 + 4 + 2);
    for (uint32_t i = 0; i < flagCount; ++i) {
        const uint32_t time = s.readU32();
        TimelineFlag flag;
        flag.id = s.readU32();
        s.readutf8string(flag.label);
        flag.data = s.readU32();
        flag.kind = s.readU16();
        flags[time] = flag;
    }

    // Version 74 stored this switch as a byte; before, a time of 0xFFFFFFFF meant off.
    const bool bit21 = v >= 74 ? s.readU8() != 0 : s.readU32() != 0xFFFFFFFFu;
    if (bit21)
        optionFlags |= optionBit21;
    if (v >= 19 && s.readU8() != 0)
        optionFlags |= optionBit20;
    if (v >= 88 && s.readU8() != 0)
        optionFlags |= optionBit22;
    if (v < 44)
        return;

    option1 = s.readU16();
    if (v >= 54) {
        timeSource = s.readU32();
        if (v >= 89)
            timecodeFormat = s.readU16();
        if (v >= 94)
            option5 = s.readU32();
        if (v >= 80) {
            // Before version 351 the value was stored one lower.
            const uint16_t stored = s.readU16();
            option2 = v < 351 ? static_cast<uint16_t>(stored + 1) : stored;
            if (v >= 351) {
                option3 = s.readU16();
                option4 = s.readBool();
            }
            if (v >= 81)
                option0 = s.readBool();
        }
    }
    if (v >= 52) {
        view.first = s.readU32();
        view.last = s.readU32();
    }
}

} // namespace Zith
