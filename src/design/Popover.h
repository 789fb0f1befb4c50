#pragma once

#include <QPointer>
#include <QWidget>

// A popup panel on the page ground beside the control that opened it, closed by a click
// outside it or by Escape. It owns its content.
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

Q_SIGNALS:
    // However it was closed.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content;
};
