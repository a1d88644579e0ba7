#include "migration_app/converters/timelines.h"

#include "frelm_core/logging.h"
#include "interface/editor_state/interface_editor_states.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/timeline_elements.h"
#include "model/editor_state/tab_bar_states.h"
#include "programming/cuelist.h"
#include "programming/frame_array.h"
#include "programming/timeline.h"
#include "project_store/archive/database.h"

#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Converters {

namespace {

constexpr std::uint32_t timelineArrayId = 14;
constexpr std::uint32_t noId = 0xFFFFFFFFu;
// How many distinct reasons a timeline's summary of lost targets names.
constexpr int namedCauses = 3;

std::int32_t ms(std::uint32_t millisecs)
{
    return std::int32_t(ConverterHelper::convertOldMillisecsToMillisecs(millisecs));
}

// "1 thing", "2 things".
QString counted(unsigned count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// What a timeline lost without a line of its own, said once when the timeline is done.
class TimelineLosses
{
public:
    void add(const ElementLosses &element)
    {
        if (element.unconvertibleType)
            ++m_unconvertibleElements;
        m_keys += element.keys;
        if (!element.keyFailure.isEmpty() && !m_causes.contains(element.keyFailure))
            m_causes.append(element.keyFailure);
    }
    void addMisplacedSceneElement() { ++m_misplacedSceneElements; }
    void addElementWithoutFrameArray() { ++m_elementsWithoutFrameArrays; }

    void report(const QByteArray &timeline, const QByteArray &capitalisedTimeline) const
    {
        // One line for the timeline: a full array refuses every frame array after the first.
        if (m_elementsWithoutFrameArrays != 0)
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert %u %s of %s, because the project holds no more "
                           "frame arrays",
                           m_elementsWithoutFrameArrays,
                           m_elementsWithoutFrameArrays == 1 ? "element" : "elements",
                           timeline.constData());
        QStringList parts;
        if (m_unconvertibleElements != 0)
            parts.append(counted(m_unconvertibleElements, "element of a video or unknown type",
                                 "elements of video or unknown types"));
        if (m_misplacedSceneElements != 0)
            parts.append(counted(m_misplacedSceneElements,
                                 "scene element not on the scenes row alone",
                                 "scene elements not on the scenes row alone"));
        if (m_keys != 0) {
            QString keys = counted(m_keys, "element target", "element targets");
            if (!m_causes.isEmpty()) {
                QStringList named = m_causes.mid(0, namedCauses);
                if (m_causes.size() > namedCauses)
                    named.append(QStringLiteral("%1 more").arg(m_causes.size() - namedCauses));
                keys += QStringLiteral(" (%1)").arg(named.join(QStringLiteral("; ")));
            }
            parts.append(keys);
        }
        if (parts.isEmpty())
            return;
        Logging::_gLog(LogLevel::Error, "%s: left out %s", capitalisedTimeline.constData(),
                       parts.join(QStringLiteral(", ")).toUtf8().constData());
    }

private:
    unsigned m_elementsWithoutFrameArrays = 0;
    unsigned m_unconvertibleElements = 0;
    unsigned m_misplacedSceneElements = 0;
    unsigned m_keys = 0;
    QStringList m_causes;
};

// The places of one timeline's elements: the version-1 scene rows by their new ids, and the
// checks that keep each placement within what a timeline accepts.
class ElementPlacer
{
public:
    ElementPlacer(Timeline &timeline, const QByteArray &label)
        : m_timeline(timeline),
          m_label(label)
    {}

    // Whether the fragment's times fit the timeline; logs why not.
    bool fitsTimes(const Zith::TimelineFragment &fragment) const
    {
        if (fragment.end == Zith::TimelineFragment::noTime) {
            Logging::_gLog(LogLevel::Error, "Element %u of %s has no end and was left out",
                           unsigned(fragment.getId()), m_label.constData());
            return false;
        }
        if (fragment.end > std::uint32_t(m_timeline.getLength())) {
            Logging::_gLog(LogLevel::Error,
                           "Element %u of %s ends at %u ms, after the end of the timeline at "
                           "%d ms, and was left out",
                           unsigned(fragment.getId()), m_label.constData(), fragment.end,
                           m_timeline.getLength());
            return false;
        }
        return true;
    }

    // Puts a scene element on the scene row of the timeline that stands for its version-1
    // scene row. False when it is not on the scenes row alone (counted in losses) or the
    // timeline has no row left for it (logged).
    bool placeOnSceneRow(std::uint16_t elementId, TimelineEl &element, TimelineLosses &losses)
    {
        if (element.linkedRows.size() != 1
            || element.linkedRows.begin()->getType() != FixOrGroupKey::ScenesKey) {
            losses.addMisplacedSceneElement();
            return false;
        }
        const std::uint16_t zithRow = element.linkedRows.begin()->getNumber();
        auto found = m_sceneRows.find(zithRow);
        if (found == m_sceneRows.end()) {
            const std::uint32_t row = m_timeline.addSceneRow();
            // A row id past the last would name no row of the timeline.
            if (row == Timeline::NoId) {
                Logging::_gLog(LogLevel::Error,
                               "Element %u of %s needs a scene row beyond the last a timeline "
                               "can have, and was left out",
                               unsigned(elementId), m_label.constData());
                return false;
            }
            found = m_sceneRows.emplace(zithRow, row).first;
        }
        element.linkedRows = {FixOrGroupKey::scenes(std::uint16_t(found->second))};
        return true;
    }

    // Places the element with its frame array; when the timeline refuses it, the frame array
    // goes again and the reason is logged. An element the project has no room for a frame
    // array for is left out and counted in losses.
    void place(const Zith::TimelineFragment &fragment, const TimelineEl &element,
               TimelineLosses &losses)
    {
        Archive::ObjectPtr<FrameArray> frameArray;
        std::uint32_t frameArrayId = noId;
        // The editor renders the frames; the conversion makes the empty object they go in.
        if (element.isFrameArrayType()) {
            frameArray = Archive::ObjectPtr<FrameArray>(new FrameArray);
            const std::optional<std::uint32_t> added = addRecord(FrameArray::ArrayId, frameArray);
            if (!added) {
                losses.addElementWithoutFrameArray();
                return;
            }
            frameArrayId = *added;
        }
        Timeline::Operations operations;
        try {
            m_timeline.createElement(element, ms(fragment.start), ms(fragment.end),
                                     ms(fragment.fade), ms(fragment.release), fragment.getId(),
                                     frameArrayId, operations);
        } catch (const std::runtime_error &refused) {
            Logging::_gLog(LogLevel::Error, "Element %u of %s was left out (%s)",
                           unsigned(fragment.getId()), m_label.constData(), refused.what());
            if (frameArray.hasObject())
                Archive::removeObject(FrameArray::ArrayId, frameArray);
        }
    }

private:
    Timeline &m_timeline;
    const QByteArray &m_label;
    std::map<std::uint16_t, std::uint32_t> m_sceneRows; // version-1 row -> row id
};

void convertFlags(const Zith::Timeline &zithTimeline, Timeline &timeline, const QByteArray &label)
{
    Timeline::Operations operations;
    for (const auto &entry : zithTimeline.flags) {
        const std::int32_t time = ms(entry.first);
        const std::uint32_t id = entry.second.id;
        if (timeline.createFlag(time, id, operations) != Timeline::NoId)
            continue;
        // Flags sit on the 10 ms grid, one at a time, each with a number of its own.
        if (timeline.getFlagId(time / 10 * 10) != Timeline::NoId)
            Logging::_gLog(LogLevel::Error,
                           "Flag %u of %s at %u ms was left out: another flag is at %d ms",
                           unsigned(id), label.constData(), entry.first, time / 10 * 10);
        else
            Logging::_gLog(LogLevel::Error,
                           "Flag %u of %s at %u ms was left out: another flag has its number",
                           unsigned(id), label.constData(), entry.first);
    }
}

// The version-1 lists iterate only when modifiable.
void convertElements(ConversionContext &context, Zith::Timeline &zithTimeline, Timeline &timeline,
                     const QByteArray &label, const QByteArray &capitalisedLabel)
{
    TextPresetNumbers textPresetNumbers;
    const std::function<std::uint16_t()> takeTextPresetNumber = [&textPresetNumbers] {
        return textPresetNumbers.takeNextFreeTextPresetNumber();
    };
    ElementPlacer placer(timeline, label);
    TimelineLosses losses;
    for (const Zith::TimelineFragment &fragment : zithTimeline.fragments) {
        // Checked first, so that an element left out takes no text number and makes no font.
        if (!placer.fitsTimes(fragment))
            continue;
        ElementLosses lost;
        TimelineEl element =
            convertTimelineElement(context, fragment.element, takeTextPresetNumber, &lost);
        losses.add(lost);
        if (element.getType() == TimelineElType::None)
            continue;
        if (TimelineEl::getPresetType(element.getType()) == TimelineEl::ScenePresetFamily
            && !placer.placeOnSceneRow(fragment.getId(), element, losses))
            continue;
        placer.place(fragment, element, losses);
    }
    // Every timeline keeps one scene row more than its scene elements use.
    timeline.addSceneRow();
    losses.report(label, capitalisedLabel);
}

// Stores the timeline under its version-1 id with its cue list; false, with the line naming
// it, when the project has no room for one of the two.
bool addTimeline(const Archive::ObjectPtr<Timeline> &timeline, std::uint32_t id,
                 const QByteArray &label)
{
    const char *leftOutKinds = "timelines";
    if (addRecord(timelineArrayId, timeline, id)) {
        // The editor compiles the cues; the list only has to exist under the timeline's id.
        if (addRecord(Cuelist::ArrayId, Archive::ObjectPtr<Cuelist>(new Cuelist), id))
            return true;
        Archive::removeObject(timelineArrayId, timeline);
        leftOutKinds = "cue lists";
    }
    Logging::_gLog(LogLevel::Error, "Failed to convert %s, because the project holds no more %s",
                   label.constData(), leftOutKinds);
    return false;
}

// The timeline of a version-1 timeline, stored under its version-1 id with its cue list and
// its elements placed; null when the project has no room for it.
Archive::ObjectPtr<Timeline> convertTimeline(ConversionContext &context,
                                             Zith::Timeline &zithTimeline, std::uint32_t colour)
{
    Archive::ObjectPtr<Timeline> timeline(new Timeline);
    timeline->setName(ConverterHelper::convertUtf8StringToQString(zithTimeline.name));
    timeline->number = std::uint16_t(zithTimeline.number);
    timeline->extraFlag = zithTimeline.option0;

    timeline->properties.colour = colour;
    timeline->properties.length = std::int32_t(zithTimeline.length);
    timeline->properties.timecodeFormat =
        std::uint16_t(ConverterHelper::convertTimecodeFormat(zithTimeline.timecodeFormat));

    TimelineOptions &options = timeline->options;
    options.flags |= ConverterHelper::convertTimelineOptionFlags(zithTimeline.optionFlags);
    options.sourceParam1 = std::int16_t(zithTimeline.option1);
    options.sourceParam3 = zithTimeline.option2;
    options.sourceParam4 = zithTimeline.option3;
    options.sourceParam5 = zithTimeline.option4;
    options.timeSource = ConverterHelper::convertTimeSource(zithTimeline.timeSource);
    options.sourceParam6 = std::int32_t(zithTimeline.option5);

    const QByteArray label = recordLabel("timeline", timeline->number, timeline->name);
    // Stored first, so that a timeline left out makes no frame array or font for its
    // elements.
    if (!addTimeline(timeline, zithTimeline.getId(), label))
        return Archive::ObjectPtr<Timeline>();
    convertFlags(zithTimeline, *timeline, label);
    convertElements(context, zithTimeline, *timeline, label,
                    recordLabel("Timeline", timeline->number, timeline->name));
    return timeline;
}

} // namespace

void convertTimelineShowComponent(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    if (show.timelines.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting timelines...");

    const std::uint32_t colour =
        ConverterHelper::convertRgbColour(show.timelineShowProperties.colour);
    std::vector<std::uint32_t> converted;
    // The timeline with the lowest number opens as the current one.
    std::uint32_t lowestNumber = noId;
    std::uint32_t current = noId;
    for (Zith::Timeline &zithTimeline : show.timelines) {
        const Archive::ObjectPtr<Timeline> timeline =
            convertTimeline(context, zithTimeline, colour);
        if (!timeline.hasObject())
            continue;
        const std::uint32_t id = zithTimeline.getId();
        converted.push_back(id);
        if (timeline->number < lowestNumber) {
            lowestNumber = timeline->number;
            current = id;
        }
    }

    Archive::ObjectPtr<TimelineViewState> view(new TimelineViewState);
    view->tabs = converted;
    view->currentTab = current;
    addProjectRecord(Quorvel::UserInterfaceStateArrayId, view, Quorvel::TimelineViewStateObjectId);
}

} // namespace Converters
