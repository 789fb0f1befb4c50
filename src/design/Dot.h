#pragma once

#include <QColor>
#include <QWidget>

// A small filled circle in a colour: the state marks of rows and bands.
class Dot : public QWidget
{
    Q_OBJECT
public:
    Dot(const QColor &color, qreal diameter, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
