#pragma once

#include <QColor>
#include <QWidget>

// The deepest ground behind a message field, rounded, outlined in blue while the field inside
// has the keyboard focus and in `idleBorder` otherwise.
class FocusFrame : public QWidget
{
    Q_OBJECT
public:
    FocusFrame(qreal radius, const QColor &idleBorder, QWidget *parent = nullptr);

    void setFocused(bool focused);
    [[nodiscard]] bool isFocused() const { return m_focused; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    QColor m_idleBorder;
    bool m_focused = false;
};
