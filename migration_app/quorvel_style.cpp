/*
 * Gives the application its own look as a Qt proxy style over the toolkit's Fusion style, with a
 * custom palette, fonts and metrics and custom drawing for tabs, progress bars, indicators,
 * frames, combo boxes, scroll bars and group boxes; every other element passes to Fusion. The
 * constructor fills the standard palette and the shared label palette and fonts. The
 * drawPrimitive, drawControl and drawComplexControl entry points dispatch to helpers that read
 * pixelMetric, subElementRect and subControlRect, so painting matches the layout reported to
 * widgets. Tinted arrows and combo box renderings are kept in QPixmapCache under keys built from
 * option state, and busy progress bars keep one animation per widget in m_animations, which the
 * style starts, stops and deletes.
 */
#include "migration_app/quorvel_style.h"

#include "frelm_core/gui_utils.h"
#include "frelm_core/style_animation.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtMath>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

// The style's images live in a resource file compiled into the static library; a static
// library's resource initialiser is only kept when something refers to it.
static void initialiseStyleResources()
{
    // A function-local static runs its initialiser once, on the first call, so building several
    // styles registers the resource only once.
    static const bool done = [] {
        Q_INIT_RESOURCE(quorvel_style);
        return true;
    }();
    (void)done;
}

// Named colours shared by the palette set-up and the painting code; as static members they are the
// same for every instance.
const QColor QuorvelStyle::white(253, 253, 253);
const QColor QuorvelStyle::black(0, 0, 0);
const QColor QuorvelStyle::whitegrey(242, 242, 242);
const QColor QuorvelStyle::lightgrey(230, 230, 230);
const QColor QuorvelStyle::grey(192, 192, 192);
const QColor QuorvelStyle::midgrey(153, 153, 153);
const QColor QuorvelStyle::darkgrey(77, 77, 77);
const QColor QuorvelStyle::blue(0, 128, 255);
const QColor QuorvelStyle::darkblue(44, 104, 153);
const QColor QuorvelStyle::washedblue(192, 227, 255);
const QColor QuorvelStyle::midblue(48, 127, 191);

// These are static and reassigned by every constructor call, so they hold the values of the most
// recently constructed style.
QPalette QuorvelStyle::labelPalette;
QFont QuorvelStyle::smallFont;
QFont QuorvelStyle::standardFont;
QFont QuorvelStyle::titleFont;

namespace {

const char *const kArrowImage = ":/style/quorvel_arrow.png";
const char *const kArrowDisabledImage = ":/style/quorvel_arrow_disabled.png";
const char *const kGroupFrameImage = ":/style/quorvel_frame_group.png";
const char *const kTabFrameImage = ":/style/quorvel_frame_tab_north.png";

bool isVerticalTab(QTabBar::Shape shape)
{
    // Covers East and West of both the rounded and the triangular kinds; tabLayout and
    // drawTabLabel use it to switch to rotated coordinates.
    return shape == QTabBar::RoundedEast || shape == QTabBar::RoundedWest
           || shape == QTabBar::TriangularEast || shape == QTabBar::TriangularWest;
}

bool isRoundedTab(QTabBar::Shape shape)
{
    // drawControl draws its own tab shape only for these; triangular tabs keep Fusion's shape.
    return shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth
           || shape == QTabBar::RoundedEast || shape == QTabBar::RoundedWest;
}

QPen outlinePen(const QColor &colour, qreal width = 1.0)
{
    // Every outline in this style is drawn with this solid pen, square-capped and bevel-joined.
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// The tint of the toolkit's own Fusion style: the image's green is its grey level and the
// blue-red difference its colour shift.
QImage colouriseImage(const QImage &source, const QColor &colour)
{
    // Premultiplied format requires each colour channel to stay at or below alpha, which is why
    // channel() clamps to newAlpha.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int red = colour.red();
    const int green = colour.green();
    const int blue = colour.blue();
    const int alpha = colour.alpha();
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int greyLevel = qGreen(pixel);
            const int difference = qBlue(pixel) - qRed(pixel);
            // The pixel's alpha is scaled by the tint's alpha: pixel alpha 200 with tint alpha 128
            // gives 200 * 128 / 255 = 100.
            const int newAlpha = qAlpha(pixel) * alpha / 255;
            const auto channel = [&](int tint) {
                // Worked example: grey level 120, blue-red difference 40 and tint channel 128 give
                // 120 + 40 * 128 / 255 = 140 (integer division), then clamped to the new alpha and
                // to 0..255.
                return qBound(0, qMin(greyLevel + difference * tint / 255, newAlpha), 255);
            };
            line[x] = qRgba(channel(red), channel(green), channel(blue), newAlpha);
        }
    }
    return image;
}

QPixmap tintedArrow(const QString &path, const QColor &colour, int angle)
{
    // The key joins the image path, the tint's ARGB in hex and the angle, so each tint and
    // rotation of an image gets its own cache entry.
    const QString key = QStringLiteral("$quorvel-colourised-") + path
                        + QString::number(colour.rgba(), 16) + QString::number(angle);
    QPixmap pixmap;
    // On a cache miss the image is loaded, tinted, rotated and cached; an image that fails to load
    // ends as a null pixmap, which drawArrow checks before drawing.
    if (!QPixmapCache::find(key, &pixmap)) {
        QImage image = colouriseImage(QImage(path), colour);
        // Angle 0 skips the transform; other angles rotate with smooth filtering.
        if (angle != 0)
            image = image.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

// A capsule inside the rectangle, its corner radius half its short side.
QPainterPath capsule(const QRectF &rect)
{
    QPainterPath path;
    // A 100 by 14 rectangle gets radius 7, so its short ends are full half circles; scroll bar
    // handles and progress grooves use this shape.
    const qreal radius = qMin(rect.width(), rect.height()) / 2.0;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// QProxyStyle takes ownership of the Fusion style created here and forwards every call not
// overridden below to it.
QuorvelStyle::QuorvelStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    // Registers the compiled-in images before any ":/style/" path below is loaded.
    initialiseStyleResources();

    // One palette role: its colour for all groups and an optional separate colour for the disabled
    // group.
    struct RoleColours
    {
        QPalette::ColorRole role;
        QColor all;
        QColor disabled; // invalid: the same as all groups
    };
    const RoleColours roles[] = {
        {QPalette::Window, white, white},
        {QPalette::WindowText, darkgrey, grey},
        {QPalette::Base, white, lightgrey},
        {QPalette::AlternateBase, lightgrey, whitegrey},
        {QPalette::Text, black, grey},
        {QPalette::Button, lightgrey, whitegrey},
        {QPalette::ButtonText, blue, grey},
        {QPalette::BrightText, washedblue, midgrey},
        {QPalette::Light, white, lightgrey},
        {QPalette::Midlight, whitegrey, lightgrey},
        {QPalette::Mid, midgrey, grey},
        {QPalette::Dark, darkgrey, grey},
        {QPalette::Shadow, black, darkgrey},
        {QPalette::Highlight, washedblue, grey},
        {QPalette::HighlightedText, black, lightgrey},
        {QPalette::Link, blue, grey},
        {QPalette::LinkVisited, darkblue, lightgrey},
        {QPalette::ToolTipBase, lightgrey, QColor()},
        {QPalette::ToolTipText, darkgrey, QColor()},
    };
    // All is set first because it overwrites every group, Disabled included; the disabled colour
    // set after it then stays in place.
    for (const RoleColours &entry : roles) {
        m_standardPalette.setBrush(QPalette::All, entry.role, QBrush(entry.all));
        // Entries with an invalid disabled colour (the tool tip roles) keep the all-groups colour
        // when disabled.
        if (entry.disabled.isValid())
            m_standardPalette.setBrush(QPalette::Disabled, entry.role, QBrush(entry.disabled));
    }

    // The label palette starts from a default QPalette and greys only the three text roles: 153
    // when active or inactive, a darker 120 when disabled.
    labelPalette = QPalette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        labelPalette.setColor(QPalette::Active, role, QColor(153, 153, 153));
        labelPalette.setColor(QPalette::Inactive, role, QColor(153, 153, 153));
        labelPalette.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    }

    // standardFont starts from the application font, smallFont from a default QFont. The title
    // size is truncated: 11 * 1.5 = 16.5 gives 16 points.
    standardFont = QApplication::font();
    standardFont.setPointSize(11);
    smallFont = QFont();
    smallFont.setPointSize(10);
    titleFont = standardFont;
    titleFont.setPointSize(static_cast<int>(standardFont.pointSize() * 1.5));
}

QuorvelStyle::~QuorvelStyle()
{
    // Entries whose animation was already destroyed read null through QPointer and are skipped;
    // the live ones are stopped and then deleted here.
    for (const QPointer<StyleAnimation> &animation : qAsConst(m_animations)) {
        if (animation) {
            animation->stop();
            delete animation.data();
        }
    }
}

void QuorvelStyle::polish(QWidget *widget)
{
    // Fusion polishes the widget first, so the settings below override its choices.
    QProxyStyle::polish(widget);
    // Matched by class name through inherits(), so the class and any subclass of it get a white
    // background with blue selection, turning grey when disabled.
    if (widget->inherits("SegmentedControl")) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, white);
        palette.setColor(QPalette::Highlight, blue);
        palette.setColor(QPalette::Button, blue);
        palette.setColor(QPalette::Light, lightgrey);
        palette.setColor(QPalette::Text, blue);
        palette.setColor(QPalette::HighlightedText, white);
        palette.setColor(QPalette::Disabled, QPalette::Highlight, grey);
        palette.setColor(QPalette::Disabled, QPalette::Button, grey);
        palette.setColor(QPalette::Disabled, QPalette::Text, grey);
        palette.setColor(QPalette::Disabled, QPalette::HighlightedText, white);
        widget->setPalette(palette);
    } else if (qobject_cast<QToolButton *>(widget)) {
        // Tool buttons take focus from both the keyboard and mouse clicks.
        widget->setFocusPolicy(Qt::StrongFocus);
    } else if (qobject_cast<QTabBar *>(widget)) {
        // With hover enabled the tab bar repaints on mouse movement, so State_MouseOver reaches
        // drawTabShape; unpolish turns it off again.
        widget->setAttribute(Qt::WA_Hover);
    }
}

void QuorvelStyle::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
    if (qobject_cast<QTabBar *>(widget))
        widget->setAttribute(Qt::WA_Hover, false);
}

QPalette QuorvelStyle::standardPalette() const
{
    // The palette filled in by the constructor.
    return m_standardPalette;
}

int QuorvelStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                              const QWidget *widget) const
{
    // Scroll bar and splitter sizes scale with the screen through Frelm::dpiScaled; the other
    // values are fixed pixels.
    switch (metric) {
    case PM_DefaultFrameWidth: return 1;
    case PM_ScrollBarExtent: return static_cast<int>(Frelm::dpiScaled(14));
    case PM_ScrollBarSliderMin: return static_cast<int>(Frelm::dpiScaled(10));
    case PM_SplitterWidth: return static_cast<int>(Frelm::dpiScaled(4));
    case PM_TabBarTabOverlap: return -2;
    case PM_TabBarTabHSpace: return 12;
    case PM_TabBarTabVSpace: return 17;
    case PM_TabBarBaseHeight: return 0;
    // The tab pane is pulled up by this many pixels under the tab bar in subElementRect.
    case PM_TabBarBaseOverlap: return 4;
    // Zero shifts keep a selected tab in place, so the shift arithmetic in tabLayout and
    // subElementRect adds nothing.
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical: return 0;
    case PM_TabCloseIndicatorWidth:
    case PM_TabCloseIndicatorHeight: return 12;
    default: break;
    }
    // Notch width and depth size the V cut into a selected tab in drawTabShape and the room
    // tabLayout and subElementRect keep clear of it.
    if (metric == PM_TabNotchWidth)
        return 14;
    if (metric == PM_TabNotchDepth)
        return 8;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int QuorvelStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    switch (hint) {
    // Tabs are centred along the bar, scroll arrows are avoided where possible, and a left click
    // on a slider moves it straight to the click point.
    case SH_TabBar_Alignment: return Qt::AlignCenter;
    case SH_TabBar_PreferNoArrows: return 1;
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize QuorvelStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                     const QSize &size, const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Spin boxes are one pixel shorter than Fusion would make them.
    if (type == CT_SpinBox)
        result.setHeight(result.height() - 1);
    return result;
}

QIcon QuorvelStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    // Only the information and critical message box icons are replaced, with SVGs from the style's
    // resources.
    switch (standardIcon) {
    case SP_MessageBoxInformation:
        return QIcon(QStringLiteral(":/style/quorvel_mb_information.svg"));
    case SP_MessageBoxCritical: return QIcon(QStringLiteral(":/style/quorvel_mb_critical.svg"));
    default: return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

QString QuorvelStyle::uniqueName(const QString &key, const QStyleOption *option, const QSize &size)
{
    // Builds a cache key from the option's state, direction, active sub-controls (a literal "0u"
    // for non-complex options), palette cache key and size, all in hex where given in hex.
    const QStyleOptionComplex *complexOption =
        qstyleoption_cast<const QStyleOptionComplex *>(option);
    QString name = key + QString::number(uint(option->state), 16)
                   + QString::number(uint(option->direction), 16);
    name += complexOption ? QString::number(uint(complexOption->activeSubControls))
                          : QStringLiteral("0u");
    // The palette's cache key changes when the palette changes, so a recoloured widget gets a
    // fresh rendering rather than a stale cached one.
    name += QString::number(option->palette.cacheKey(), 16)
            + QString::number(uint(size.width()), 16) + QString::number(uint(size.height()), 16);
    // Spin boxes also add button symbols, enabled steps and frame, which change how they look.
    if (const QStyleOptionSpinBox *spinBox =
            qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
        name += QString::number(uint(spinBox->buttonSymbols), 16)
                + QString::number(uint(spinBox->stepEnabled), 16)
                + QLatin1Char(spinBox->frame ? '1' : '0');
    }
    return name;
}

void QuorvelStyle::tabLayout(const QStyleOptionTab *option, const QWidget *widget, QRect *textRect,
                             QRect *iconRect) const
{
    // Produces the text and icon rectangles for a tab label. Vertical tabs are laid out in the
    // rotated frame that drawTabLabel sets up, with width and height swapped and the origin at
    // 0,0.
    QRect rect = option->rect;
    const bool vertical = isVerticalTab(option->shape);
    if (vertical)
        rect.setRect(0, 0, rect.height(), rect.width()); // drawn through a rotated painter

    int verticalShift = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
    const int horizontalShift = pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
    const int hPadding = pixelMetric(PM_TabBarTabHSpace, option, widget) / 2;
    const int vPadding = pixelMetric(PM_TabBarTabVSpace, option, widget) / 2;
    // South tabs are flipped relative to north ones, so the vertical shift changes sign.
    if (option->shape == QTabBar::RoundedSouth || option->shape == QTabBar::TriangularSouth)
        verticalShift = -verticalShift;
    // Example for a north tab of 100 by 30 at 0,0 with this style's metrics: paddings 6 and 8 and
    // zero shifts turn it into left 6, top -8, right 93, bottom 37, and the notch below then
    // brings the bottom to 29.
    rect.adjust(hPadding, verticalShift - vPadding, horizontalShift - hPadding, vPadding);
    // A selected tab takes back its shift; with zero shifts this changes nothing.
    if (option->state & State_Selected) {
        rect.setTop(rect.top() - verticalShift);
        rect.setRight(rect.right() - horizontalShift);
    }

    // Keep the text clear of the notch on the pane side.
    const int notchDepth = pixelMetric(PM_TabNotchDepth, option, widget);
    if (option->shape == QTabBar::RoundedNorth || option->shape == QTabBar::TriangularNorth)
        rect.setBottom(rect.bottom() - notchDepth);
    else if (option->shape == QTabBar::RoundedSouth || option->shape == QTabBar::TriangularSouth)
        rect.setTop(rect.top() + notchDepth);

    // Room for each side button plus a 4 pixel gap; vertical tabs use the button height, since the
    // rectangle is in rotated coordinates.
    if (!option->leftButtonSize.isEmpty())
        rect.setLeft(
            rect.left() + 4
            + (vertical ? option->leftButtonSize.height() : option->leftButtonSize.width()));
    if (!option->rightButtonSize.isEmpty())
        rect.setRight(
            rect.right() - 4
            - (vertical ? option->rightButtonSize.height() : option->rightButtonSize.width()));

    if (!option->icon.isNull()) {
        QSize iconSize = option->iconSize;
        // An invalid icon size falls back to the small icon metric.
        if (!iconSize.isValid()) {
            const int extent = pixelMetric(PM_SmallIconSize, option, widget);
            iconSize = QSize(extent, extent);
        }
        // The icon may be smaller than requested but is never allowed larger; it sits at the left
        // edge, centred vertically, and the text starts 4 pixels after it.
        QSize tabIconSize = option->icon.actualSize(
            iconSize, (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
            (option->state & State_Selected) ? QIcon::On : QIcon::Off);
        tabIconSize = tabIconSize.boundedTo(iconSize);
        *iconRect = QRect(rect.left(), rect.center().y() - tabIconSize.height() / 2,
                          tabIconSize.width(), tabIconSize.height());
        // Right-to-left mirroring applies only to horizontal tabs; vertical ones are in the
        // rotated frame and are not mirrored.
        if (!vertical)
            *iconRect = visualRect(option->direction, option->rect, *iconRect);
        rect.setLeft(rect.left() + tabIconSize.width() + 4);
    }
    if (!vertical)
        rect = visualRect(option->direction, option->rect, rect);
    *textRect = rect;
}

StyleAnimation *QuorvelStyle::animation(const QObject *target) const
{
    // Null both when the target has no entry and when its animation has already been destroyed.
    const auto it = m_animations.constFind(target);
    return it == m_animations.constEnd() ? nullptr : it.value().data();
}

void QuorvelStyle::startAnimation(StyleAnimation *animation) const
{
    // Any earlier animation for the same target is stopped and dropped first, so each target has
    // at most one; the style then owns this one until stopAnimation or the destructor.
    const QObject *target = animation->target();
    stopAnimation(target);
    m_animations.insert(target, animation);
    animation->start();
}

void QuorvelStyle::stopAnimation(const QObject *target) const
{
    // A target without an entry is ignored. A live animation is stopped and handed to deleteLater,
    // which destroys it once control returns to the event loop; the entry is erased either way.
    const auto it = m_animations.find(target);
    if (it == m_animations.end())
        return;
    if (StyleAnimation *running = it.value().data()) {
        running->stop();
        running->deleteLater();
    }
    m_animations.erase(it);
}

QPixmap QuorvelStyle::createTwoTone(int bitmap, const QColor &background, const QColor &foreground)
{
    // Draws one of the known 16 by 16 pictures into a mono bitmap, index 0 white and index 1
    // black, then hands it to the pixmap overload for recolouring.
    QImage image(16, 16, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    if (bitmap == BitmapBars) {
        // Three bars two pixels tall, at rows 3-4, 7-8 and 11-12, across columns 2 to 13.
        for (int top : {3, 7, 11}) {
            for (int y = top; y < top + 2; ++y) {
                for (int x = 2; x <= 13; ++x)
                    image.setPixel(x, y, 1);
            }
        }
    } else if (bitmap == BitmapSquares) {
        // Four square outlines of 5 by 5 pixels with top-left corners at (2,2), (9,2), (2,9) and
        // (9,9); each pass of i sets one pixel on all four edges.
        for (const QPoint &corner : {QPoint(2, 2), QPoint(9, 2), QPoint(2, 9), QPoint(9, 9)}) {
            for (int i = 0; i < 5; ++i) {
                image.setPixel(corner.x() + i, corner.y(), 1);
                image.setPixel(corner.x() + i, corner.y() + 4, 1);
                image.setPixel(corner.x(), corner.y() + i, 1);
                image.setPixel(corner.x() + 4, corner.y() + i, 1);
            }
        }
    } else {
        // An unknown bitmap id gives a null pixmap.
        return QPixmap();
    }
    return createTwoTone(QPixmap::fromImage(image), background, foreground);
}

QPixmap QuorvelStyle::createTwoTone(const QPixmap &source, const QColor &background,
                                    const QColor &foreground)
{
    // A null source gives a null pixmap.
    if (source.isNull())
        return QPixmap();
    // The set pixels are the opaque dark ones (colour 1 of a bitmap).
    const QImage sourceImage = source.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage result(sourceImage.size(), QImage::Format_ARGB32);
    // Every pixel starts as the background; for example a black bitmap pixel (grey 0, alpha 255)
    // becomes the foreground and a white one stays background.
    result.fill(background);
    for (int y = 0; y < sourceImage.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(sourceImage.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < sourceImage.width(); ++x) {
            if (qAlpha(in[x]) >= 128 && qGray(in[x]) < 128)
                out[x] = foreground.rgba();
        }
    }
    return QPixmap::fromImage(result);
}

// ---------------------------------------------------------------------------------------------
// Primitives

void QuorvelStyle::drawArrow(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter) const
{
    // Rectangles under 2 pixels on either side draw nothing.
    const QRect rect = option->rect;
    if (rect.width() < 2 || rect.height() < 2)
        return;
    // Down and spin-down arrows use the image as it stands; the others rotate it by these angles.
    int angle = 0;
    switch (element) {
    case PE_IndicatorArrowLeft: angle = 90; break;
    case PE_IndicatorArrowRight: angle = -90; break;
    case PE_IndicatorArrowUp:
    case PE_IndicatorSpinUp: angle = 180; break;
    default: break;
    }
    // The disabled arrow image serves for every state, tinted with WindowText, so the palette
    // group in the option (disabled or not) chooses the colour.
    const QPixmap arrow = tintedArrow(QString::fromLatin1(kArrowDisabledImage),
                                      option->palette.color(QPalette::WindowText), angle);
    if (arrow.isNull())
        return;
    // The arrow is never scaled up: a 20 by 12 rectangle with a 16 by 16 image gives side 12,
    // drawn 12 by 12 and centred.
    const int side = qMin(qMin(rect.width(), rect.height()), qMin(arrow.width(), arrow.height()));
    const QSize size = arrow.size().scaled(side, side, Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect.center());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, arrow);
    painter->restore();
}

void QuorvelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    const QPalette &palette = option->palette;
    switch (element) {
    case PE_Frame:
        // Frames of combo box popups, matched by class name, are drawn as a raised menu panel;
        // every other plain frame is a flat Midlight fill.
        if (widget
            && (widget->inherits("QComboBoxPrivateContainer")
                || widget->inherits("ShowMoreComboBoxPopup"))) {
            QStyleOption raised(*option);
            raised.state |= State_Raised;
            drawPrimitive(PE_PanelMenu, &raised, painter, widget);
        } else {
            painter->fillRect(option->rect, palette.brush(QPalette::Midlight));
        }
        return;
    case PE_FrameFocusRect:
        // A focus rectangle is drawn only when focus came from the keyboard: a LinkVisited outline
        // at alpha 80 over a Highlight fill at alpha 30.
        if (qstyleoption_cast<const QStyleOptionFocusRect *>(option)
            && (option->state & State_KeyboardFocusChange)) {
            QColor outline = palette.color(QPalette::LinkVisited);
            outline.setAlpha(80);
            QColor fill = palette.color(QPalette::Highlight);
            fill.setAlpha(30);
            painter->save();
            painter->setPen(outlinePen(outline));
            painter->setBrush(fill);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        return;
    // Default-button frames and the tab bar base are not drawn at all.
    case PE_FrameDefaultButton:
    case PE_FrameTabBarBase: return;
    case PE_FrameGroupBox: {
        QRect rect = option->rect;
        // The frame image starts below the title line, whose height is the larger of the radio
        // indicator height and the font height, so the title sits above the frame.
        const int titleHeight = qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                     option->fontMetrics.height());
        rect.setTop(rect.top() + titleHeight);
        // qDrawBorderPixmap keeps the margin strips of the image unscaled and stretches its middle
        // to fit the rectangle.
        qDrawBorderPixmap(painter, rect, QMargins(66, 18, 66, 6),
                          QPixmap(QString::fromLatin1(kGroupFrameImage)));
        return;
    }
    // The tab pane frame uses the same border-image scheme with a 2 pixel top margin.
    case PE_FrameTabWidget:
        qDrawBorderPixmap(painter, option->rect, QMargins(66, 2, 66, 6),
                          QPixmap(QString::fromLatin1(kTabFrameImage)));
        return;
    // Menu frames are an outline only; menu panels add a Base fill. The -1 adjustment keeps the
    // one-pixel outline inside the rectangle.
    case PE_FrameMenu:
        painter->save();
        painter->setPen(outlinePen(palette.color(QPalette::Dark)));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case PE_PanelMenu:
        painter->save();
        painter->setPen(outlinePen(palette.color(QPalette::Dark)));
        painter->setBrush(palette.brush(QPalette::Base));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
    case PE_IndicatorSpinDown:
    case PE_IndicatorSpinUp: drawArrow(element, option, painter); return;
    case PE_IndicatorCheckBox: {
        // Fill is Button while pressed and Base otherwise; the outline turns to Shadow only for
        // keyboard focus.
        const QRect rect = option->rect.adjusted(0, 0, -1, -1);
        painter->save();
        painter->setBrush(
            palette.brush((option->state & State_Sunken) ? QPalette::Button : QPalette::Base));
        painter->setPen(outlinePen(palette.color(
            (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)
                ? QPalette::Shadow
                : QPalette::Dark)));
        painter->drawRect(rect);
        // A partially checked box shows a filled square inset 3 pixels; a checked box shows a
        // tick.
        if (option->state & State_NoChange) {
            painter->setPen(outlinePen(palette.color(QPalette::Highlight)));
            painter->setBrush(palette.brush(QPalette::ButtonText));
            painter->drawRect(rect.adjusted(3, 3, -3, -3));
        } else if (option->state & State_On) {
            const qreal w = rect.width();
            const qreal h = rect.height();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(palette.color(QPalette::ButtonText), 2, Qt::SolidLine,
                                 Qt::SquareCap, Qt::BevelJoin));
            painter->setBrush(Qt::NoBrush);
            painter->translate(rect.topLeft() + QPointF(-0.8, 0.5));
            // For a 13 by 13 option rectangle, w and h are 12 and the tick runs through (5, 6),
            // (6, 10) and (9.5, 3), shifted by the small offset above.
            const QPointF tick[] = {QPointF(5, h / 2), QPointF(w / 2, h - 2), QPointF(w - 2.5, 3)};
            painter->drawPolyline(tick, 3);
        }
        painter->restore();
        return;
    }
    case PE_IndicatorRadioButton: {
        // The circle has a fixed radius of 6.5 around the rectangle's centre moved by (1, 1),
        // whatever the rectangle's size; the checked dot has radius 2.8.
        const QPointF centre = QRectF(option->rect).center() + QPointF(1, 1);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(
            palette.brush((option->state & State_Sunken) ? QPalette::Button : QPalette::Base));
        painter->setPen(outlinePen(palette.color(
            (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)
                ? QPalette::Shadow
                : QPalette::Dark)));
        painter->drawEllipse(centre, 6.5, 6.5);
        if (option->state & State_On) {
            painter->setPen(outlinePen(palette.color(QPalette::Highlight)));
            painter->setBrush(palette.brush(QPalette::ButtonText));
            painter->drawEllipse(centre, 2.8, 2.8);
        }
        painter->restore();
        return;
    }
    case PE_IndicatorTabClose: {
        // Built once for all calls: the normal image, the pressed image as the On state and the
        // hover image as the Active mode.
        static const QIcon closeIcon = [] {
            QIcon icon;
            icon.addFile(QStringLiteral(":/style/close_tab_normal.svg"), QSize(), QIcon::Normal,
                         QIcon::Off);
            icon.addFile(QStringLiteral(":/style/close_tab_down.svg"), QSize(), QIcon::Normal,
                         QIcon::On);
            icon.addFile(QStringLiteral(":/style/close_tab_hover.svg"), QSize(), QIcon::Active,
                         QIcon::Off);
            return icon;
        }();
        // The icon is square, no larger than the small icon metric, and centred in the rectangle.
        const int side = qMin(qMin(option->rect.width(), option->rect.height()),
                              pixelMetric(PM_SmallIconSize, option, widget));
        // Disabled unless raised, sunken or selected; raised and enabled means hovered and picks
        // Active, and sunken picks the pressed image.
        QIcon::Mode mode = QIcon::Disabled;
        if (option->state & (State_Raised | State_Sunken | State_Selected))
            mode = QIcon::Normal;
        if ((option->state & State_Raised) && (option->state & State_Enabled))
            mode = QIcon::Active;
        const QIcon::State state = (option->state & State_Sunken) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = closeIcon.pixmap(QSize(side, side), mode, state);
        QRect target(QPoint(0, 0), QSize(side, side));
        target.moveCenter(option->rect.center());
        painter->drawPixmap(target, pixmap);
        return;
    }
    default: break;
    }
    // Every element not handled above is drawn by Fusion.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// ---------------------------------------------------------------------------------------------
// Controls

void QuorvelStyle::drawTabShape(const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    // drawControl calls this only after checking the option is a tab, so the cast is not checked
    // here.
    const QStyleOptionTab *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QRect rect = tab->rect;
    // West and East tabs are drawn as North tabs through a rotated painter.
    if (tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::RoundedEast) {
        const QPointF centre = QRectF(rect).center();
        painter->translate(centre);
        painter->rotate(tab->shape == QTabBar::RoundedWest ? -90 : 90);
        painter->translate(-centre);
        // The swapped rectangle is centred on the tab's centre, so in the rotated frame it covers
        // the same area as the tab.
        rect = QRect(0, 0, rect.height(), rect.width());
        rect.moveCenter(tab->rect.center());
    }
    // A selected tab is filled with Dark, with a V-shaped notch cut into its pane-side edge: for a
    // centre x of 50, width 14 and depth 8 the notch runs from 57 to 43 with its point 8 pixels
    // in. Rotated West and East tabs take the north branch.
    if (tab->state & State_Selected) {
        const int notchWidth = pixelMetric(PM_TabNotchWidth, option, widget);
        const int notchDepth = pixelMetric(PM_TabNotchDepth, option, widget);
        const qreal middle = QRectF(rect).center().x();
        QPolygonF polygon;
        const QRectF r(rect);
        if (tab->shape == QTabBar::RoundedSouth) {
            polygon << r.bottomLeft() << r.bottomRight() << r.topRight()
                    << QPointF(middle + notchWidth / 2.0, r.top())
                    << QPointF(middle, r.top() + notchDepth)
                    << QPointF(middle - notchWidth / 2.0, r.top()) << r.topLeft();
        } else {
            polygon << r.topLeft() << r.topRight() << r.bottomRight()
                    << QPointF(middle + notchWidth / 2.0, r.bottom())
                    << QPointF(middle, r.bottom() - notchDepth)
                    << QPointF(middle - notchWidth / 2.0, r.bottom()) << r.bottomLeft();
        }
        painter->setBrush(tab->palette.brush(QPalette::Dark));
        painter->drawPolygon(polygon);
    } else {
        // Unselected tabs are a plain fill, Midlight while hovered and enabled, Button otherwise.
        const bool hovered = (tab->state & State_MouseOver) && (tab->state & State_Enabled);
        painter->fillRect(rect,
                          tab->palette.brush(hovered ? QPalette::Midlight : QPalette::Button));
    }
    painter->restore();
}

void QuorvelStyle::drawTabLabel(const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    // Called only after drawControl has checked the cast.
    const QStyleOptionTab *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    QRect textRect;
    QRect iconRect;
    tabLayout(tab, widget, &textRect, &iconRect);
    painter->save();
    // Moves the origin to the tab's top-right corner (East) or bottom-left corner (West) and
    // rotates, so the 0,0-based rotated rectangles from tabLayout land on the tab.
    if (isVerticalTab(tab->shape)) {
        const QRect rect = tab->rect;
        const bool east =
            tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast;
        const int x = east ? rect.x() + rect.width() : rect.x();
        const int y = east ? rect.y() : rect.y() + rect.height();
        painter->translate(x, y);
        painter->rotate(east ? 90 : -90);
    }
    const bool enabled = tab->state & State_Enabled;
    const bool selected = tab->state & State_Selected;
    if (!tab->icon.isNull()) {
        const QPixmap pixmap =
            tab->icon.pixmap(iconRect.size(), enabled ? QIcon::Normal : QIcon::Disabled,
                             selected ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect, pixmap);
    }
    // Mnemonic underlines show only when the style hint asks for them.
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!styleHint(SH_UnderlineShortcut, option, widget))
        alignment |= Qt::TextHideMnemonic;
    // Selected tabs use Light text to stand out on the Dark fill; the rest use WindowText.
    painter->setPen(tab->palette.color(selected ? QPalette::Light : QPalette::WindowText));
    painter->drawText(textRect, alignment, tab->text);
    painter->restore();
}

void QuorvelStyle::drawProgressContents(const QStyleOption *option, QPainter *painter,
                                        const QWidget *widget) const
{
    // A non-progress-bar option draws nothing.
    const QStyleOptionProgressBar *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
    if (!bar)
        return;
    const bool horizontal = bar->state & State_Horizontal;
    // A range of 0 to 0 means an indeterminate, busy bar.
    const bool busy = bar->minimum == 0 && bar->maximum == 0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half-pixel shift with the 1 pixel shrink puts the one-pixel outline on pixel centres
    // under antialiasing.
    painter->translate(0.5, 0.5);
    QRectF rect = QRectF(bar->rect).adjusted(0, 0, -1, -1);
    // Vertical bars are drawn as horizontal ones through a painter rotated 90 degrees about the
    // centre; the rectangle's left edge then lies at the top.
    if (!horizontal) {
        // Drawn as a horizontal bar through a rotated painter.
        const QPointF centre = rect.center();
        painter->translate(centre);
        painter->rotate(90);
        painter->translate(-centre);
        QRectF rotated(0, 0, rect.height(), rect.width());
        rotated.moveCenter(centre);
        rect = rotated;
    }
    const QPainterPath groove = capsule(rect);

    const QColor dark = bar->palette.color(QPalette::Dark);
    const qreal darkValue = dark.valueF();
    const qreal greyValue = grey.valueF();
    // Interpolates HSV value from Dark's value (s = 0) to grey's (s = 1), keeping Dark's
    // saturation and its hue, with the achromatic hue -1 raised to 0. With Dark as darkgrey, value
    // goes from about 0.30 to about 0.75.
    const auto shade = [&](qreal s) {
        return QColor::fromHsvF(qMax(dark.hsvHueF(), 0.0), dark.hsvSaturationF(),
                                darkValue + s * (greyValue - darkValue));
    };
    // The groove darkens toward its top edge; below the last stop at 0.5 the gradient keeps the
    // grey.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, shade(0));
    gradient.setColorAt(0.08, shade(std::sqrt(0.4)));
    gradient.setColorAt(0.18, shade(std::sqrt(0.6)));
    gradient.setColorAt(0.32, shade(std::sqrt(0.8)));
    gradient.setColorAt(0.5, shade(1));
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawPath(groove);

    QObject *target = const_cast<QWidget *>(widget);
    // The fill is drawn only for a busy bar or progress above the minimum, and is clipped to the
    // capsule.
    if (busy || bar->progress > bar->minimum) {
        painter->save();
        painter->setClipPath(groove);
        if (busy) {
            int step = 0;
            // Each widget gets one animation, created on the first busy paint. The step is taken
            // modulo 22, the stripe spacing, so the moving stripes repeat without a jump. Without
            // a widget the step stays 0 and the stripes do not move.
            if (target) {
                ProgressStyleAnimation *running =
                    qobject_cast<ProgressStyleAnimation *>(animation(target));
                if (!running) {
                    running = new ProgressStyleAnimation(60, target);
                    startAnimation(running);
                }
                step = running->animationStep() % 22;
            }
            painter->setPen(QPen(blue, 9));
            const qreal height = rect.height();
            // Diagonal 9 pixel stripes 22 apart, starting one bar height plus one spacing left of
            // the bar so the slant covers the left edge.
            for (qreal x = rect.left() - height - 22 + step; x < rect.right() + height; x += 22)
                painter->drawLine(QPointF(x, rect.bottom()), QPointF(x + height, rect.top()));
        } else {
            // The span is at least 1, so equal non-zero limits do not divide by zero. Progress
            // below the minimum counts as zero; width 200 over a 0..100 range at 25 fills 50
            // pixels.
            const qreal span = qMax(bar->maximum - bar->minimum, 1);
            const qreal length =
                rect.width() * (qMax(bar->progress, bar->minimum) - bar->minimum) / span;
            // Fill starts from the right when inverted and when right to left. For vertical bars
            // it also flips unless bottomToTop is set, because the rotated rectangle's left edge
            // is at the top.
            bool reverse = bar->invertedAppearance;
            if (horizontal && bar->direction == Qt::RightToLeft)
                reverse = !reverse;
            if (!horizontal && !bar->bottomToTop)
                reverse = !reverse;
            QRectF filled = rect;
            if (reverse)
                filled.setLeft(rect.right() - length);
            else
                filled.setWidth(length);
            painter->fillRect(filled, blue);
        }
        painter->restore();
    }
    // Once the bar is no longer busy, its animation is stopped and dropped.
    if (!busy && target && animation(target))
        stopAnimation(target);

    // The grey outline is drawn last, over both the groove and the fill.
    painter->setPen(outlinePen(grey));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(groove);
    painter->restore();
}

void QuorvelStyle::drawProgressLabel(const QStyleOption *option, QPainter *painter) const
{
    const QStyleOptionProgressBar *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
    // Nothing is drawn when the option is not a progress bar or the text is hidden.
    if (!bar || !bar->textVisible)
        return;
    painter->save();
    QRect rect = bar->rect;
    if (!(bar->state & State_Horizontal)) {
        const QPointF centre = QRectF(rect).center();
        painter->translate(centre);
        // Vertical text is rotated to read upward when bottomToTop is set and downward otherwise,
        // and is always drawn white and centred.
        painter->rotate(bar->bottomToTop ? -90 : 90);
        painter->translate(-centre);
        QRect rotated(0, 0, rect.height(), rect.width());
        rotated.moveCenter(rect.center());
        rect = rotated;
    }
    painter->setPen(Qt::white);
    painter->drawText(rect, Qt::AlignCenter, bar->text);
    painter->restore();
}

void QuorvelStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    // Only rounded tabs get the custom shape; triangular ones, and options that are not tabs, go
    // to Fusion.
    case CE_TabBarTabShape:
        if (const QStyleOptionTab *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            if (isRoundedTab(tab->shape)) {
                drawTabShape(option, painter, widget);
                return;
            }
        }
        break;
    case CE_TabBarTabLabel:
        if (qstyleoption_cast<const QStyleOptionTab *>(option)) {
            drawTabLabel(option, painter, widget);
            return;
        }
        break;
    // The groove draws nothing because drawProgressContents paints its own groove.
    case CE_ProgressBarGroove: return;
    case CE_ProgressBarContents: drawProgressContents(option, painter, widget); return;
    case CE_ProgressBarLabel: drawProgressLabel(option, painter); return;
    case CE_ToolButtonLabel:
        if (const QStyleOptionToolButton *button =
                qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            // Pressed or checked tool buttons draw their label in darkblue through a copy of the
            // option; Fusion still draws the label.
            if (button->state & (State_Sunken | State_On)) {
                QStyleOptionToolButton copy(*button);
                copy.palette.setColor(QPalette::ButtonText, darkblue);
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
        break;
    case CE_Splitter:
        // Disabled splitters draw nothing; enabled ones are lightgrey, lighter while hovered.
        if (option->state & State_Enabled)
            painter->fillRect(option->rect,
                              (option->state & State_MouseOver) ? whitegrey : lightgrey);
        return;
    case CE_ToolBar:
        // Fusion's toolbar background, plus a lightgrey bottom line for toolbars at the top or
        // floating.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (const QStyleOptionToolBar *toolBar =
                qstyleoption_cast<const QStyleOptionToolBar *>(option)) {
            if (toolBar->toolBarArea == Qt::NoToolBarArea
                || toolBar->toolBarArea == Qt::TopToolBarArea) {
                painter->save();
                painter->setPen(outlinePen(lightgrey));
                painter->drawLine(toolBar->rect.bottomLeft(), toolBar->rect.bottomRight());
                painter->restore();
            }
        }
        return;
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect QuorvelStyle::subElementRect(SubElement element, const QStyleOption *option,
                                   const QWidget *widget) const
{
    switch (element) {
    // Every progress bar part covers the whole rectangle, matching how drawProgressContents lays
    // them out itself.
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel: return option->rect;
    case SE_TabWidgetTabPane:
    case SE_TabWidgetTabContents:
        if (const QStyleOptionTabWidgetFrame *frame =
                qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option)) {
            QRect rect = frame->rect;
            // The pane starts at the tab bar's far edge minus the overlap, so it tucks 4 pixels
            // under the tabs: a north bar 30 pixels high moves the top down by 26.
            const int overlap = pixelMetric(PM_TabBarBaseOverlap, option, widget);
            switch (frame->shape) {
            case QTabBar::RoundedNorth:
            case QTabBar::TriangularNorth:
                rect.setTop(rect.top() + frame->tabBarSize.height() - overlap);
                break;
            case QTabBar::RoundedSouth:
            case QTabBar::TriangularSouth:
                rect.setBottom(rect.bottom() - frame->tabBarSize.height() + overlap);
                break;
            case QTabBar::RoundedWest:
            case QTabBar::TriangularWest:
                rect.setLeft(rect.left() + frame->tabBarSize.width() - overlap);
                break;
            case QTabBar::RoundedEast:
            case QTabBar::TriangularEast:
                rect.setRight(rect.right() - frame->tabBarSize.width() + overlap);
                break;
            }
            // Contents of a framed pane are inset a further 5 pixels at the sides and bottom and 2
            // at the top.
            if (element == SE_TabWidgetTabContents && frame->lineWidth > 0)
                rect.adjust(5, 2, -5, -5);
            return rect;
        }
        break;
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton:
        if (const QStyleOptionTab *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            const bool left = element == SE_TabBarTabLeftButton;
            const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
            // A tab without that button gets an empty rectangle.
            if (size.isEmpty())
                return QRect();
            const bool vertical = isVerticalTab(tab->shape);
            QRect tabRect = tab->rect;
            const int notchDepth = pixelMetric(PM_TabNotchDepth, option, widget);
            const int hPadding = pixelMetric(PM_TabBarTabHSpace, option, widget) / 2;
            int verticalShift = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
            const int horizontalShift = pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
            // Selected tabs drop the vertical shift; south tabs negate it, as in tabLayout.
            if (tab->state & State_Selected)
                verticalShift = 0;
            // The notch depth is cut from the pane-side edge, so buttons stay clear of the notch.
            switch (tab->shape) {
            case QTabBar::RoundedNorth:
            case QTabBar::TriangularNorth: tabRect.setBottom(tabRect.bottom() - notchDepth); break;
            case QTabBar::RoundedSouth:
            case QTabBar::TriangularSouth:
                tabRect.setTop(tabRect.top() + notchDepth);
                verticalShift = -verticalShift;
                break;
            case QTabBar::RoundedWest:
            case QTabBar::TriangularWest: tabRect.setRight(tabRect.right() - notchDepth); break;
            case QTabBar::RoundedEast:
            case QTabBar::TriangularEast: tabRect.setLeft(tabRect.left() + notchDepth); break;
            }
            QRect rect;
            if (vertical) {
                // On vertical tabs the left button sits near the bottom and the right one near the
                // top, centred across the tab.
                const int y =
                    left ? tabRect.bottom() - hPadding - size.height() : tabRect.top() + hPadding;
                rect = QRect(tabRect.center().x() - size.width() / 2 + verticalShift,
                             y - horizontalShift, size.width(), size.height());
            } else {
                // The right button ends hPadding before the inclusive right edge, hence +1: a tab
                // at x 0 of width 120 with padding 6 and a 12 pixel button gives x = 119 - 6 - 12
                // + 1 = 102, covering 102 to 113.
                const int x = left ? tabRect.left() + hPadding
                                   : tabRect.right() - hPadding - size.width() + 1;
                rect = QRect(x + horizontalShift,
                             tabRect.center().y() - size.height() / 2 + verticalShift, size.width(),
                             size.height());
                // Horizontal button rectangles are mirrored for right-to-left layouts.
                rect = visualRect(tab->direction, tab->rect, rect);
            }
            return rect;
        }
        break;
    default: break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

// ---------------------------------------------------------------------------------------------
// Complex controls

void QuorvelStyle::drawComboBox(const QStyleOptionComplex *option, QPainter *painter,
                                const QWidget *widget) const
{
    // Called only after drawComplexControl has checked the cast.
    const QStyleOptionComboBox *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    const bool sunken = combo->state & State_On;
    const bool enabled = combo->state & State_Enabled;
    // Sunken, editable and enabled are added to the key, so each distinct look is rendered into a
    // pixmap once and reused.
    QString key = uniqueName(QStringLiteral("combobox"), option, combo->rect.size());
    if (sunken)
        key += QStringLiteral("-sunken");
    if (combo->editable)
        key += QStringLiteral("-editable");
    if (enabled)
        key += QStringLiteral("-enabled");

    QPixmap cached;
    if (!QPixmapCache::find(key, &cached)) {
        // The pixmap has the device's pixel ratio so it stays sharp on high-density screens;
        // painters without a device use ratio 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        cached = QPixmap(combo->rect.size() * ratio);
        cached.setDevicePixelRatio(ratio);
        cached.fill(Qt::transparent);
        QPainter cachePainter(&cached);
        // The copy of the option is moved to the origin so the combo box is drawn in the pixmap's
        // own coordinates and then placed at its real top-left.
        const QRect rect(QPoint(0, 0), combo->rect.size());
        QStyleOptionComboBox local(*combo);
        local.rect = rect;
        QRect arrowArea = subControlRect(CC_ComboBox, &local, SC_ComboBoxArrow, widget);
        // Editable boxes get a line edit frame, then a button panel clipped to the arrow area
        // widened by a pixel each side, then a separator line at the arrow area's inner edge.
        if (combo->editable) {
            QStyleOptionFrame frame;
            frame.QStyleOption::operator=(local);
            frame.lineWidth = 1;
            drawPrimitive(PE_FrameLineEdit, &frame, &cachePainter, widget);
            QStyleOptionButton button;
            button.QStyleOption::operator=(local);
            button.rect = rect;
            cachePainter.save();
            cachePainter.setClipRect(arrowArea.adjusted(-1, 0, 1, 0));
            drawPrimitive(PE_PanelButtonCommand, &button, &cachePainter, widget);
            cachePainter.restore();
            QColor separator;
            // The separator uses the highlight colour under keyboard focus; otherwise the window
            // colour darkened to 140% (translucent black for a textured brush) and then lightened
            // by 10%.
            if ((combo->state & State_HasFocus) && (combo->state & State_KeyboardFocusChange)) {
                separator = combo->palette.color(QPalette::Highlight);
            } else {
                const QBrush window = combo->palette.brush(QPalette::Window);
                separator =
                    window.texture().isNull() ? window.color().darker(140) : QColor(0, 0, 0, 160);
                separator = separator.lighter(110);
            }
            // While the popup is open the separator stops 2 pixels short at each end instead of 1.
            const int inset = sunken ? 2 : 1;
            const int x =
                combo->direction == Qt::RightToLeft ? arrowArea.right() : arrowArea.left();
            cachePainter.setPen(outlinePen(separator));
            cachePainter.drawLine(QPoint(x, arrowArea.top() + inset),
                                  QPoint(x, arrowArea.bottom() - inset));
        } else {
            // Non-editable boxes are one button panel, pressed while the popup is open.
            QStyleOptionButton button;
            button.QStyleOption::operator=(local);
            button.rect = rect;
            if (sunken)
                button.state |= State_Sunken;
            drawPrimitive(PE_PanelButtonCommand, &button, &cachePainter, widget);
        }
        // The arrow image is drawn at half its pixel size, centred in the arrow area and nudged
        // one pixel right and down; an image that fails to load leaves no arrow.
        const QPixmap arrow(QString::fromLatin1(enabled ? kArrowImage : kArrowDisabledImage));
        if (!arrow.isNull()) {
            const QSize size = arrow.size() / 2;
            QRect target(QPoint(0, 0), size);
            target.moveCenter(arrowArea.center());
            target.translate(1, 1);
            cachePainter.setRenderHint(QPainter::SmoothPixmapTransform);
            cachePainter.drawPixmap(target, arrow);
        }
        // The painter is ended first so the pixmap is complete before it is cached and drawn.
        cachePainter.end();
        QPixmapCache::insert(key, cached);
    }
    painter->drawPixmap(combo->rect.topLeft(), cached);
}

void QuorvelStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter,
                                 const QWidget *widget) const
{
    painter->save();
    const QRect groove = subControlRect(CC_ScrollBar, option, SC_ScrollBarGroove, widget);
    // The whole groove is a Midlight fill with no step buttons.
    painter->fillRect(groove, option->palette.brush(QPalette::Midlight));
    const QStyleOptionSlider *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    QRectF handle = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
    // The handle is narrowed by 2 pixels on each side across the bar; an option that is not a
    // slider is treated as vertical.
    if (slider && slider->orientation == Qt::Horizontal)
        handle.adjust(0, 2, 0, -2);
    else
        handle.adjust(2, 0, -2, 0);
    const bool active = option->activeSubControls & SC_ScrollBarSlider;
    // The handle turns grey only when it is the active part and pressed or hovered; otherwise it
    // uses Mid.
    const bool highlighted = active && (option->state & (State_Sunken | State_MouseOver));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(highlighted ? QBrush(grey) : option->palette.brush(QPalette::Mid));
    painter->drawPath(capsule(handle));
    painter->restore();
}

void QuorvelStyle::drawGroupBox(const QStyleOptionComplex *option, QPainter *painter,
                                const QWidget *widget) const
{
    const QStyleOptionGroupBox *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    // The group box frame primitive leaves the title line out of the frame image itself.
    if (group->subControls & SC_GroupBoxFrame) {
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*group);
        frame.features = group->features;
        frame.lineWidth = group->lineWidth;
        frame.midLineWidth = group->midLineWidth;
        frame.rect = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
        drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
    }
    if ((group->subControls & SC_GroupBoxLabel) && !group->text.isEmpty()) {
        const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
        // The given text alignment is combined with left alignment; mnemonic underlines show only
        // when the style hint asks for them.
        int alignment = int(group->textAlignment) | Qt::AlignLeft | Qt::TextShowMnemonic;
        if (!styleHint(SH_UnderlineShortcut, option, widget))
            alignment |= Qt::TextHideMnemonic;
        painter->save();
        painter->setPen(group->palette.color(QPalette::WindowText));
        painter->drawText(label, alignment, group->text);
        painter->restore();
        // The focus rectangle around the label pads it by 2 and 1 pixels; PE_FrameFocusRect draws
        // it only for keyboard focus.
        if (group->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*group);
            focus.rect = label.adjusted(-2, -1, 2, 1);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }
    if (group->subControls & SC_GroupBoxCheckBox) {
        QStyleOptionButton box;
        box.QStyleOption::operator=(*group);
        box.rect = subControlRect(CC_GroupBox, option, SC_GroupBoxCheckBox, widget);
        drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
    }
}

void QuorvelStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                      QPainter *painter, const QWidget *widget) const
{
    switch (control) {
    case CC_ComboBox:
        if (qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            drawComboBox(option, painter, widget);
            return;
        }
        break;
    // Scroll bars are dispatched without a cast; drawScrollBar copes with an option that is not a
    // slider.
    case CC_ScrollBar: drawScrollBar(option, painter, widget); return;
    case CC_GroupBox:
        if (qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            drawGroupBox(option, painter, widget);
            return;
        }
        break;
    default: break;
    }
    // Other complex controls, and options that fail their cast, go to Fusion.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect QuorvelStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                   SubControl subControl, const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        const QStyleOptionSlider *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        // Without a slider option the scroll bar falls back to Fusion's layout.
        if (!slider)
            return QProxyStyle::subControlRect(control, option, subControl, widget);
        const QRect rect = slider->rect;
        const bool horizontal = slider->orientation == Qt::Horizontal;
        const int length = horizontal ? rect.width() : rect.height();
        // With no step buttons, the track is the bar length less a 2 pixel margin at each end.
        const int track = length - 4;
        const int minimumLength = pixelMetric(PM_ScrollBarSliderMin, option, widget);
        const qint64 range = qint64(slider->maximum) - slider->minimum;
        int sliderLength;
        // An empty range fills the track; a very large range uses the minimum length; otherwise
        // the length is proportional to pageStep / (range + pageStep), at least the minimum and at
        // most the track. Example: length 200, range 900, page 100 gives 196 * 100 / 1000 = 19.
        if (range == 0) {
            sliderLength = track;
        } else if (range > 0x3FFFFFFF) {
            sliderLength = minimumLength;
        } else {
            const qint64 proportional =
                qint64(track) * slider->pageStep / (range + slider->pageStep);
            sliderLength = int(qMax<qint64>(minimumLength, proportional));
        }
        sliderLength = qMin(sliderLength, track);
        // The position runs over the track space left beyond the slider, 196 - 19 = 177 pixels in
        // the example, reversed when upsideDown.
        const int position =
            sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                    track - sliderLength, slider->upsideDown);
        // Along the bar: start and end (inclusive) of the part.
        int start = 0;
        // A start with no end gives an empty extent for parts that set none.
        int end = -1;
        switch (subControl) {
        // With no step buttons, both line buttons are empty rectangles.
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine: return QRect();
        case SC_ScrollBarSlider:
            // The slider begins after the 2 pixel end margin.
            start = position + 2;
            end = start + sliderLength - 1;
            break;
        case SC_ScrollBarSubPage:
            start = 0;
            // The sub-page reaches just short of the slider, which starts at position + 2.
            end = position + 1;
            break;
        case SC_ScrollBarAddPage:
            // The add-page starts right after the slider and ends at length - 5.
            start = position + 2 + sliderLength;
            end = length - 5;
            break;
        case SC_ScrollBarGroove: return rect;
        default: return QProxyStyle::subControlRect(control, option, subControl, widget);
        }
        // An end before its start clamps to zero extent rather than a negative size.
        const int extent = qMax(0, end - start + 1);
        QRect part = horizontal ? QRect(rect.x() + start, rect.y(), extent, rect.height())
                                : QRect(rect.x(), rect.y() + start, rect.width(), extent);
        // The part is mirrored for right-to-left layouts.
        return visualRect(slider->direction, rect, part);
    }
    if (control == CC_GroupBox) {
        const QStyleOptionGroupBox *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (!group)
            return QProxyStyle::subControlRect(control, option, subControl, widget);
        const QRect rect = group->rect;
        // The title line is the larger of the radio indicator height and the font height, as in
        // PE_FrameGroupBox.
        const int titleHeight = qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                     group->fontMetrics.height());
        const bool checkable = group->subControls & SC_GroupBoxCheckBox;
        switch (subControl) {
        case SC_GroupBoxFrame: return rect;
        // Contents are inset 6 pixels on every side and pushed below the title line.
        case SC_GroupBoxContents: return rect.adjusted(6, 6 + titleHeight, -6, -6);
        case SC_GroupBoxLabel: {
            // The label starts 7 pixels in, or after the indicator plus 12 pixels when the box is
            // checkable; it is 3 pixels wider and 2 taller than the text.
            const int x = checkable ? pixelMetric(PM_IndicatorWidth, option, widget) + 12 : 7;
            const QSize text = group->fontMetrics.size(Qt::TextShowMnemonic, group->text);
            const QRect label(rect.x() + x, rect.y() + 1, text.width() + 3, text.height() + 2);
            return visualRect(group->direction, rect, label);
        }
        case SC_GroupBoxCheckBox: {
            const int width = pixelMetric(PM_IndicatorWidth, option, widget);
            const int height = pixelMetric(PM_IndicatorHeight, option, widget);
            const int titleLine = group->fontMetrics.height() + 2;
            // The check box sits 7 pixels in, centred on a title line of font height plus 2: font
            // height 16 and indicator height 14 put it at y + 1 + (18 - 14) / 2 = y + 3.
            const QRect box(rect.x() + 7, rect.y() + 1 + (titleLine - height) / 2, width, height);
            return visualRect(group->direction, rect, box);
        }
        default: break;
        }
    }
    // Other controls and sub-controls, and group box options that fail their cast, use Fusion's
    // rectangles.
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}
