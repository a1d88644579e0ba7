/*
 * Turns a placed dynamic-text element into text look elements, one per colour function of every
 * fixel, and writes its summary text. initialise checks the record, the period and the colours,
 * then stores what every fixel shares. addFixel, called only after initialise returned true, packs
 * the text preset id and the fixel's column and row into one look element. For each colour
 * component it then either configures an effect between the two colours or sets the single
 * colour's value, and offers the result to the CueBuilder. addLkel copies each look element it
 * keeps, so reusing one object per component is fine.
 */
#include "programming/presets/dynamic_text_preset.h"

#include <QObject>

#include "display_names/enumeration_texts.h"
#include "display_names/object_names.h"
#include "model/fixtures/fixture_model_element.h"
#include "programming/presets/cue_builder.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_el_parameters.h"
#include "programming/timeline_fragment.h"
#include "project_store/archive/archive_error.h"

namespace DynamicTextPreset {

namespace {

constexpr std::size_t TextColour = 0;
constexpr std::size_t BackgroundColour = 1;

constexpr std::uint32_t OneColourTextType = Lkel::WideSizeType;
constexpr std::uint32_t TwoColourTextType = Lkel::WideSizeType2;
// Set only when the background is the one colour given.
constexpr std::uint32_t ReverseFlag = 0x1;

// The font's name as the display names give it; a summary without a project to read it from
// names no font.
QString fontNameText(std::uint32_t fontId)
{
    try {
        return Quorvel::getDynamicTextFontName(fontId);
    } catch (const Archive::archive_exception &) {
        return QString();
    }
}

// An orientation, scroll mode or alignment the switch does not list adds nothing to the summary.
QString orientationText(std::uint8_t orientation)
{
    switch (orientation) {
    case TextHorizontal: return QObject::tr(", Horizontal");
    case TextVertical: return QObject::tr(", Vertical");
    default: return QString();
    }
}

QString scrollText(std::uint8_t scrollMode)
{
    switch (scrollMode) {
    case TextScrollLeft: return QObject::tr(", Scroll Left");
    case TextScrollRight: return QObject::tr(", Scroll Right");
    case TextScrollDown: return QObject::tr(", Scroll Down");
    case TextScrollUp: return QObject::tr(", Scroll Up");
    case TextStatic: return QObject::tr(", Static");
    default: return QString();
    }
}

QString alignmentText(std::uint8_t alignment)
{
    switch (alignment) {
    case TextAlignLeft: return QObject::tr(", Align Left");
    case TextAlignCentre: return QObject::tr(", Align Center");
    case TextAlignRight: return QObject::tr(", Align Right");
    default: return QString();
    }
}

} // namespace

bool LkelBuilder::initialise(const TimelineFragment &fragment, const QSize &, CueBuilder &)
{
    const TimelineElParameters &element = fragment.element.parameters;
    const Parameters *parameters = element.find<Parameters>();
    // The record and its repeat count are checked before the colours, and no member is written
    // until every check has passed.
    if (!parameters || !hasPeriod(parameters->usePeriod, parameters->period))
        return false;
    const RGBData text = listedColour(element.colours, TextColour);
    const RGBData background = listedColour(element.colours, BackgroundColour);
    if (isTransparent(text) && isTransparent(background))
        return false;

    crossfadePath = std::int32_t(fragment.element.crossfadePath);
    period = std::uint32_t(elementPeriod(fragment, parameters->usePeriod, parameters->period));
    textPresetId = parameters->textPresetId;
    // Both colours set gives the two-colour type. Only the background set gives the one-colour
    // type with the reverse flag. Only the text set gives the one-colour type without it.
    twoColours = !isTransparent(text) && !isTransparent(background);
    backgroundOnly = isTransparent(text);
    // Two colours: based on the background, spanning to the text colour; one colour: the
    // values of the colour that is set.
    colourEffect = toColourEffectParameters(text, background);
    return true;
}

void LkelBuilder::addFixel(const QPoint &position, unsigned fixtureElementId,
                           const FixtureModelElement &modelElement, unsigned slot, int priority,
                           int fade, int delay, CueBuilder &cues)
{
    Lkel lkel = fixelLkel(fixtureElementId, slot, fade, delay, crossfadePath);
    lkel.setType(twoColours ? TwoColourTextType : OneColourTextType);
    if (!twoColours && backgroundOnly)
        lkel.setFlags(lkel.getFlags() | ReverseFlag);
    // The preset id is packed: the low 5 bits go to the table, the next 4 to the style, and higher
    // bits are dropped. Example: id 71 gives table 7 and style 2.
    lkel.setFxTable(textPresetId & 0x1Fu);
    lkel.setFxStyle((textPresetId >> 5) & 0xFu);
    // Column and row each keep their low 16 bits, one in each half of word 3.
    lkel.setWord3Half(0, std::uint32_t(position.x()) & 0xFFFFu);
    lkel.setWord3Half(1, std::uint32_t(position.y()) & 0xFFFFu);
    // The active time is the whole period.
    lkel.setFxPeriod(std::int32_t(period), 0, std::int32_t(period));

    // The invert flag is used only by the two-colour effect. With one colour, the component's
    // value is mapped through the model element's colour mix range instead.
    forEachColourComponent(modelElement, [&](unsigned component, bool invert) {
        if (twoColours) {
            configureLkelEffect(lkel, component, colourEffect[component], modelElement, invert);
        } else {
            lkel.setFunction(component);
            lkel.setValue(
                modelElement.getColourMixRangeValue(component, colourEffect[component].value));
        }
        cues.addLkel(lkel, priority);
    });
}

QString getParameterSummary(const TimelineElParameters &parameters)
{
    QString text =
        PresetSummary::colourPairText(QObject::tr("Background Colour (%1), Text Colour (%2)"),
                                      listedColour(parameters.colours, BackgroundColour),
                                      listedColour(parameters.colours, TextColour));
    const Parameters *record = parameters.find<Parameters>();
    if (!record)
        return text;
    const TextProperties &properties = record->properties;
    // Both in one pass, so that a text holding a placeholder of its own stays as typed.
    text += QObject::tr(", Text \"%1\", %2");
    text = text.arg(record->text.getText(), fontNameText(properties.fontId));
    // With usePeriod set, the period is shown in seconds from milliseconds, so 2500 reads 2.5s.
    // Otherwise it is shown as a count.
    text += record->usePeriod ? QObject::tr(", Period %1s").arg(record->period / 1000.0)
                              : QObject::tr(", Count %1").arg(record->period);
    text += orientationText(properties.orientation);
    text += scrollText(properties.direction);
    // Static text shows its alignment; scrolling text shows seamless and blend width instead.
    if (properties.direction == TextStatic) {
        text += alignmentText(properties.alignment);
    } else {
        if (properties.seamless)
            text += QObject::tr(", Seamless");
        text += QObject::tr(", Blend Width %1").arg(properties.blendWidth);
    }
    // Only the value 1 adds Flip or Mirror.
    if (properties.flip == 1)
        text += QObject::tr(", Flip");
    if (properties.mirror == 1)
        text += QObject::tr(", Mirror");
    // The change behaviour is always appended, last.
    text +=
        QObject::tr(", Change ")
        + Quorvel::getTextChangeBehaviourString(TextChangeBehaviour(properties.changeBehaviour));
    return text;
}

} // namespace DynamicTextPreset
