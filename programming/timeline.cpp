/*
 * Loads, saves, copies and checks a stored timeline; the other methods handle scene rows,
 * text-preset ids, walks over the elements and plain settings. The elements live in m_fragments
 * under numeric ids, and every other structure refers to them by those ids: the time index
 * m_sequence, the text-preset table and the walks. Load discards the old contents, reads the
 * fields in stream order and gives elements new ids in stored order. It also reclaims the
 * text-preset ids that text elements name. The time index is not stored: checkRebuildAfterLoad
 * runs rebuildAfterLoad on each timeline, which repairs overlaps in id order, fills m_sequence and
 * adds rebuild requests to that timeline's Operations.
 */
#include "programming/timeline.h"

#include <iterator>
#include <memory>
#include <stdexcept>

#include "frelm_core/logging.h"
#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "programming/cuelist.h"
#include "programming/timeline_el_record_fields.h"
#include "project_store/archive/database.h"

namespace {

// Archive array numbers. A timeline's cue list is kept under the timeline's own object id in the
// second array, which is how checkRebuildAfterLoad finds it.
constexpr std::uint32_t timelineArray = 14;
constexpr std::uint32_t cuelistArray = 15;

} // namespace

// ---------------------------------------------------------------------------------------
// Settings records

void TimelineProperties::load(InStream &in)
{
    in >> colour >> length >> timecodeFormat;
}

// The stream carries no field names, so this order must stay the same as in load.
void TimelineProperties::save(OutStream &out) const
{
    out << colour << length << timecodeFormat;
}

void TimelineOptions::load(InStream &in)
{
    in >> flags >> sourceParam1 >> sourceParam2 >> sourceParam3 >> sourceParam4 >> sourceParam5
        >> timeSource >> sourceParam6;
}

// Same order as load; any new field has to go at the same place in both.
void TimelineOptions::save(OutStream &out) const
{
    out << flags << sourceParam1 << sourceParam2 << sourceParam3 << sourceParam4 << sourceParam5
        << timeSource << sourceParam6;
}

bool TimelineOptions::operator==(const TimelineOptions &other) const
{
    return flags == other.flags && sourceParam1 == other.sourceParam1
           && sourceParam2 == other.sourceParam2 && sourceParam3 == other.sourceParam3
           && sourceParam4 == other.sourceParam4 && sourceParam5 == other.sourceParam5
           && timeSource == other.timeSource && sourceParam6 == other.sourceParam6;
}

// ---------------------------------------------------------------------------------------
// Construction

Timeline::Timeline() : m_fragments(256, MaxElements), m_freeTextPresetIds(TextPresetIdCount)
{
    // All TextPresetIdCount (100) ids start free; the bitset was sized in the initializer list.
    m_freeTextPresetIds.set();
}

// The fragments are cloned one at a time rather than shared, so each copy owns its own elements.
// Each clone is inserted under its original id, because the copied m_sequence and
// m_textPresetElements refer to those ids.
Timeline::Timeline(const Timeline &other)
    : ObjectBase(other),
      name(other.name),
      number(other.number),
      auxiliaryId(other.auxiliaryId),
      properties(other.properties),
      options(other.options),
      extraFlag(other.extraFlag),
      m_fragments(256, MaxElements),
      m_flagTimes(other.m_flagTimes),
      m_flagNames(other.m_flagNames),
      m_waypointTimes(other.m_waypointTimes),
      m_waypointSections(other.m_waypointSections),
      m_sceneRows(other.m_sceneRows),
      m_sequence(other.m_sequence),
      m_textPresetElements(other.m_textPresetElements),
      m_freeTextPresetIds(other.m_freeTextPresetIds)
{
    // Ids can have gaps, so every id up to highestId is tried and the empty ones are skipped.
    for (std::int32_t id = 0; id <= other.m_fragments.highestId(); ++id) {
        if (const TimelineFragment *fragment = other.m_fragments.find(std::uint32_t(id)))
            m_fragments.insert(fragment->clone(), std::uint32_t(id));
    }
}

Timeline::~Timeline() = default;

Archive::ObjectBase *Timeline::clone() const
{
    return new Timeline(*this);
}

// Only the contents are reset; name, number, properties and options are left for load to
// overwrite.
void Timeline::clearContents()
{
    m_fragments.clear();
    m_flagTimes.clear();
    m_flagNames.clear();
    m_waypointTimes.clear();
    m_waypointSections.clear();
    m_sceneRows.clear();
    m_sequence.clear();
    m_textPresetElements.clear();
    // Every text-preset id is free again, to match the emptied m_textPresetElements.
    m_freeTextPresetIds.set();
}

// ---------------------------------------------------------------------------------------
// Persistence

void Timeline::save(OutStream &out) const
{
    // auxiliaryId is always written, although load reads it only from version 11 on.
    out << name << number << auxiliaryId;
    out << properties << options;
    out << extraFlag;

    // A count, then the fragments in id order. The ids themselves are not written, so a load
    // renumbers them from 0 and closes any gaps.
    out << static_cast<unsigned int>(m_fragments.count());
    for (std::int32_t id = 0; id <= m_fragments.highestId(); ++id) {
        if (const TimelineFragment *fragment = m_fragments.find(std::uint32_t(id)))
            out << *fragment;
    }

    writeMarkerTimes(out, m_flagTimes);
    // Names are stored apart from the times, so a flag without a name costs nothing here.
    out << static_cast<unsigned int>(m_flagNames.size());
    for (const auto &flagName : m_flagNames)
        out << flagName.first << flagName.second;

    writeMarkerTimes(out, m_waypointTimes);
    out << m_waypointSections;

    // m_sequence is not written; after a load, rebuildAfterLoad builds it from the fragments.
    out << m_sceneRows;
}

// Flags and waypoints: a count, then time and id of each in time order, without framing.
void Timeline::writeMarkerTimes(OutStream &out, const MarkerTimes &times)
{
    out << static_cast<unsigned int>(times.size());
    // The left view runs in ascending time, so markers are written in time order.
    for (const auto &marker : times.left)
        out << marker.first << marker.second;
}

void Timeline::readMarkerTimes(InStream &in, MarkerTimes &times)
{
    // Each entry is a 32-bit time and a 32-bit id, 8 bytes, which bounds the count against the
    // data left.
    const std::uint32_t count = in.readCount(8);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t time = 0;
        std::uint32_t id = 0;
        in >> time >> id;
        // A second marker at a time or with an id comes only from damaged data; it is dropped.
        times.insert(MarkerTimes::value_type(toStep(time), id));
    }
}

void Timeline::load(InStream &in)
{
    // Emptying first stops a reload from keeping the earlier elements, markers or held text-preset
    // ids.
    clearContents();

    in >> name >> number;
    // Version 11 added the auxiliary id.
    auxiliaryId = 0xFFFFFFFFu;
    // Data older than version 11 has no auxiliary id, so it gets the same default as a new
    // timeline.
    if (in.version >= 11)
        in >> auxiliaryId;
    in >> properties >> options;
    in >> extraFlag;

    // Elements come before the flags in the stream, so this order is fixed.
    loadElements(in);

    readMarkerTimes(in, m_flagTimes);
    // Names are read even for ids that have no flag time; they are keyed by id alone.
    const std::uint32_t nameCount = in.readCount(8);
    for (std::uint32_t i = 0; i < nameCount; ++i) {
        std::uint32_t id = 0;
        QString flagName;
        in >> id >> flagName;
        // Skipping empty names keeps the rule that m_flagNames holds only non-empty ones.
        if (!flagName.isEmpty())
            m_flagNames[id] = flagName;
    }

    // Version 120 added waypoints.
    if (in.version >= 120) {
        readMarkerTimes(in, m_waypointTimes);
        in >> m_waypointSections;
        // Section times are rounded to 10 ms steps like every other time, for example 12,345
        // becomes 12,340.
        for (auto &section : m_waypointSections) {
            section.second.start = toStep(section.second.start);
            section.second.end = toStep(section.second.end);
        }
    }

    // Up to version 38 a map that is no longer used followed.
    if (in.version <= 38) {
        // The obsolete map is read only to move past it in the stream, then dropped.
        std::map<std::uint16_t, std::uint32_t> obsolete;
        in >> obsolete;
    }

    // Version 27 stored the scene rows; before, they are those of the scene elements.
    if (in.version >= 27) {
        in >> m_sceneRows;
        // An empty stored list gets row 0, so there is always a last row to serve as the spare.
        if (m_sceneRows.empty())
            m_sceneRows.push_back(0);
    } else {
        // Scene rows are worked out from the elements, which loadElements has already read.
        deriveSceneRows();
    }
}

void Timeline::loadElements(InStream &in)
{
    // A fragment takes at least its four times.
    const std::uint32_t count = in.readCount(16);
    // Every stored fragment is read, including those past MaxElements, or the fields after them
    // would be misread.
    for (std::uint32_t i = 0; i < count; ++i) {
        auto fragment = std::make_unique<TimelineFragment>();
        in >> *fragment;
        // A fragment past the limit is freed by its unique_ptr when the loop continues.
        if (i >= MaxElements)
            continue; // read to stay in step with the data; reported below
        // Times off the 10 ms steps come only from damaged data.
        fragment->start = toStep(fragment->start);
        fragment->end = toStep(fragment->end);
        // Ids are given anew in stored order, so gaps of the saved timeline close.
        const std::int32_t id = m_fragments.insert(fragment.get());
        // Released only after insert has returned, at which point m_fragments holds the pointer.
        TimelineFragment *placed = fragment.release();

        // A text element names its text-preset id in its parameters, and that id is marked taken
        // here.
        if (placed->element.getType() == TimelineElType::Text) {
            const std::uint16_t textId =
                TimelineElRecordFields::textPresetId(placed->element.parameters);
            // An id out of range or held twice comes only from damaged data; it is dropped.
            if (textId < TextPresetIdCount && m_freeTextPresetIds.test(textId)) {
                m_freeTextPresetIds.reset(textId);
                m_textPresetElements[textId] = std::uint32_t(id);
            }
        }
    }
    // A single message after the loop, rather than one per dropped fragment.
    if (count > MaxElements) {
        Logging::_gLog(LogLevel::Error,
                       "Timeline %u \"%s\" holds %u elements, more than a timeline can hold; "
                       "only the first %u were loaded",
                       unsigned(number), name.toUtf8().constData(), unsigned(count),
                       unsigned(MaxElements));
    }
}

void Timeline::deriveSceneRows()
{
    // A set sorts the row numbers and drops repeats, so two elements on scene row 5 give one row
    // 5.
    std::set<std::uint32_t> rows;
    for (std::int32_t id = 0; id <= m_fragments.highestId(); ++id) {
        const TimelineFragment *fragment = m_fragments.find(std::uint32_t(id));
        if (!fragment
            || TimelineEl::getPresetType(fragment->element.getType())
                   != TimelineEl::ScenePresetFamily)
            continue;
        const std::set<FixOrGroupKey> &keys = fragment->element.linkedRows;
        // Only an element whose first linked row is a scenes key counts; its number is the scene
        // row.
        if (!keys.empty() && keys.begin()->getType() == FixOrGroupKey::ScenesKey)
            rows.insert(keys.begin()->getNumber());
    }
    m_sceneRows.assign(rows.begin(), rows.end());
    // Rows {2, 5} become 2, 5, 6. With no scene elements the list becomes just 0.
    addSceneRow(); // the spare last row
}

// ---------------------------------------------------------------------------------------
// Settings

void Timeline::setLength(std::int32_t length)
{
    // toStep rounds first and then the value is clamped. For example 1,234,567 becomes 1,234,560,
    // 55 becomes 50 and is raised to 100, and -35 becomes -30 and is raised to 100.
    properties.length = std::min(std::max(toStep(length), MinLength), MaxLength);
}

std::int32_t Timeline::getMinimumLength() const
{
    // The map is ordered by time, so rbegin is the latest time at which anything starts, ends or
    // is marked.
    return m_sequence.empty() ? 1000 : m_sequence.rbegin()->first;
}

std::int32_t Timeline::getEndOfTimelineProgramming() const
{
    return m_sequence.empty() ? 0 : m_sequence.rbegin()->first;
}

void Timeline::setLooping(bool looping)
{
    if (looping)
        options.flags |= TimelineOptions::Looping;
    else
        options.flags &= ~std::uint32_t(TimelineOptions::Looping);
}

void Timeline::setHoldingAtEnd(bool holding)
{
    if (holding)
        options.flags |= TimelineOptions::HoldingAtEnd;
    else
        options.flags &= ~std::uint32_t(TimelineOptions::HoldingAtEnd);
}

std::uint32_t Timeline::getTimecodeFrames() const
{
    // Only time sources 100 to 111, inclusive, count. Source 105 with format 1 gives 25, while
    // source 0 gives 0 whatever the format.
    if (options.timeSource < 100 || options.timeSource > 111)
        return 0;
    switch (properties.timecodeFormat) {
    case 0: return 24;
    case 1: return 25;
    default: return 30;
    }
}

// ---------------------------------------------------------------------------------------
// Scene rows

std::uint32_t Timeline::addSceneRow()
{
    // The id follows the last row, not the largest one. After insertSceneRow(7) on [0, 1] the list
    // is [0, 7, 1], and the next id is 2.
    const std::uint32_t id = m_sceneRows.empty() ? 0 : m_sceneRows.back() + 1;
    // 1024 itself may still be added; only an id above it is refused.
    if (id > MaxSceneRowId)
        return NoId;
    m_sceneRows.push_back(id);
    return id;
}

void Timeline::insertSceneRow(std::uint32_t id)
{
    // Without rows there is no spare row to keep last.
    if (m_sceneRows.empty())
        m_sceneRows.push_back(id);
    else
        m_sceneRows.insert(m_sceneRows.end() - 1, id);
}

void Timeline::removeSceneRow(std::uint32_t id)
{
    // Only the first matching entry is removed. Removing the last row makes the one before it the
    // spare.
    auto found = std::find(m_sceneRows.begin(), m_sceneRows.end(), id);
    if (found != m_sceneRows.end())
        m_sceneRows.erase(found);
}

bool Timeline::isLastSceneRow(std::uint32_t id) const
{
    return !m_sceneRows.empty() && m_sceneRows.back() == id;
}

std::uint32_t Timeline::getLastSceneRowId() const
{
    return m_sceneRows.empty() ? NoId : m_sceneRows.back();
}

// ---------------------------------------------------------------------------------------
// Text-preset ids

std::uint16_t Timeline::takeTextPresetId(std::uint32_t elementId)
{
    // find_first gives the lowest set bit, which is the lowest free id.
    const std::size_t free = m_freeTextPresetIds.find_first();
    if (free == boost::dynamic_bitset<>::npos)
        return NoTextPresetId;
    m_freeTextPresetIds.reset(free);
    // The cast cannot lose bits, because the bitset holds only 100 ids.
    const std::uint16_t id = static_cast<std::uint16_t>(free);
    m_textPresetElements[id] = elementId;
    return id;
}

void Timeline::releaseTextPresetId(std::uint16_t id)
{
    // An id of 100 or above has no bit to set, but its table entry is still erased.
    if (id < TextPresetIdCount)
        m_freeTextPresetIds.set(id);
    m_textPresetElements.erase(id);
}

std::uint32_t Timeline::getTextPresetElementId(std::uint16_t id) const
{
    auto found = m_textPresetElements.find(id);
    return found == m_textPresetElements.end() ? NoId : found->second;
}

std::uint16_t Timeline::textPresetIdOf(std::uint32_t elementId) const
{
    // A linear search over at most 100 entries. If an element held several ids, the lowest would
    // be returned.
    for (const auto &entry : m_textPresetElements) {
        if (entry.second == elementId)
            return entry.first;
    }
    return NoTextPresetId;
}

// ---------------------------------------------------------------------------------------
// Walks

void Timeline::mapElements(const std::function<void(std::uint32_t)> &function) const
{
    // The check is made up front, so an empty function throws even on a timeline with no elements,
    // where it would never be called.
    if (!function)
        throw std::bad_function_call();
    // m_sequence is ordered by time, and the ids within one time come in the order they were
    // added.
    for (const auto &point : m_sequence) {
        for (std::uint32_t id : point.second.startingElements)
            function(id);
    }
}

std::vector<std::uint32_t> Timeline::getElements() const
{
    std::vector<std::uint32_t> ids;
    ids.reserve(m_fragments.count());
    mapElements([&](std::uint32_t id) { ids.push_back(id); });
    return ids;
}

void Timeline::findFrameArrays(
    const std::function<void(std::uint32_t, std::uint32_t)> &function) const
{
    if (!function)
        throw std::bad_function_call();
    // This walk goes in id order through the fragments, not in time order through m_sequence.
    for (std::int32_t id = 0; id <= m_fragments.highestId(); ++id) {
        const TimelineFragment *fragment = m_fragments.find(std::uint32_t(id));
        if (!fragment || fragment->frameArrayId == TimelineFragment::NoFrameArray)
            continue;
        const std::set<FixOrGroupKey> &rows = fragment->element.linkedRows;
        const bool onPixelMatrix =
            !rows.empty() && rows.begin()->getType() == FixOrGroupKey::PixelMatrixKey;
        function(fragment->frameArrayId, onPixelMatrix ? rows.begin()->getNumber() : NoId);
    }
}

void Timeline::removeDefaultCompositionIds(
    const std::map<std::uint32_t, std::uint32_t> &compositions)
{
    for (std::int32_t id = 0; id <= m_fragments.highestId(); ++id) {
        TimelineFragment *fragment = m_fragments.find(std::uint32_t(id));
        if (!fragment)
            continue;
        const std::set<FixOrGroupKey> &rows = fragment->element.linkedRows;
        // Only the first linked row is looked at. An element whose controller is not in the map
        // keeps its composition.
        if (rows.empty() || rows.begin()->getType() != FixOrGroupKey::ControllerKey)
            continue;
        auto found = compositions.find(rows.begin()->getNumber());
        if (found != compositions.end())
            fragment->setCompositionId(found->second);
    }
}

// ---------------------------------------------------------------------------------------
// Load check

void Timeline::checkRebuildAfterLoad(std::uint32_t dbId,
                                     std::map<std::uint32_t, Operations> &operations,
                                     std::map<std::uint32_t, ElementErrors> &errors)
{
    auto timelines = Archive::getModIterator<Timeline>(timelineArray, dbId);
    while (timelines.next()) {
        Archive::ObjectPtr<Timeline> timeline = timelines.getMod();
        // A null object from the iterator is skipped rather than rebuilt.
        if (!timeline)
            continue;
        const std::uint32_t id = timeline->getObjectId();
        ElementErrors found;
        // operations[id] creates this timeline's request set if the caller had none yet.
        timeline->rebuildAfterLoad(operations[id], found);
        // Only timelines that needed a repair get an entry in errors.
        if (!found.empty())
            errors[id] = std::move(found);

        // The builder compiles the cues again from the requests.
        Archive::ObjectPtr<Cuelist> cues = Archive::getMod(cuelistArray, id, dbId);
        if (cues) {
            cues->removeAllCues();
        } else {
            // Every timeline has its cue list; one lost from a damaged project is made anew.
            std::uint32_t cuelistId = id;
            Archive::addObject(cuelistArray, cuelistId,
                               Archive::ObjectPtr<Archive::ObjectBase>(new Cuelist), dbId);
        }
    }
}

// Rebuilds m_sequence from scratch and enters each fragment's start and end times into it. An
// element that loses every row in repairOverlaps is deleted, along with its text-preset id.
void Timeline::rebuildAfterLoad(Operations &operations, ElementErrors &errors)
{
    // The index is derived; starting afresh makes a second run give the same index.
    m_sequence.clear();

    // Per row, the spans already accepted, as start to end. Ids are visited in ascending order, so
    // an element with a lower id keeps its place when two overlap.
    std::map<FixOrGroupKey, std::map<std::int32_t, std::int32_t>> rows; // row -> start -> end
    for (std::int32_t id = 0; id <= m_fragments.highestId(); ++id) {
        TimelineFragment *fragment = m_fragments.find(std::uint32_t(id));
        if (!fragment)
            continue;
        // A repair may move this fragment's start or end, so its times are read only after the
        // call.
        if (!repairOverlaps(*fragment, rows, errors)) {
            // Its text goes with it.
            const std::uint16_t textId = textPresetIdOf(std::uint32_t(id));
            if (textId != NoTextPresetId) {
                releaseTextPresetId(textId);
                operations.addRemoveText(textId);
            }
            // The text-preset id is released before the element goes, so no table entry points at
            // a missing element.
            m_fragments.remove(std::uint32_t(id));
            continue;
        }
        addElementTime(std::uint32_t(id), fragment->start, fragment->end);
        // A rebuild is requested at both ends, since the programming changes at each.
        operations.addRebuildTime(fragment->start, false);
        operations.addRebuildTime(fragment->end, false);
        if (fragment->element.isFrameArrayType()) {
            addFrameArrayRequest(*fragment, operations);
        } else if (fragment->element.getType() == TimelineElType::Text) {
            const std::uint16_t textId = textPresetIdOf(std::uint32_t(id));
            if (textId != NoTextPresetId)
                operations.addRebuildText(textId);
        }
    }

    // Markers are entered after the elements, into points that may already hold element ids.
    for (const auto &flag : m_flagTimes.left)
        insertFlagIntoTimeline(flag.first, flag.second, operations);
    for (const auto &waypoint : m_waypointTimes.left)
        insertWaypointIntoTimeline(waypoint.first, waypoint.second, operations);
}

// Example, with row R holding [1000, 2000) and [2000, 2500): a fragment 1500 to 3000 has its start
// moved to 2000 by the previous span. The loop below then moves it to 2500, and it is entered as
// [2500, 3000). A fragment 1200 to 1800 fits inside [1000, 2000), so it is taken off R instead.
bool Timeline::repairOverlaps(TimelineFragment &fragment,
                              std::map<FixOrGroupKey, std::map<std::int32_t, std::int32_t>> &rows,
                              ElementErrors &errors)
{
    const std::uint32_t id = fragment.getId();
    const auto report = [&](const FixOrGroupKey &row, ElementError::Kind kind) {
        errors[id].push_back(ElementError{row,
                                          static_cast<std::uint32_t>(fragment.element.getType()),
                                          fragment.start, fragment.end, kind});
    };
    const auto moveStartPast = [&](const FixOrGroupKey &row, std::int32_t time) {
        report(row, ElementError::StartMoved);
        _gDebugPrint("Fragment error, moving start time to align with end of previous element\n");
        fragment.setStartTime(time);
    };
    const auto takeOffRow = [&](const FixOrGroupKey &row) {
        report(row, ElementError::RemovedFromRow);
        _gDebugPrint("Fragment error, need to remove element\n");
    };

    std::vector<FixOrGroupKey> lost;
    std::vector<std::pair<FixOrGroupKey, std::int32_t>> occupied; // row, start entered
    for (const FixOrGroupKey &row : fragment.element.linkedRows) {
        std::map<std::int32_t, std::int32_t> &taken = rows[row];
        // lower_bound finds the first span starting at or after this start, so the span before it
        // is the only earlier one that can still reach past this start.
        auto next = taken.lower_bound(fragment.start);
        bool remove = false;
        if (next != taken.begin()) {
            const auto previous = std::prev(next);
            if (fragment.start < previous->second) {
                if (previous->second < fragment.end)
                    moveStartPast(row, previous->second);
                else
                    remove = true;
            }
        }
        // An element pushed past one neighbour may meet the next one at its new start.
        while (!remove && next != taken.end() && next->first == fragment.start) {
            if (next->second < fragment.end) {
                moveStartPast(row, next->second);
                ++next;
            } else {
                remove = true;
            }
        }
        if (remove) {
            takeOffRow(row);
            lost.push_back(row);
            continue;
        }
        // A later span that starts before this end cuts the end back. With [1000, ...) on the row,
        // a fragment from 500 to 1500 ends at 1000.
        if (next != taken.end() && next->first < fragment.end) {
            report(row, ElementError::EndMoved);
            fragment.setEndTime(next->first);
            _gDebugPrint("Fragment error, moving end time to align with next element\n");
        }
        // occupied records the key under which the fragment was entered, so the pass below can
        // find and replace it.
        if (taken.emplace(fragment.start, fragment.end).second)
            occupied.emplace_back(row, fragment.start);
    }

    // The rows seen earlier hold the element as it was then; later rows may only have
    // narrowed it, and only the narrower span is what later elements must keep clear of.
    for (const auto &entry : occupied) {
        std::map<std::int32_t, std::int32_t> &taken = rows[entry.first];
        taken.erase(entry.second);
        taken.emplace(fragment.start, fragment.end);
    }

    // Keys are removed only after the loop over linkedRows, because erasing from that set while
    // iterating it would break the loop.
    for (const FixOrGroupKey &row : lost)
        fragment.removeKey(row);
    // False only when rows were lost and none remain, which tells the caller to delete the
    // element.
    return lost.empty() || !fragment.element.linkedRows.empty();
}

void Timeline::setName(const QString &text)
{
    name = singleLineName(text);
}
