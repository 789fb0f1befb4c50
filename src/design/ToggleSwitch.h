#pragma once

#include <QAbstractButton>

// An on/off switch: the brand's accent while on, a faint track of the palette's text colour
// while off, so it sits on the dark pages and in the desktop-styled Settings window alike.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    // The share of the text colour in the track while off: the ground of every unchecked control.
    static constexpr qreal offOpacity = 0.16;

    // `small` is the compact size for controls inside a pane.
    explicit ToggleSwitch(QWidget *parent = nullptr, bool small = false);

    [[nodiscard]] bool isSmall() const { return m_small; }
    QSize sizeHint() const override;
    // The track, centred in the switch; the focus ring goes round it.
    [[nodiscard]] QRectF track() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_small;
};
