#pragma once

#include <cstdint>
#include <set>

#include <QByteArray>
#include <QString>

#include "frelm_core/tag_registry.h"
#include "model/keys/fix_or_group_key.h"
#include "programming/timeline_el_parameters.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// One effect element as the user programs it: the rows (targets) it is linked to, a few
// element-wide values, its media composition and its typed parameters. A placed element,
// with its times, is a TimelineFragment.
//
// A merged element (the result of merge over a multi-selection) holds 0xFFFFFFFF in every
// value where the selection differs (0xFFFF in each differing half of elementValue2 for the
// pixel-matrix types) and type None where the types differ; apply leaves such values alone.
class TimelineEl
{
    STREAM_VALUE_TAG(Quorvel::Tag::TimelineEl)

public:
    static constexpr std::uint32_t Mixed = 0xFFFFFFFFu;
    static constexpr std::uint32_t NoComposition = 0xFFFFFFFFu;

    // Preset families of the element types.
    enum PresetType : int {
        StaticPreset = 0,
        TwoDimensionalPreset = 1,
        ScenePresetFamily = 2,
        MediaPresetFamily = 3,
        DaliPresetFamily = 4,
        CustomPresetFamily = 5,
        UnknownPreset = 6,
    };

    TimelineEl() = default;
    // Reads the byte-array form of toByteArray; damaged bytes raise the stream errors.
    explicit TimelineEl(const QByteArray &bytes);

    // The element's stream layout in the binary form without a file header, at the current
    // archive version: how elements are copied between timelines.
    QByteArray toByteArray() const;

    TimelineElType getType() const { return parameters.getType(); }
    void setType(TimelineElType type) { parameters.setType(type); }

    bool operator==(const TimelineEl &other) const;
    bool operator!=(const TimelineEl &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    // A frame-array type whose first row is not a video controller or one of its outputs
    // (those play the effect themselves).
    bool isFrameArrayType() const;
    // Whether the element plays on a video controller: a content-target row, or a controller
    // row of a video controller.
    bool isOnYmrRows() const;
    // Whether changing an element from before to after needs its frames rendered again (a
    // change of type is the caller's to handle).
    static bool isFrameArrayDirty(const TimelineEl &before, const TimelineEl &after);

    // Multi-selection editing: merge folds one more selected element into this running
    // merge; apply copies what is not mixed in the edited merge into this element.
    TimelineEl &merge(const TimelineEl &other);
    void apply(const TimelineEl &edited);

    static bool isPixelMatrixTimelineType(TimelineElType type);
    // Whether elements of the type are rendered into frame files.
    static bool isFrameArrayElementType(TimelineElType type);
    static int getPresetType(TimelineElType type);
    static QString getPresetName(TimelineElType type);

    std::set<FixOrGroupKey> linkedRows;
    std::uint32_t crossfadePath = 0;
    // Element-wide values carried over from version-1 elements; stored, compared and merged
    // only. For the pixel-matrix types elementValue2 is two 16-bit halves.
    std::uint32_t elementValue1 = 0;
    std::uint32_t elementValue2 = 0;
    std::uint32_t elementValue3 = 1;
    std::uint32_t elementValue4 = 1;
    std::uint32_t compositionId = NoComposition;
    TimelineElParameters parameters;
};
