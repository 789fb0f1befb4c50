#pragma once

#include <QString>
#include <QWidget>

class QPainter;

// A person's or account's letters on a plain round disc: the avatar shows it when it has no
// picture, the sidebar's account button always.
class InitialsDisc : public QWidget
{
    Q_OBJECT
public:
    InitialsDisc(qreal diameter, qreal letterSize, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }

    QSize sizeHint() const override;

    // The disc filling `disc`, with `letters` centred on it.
    static void paint(QPainter &painter, const QRectF &disc, const QString &letters,
                      qreal letterSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_diameter;
    qreal m_letterSize;
    QString m_text;
};
