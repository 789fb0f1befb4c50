#pragma once

#include <QWidget>

class SymbolView;
class TextView;

// The calm block shown where a list or pane has nothing to show: a symbol, a title, a message
// that wraps, and an optional action underneath, centred in all the space it is given.
class QuietState : public QWidget
{
    Q_OBJECT
public:
    // `action` (may be nullptr) is taken over and shown under the message.
    QuietState(const QString &symbol, const QString &title, const QString &message,
               QWidget *action = nullptr, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    void setTitle(const QString &title);
    [[nodiscard]] QString title() const;
    void setMessage(const QString &message);
    [[nodiscard]] QString message() const;
    [[nodiscard]] QWidget *action() const { return m_action; }
    [[nodiscard]] TextView *messageLabel() const { return m_message; }

private:
    SymbolView *m_symbol;
    TextView *m_title;
    TextView *m_message;
    QWidget *m_action;
};
