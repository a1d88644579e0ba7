#include "appengine/timeline_element_plays.h"

#include "programming/effect_parameters.h"
#include "programming/timeline_el.h"

namespace TimelineElementPlays {

namespace {

template <class Record, class Read>
PlayedObject playedBy(const TimelineEl &element, Kind kind, Read read)
{
    const Record *record = element.parameters.find<Record>();
    return record ? PlayedObject{kind, read(*record)} : PlayedObject{};
}

// The media clip, custom preset and dynamic-text presets keep what they play in parameter
// records that the programming model does not hold yet: until it does, such an element
// plays nothing that the tracker can read.
PlayedObject playedByRecordNotInTheModel(const TimelineEl &)
{
    return PlayedObject{};
}

} // namespace

PlayedObject playedObject(const TimelineEl &element)
{
    switch (element.getType()) {
    case TimelineElType::ScenePreset:
        return playedBy<ScenePresetParameters>(
            element, Scene, [](const ScenePresetParameters &p) { return p.sceneId; });
    case TimelineElType::DaliRecallScene:
        return playedBy<DaliRecallSceneParameters>(
            element, DaliScene,
            [](const DaliRecallSceneParameters &p) -> std::uint32_t { return p.scene; });
    case TimelineElType::MediaPreset:
    case TimelineElType::Script2D:
    case TimelineElType::Text: return playedByRecordNotInTheModel(element);
    default: return PlayedObject{};
    }
}

const DynamicText *shownText(const TimelineEl &)
{
    return nullptr;
}

std::vector<QString> slotNames(const DynamicText &)
{
    return {};
}

} // namespace TimelineElementPlays
