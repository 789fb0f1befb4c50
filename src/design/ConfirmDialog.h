#pragma once

#include <QDialog>

class GhostButton;
class TextView;

// The app's question before an action that cannot be undone: a title that always shows in
// full, an explanation, and two buttons, "Cancel" and the action's own destructive one. It is
// window-modal over its parent and in the dark look of the main window. Escape, Return, the
// window's close button and "Cancel" all reject it; only the destructive button accepts it
// and emits confirmed(). Return answers with the focused button: "Cancel" until Tab moves on,
// and the keyboard's focus ring marks it.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int dialogWidth = 360;

    ConfirmDialog(const QString &title, const QString &message, const QString &action,
                  QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] GhostButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] GhostButton *actionButton() const { return m_action; }

Q_SIGNALS:
    void confirmed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TextView *m_title;
    TextView *m_message;
    GhostButton *m_cancel;
    GhostButton *m_action;
};
