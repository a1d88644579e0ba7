#pragma once

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QRect>
#include <QString>
#include <Qt>

class QAction;
class QLayout;
class QWidget;

// Small toolkit-level helpers for window placement, rectangle fitting, colours, layouts,
// tool tips, fonts and screen resolution. GUI thread only.
namespace Frelm {

enum ScaleMode {
    ScaleNone = 0,
    ScaleToFit = 1,   // largest rectangle of the target's aspect ratio inside the source
    ScaleToCover = 2, // smallest rectangle of the target's aspect ratio covering the source
    ScaleCopy = 3     // the target becomes the source
};

// Leaves the rectangle alone when it touches the available area of any screen; otherwise
// moves it, keeping its size, to the centre of the primary screen's available area.
void ensureRectVisible(QRect &rect);
// The same decision over a given list of available areas (the first entry is the default
// screen); an empty list leaves the rectangle unchanged.
void ensureRectVisible(QRect &rect, const QList<QRect> &availableAreas);

// Centres the rectangle on the available area of the widget's screen (the primary screen
// for a null widget), first shrinking it to the area where it is wider or higher.
void centerRectOnScreen(QRect &rect, const QWidget *widget);
void centerRectInArea(QRect &rect, const QRect &area);

void scaleRect(const QRect &source, int mode, QRect &target);

QColor interpolateColour(const QColor &from, const QColor &to, double position);

void setLayoutItemAlignment(QLayout *layout, QWidget *widget, Qt::Alignment alignment);
void setToolTipWithShortcut(QAction *action, const QKeySequence &shortcut, const QString &toolTip);
void loadFont(const QString &filePath);

int qt_defaultDpiX();
int qt_defaultDpiY();
int qt_defaultDpi();
double dpiScaled(double length);

} // namespace Frelm
