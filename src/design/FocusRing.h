#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

// The focus ring of the controls the kit and the screens paint themselves. A control cannot
// paint beyond its own edges, and its ring lies just outside them, so the ring is a small
// overlay laid over the focused control's place in its parent, shown while the keyboard gave
// the focus (`KeyboardFocus`). Only the ring repaints when the focus moves.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    struct Shape
    {
        qreal radius = 6;
        // The part of the control the ring goes round, in the control's coordinates; the
        // whole control when not given.
        std::function<QRectF(const QWidget *control)> area;
        // Room left between that part and the ring, for a control filled with the ring's own
        // colour, against which a ring laid right on its edge would not show.
        qreal gap = 0;
    };

    // `control` wears the ring while it has the keyboard's focus.
    static void attach(QWidget *control, Shape shape);
    static void attach(QWidget *control, qreal radius) { attach(control, Shape{radius, {}}); }
    [[nodiscard]] static bool isAttached(const QWidget *control);
    // The ring round `control` moves to where its area now says (a picker whose chosen
    // option changed).
    static void refresh(const QWidget *control);
    // The ring on show now, for tests: nullptr while none shows.
    [[nodiscard]] static FocusRing *shown();
    [[nodiscard]] QWidget *control() const { return m_control; }
    // The ring's shape round the control, in the control's coordinates.
    [[nodiscard]] QRectF ringArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QWidget *parent);
    static void follow();
    [[nodiscard]] static QWidget *hostFor(QWidget *control);
    void wear(QWidget *control);
    void place();

    QPointer<QWidget> m_control;
    QList<QPointer<QWidget>> m_watched;
};
