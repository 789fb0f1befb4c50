#pragma once

// Small helpers for tests that look at pixels: render a widget over the page ground and read
// colours back.

#include "Theme.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace Sampling {

// The widget drawn over the page ground, at 1x.
inline QImage render(QWidget *widget, const QColor &ground = Theme::bg())
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(ground);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// `color` composited over `ground` at `opacity`.
inline QColor over(const QColor &ground, const QColor &color, qreal opacity = 1.0)
{
    const qreal a = color.alphaF() * opacity;
    auto mix = [a](int top, int bottom) { return qRound(top * a + bottom * (1 - a)); };
    return QColor(mix(color.red(), ground.red()), mix(color.green(), ground.green()),
                  mix(color.blue(), ground.blue()));
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 1)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

inline QString describe(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Counts paint events a widget receives. Not a child of the widget: adding a child is itself
// an event some widgets answer.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace Sampling

#define COMPARE_COLOR(actual, expected)                                                            \
    do {                                                                                           \
        const QColor actual_ = (actual);                                                           \
        const QColor expected_ = (expected);                                                       \
        QVERIFY2(Sampling::near(actual_, expected_),                                               \
                 qPrintable(Sampling::describe(actual_) + QStringLiteral(" != ")                   \
                            + Sampling::describe(expected_)));                                     \
    } while (false)
