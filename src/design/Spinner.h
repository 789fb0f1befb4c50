#pragma once

#include <QColor>
#include <QWidget>

class Animation;

// The small busy indicator: spokes around a centre, the brightest one turning. It turns only
// while shown and while motion is allowed; with reduce motion on it stands still.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    enum class Size { Mini, Small, Regular };

    explicit Spinner(QWidget *parent = nullptr);
    explicit Spinner(Size size, QWidget *parent = nullptr);

    void setDiameter(qreal diameter);
    [[nodiscard]] qreal diameter() const { return m_diameter; }
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] bool isTurning() const;

    [[nodiscard]] static qreal diameterFor(Size size);
    static constexpr int spokes = 12;
    // The spinner's look at one step, for controls that draw it inside themselves.
    static void paint(QPainter &painter, const QRectF &box, int step, const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Animation *m_turn;
    qreal m_diameter;
    QColor m_color;
    int m_step = 0;
};

// Drives a spinner drawn inside another widget: calls `update` on its owner at each new step
// while running.
class SpinnerClock : public QObject
{
    Q_OBJECT
public:
    explicit SpinnerClock(QWidget *owner);
    void setRunning(bool running);
    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] bool isTurning() const;

private:
    QWidget *m_owner;
    Animation *m_turn;
    int m_step = 0;
    bool m_running = false;
};
