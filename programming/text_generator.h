#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>

#include <QSize>
#include <QString>

#include "programming/font_data.h"

class DynamicText;
class QFont;
class TextProperties;
class TextSlotValues;

// The process-wide text service of dynamic texts. It keeps one text buffer per dynamic text,
// keyed by an id and an index, and the current value of every text slot with the texts that
// show it; it draws the affected texts again when a slot value, a font or a text changes and
// answers the renderers' pixel look-ups. Its font services turn a font record into the
// toolkit's font and into the bitmap font that texts are drawn with.
//
// Every operation on the buffers and slots holds one recursive lock, the pixel look-ups and
// buffer readers included, so renderers may read on one thread while another changes texts;
// a change listener may call back into the service.
class TextGenerator
{
public:
    using ChangeListener = std::function<void(void *)>;
    using Clock = std::function<std::time_t()>;
    static constexpr std::uint16_t NoListener = 0xFFFF;

    // Takes the slot values of the current project (misc object 11).
    static void initialise();
    // Forgets every buffer and slot.
    static void cleanup();

    // Enters a text under id and index (a new buffer, or the buffer of the key updated),
    // with its properties and the size of the window it is shown in.
    static void addTextPreset(std::uint32_t presetId, std::uint16_t index, const DynamicText &text,
                              const TextProperties &properties, const QSize &windowSize);
    // Sets the slots that differ between the two value sets; a slot that is gone becomes
    // empty.
    static void onTextSlotValuesChange(const TextSlotValues &oldValues,
                                       const TextSlotValues &newValues);
    // The font of the text changed: draws it again.
    static void setFontDirty(std::uint32_t presetId, std::uint16_t index);
    // The texts showing the slot take its value by their change behaviour.
    static void setTextSlotDirty(const QString &name);
    // Slots exist once a project or a text names them: an unknown name changes nothing.
    static void setTextSlotValue(const QString &name, const QString &value, bool unused = false);
    static bool isValidSlotName(const QString &name);
    static bool getTextSlotValue(const QString &name, QString &value);
    static std::map<QString, QString> getTextSlotMap();

    // The listener is called whenever the text's bitmap is drawn again. Answers its id, or
    // NoListener when the text is unknown or every id is taken.
    static std::uint16_t addTextPresetChangeListener(std::uint32_t presetId, std::uint16_t index,
                                                     const ChangeListener &listener);
    static void removeTextPresetChangeListener(std::uint32_t presetId, std::uint16_t index,
                                               std::uint16_t id);

    // The light level (0 to 65536) of a window pixel of the text at a moment of its loop; 0
    // for an unknown text. A repeated question is answered from the last answer.
    static int lookup(std::uint32_t presetId, std::uint16_t index, int phase, std::uint8_t loop,
                      std::uint16_t x, std::uint16_t y);
    // (-1, -1) for an unknown text.
    static QSize getBufferSize(std::uint32_t presetId, std::uint16_t index);
    // The text's bitmap, valid until the text changes; null for an unknown text.
    static const std::uint8_t *getBuffer(std::uint32_t presetId, std::uint16_t index);
    static int getBaselineOffset(std::uint32_t presetId, std::uint16_t index);

    // The clock of the "time" and "date" slots; an empty one restores the system clock.
    static void setClock(const Clock &clock);
    static std::time_t currentTime();

    // Family and pixel size of the record, bold weight for style bit 0, italic for bit 1,
    // no antialiasing without bit 2. Needs the toolkit's GUI application.
    static void fontDataToQFont(const FontData &fontData, QFont &font);

    // Rasterises the characters of the record's character sets that the font has, and
    // always the replacement character U+FFFD, so that every text can be drawn. Needs the
    // toolkit's GUI application.
    static BitmapFont fontDataToBitmapFont(const FontData &fontData);

    // For U+0622 to U+064A: the isolated presentation form (bits 0-15; 0 for none) and, in
    // bit 16, whether the letter joins only to the letter before it. 0 for other characters.
    static std::uint32_t getContextualArabic(std::uint32_t character);
};
