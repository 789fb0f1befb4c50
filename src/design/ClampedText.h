#pragma once

#include "VariableText.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// Plain text that wraps to its width in at most a given number of lines, the last one cut
// with an ellipsis when the text goes on: names and details on cards, the footer's error.
class ClampedText : public QWidget
{
    Q_OBJECT
public:
    ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines,
                QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] int maxLines() const { return m_maxLines; }
    // The lines the text takes at the current width.
    [[nodiscard]] int lineCount() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    VariableText &laidOut(qreal width) const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines;
    mutable VariableText m_layout;
};
