#pragma once

#include <QWidget>

// A 1-point horizontal rule in the line colour, as wide as offered.
class Hairline : public QWidget
{
    Q_OBJECT
public:
    explicit Hairline(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }
    static void paint(QPainter &painter, const QRectF &rule);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A 1-point vertical rule in the line colour, as tall as offered.
class VHairline : public QWidget
{
    Q_OBJECT
public:
    explicit VHairline(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
