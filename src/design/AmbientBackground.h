#pragma once

#include <QWidget>

// The plain window ground behind full-window screens: the page colour over the whole area.
// Content goes inside it as children.
class AmbientBackground : public QWidget
{
    Q_OBJECT
public:
    explicit AmbientBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
