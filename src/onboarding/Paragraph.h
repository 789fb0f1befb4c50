#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// Plain text that wraps to its width with extra room between its lines, and takes the height
// it needs: the longer texts of the onboarding pages. Markup is shown as written.
class Paragraph : public QWidget
{
    Q_OBJECT
public:
    Paragraph(const QString &text, const QFont &font, const QColor &color, qreal lineSpacing,
              QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] qreal lineSpacing() const { return m_spacing; }
    // How many lines the text takes at `width`.
    [[nodiscard]] int lineCount(int width) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Calls `line` with each line's text range and top, laid out at `width`; gives the height.
    template <typename Visit> qreal layOut(qreal width, Visit line) const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    qreal m_spacing;
};
