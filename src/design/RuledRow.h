#pragma once

#include <QWidget>

// A row with a rule along its bottom edge: the header and rows of lists, a band of tabs.
class RuledRow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
