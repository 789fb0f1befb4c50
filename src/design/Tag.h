#pragma once

#include <QColor>
#include <QWidget>

// A small label in a colour: outlined, or on a faint ground of its own colour when filled.
class Tag : public QWidget
{
    Q_OBJECT
public:
    explicit Tag(QWidget *parent = nullptr);
    Tag(const QString &text, const QColor &color, bool filled, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return m_color; }
    void setFilled(bool filled);
    [[nodiscard]] bool filled() const { return m_filled; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    bool m_filled = false;
};
