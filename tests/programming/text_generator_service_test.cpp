/*
 * Tests the shared text generator through its static interface. Texts are entered as presets drawn
 * with the hand-made two-row block font, and the tests check how slot values, listeners, lookups,
 * fonts and the clock reach the drawn buffers. The base fixture cleans the generator up before and
 * after each test and uses a fresh project database, so presets, slots and listeners never carry
 * over between tests. Redraws are counted through change listeners, and sizes and coverage levels
 * are worked out from the block font's column widths and bytes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "programming/dynamic_text.h"
#include "programming/text_generator.h"
#include "support/qt_print.h"
#include "text_render_support.h"

namespace {

using TextRenderTest::blockFont;
using TextRenderTest::level;
using TextRenderTest::propertiesOf;
using TextRenderTest::textOf;

class TextGeneratorService : public TextRenderTest::TextDatabase
{
protected:
    void addText(std::uint32_t id, std::uint16_t index, const QString &source,
                 std::uint8_t direction = TextStatic)
    {
        // Every text gets the block font and the size 8 by 2. Entering the same id and index again
        // replaces the earlier text, as the first test relies on.
        TextGenerator::addTextPreset(id, index, textOf(source), propertiesOf(fontId, direction),
                                     QSize(8, 2));
    }
    // Counts the redraws of a text.
    int *countRedraws(std::uint32_t id, std::uint16_t index)
    {
        // The counter lives in a std::map, whose elements keep their address while others are
        // added, so the pointer captured by the listener stays valid for the whole test.
        int *count = &redraws[{id, index}];
        // A listener can only be added to an entered text; for unknown ones the call returns
        // NoListener, as the test of unknown texts checks.
        EXPECT_NE(TextGenerator::NoListener,
                  TextGenerator::addTextPresetChangeListener(id, index, [count](void *argument) {
                      EXPECT_EQ(nullptr, argument);
                      ++*count;
                  }));
        return count;
    }

    // Registered while the fixture is constructed, after the base class's database exists, so
    // every text in the test can name it.
    std::uint32_t fontId = addFont(blockFont());
    std::map<std::pair<std::uint32_t, std::uint16_t>, int> redraws;
};

// Slot names stay known after the text that named them is replaced, but only the slots of the
// current text redraw it. With "second" empty the text draws nothing, 0 by 0; "AB" then gives 2 +
// 1 columns by the font's 2 rows, 3 by 2.
TEST_F(TextGeneratorService, ATextEnteredAgainShowsOnlyItsNewSlots)
{
    addText(1, 0, QStringLiteral("<first>"));
    addText(1, 0, QStringLiteral("<second>"));
    int *count = countRedraws(1, 0);
    EXPECT_TRUE(TextGenerator::isValidSlotName(QStringLiteral("first")));
    EXPECT_TRUE(TextGenerator::isValidSlotName(QStringLiteral("second")));

    TextGenerator::setTextSlotValue(QStringLiteral("first"), QStringLiteral("A"));
    EXPECT_EQ(0, *count);
    EXPECT_EQ(QSize(0, 0), TextGenerator::getBufferSize(1, 0)) << "nothing to show";
    TextGenerator::setTextSlotValue(QStringLiteral("second"), QStringLiteral("AB"));
    EXPECT_EQ(1, *count);
    EXPECT_EQ(QSize(3, 2), TextGenerator::getBufferSize(1, 0));

    // The replaced text's slot still keeps its value.
    QString value;
    EXPECT_TRUE(TextGenerator::getTextSlotValue(QStringLiteral("first"), value));
    EXPECT_EQ(QStringLiteral("A"), value);
}

TEST_F(TextGeneratorService, SlotsExistOnlyOnceNamed)
{
    // Setting a slot that no text has named is ignored: it stays invalid, its value can't be read
    // and the map stays empty.
    TextGenerator::setTextSlotValue(QStringLiteral("nobody"), QStringLiteral("x"));
    EXPECT_FALSE(TextGenerator::isValidSlotName(QStringLiteral("nobody")));
    QString value = QStringLiteral("unchanged");
    EXPECT_FALSE(TextGenerator::getTextSlotValue(QStringLiteral("nobody"), value));
    EXPECT_EQ(QStringLiteral("unchanged"), value);
    EXPECT_TRUE(TextGenerator::getTextSlotMap().empty());

    // Slot values stored in misc record 11 are read by initialise and show in the map once a text
    // names them; a named slot without a stored value maps to a null string.
    auto *values = new TextSlotValues;
    values->setValue(QStringLiteral("venue"), QStringLiteral("Hall"));
    addMisc(11, values);
    TextGenerator::initialise();
    addText(4, 2, QStringLiteral("<venue> <band>"));
    EXPECT_EQ((std::map<QString, QString>{{QStringLiteral("band"), QString()},
                                          {QStringLiteral("venue"), QStringLiteral("Hall")}}),
              TextGenerator::getTextSlotMap());
}

TEST_F(TextGeneratorService, ChangedSlotValueSetsAreApplied)
{
    addText(1, 0, QStringLiteral("<a><b><c>"));
    TextSlotValues before;
    before.setValue(QStringLiteral("a"), QStringLiteral("A"));
    before.setValue(QStringLiteral("b"), QStringLiteral("B"));
    TextSlotValues after;
    after.setValue(QStringLiteral("b"), QStringLiteral("AB"));
    after.setValue(QStringLiteral("c"), QStringLiteral("B"));
    // Going from an empty set to "before" sets a = A and b = B, so "<a><b><c>" reads "AB", 3
    // columns wide.
    TextGenerator::onTextSlotValuesChange(TextSlotValues(), before);
    EXPECT_EQ(QSize(3, 2), TextGenerator::getBufferSize(1, 0)) << "AB";

    int *count = countRedraws(1, 0);
    // Equal old and new sets cause no redraw.
    TextGenerator::onTextSlotValuesChange(before, before);
    EXPECT_EQ(0, *count) << "the same values";
    // A slot present in the old set but not the new one, here "a", is cleared to a null string, so
    // the text reads "" + "AB" + "B" = "ABB", 2 + 1 + 1 = 4 columns.
    TextGenerator::onTextSlotValuesChange(before, after);
    EXPECT_EQ((std::map<QString, QString>{{QStringLiteral("a"), QString()},
                                          {QStringLiteral("b"), QStringLiteral("AB")},
                                          {QStringLiteral("c"), QStringLiteral("B")}}),
              TextGenerator::getTextSlotMap());
    EXPECT_EQ(QSize(4, 2), TextGenerator::getBufferSize(1, 0)) << "ABB";
}

TEST_F(TextGeneratorService, LookupsAnswerPerTextAndFollowChanges)
{
    addText(1, 0, QStringLiteral("B"));
    addText(1, 1, QStringLiteral("B"));
    addText(0x10001, 0, QStringLiteral("A")); // only the low 16 bits of the id count: text 1/0

    struct Query
    {
        std::uint32_t id;
        std::uint16_t index;
        std::uint8_t loop;
        int level;
    };
    // Each query passes id, index, a time of 0, the loop value, x = 1 and y = 0. In row 0, "A" has
    // 128 in its second column while the one-column "B" has nothing there; answers stay the same
    // across repeated and alternating queries and either loop value, and the unknown text 2/0
    // gives 0.
    const Query queries[] = {
        {1, 0, 0, level(128)}, {1, 0, 0, level(128)}, {1, 1, 0, 0},          {1, 0, 1, level(128)},
        {1, 1, 1, 0},          {2, 0, 0, 0},          {1, 0, 1, level(128)},
    };
    for (const Query &query : queries)
        EXPECT_EQ(query.level, TextGenerator::lookup(query.id, query.index, 0, query.loop, 1, 0))
            << query.id << "/" << query.index << " loop " << int(query.loop);

    // After 1/0 becomes "B", x = 1 gives 0 and x = 0 gives level(255), which is 65536, so lookups
    // follow the new text instead of repeating an earlier result.
    addText(1, 0, QStringLiteral("B"));
    EXPECT_EQ(0, TextGenerator::lookup(1, 0, 0, 1, 1, 0)) << "not the last answer";
    EXPECT_EQ(level(255), TextGenerator::lookup(1, 0, 0, 1, 0, 0));
}

TEST_F(TextGeneratorService, UnknownTextsGiveNeutralAnswers)
{
    // Unknown ids give a level of 0, a size of -1 by -1, no buffer, a baseline offset of 0 and no
    // listener; removing a listener or marking the font dirty on them has no effect these checks
    // can see.
    EXPECT_EQ(0, TextGenerator::lookup(9, 9, 0, 0, 0, 0));
    addText(1, 0, QStringLiteral("A"));
    EXPECT_EQ(0, TextGenerator::lookup(9, 9, 0, 0, 0, 0));
    EXPECT_EQ(QSize(-1, -1), TextGenerator::getBufferSize(9, 9));
    EXPECT_EQ(nullptr, TextGenerator::getBuffer(9, 9));
    EXPECT_EQ(0, TextGenerator::getBaselineOffset(9, 9));
    EXPECT_EQ(TextGenerator::NoListener,
              TextGenerator::addTextPresetChangeListener(9, 9, [](void *) {}));
    TextGenerator::removeTextPresetChangeListener(9, 9, 0);
    TextGenerator::setFontDirty(9, 9);

    ASSERT_NE(nullptr, TextGenerator::getBuffer(1, 0));
    // The buffer's first byte is the 255 in the top-left pixel of "A".
    EXPECT_EQ(255, TextGenerator::getBuffer(1, 0)[0]);
    // cleanup drops the entered texts, so lookups on them return 0 again.
    TextGenerator::cleanup();
    EXPECT_EQ(0, TextGenerator::lookup(1, 0, 0, 0, 0, 0)) << "gone with the cleanup";
}

TEST_F(TextGeneratorService, ListenerIds)
{
    addText(1, 0, QStringLiteral("A"));
    const auto add = [] { return TextGenerator::addTextPresetChangeListener(1, 0, [](void *) {}); };
    // The loop goes past 32 ids to show that the id range grows beyond its first 32.
    for (std::uint16_t id = 0; id < 33; ++id)
        EXPECT_EQ(id, add()) << "the lowest free id, growing past the first 32";
    TextGenerator::removeTextPresetChangeListener(1, 0, 5);
    TextGenerator::removeTextPresetChangeListener(1, 0, 7);
    // Freed ids 5 and 7 are handed out again, lowest first, before the next new id, 33.
    EXPECT_EQ(5, add());
    EXPECT_EQ(7, add());
    EXPECT_EQ(33, add());

    // Ids 0 to 33 are taken by now; adding goes on until it fails, which happens once 65535 ids
    // are in use.
    std::uint32_t added = 34;
    while (add() != TextGenerator::NoListener)
        ++added;
    EXPECT_EQ(65535u, added) << "ids 0 to 65534";
    TextGenerator::removeTextPresetChangeListener(1, 0, 40000);
    // A freed id in the middle is reused even when every other id is taken.
    EXPECT_EQ(40000, add());
}

TEST_F(TextGeneratorService, AListenerMayChangeTheService)
{
    addText(1, 0, QStringLiteral("<slot>"));
    addText(2, 0, QStringLiteral("<slot>"));
    int calls = 0;
    // The listener of 1/0 runs during setTextSlotValue and enters text 3/0 the first time. The new
    // text picks up the slot value that is already set, text 2/0 is still redrawn, and 1/0's
    // listener is called only once.
    TextGenerator::addTextPresetChangeListener(1, 0, [&](void *) {
        // Called while the service holds its lock, from the same thread.
        if (++calls == 1)
            addText(3, 0, QStringLiteral("<slot>"));
    });
    TextGenerator::setTextSlotValue(QStringLiteral("slot"), QStringLiteral("A"));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(QSize(2, 2), TextGenerator::getBufferSize(2, 0));
    EXPECT_EQ(QSize(2, 2), TextGenerator::getBufferSize(3, 0));
}

TEST_F(TextGeneratorService, FontChangesRedrawTheText)
{
    addText(1, 0, QStringLiteral("A"));
    int *count = countRedraws(1, 0);
    // Marking a text's font dirty redraws the text once, which its listener sees.
    TextGenerator::setFontDirty(1, 0);
    EXPECT_EQ(1, *count);
}

TEST_F(TextGeneratorService, TheTimeSlotUsesTheClock)
{
    // Forcing UTC keeps the expected hours independent of the machine's time zone.
    qputenv("TZ", "UTC");
    tzset();
    auto *project = new ProjectProperties;
    project->timeFormat = QStringLiteral("%H%M");
    // The time format "%H%M" comes from the project properties in misc record 0.
    addMisc(0, project);
    std::time_t now = 1700000000; // 22:13
    // setClock replaces the time source. The lambda reads now by reference, so later changes to
    // now reach the slot; TearDown resets the clock.
    TextGenerator::setClock([&now] { return now; });

    addText(1, 0, QStringLiteral("<time>"));
    // Digits have no direction: "2213" is drawn with columns of 20, 20, 10, 30.
    EXPECT_EQ(QSize(4, 2), TextGenerator::getBufferSize(1, 0));
    // x = 2 is the third digit, "1", whose coverage is 10.
    EXPECT_EQ(level(10), TextGenerator::lookup(1, 0, 0, 0, 2, 0));
    now += 600;
    // Marking the time slot dirty makes the text read the clock again, so the third digit becomes
    // "2".
    TextGenerator::setTextSlotDirty(QStringLiteral("time"));
    EXPECT_EQ(level(20), TextGenerator::lookup(1, 0, 0, 0, 2, 0)) << "22:23";
}

TEST_F(TextGeneratorService, AFontWithoutLatinLettersDrawsReplacementGlyphs)
{
    FontData record;
    record.family = QStringLiteral("DejaVu Sans");
    record.pixelSize = 12;
    record.style = FontData::Antialiased;
    record.characterSets = 0;
    const std::uint32_t withoutLatin = addFont(TextGenerator::fontDataToBitmapFont(record));
    // With no character-set bits, the rasterised DejaVu font has no glyph for 'A'.
    ASSERT_EQ(0u, TextGenerator::fontDataToBitmapFont(record).characters.count('A'));

    // Each call enters a text with this font and copies width times height bytes of its buffer, or
    // gives an empty array when there is no buffer.
    const auto bitmapOf = [&](std::uint32_t id, const QString &source) {
        TextGenerator::addTextPreset(id, 0, textOf(source), propertiesOf(withoutLatin, TextStatic),
                                     QSize(40, 20));
        const QSize size = TextGenerator::getBufferSize(id, 0);
        const std::uint8_t *bitmap = TextGenerator::getBuffer(id, 0);
        return bitmap ? QByteArray(reinterpret_cast<const char *>(bitmap),
                                   size.width() * size.height())
                      : QByteArray();
    };
    const QByteArray letters = bitmapOf(1, QStringLiteral("AB"));
    EXPECT_FALSE(letters.isEmpty());
    // Letters missing from the font are drawn with the replacement glyph U+FFFD, so "AB" matches
    // two replacement characters byte for byte.
    EXPECT_EQ(bitmapOf(2, QStringLiteral(u"\uFFFD\uFFFD")), letters);
}

TEST_F(TextGeneratorService, LookupsOnAnotherThreadWhileTextsChange)
{
    addText(1, 0, QStringLiteral("<slot>"), TextScrollLeft);
    TextGenerator::setTextSlotValue(QStringLiteral("slot"), QStringLiteral("AB"));
    std::atomic<bool> outOfRange(false);
    // The renderer thread reads scrolling lookups at advancing times over x = 0 to 7. Meanwhile
    // the main thread rewrites the slot 200 times with 1 to 7 letters, so the text's width keeps
    // changing under the reads.
    std::thread renderer([&] {
        for (int frame = 0; frame < 200; ++frame) {
            for (std::uint16_t x = 0; x < 8; ++x) {
                const int value = TextGenerator::lookup(1, 0, frame * 300, 0, x, 0);
                // Every level must stay between 0 and 65536, the level of a full 255 coverage
                // byte.
                if (value < 0 || value > 65536)
                    outOfRange = true;
            }
        }
    });
    for (int change = 0; change < 200; ++change)
        TextGenerator::setTextSlotValue(QStringLiteral("slot"),
                                        QString(1 + change % 7, QLatin1Char('A')));
    renderer.join();
    EXPECT_FALSE(outOfRange.load());
}

} // namespace
