/*
 * Fills a Screens value with factories that build the app's own screens. The factories capture
 * nothing: stores, session and callbacks arrive as arguments when a host calls them, and each
 * screen gets the host's parent. Two do more than construct: campaigns ties the view to ShellState
 * in both directions, and onboarding wraps the session in a sign-out action. Settings and the tray
 * panel take their Updates from Updates::shared().
 */
#include "Screens.h"

#include "CampaignsView.h"
#include "InboxView.h"
#include "IntroPresenter.h"
#include "LinkedinSignInSheet.h"
#include "MenuBarPanel.h"
#include "OnboardingView.h"
#include "SessionModel.h"
#include "SettingsView.h"
#include "ShellState.h"
#include "SignInView.h"
#include "SupportCorner.h"
#include "TodayView.h"
#include "Updates.h"
#include "WelcomeTour.h"

#include <QPointer>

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
    // The screen and the shell share the open campaign, each following the other.
    screens.campaigns = [](OrvaneStore &store, ShellState &shell, QWidget *parent) -> QWidget * {
        auto *view = new CampaignsView(store, parent);
        // Set before the connections below, so the starting value is not sent back to the shell.
        view->setOpenID(shell.openCampaign());
        // The view is the context object, so this connection ends with it. The two connections
        // cannot chase each other: setOpenCampaign returns without a signal when the value is
        // unchanged.
        QObject::connect(&shell, &ShellState::openCampaignChanged, view,
                         [view, &shell] { view->setOpenID(shell.openCampaign()); });
        QObject::connect(view, &CampaignsView::openIDChanged, &shell,
                         [&shell](const std::optional<QString> &id) { shell.setOpenCampaign(id); });
        return view;
    };
    // Onboarding links no backend: signing out is the session's, handed over as an action.
    screens.onboarding
        = [](OrvaneStore &store, SessionModel &session, OnboardingStep step, const QString &account,
             std::function<void()> changed, QWidget *parent) -> QWidget * {
        // The view keeps the action for later, so it holds a guarded pointer and does nothing once
        // the session is gone.
        QPointer<SessionModel> owner(&session);
        return new OnboardingView(
            store, step, account, std::move(changed),
            [owner] {
                if (owner)
                    owner->signOut();
            },
            parent);
    };
    screens.supportCorner = [](SupportChat &chat, QWidget *parent) -> QWidget * {
        return new SupportCorner(chat, parent);
    };
    screens.welcomeTour = [](std::function<void()> done, QWidget *parent) -> QWidget * {
        return new WelcomeTour(std::move(done), parent);
    };
    screens.linkedinSignIn = [](OrvaneStore &store, QWidget *parent) -> QDialog * {
        return new LinkedinSignInSheet(store, parent);
    };
    screens.intro = [](QWidget *window, IntroMode mode, OrvaneStore &store, bool justSignedIn,
                       std::function<void()> finished) {
        // The presenter's pointer becomes the yes or no the shell needs: null means no intro
        // plays.
        return IntroPresenter::present(window, mode, store, justSignedIn, std::move(finished))
            != nullptr;
    };
    screens.settings = [](SessionModel &session, AppState &, QWidget *parent) -> QWidget * {
        return new SettingsView(session, Updates::shared(), parent);
    };
    // The session argument is part of the shared factory type and is not needed by this panel.
    screens.trayPanel = [](SessionModel &, AppState &app, QWidget *parent) -> QWidget * {
        return new MenuBarPanel(app, Updates::shared(), parent);
    };
    return screens;
}
