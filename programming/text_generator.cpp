/*
 * Keeps one process-wide service under a recursive lock. It holds a text buffer per dynamic text
 * and the value of each text slot, together with the keys of the texts that show that slot.
 * addTextPreset registers a text's key with every slot its dynamic parts name, creating unknown
 * slots empty. A slot change then walks those keys and marks each buffer dirty. Pixel look-ups
 * pass through a one-entry answer cache and a remembered map position, and any buffer change drops
 * the answer. Font records are rasterised here into per-character coverage masks that the buffers
 * draw with.
 */
#include "programming/text_generator.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QRecursiveMutex>

#include <algorithm>
#include <set>
#include <utility>

#include "programming/dynamic_text.h"
#include "programming/text_buffer.h"
#include "programming/text_buffer_records.h"
#include "programming/text_properties.h"
#include "project_store/schema/project_schema.h"

namespace {

struct CharacterRange
{
    std::uint32_t first;
    std::uint32_t last;
};

// Draws one character black on white at the line height. For each pixel in row order it keeps one
// mask bit, and for inked pixels only it also keeps a coverage byte in the same order. The alpha
// list is therefore as long as the mask's set-bit count.
BitmapFont::CharData rasterise(const QFont &font, const QFontMetrics &metrics,
                               std::int32_t lineHeight, std::int32_t ascent, QChar character)
{
    BitmapFont::CharData glyph;
    glyph.width = metrics.boundingRect(character).width();
    glyph.advance = metrics.horizontalAdvance(character);
    glyph.leftBearing = metrics.leftBearing(character);
    glyph.rightBearing = metrics.rightBearing(character);

    // Computed in 64 bits so that a negative width or height counts as zero and a large product
    // cannot wrap before the MaxGlyphPixels test.
    const std::uint64_t pixels =
        std::uint64_t(std::max(glyph.width, 0)) * std::uint64_t(std::max(lineHeight, 0));
    if (glyph.width <= 0 || pixels == 0 || pixels > BitmapFont::MaxGlyphPixels) {
        // No text bitmap could hold a glyph this large: it keeps its advance and no ink.
        glyph.width = 0;
        return glyph;
    }

    QImage image(glyph.width, lineHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Shifting left by the left bearing puts the first inked column at x 0, and drawing at y
        // ascent puts the baseline where the font's ascent places it within the line.
        painter.drawText(QPoint(-glyph.leftBearing, ascent), QString(character));
    }

    // The painter's scope has closed, so its drawing is finished before the scanlines are read.
    glyph.mask.resize(pixels);
    std::size_t bit = 0;
    for (int y = 0; y < lineHeight; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < glyph.width; ++x, ++bit) {
            // Black ink on a white ground: red 255 means no ink and red 0 means full coverage, so
            // a red of 55 gives coverage 200.
            const int coverage = 255 - qRed(row[x]);
            if (coverage != 0) {
                glyph.mask.set(bit);
                glyph.alpha.push_back(static_cast<std::uint8_t>(coverage));
            }
        }
    }
    return glyph;
}

struct Slot
{
    QString value;
    std::set<std::uint32_t> presetKeys; // the texts that show the slot
};

using Presets = std::map<std::uint32_t, TextBuffer>;

// The last look-up and its answer.
struct LookupCache
{
    static constexpr std::uint32_t Empty = 0xFFFFFFFFu;

    std::uint32_t key = Empty;
    int phase = 0;
    std::uint8_t loop = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    int result = 0;
};

struct Service
{
    // Recursive because setTextSlotValue calls setTextSlotDirty, and onTextSlotValuesChange calls
    // setTextSlotValue, while the lock is already held; a change listener may also call back into
    // the service.
    QRecursiveMutex mutex;
    std::map<QString, Slot> slotMap;
    Presets presets;
    LookupCache cache;
    // The buffer of the last look-up; the preset map never loses an entry but in cleanup.
    Presets::iterator cachedPosition;
    bool hasCachedPosition = false;
    TextGenerator::Clock clock;

    // Any change to a buffer makes the last answer stale.
    void forgetLastLookup() { cache.key = LookupCache::Empty; }
};

Service &service()
{
    // A function-local static, built on first use and shared by every caller.
    static Service theService;
    return theService;
}

std::uint32_t presetKey(std::uint32_t presetId, std::uint16_t index)
{
    // The id fills the upper 16 bits and the index the lower 16, so id 3 with index 2 gives
    // 0x00030002.
    return presetId << 16 | index;
}

TextBuffer *findBuffer(Service &s, std::uint32_t presetId, std::uint16_t index)
{
    const auto found = s.presets.find(presetKey(presetId, index));
    return found == s.presets.end() ? nullptr : &found->second;
}

// The isolated presentation form of each letter from U+0622, 0 for letters without one.
const std::uint16_t arabicIsolatedForms[] = {
    0xFE81, 0xFE83, 0xFE85, 0xFE87, 0xFE89, 0xFE8D, 0xFE8F, 0xFE93, 0xFE95, 0xFE99, // 0622
    0xFE9D, 0xFEA1, 0xFEA5, 0xFEA9, 0xFEAB, 0xFEAD, 0xFEAF, 0xFEB1, 0xFEB5, 0xFEB9, // 062C
    0xFEBD, 0xFEC1, 0xFEC5, 0xFEC9, 0xFECD, 0,      0,      0,      0,      0,      // 0636
    0,      0xFED1, 0xFED5, 0xFED9, 0xFEDD, 0xFEE1, 0xFEE5, 0xFEE9, 0xFEED, 0xFEEF, // 0640
    0xFEF1,                                                                         // 064A
};

// 1 for the letters that join only to the letter before them.
const std::uint8_t arabicJoinsRightOnly[] = {
    1, 1, 1, 1, 1, 1, 0, 1, 0, 0, // 0622
    0, 0, 0, 1, 1, 1, 1, 0, 0, 0, // 062C
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0636
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, // 0640
    0,                            // 064A
};

// Each table needs one entry per code point from U+0622 to U+064A, which is 41 entries, because
// getContextualArabic indexes both by character minus 0x0622.
static_assert(sizeof arabicIsolatedForms / sizeof arabicIsolatedForms[0] == 0x064A - 0x0622 + 1);
static_assert(sizeof arabicJoinsRightOnly / sizeof arabicJoinsRightOnly[0] == 0x064A - 0x0622 + 1);

} // namespace

// ---- Texts and slots

void TextGenerator::initialise()
{
    // Merges the committed slot values into the slot map. Existing slots keep their text keys,
    // slots missing from the record are left untouched, and no buffer is drawn again here.
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const auto values = TextRecords::committed<TextSlotValues>(TextRecords::MiscArrayId,
                                                               Quorvel::MiscTextSlotValues);
    if (values) {
        for (const auto &[name, value] : values->getValues())
            s.slotMap[name].value = value;
    }
    s.hasCachedPosition = false;
}

void TextGenerator::cleanup()
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    // Clearing the presets invalidates cachedPosition, so the answer cache and the position flag
    // are reset along with it.
    s.presets.clear();
    s.slotMap.clear();
    s.forgetLastLookup();
    s.hasCachedPosition = false;
}

void TextGenerator::addTextPreset(std::uint32_t presetId, std::uint16_t index,
                                  const DynamicText &text, const TextProperties &properties,
                                  const QSize &windowSize)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const std::uint32_t key = presetKey(presetId, index);
    // try_emplace default-constructs a buffer only for a new key. For a known key the existing
    // buffer, including its listeners, is kept and updated in place.
    const auto [entry, added] = s.presets.try_emplace(key);
    TextBuffer &buffer = entry->second;
    // The old text's dynamic parts are unregistered from their slots before the text is replaced,
    // so a slot this text no longer shows stops dirtying this buffer.
    if (!added) {
        for (const DynamicTextPart &part : buffer.getText().parts) {
            if (part.kind != DynamicTextPart::Dynamic)
                continue;
            const auto slot = s.slotMap.find(part.text);
            if (slot != s.slotMap.end())
                slot->second.presetKeys.erase(key);
        }
    }
    s.forgetLastLookup();
    buffer.setProperties(properties);
    buffer.setText(text);
    buffer.setWindowSize(windowSize);
    for (const DynamicTextPart &part : text.parts) {
        if (part.kind == DynamicTextPart::Dynamic)
            s.slotMap[part.text].presetKeys.insert(key);
    }
}

void TextGenerator::onTextSlotValuesChange(const TextSlotValues &oldValues,
                                           const TextSlotValues &newValues)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const std::map<QString, QString> &before = oldValues.getValues();
    const std::map<QString, QString> &after = newValues.getValues();
    // Identical value sets return before any buffer is touched.
    if (before == after)
        return;
    auto old = before.begin();
    auto now = after.begin();
    // Walks both sorted maps together. A name only in the new set is set, a name only in the old
    // set is emptied, and a shared name is set only when its value differs. For before {a:1, b:2}
    // and after {b:3, c:4}, a becomes empty, b becomes 3 and c becomes 4. Names without a slot are
    // ignored by setTextSlotValue.
    while (old != before.end() || now != after.end()) {
        if (old == before.end() || (now != after.end() && now->first < old->first)) {
            setTextSlotValue(now->first, now->second);
            ++now;
        } else if (now == after.end() || old->first < now->first) {
            setTextSlotValue(old->first, QString());
            ++old;
        } else {
            if (old->second != now->second)
                setTextSlotValue(now->first, now->second);
            ++old;
            ++now;
        }
    }
}

void TextGenerator::setFontDirty(std::uint32_t presetId, std::uint16_t index)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    if (TextBuffer *buffer = findBuffer(s, presetId, index)) {
        s.forgetLastLookup();
        buffer->recacheBaselineOffset();
        buffer->buildBitmap();
    }
}

void TextGenerator::setTextSlotDirty(const QString &name)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const auto slot = s.slotMap.find(name);
    if (slot == s.slotMap.end())
        return;
    s.forgetLastLookup();
    // A copy: a listener called while a text is drawn may add texts that show the slot.
    const std::set<std::uint32_t> keys = slot->second.presetKeys;
    for (std::uint32_t key : keys) {
        const auto buffer = s.presets.find(key);
        // A key whose buffer is no longer in the preset map is skipped.
        if (buffer != s.presets.end())
            buffer->second.setTextDirty();
    }
}

void TextGenerator::setTextSlotValue(const QString &name, const QString &value, bool)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const auto slot = s.slotMap.find(name);
    if (slot == s.slotMap.end())
        return;
    // The value is stored before the texts are marked dirty, so the texts that recache at once see
    // the new value.
    slot->second.value = value;
    setTextSlotDirty(name);
}

bool TextGenerator::isValidSlotName(const QString &name)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    return s.slotMap.count(name) != 0;
}

bool TextGenerator::getTextSlotValue(const QString &name, QString &value)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const auto slot = s.slotMap.find(name);
    if (slot == s.slotMap.end())
        return false;
    value = slot->second.value;
    return true;
}

std::map<QString, QString> TextGenerator::getTextSlotMap()
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    std::map<QString, QString> values;
    for (const auto &[name, slot] : s.slotMap)
        values.emplace(name, slot.value);
    return values;
}

std::uint16_t TextGenerator::addTextPresetChangeListener(std::uint32_t presetId,
                                                         std::uint16_t index,
                                                         const ChangeListener &listener)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    TextBuffer *buffer = findBuffer(s, presetId, index);
    // Listeners added through the service are always given a null argument.
    return buffer ? buffer->listeners().add(listener, nullptr) : NoListener;
}

void TextGenerator::removeTextPresetChangeListener(std::uint32_t presetId, std::uint16_t index,
                                                   std::uint16_t id)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    if (TextBuffer *buffer = findBuffer(s, presetId, index))
        buffer->listeners().remove(id);
}

// ---- Look-ups

int TextGenerator::lookup(std::uint32_t presetId, std::uint16_t index, int phase, std::uint8_t loop,
                          std::uint16_t x, std::uint16_t y)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const std::uint32_t key = presetKey(presetId, index);
    LookupCache &cache = s.cache;
    // A repeated question with the same key, phase, loop and pixel returns the stored answer
    // without touching the buffer. Every change to a buffer clears the cached key first.
    if (cache.key == key && cache.phase == phase && cache.loop == loop && cache.x == x
        && cache.y == y)
        return cache.result;
    // The remembered position saves a map search when consecutive look-ups hit the same text. It
    // stays valid because map insertions do not move entries and only cleanup erases them, which
    // also resets the flag.
    if (!s.hasCachedPosition || s.cachedPosition->first != key) {
        const auto found = s.presets.find(key);
        if (found == s.presets.end()) {
            // An unknown key answers 0 and leaves the answer cache as it was.
            s.hasCachedPosition = false;
            return 0;
        }
        s.cachedPosition = found;
        s.hasCachedPosition = true;
    }
    cache.result = s.cachedPosition->second.lookup(phase, loop, x, y);
    cache.key = key;
    cache.phase = phase;
    cache.loop = loop;
    cache.x = x;
    cache.y = y;
    return cache.result;
}

QSize TextGenerator::getBufferSize(std::uint32_t presetId, std::uint16_t index)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const TextBuffer *buffer = findBuffer(s, presetId, index);
    if (!buffer)
        return QSize(-1, -1);
    return QSize(static_cast<int>(buffer->getBufferWidth()),
                 static_cast<int>(buffer->getBufferHeight()));
}

const std::uint8_t *TextGenerator::getBuffer(std::uint32_t presetId, std::uint16_t index)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const TextBuffer *buffer = findBuffer(s, presetId, index);
    return buffer ? buffer->getBitmap() : nullptr;
}

int TextGenerator::getBaselineOffset(std::uint32_t presetId, std::uint16_t index)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    const TextBuffer *buffer = findBuffer(s, presetId, index);
    return buffer ? buffer->getBaselineOffset() : 0;
}

void TextGenerator::setClock(const Clock &clock)
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    s.clock = clock;
}

std::time_t TextGenerator::currentTime()
{
    Service &s = service();
    QMutexLocker locker(&s.mutex);
    // With no clock set, the system time is used.
    return s.clock ? s.clock() : std::time(nullptr);
}

std::uint32_t TextGenerator::getContextualArabic(std::uint32_t character)
{
    if (character < 0x0622 || character > 0x064A)
        return 0;
    const std::size_t index = character - 0x0622;
    // U+0623, for example, gives index 1: the isolated-form entry fills bits 0-15 and the
    // joins-right-only byte is shifted into bit 16.
    return arabicIsolatedForms[index] | std::uint32_t(arabicJoinsRightOnly[index]) << 16;
}

// ---- Fonts

void TextGenerator::fontDataToQFont(const FontData &fontData, QFont &font)
{
    font.setFamily(fontData.family);
    font.setPixelSize(static_cast<int>(fontData.pixelSize));
    font.setWeight((fontData.style & FontData::Bold) ? QFont::Bold : QFont::Normal);
    font.setStyle((fontData.style & FontData::Italic) ? QFont::StyleItalic : QFont::StyleNormal);
    if (!(fontData.style & FontData::Antialiased))
        font.setStyleStrategy(QFont::NoAntialias);
}

BitmapFont TextGenerator::fontDataToBitmapFont(const FontData &fontData)
{
    QFont font;
    fontDataToQFont(fontData, font);
    const QFontMetrics metrics(font);

    BitmapFont bitmapFont;
    bitmapFont.lineHeight = metrics.height();
    bitmapFont.ascent = metrics.ascent();
    bitmapFont.replacementCharacter = 0xFFFD;

    auto add = [&](std::uint32_t code) {
        // Characters are keyed by their 16-bit code, and every code added here is at most U+FFFD,
        // so none is truncated.
        bitmapFont.characters[static_cast<std::uint16_t>(code)] = rasterise(
            font, metrics, bitmapFont.lineHeight, bitmapFont.ascent, QChar(char16_t(code)));
    };
    auto addRange = [&](CharacterRange range) {
        for (std::uint32_t code = range.first; code <= range.last; ++code) {
            // Only characters the font reports having are rasterised; the others get no entry.
            if (metrics.inFont(QChar(char16_t(code))))
                add(code);
        }
    };

    // The replacement glyph comes first and whether or not the font has one.
    add(0xFFFD);

    const std::uint8_t sets = fontData.characterSets;
    // Space through '@' (32 to 64) are added for every character-set choice.
    addRange({32, 64});
    if (sets & FontData::Latin) {
        addRange({65, 255});
    } else {
        // Without the Latin letters the punctuation among them stays.
        for (CharacterRange range :
             {CharacterRange{91, 96}, CharacterRange{123, 126}, CharacterRange{161, 191}})
            addRange(range);
    }
    if (sets & FontData::LatinExtendedA)
        addRange({256, 383});
    if (sets & FontData::Arabic) {
        // Adds the Arabic block (1536-1791) and the Arabic presentation forms (65153-65276).
        addRange({1536, 1791});
        addRange({65153, 65276});
    }
    if (sets & FontData::GreekCoptic)
        addRange({880, 1023});
    if (sets & FontData::Cyrillic)
        addRange({1024, 1279});

    // 32 is the lowest code that any range adds; U+FFFD lies above every range.
    bitmapFont.firstCharacter = 32;
    return bitmapFont;
}
