#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QSize>
#include <QString>

#include <boost/dynamic_bitset.hpp>

#include "programming/dynamic_text.h"
#include "programming/font_data.h"
#include "programming/text_properties.h"

// The change listeners of one text buffer, told whenever its bitmap is drawn again. Ids are
// the lowest free ones, the id space growing 32 at a time up to 65,535 ids.
class TextBufferListeners
{
public:
    using Callback = std::function<void(void *)>;
    static constexpr std::uint16_t NoListener = 0xFFFF;
    static constexpr std::size_t MaxIds = 0xFFFF;

    // The new listener's id, or NoListener when every id is taken.
    std::uint16_t add(const Callback &callback, void *argument = nullptr);
    void remove(std::uint16_t id);
    // Calls every listener in id order with its argument. A listener may add or remove
    // listeners while it is called.
    void notify() const;
    std::size_t size() const { return m_listeners.size(); }

private:
    struct Listener
    {
        Callback callback;
        void *argument = nullptr;
    };
    std::map<std::uint16_t, Listener> m_listeners;
    boost::dynamic_bitset<> m_freeIds = boost::dynamic_bitset<>(32).set(); // set: free
};

// One dynamic text drawn into an 8-bit coverage bitmap with its bitmap font, and the light
// level of any pixel of the window it is shown in at any moment of its loop.
//
// The text's slots are resolved through the text generator, the font comes from array 11 and
// the "time" and "date" formats from the project properties of the current database. A
// buffer has no lock: the text generator changes and reads its buffers under its own.
class TextBuffer
{
public:
    // No bitmap is made above this size: lookup then answers 0 everywhere.
    static constexpr std::uint64_t MaxBitmapBytes = 1048576;

    TextBuffer() = default;
    // A copy draws into a bitmap of its own.
    TextBuffer(const TextBuffer &other);
    TextBuffer &operator=(const TextBuffer &other);
    TextBuffer(TextBuffer &&other) noexcept = default;
    TextBuffer &operator=(TextBuffer &&other) noexcept = default;
    ~TextBuffer() = default;

    // A text equal to the current one changes nothing; another one is taken by the change
    // rule.
    void setText(const DynamicText &text);
    // A slot value of the text changed: the change rule.
    void setTextDirty();
    void setProperties(const TextProperties &properties);
    void setWindowSize(const QSize &size);

    // Resolves the text's parts, puts them in display order and draws them again when they
    // changed; shows a pending text.
    void recacheText();
    void recacheBaselineOffset();
    // Lays the display text out with the font and draws it; tells the listeners.
    void buildBitmap();
    // Frees the bitmap; its sizes stay.
    void uncacheText();
    // Sets the line count and the bitmap's sizes; maxWidth and lineWidths receive the widest
    // line and each line's width.
    void calculateBufferGeometry(const BitmapFont &font, std::uint32_t &maxWidth,
                                 std::vector<std::uint32_t> &lineWidths);
    void renderBuffer(const BitmapFont &font, std::uint32_t maxWidth,
                      const std::vector<std::uint32_t> &lineWidths);
    // A cleared bitmap of width x height bytes, reusing one of that size; false, with no
    // bitmap, above MaxBitmapBytes.
    bool allocateBuffer(std::uint32_t width, std::uint32_t height);

    // The light level (0 to 65536) of window pixel (x, y) at phase (0 to 65535, in 1/65536
    // of the loop) of loop number loop.
    int lookup(int phase, std::uint8_t loop, std::uint16_t x, std::uint16_t y) const;
    // Turns a view position into a bitmap position for the direction.
    void lookupCoord(int phase, std::uint8_t loop, int &px, int &py, int viewWidth, int viewHeight,
                     TextDirection direction) const;

    // Right-to-left runs reversed and Arabic letters in their joined forms, for drawing
    // left to right.
    static QString toDisplayOrder(const QString &text);

    const DynamicText &getText() const { return m_text; }
    const TextProperties &getProperties() const { return m_properties; }
    const QString &getDisplayText() const { return m_displayText; }
    bool isTextPending() const { return m_textPending; }
    const std::uint8_t *getBitmap() const { return m_bitmap.get(); }
    std::uint32_t getBufferWidth() const { return m_bufferWidth; }
    std::uint32_t getBufferHeight() const { return m_bufferHeight; }
    std::int32_t getBaselineOffset() const { return m_baselineOffset; }
    std::uint32_t getLineCount() const { return m_lineCount; }
    QSize getWindowSize() const { return QSize(m_windowWidth, m_windowHeight); }
    TextBufferListeners &listeners() { return m_listeners; }

private:
    void applyChangeRule();
    // The direction as the bitmap moves: a vertical text's direction turned with it.
    std::uint8_t viewDirection() const;
    // The text of the clock now in the project's time or date format.
    static QString formattedNow(bool time);
    void freeBitmap();

    DynamicText m_text;
    TextProperties m_properties;
    QString m_displayText;
    bool m_textPending = false;
    std::unique_ptr<std::uint8_t[]> m_bitmap;
    std::uint32_t m_bitmapBytes = 0;
    std::uint32_t m_bufferWidth = 0;
    std::uint32_t m_bufferHeight = 0;
    std::int32_t m_baselineOffset = 0;
    std::uint32_t m_lineCount = 1;
    std::uint16_t m_windowWidth = 0;
    std::uint16_t m_windowHeight = 0;
    TextBufferListeners m_listeners;
};
