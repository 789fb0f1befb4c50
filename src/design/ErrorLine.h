#pragma once

#include <QWidget>

// The one-line error under a screen's bar: a red symbol and text on the screen's full width,
// a rule along its bottom edge. Hidden while it holds no text.
class ErrorLine : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorLine(QWidget *parent = nullptr);

    // An empty text hides the line.
    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    // Not a failure: something that went through late, said quietly in the same place.
    void setNote(const QString &text);
    [[nodiscard]] bool isNote() const { return m_note; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_note = false;
};
