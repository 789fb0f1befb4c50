#pragma once

#include <QAbstractButton>

// An on/off switch: the brand's accent while on, a faint track of the window's text colour
// while off, so it sits in the dark windows and in those of the desktop's own look alike.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};
