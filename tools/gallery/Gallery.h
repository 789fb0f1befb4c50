#pragma once

#include "AmbientBackground.h"

class QAbstractButton;

// Every design component in every state, on the dark page ground, at the main window's size.
// Hover and pressed states are pinned, so a screenshot shows them without a pointer. Widgets
// carry object names ("primary.hover", "tag.filled", ...) so tests can find and sample them.
class Gallery : public AmbientBackground
{
    Q_OBJECT
public:
    explicit Gallery(QWidget *parent = nullptr);

    static constexpr QSize windowSize{1400, 880};

    // Re-applies the pinned hover, pressed and focus states (after showing).
    void pinStates();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buttons();
    QWidget *figures();
    QWidget *pickers();
    QWidget *charts();
    QWidget *surfaces();
    QWidget *people();

    void pinHover(QWidget *widget);
    void pinPressed(QAbstractButton *button);

    QList<QWidget *> m_hovered;
    QList<QAbstractButton *> m_pressed;
    QWidget *m_focused = nullptr;
    QList<QWidget *> m_charts;
};
