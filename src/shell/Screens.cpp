#include "Screens.h"

#include "IntroPresenter.h"
#include "MenuBarPanel.h"
#include "Placeholders.h"
#include "SettingsView.h"
#include "SignInView.h"
#include "TodayView.h"
#include "Updates.h"
#include "WelcomeTour.h"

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
    screens.welcomeTour = [](std::function<void()> done, QWidget *parent) -> QWidget * {
        return new WelcomeTour(std::move(done), parent);
    };
    screens.linkedinSignIn = StandIns::linkedinSignIn;
    screens.intro = [](QWidget *window, IntroMode mode, OrvaneStore &store, bool justSignedIn,
                       std::function<void()> finished) {
        return IntroPresenter::present(window, mode, store, justSignedIn, std::move(finished))
            != nullptr;
    };
    screens.settings = [](SessionModel &session, AppState &, QWidget *parent) -> QWidget * {
        return new SettingsView(session, Updates::shared(), parent);
    };
    screens.trayPanel = [](SessionModel &, AppState &app, QWidget *parent) -> QWidget * {
        return new MenuBarPanel(app, Updates::shared(), parent);
    };
    return screens;
}
