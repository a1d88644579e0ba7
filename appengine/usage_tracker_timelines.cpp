// What placed timeline elements use, in the usage tracker, and the rebuild's registration of
// one element.

#include "appengine/usage_tracker.h"

#include <stdexcept>

#include <QDebug>

#include "appengine/timeline_element_plays.h"
#include "appengine/usage_tracker_support.h"
#include "frelm_core/logging.h"
#include "programming/timeline.h"

using namespace UsageTrackerSupport;
using TimelineElementPlays::PlayedObject;

namespace {

using ElementsByObject = UsageRecords::ElementsByObject;
using Member = ElementsByObject TimelineUsage::*;

// Feature number that the rebuild step passes to UsageTracker::addUsedToFeature when it meets a
// live video element.
constexpr UsageTracker::GuiFeature LiveVideoFeature = 29;
// Array number under which Archive::getFromContext looks up timelines in
// setMediaClipUsedByTimelineElement.
constexpr std::uint32_t TimelineArray = 14;

// Where the elements playing each kind of object are kept.
Member memberOf(std::uint32_t kind)
{
    // Only the five played kinds kept in per-object element maps have a member here; any other
    // kind, compositions included, gets nullptr. registerTimelineElementUsage then records nothing
    // for the element, and isUsed never reaches this switch with such a kind.
    switch (kind) {
    case TimelineElementPlays::Scene: return &TimelineUsage::sceneElements;
    case TimelineElementPlays::MediaClip: return &TimelineUsage::mediaClipElements;
    case TimelineElementPlays::CustomPreset: return &TimelineUsage::customPresetElements;
    case TimelineElementPlays::Font: return &TimelineUsage::fontElements;
    case TimelineElementPlays::DaliScene: return &TimelineUsage::daliSceneElements;
    default: return nullptr;
    }
}

// Row keys whose number is a controller: a controller and its content targets, target
// instances and masks.
bool isControllerKey(const FixOrGroupKey &key)
{
    // These four key types all carry a controller number, so two rows of one element, such as
    // ControllerKey 4 and MasksKey 4, both count toward controller 4.
    switch (key.getType()) {
    case FixOrGroupKey::ControllerKey:
    case FixOrGroupKey::ContentTargetKey:
    case FixOrGroupKey::ContentTargetInstanceKey:
    case FixOrGroupKey::MasksKey: return true;
    default: return false;
    }
}

// How a cleared use leaves the object's entry: scenes, media clips and custom presets drop
// the timeline once it has no element left; fonts and DALI scenes keep it, empty.
enum class EmptiedTimeline { Dropped, Kept };

// In both modes the object's entry stays in the map once made, and only the timeline entry can go.
// With Dropped, clearing the last element of timeline 3 removes key 3. With Kept, key 3 stays and
// maps to an empty set, so a font or DALI scene can look used by map size alone.
void setElementUse(ElementsByObject &elements, std::uint32_t objectId, std::uint32_t timelineId,
                   std::uint32_t elementId, bool used, EmptiedTimeline emptied)
{
    UsageRecords::TimelineElements &timelines = elements[objectId];
    if (used) {
        timelines[timelineId].insert(elementId);
        return;
    }
    if (emptied == EmptiedTimeline::Kept) {
        timelines[timelineId].erase(elementId);
        return;
    }
    removeMemberDroppingEmpty(timelines, timelineId, elementId);
}

// Each call opens its own writable TimelineUsage record and reaches the map through the member
// pointer, so one routine serves the scene, media clip and custom preset setters and both Kept
// kinds.
void setPlayedUse(Member member, EmptiedTimeline emptied, std::uint32_t objectId,
                  std::uint32_t timelineId, std::uint32_t elementId, bool used)
{
    setElementUse(modifyUsageRecord<TimelineUsage>().get()->*member, objectId, timelineId,
                  elementId, used, emptied);
}

// One more (or one less) showing of the clip per controller row of a media element.
void countMediaClipControllers(TimelineUsage &record, std::uint32_t clipId,
                               const std::set<FixOrGroupKey> &rows, bool used)
{
    // Each controller row adds one to the clip's count for that controller. One element with
    // ControllerKey 4 and MasksKey 4 raises controller 4 from 0 to 2. Clearing the same rows
    // lowers it 2 to 1, then erases it.
    if (used) {
        for (const FixOrGroupKey &key : rows) {
            if (isControllerKey(key))
                ++record.mediaClipControllers[clipId][key.getNumber()];
        }
        return;
    }
    // A clear for a clip with no counts changes nothing and makes no entry.
    const auto clip = record.mediaClipControllers.find(clipId);
    if (clip == record.mediaClipControllers.end())
        return;
    for (const FixOrGroupKey &key : rows) {
        if (!isControllerKey(key))
            continue;
        lowerCount(clip->second, key.getNumber());
    }
    // The clip goes once no controller count is left, so getMediaClipsForController never lists a
    // clip with an empty map.
    if (clip->second.empty())
        record.mediaClipControllers.erase(clip);
}

// Shared by the setter and the rebuild step. A missing composition or timeline entry is made on
// first use.
void addCompositionUse(TimelineUsage &record, std::uint32_t compositionId, std::uint32_t timelineId,
                       std::uint32_t elementId)
{
    record.compositionElements[compositionId][timelineId].insert(elementId);
}

// The element of the timeline as the caller's transaction holds it. A timeline that is not
// there holds no element.
const TimelineEl &elementInContext(const Archive::ConstObjectPtr<Timeline> &timeline,
                                   std::uint32_t elementId)
{
    // The check runs before getTimelineEl, which is then called only for an element the timeline
    // reports as present.
    if (!timeline.hasObject() || !timeline->elementExists(elementId))
        throw std::runtime_error("element doesn't exist");
    return timeline->getTimelineEl(elementId);
}

// Routes a played object to the setter for its kind. Callers pass only objects that pass
// namesObject. Any other kind goes to _gFatalError.
void dispatchPlayedUse(const PlayedObject &played, std::uint32_t timelineId,
                       std::uint32_t elementId, bool used)
{
    switch (played.kind) {
    case TimelineElementPlays::Scene:
        UsageTracker::setSceneUsedByTimelineElement(played.id, timelineId, elementId, used);
        return;
    case TimelineElementPlays::MediaClip:
        UsageTracker::setMediaClipUsedByTimelineElement(played.id, timelineId, elementId, used);
        return;
    case TimelineElementPlays::CustomPreset:
        UsageTracker::setCustomPresetUsedByTimelineElement(played.id, timelineId, elementId, used);
        return;
    case TimelineElementPlays::Font:
        UsageTracker::setFontUsedByTimelineElement(played.id, timelineId, elementId, used);
        return;
    case TimelineElementPlays::DaliScene:
        UsageTracker::setDaliSceneUsedByTimelineElement(played.id, timelineId, elementId, used);
        return;
    default: _gFatalError("Trap: 'true' is TRUE", 2798, "appengine/usage_tracker");
    }
}

// The update moves only uses that name an object: a text without a font uses none.
bool namesObject(const PlayedObject &played)
{
    return played.kind != TimelineElementPlays::Nothing && played.id != UsageTracker::none;
}

// No element plays nothing, so creation and deletion fit the same old/new comparison.
PlayedObject playedOrNothing(const TimelineEl *element)
{
    return element ? TimelineElementPlays::playedObject(*element) : PlayedObject{};
}

// Only an element that shows a DynamicText touches slot name counts.
void setTextSlotsOf(const TimelineEl *element, bool used)
{
    if (!element)
        return;
    if (const DynamicText *text = TimelineElementPlays::shownText(*element))
        UsageTracker::setTextSlotNameUsage(*text, used);
}

// Only live video elements count, and only their pixel matrix rows. Other row types on the same
// element are skipped.
void setLiveVideoOf(const TimelineEl *element, bool used)
{
    if (!element || element->getType() != TimelineElType::LiveVideo)
        return;
    for (const FixOrGroupKey &key : element->linkedRows) {
        if (key.getType() == FixOrGroupKey::PixelMatrixKey)
            UsageTracker::setPixelMatrixLiveVideoUsage(key.getNumber(), used);
    }
}

// A missing element has no composition, so adding or removing an element is handled as a
// composition change to or from none.
std::uint32_t compositionOf(const TimelineEl *element)
{
    return element ? element->compositionId : UsageTracker::none;
}

} // namespace

// -- One element at a time ----------------------------------------------------------------

void UsageTracker::setSceneUsedByTimelineElement(std::uint32_t sceneId, std::uint32_t timelineId,
                                                 std::uint32_t elementId, bool used)
{
    setPlayedUse(&TimelineUsage::sceneElements, EmptiedTimeline::Dropped, sceneId, timelineId,
                 elementId, used);
}

void UsageTracker::setMediaClipUsedByTimelineElement(std::uint32_t clipId, std::uint32_t timelineId,
                                                     std::uint32_t elementId, bool used)
{
    // The rows come from the timeline: check that it holds the element before anything
    // changes, so that a refused call leaves the counts balanced.
    const Archive::ConstObjectPtr<Timeline> timeline =
        Archive::getFromContext(TimelineArray, timelineId, 0);
    const TimelineEl &element = elementInContext(timeline, elementId);
    // The writable record is opened only after the element lookup succeeded. The counted rows come
    // from the element as the transaction holds it, not from any pointer the caller holds.
    auto record = modifyUsageRecord<TimelineUsage>();
    setElementUse(record->mediaClipElements, clipId, timelineId, elementId, used,
                  EmptiedTimeline::Dropped);
    countMediaClipControllers(*record, clipId, element.linkedRows, used);
}

void UsageTracker::setCustomPresetUsedByTimelineElement(std::uint32_t presetId,
                                                        std::uint32_t timelineId,
                                                        std::uint32_t elementId, bool used)
{
    setPlayedUse(&TimelineUsage::customPresetElements, EmptiedTimeline::Dropped, presetId,
                 timelineId, elementId, used);
}

void UsageTracker::setFontUsedByTimelineElement(std::uint32_t fontId, std::uint32_t timelineId,
                                                std::uint32_t elementId, bool used)
{
    // The ids are cast to int to match the %d format.
    qDebug("setFontUsedByTimelineElement: element %d, font %d, %s", static_cast<int>(elementId),
           static_cast<int>(fontId), used ? "set" : "unset");
    // Fonts keep an emptied timeline entry. For the difference this makes to readers, see
    // setElementUse and isUsed.
    setPlayedUse(&TimelineUsage::fontElements, EmptiedTimeline::Kept, fontId, timelineId, elementId,
                 used);
}

void UsageTracker::setDaliSceneUsedByTimelineElement(std::uint32_t daliScene,
                                                     std::uint32_t timelineId,
                                                     std::uint32_t elementId, bool used)
{
    setPlayedUse(&TimelineUsage::daliSceneElements, EmptiedTimeline::Kept, daliScene, timelineId,
                 elementId, used);
}

void UsageTracker::setCompositionUsedByTimelineElement(std::uint32_t compositionId,
                                                       std::uint32_t timelineId,
                                                       std::uint32_t elementId, bool used)
{
    // Unlike the played-object setters, clearing here looks the entry up first. So a composition
    // that was never used gains no entry.
    auto record = modifyUsageRecord<TimelineUsage>();
    if (used) {
        addCompositionUse(*record, compositionId, timelineId, elementId);
        return;
    }
    // Only a use that is there is cleared: no entry is made for it.
    const auto composition = record->compositionElements.find(compositionId);
    if (composition != record->compositionElements.end())
        removeMemberDroppingEmpty(composition->second, timelineId, elementId);
}

void UsageTracker::setKeyUsedByTimelineElement(const FixOrGroupKey &key, std::uint32_t timelineId,
                                               std::uint32_t elementId, bool used)
{
    auto record = modifyUsageRecord<TimelineUsage>();
    // Both maps are indexed with operator[], so the key and timeline entries exist after any call,
    // clearing included. Only the element set changes.
    std::set<std::uint32_t> &elements = record->keyElements[key][timelineId];
    // Scene rows also keep a count per timeline and row number, which isSceneRowEmpty and
    // getSceneRowUsage read.
    const bool sceneRow = key.getType() == FixOrGroupKey::ScenesKey;
    if (used) {
        elements.insert(elementId);
        if (sceneRow)
            ++record->sceneRowUsage[timelineId][key.getNumber()];
        return;
    }
    elements.erase(elementId);
    if (!sceneRow)
        return;
    const auto rows = record->sceneRowUsage.find(timelineId);
    if (rows == record->sceneRowUsage.end())
        return;
    // Two scene elements on row 2 of timeline 8 give count 2. The first clear lowers it to 1, the
    // second erases the row, and the timeline goes when its last row does.
    lowerCount(rows->second, key.getNumber());
    if (rows->second.empty())
        record->sceneRowUsage.erase(rows);
}

void UsageTracker::setPixelMatrixLiveVideoUsage(std::uint32_t pixelMatrixId, bool used)
{
    // Counts how many live video elements use each pixel matrix. A matrix stays listed while at
    // least one does.
    auto &matrices = modifyUsageRecord<PixelMatrixUsage>()->liveVideoMatrices;
    if (used)
        raiseCount(matrices, pixelMatrixId);
    else
        lowerCount(matrices, pixelMatrixId);
}

void UsageTracker::setTextSlotNameUsage(const DynamicText &text, bool used)
{
    const std::vector<QString> names = TimelineElementPlays::slotNames(text);
    // Returning here means a text with no slot names never asks for a writable TextSlotUsage
    // record.
    if (names.empty())
        return;
    auto &counts = modifyUsageRecord<TextSlotUsage>()->textSlotNameUsage;
    // A name listed twice by slotNames is raised or lowered twice.
    for (const QString &name : names) {
        if (used)
            raiseCount(counts, name);
        else
            lowerCount(counts, name);
    }
}

void UsageTracker::updateTimelineElementUsage(std::uint32_t timelineId, std::uint32_t elementId,
                                              const TimelineEl *oldElement,
                                              const TimelineEl *newElement)
{
    const PlayedObject oldPlayed = playedOrNothing(oldElement);
    const PlayedObject newPlayed = playedOrNothing(newElement);
    // Played uses move only when the kind or id differs. Changing scene 5 to media clip 7 clears
    // the scene use, then sets the clip use. Keeping scene 5 with new rows moves nothing here,
    // because rows of played objects are not retaken by this method.
    if (oldPlayed.kind != newPlayed.kind || oldPlayed.id != newPlayed.id) {
        // The clear comes before the set, so an element moving between two objects of one kind is
        // never listed under both.
        if (namesObject(oldPlayed))
            dispatchPlayedUse(oldPlayed, timelineId, elementId, false);
        if (namesObject(newPlayed))
            dispatchPlayedUse(newPlayed, timelineId, elementId, true);
    }

    // Taken from the old form and given to the new one on every call: the counts follow
    // the text and the rows, which may change without what the element plays changing.
    setTextSlotsOf(oldElement, false);
    // Clearing the old form's counts before adding the new form's keeps a text whose slot names
    // did not change at the same count.
    setTextSlotsOf(newElement, true);
    setLiveVideoOf(oldElement, false);
    setLiveVideoOf(newElement, true);

    const std::uint32_t oldComposition = compositionOf(oldElement);
    const std::uint32_t newComposition = compositionOf(newElement);
    // Equal compositions, none included, need no change. Otherwise the old use is cleared before
    // the new one is set.
    if (oldComposition == newComposition)
        return;
    if (oldComposition != none)
        setCompositionUsedByTimelineElement(oldComposition, timelineId, elementId, false);
    if (newComposition != none)
        setCompositionUsedByTimelineElement(newComposition, timelineId, elementId, true);
}

// -- Readers ------------------------------------------------------------------------------

namespace {

const UsageRecords::TimelineElements &elementsOf(Member member, std::uint32_t objectId)
{
    // The reference points into the record, or at entryOrEmpty's shared static empty value when
    // the object has no entry. No reader creates an entry.
    return entryOrEmpty(readUsageRecord<TimelineUsage>().get()->*member, objectId);
}

} // namespace

const UsageTracker::TimelineElements &UsageTracker::getTimelineElementsForScene(
    std::uint32_t sceneId)
{
    // Scenes drop emptied timelines, so the result is empty exactly when no element plays the
    // scene.
    return elementsOf(&TimelineUsage::sceneElements, sceneId);
}

const UsageTracker::TimelineElements &UsageTracker::getTimelineElementsForMediaClip(
    std::uint32_t clipId)
{
    return elementsOf(&TimelineUsage::mediaClipElements, clipId);
}

const UsageTracker::TimelineElements &UsageTracker::getTimelineElementsForCustomPreset(
    std::uint32_t presetId)
{
    return elementsOf(&TimelineUsage::customPresetElements, presetId);
}

const UsageTracker::TimelineElements &UsageTracker::getTimelineElementsForFont(std::uint32_t fontId)
{
    return elementsOf(&TimelineUsage::fontElements, fontId);
}

const UsageTracker::TimelineElements &UsageTracker::getTimelineElementsForDaliScene(
    std::uint32_t daliScene)
{
    return elementsOf(&TimelineUsage::daliSceneElements, daliScene);
}

const UsageTracker::TimelineElements &UsageTracker::getTimelineElementsForComposition(
    std::uint32_t compositionId)
{
    // Composition elements are read through the same helper, though memberOf has no case for them.
    return elementsOf(&TimelineUsage::compositionElements, compositionId);
}

const UsageTracker::TimelineElements &UsageTracker::getTimelineElementsForKey(
    const FixOrGroupKey &key)
{
    // Returns every timeline's element set for the key, or the shared empty map.
    return entryOrEmpty(readUsageRecord<TimelineUsage>()->keyElements, key);
}

const UsageTracker::IdSet &UsageTracker::getTimelineElementsForKey(const FixOrGroupKey &key,
                                                                   std::uint32_t timelineId)
{
    // A key with no entry yields the shared empty map, and the lookup in it yields the shared
    // empty set.
    return entryOrEmpty(getTimelineElementsForKey(key), timelineId);
}

bool UsageTracker::isUsed(std::uint32_t kind, std::uint32_t objectId)
{
    // Only kinds that drop emptied timelines can be judged by map emptiness. Fonts and DALI scenes
    // keep empty timeline entries, so they fall to the default and report false.
    switch (kind) {
    case TimelineElementPlays::Scene:
    case TimelineElementPlays::MediaClip:
    case TimelineElementPlays::CustomPreset: return !elementsOf(memberOf(kind), objectId).empty();
    default: return false;
    }
}

UsageTracker::IdSet UsageTracker::getMediaClipsForController(std::uint32_t controllerId)
{
    IdSet clips;
    // A clip is listed when its controller map holds the id. Counts present are at least 1,
    // because lowerCount erases lower ones.
    for (const auto &clip : readUsageRecord<TimelineUsage>()->mediaClipControllers) {
        if (clip.second.count(controllerId))
            clips.insert(clips.end(), clip.first);
    }
    return clips;
}

bool UsageTracker::isSceneRowEmpty(std::uint32_t timelineId, std::uint16_t row)
{
    // A row is empty when it has no count under the timeline. A missing timeline gives the shared
    // empty map and so also reads as empty.
    return entryOrEmpty(readUsageRecord<TimelineUsage>()->sceneRowUsage, timelineId).count(row)
           == 0;
}

const std::map<std::uint32_t, std::map<std::uint16_t, std::uint32_t>>
    &UsageTracker::getSceneRowUsage()
{
    return readUsageRecord<TimelineUsage>()->sceneRowUsage;
}

const std::map<std::uint32_t, std::uint32_t> &UsageTracker::getPixelMatricesWithLiveVideo()
{
    // Unlike the other readers here, this one goes through readCommittedUsageRecord.
    return readCommittedUsageRecord<PixelMatrixUsage>()->liveVideoMatrices;
}

const std::map<QString, std::uint32_t> &UsageTracker::getTextSlotNameUsage()
{
    return readUsageRecord<TextSlotUsage>()->textSlotNameUsage;
}

bool UsageTracker::isTextSlotNameUsed(const QString &slotName)
{
    const auto &counts = getTextSlotNameUsage();
    const auto found = counts.find(slotName);
    // A name counts as used only with a stored count above zero. A missing name is unused.
    return found != counts.end() && found->second != 0;
}

// -- The rebuild's step for one element ---------------------------------------------------

void registerTimelineElementUsage(TimelineUsage &record, const Timeline &timeline,
                                  std::uint32_t timelineId, std::uint32_t elementId)
{
    // Expects the element to be in the timeline, since there is no existence check before
    // getTimelineEl.
    const TimelineEl &element = timeline.getTimelineEl(elementId);
    // Every linked row is recorded, unlike the controller rows counted for media clips. Scene rows
    // also raise the per-row count, as setKeyUsedByTimelineElement does.
    for (const FixOrGroupKey &key : element.linkedRows) {
        record.keyElements[key][timelineId].insert(elementId);
        if (key.getType() == FixOrGroupKey::ScenesKey)
            ++record.sceneRowUsage[timelineId][key.getNumber()];
    }

    // Recorded under its id even when that is none, so that the element is found again
    // (a text without a font is still a text).
    const PlayedObject played = TimelineElementPlays::playedObject(element);
    if (const Member member = memberOf(played.kind))
        (record.*member)[played.id][timelineId].insert(elementId);
    // Only media clip elements count their controller rows.
    if (played.kind == TimelineElementPlays::MediaClip)
        countMediaClipControllers(record, played.id, element.linkedRows, true);

    if (element.getType() == TimelineElType::LiveVideo) {
        // The feature is marked only during the rebuild. updateTimelineElementUsage counts pixel
        // matrices but does not call addUsedToFeature.
        UsageTracker::addUsedToFeature(LiveVideoFeature);
        setLiveVideoOf(&element, true);
    }
    setTextSlotsOf(&element, true);

    // Unlike played objects, an element without a composition gets no composition entry.
    if (element.compositionId != UsageTracker::none)
        addCompositionUse(record, element.compositionId, timelineId, elementId);
}
