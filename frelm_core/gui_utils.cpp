/*
 * Places rectangles on screens, fits one rectangle to another's aspect ratio, blends colours and
 * adjusts layouts, action tool tips, fonts and resolution values. The functions share no state.
 * Screen queries go through QGuiApplication, so a GUI application must exist.
 */
#include "frelm_core/gui_utils.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace Frelm {

namespace {

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    // The primary screen goes first, so ensureRectVisible falls back to it; the other screens
    // follow in the system's order.
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

// Truncation towards zero, as the fitting rule asks for.
int truncated(double value)
{
    return static_cast<int>(value);
}

} // namespace

void ensureRectVisible(QRect &rect)
{
    ensureRectVisible(rect, availableScreenAreas());
}

void ensureRectVisible(QRect &rect, const QList<QRect> &availableAreas)
{
    if (availableAreas.isEmpty())
        return;
    for (const QRect &area : availableAreas) {
        // QRect::intersects needs a shared area of at least one pixel.
        if (area.intersects(rect))
            return;
    }
    // Example: a rectangle at (5000, 5000) with the single area (0, 0, 1920, 1080) gets its centre
    // at (959, 539), because QRect's centre rounds down.
    rect.moveCenter(availableAreas.first().center());
}

void centerRectOnScreen(QRect &rect, const QWidget *widget)
{
    QScreen *screen = nullptr;
    if (widget) {
        const QWidget *window = widget->window();
        // Prefers the screen the native window is on, then the widget's own screen, then the
        // primary one; with none found, the rectangle is left alone.
        if (window && window->windowHandle())
            screen = window->windowHandle()->screen();
        if (!screen)
            screen = widget->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    centerRectInArea(rect, screen->availableGeometry());
}

void centerRectInArea(QRect &rect, const QRect &area)
{
    // setWidth and setHeight keep the top-left corner, and moveCenter then places the shrunk
    // rectangle.
    if (area.width() < rect.width())
        rect.setWidth(area.width());
    if (area.height() < rect.height())
        rect.setHeight(area.height());
    rect.moveCenter(area.center());
}

void scaleRect(const QRect &source, int mode, QRect &target)
{
    // isValid needs a positive width and height, which also keeps the ratios and lambdas below
    // from dividing by zero.
    if (!source.isValid() || !target.isValid())
        return;
    if (mode == ScaleCopy) {
        target = source;
        return;
    }
    if (mode != ScaleToFit && mode != ScaleToCover)
        return;

    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    const int targetWidth = target.width();
    const int targetHeight = target.height();
    const double targetRatio = double(targetWidth) / double(targetHeight);
    const double sourceRatio = double(sourceWidth) / double(sourceHeight);

    // Integer products in 64 bits so that large screens cannot overflow the intermediate.
    auto heightForWidth = [&](int width) {
        // Integer division truncates the derived side.
        return int(qint64(targetHeight) * width / targetWidth);
    };
    auto widthForHeight = [&](int height) {
        return int(qint64(targetWidth) * height / targetHeight);
    };

    int newWidth;
    int newHeight;
    const bool targetWider = targetRatio > sourceRatio;
    // Under fit, the source's full width is kept when the target is wider; under cover, when it is
    // narrower; otherwise the full height is kept. For a 1920x1080 source and a 4x3 target, fit
    // gives height 1080, width 4*1080/3 = 1440 and left 240, while cover gives width 1920, height
    // 1440 and top -180.
    if (targetWider == (mode == ScaleToFit)) {
        newWidth = sourceWidth;
        newHeight = heightForWidth(sourceWidth);
    } else {
        newHeight = sourceHeight;
        newWidth = widthForHeight(sourceHeight);
    }

    const int left = source.left() + truncated((sourceWidth - newWidth) * 0.5);
    const int top = source.top() + truncated((sourceHeight - newHeight) * 0.5);
    target = QRect(left, top, newWidth, newHeight);
}

QColor interpolateColour(const QColor &from, const QColor &to, double position)
{
    if (from == to || position <= 0.0)
        return from;
    if (position >= 1.0)
        return to;

    // With one end invalid, the other colour is returned with its alpha set to the position, or to
    // 1 - position when the end is invalid; two invalid colours give the invalid end.
    if (!from.isValid()) {
        if (!to.isValid())
            return to;
        QColor result = to;
        result.setAlphaF(position);
        return result;
    }
    if (!to.isValid()) {
        QColor result = from;
        result.setAlphaF(1.0 - position);
        return result;
    }

    // Linear in RGB and alpha: black to white at 0.25 gives 25% grey.
    auto mix = [position](qreal a, qreal b) { return a + (b - a) * position; };
    QColor result;
    result.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                   mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
    return result;
}

void setLayoutItemAlignment(QLayout *layout, QWidget *widget, Qt::Alignment alignment)
{
    if (!layout || !widget)
        return;
    const int index = layout->indexOf(widget);
    if (index < 0)
        return;
    if (QLayoutItem *item = layout->itemAt(index))
        item->setAlignment(alignment);
}

void setToolTipWithShortcut(QAction *action, const QKeySequence &shortcut, const QString &toolTip)
{
    if (!action)
        return;
    QString shortcutText;
    // The action's own shortcut wins over the one passed in. With neither shortcut and an empty
    // toolTip, the tool tip stays as it was.
    if (!action->shortcut().isEmpty())
        shortcutText = action->shortcut().toString(QKeySequence::NativeText);
    else if (!shortcut.isEmpty())
        shortcutText = shortcut.toString(QKeySequence::NativeText);

    if (!shortcutText.isEmpty()) {
        const QString base = toolTip.isEmpty() ? action->toolTip() : toolTip;
        action->setToolTip(base + QStringLiteral("   ") + shortcutText);
    } else if (!toolTip.isEmpty()) {
        action->setToolTip(toolTip);
    }
}

void loadFont(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    file.close();
    // The font id returned is dropped, so a file that is not a font fails silently.
    QFontDatabase::addApplicationFontFromData(data);
}

namespace {

int defaultDpi(bool horizontal)
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 100;
    const qreal dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // Rounded half up, so 95.5 gives 96; 100 is used when no screen exists.
    return int(std::floor(dpi + 0.5));
}

} // namespace

int qt_defaultDpiX()
{
    return defaultDpi(true);
}

int qt_defaultDpiY()
{
    return defaultDpi(false);
}

int qt_defaultDpi()
{
    return qt_defaultDpiY();
}

double dpiScaled(double length)
{
    return length;
}

} // namespace Frelm
