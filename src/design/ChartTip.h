#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QWidget>

// The dark tip over charts: a caption line and a value line. It sizes itself to its text and
// never wraps; its host decides where the box stands. Charts paint it into themselves through
// paint(); hosts that lay it over other widgets use the widget, whose rectangle also holds
// the shadow around the box.
class ChartTip : public QWidget
{
    Q_OBJECT
public:
    explicit ChartTip(QWidget *parent = nullptr);
    ChartTip(const QString &title, const QString &value, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const { return m_title; }
    void setValue(const QString &value);
    [[nodiscard]] QString value() const { return m_value; }

    // Places the box (not the shadow) with its top-left corner at `point` of the parent.
    void moveBoxTo(QPoint point);
    // The box inside the widget.
    [[nodiscard]] QRectF boxRect() const;

    [[nodiscard]] static QSizeF boxSize(const QString &title, const QString &value);
    [[nodiscard]] static QMarginsF shadowMargins();
    // Draws the whole tip, shadow included, with its box at `box`.
    static void paint(QPainter &painter, const QRectF &box, const QString &title,
                      const QString &value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_value;
};
