#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLayout;
class BlueButton;
class GhostButton;
class OrvaneStore;
class QLabel;

// The first onboarding page, "Connect LinkedIn": what connecting means, then the button that
// asks the shell for the LinkedIn sign-in sheet. While a sign-in goes on in the browser it says
// so, brightens the dots towards LinkedIn and offers an immediate check. It never ends itself:
// the onboarding moves on once the store's status shows the account connected.
class ConnectStep : public QWidget
{
    Q_OBJECT
public:
    static inline const QString waitingText
        = QStringLiteral("Finish connecting in your browser. This page moves on by itself.");
    static constexpr int dotCount = 5;

    ConnectStep(OrvaneStore &store, std::function<void()> skip, QWidget *parent = nullptr);

    // The dot at `index` (0 next to the Velto tile): its colour, opacity included.
    [[nodiscard]] static QColor dotColor(int index, bool awaiting);

    [[nodiscard]] BlueButton *connectButton() const { return m_connect; }
    [[nodiscard]] GhostButton *checkButton() const { return m_check; }
    [[nodiscard]] GhostButton *skipButton() const { return m_skip; }
    [[nodiscard]] QWidget *waitingLine() const { return m_waiting; }
    [[nodiscard]] QWidget *dots() const { return m_dots; }

private:
    // Velto and LinkedIn side by side, the dots between them.
    QLayout *buildPicture();
    QLayout *buildPoints();
    void refresh();

    QPointer<OrvaneStore> m_store;
    std::function<void()> m_onSkip;
    QWidget *m_dots;
    QWidget *m_waiting;
    BlueButton *m_connect;
    GhostButton *m_check;
    GhostButton *m_skip;
};
