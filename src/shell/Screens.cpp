#include "Screens.h"

#include "MenuBarPanel.h"
#include "Placeholders.h"
#include "SettingsView.h"
#include "SignInView.h"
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
    screens.inbox = StandIns::inbox;
    screens.campaigns = StandIns::campaigns;
    screens.onboarding = StandIns::onboarding;
    screens.supportCorner = [](SupportChat &, QWidget *) -> QWidget * { return nullptr; };
    screens.welcomeTour = StandIns::welcomeTour;
    screens.linkedinSignIn = StandIns::linkedinSignIn;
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
