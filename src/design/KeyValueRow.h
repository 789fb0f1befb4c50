#pragma once

#include <QColor>
#include <QWidget>

// One fact: a key on the left and its value on the right, on one line, with a hairline over
// its top edge so stacked rows are ruled.
class KeyValueRow : public QWidget
{
    Q_OBJECT
public:
    explicit KeyValueRow(QWidget *parent = nullptr);
    KeyValueRow(const QString &key, const QString &value, const QColor &valueColor, bool mono,
                QWidget *parent = nullptr);

    void setKey(const QString &key);
    [[nodiscard]] QString key() const { return m_key; }
    void setValue(const QString &value);
    [[nodiscard]] QString value() const { return m_value; }
    void setValueColor(const QColor &color);
    [[nodiscard]] QColor valueColor() const { return m_valueColor; }
    // Digits of the value at one fixed width.
    void setMono(bool mono);
    [[nodiscard]] bool mono() const { return m_mono; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] qreal valueWidth() const;

    QString m_key;
    QString m_value;
    QColor m_valueColor;
    bool m_mono = false;
};
