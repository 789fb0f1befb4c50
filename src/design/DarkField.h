#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLineEdit;

// The dark single-line text field: an optional leading symbol, a card ground, and a border
// that turns blue while the field has the keyboard focus.
class DarkField : public QWidget
{
    Q_OBJECT
public:
    // The field's look as data, so a form with larger fields needs no field of its own.
    struct Style
    {
        int height = 28;
        int padding = 9; // left and right of the text
        qreal textSize = 13;
        qreal radius = 6;
        QColor fill;
        QColor border;
        // None: the border stays the same with the focus.
        std::optional<QColor> focusedBorder;
        qreal borderWidth = 1;

        // The field of the screens: card ground, line border, blue line while focused.
        [[nodiscard]] static Style standard();
    };

    explicit DarkField(QWidget *parent = nullptr);
    DarkField(const QString &placeholder, const QString &symbol, QWidget *parent = nullptr);
    DarkField(const QString &placeholder, const QString &symbol, const Style &style,
              QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    void setPlaceholder(const QString &placeholder);
    [[nodiscard]] QString placeholder() const;
    void setSymbol(const QString &symbol);
    [[nodiscard]] QString symbol() const { return m_symbol; }
    [[nodiscard]] bool isFocused() const { return m_focused; }
    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }
    [[nodiscard]] const Style &style() const { return m_style; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Every keystroke.
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutEdit();

    Style m_style;
    QLineEdit *m_edit;
    QString m_symbol;
    bool m_focused = false;
};
