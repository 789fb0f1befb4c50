#pragma once

#include <QWidget>

class Animation;

// A pulsing stand-in for a conversation row while the inbox has not loaded yet: a disc and two
// bars between full and half opacity, one way every 0.9 s; still when motion is reduced.
class SkeletonRow : public QWidget
{
    Q_OBJECT
public:
    explicit SkeletonRow(QWidget *parent = nullptr);

    [[nodiscard]] qreal opacity() const;
    [[nodiscard]] bool isPulsing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Animation *m_pulse;
};
