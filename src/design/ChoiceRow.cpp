#include "ChoiceRow.h"

#include <QMouseEvent>

ChoiceRow::ChoiceRow(QWidget *parent)
    : QWidget(parent)
{ }

void ChoiceRow::setOptions(const QList<Option> &options)
{
    const bool same
        = std::equal(options.begin(), options.end(), m_options.begin(), m_options.end(),
                     [](const Option &a, const Option &b) {
                         return a.value == b.value && a.label == b.label && a.count == b.count;
                     });
    if (same)
        return;
    m_options = options;
    updateGeometry();
    update();
}

void ChoiceRow::setSelection(const QVariant &value)
{
    if (value == m_selection)
        return;
    m_selection = value;
    update();
}

int ChoiceRow::selectedIndex() const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options.at(i).value == m_selection)
            return i;
    return -1;
}

void ChoiceRow::setCount(const QVariant &value, std::optional<qint64> count)
{
    for (Option &option : m_options) {
        if (option.value != value || option.count == count)
            continue;
        option.count = count;
        updateGeometry();
        update();
    }
}

int ChoiceRow::optionAt(QPointF point) const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (optionRect(i).contains(point))
            return i;
    return -1;
}

void ChoiceRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = optionAt(event->position());
    event->accept();
}

void ChoiceRow::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    if (event->button() != Qt::LeftButton || pressed < 0
        || optionAt(event->position()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const QVariant value = m_options.at(pressed).value;
    if (value != m_selection) {
        m_selection = value;
        update();
    }
    Q_EMIT selectionChanged(value);
}
