#pragma once

#include <QColor>
#include <QWidget>

// One symbol as a widget, at a size and in a colour.
class SymbolView : public QWidget
{
    Q_OBJECT
public:
    explicit SymbolView(const QString &symbol = QString(), qreal size = 13,
                        const QColor &color = QColor(), QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    [[nodiscard]] QString symbol() const { return m_symbol; }
    void setSymbolSize(qreal size);
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return m_color; }
    // What the symbol says to a screen reader where it carries meaning (a status, a warning);
    // without one it is decoration a reader passes over.
    void setMeaning(const QString &meaning);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_size;
    QColor m_color;
};
