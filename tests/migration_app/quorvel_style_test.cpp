/*
 * Tests the application's QStyle subclass, as the running application installed it over Fusion:
 * palette, fonts, pixel metrics and hints, compiled-in images, polishing, scroll bar and group box
 * geometry, progress bar animation, arrow drawing, combo box pixmap caching and two-tone bitmaps.
 * Every test reaches the style through the helper that casts QApplication::style(), so an
 * application object must have installed this style before the tests run. Comparisons pin exact
 * numbers and colours, and each table row streams its role, metric or label so a failure names its
 * case.
 */
#include "frelm_core/style_animation.h"
#include "migration_app/quorvel_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

namespace {

// The application's own style, as the application object installed it.
QuorvelStyle &style()
{
    // qobject_cast yields nullptr when the installed style is some other class, and the EXPECT
    // records that failure in the test that asked.
    QuorvelStyle *installed = qobject_cast<QuorvelStyle *>(QApplication::style());
    EXPECT_NE(nullptr, installed);
    return *installed;
}

// Builds a horizontal left-to-right slider option 14 high, the value PM_ScrollBarExtent returns,
// with value and position equal.
QStyleOptionSlider scrollBar(int length, int minimum, int maximum, int pageStep, int position)
{
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, length, 14);
    option.orientation = Qt::Horizontal;
    option.minimum = minimum;
    option.maximum = maximum;
    option.pageStep = pageStep;
    option.sliderPosition = position;
    option.sliderValue = position;
    option.direction = Qt::LeftToRight;
    return option;
}

} // namespace

TEST(QuorvelStyle, IsTheApplicationStyleOverFusion)
{
    // Fusion's object name is compared in lower case, so its capitalisation does not matter.
    EXPECT_EQ(QStringLiteral("fusion"), style().baseStyle()->objectName().toLower());
    // Equal Window colours show that the application palette came from the style's standard
    // palette.
    EXPECT_EQ(style().standardPalette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));
}

TEST(QuorvelStyle, StandardPalette)
{
    const QPalette palette = style().standardPalette();
    // One row per colour role: Active and Inactive must both give the first colour and Disabled
    // the second, so focused and unfocused windows look alike.
    const struct
    {
        QPalette::ColorRole role;
        QColor active;
        QColor disabled;
    } rows[] = {
        {QPalette::Window, QuorvelStyle::white, QuorvelStyle::white},
        {QPalette::WindowText, QuorvelStyle::darkgrey, QuorvelStyle::grey},
        {QPalette::Base, QuorvelStyle::white, QuorvelStyle::lightgrey},
        {QPalette::AlternateBase, QuorvelStyle::lightgrey, QuorvelStyle::whitegrey},
        {QPalette::Text, QuorvelStyle::black, QuorvelStyle::grey},
        {QPalette::Button, QuorvelStyle::lightgrey, QuorvelStyle::whitegrey},
        {QPalette::ButtonText, QuorvelStyle::blue, QuorvelStyle::grey},
        {QPalette::BrightText, QuorvelStyle::washedblue, QuorvelStyle::midgrey},
        {QPalette::Light, QuorvelStyle::white, QuorvelStyle::lightgrey},
        {QPalette::Midlight, QuorvelStyle::whitegrey, QuorvelStyle::lightgrey},
        {QPalette::Mid, QuorvelStyle::midgrey, QuorvelStyle::grey},
        {QPalette::Dark, QuorvelStyle::darkgrey, QuorvelStyle::grey},
        {QPalette::Shadow, QuorvelStyle::black, QuorvelStyle::darkgrey},
        {QPalette::Highlight, QuorvelStyle::washedblue, QuorvelStyle::grey},
        {QPalette::HighlightedText, QuorvelStyle::black, QuorvelStyle::lightgrey},
        {QPalette::Link, QuorvelStyle::blue, QuorvelStyle::grey},
        {QPalette::LinkVisited, QuorvelStyle::darkblue, QuorvelStyle::lightgrey},
        {QPalette::ToolTipBase, QuorvelStyle::lightgrey, QuorvelStyle::lightgrey},
        {QPalette::ToolTipText, QuorvelStyle::darkgrey, QuorvelStyle::darkgrey},
    };
    for (const auto &row : rows) {
        // The role is streamed as an int so a failing row names its role.
        EXPECT_EQ(row.active, palette.color(QPalette::Active, row.role)) << int(row.role);
        EXPECT_EQ(row.active, palette.color(QPalette::Inactive, row.role)) << int(row.role);
        EXPECT_EQ(row.disabled, palette.color(QPalette::Disabled, row.role)) << int(row.role);
    }
    // These colours and the label palette are pinned by exact RGB values, apart from the palette
    // roles above.
    EXPECT_EQ(QColor(0, 128, 255), QuorvelStyle::blue);
    EXPECT_EQ(QColor(48, 127, 191), QuorvelStyle::midblue);
    EXPECT_EQ(QColor(153, 153, 153),
              QuorvelStyle::labelPalette.color(QPalette::Active, QPalette::WindowText));
    EXPECT_EQ(QColor(120, 120, 120),
              QuorvelStyle::labelPalette.color(QPalette::Disabled, QPalette::ButtonText));
}

TEST(QuorvelStyle, Fonts)
{
    EXPECT_EQ(11, QuorvelStyle::standardFont.pointSize());
    EXPECT_EQ(16, QuorvelStyle::titleFont.pointSize());
    EXPECT_EQ(10, QuorvelStyle::smallFont.pointSize());
    // The application font must match the standard font's 11 points.
    EXPECT_EQ(11, QApplication::font().pointSize());
}

TEST(QuorvelStyle, MetricsAndHints)
{
    // Expected values for the Fusion metrics the style overrides, plus its own tab notch metrics.
    const struct
    {
        QStyle::PixelMetric metric;
        int value;
    } metrics[] = {
        {QStyle::PM_DefaultFrameWidth, 1},        {QStyle::PM_ScrollBarExtent, 14},
        {QStyle::PM_ScrollBarSliderMin, 10},      {QStyle::PM_SplitterWidth, 4},
        {QStyle::PM_TabBarTabOverlap, -2},        {QStyle::PM_TabBarTabHSpace, 12},
        {QStyle::PM_TabBarTabVSpace, 17},         {QStyle::PM_TabBarBaseHeight, 0},
        {QStyle::PM_TabBarBaseOverlap, 4},        {QStyle::PM_TabBarTabShiftHorizontal, 0},
        {QStyle::PM_TabBarTabShiftVertical, 0},   {QStyle::PM_TabCloseIndicatorWidth, 12},
        {QStyle::PM_TabCloseIndicatorHeight, 12}, {QuorvelStyle::PM_TabNotchWidth, 14},
        {QuorvelStyle::PM_TabNotchDepth, 8},
    };
    for (const auto &row : metrics)
        EXPECT_EQ(row.value, style().pixelMetric(row.metric)) << int(row.metric);
    // A metric the style does not override must come straight from the base style.
    EXPECT_EQ(style().baseStyle()->pixelMetric(QStyle::PM_ButtonMargin),
              style().pixelMetric(QStyle::PM_ButtonMargin));

    // 132 is Qt::AlignCenter, AlignHCenter 4 plus AlignVCenter 128.
    EXPECT_EQ(132, style().styleHint(QStyle::SH_TabBar_Alignment));
    EXPECT_EQ(1, style().styleHint(QStyle::SH_TabBar_PreferNoArrows));
    // A left click on a slider groove jumps straight to the clicked position.
    EXPECT_EQ(int(Qt::LeftButton), style().styleHint(QStyle::SH_Slider_AbsoluteSetButtons));

    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 24);
    const QSize contents(40, 18);
    // A spin box comes out exactly one pixel shorter than Fusion would make it for the same
    // contents.
    EXPECT_EQ(style().baseStyle()->sizeFromContents(QStyle::CT_SpinBox, &spin, contents).height()
                  - 1,
              style().sizeFromContents(QStyle::CT_SpinBox, &spin, contents).height());
    // Both message box icons must resolve to a real icon.
    EXPECT_FALSE(style().standardIcon(QStyle::SP_MessageBoxInformation).isNull());
    EXPECT_FALSE(style().standardIcon(QStyle::SP_MessageBoxCritical).isNull());
}

TEST(QuorvelStyle, ImagesAreCompiledIn)
{
    const struct
    {
        const char *path;
        QSize size;
    } images[] = {
        {":/style/quorvel_arrow.png", QSize(16, 9)},
        {":/style/quorvel_arrow_disabled.png", QSize(16, 9)},
        {":/style/quorvel_frame_group.png", QSize(138, 30)},
        {":/style/quorvel_frame_tab_north.png", QSize(138, 24)},
        {":/style/quorvel_dialog_overlay.png", QSize(88, 88)},
        {":/style/quorvel_tab_selected.png", QSize(74, 30)},
        {":/style/quorvel_tab_blank.png", QSize(12, 30)},
        {":/style/quorvel_header_tab_selected.png", QSize(48, 90)},
        {":/style/quorvel_header_tab_blank.png", QSize(48, 12)},
        {":/style/close_tab_normal.svg", QSize(24, 24)},
        {":/style/close_tab_down.svg", QSize(24, 24)},
        {":/style/close_tab_hover.svg", QSize(24, 24)},
        {":/style/quorvel_mb_information.svg", QSize(64, 64)},
        {":/style/quorvel_mb_critical.svg", QSize(64, 64)},
    };
    // Images load from the Qt resource system; a missing resource gives a null image that fails
    // the size check, with its path printed.
    for (const auto &image : images)
        EXPECT_EQ(image.size, QImage(QString::fromLatin1(image.path)).size()) << image.path;
}

TEST(QuorvelStyle, Polish)
{
    // NoFocus is set first so that polish is seen raising the tool button to StrongFocus.
    QToolButton button;
    button.setFocusPolicy(Qt::NoFocus);
    style().polish(&button);
    EXPECT_EQ(Qt::StrongFocus, button.focusPolicy());

    QTabBar tabs;
    style().polish(&tabs);
    // Hover is switched on by polish and off again by unpolish, so a widget handed to another
    // style keeps no hover attribute.
    EXPECT_TRUE(tabs.testAttribute(Qt::WA_Hover));
    style().unpolish(&tabs);
    EXPECT_FALSE(tabs.testAttribute(Qt::WA_Hover));
}

TEST(QuorvelStyle, ScrollBarGeometry)
{
    // what labels the failing row; slider is the expected SC_ScrollBarSlider rect.
    struct Row
    {
        const char *what;
        QStyleOptionSlider option;
        QRect slider;
    };
    // The track is the rect less 2 pixels at each end, so 204 wide gives a 200 track from x 2.
    // Half page: page 100 over range 100 plus page 100 is half of 200, so 100 wide. At the end: x
    // is 2 + (200 − 100) × 100 / 100 = 102. No page step gives the 10-pixel PM_ScrollBarSliderMin.
    // With range and page both 0x7FFFFFFF their sum exceeds int, and the expected slider is that
    // same minimum at x 2.
    const Row rows[] = {
        // No range: the slider fills the track less 4 pixels.
        {"no range", scrollBar(200, 5, 5, 10, 5), QRect(2, 0, 196, 14)},
        {"no page step", scrollBar(200, 0, 100, 0, 0), QRect(2, 0, 10, 14)},
        {"half page", scrollBar(204, 0, 100, 100, 0), QRect(2, 0, 100, 14)},
        {"at the end", scrollBar(204, 0, 100, 100, 100), QRect(102, 0, 100, 14)},
        {"huge range", scrollBar(204, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0), QRect(2, 0, 10, 14)},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.slider, style().subControlRect(QStyle::CC_ScrollBar, &row.option,
                                                     QStyle::SC_ScrollBarSlider))
            << row.what;
        // The bar has no arrow buttons: add and sub lines are empty and the groove is the whole
        // rect.
        EXPECT_EQ(QRect(), style().subControlRect(QStyle::CC_ScrollBar, &row.option,
                                                  QStyle::SC_ScrollBarAddLine));
        EXPECT_EQ(QRect(), style().subControlRect(QStyle::CC_ScrollBar, &row.option,
                                                  QStyle::SC_ScrollBarSubLine));
        EXPECT_EQ(row.option.rect, style().subControlRect(QStyle::CC_ScrollBar, &row.option,
                                                          QStyle::SC_ScrollBarGroove));
    }
    // A vertical bar 204 high at its end: the slider starts at y 102 and is 100 high, and the sub
    // page covers everything above it, 0 to 102, the 2-pixel inset included.
    QStyleOptionSlider vertical = scrollBar(0, 0, 100, 100, 100);
    vertical.orientation = Qt::Vertical;
    vertical.rect = QRect(0, 0, 14, 204);
    EXPECT_EQ(QRect(0, 102, 14, 100),
              style().subControlRect(QStyle::CC_ScrollBar, &vertical, QStyle::SC_ScrollBarSlider));
    EXPECT_EQ(QRect(0, 0, 14, 102),
              style().subControlRect(QStyle::CC_ScrollBar, &vertical, QStyle::SC_ScrollBarSubPage));
    // Right to left mirrors position 0 to the far end, x 102, where left to right gives x 2.
    QStyleOptionSlider mirrored = scrollBar(204, 0, 100, 100, 0);
    mirrored.direction = Qt::RightToLeft;
    EXPECT_EQ(QRect(102, 0, 100, 14),
              style().subControlRect(QStyle::CC_ScrollBar, &mirrored, QStyle::SC_ScrollBarSlider));
}

TEST(QuorvelStyle, GroupBoxGeometry)
{
    QStyleOptionGroupBox option;
    option.rect = QRect(0, 0, 200, 100);
    option.text = QStringLiteral("Title");
    option.fontMetrics = QFontMetrics(QuorvelStyle::standardFont);
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The title line is the taller of the radio indicator and the standard font's line height.
    const int title =
        qMax(style().pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), option.fontMetrics.height());
    EXPECT_EQ(option.rect,
              style().subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame));
    // Contents are the rect inset by 6 on the sides and bottom and pushed down by 6 plus the
    // title: 200 − 12 = 188 wide, 100 − 12 − title high.
    EXPECT_EQ(QRect(6, 6 + title, 188, 88 - title),
              style().subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents));
    const QRect label =
        style().subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel);
    // Without a check box the label starts at x 7, one pixel below the top.
    EXPECT_EQ(QPoint(7, 1), label.topLeft());
    // Adding a check box puts the box at x 7 and moves the label right by the indicator width plus
    // 12.
    option.subControls |= QStyle::SC_GroupBoxCheckBox;
    EXPECT_EQ(
        style().pixelMetric(QStyle::PM_IndicatorWidth) + 12,
        style().subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel).left());
    EXPECT_EQ(
        7,
        style().subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox).left());
}

TEST(QuorvelStyle, BusyProgressBarRunsOneAnimation)
{
    QProgressBar bar;
    bar.resize(200, 20);
    // Minimum and maximum both 0 make the bar busy, which the style animates.
    bar.setRange(0, 0);
    QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionProgressBar option;
    option.initFrom(&bar);
    option.rect = QRect(0, 0, 200, 20);
    option.minimum = 0;
    option.maximum = 0;
    option.state |= QStyle::State_Horizontal;

    {
        QPainter painter(&image);
        style().drawControl(QStyle::CE_ProgressBarContents, &option, &painter, &bar);
    }
    // The first busy paint creates an animation that the style keeps for this widget.
    StyleAnimation *first = style().animation(&bar);
    ASSERT_NE(nullptr, first);
    {
        QPainter painter(&image);
        style().drawControl(QStyle::CE_ProgressBarContents, &option, &painter, &bar);
    }
    // A second busy paint reuses that animation instead of starting another.
    EXPECT_EQ(first, style().animation(&bar));

    // Leaving busy mode removes the animation, and 5 of 10 fills the left half: x 50 is in the
    // progress colour, x 150 is not.
    option.maximum = 10;
    option.progress = 5;
    {
        QPainter painter(&image);
        style().drawControl(QStyle::CE_ProgressBarContents, &option, &painter, &bar);
    }
    EXPECT_EQ(nullptr, style().animation(&bar));
    // Half the bar is drawn in the progress colour.
    EXPECT_EQ(QuorvelStyle::blue.rgb(), QColor(image.pixel(50, 10)).rgb());
    EXPECT_NE(QuorvelStyle::blue.rgb(), QColor(image.pixel(150, 10)).rgb());
    // Groove, contents and label all take the whole rect, so the style reserves no margins.
    EXPECT_EQ(option.rect, style().subElementRect(QStyle::SE_ProgressBarGroove, &option));
    EXPECT_EQ(option.rect, style().subElementRect(QStyle::SE_ProgressBarContents, &option));
    EXPECT_EQ(option.rect, style().subElementRect(QStyle::SE_ProgressBarLabel, &option));
}

TEST(QuorvelStyle, ArrowsInTinyRectanglesDrawNothing)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    for (QStyle::PrimitiveElement arrow :
         {QStyle::PE_IndicatorArrowDown, QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowLeft,
          QStyle::PE_IndicatorSpinUp}) {
        // The image is cleared before each arrow so pixels from the previous arrow do not count.
        image.fill(Qt::transparent);
        QStyleOption option;
        option.palette = style().standardPalette();
        // A 1-pixel-wide rect is too narrow for an arrow, and the image must stay fully
        // transparent.
        option.rect = QRect(5, 0, 1, 20);
        {
            QPainter painter(&image);
            style().drawPrimitive(arrow, &option, &painter);
        }
        EXPECT_EQ(image, [] {
            QImage blank(20, 20, QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::transparent);
            return blank;
        }()) << int(arrow);

        // In the full 20 by 20 rect at least one pixel must get some alpha; the loops stop at the
        // first one.
        option.rect = QRect(0, 0, 20, 20);
        {
            QPainter painter(&image);
            style().drawPrimitive(arrow, &option, &painter);
        }
        bool drawn = false;
        for (int y = 0; y < 20 && !drawn; ++y)
            for (int x = 0; x < 20 && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << int(arrow);
    }
}

TEST(QuorvelStyle, ComboBoxIsPaintedOnceThenCached)
{
    // The global cache is cleared so the key cannot be left over from an earlier test.
    QPixmapCache::clear();
    QComboBox combo;
    combo.resize(120, 24);
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.rect = QRect(0, 0, 120, 24);
    option.subControls = QStyle::SC_All;
    // Rebuilds the key the combo box pixmap is expected under: the unique name, plus -enabled when
    // the option is enabled.
    const QString key =
        QuorvelStyle::uniqueName(QStringLiteral("combobox"), &option, option.rect.size())
        + ((option.state & QStyle::State_Enabled) ? QStringLiteral("-enabled") : QString());
    QPixmap cached;
    EXPECT_FALSE(QPixmapCache::find(key, &cached));

    QImage first(120, 24, QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::transparent);
    {
        QPainter painter(&first);
        style().drawComplexControl(QStyle::CC_ComboBox, &option, &painter, &combo);
    }
    // The first draw must have stored the pixmap under that key.
    ASSERT_TRUE(QPixmapCache::find(key, &cached));
    const qint64 cacheKey = cached.cacheKey();
    QImage second(120, 24, QImage::Format_ARGB32_Premultiplied);
    second.fill(Qt::transparent);
    {
        QPainter painter(&second);
        style().drawComplexControl(QStyle::CC_ComboBox, &option, &painter, &combo);
    }
    ASSERT_TRUE(QPixmapCache::find(key, &cached));
    // An unchanged cacheKey shows the second draw reused the stored pixmap instead of storing a
    // new one, and both draws give the same image.
    EXPECT_EQ(cacheKey, cached.cacheKey());
    EXPECT_EQ(first, second);
}

TEST(QuorvelStyle, UniqueNameCarriesTheOptionState)
{
    QStyleOption plain;
    plain.state = QStyle::State_Enabled;
    plain.direction = Qt::LeftToRight;
    // The name must end with the width 16 and height 32 written in hex, 10 and 20.
    const QString name = QuorvelStyle::uniqueName(QStringLiteral("k"), &plain, QSize(16, 32));
    EXPECT_TRUE(name.startsWith(QStringLiteral("k10")));
    EXPECT_TRUE(name.contains(QStringLiteral("0u")));
    EXPECT_TRUE(name.endsWith(QStringLiteral("1020")));
    QStyleOption other = plain;
    other.state |= QStyle::State_Sunken;
    // A different state, or a size one pixel off, gives a different name, so such pixmaps never
    // share a cache entry.
    EXPECT_NE(name, QuorvelStyle::uniqueName(QStringLiteral("k"), &other, QSize(16, 32)));
    EXPECT_NE(name, QuorvelStyle::uniqueName(QStringLiteral("k"), &plain, QSize(16, 33)));
}

TEST(QuorvelStyle, TwoToneBitmaps)
{
    const QColor background(Qt::white);
    const QColor foreground(Qt::red);
    const QImage bars =
        QuorvelStyle::createTwoTone(QuorvelStyle::BitmapBars, background, foreground).toImage();
    ASSERT_EQ(QSize(16, 16), bars.size());
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Bars are three pairs of rows, 3–4, 7–8 and 11–12, each spanning columns 2 to 13;
            // every other pixel is background.
            const bool onBar =
                (y == 3 || y == 4 || y == 7 || y == 8 || y == 11 || y == 12) && x >= 2 && x <= 13;
            // Or-ing in 0xFF000000 makes alpha opaque, so only the RGB channels decide the match
            // with QColor::rgb.
            EXPECT_EQ(onBar ? foreground.rgb() : background.rgb(), bars.pixel(x, y) | 0xFF000000u)
                << x << "," << y;
        }
    }
    const QImage squares =
        QuorvelStyle::createTwoTone(QuorvelStyle::BitmapSquares, background, foreground).toImage();
    ASSERT_EQ(QSize(16, 16), squares.size());
    // Sample points of the squares pattern, with set meaning the pixel takes the foreground
    // colour.
    const struct
    {
        int x, y;
        bool set;
    } pixels[] = {{2, 2, true},   {6, 2, true},    {2, 6, true},  {4, 4, false}, {9, 9, true},
                  {13, 13, true}, {11, 11, false}, {7, 7, false}, {0, 0, false}, {9, 2, true}};
    for (const auto &pixel : pixels)
        EXPECT_EQ(pixel.set ? foreground.rgb() : background.rgb(),
                  squares.pixel(pixel.x, pixel.y) | 0xFF000000u)
            << pixel.x << "," << pixel.y;
    // Ids 2 and -1 name no bitmap and yield a null pixmap.
    EXPECT_TRUE(QuorvelStyle::createTwoTone(2, background, foreground).isNull());
    EXPECT_TRUE(QuorvelStyle::createTwoTone(-1, background, foreground).isNull());
}
