/*
 * Carries a version-1 show's text-slot values and fonts into the project.
 * convertDynamicTextShowComponent first writes the non-empty slot values into the misc text-slot
 * record. It then hands pointers to the show's fonts to convertZithFonts, which gives each font
 * the font number of its place in the list. addQuorvelFont serves text elements that name a font
 * by family: it takes the lowest free number instead and hands it back if the record can't be
 * stored. Both routes draw on the font-number pool kept by the ConversionContext.
 */
#include "migration_app/converters/dynamic_text.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "programming/dynamic_text.h"
#include "programming/font_data.h"
#include "programming/text_generator.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"

#include <optional>

namespace Converters {

namespace {

constexpr std::uint32_t miscArrayId = 0;
constexpr std::uint32_t fontArrayId = 11;

// Packs the three version-1 style booleans into FontData style bits; for example bold and
// antialiased without italic gives Bold | Antialiased with the Italic bit clear.
std::uint8_t styleFlags(bool bold, bool italic, bool antialiased)
{
    return std::uint8_t((bold ? FontData::Bold : 0) | (italic ? FontData::Italic : 0)
                        | (antialiased ? FontData::Antialiased : 0));
}

void convertTextSlots(Zith::ZithShow &show)
{
    // With no slots the step writes no log line and never looks up the value record.
    if (show.textSlots.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting dynamic text slots...");
    const Archive::ObjectPtr<TextSlotValues> values =
        Archive::getMod(miscArrayId, Quorvel::MiscTextSlotValues);
    // The show-base step makes the record before this step runs.
    if (!values.hasObject()) {
        _gInternalError("Logic error: 'textSlotValues' is FALSE", __LINE__, "show_converter_app");
        return;
    }
    // A slot without a value has nothing to carry over.
    for (const Zith::TextSlot &slot : show.textSlots) {
        if (!slot.value.empty())
            values->setValue(ConverterHelper::convertUtf8StringToQString(slot.name),
                             ConverterHelper::convertUtf8StringToQString(slot.value));
    }
}

} // namespace

void convertZithFonts(ConversionContext &context, const std::vector<const Zith::FontData *> &fonts)
{
    // Incremented before use, so the first font takes number 1. A font left out still uses up its
    // place: if the third font fails, the fourth still takes 4.
    unsigned position = 0;
    for (const Zith::FontData *zithFont : fonts) {
        ++position;
        Archive::ObjectPtr<FontData> font(new FontData);
        font->setName(ConverterHelper::convertUtf8StringToQString(zithFont->name));
        // A place past the pool has no number to take: storing the font with another
        // font's number, or none, would make texts that name one of the two draw with the
        // other.
        if (position >= ConversionContext::fontNumberCount) {
            Logging::_gLog(LogLevel::Error, "Too many fonts used in project, %s was not converted",
                           recordLabel("font", zithFont->getId(), font->name).constData());
            continue;
        }
        // A number already in use is reported as an internal error, but the font still takes it
        // and conversion goes on.
        if (!context.isFontNumberFree(position))
            _gInternalError("Logic error: 'freeFontNumbers.test(fontNum)' is FALSE", __LINE__,
                            "show_converter_app");
        font->fontNumber = position;
        font->family = ConverterHelper::convertUtf8StringToQString(zithFont->fontName);
        font->pixelSize = std::uint32_t(zithFont->size);
        // style1, style2 and style3 map to bold, italic and antialiased, in that order.
        font->style = styleFlags(zithFont->style1, zithFont->style2, zithFont->style3);
        // Fonts keep their version-1 ids.
        if (!addRecord(fontArrayId, font, zithFont->getId())) {
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert %s, because the project holds no more fonts",
                           recordLabel("font", zithFont->getId(), font->name).constData());
            continue;
        }
        // The number is marked as taken only after the record is stored, so a font the project had
        // no room for leaves its number free.
        context.takeFontNumber(position);
        // The bitmap font is built from the family, size and style set above, so it must come
        // after them.
        font->font = TextGenerator::fontDataToBitmapFont(*font);
    }
}

void convertDynamicTextShowComponent(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    convertTextSlots(show);

    // No fonts means no log line and no call to convertZithFonts.
    if (show.fonts.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting dynamic text fonts...");
    std::vector<const Zith::FontData *> fonts;
    for (const Zith::FontData &font : show.fonts)
        fonts.push_back(&font);
    convertZithFonts(context, fonts);
}

std::int32_t addQuorvelFont(ConversionContext &context, const Zith::Utf8String &fontName,
                            const Zith::TimelineEl::Parameters::TextParameters &parameters,
                            int pixelMatrixHeight)
{
    // The number leaves the pool before the record exists, so every later failing path must hand
    // it back, as the branch at the failed add does.
    const int number = takeNextQuorvelFontNumber(context);
    if (number < 0) {
        Logging::_gLog(LogLevel::Error, "Too many fonts used in project");
        return -1;
    }
    Archive::ObjectPtr<FontData> font(new FontData);
    font->family = ConverterHelper::convertUtf8StringToQString(fontName);
    font->fontNumber = std::uint32_t(number);
    // The size is a share of the matrix height, worked in 32 bits as the version-1
    // controllers did.
    font->pixelSize = std::uint32_t(pixelMatrixHeight) * parameters.sizePercent / 100u;
    font->style =
        styleFlags(parameters.style1 != 0, parameters.style2 != 0, parameters.style3 != 0);
    // Unlike convertZithFonts, no id is passed, so the record gets a new id rather than a
    // version-1 one.
    const std::optional<std::uint32_t> id = addRecord(fontArrayId, font);
    if (!id) {
        // The number goes back to the pool: no font has it.
        context.freeFontNumbers.set(std::size_t(number));
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert the font %s of a text element, because the project "
                       "holds no more fonts",
                       font->family.toUtf8().constData());
        return -1;
    }
    font->font = TextGenerator::fontDataToBitmapFont(*font);
    // Answers the record id, not the font number.
    return std::int32_t(*id);
}

int takeNextQuorvelFontNumber(ConversionContext &context)
{
    return context.takeLowestFreeFontNumber();
}

} // namespace Converters
