#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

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

// A bar with a hairline along its bottom edge, laid over its content.
class RuledBar : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Plain text that wraps, in a font and a colour: names, messages and notes from people or the
// backend, never read as markup.
[[nodiscard]] QLabel *wrappedLabel(const QString &text, const QFont &font, const QColor &color,
                                   QWidget *parent);
