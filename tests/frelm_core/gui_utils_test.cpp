/*
 * Unit tests for the geometry, colour, tooltip, layout, font and resolution helpers, for style
 * animations, and for the shared checkered-brush texture cache. Most geometry and timing tests are
 * tables of cases run in a loop, with a label on each failure message. The animation tests call
 * setCurrentTime directly instead of running a clock, and count the StyleAnimationUpdate events
 * that reach an UpdateCounter target. The brush tests read the static textureCache through a
 * fixture and compare its size with the size recorded at SetUp, because brushes alive elsewhere in
 * the process may already hold entries.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

#include "frelm_core/checkered_brush.h"
#include "frelm_core/gui_utils.h"
#include "frelm_core/style_animation.h"

namespace {

// Builds a QRect from inclusive corner coordinates, so corners(0, 0, 99, 49) is 100 wide and 50
// high, as QRect(QPoint, QPoint) counts the right and bottom edges.
QRect corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// One row of the scaleRect table: target is passed in and rewritten, expected is what it must hold
// afterwards, and what labels the row in failure output.
struct ScaleCase
{
    const char *what;
    QRect source;
    // A plain int rather than the enum, so that a value outside the known modes (7) can be tried.
    int mode;
    QRect target;
    QRect expected;
};

// The rows show scaleRect keeping the aspect ratio of target while resizing it to fit inside or to
// cover source, then centring it on source. Fitting 10x10 into 100x50 gives 50x50 at x 25..74.
// Fitting 100x50 into 10x10 gives 10x5 with top (10-5)/2 = 2.5, truncated to 2. Fitting 10x20 into
// 100x50 at (10,10) gives 25x50 starting at x 10+(100-25)/2 = 47.
TEST(GuiUtils, ScaleRectModes)
{
    const QRect wide = corners(0, 0, 99, 49);
    const QRect square = corners(0, 0, 9, 9);
    const QRect tall = corners(0, 0, 9, 19);
    // In the last two rows, a source or target with zero width or height leaves target as it was,
    // even in copy mode.
    const std::vector<ScaleCase> cases = {
        {"fit square into wide", wide, Frelm::ScaleToFit, square, corners(25, 0, 74, 49)},
        {"cover wide with square", wide, Frelm::ScaleToCover, square, corners(0, -25, 99, 74)},
        {"copy", wide, Frelm::ScaleCopy, square, wide},
        {"mode 0 leaves target", wide, Frelm::ScaleNone, square, square},
        {"unknown mode leaves target", wide, 7, square, square},
        {"fit wide into square", square, Frelm::ScaleToFit, wide, corners(0, 2, 9, 6)},
        {"cover square with wide", square, Frelm::ScaleToCover, wide, corners(-5, 0, 14, 9)},
        {"fit tall into wide", corners(10, 10, 109, 59), Frelm::ScaleToFit, tall,
         corners(47, 10, 71, 59)},
        {"equal ratio fit", wide, Frelm::ScaleToFit, corners(5, 5, 24, 14), wide},
        {"invalid source", QRect(0, 0, 0, 5), Frelm::ScaleCopy, square, square},
        {"invalid target", wide, Frelm::ScaleCopy, QRect(0, 0, 5, 0), QRect(0, 0, 5, 0)},
    };
    for (const auto &c : cases) {
        QRect target = c.target;
        // scaleRect writes its result into target, so the row's target is copied first to keep the
        // table const.
        Frelm::scaleRect(c.source, c.mode, target);
        EXPECT_EQ(c.expected, target) << c.what;
    }
}

// A rect already on one of the listed screens, here wholly on the second, is left alone. A rect
// off every screen keeps its size and is centred on the first screen in the list. With an empty
// list, nothing is changed.
TEST(GuiUtils, EnsureRectVisibleOverScreenList)
{
    const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1000)};

    QRect onSecond(2000, 100, 400, 300);
    Frelm::ensureRectVisible(onSecond, screens);
    EXPECT_EQ(QRect(2000, 100, 400, 300), onSecond);

    QRect outside(5000, 5000, 400, 300);
    Frelm::ensureRectVisible(outside, screens);
    EXPECT_EQ(QSize(400, 300), outside.size());
    EXPECT_EQ(screens.first().center(), outside.center());

    QRect anywhere(-900, -900, 10, 10);
    Frelm::ensureRectVisible(anywhere, QList<QRect>());
    EXPECT_EQ(QRect(-900, -900, 10, 10), anywhere);
}

// Without a screen list, the primary screen's available geometry is expected as the fallback; the
// assert stops the test before a null primary screen would be dereferenced.
TEST(GuiUtils, EnsureRectVisibleOnOffscreenPlatform)
{
    QRect outside(-100000, -100000, 200, 100);
    Frelm::ensureRectVisible(outside);
    ASSERT_NE(nullptr, QGuiApplication::primaryScreen());
    EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry().center(), outside.center());
    EXPECT_EQ(QSize(200, 100), outside.size());
}

// A rect that fits keeps its size and is moved so its centre lands on the area's centre. A rect
// larger than the area in both directions becomes the area itself. With a null screen,
// centerRectOnScreen is expected to use the primary screen, cutting the width of 100000 down to
// that screen's available width while centring.
TEST(GuiUtils, CenterRectInArea)
{
    const QRect area(100, 50, 800, 600);

    QRect small(0, 0, 200, 100);
    Frelm::centerRectInArea(small, area);
    EXPECT_EQ(QSize(200, 100), small.size());
    EXPECT_EQ(area.center(), small.center());

    QRect large(0, 0, 2000, 2000);
    Frelm::centerRectInArea(large, area);
    EXPECT_EQ(area, large);

    QRect onScreen(0, 0, 100000, 50);
    Frelm::centerRectOnScreen(onScreen, nullptr);
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(primary.width(), onScreen.width());
    EXPECT_EQ(primary.center(), onScreen.center());
}

// Halfway between black and white, every channel is 0.5 at full alpha. An invalid colour on one
// side acts as the other colour at zero alpha: fading red in at 0.25 keeps red at 255 with alpha
// 0.25, and fading it out leaves alpha 0.75. A t at or below 0 returns the start, 1 returns the
// end, and two invalid colours give an invalid result.
TEST(GuiUtils, InterpolateColour)
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor red(255, 0, 0);

    const QColor mid = Frelm::interpolateColour(black, white, 0.5);
    EXPECT_NEAR(0.5, mid.redF(), 1e-4);
    EXPECT_NEAR(0.5, mid.greenF(), 1e-4);
    EXPECT_NEAR(0.5, mid.blueF(), 1e-4);
    EXPECT_NEAR(1.0, mid.alphaF(), 1e-4);

    const QColor fadeIn = Frelm::interpolateColour(QColor(), red, 0.25);
    EXPECT_EQ(255, fadeIn.red());
    EXPECT_NEAR(0.25, fadeIn.alphaF(), 1e-4);

    const QColor fadeOut = Frelm::interpolateColour(red, QColor(), 0.25);
    EXPECT_EQ(255, fadeOut.red());
    EXPECT_NEAR(0.75, fadeOut.alphaF(), 1e-4);

    EXPECT_EQ(black, Frelm::interpolateColour(black, white, 0.0));
    EXPECT_EQ(black, Frelm::interpolateColour(black, white, -1.0));
    EXPECT_EQ(white, Frelm::interpolateColour(black, white, 1.0));
    EXPECT_EQ(red, Frelm::interpolateColour(red, red, 0.5));
    EXPECT_FALSE(Frelm::interpolateColour(QColor(), QColor(), 0.5).isValid());
}

TEST(GuiUtils, ToolTipWithShortcut)
{
    // The expected text uses the same native formatting as the code under test, so the test does
    // not depend on the platform's modifier names.
    const QString native = QKeySequence(Qt::CTRL + Qt::Key_S).toString(QKeySequence::NativeText);

    QAction own(nullptr);
    own.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_S));
    own.setToolTip("Save");
    // Given an empty sequence and empty text, the function falls back to the action's own shortcut
    // and tooltip and joins them with three spaces.
    Frelm::setToolTipWithShortcut(&own, QKeySequence(), QString());
    EXPECT_EQ(QString("Save   ") + native, own.toolTip());

    QAction given(nullptr);
    Frelm::setToolTipWithShortcut(&given, QKeySequence(Qt::CTRL + Qt::Key_S), "Store");
    EXPECT_EQ(QString("Store   ") + native, given.toolTip());

    QAction none(nullptr);
    none.setToolTip("Before");
    // With no shortcut from either source, the tooltip changes only when text is given; empty text
    // keeps the old one.
    Frelm::setToolTipWithShortcut(&none, QKeySequence(), QString());
    EXPECT_EQ(QString("Before"), none.toolTip());
    Frelm::setToolTipWithShortcut(&none, QKeySequence(), "After");
    EXPECT_EQ(QString("After"), none.toolTip());
}

// stranger is not in the layout, so the second call must leave the only item's alignment at
// AlignRight.
TEST(GuiUtils, LayoutItemAlignment)
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *inLayout = new QWidget;
    layout->addWidget(inLayout);
    QWidget stranger;

    Frelm::setLayoutItemAlignment(layout, inLayout, Qt::AlignRight);
    EXPECT_EQ(Qt::Alignment(Qt::AlignRight), layout->itemAt(0)->alignment());
    Frelm::setLayoutItemAlignment(layout, &stranger, Qt::AlignLeft);
    EXPECT_EQ(Qt::Alignment(Qt::AlignRight), layout->itemAt(0)->alignment());
}

// In this environment the test expects the default DPI to be the vertical one and dpiScaled to
// return its input unchanged: 12.5 stays 12.5.
TEST(GuiUtils, ResolutionHelpers)
{
    EXPECT_EQ(Frelm::qt_defaultDpiY(), Frelm::qt_defaultDpi());
    EXPECT_GT(Frelm::qt_defaultDpiX(), 0);
    EXPECT_EQ(12.5, Frelm::dpiScaled(12.5));
}

namespace {

// The families of every application font the process has loaded so far, by font id.
QStringList applicationFontFamilies()
{
    QStringList families;
    // Ids past the last loaded font give empty lists, so scanning 256 ids collects every family as
    // long as fewer fonts were loaded; order follows the id, and duplicates are kept.
    for (int id = 0; id < 256; ++id)
        families << QFontDatabase::applicationFontFamilies(id);
    return families;
}

} // namespace

// loadFont must do nothing for a missing path, an empty path, a file that is not a font, or a
// folder. Neither the application fonts nor the full family list may change. A real font file must
// then add exactly one family.
TEST(GuiUtils, LoadFontIgnoresMissingAndBadFiles)
{
    QTemporaryDir folder;
    const QString bad = folder.filePath(QStringLiteral("bad.ttf"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font at all, only some bytes");
    }
    const QStringList before = applicationFontFamilies();
    // The whole database is checked as well, to catch a change that would not show as an
    // application font.
    const QStringList allFamilies = QFontDatabase().families();
    for (const QString &path :
         {QStringLiteral("/nonexistent/folder/font.ttf"), QString(), bad, folder.path()}) {
        Frelm::loadFont(path);
        EXPECT_EQ(before, applicationFontFamilies()) << path.toStdString();
        EXPECT_EQ(allFamilies, QFontDatabase().families()) << path.toStdString();
    }

    // A real font file is loaded as an application font.
    const QString good = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(QFileInfo::exists(good)) << "the DejaVu fonts are a dependency of the build";
    Frelm::loadFont(good);
    QStringList added = applicationFontFamilies();
    // removeOne rather than removeAll, so each family present before cancels only one of the
    // entries now present.
    for (const QString &family : before)
        added.removeOne(family);
    EXPECT_EQ(QStringList{QStringLiteral("DejaVu Sans")}, added);
}

namespace {

// Counts the style-animation update events that reach it.
class UpdateCounter : public QObject
{
public:
    int updates = 0;
    // Every event is passed on to QObject::event, so the counter only observes and normal handling
    // continues.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::StyleAnimationUpdate)
            ++updates;
        return QObject::event(e);
    }
};

} // namespace

// By default the duration is -1 and the delay 0. updateTarget delivers its event synchronously:
// the count is already 1 when the call returns.
TEST(StyleAnimation, DefaultsAndAccessors)
{
    UpdateCounter target;
    StyleAnimation animation(&target);
    EXPECT_EQ(&target, animation.target());
    EXPECT_EQ(-1, animation.duration());
    EXPECT_EQ(0, animation.delay());
    animation.setDelay(50);
    animation.setDuration(200);
    EXPECT_EQ(50, animation.delay());
    EXPECT_EQ(200, animation.duration());

    animation.updateTarget();
    EXPECT_EQ(1, target.updates);
}

// An update is sent only once the current time passes the delay: with a delay of 100, time 100
// sends nothing and time 101 sends one.
TEST(StyleAnimation, SendsUpdatesOnlyAfterTheDelay)
{
    UpdateCounter target;
    StyleAnimation animation(&target);
    animation.setDelay(100);
    animation.setCurrentTime(100);
    EXPECT_EQ(0, target.updates);
    animation.setCurrentTime(101);
    EXPECT_EQ(1, target.updates);
}

TEST(StyleAnimation, StopsForHiddenWidget)
{
    QWidget hidden;
    StyleAnimation animation(&hidden);
    // Starting runs the first tick at once, which already sees the hidden target.
    animation.start();
    EXPECT_EQ(QAbstractAnimation::Stopped, animation.state());

    // A plain QObject is not a widget, so nothing marks it hidden and the animation keeps running
    // until it is stopped explicitly.
    QObject plain;
    StyleAnimation running(&plain);
    running.start();
    EXPECT_EQ(QAbstractAnimation::Running, running.state());
    running.stop();
}

// The step is the whole number of steps elapsed at speed steps per second. For example, 16 ms × 60
// / 1000 = 0.96 gives 0, 17 ms gives 1.02 → 1, 34 ms gives 2.04 → 2, and 1000 ms gives 60.
TEST(ProgressStyleAnimation, StepsAtSixtyPerSecond)
{
    UpdateCounter target;
    ProgressStyleAnimation animation(60, &target);
    EXPECT_EQ(60, animation.speed());

    struct StepCase
    {
        int time;
        int step;
    };
    const std::vector<StepCase> cases = {{0, 0}, {16, 0}, {17, 1}, {33, 1}, {34, 2}, {1000, 60}};
    for (const auto &c : cases) {
        animation.setCurrentTime(c.time);
        EXPECT_EQ(c.step, animation.animationStep()) << "at " << c.time << " ms";
    }
}

// The first time change sends one update even though the step stays 0. Further times within the
// same step add nothing. 17 ms (step 1) adds one, and repeating 34 ms adds nothing. The jump from
// step 2 to step 60 at 1000 ms adds only one.
TEST(ProgressStyleAnimation, UpdatesAtMostOncePerStep)
{
    UpdateCounter target;
    ProgressStyleAnimation animation(60, &target);
    const std::vector<std::pair<int, int>> timeAndUpdates = {{1, 1},  {10, 1}, {16, 1}, {17, 2},
                                                             {20, 2}, {34, 3}, {34, 3}, {1000, 4}};
    for (const auto &c : timeAndUpdates) {
        animation.setCurrentTime(c.first);
        EXPECT_EQ(c.second, target.updates) << "at " << c.first << " ms";
    }
}

TEST(ProgressStyleAnimation, ProgressRunsUpAndBack)
{
    // With speed equal to the width, p equals the step, so one step per 100 ms at speed 10.
    ProgressStyleAnimation animation(10, nullptr);
    std::vector<int> positions;
    // progressStep(10) climbs one per step up to the width, then falls back: step 15 gives
    // 10-(15-10) = 5, and step 20 gives 0. A null target is accepted here.
    for (int p = 0; p <= 20; ++p) {
        animation.setCurrentTime(p * 100);
        positions.push_back(animation.progressStep(10));
    }
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                       9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(expected, positions);
}

// Zero speed keeps the step at 0 at any time, and a zero width keeps progressStep at 0 even at
// speed 60.
TEST(ProgressStyleAnimation, ZeroSpeedOrWidthStaysAtZero)
{
    ProgressStyleAnimation animation(0, nullptr);
    animation.setCurrentTime(500);
    EXPECT_EQ(0, animation.animationStep());
    EXPECT_EQ(0, animation.progressStep(10));
    animation.setSpeed(60);
    EXPECT_EQ(0, animation.progressStep(0));
}

// textureCache is static and shared by every brush in the process, so the tests count entries
// relative to its size when each test starts.
class CheckeredBrushTest : public ::testing::Test
{
protected:
    void SetUp() override { cacheSizeBefore = CheckeredBrush::textureCache.size(); }

    // Looks up an entry by its two colours and size, returning a pointer into the cache or null;
    // the pointer is only read before the cache changes again.
    static const CheckeredBrush::Entry *entryFor(const QColor &first, const QColor &second,
                                                 std::uint32_t size)
    {
        auto it = CheckeredBrush::textureCache.find(CheckeredBrush::Key{first, second, size});
        return it == CheckeredBrush::textureCache.end() ? nullptr : &it->second;
    }

    std::size_t cacheSizeBefore = 0;
};

// Brushes with equal colours and size share one entry, each holding one use, and a copy adds
// another use. Releasing the last use removes the entry, and a later brush gets a freshly built
// pixmap, shown by its different cacheKey.
TEST_F(CheckeredBrushTest, EqualBrushesShareOnePixmap)
{
    const QColor a(10, 20, 30), b(200, 210, 220);
    qint64 firstKey;
    {
        CheckeredBrush one(a, b, 3);
        CheckeredBrush two(a, b, 3);
        EXPECT_EQ(Qt::TexturePattern, one.brush().style());
        EXPECT_EQ(one.brush().texture().cacheKey(), two.brush().texture().cacheKey());
        ASSERT_NE(nullptr, entryFor(a, b, 3));
        EXPECT_EQ(2, entryFor(a, b, 3)->useCount);
        EXPECT_EQ(cacheSizeBefore + 1, CheckeredBrush::textureCache.size());
        // Taken while the entry is alive, to prove later that the pixmap was rebuilt rather than
        // reused.
        firstKey = entryFor(a, b, 3)->pixmap->cacheKey();
        {
            CheckeredBrush copy(one);
            EXPECT_EQ(3, entryFor(a, b, 3)->useCount);
        }
        EXPECT_EQ(2, entryFor(a, b, 3)->useCount);
    }
    EXPECT_EQ(nullptr, entryFor(a, b, 3));
    EXPECT_EQ(cacheSizeBefore, CheckeredBrush::textureCache.size());

    CheckeredBrush third(a, b, 3);
    ASSERT_NE(nullptr, entryFor(a, b, 3));
    EXPECT_EQ(1, entryFor(a, b, 3)->useCount);
    EXPECT_NE(firstKey, entryFor(a, b, 3)->pixmap->cacheKey());
}

TEST_F(CheckeredBrushTest, DifferentKeysGetTheirOwnPixmaps)
{
    // The single-size constructor uses grey 128 as the first colour and 192 as the second.
    // Swapping them gives a different key, so colour order counts, as does size.
    CheckeredBrush grey(4);
    CheckeredBrush bigger(8);
    CheckeredBrush swapped(QColor(192, 192, 192), QColor(128, 128, 128), 4);
    EXPECT_EQ(cacheSizeBefore + 3, CheckeredBrush::textureCache.size());
    EXPECT_NE(grey.brush().texture().cacheKey(), bigger.brush().texture().cacheKey());
    EXPECT_NE(grey.brush().texture().cacheKey(), swapped.brush().texture().cacheKey());
    EXPECT_EQ(QColor(128, 128, 128), grey.firstColour());
    EXPECT_EQ(QColor(192, 192, 192), grey.secondColour());
}

TEST_F(CheckeredBrushTest, TextureLayout)
{
    const QColor first(128, 128, 128), second(192, 192, 192);
    // A size of 8 gives a 16x16 texture made of four 8x8 squares. Top-left and bottom-right use
    // the second colour, the other two the first; each row of cases checks opposite corners of one
    // square.
    CheckeredBrush brush(8);
    const QImage texture = brush.brush().texture().toImage();
    ASSERT_EQ(QSize(16, 16), texture.size());
    struct PixelCase
    {
        int x, y;
        QColor colour;
    };
    const std::vector<PixelCase> cases = {
        {0, 0, second}, {7, 7, second}, {8, 0, first},  {15, 7, first},
        {0, 8, first},  {7, 15, first}, {8, 8, second}, {15, 15, second},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.colour.rgb(), texture.pixel(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(CheckeredBrushTest, ReinitialiseReleasesTheOldTexture)
{
    const QColor a(1, 2, 3), b(4, 5, 6);
    CheckeredBrush brush(a, b, 2);
    // init moves the brush to a new key: the old entry, whose only user was this brush, is
    // removed, and the new one gets one use.
    brush.init(b, a, 2);
    EXPECT_EQ(nullptr, entryFor(a, b, 2));
    ASSERT_NE(nullptr, entryFor(b, a, 2));
    EXPECT_EQ(1, entryFor(b, a, 2)->useCount);
}
