#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QWidget>

// The line of a sparkline: an open polyline from the left edge to the right edge, the highest
// value (or 1) 1 point below the top, 0 one point above the bottom; nothing for fewer than
// two values.
struct SparkShape
{
    QList<qint64> values;

    [[nodiscard]] QPainterPath path(const QRectF &rect) const;
};

// A campaign's recent daily activity as a thin line, with the total as its accessible name.
class Sparkline : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal lineWidth = 1.25;

    Sparkline(const QList<qint64> &values, const QColor &color, QWidget *parent = nullptr);

    void setValues(const QList<qint64> &values);
    [[nodiscard]] const QList<qint64> &values() const { return m_values; }
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return m_color; }

    // "42 actions in 14 days", whatever the number of values.
    [[nodiscard]] static QString label(const QList<qint64> &values);
    static void paint(QPainter &painter, const QRectF &rect, const QList<qint64> &values,
                      const QColor &color);

    QSize sizeHint() const override { return {88, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<qint64> m_values;
    QColor m_color;
};
