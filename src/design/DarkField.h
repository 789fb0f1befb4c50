#pragma once

#include <QWidget>

class QLineEdit;

// The dark single-line text field: an optional leading symbol, a card ground, and a border
// that turns blue while the field has the keyboard focus.
class DarkField : public QWidget
{
    Q_OBJECT
public:
    explicit DarkField(QWidget *parent = nullptr);
    DarkField(const QString &placeholder, const QString &symbol, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    void setPlaceholder(const QString &placeholder);
    [[nodiscard]] QString placeholder() const;
    void setSymbol(const QString &symbol);
    [[nodiscard]] QString symbol() const { return m_symbol; }
    [[nodiscard]] bool isFocused() const { return m_focused; }
    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Every keystroke.
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutEdit();

    QLineEdit *m_edit;
    QString m_symbol;
    bool m_focused = false;
};
