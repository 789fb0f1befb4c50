#pragma once

#include <QPointer>
#include <QWidget>

class Animation;
class QAbstractButton;
class QPainter;
class QRegion;
class SupportChat;
class SupportPanel;

// The support chat in the window's bottom right corner: a round bubble with a dot for an
// unread answer, and above it the chat panel, which springs open and closed. "veltoOpenSupport"
// toggles the panel. The host lays the corner over its content at its size hint, anchored to
// the bottom right; the corner keeps itself there when it grows or shrinks, and takes the
// pointer only where it shows the bubble or the card.
class SupportCorner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int padding = 18;
    static constexpr int spacing = 12;
    static constexpr int bubbleSide = 44;

    explicit SupportCorner(SupportChat &chat, QWidget *parent = nullptr);
    ~SupportCorner() override;

    [[nodiscard]] SupportPanel *panel() const { return m_panel; }
    [[nodiscard]] QAbstractButton *bubble() const;
    [[nodiscard]] bool showsUnreadDot() const;
    // The bubble's circle, in the corner's coordinates.
    [[nodiscard]] QRect bubbleCircle() const;

    QSize sizeHint() const override;

    // What takes the pointer, in the corner's coordinates: the bubble's circle and the open
    // card. Clicks anywhere else in the corner's rectangle reach the window beneath.
    [[nodiscard]] QRegion pointerRegion() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openChanged();
    void layoutChildren();
    void reanchor();
    void setTransition(qreal value);
    [[nodiscard]] QRect cardRect() const;
    void shapeChanged();
    // The shadows lie in a widget of the host's beneath the corner, which is cut to its shape.
    void adoptShade();
    void followWithShade();
    void paintShadows(QPainter &painter) const;

    QPointer<SupportChat> m_chat;
    QWidget *m_bubble;
    QPointer<QWidget> m_shade;
    SupportPanel *m_panel = nullptr;
    Animation *m_transition;
    bool m_opening = false;
};
