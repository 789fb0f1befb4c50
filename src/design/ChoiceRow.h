#pragma once

#include <QAccessible>
#include <QVariant>
#include <QWidget>

#include <optional>

// What PillPicker and TabStrip share: a row of options, one of which may be selected, chosen
// by a click or from the keyboard (the row is one Tab stop; Left and Right, Home and End pick
// at once, Space and Return pick the current option again). The selection belongs to the
// caller: a pick shows the value and reports it, also when it was already selected;
// setSelection() reports nothing.
class ChoiceRow : public QWidget
{
    Q_OBJECT
public:
    struct Option
    {
        QVariant value;
        QString label;
        std::optional<qint64> count; // shown when present, zero included
    };

    explicit ChoiceRow(QWidget *parent = nullptr);

    void setOptions(const QList<Option> &options);
    [[nodiscard]] const QList<Option> &options() const { return m_options; }
    // A value that no option has selects nothing.
    void setSelection(const QVariant &value);
    [[nodiscard]] QVariant selection() const { return m_selection; }
    [[nodiscard]] int selectedIndex() const;
    // The option the keys act on and the focus ring goes round: the selected one, else the
    // first.
    [[nodiscard]] int currentIndex() const;
    // The count shown beside the option with this value; std::nullopt shows none.
    void setCount(const QVariant &value, std::optional<qint64> count);

    // Where each option is drawn, in widget coordinates; the whole rectangle is its hit area.
    [[nodiscard]] virtual QRectF optionRect(int index) const = 0;
    [[nodiscard]] int optionAt(QPointF point) const;

Q_SIGNALS:
    void selectionChanged(const QVariant &value);

protected:
    // How a reader sees the row and each option, and the ring's corners round an option.
    ChoiceRow(QAccessible::Role rowRole, QAccessible::Role optionRole, qreal ringRadius,
              QWidget *parent);
    // The area the focus ring goes round for an option; the option's rectangle unless a
    // subclass gives its label more room.
    [[nodiscard]] virtual QRectF focusRect(int index) const { return optionRect(index); }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    void pick(int index);
    void selectionShown();

    QAccessible::Role m_optionRole;
    QList<Option> m_options;
    QVariant m_selection;
    int m_pressed = -1;
};
