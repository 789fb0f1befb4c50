#pragma once

#include <QEasingCurve>
#include <QPixmap>
#include <QWidget>

class Animation;

// Fades from what a widget showed to what it shows now: a picture of the old content lies over
// the new one and fades out, so the new content is live at once (clicks pass through). Under
// reduce motion, or while the widget is not on screen, the change is immediate.
class CrossFade : public QWidget
{
    Q_OBJECT
public:
    // Call just before changing what `host` shows.
    static CrossFade *begin(QWidget *host, int durationMs, const QEasingCurve &curve);

    [[nodiscard]] qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CrossFade(QWidget *host, QPixmap picture);

    QPixmap m_picture;
    Animation *m_fade;
    qreal m_opacity = 1;
};
