#pragma once

#include "Onboarding.h"

#include <QWidget>

#include <functional>

class OrvaneStore;
class QLabel;
class QVBoxLayout;
class SessionModel;

// A calm stand-in page for a screen that is not part of this build yet: the page bar with the
// screen's name and a quiet note in the middle. Buttons a stand-in needs go under the note.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    PlaceholderPage(const QString &symbol, const QString &title, const QString &message,
                    QWidget *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    // Where a stand-in adds its buttons and notes, under the message.
    [[nodiscard]] QVBoxLayout *extras() const { return m_extras; }

private:
    QString m_title;
    QVBoxLayout *m_extras;
};

// Stand-ins for the screens that arrive with later parts of the app, each with the plug of
// the real screen (Screens), so that replacing one is a change of its factory in
// Screens::standard().
namespace StandIns {
QWidget *onboarding(OrvaneStore &store, SessionModel &session, OnboardingStep step,
                    const QString &account, std::function<void()> changed, QWidget *parent);
} // namespace StandIns
