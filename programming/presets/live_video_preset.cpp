/*
 * Makes fixels on a pixel matrix follow the controller's live video input, and writes the
 * element's summary line. initialise keeps the crossfade path, the offsets narrowed to 16 bits and
 * the black level, and addFixel reads them for each fixel. Every fixel gets a full-level element
 * on function 0. A fixel that mixes colour also gets that same element switched to the video type,
 * carrying its offset cell, the black level and an inversion flag, and added once for each of
 * functions 1 to 3.
 */
#include "programming/presets/live_video_preset.h"

#include <QObject>

#include "model/fixtures/fixture_model_element.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/look_effect_helpers.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"

namespace LiveVideoPreset {

namespace {

constexpr std::uint32_t NotInvertedFlag = 0x1;
constexpr std::uint32_t FullLevel = 65536;

} // namespace

bool LkelBuilder::initialise(const TimelineFragment &fragment, const QSize &, CueBuilder &)
{
    const Parameters *parameters = fragment.element.parameters.find<Parameters>();
    if (!parameters)
        return false;
    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    // The record's offsets are narrowed to 16 bits here, before they are added to any position.
    xOffset = std::int16_t(parameters->xOffset);
    yOffset = std::int16_t(parameters->yOffset);
    blackLevel = parameters->blackLevel;
    return true;
}

void LkelBuilder::addFixel(const QPoint &position, unsigned fixtureElementId,
                           const FixtureModelElement &modelElement, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    // Function 0 at full level goes out for every fixel, including fixtures that mix no colour.
    lkel.setFunction(0);
    lkel.setValue(modelElement.getColourMixRangeValue(0, FullLevel));
    cues.addLkel(lkel, priority);
    if (!mixesColour(modelElement))
        return;

    // The fixture id, slot, fade, delay and crossfade path set by fixelLkel carry over into the
    // video elements.
    lkel.setType(Lkel::VideoType);
    // The video cell in 16 bits each way, wrapping as the player reads it.
    lkel.setWord3Half(0, std::uint16_t(position.x() + xOffset));
    // A negative sum wraps in 16 bits: a row of 3 with an offset of -5 gives -2, stored as 65534.
    lkel.setWord3Half(1, std::uint16_t(position.y() + yOffset));
    // Keeps the reserved word's upper bits and replaces only its low byte with the low byte of the
    // black level. A level of 300 is stored as 44.
    lkel.setReserved((lkel.getReserved() & ~0xFFu) | (blackLevel & 0xFFu));
    // The flag is set only when the fixture's cyan range is not inverted. Otherwise the flags stay
    // as fixelLkel left them.
    if (!colourMixInverted(modelElement))
        lkel.setFlags(lkel.getFlags() | NotInvertedFlag);
    // Functions 1 to 3 are added whatever components the fixture reports, unlike the per-component
    // helpers.
    for (std::uint32_t function = 1; function <= 3; ++function) {
        lkel.setFunction(function);
        cues.addLkel(lkel, priority);
    }
}

QString getParameterSummary(const TimelineElParameters &parameters)
{
    const Parameters *record = parameters.find<Parameters>();
    if (!record)
        return QString();
    return QObject::tr("X Offset %1, Y Offset %2, Black Level %3")
        .arg(QString::number(record->xOffset), QString::number(record->yOffset),
             QString::number(record->blackLevel));
}

} // namespace LiveVideoPreset
