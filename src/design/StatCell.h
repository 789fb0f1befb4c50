#pragma once

#include <QWidget>

#include <functional>

class Animation;

// One big figure with its caption above and a note below. With an action the whole cell is a
// button whose figure turns blue under the pointer.
class StatCell : public QWidget
{
    Q_OBJECT
public:
    explicit StatCell(QWidget *parent = nullptr);
    StatCell(const QString &label, const QString &value, const QString &note, bool accent,
             bool first, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    [[nodiscard]] QString label() const { return m_label; }
    // The figure, formatted by the caller; a change rolls the new text in.
    void setValue(const QString &value);
    [[nodiscard]] QString value() const { return m_value; }
    // An empty note keeps the line (a space), so every cell of a strip keeps one height.
    void setNote(const QString &note);
    [[nodiscard]] QString note() const { return m_note; }
    void setAccent(bool accent);
    [[nodiscard]] bool accent() const { return m_accent; }
    // The leftmost cell of a strip: no leading padding and no divider.
    void setFirst(bool first);
    [[nodiscard]] bool first() const { return m_first; }
    // With an action the cell is clickable; an empty function makes it a plain display.
    void setAction(std::function<void()> action);
    [[nodiscard]] bool hasAction() const { return bool(m_action); }

    [[nodiscard]] bool isHovered() const { return m_hover; }
    [[nodiscard]] QColor valueColor() const;
    // Where the texts stand, with room round them: the focus ring of a cell that acts.
    [[nodiscard]] QRectF contentRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setHovered(bool hover);
    void describe();
    void activate();
    [[nodiscard]] static bool pressKey(const QKeyEvent *event);

    QString m_label;
    QString m_value;
    QString m_previousValue;
    QString m_note;
    bool m_accent = false;
    bool m_first = false;
    bool m_hover = false;
    bool m_pressed = false;
    std::function<void()> m_action;
    Animation *m_roll;
};
