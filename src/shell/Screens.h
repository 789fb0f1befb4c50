#pragma once

#include "IntroMode.h"
#include "Onboarding.h"

#include <QString>

#include <functional>

class AppState;
class OrvaneStore;
class QDialog;
class QWidget;
class SessionModel;
class ShellState;
class SupportChat;

// The screens that the window and the shell host but do not draw themselves. Each factory
// makes its screen afresh when it comes on screen; the host deletes it when it leaves.
// Screens::standard() gives the app's own set; tests give recording stand-ins.
struct Screens
{
    // The sign-in and create-account screen (signed out).
    std::function<QWidget *(SessionModel &session, QWidget *parent)> signIn;
    // The three main screens. The campaigns screen opens and closes campaigns through the
    // shell's state (its open campaign).
    std::function<QWidget *(OrvaneStore &store, QWidget *parent)> home;
    std::function<QWidget *(OrvaneStore &store, QWidget *parent)> inbox;
    std::function<QWidget *(OrvaneStore &store, ShellState &shell, QWidget *parent)> campaigns;
    // The onboarding screen for one step; it calls `changed` after each flag it stores and
    // after a skip, so that the shell works out the step again.
    std::function<QWidget *(OrvaneStore &store, SessionModel &session, OnboardingStep step,
                            const QString &account, std::function<void()> changed, QWidget *parent)>
        onboarding;
    // The support bubble and its panel, laid over the shell's bottom right corner; nullptr
    // for none.
    std::function<QWidget *(SupportChat &chat, QWidget *parent)> supportCorner;
    // The welcome tour over the whole shell; it calls `done` once, after hiding itself.
    std::function<QWidget *(std::function<void()> done, QWidget *parent)> welcomeTour;
    // The LinkedIn sign-in sheet, opened window-modal while the store asks for it; the shell
    // clears the store's request when the sheet closes.
    std::function<QDialog *(OrvaneStore &store, QWidget *parent)> linkedinSignIn;
    // Plays the intro over `window` and calls `finished` when it ends; false when there is no
    // intro to play (the shell then carries on as without one).
    std::function<bool(QWidget *window, IntroMode mode, OrvaneStore &store, bool justSignedIn,
                       std::function<void()> finished)>
        intro;
    // The content of the Settings window.
    std::function<QWidget *(SessionModel &session, AppState &app, QWidget *parent)> settings;
    // The panel the tray icon opens; nullptr for none (a click then shows the main window).
    std::function<QWidget *(SessionModel &session, AppState &app, QWidget *parent)> trayPanel;

    [[nodiscard]] static Screens standard();
};
