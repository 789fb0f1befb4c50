#include "Screens.h"

#include "InboxView.h"
#include "LinkedinSignInSheet.h"
#include "MenuBarPanel.h"
#include "Placeholders.h"
#include "SettingsView.h"
#include "SignInView.h"
#include "SupportCorner.h"
#include "TodayView.h"
#include "Updates.h"

Screens Screens::standard()
{
    Screens screens;
    screens.signIn = [](SessionModel &session, QWidget *parent) -> QWidget * {
        return new SignInView(session, parent);
    };
    screens.home = [](OrvaneStore &store, QWidget *parent) -> QWidget * {
        return new TodayView(store, parent);
    };
    screens.inbox = [](OrvaneStore &store, QWidget *parent) -> QWidget * {
        return new InboxView(store, parent);
    };
    screens.campaigns = StandIns::campaigns;
    screens.onboarding = StandIns::onboarding;
    screens.supportCorner = [](SupportChat &chat, QWidget *parent) -> QWidget * {
        return new SupportCorner(chat, parent);
    };
    screens.welcomeTour = StandIns::welcomeTour;
    screens.linkedinSignIn = [](OrvaneStore &store, QWidget *parent) -> QDialog * {
        return new LinkedinSignInSheet(store, parent);
    };
    screens.intro
        = [](QWidget *, IntroMode, OrvaneStore &, bool, std::function<void()>) { return false; };
    screens.settings = [](SessionModel &session, AppState &, QWidget *parent) -> QWidget * {
        return new SettingsView(session, Updates::shared(), parent);
    };
    screens.trayPanel = [](SessionModel &, AppState &app, QWidget *parent) -> QWidget * {
        return new MenuBarPanel(app, Updates::shared(), parent);
    };
    return screens;
}
