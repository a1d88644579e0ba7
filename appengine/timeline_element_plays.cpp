/*
 * Finds what a placed timeline element plays by switching on its type, looking up that type's
 * parameter record and reading one id from it. Text elements also yield their dynamic text, whose
 * dynamic parts give the slot names.
 */
#include "appengine/timeline_element_plays.h"

#include "programming/dynamic_text.h"
#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/timeline_el.h"

namespace TimelineElementPlays {

namespace {

// Pairs the kind with the id that read takes from the element's Record; an element lacking that
// record gets the default PlayedObject, kind Nothing and id 0xFFFFFFFF.
template <class Record, class Read>
PlayedObject playedBy(const TimelineEl &element, Kind kind, Read read)
{
    const Record *record = element.parameters.find<Record>();
    return record ? PlayedObject{kind, read(*record)} : PlayedObject{};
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
        return playedBy<MediaPresetParameters>(
            element, MediaClip, [](const MediaPresetParameters &p) { return p.clipId; });
    case TimelineElType::Script2D:
        return playedBy<Script2DParameters>(
            element, CustomPreset, [](const Script2DParameters &p) { return p.customPresetId; });
    case TimelineElType::Text:
        return playedBy<DynamicTextPreset::Parameters>(
            element, Font,
            [](const DynamicTextPreset::Parameters &p) { return p.properties.fontId; });
    default: return PlayedObject{};
    }
}

const DynamicText *shownText(const TimelineEl &element)
{
    // The type is checked before the record, so an element of another type that holds a text
    // record still gives null.
    if (element.getType() != TimelineElType::Text)
        return nullptr;
    const auto *record = element.parameters.find<DynamicTextPreset::Parameters>();
    return record ? &record->text : nullptr;
}

std::vector<QString> slotNames(const DynamicText &text)
{
    std::vector<QString> names;
    for (const DynamicTextPart &part : text.getParts()) {
        // Parts of any other kind are skipped; a text without dynamic parts gives an empty list.
        if (part.kind == DynamicTextPart::Dynamic)
            names.push_back(part.text);
    }
    return names;
}

} // namespace TimelineElementPlays
