#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A rounded block in a colour, with an optional border inside its edge: the ground of a box or
// a field that lays its own content on top.
class RoundedBlock : public QWidget
{
    Q_OBJECT
public:
    RoundedBlock(qreal radius, QColor fill, std::optional<QColor> border, QWidget *parent = nullptr,
                 qreal borderWidth = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    QColor m_fill;
    std::optional<QColor> m_border;
    qreal m_borderWidth;
};
