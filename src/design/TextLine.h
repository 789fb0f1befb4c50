#pragma once

#include "PlainLabel.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// One line of plain text in a given font and colour, cut with an ellipsis when the layout gives
// it less room than the text needs. Markup in the text is shown as written.
class TextLine : public QWidget
{
    Q_OBJECT
public:
    explicit TextLine(QWidget *parent = nullptr);
    TextLine(const QString &text, const QFont &font, const QColor &color,
             QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    void setTextFont(const QFont &font);
    [[nodiscard]] QFont textFont() const { return m_font; }
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);
    // Digits at one fixed width each.
    void setTabular(bool tabular);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_tabular = false;
};
