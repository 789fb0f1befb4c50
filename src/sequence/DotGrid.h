#pragma once

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

// The canvas's dotted ground: faint dots every 16 points, the first at (8, 8), on the page
// ground. It stays put while the flow scrolls over it.
class DotGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DotGrid(QWidget *parent = nullptr);

    // The dot centres for an area of `size`: rows and columns at 8, 24, 40, ... while below
    // the area's height and width.
    [[nodiscard]] static QList<QPointF> dots(QSizeF size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_tile; // one period of the pattern at the screen's pixel ratio
};
