#pragma once

#include "AppSection.h"
#include "Onboarding.h"
#include "Screens.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class OrvaneStore;
class QDialog;
class QStackedLayout;
class SessionModel;
class ShellState;
class Sidebar;
class Updates;

// The main window's content for a signed-in user and for the sample account: the onboarding
// while a step is due, otherwise the sidebar beside one main screen. It plays the intro once,
// opens the welcome tour for an account that has not seen it, presents the LinkedIn sheet
// while the store asks for it, keeps the support chat told which page the user is on, and
// answers the app's navigation messages.
class MainShell : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize minimumShellSize{1100, 700};
    // Seconds after the last full intro before "auto" plays the full one again.
    static constexpr double fullIntroEvery = 72'000;

    MainShell(OrvaneStore &store, SessionModel &session, Screens screens, Updates &updates,
              QWidget *parent = nullptr);
    ~MainShell() override;

    // The first screen from the "startSection" preference: only the exact raw values "inbox"
    // and "campaigns" count, anything else is the Home page.
    [[nodiscard]] static AppSection startSection(const std::optional<QString> &stored);
    // Which intro plays for the "introStyle" preference; none for "off".
    [[nodiscard]] static std::optional<IntroMode> introMode(const QString &style, bool justSignedIn,
                                                            double lastFullIntro, double now);

    [[nodiscard]] OrvaneStore &store() const { return m_store; }
    [[nodiscard]] ShellState &state() const { return *m_state; }
    [[nodiscard]] QString accountKey() const;
    // The step due now; none before the campaigns and the LinkedIn status have each loaded
    // once, so that a failed load cannot send an existing account into the onboarding.
    [[nodiscard]] std::optional<OnboardingStep> onboardingStep() const;

    // What is on screen, for tests and the benchmark.
    [[nodiscard]] bool showsOnboarding() const { return m_shownStep.has_value(); }
    // The sidebar and a screen; neither this nor the onboarding while the intro covers a
    // window whose onboarding is not known yet.
    [[nodiscard]] bool showsApp() const;
    [[nodiscard]] QWidget *onboardingPage() const { return m_onboardingPage; }
    [[nodiscard]] QWidget *currentScreen() const { return m_screen; }
    [[nodiscard]] Sidebar *sidebar() const { return m_sidebar; }
    [[nodiscard]] bool introShown() const { return m_introShown; }
    [[nodiscard]] bool introDone() const { return m_introDone; }
    [[nodiscard]] bool tourOpen() const { return m_tour != nullptr; }
    [[nodiscard]] QDialog *linkedinSheet() const;

Q_SIGNALS:
    void settingsRequested();
    // After the first frame was painted (the start-up benchmark listens).
    void firstPainted();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether what the onboarding step is decided on has arrived.
    [[nodiscard]] bool onboardingKnown() const;
    void recomputeStep();
    void showContent(bool fade);
    [[nodiscard]] std::optional<IntroMode> plannedIntro() const;
    void stopHolding(bool fade);
    void buildApp();
    void keepFocusOrder();
    void showScreen(AppSection section);
    void syncSupportPage();
    void presentIntro(QWidget *window);
    void maybeOpenTour();
    void setTourOpen(bool open);
    void syncLinkedinSheet();
    void openConversation(const QString &conversationID);
    void openNotification(const QString &identifier);
    void placeOverlays();

    OrvaneStore &m_store;
    QPointer<SessionModel> m_session;
    Screens m_screens;
    Updates &m_updates;
    ShellState *m_state;

    QWidget *m_body;
    QStackedLayout *m_bodyPages;
    QWidget *m_app;
    // The bare ground, held under the intro until the onboarding is known, so that what the
    // intro opens onto is the page that stays.
    QWidget *m_ground = nullptr;
    bool m_holding = false;
    Sidebar *m_sidebar = nullptr;
    QWidget *m_screenHost = nullptr;
    QWidget *m_screen = nullptr;
    QWidget *m_onboardingPage = nullptr;
    QWidget *m_supportCorner = nullptr;
    QWidget *m_tour = nullptr;
    QPointer<QDialog> m_sheet;

    std::optional<OnboardingStep> m_shownStep;
    bool m_campaignsLoaded = false;
    bool m_shownOnce = false;
    bool m_made = false; // the constructor has run
    bool m_painted = false;
    bool m_introShown = false;
    bool m_introDone = false;
    bool m_tourPending = false;
};
