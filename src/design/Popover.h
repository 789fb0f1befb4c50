#pragma once

#include <QPointer>
#include <QWidget>

// A popup panel on the page ground beside the control that opened it, closed by a click
// outside it or by Escape. It owns its content. Its buttons are a list to the keyboard: Up and
// Down step through them, Home and End go to the first and the last, Return and Space press
// the focused one; the focus goes back to the control that opened it when it closes.
class QAbstractButton;

class Popover : public QWidget
{
    Q_OBJECT
public:
    // Which side of the anchor the popover opens on.
    enum class Side { Below, Trailing };

    explicit Popover(QWidget *content, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *content() const { return m_content; }
    // Opens next to `anchor`, kept on the anchor's screen.
    void open(QWidget *anchor, Side side);
    // The buttons the keys step through, in the order of the focus chain.
    [[nodiscard]] QList<QAbstractButton *> rows() const;

Q_SIGNALS:
    // However it was closed.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_content;
    QPointer<QWidget> m_anchor;
};
