#pragma once

#include <QSizeF>
#include <QWidget>

// The small outlined chip that shows a keyboard shortcut, on a blue button or on dark ground.
// The command key reads "Ctrl" here.
class KeyHint : public QWidget
{
    Q_OBJECT
public:
    explicit KeyHint(const QString &keys = QString(), bool onBlue = false,
                     QWidget *parent = nullptr);

    void setKeys(const QString &keys);
    [[nodiscard]] QString keys() const { return m_keys; }
    void setOnBlue(bool onBlue);
    [[nodiscard]] bool onBlue() const { return m_onBlue; }

    // What the chip shows for `keys`.
    [[nodiscard]] static QString displayText(const QString &keys);
    [[nodiscard]] static QSizeF sizeFor(const QString &keys);
    static void paint(QPainter &painter, const QRectF &box, const QString &keys, bool onBlue);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_keys;
    bool m_onBlue;
};
