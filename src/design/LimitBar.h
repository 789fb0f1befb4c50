#pragma once

#include <QWidget>

// A used-of-cap count over a thin bar: "12 / 20" on the right of its label, the bar filled to
// the used share (full when over the cap, empty when the cap is below 1).
class LimitBar : public QWidget
{
    Q_OBJECT
public:
    explicit LimitBar(QWidget *parent = nullptr);
    LimitBar(const QString &label, qint64 used, qint64 cap, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    [[nodiscard]] QString label() const { return m_label; }
    void setUsed(qint64 used);
    [[nodiscard]] qint64 used() const { return m_used; }
    void setCap(qint64 cap);
    [[nodiscard]] qint64 cap() const { return m_cap; }
    // The counts as a reader says them: "12 of 20".
    [[nodiscard]] QString countText() const;

    // The filled share of the track, 0 to 1.
    [[nodiscard]] static qreal fillRatio(qint64 used, qint64 cap);

    // Where the bar is drawn, on whole device pixels.
    [[nodiscard]] QRectF trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    qint64 m_used = 0;
    qint64 m_cap = 0;
};
