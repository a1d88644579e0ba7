#include "migration_app/converters/timeline_elements.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/dynamic_text.h"
#include "migration_app/converters/target_keys.h"
#include "migration_app/converters/timeline_element_table.h"
#include "model/pixels/pixel_matrix.h"
#include "programming/effect_parameters.h"
#include "programming/look_preset_parameters.h"
#include "project_store/archive/database.h"

#include <algorithm>

namespace Converters {

namespace {

using ElementTable::Rule;

constexpr std::uint8_t fullColourFlags = RGBData::AllComponents;

bool isVideoType(std::uint32_t type)
{
    return type >= 400 && type <= 899;
}

// A timed chase that bounces runs its colours there and back within the period that the
// first version gave one way.
void applyBounceRule(TimelineElParameters &parameters)
{
    ColourChaseParameters &chase = parameters.get<ColourChaseParameters>();
    const std::uint32_t colours = std::uint32_t(parameters.colours.size());
    if (chase.direction != DirectionBounce || !chase.usePeriod || colours == 0)
        return;
    const std::uint32_t steps = colours > 1 ? 2 * colours - 2 : 1;
    chase.period = chase.period * steps / colours;
}

// The white preset keeps its level and colour temperature in its one colour.
void applyWhiteRule(const Zith::TimelineEl &element, TimelineElParameters &parameters)
{
    const Zith::TimelineEl::Parameters::Type8Parameters &white = element.parameters.type8;
    RGBData colour{255,
                   255,
                   255,
                   255,
                   std::uint8_t(std::min<std::uint16_t>(white.value2, 255)),
                   fullColourFlags};
    // A static white is the white at its level; an effect carries the level in its base.
    if (parameters.get<ColourPresetParameters>().shape == EffectShapeNone) {
        // Worked in 32 bits as the first version did; a level up to 255 gives itself.
        const std::int32_t fraction =
            std::int32_t(std::uint32_t(white.value1) << 16) / std::int32_t(255);
        const std::uint8_t scaled = std::uint8_t((255 * fraction + 0x8000) >> 16);
        colour.red = colour.green = colour.blue = scaled;
    }
    parameters.colours.assign(1, colour);
}

// The background of a text drawn from a version-1 preset: transparent behind the text in the
// first colour, else black.
void applyBackgroundRule(const Zith::TimelineEl &element, TimelineElParameters &parameters)
{
    std::vector<RGBData> &colours = parameters.colours;
    if (element.parameters.dynamicText.value1 == 0) {
        colours.push_back(RGBData{0, 0, 0, 0, 128, fullColourFlags});
        return;
    }
    // Without a first colour there is nothing to make transparent.
    if (colours.empty())
        return;
    colours.push_back(colours.front());
    colours.front().fourth = 0;
    colours.front().mask |= RGBData::FourthBit;
}

// Texts: a number of the timeline's, the text, and the properties of the version-1 preset
// (type 210) or of the element itself with a font of its own made for its pixel matrix
// (type 201). False, with the reason logged, when the element cannot be converted.
bool applyTextRule(ConversionContext &context, const Zith::TimelineEl &element,
                   TimelineEl &converted,
                   const std::function<std::uint16_t()> &takeTextPresetNumber)
{
    DynamicTextPreset::Parameters &text = converted.parameters.get<DynamicTextPreset::Parameters>();
    text.textPresetId = takeTextPresetNumber();
    if (text.textPresetId == TextPresetNumbers::none) {
        Logging::_gLog(LogLevel::Error, "Too many text presets on a timeline");
        return false;
    }
    text.text.setText(ConverterHelper::convertUtf8StringToQString(element.text));

    if (element.type == 210) {
        const std::uint32_t presetId = element.parameters.dynamicText.textPresetId;
        const Zith::DynamicTextPreset *preset = context.zithShow().findDynamicTextPreset(presetId);
        if (!preset) {
            Logging::_gLog(LogLevel::Error,
                           "Couldn't find dynamic text preset %u, the text element that uses "
                           "it was not converted",
                           presetId);
            return false;
        }
        text.properties = ConverterHelper::convertTextProperties(preset->properties);
        return true;
    }

    const Zith::TimelineEl::Parameters::TextParameters &parameters = element.parameters.text;
    text.properties = ConverterHelper::convertTextProperties(parameters);
    const std::set<FixOrGroupKey> &rows = converted.linkedRows;
    if (rows.empty() || rows.begin()->getType() != FixOrGroupKey::PixelMatrixKey) {
        Logging::_gLog(LogLevel::Error, "Invalid placement of text preset");
        return false;
    }
    const Archive::ConstObjectPtr<PixelMatrix> matrix(
        Archive::getFromContext(PixelMatrix::ArrayId, rows.begin()->getNumber()));
    if (!matrix.hasObject()) {
        Logging::_gLog(LogLevel::Error, "Can't get pixel matrix for text preset");
        return false;
    }
    const std::int32_t fontId =
        addQuorvelFont(context, element.fontName, parameters, matrix->getSize().height());
    if (fontId < 0)
        return false;
    text.properties.fontId = std::uint32_t(fontId);
    return true;
}

} // namespace

std::uint16_t TextPresetNumbers::takeNextFreeTextPresetNumber()
{
    for (unsigned number = 0; number < count; ++number) {
        if (m_free.test(number)) {
            m_free.reset(number);
            return std::uint16_t(number);
        }
    }
    return none;
}

TimelineEl convertTimelineElement(ConversionContext &context, const Zith::TimelineEl &element,
                                  const std::function<std::uint16_t()> &takeTextPresetNumber,
                                  ElementLosses *losses)
{
    ElementLosses ignored;
    ElementLosses &lost = losses ? *losses : ignored;
    TimelineEl converted;
    // Video elements play on the video controllers, which have no version-2 counterpart.
    if (isVideoType(element.type)) {
        lost.unconvertibleType = true;
        return converted;
    }

    // One reason serves the whole element.
    QString failure;
    for (const Zith::FixOrGroupKey &key : element.linkedRows) {
        const FixOrGroupKey row = convertFixOrGroupKey(context, key, failure);
        if (row.isNull())
            ++lost.keys;
        else
            converted.linkedRows.insert(row);
    }
    lost.keyFailure = failure;

    for (const Zith::RGBData &colour : element.colours)
        converted.parameters.colours.push_back(ConverterHelper::convertRGBData(colour));

    converted.crossfadePath = element.common1;
    converted.elementValue1 = element.common2;
    converted.elementValue2 = element.common3;
    converted.elementValue3 = element.common4;
    converted.elementValue4 = element.common5;

    const ElementTable::Row *row = ElementTable::findRow(element.type);
    if (!row) {
        lost.unconvertibleType = true;
        return converted;
    }
    converted.setType(row->quorvelType);
    row->fillFields(element, converted.parameters, context);

    switch (row->rule) {
    case Rule::None: break;
    case Rule::Bounce: applyBounceRule(converted.parameters); break;
    case Rule::White: applyWhiteRule(element, converted.parameters); break;
    case Rule::BackgroundAndText:
        applyBackgroundRule(element, converted.parameters);
        [[fallthrough]];
    case Rule::Text:
        if (!applyTextRule(context, element, converted, takeTextPresetNumber))
            converted.setType(TimelineElType::None);
        break;
    }
    return converted;
}

} // namespace Converters
