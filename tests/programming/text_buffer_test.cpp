/*
 * Checks how TextBuffer lays text out in a coverage bitmap and how lookup turns that bitmap into
 * levels for a window. Each test sets properties, then text, then window size through show. It
 * uses either the fixture's buffer or a fresh one assigned over it. It then reads the bitmap,
 * display text, line count or lookup results. The block font draws A as two columns with coverage
 * 255, 128 over 1, 2, and B as one full column, with each line two rows high.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "programming/text_buffer.h"
#include "support/qt_print.h"
#include "text_render_support.h"

namespace {

using TextRenderTest::blockFont;
using TextRenderTest::level;
using TextRenderTest::propertiesOf;
using TextRenderTest::textOf;

class TextBufferTest : public TextRenderTest::TextDatabase
{
protected:
    // A buffer showing the text with the block font in a window of the size.
    TextBuffer &show(const QString &source, TextProperties properties, QSize window)
    {
        buffer.setProperties(properties);
        buffer.setText(textOf(source));
        buffer.setWindowSize(window);
        return buffer;
    }
    TextProperties blocks(std::uint8_t direction, std::uint16_t blendWidth = 0)
    {
        return propertiesOf(fontId, direction, blendWidth);
    }
    // Copies the whole bitmap, width times height bytes counted in size_t. With no bitmap it gives
    // an empty vector.
    std::vector<int> bitmapBytes() const
    {
        const std::uint8_t *bitmap = buffer.getBitmap();
        const std::size_t size = std::size_t(buffer.getBufferWidth()) * buffer.getBufferHeight();
        return bitmap ? std::vector<int>(bitmap, bitmap + size) : std::vector<int>();
    }

    // Each test adds its own font, and blocks() builds properties that name it.
    std::uint32_t fontId = addFont(blockFont());
    TextBuffer buffer;
};

TEST_F(TextBufferTest, LookupGivesTheCoverageAsALevel)
{
    show(QStringLiteral("A"), blocks(TextStatic), {2, 2});
    ASSERT_EQ(2u, buffer.getBufferWidth());
    ASSERT_EQ(2u, buffer.getBufferHeight());
    EXPECT_EQ(0, buffer.getBaselineOffset()) << "the baseline on the window's last row";

    struct Row
    {
        std::uint16_t x;
        std::uint16_t y;
        int level;
    };
    // Coverage is scaled by 257, so 1 gives 257 and 128 gives 32896, except that 255 gives 65536,
    // the full level.
    const Row rows[] = {
        {0, 0, 65536}, // 255 reads as full
        {1, 0, 32896}, // 128
        {0, 1, 257},   // 1
        {1, 1, 514},   // 2
        {2, 0, 0},     // past the bitmap
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.level, buffer.lookup(0, 0, row.x, row.y)) << row.x << "," << row.y;
}

TEST_F(TextBufferTest, ScrollingTextFadesOverTheBlendWidthAtTheWindowsEdges)
{
    // Forty full columns and the trailing blank: 41 wide. At this phase the bitmap's first
    // column has reached the window's left edge, so every window column is lit.
    show(QString(40, QLatin1Char('B')), blocks(TextScrollLeft, 4), {32, 2});
    ASSERT_EQ(41u, buffer.getBufferWidth());
    const int phase = 28729; // (32 + 41) * phase >> 16 == 32

    struct Row
    {
        std::uint16_t x;
        int level;
    };
    // Blend width 4 ramps over five steps from each edge. A column k columns in from the nearer
    // edge gets (k + 1) / 5 of full. Column 3 thus gets 65536 * 4 / 5 = 52428, column 28 (three in
    // from the right) the same, and columns 4 to 27 are full.
    const Row rows[] = {
        {0, 65536 * 1 / 5},  {1, 65536 * 2 / 5},  {3, 65536 * 4 / 5},
        {4, 65536},          {16, 65536},         {27, 65536},
        {28, 65536 * 4 / 5}, {30, 65536 * 2 / 5}, {31, 65536 * 1 / 5},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.level, buffer.lookup(phase, 0, row.x, 0)) << row.x;

    // With blend width 0, even the edge column is not faded.
    show(QString(40, QLatin1Char('B')), blocks(TextScrollLeft, 0), {32, 2});
    EXPECT_EQ(65536, buffer.lookup(phase, 0, 0, 0)) << "no blend width";
}

TEST_F(TextBufferTest, SeamlessScrollingRepeatsTheBitmap)
{
    struct Case
    {
        const char *what;
        std::uint8_t direction;
        std::uint32_t width;       // of the bitmap
        std::vector<int> expected; // window columns 0 to 7 at phase 0 of loop 1
        int period;
    };
    // The period is the repeat distance in window columns. It is 4 in both directions: the
    // bitmap's own width when scrolling left, and width plus one gap column when scrolling right.
    const Case cases[] = {
        // "123" and the trailing blank, repeated with the bitmap's width.
        {"scroll left", TextScrollLeft, 4, {10, 20, 30, 0, 10, 20, 30, 0}, 4},
        // "123" repeated with a gap: one column more than the bitmap's width.
        {"scroll right", TextScrollRight, 3, {10, 20, 30, 0, 10, 20, 30, 0}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TextProperties properties = blocks(c.direction);
        properties.seamless = 1;
        TextBuffer fresh;
        // Assigning a new buffer clears the previous case's text, properties and bitmap before the
        // next one is shown.
        buffer = fresh;
        show(QStringLiteral("123"), properties, {16, 2});
        ASSERT_EQ(c.width, buffer.getBufferWidth());
        std::vector<int> columns;
        for (std::uint16_t x = 0; x < 8; ++x)
            columns.push_back(buffer.lookup(0, 1, x, 0));
        std::vector<int> expected;
        for (int coverage : c.expected)
            expected.push_back(level(coverage));
        EXPECT_EQ(expected, columns);
        // Every column matches the one a period further on, across the whole 16-column window.
        for (std::uint16_t x = 0; x + c.period < 16; ++x)
            EXPECT_EQ(buffer.lookup(0, 1, x, 0), buffer.lookup(0, 1, x + c.period, 0)) << x;
    }
}

TEST_F(TextBufferTest, NoBitmapAboveAMegabyte)
{
    TextBuffer sized;
    // 1024 * 1024 = 1048576 bytes is the largest size allowed, and the last byte reads as zero.
    EXPECT_TRUE(sized.allocateBuffer(1024, 1024));
    ASSERT_NE(nullptr, sized.getBitmap());
    EXPECT_EQ(0, sized.getBitmap()[1048575]);
    // One column more goes over the limit, and the failed call leaves no bitmap either.
    EXPECT_FALSE(sized.allocateBuffer(1025, 1024));
    EXPECT_EQ(nullptr, sized.getBitmap());
    // 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits.
    EXPECT_FALSE(sized.allocateBuffer(0x10000, 0x10000)) << "a product beyond 32 bits";

    // A font whose line is so high that one wide glyph needs more.
    BitmapFont tall;
    tall.lineHeight = 2000;
    tall.ascent = 1500;
    tall.characters['W'] = TextRenderTest::glyph(0, 600, {});
    const std::uint32_t tallId = addFont(tall);
    int notifications = 0;
    // Counts listener calls, to show that a bitmap which could not be allocated sends none.
    buffer.listeners().add([&](void *) { ++notifications; });
    // The layout needs more than the megabyte, so no bitmap exists, no listener hears of it and
    // lookup gives 0.
    show(QStringLiteral("W"), propertiesOf(tallId, TextStatic), {10, 10});
    EXPECT_EQ(nullptr, buffer.getBitmap());
    EXPECT_EQ(0, notifications);
    EXPECT_EQ(0, buffer.lookup(0, 0, 0, 0));
}

TEST_F(TextBufferTest, LinesAndAlignment)
{
    struct Case
    {
        const char *what;
        QString text;
        std::uint8_t alignment;
        std::uint32_t lines;
        std::vector<int> bitmap;
    };
    // Left aligned, the short second line keeps zeros on its right; right aligned, it moves over
    // by the one-column difference. CR LF counts as one break, while LF then CR leaves an empty
    // middle line of two zero rows. A tab draws as a one-column blank.
    const Case cases[] = {
        {"left",
         QStringLiteral("AB\nA"),
         TextAlignLeft,
         2,
         {255, 128, 255, 1, 2, 255, 255, 128, 0, 1, 2, 0}},
        {"right",
         QStringLiteral("AB\nA"),
         TextAlignRight,
         2,
         {255, 128, 255, 1, 2, 255, 0, 255, 128, 0, 1, 2}},
        {"CR LF is one break",
         QStringLiteral("A\r\nA"),
         TextAlignLeft,
         2,
         {255, 128, 1, 2, 255, 128, 1, 2}},
        {"LF CR is two",
         QStringLiteral("A\n\rA"),
         TextAlignLeft,
         3,
         {255, 128, 1, 2, 0, 0, 0, 0, 255, 128, 1, 2}},
        {"one line right aligned is not shifted",
         QStringLiteral("AB"),
         TextAlignRight,
         1,
         {255, 128, 255, 1, 2, 255}},
        {"a tab is a blank", QStringLiteral("B\tB"), TextAlignLeft, 1, {255, 0, 255, 255, 0, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TextProperties properties = blocks(TextStatic);
        properties.alignment = c.alignment;
        TextBuffer fresh;
        buffer = fresh;
        show(c.text, properties, {8, 8});
        EXPECT_EQ(c.lines, buffer.getLineCount());
        EXPECT_EQ(c.lines * 2, buffer.getBufferHeight());
        EXPECT_EQ(c.bitmap, bitmapBytes());
    }
    // The display text shows the tab as a space. The buffer checked here is the last case's.
    EXPECT_EQ(QStringLiteral("B B"), buffer.getDisplayText());
}

TEST_F(TextBufferTest, AMissingGlyphIsDrawnWithTheReplacement)
{
    show(QStringLiteral("AZ"), blocks(TextStatic), {8, 8});
    // Z has no glyph, so the replacement glyph, a column of 7, takes its place.
    EXPECT_EQ((std::vector<int>{255, 128, 7, 1, 2, 7}), bitmapBytes());

    BitmapFont withoutReplacement = blockFont();
    withoutReplacement.characters.erase(0xFFFD);
    const std::uint32_t id = addFont(withoutReplacement);
    // Without a replacement glyph, the missing character takes no space at all.
    show(QStringLiteral("AZB"), propertiesOf(id, TextStatic), {8, 8});
    EXPECT_EQ((std::vector<int>{255, 128, 255, 1, 2, 255}), bitmapBytes()) << "left out";
}

TEST_F(TextBufferTest, InkOutsideTheMeasuredBitmapIsLeftOut)
{
    // Bearings and advances that reach past what the layout measures, as a damaged or odd
    // font may have them.
    BitmapFont odd = blockFont();
    odd.characters['X'] = TextRenderTest::glyph(3, 1, {40, 50, 60, 40, 50, 60}, 2, -4);
    odd.characters['N'] = TextRenderTest::glyph(1, -10, {90, 90});
    const std::uint32_t id = addFont(odd);
    // Only ink that falls inside the three measured columns is kept, here a column of 40 at x 2;
    // the rest of the glyph's bytes are dropped.
    show(QStringLiteral("XX"), propertiesOf(id, TextStatic), {8, 2});
    ASSERT_EQ(3u, buffer.getBufferWidth());
    EXPECT_EQ((std::vector<int>{0, 0, 40, 0, 0, 40}), bitmapBytes());

    show(QStringLiteral("BNB"), propertiesOf(id, TextStatic), {8, 2});
    // With N between the two Bs the measured width comes to 0, and lookup answers 0 rather than
    // reading a bitmap.
    EXPECT_EQ(0u, buffer.getBufferWidth());
    EXPECT_EQ(0, buffer.lookup(0, 0, 0, 0));
}

TEST_F(TextBufferTest, CopiesKeepBitmapsOfTheirOwn)
{
    show(QStringLiteral("AB"), blocks(TextStatic), {3, 2});
    const std::vector<int> drawn = bitmapBytes();
    ASSERT_FALSE(drawn.empty());
    {
        // Copy construction and assignment each give a bitmap of its own. Destroying the copies at
        // the end of this block therefore leaves the original intact.
        TextBuffer copy(buffer);
        EXPECT_NE(buffer.getBitmap(), copy.getBitmap());
        TextBuffer assigned;
        assigned = copy;
        EXPECT_NE(copy.getBitmap(), assigned.getBitmap());
        buffer = assigned;
    }
    EXPECT_EQ(drawn, bitmapBytes()) << "the copies are gone, the bitmap is whole";
    // x 2 is B's full column.
    EXPECT_EQ(65536, buffer.lookup(0, 0, 2, 0));
}

TEST_F(TextBufferTest, DisplayOrder)
{
    struct Row
    {
        const char *what;
        QString text;
        QString display;
    };
    // toDisplayOrder reverses right-to-left runs into visual order while number runs keep their
    // order. It also mirrors brackets, swaps Arabic letters for their joined presentation forms,
    // and fuses lam with alef into one form.
    const Row rows[] = {
        {"left to right", QStringLiteral("AB 12"), QStringLiteral("AB 12")},
        {"no strong character", QStringLiteral(" 1-2 "), QStringLiteral(" 1-2 ")},
        {"Hebrew letters then digits", QStringLiteral(u"\u05D0\u05D112"),
         QStringLiteral(u"12\u05D1\u05D0")},
        {"Arabic letters then digits, joined", QStringLiteral(u"\u0628\u062A12"),
         QStringLiteral(u"12\uFE96\uFE91")},
        {"a number run with its separators", QStringLiteral(u"\u05D0 1.5"),
         QStringLiteral(u" 1.5\u05D0")},
        {"lam alef alone", QStringLiteral(u"\u0644\u0627"), QStringLiteral(u"\uFEFB")},
        {"lam alef after a joining letter", QStringLiteral(u"\u0628\u0644\u0627"),
         QStringLiteral(u"\uFEFC\uFE91")},
        {"lam with hamza alefs", QStringLiteral(u"\u0644\u0623 \u0644\u0625 \u0644\u0622"),
         QStringLiteral(u"\uFEF5 \uFEF9 \uFEF7")},
        {"three joining letters", QStringLiteral(u"\u0633\u0644\u0645"),
         QStringLiteral(u"\uFEE2\uFEE0\uFEB3")},
        {"a right-joining letter breaks the join", QStringLiteral(u"\u062F\u0628"),
         QStringLiteral(u"\uFE8F\uFEA9")},
        {"brackets are mirrored", QStringLiteral(u"\u05D0(\u05D1)"),
         QStringLiteral(u"(\u05D1)\u05D0")},
        {"left to right, then right to left", QStringLiteral(u"AB \u05D0\u05D1"),
         QStringLiteral(u"AB \u05D1\u05D0")},
        {"right to left, then left to right", QStringLiteral(u"\u05D0\u05D1 AB"),
         QStringLiteral(u" \u05D1\u05D0AB")},
        {"a vowel mark keeps the character after it", QStringLiteral(u"\u0628\u064E!"),
         QStringLiteral(u"!\u064E\uFE8F")},
        {"alef wasla keeps the character after it", QStringLiteral(u"\u0671!"),
         QStringLiteral(u"!\u064F\uFE8D")},
        {"two vowel marks", QStringLiteral(u"\u0628\u0651\u064E"),
         QStringLiteral(u"\u064E\u0651\uFE8F")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.display, TextBuffer::toDisplayOrder(row.text)) << row.what;
}

TEST_F(TextBufferTest, ScrollingLeftAddsATrailingBlankBeforeReordering)
{
    struct Row
    {
        QString text;
        std::uint8_t direction;
        QString display;
    };
    // The blank is added to the logical text before reordering, so for right-to-left text it ends
    // up first.
    const Row rows[] = {
        {QStringLiteral("AB"), TextScrollLeft, QStringLiteral("AB ")},
        {QStringLiteral(u"\u05D0\u05D1"), TextScrollLeft, QStringLiteral(u" \u05D1\u05D0")},
        {QStringLiteral("AB"), TextScrollRight, QStringLiteral("AB")},
        {QStringLiteral("AB"), TextStatic, QStringLiteral("AB")},
    };
    for (const Row &row : rows) {
        TextBuffer fresh;
        buffer = fresh;
        show(row.text, blocks(row.direction), {8, 2});
        EXPECT_EQ(row.display, buffer.getDisplayText()) << int(row.direction);
    }

    // The blank comes and goes with the direction.
    buffer.setProperties(blocks(TextScrollLeft));
    EXPECT_EQ(QStringLiteral("AB "), buffer.getDisplayText());
    EXPECT_EQ(4u, buffer.getBufferWidth());
    buffer.setProperties(blocks(TextStatic));
    EXPECT_EQ(QStringLiteral("AB"), buffer.getDisplayText());
    EXPECT_EQ(3u, buffer.getBufferWidth());
}

TEST_F(TextBufferTest, TimeAndDateComeFromTheClockInTheProjectsFormats)
{
    // The time zone and clock are fixed, so the formatted time is the same on every machine.
    qputenv("TZ", "UTC");
    tzset();
    TextGenerator::setClock([] { return std::time_t(1700000000); }); // 2023-11-14 22:13:20
    const auto showText = [&](const QString &source) {
        TextBuffer fresh;
        buffer = fresh;
        show(source, blocks(TextStatic), {8, 2});
        return buffer.getDisplayText();
    };
    EXPECT_EQ(QStringLiteral("At "), showText(QStringLiteral("At <time>")))
        << "no project properties";

    // Once project properties supply formats, <time> and <date> expand through them.
    auto *project = new ProjectProperties;
    project->timeFormat = QStringLiteral("%H:%M:%S");
    project->dateFormat = QStringLiteral("%Y-%m-%d");
    addMisc(0, project);
    EXPECT_EQ(QStringLiteral("At 22:13:20"), showText(QStringLiteral("At <time>")));
    EXPECT_EQ(QStringLiteral("2023-11-14 22:13:20"), showText(QStringLiteral("<date> <time>")));

    TextGenerator::setClock([] { return std::time_t(1700000000 + 3600); });
    // Marking the text dirty makes the buffer read the clock again, so the hour moves on by one.
    buffer.setTextDirty();
    EXPECT_EQ(QStringLiteral("2023-11-14 23:13:20"), buffer.getDisplayText());
}

TEST_F(TextBufferTest, ATimeTooLongForItsBufferShowsNothing)
{
    auto *project = new ProjectProperties;
    // A format of 300 characters expands past what the buffer for it holds. The tag yields
    // nothing, leaving only the brackets.
    project->timeFormat = QString(300, QLatin1Char('x'));
    addMisc(0, project);
    show(QStringLiteral("[<time>]"), blocks(TextStatic), {8, 2});
    EXPECT_EQ(QStringLiteral("[]"), buffer.getDisplayText());
}

TEST_F(TextBufferTest, ChangeBehaviours)
{
    struct Case
    {
        const char *what;
        std::uint8_t behaviour;
        std::uint8_t direction;
        std::uint8_t seamless;
        bool shownAtOnce;
    };
    // Scrolling text set to change on loop waits unless it is seamless. Change on release also
    // holds the new text back, but not as pending, because only on-loop changes count as pending.
    const Case cases[] = {
        {"immediately", TextChangeImmediately, TextScrollLeft, 0, true},
        {"on loop while scrolling", TextChangeOnLoop, TextScrollLeft, 0, false},
        {"on loop, seamless", TextChangeOnLoop, TextScrollLeft, 1, true},
        {"on loop, static", TextChangeOnLoop, TextStatic, 0, true},
        {"on release", TextChangeOnRelease, TextStatic, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TextProperties properties = blocks(c.direction);
        properties.changeBehaviour = c.behaviour;
        properties.seamless = c.seamless;
        TextBuffer fresh;
        buffer = fresh;
        show(QStringLiteral("A"), properties, {8, 2});
        ASSERT_NE(nullptr, buffer.getBitmap()) << "a first text is shown at once";
        const QString first = buffer.getDisplayText();

        buffer.setText(textOf(QStringLiteral("B")));
        EXPECT_EQ(c.shownAtOnce, buffer.getDisplayText() != first);
        EXPECT_EQ(c.behaviour == TextChangeOnLoop && !c.shownAtOnce, buffer.isTextPending());
        // recacheText shows whatever was held back and clears the pending state in every case.
        buffer.recacheText();
        EXPECT_NE(first, buffer.getDisplayText()) << "shown when asked for";
        EXPECT_FALSE(buffer.isTextPending());
    }
}

TEST_F(TextBufferTest, ChangesRedrawOnlyWhatTheyTouch)
{
    int notifications = 0;
    buffer.listeners().add([&](void *) { ++notifications; });
    show(QStringLiteral("AB"), blocks(TextStatic), {8, 2});
    const int afterShowing = notifications;
    EXPECT_LT(0, afterShowing);

    // Setting the same size and text, or properties that differ only in blend width and change
    // behaviour, sends no notification.
    buffer.setWindowSize({8, 2});
    buffer.setText(textOf(QStringLiteral("AB")));
    TextProperties faded = blocks(TextStatic, 7);
    faded.changeBehaviour = TextChangeOnLoop;
    buffer.setProperties(faded);
    EXPECT_EQ(afterShowing, notifications) << "same size, same text, same layout";

    // A new window size redraws once, and a new alignment redraws once more.
    buffer.setWindowSize({9, 2});
    EXPECT_EQ(afterShowing + 1, notifications);
    faded.alignment = TextAlignRight;
    buffer.setProperties(faded);
    EXPECT_EQ(afterShowing + 2, notifications);
}

TEST_F(TextBufferTest, MirrorFlipAndTheVerticalOrientation)
{
    TextProperties properties = blocks(TextStatic);
    properties.mirror = 1;
    // Mirroring reverses the columns. Row 0, 255 128 255, reads the same backwards; row 1, 1 2
    // 255, becomes 255 2 1.
    show(QStringLiteral("AB"), properties, {3, 2});
    EXPECT_EQ(level(255), buffer.lookup(0, 0, 0, 0)); // B
    EXPECT_EQ(level(128), buffer.lookup(0, 0, 1, 0));
    EXPECT_EQ(level(2), buffer.lookup(0, 0, 1, 1));

    properties.mirror = 0;
    // Flipping swaps the rows, so the bottom row's 1 comes to the top.
    properties.flip = 1;
    buffer.setProperties(properties);
    EXPECT_EQ(level(1), buffer.lookup(0, 0, 0, 0));
    EXPECT_EQ(level(255), buffer.lookup(0, 0, 0, 1));

    // Turned by a quarter turn: the text runs up the window from its bottom row.
    properties.flip = 0;
    properties.orientation = TextVertical;
    TextBuffer fresh;
    buffer = fresh;
    // The window's x follows the bitmap's rows, and its y counts the bitmap's columns up from the
    // bottom. Window (0, 3) is bitmap (0, 0) = 255, (0, 2) is (1, 0) = 128 and (1, 3) is (0, 1) =
    // 1. Window y 0 lies past the three columns.
    show(QStringLiteral("AB"), properties, {2, 4});
    EXPECT_EQ(0, buffer.getBaselineOffset());
    std::vector<int> column0;
    std::vector<int> column1;
    for (std::uint16_t y = 0; y < 4; ++y) {
        column0.push_back(buffer.lookup(0, 0, 0, y));
        column1.push_back(buffer.lookup(0, 0, 1, y));
    }
    EXPECT_EQ((std::vector<int>{0, level(255), level(128), level(255)}), column0);
    EXPECT_EQ((std::vector<int>{0, level(255), level(2), level(1)}), column1);
}

} // namespace
