#pragma once

#include <QVariant>
#include <QWidget>

#include <optional>

// What PillPicker and TabStrip share: a row of options, one of which may be selected, chosen
// by a click. The selection belongs to the caller: a click shows the clicked value and reports
// it, also when it was already selected; setSelection() reports nothing.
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
    // The count shown beside the option with this value; std::nullopt shows none.
    void setCount(const QVariant &value, std::optional<qint64> count);

    // Where each option is drawn, in widget coordinates; the whole rectangle is its hit area.
    [[nodiscard]] virtual QRectF optionRect(int index) const = 0;
    [[nodiscard]] int optionAt(QPointF point) const;

Q_SIGNALS:
    void selectionChanged(const QVariant &value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<Option> m_options;
    QVariant m_selection;
    int m_pressed = -1;
};
