#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A state as a coloured dot and a word, such as a campaign's "Running" on green.
class StatusLabel : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QString label;
        QColor tone; // the dot's colour
        friend bool operator==(const Look &, const Look &) = default;
    };

    explicit StatusLabel(QWidget *parent = nullptr);
    explicit StatusLabel(const Look &look, QWidget *parent = nullptr);

    void setLook(const Look &look);
    [[nodiscard]] const Look &look() const { return m_look; }

    // The label drawn at the left of `box`, vertically centred, for lists that paint rows.
    static void paint(QPainter &painter, const QRectF &box, const Look &look);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};
