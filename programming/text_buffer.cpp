#include "programming/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>

#include "model/project_records.h"
#include "programming/text_buffer_records.h"
#include "programming/text_generator.h"
#include "project_store/schema/project_schema.h"

namespace {

constexpr std::uint32_t ArabicFormMask = 0xFFFFu;
constexpr std::uint32_t JoinsRightOnly = 0x10000u;

std::uint32_t clampToUnsigned(std::int64_t value)
{
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::int32_t clampToInt(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A vertical text is drawn turned by a quarter turn, so its bitmap moves in another direction
// than the text: left becomes up, right down, down left and up right.
std::uint8_t turnedDirection(std::uint8_t direction)
{
    static const std::uint8_t turned[] = {TextScrollUp, TextScrollDown, TextScrollLeft,
                                          TextScrollRight};
    return direction < 4 ? turned[direction] : direction;
}

const BitmapFont::CharData *glyphOf(const BitmapFont &font, QChar character)
{
    auto glyph = font.characters.find(character.unicode());
    if (glyph == font.characters.end())
        glyph = font.characters.find(font.replacementCharacter);
    // A font converted from the old layout may have no replacement glyph: the character is
    // then left out.
    return glyph == font.characters.end() ? nullptr : &glyph->second;
}

// Whether the character at index ends a line: CR does, LF does unless it follows a CR.
bool isLineBreak(const QString &text, int index)
{
    const QChar character = text.at(index);
    if (character == QLatin1Char('\r'))
        return true;
    return character == QLatin1Char('\n')
           && (index == 0 || text.at(index - 1) != QLatin1Char('\r'));
}

bool isLineBreakCharacter(QChar character)
{
    return character == QLatin1Char('\r') || character == QLatin1Char('\n');
}

QChar mirrored(QChar character)
{
    switch (character.unicode()) {
    case '(': return QLatin1Char(')');
    case ')': return QLatin1Char('(');
    case '[': return QLatin1Char(']');
    case ']': return QLatin1Char('[');
    case '{': return QLatin1Char('}');
    case '}': return QLatin1Char('{');
    case 0x00AB: return QChar(0x00BB);
    case 0x00BB: return QChar(0x00AB);
    default: return character;
    }
}

bool isArabicMark(QChar character)
{
    return character.unicode() >= 0x064B && character.unicode() <= 0x065F;
}

// Ligature of lam with the alef whose isolated form is the key.
std::uint32_t lamAlefLigature(std::uint32_t alefForm)
{
    switch (alefForm) {
    case 0xFE81: return 0xFEF5; // alef with madda
    case 0xFE83: return 0xFEF7; // alef with hamza above
    case 0xFE87: return 0xFEF9; // alef with hamza below
    case 0xFE8D: return 0xFEFB; // alef
    default: return 0;
    }
}

// Appends the right-to-left run text[first, end) reversed, with its Arabic letters in the
// form their neighbours give them and its numbers kept in reading order. The run is read
// from its end; a letter's form is known once the letter before it has been read, so each
// letter is written one step late.
void appendShapedRun(QString &out, const QString &text, int first, int end)
{
    std::uint32_t pendingForm = 0; // the isolated form of the letter waiting to be written
    bool rightOnly = true;         // the waiting letter joins only to the letter before it
    bool joinedAfter = false;      // the letter after the waiting one joins it
    QString marks;                 // vowel marks waiting for their letter
    QString number;                // digits (and what separates them), in reading order
    QChar previous;                // the character read at the previous step

    const auto step = [&](int index) {
        std::uint32_t entry = 0;
        if (index >= 0) {
            const char16_t character = text.at(index).unicode();
            if (character == 0x0671) { // alef wasla is written as alef with a damma
                entry = TextGenerator::getContextualArabic(0x0627);
                marks += QChar(0x064F);
            } else {
                entry = TextGenerator::getContextualArabic(character);
            }
        }
        const std::uint32_t form = entry & ArabicFormMask;
        const bool joinsBothSides = form != 0 && !(entry & JoinsRightOnly);
        std::uint32_t offset = 0; // isolated
        if (joinsBothSides)
            offset = joinedAfter ? 3 : 1; // medial, final
        else if (joinedAfter && !rightOnly)
            offset = 2; // initial
        if (pendingForm != 0) {
            out += QChar(char16_t(pendingForm + offset));
            joinedAfter = (offset & 1) != 0;
        } else {
            joinedAfter = false;
            // Before the first step nothing was read. A character without a form is
            // written as it is; vowel marks waiting beside it do not hold it back.
            if (!rightOnly)
                out += mirrored(previous);
        }
        out += marks;
        marks.clear();
        out += number;
        number.clear();
        pendingForm = form;
        rightOnly = (entry & JoinsRightOnly) != 0;
        if (index >= 0)
            previous = text.at(index);
    };

    for (int index = end - 1; index >= first; --index) {
        const QChar character = text.at(index);
        const std::uint32_t ligature = lamAlefLigature(pendingForm);
        if (isArabicMark(character)) {
            // Marks are read before their letter and written just after it.
            marks += character;
        } else if (character.unicode() == 0x0644 && rightOnly && ligature != 0) {
            pendingForm = ligature;
        } else if (character.isDigit() || (!number.isEmpty() && !character.isLetter())) {
            number.prepend(character);
        } else {
            step(index);
        }
    }
    step(-1);
}

} // namespace

// ---- Listeners

std::uint16_t TextBufferListeners::add(const Callback &callback, void *argument)
{
    std::size_t id = m_freeIds.find_first();
    if (id == boost::dynamic_bitset<>::npos) {
        const std::size_t size = m_freeIds.size();
        const std::size_t grown = std::min(size + 32, MaxIds);
        if (grown == size)
            return NoListener;
        m_freeIds.resize(grown, true);
        id = size;
    }
    m_freeIds.reset(id);
    m_listeners[static_cast<std::uint16_t>(id)] = Listener{callback, argument};
    return static_cast<std::uint16_t>(id);
}

void TextBufferListeners::remove(std::uint16_t id)
{
    if (m_listeners.erase(id) != 0)
        m_freeIds.set(id);
}

void TextBufferListeners::notify() const
{
    const std::map<std::uint16_t, Listener> listeners = m_listeners;
    for (const auto &listener : listeners) {
        if (listener.second.callback)
            listener.second.callback(listener.second.argument);
    }
}

// ---- Copies

TextBuffer::TextBuffer(const TextBuffer &other)
    : m_text(other.m_text),
      m_properties(other.m_properties),
      m_displayText(other.m_displayText),
      m_textPending(other.m_textPending),
      m_bitmapBytes(other.m_bitmapBytes),
      m_bufferWidth(other.m_bufferWidth),
      m_bufferHeight(other.m_bufferHeight),
      m_baselineOffset(other.m_baselineOffset),
      m_lineCount(other.m_lineCount),
      m_windowWidth(other.m_windowWidth),
      m_windowHeight(other.m_windowHeight),
      m_listeners(other.m_listeners)
{
    if (other.m_bitmap) {
        m_bitmap = std::make_unique<std::uint8_t[]>(m_bitmapBytes);
        std::memcpy(m_bitmap.get(), other.m_bitmap.get(), m_bitmapBytes);
    }
}

TextBuffer &TextBuffer::operator=(const TextBuffer &other)
{
    if (this != &other) {
        TextBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// ---- Changes

void TextBuffer::setText(const DynamicText &text)
{
    if (text == m_text)
        return;
    m_text = text;
    applyChangeRule();
}

void TextBuffer::setTextDirty()
{
    applyChangeRule();
}

void TextBuffer::applyChangeRule()
{
    // The change behaviours say when a shown text gives way to a new one; a buffer that
    // shows nothing yet takes its text at once.
    if (m_bitmap) {
        if (m_properties.changeBehaviour == TextChangeOnRelease)
            return;
        if (m_properties.changeBehaviour == TextChangeOnLoop
            && m_properties.direction <= TextScrollUp && m_properties.seamless != 1) {
            m_textPending = true;
            return;
        }
    }
    recacheText();
}

void TextBuffer::setProperties(const TextProperties &properties)
{
    const TextProperties old = m_properties;
    m_properties = properties;
    const bool fontChanged = old.fontId != properties.fontId;
    const bool directionChanged = old.direction != properties.direction;
    if (fontChanged || directionChanged || old.orientation != properties.orientation
        || old.flip != properties.flip || old.verticalOffset != properties.verticalOffset)
        recacheBaselineOffset();
    if (m_text.parts.empty())
        return;
    if ((old.direction == TextScrollLeft) != (properties.direction == TextScrollLeft)) {
        // The trailing blank of a text scrolling left comes or goes: the text itself changes.
        m_displayText.clear();
        recacheText();
    } else if (fontChanged || directionChanged || old.alignment != properties.alignment) {
        buildBitmap();
    }
}

void TextBuffer::setWindowSize(const QSize &size)
{
    const auto width = static_cast<std::uint16_t>(size.width());
    const auto height = static_cast<std::uint16_t>(size.height());
    if (width == m_windowWidth && height == m_windowHeight)
        return;
    m_windowWidth = width;
    m_windowHeight = height;
    recacheBaselineOffset();
    buildBitmap();
}

// ---- Text

QString TextBuffer::formattedNow(bool time)
{
    const auto properties = TextRecords::committed<ProjectProperties>(
        TextRecords::MiscArrayId, Quorvel::MiscProjectProperties);
    if (!properties)
        return QString();
    const std::time_t now = TextGenerator::currentTime();
    std::tm local{};
    if (!localtime_r(&now, &local))
        return QString();
    const QByteArray format = (time ? properties->timeFormat : properties->dateFormat).toUtf8();
    char text[256];
    // A text that does not fit is not shown (strftime then answers 0).
    const std::size_t length = std::strftime(text, sizeof text, format.constData(), &local);
    return QString::fromUtf8(text, static_cast<int>(length));
}

void TextBuffer::recacheText()
{
    QString raw;
    for (const DynamicTextPart &part : m_text.parts) {
        if (part.kind == DynamicTextPart::Static) {
            raw += part.text;
        } else if (part.kind == DynamicTextPart::Dynamic) {
            if (part.text == QLatin1String("time") || part.text == QLatin1String("date")) {
                raw += formattedNow(part.text == QLatin1String("time"));
            } else {
                QString value;
                if (TextGenerator::getTextSlotValue(part.text, value))
                    raw += value;
            }
        }
    }
    // Scrolling left, the text leaves the window with a blank behind it.
    if (m_properties.direction == TextScrollLeft)
        raw += QLatin1Char(' ');

    m_textPending = false;
    if (m_bitmap && raw == m_displayText)
        return;
    m_displayText = toDisplayOrder(raw);
    const std::uint32_t lines = m_lineCount;
    buildBitmap();
    if (m_lineCount != lines)
        recacheBaselineOffset();
}

QString TextBuffer::toDisplayOrder(const QString &text)
{
    enum class Mode { NoStrongCharacter, AfterLeftToRight, InRightToLeftRun };
    QString out;
    out.reserve(text.size());
    Mode mode = Mode::NoStrongCharacter;
    int pending = 0; // the first character not written yet
    for (int index = 0; index < text.size(); ++index) {
        const QChar::Direction direction = text.at(index).direction();
        if (direction == QChar::DirL) {
            if (mode == Mode::InRightToLeftRun)
                appendShapedRun(out, text, pending, index);
            else if (mode == Mode::NoStrongCharacter)
                out += text.mid(pending, index - pending);
            out += text.at(index);
            pending = index + 1;
            mode = Mode::AfterLeftToRight;
        } else if (direction == QChar::DirR || direction == QChar::DirAL) {
            // A run opened before any strong character takes the neutral characters before it.
            if (mode == Mode::AfterLeftToRight)
                pending = index;
            mode = Mode::InRightToLeftRun;
        } else if (mode == Mode::AfterLeftToRight) {
            out += text.at(index);
            pending = index + 1;
        }
    }
    if (mode == Mode::InRightToLeftRun)
        appendShapedRun(out, text, pending, text.size());
    else if (mode == Mode::NoStrongCharacter)
        out += text;
    return out;
}

// ---- Layout and drawing

std::uint8_t TextBuffer::viewDirection() const
{
    return m_properties.orientation == TextVertical ? turnedDirection(m_properties.direction)
                                                    : m_properties.direction;
}

void TextBuffer::recacheBaselineOffset()
{
    const std::uint8_t direction = viewDirection();
    const auto fontData =
        TextRecords::committed<FontData>(TextRecords::FontArrayId, m_properties.fontId);
    if (!fontData
        || (direction != TextScrollLeft && direction != TextScrollRight
            && direction < TextStatic)) {
        m_baselineOffset = 0;
        return;
    }
    const BitmapFont &font = fontData->font;
    const bool vertical = m_properties.orientation == TextVertical;
    std::int64_t offset = 0;
    if (m_properties.flip == 1) {
        offset = std::int64_t(font.lineHeight) - font.ascent - m_properties.verticalOffset;
    } else {
        offset = std::int64_t(font.ascent) + m_properties.verticalOffset
                 - (vertical ? m_windowWidth : m_windowHeight)
                 + std::int64_t(font.lineHeight) * (std::int64_t(m_lineCount) - 1);
    }
    m_baselineOffset = clampToInt(offset);
}

void TextBuffer::freeBitmap()
{
    m_bitmap.reset();
    m_bitmapBytes = 0;
}

void TextBuffer::uncacheText()
{
    freeBitmap();
}

bool TextBuffer::allocateBuffer(std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t bytes = std::uint64_t(width) * height;
    if (bytes > MaxBitmapBytes) {
        freeBitmap();
        return false;
    }
    if (m_bitmap && m_bitmapBytes == bytes) {
        std::memset(m_bitmap.get(), 0, bytes);
        return true;
    }
    m_bitmap = std::make_unique<std::uint8_t[]>(bytes); // cleared
    m_bitmapBytes = static_cast<std::uint32_t>(bytes);
    return true;
}

void TextBuffer::buildBitmap()
{
    const auto fontData =
        TextRecords::committed<FontData>(TextRecords::FontArrayId, m_properties.fontId);
    if (!fontData || m_displayText.isEmpty()) {
        freeBitmap();
        m_bufferWidth = 0;
        m_bufferHeight = 0;
        m_listeners.notify();
        return;
    }
    std::uint32_t maxWidth = 0;
    std::vector<std::uint32_t> lineWidths;
    calculateBufferGeometry(fontData->font, maxWidth, lineWidths);
    if (!allocateBuffer(m_bufferWidth, m_bufferHeight))
        return;
    renderBuffer(fontData->font, maxWidth, lineWidths);
    m_listeners.notify();
}

void TextBuffer::calculateBufferGeometry(const BitmapFont &font, std::uint32_t &maxWidth,
                                         std::vector<std::uint32_t> &lineWidths)
{
    maxWidth = 0;
    lineWidths.clear();
    m_lineCount = 0;
    std::int64_t width = 0;    // of the current line
    std::int64_t overhang = 0; // ink reaching past the pen (negative) or short of it
    const auto endLine = [&] {
        const std::uint32_t lineWidth = clampToUnsigned(width);
        lineWidths.push_back(lineWidth);
        maxWidth = std::max(maxWidth, lineWidth);
        ++m_lineCount;
        width = 0;
    };
    for (int index = 0; index < m_displayText.size(); ++index) {
        if (m_displayText.at(index) == QLatin1Char('\t'))
            m_displayText[index] = QLatin1Char(' ');
        const QChar character = m_displayText.at(index);
        if (isLineBreakCharacter(character)) {
            if (isLineBreak(m_displayText, index))
                endLine();
            continue;
        }
        const BitmapFont::CharData *glyph = glyphOf(font, character);
        if (!glyph)
            continue;
        if (width == 0 && glyph->leftBearing < 0)
            width = -std::int64_t(glyph->leftBearing);
        overhang = glyph->width < -overhang ? overhang + glyph->width : glyph->rightBearing;
        width += glyph->advance;
    }
    width -= overhang;
    endLine();
    m_bufferWidth = maxWidth;
    m_bufferHeight = clampToUnsigned(std::int64_t(std::max(font.lineHeight, 0)) * m_lineCount);
}

void TextBuffer::renderBuffer(const BitmapFont &font, std::uint32_t maxWidth,
                              const std::vector<std::uint32_t> &lineWidths)
{
    const std::int64_t bitmapWidth = m_bufferWidth;
    const std::int64_t bitmapHeight = m_bufferHeight;
    std::uint8_t *const bitmap = m_bitmap.get();
    if (!bitmap)
        return;

    std::size_t line = 0;
    std::int64_t penX = 0;
    bool firstGlyph = true;
    const auto startLine = [&] {
        const std::int64_t lineWidth = line < lineWidths.size() ? lineWidths[line] : 0;
        const std::int64_t space = std::int64_t(maxWidth) - lineWidth;
        penX = m_properties.alignment == TextAlignRight    ? space
               : m_properties.alignment == TextAlignCentre ? space / 2
                                                           : 0;
        firstGlyph = true;
    };
    startLine();

    for (int index = 0; index < m_displayText.size(); ++index) {
        const QChar character = m_displayText.at(index);
        if (isLineBreakCharacter(character)) {
            if (isLineBreak(m_displayText, index)) {
                ++line;
                startLine();
            }
            continue;
        }
        const BitmapFont::CharData *glyph = glyphOf(font, character);
        if (!glyph)
            continue;
        if (firstGlyph && glyph->leftBearing < 0)
            penX -= glyph->leftBearing;
        firstGlyph = false;

        // Ink is added where it falls inside the bitmap: a font's bearings may reach past
        // the widths the layout measured.
        const std::int64_t left = penX + glyph->leftBearing;
        const std::int64_t top = std::int64_t(line) * font.lineHeight;
        const std::size_t glyphWidth = static_cast<std::size_t>(std::max(glyph->width, 0));
        std::size_t alpha = 0;
        for (std::size_t bit = glyph->mask.find_first();
             bit != StreamBitSet::npos && alpha < glyph->alpha.size();
             bit = glyph->mask.find_next(bit), ++alpha) {
            const std::int64_t row = std::int64_t(bit / glyphWidth);
            const std::int64_t x = left + std::int64_t(bit % glyphWidth);
            const std::int64_t y = top + row;
            if (row >= font.lineHeight || x < 0 || x >= bitmapWidth || y < 0 || y >= bitmapHeight)
                continue;
            std::uint8_t &pixel = bitmap[y * bitmapWidth + x];
            pixel = static_cast<std::uint8_t>(std::min(255, pixel + glyph->alpha[alpha]));
        }
        penX += glyph->advance;
    }
}

// ---- Look-ups

int TextBuffer::lookup(int phase, std::uint8_t loop, std::uint16_t x, std::uint16_t y) const
{
    // An empty bitmap has nothing to show, and no period to repeat with.
    if (!m_bitmap || m_bufferWidth == 0 || m_bufferHeight == 0)
        return 0;
    const bool vertical = m_properties.orientation == TextVertical;
    // Turned, the text runs up the window: its first column on the window's last row.
    int px = vertical ? m_windowHeight - 1 - y : x;
    int py = vertical ? x : y;
    const int viewWidth = vertical ? m_windowHeight : m_windowWidth;
    const int viewHeight = vertical ? m_windowWidth : m_windowHeight;
    const std::uint8_t direction = viewDirection();
    lookupCoord(phase, loop, px, py, viewWidth, viewHeight, TextDirection(direction));
    if (px < 0 || py < 0 || std::uint32_t(px) >= m_bufferWidth
        || std::uint32_t(py) >= m_bufferHeight)
        return 0;
    if (m_properties.mirror == 1)
        px = static_cast<int>(m_bufferWidth) - 1 - px;
    if (m_properties.flip == 1)
        py = static_cast<int>(m_bufferHeight) - 1 - py;
    const std::int64_t value =
        std::int64_t(m_bitmap[std::size_t(py) * m_bufferWidth + std::size_t(px)]) * 65536 / 255;

    const std::int64_t blend = m_properties.blendWidth;
    if (direction >= TextStatic || blend == 0)
        return static_cast<int>(value);
    // The edges of the window along which the text scrolls fade over the blend width.
    const bool alongX = m_properties.direction <= TextScrollRight;
    const std::int64_t position = alongX ? x : y;
    const std::int64_t extent = alongX ? m_windowWidth : m_windowHeight;
    const std::int64_t half = extent / 2;
    if (position < blend && position < half)
        return static_cast<int>(value * (position + 1) / (blend + 1));
    if (position >= half && extent - position <= blend)
        return static_cast<int>(value * (extent - position) / (blend + 1));
    return static_cast<int>(value);
}

void TextBuffer::lookupCoord(int phase, std::uint8_t loop, int &px, int &py, int viewWidth,
                             int viewHeight, TextDirection direction) const
{
    // 64-bit products: a long text times the phase does not fit 32 bits.
    const std::int64_t width = m_bufferWidth;
    const std::int64_t height = m_bufferHeight;
    const bool seamless = m_properties.seamless == 1;
    const std::int64_t along = std::int64_t(phase) + (seamless ? std::int64_t(loop) << 16 : 0);
    const std::int64_t back = 65536 - std::int64_t(phase);
    std::int64_t x = px;
    std::int64_t y = py;
    const auto alignmentShift = [&] {
        if (m_properties.alignment == TextAlignRight)
            x += width - viewWidth;
        else if (m_properties.alignment == TextAlignCentre)
            x += (width - viewWidth) / 2;
    };
    // Moving the text forward (left or up) or back (right or down) over the view and its own
    // size once a loop. Repeated, it wraps at its size going forward and at its size plus one
    // going back.
    const auto forward = [&](std::int64_t &position, std::int64_t view, std::int64_t size) {
        position += (((view + size) * along) >> 16) - view;
        if (seamless && position >= 0 && size > 0)
            position %= size;
    };
    const auto backward = [&](std::int64_t &position, std::int64_t view, std::int64_t size) {
        position += (((view + size) * back) >> 16) - view;
        if (seamless) {
            position -= std::int64_t(loop) * (view + size);
            if (position < 0)
                position = size - ((-position - 1) % (size + 1));
        }
    };

    switch (direction) {
    case TextScrollLeft:
        forward(x, viewWidth, width);
        y += m_baselineOffset;
        break;
    case TextScrollRight:
        backward(x, viewWidth, width);
        y += m_baselineOffset;
        break;
    case TextScrollDown:
        backward(y, viewHeight, height);
        alignmentShift();
        break;
    case TextScrollUp:
        forward(y, viewHeight, height);
        alignmentShift();
        break;
    default:
        alignmentShift();
        y += m_baselineOffset;
        break;
    }
    px = clampToInt(x);
    py = clampToInt(y);
}
