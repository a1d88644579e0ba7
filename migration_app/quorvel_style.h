#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QString>

class QStyleOption;
class QStyleOptionTab;
class StyleAnimation;

// The application's widget style: a light colour scheme, three fonts and its own drawing of
// a handful of controls over the toolkit's "Fusion" style, which draws everything else.
class QuorvelStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The built-in 16x16 bitmaps of createTwoTone.
    enum Bitmap {
        BitmapBars = 0,   // three horizontal bars
        BitmapSquares = 1 // four square outlines
    };

    // Metrics of the notch that marks the selected tab.
    static constexpr PixelMetric PM_TabNotchWidth = PM_CustomBase;
    static constexpr PixelMetric PM_TabNotchDepth = static_cast<PixelMetric>(PM_CustomBase + 1);

    static const QColor white;
    static const QColor black;
    static const QColor whitegrey;
    static const QColor lightgrey;
    static const QColor grey;
    static const QColor midgrey;
    static const QColor darkgrey;
    static const QColor blue;
    static const QColor darkblue;
    static const QColor washedblue;
    static const QColor midblue;

    // Filled when the first style is built.
    static QPalette labelPalette;
    static QFont smallFont;
    static QFont standardFont;
    static QFont titleFont;

    QuorvelStyle();
    ~QuorvelStyle() override;

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

    // A pixmap-cache key for drawing `key` with this option at this size.
    static QString uniqueName(const QString &key, const QStyleOption *option, const QSize &size);
    void tabLayout(const QStyleOptionTab *option, const QWidget *widget, QRect *textRect,
                   QRect *iconRect) const;

    // The running animation of a target, or null.
    StyleAnimation *animation(const QObject *target) const;
    // Replaces any animation of the same target by this one and starts it.
    void startAnimation(StyleAnimation *animation) const;
    void stopAnimation(const QObject *target) const;

    // The source's set pixels in the foreground colour on the background colour.
    static QPixmap createTwoTone(int bitmap, const QColor &background, const QColor &foreground);
    static QPixmap createTwoTone(const QPixmap &source, const QColor &background,
                                 const QColor &foreground);

private:
    void drawArrow(PrimitiveElement element, const QStyleOption *option, QPainter *painter) const;
    void drawComboBox(const QStyleOptionComplex *option, QPainter *painter,
                      const QWidget *widget) const;
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter,
                       const QWidget *widget) const;
    void drawGroupBox(const QStyleOptionComplex *option, QPainter *painter,
                      const QWidget *widget) const;
    void drawTabShape(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawTabLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawProgressContents(const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const;
    void drawProgressLabel(const QStyleOption *option, QPainter *painter) const;

    QPalette m_standardPalette;
    mutable QMap<const QObject *, QPointer<StyleAnimation>> m_animations;
};
