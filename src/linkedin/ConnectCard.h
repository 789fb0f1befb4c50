#pragma once

#include <QPointer>
#include <QWidget>

class BlueButton;
class OrvaneStore;
class TextView;

// The card that asks the user to connect their LinkedIn account. Its button only raises the
// store's sign-in flag (the shell then shows the sign-in sheet); while a sign-in goes on in the
// browser its second line says so instead of the host's message.
class ConnectCard : public QWidget
{
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Connect your LinkedIn");
    static inline const QString browserText
        = QStringLiteral("Finish connecting in your browser. This updates by itself.");

    ConnectCard(OrvaneStore &store, const QString &message, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    [[nodiscard]] QString message() const { return m_message; }
    // What the second line shows right now.
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] BlueButton *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<OrvaneStore> m_store;
    QString m_message;
    TextView *m_text;
    BlueButton *m_button;
};
