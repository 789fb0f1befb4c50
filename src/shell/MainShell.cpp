#include "MainShell.h"

#include "AppBus.h"
#include "Clock.h"
#include "CrossFade.h"
#include "Navigation.h"
#include "Notifier.h"
#include "OrvaneStore.h"
#include "Preferences.h"
#include "SessionModel.h"
#include "ShellState.h"
#include "Sidebar.h"
#include "SupportChat.h"
#include "Theme.h"
#include "Windows.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Cross-fades: between the onboarding and the app, between onboarding steps, between screens.
constexpr int onboardingFadeMs = 300;
constexpr int stepFadeMs = 250;
constexpr int screenFadeMs = 150;
const QString onboardingSupportPage = QStringLiteral("onboarding");
const QString replyPrefix = QStringLiteral("reply-");

} // namespace

MainShell::MainShell(OrvaneStore &store, SessionModel &session, Screens screens, Updates &updates,
                     QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_session(&session)
    , m_screens(std::move(screens))
    , m_updates(updates)
    , m_state(new ShellState(startSection(Preferences::shared().startSection()), this))
    , m_campaignsLoaded(!store.campaigns().isEmpty())
{
    setMinimumSize(minimumShellSize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Theme::text());
    palette.setColor(QPalette::Highlight, Theme::blue());
    setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_body = new QWidget(this);
    m_bodyPages = new QStackedLayout(m_body);
    column->addWidget(m_body);

    m_app = new QWidget(m_body);
    m_bodyPages->addWidget(m_app);
    // An intro is about to cover the window: until the first refresh tells whether the
    // onboarding is due, nothing is shown under it that may be replaced as it opens.
    m_holding = !onboardingKnown() && m_screens.intro && plannedIntro().has_value();
    if (!m_holding)
        buildApp();

    if (m_screens.supportCorner)
        m_supportCorner = m_screens.supportCorner(store.support(), this);

    connect(m_state, &ShellState::sectionChanged, this, [this](AppSection section) {
        if (m_screen) {
            CrossFade::begin(m_screenHost, screenFadeMs, QEasingCurve::OutCubic);
        }
        showScreen(section);
        m_store.support().setPage(AppSections::rawValue(section));
    });

    // The onboarding follows every fact it is decided on.
    connect(&store, &OrvaneStore::campaignsChanged, this, [this] {
        m_campaignsLoaded = true;
        recomputeStep();
    });
    connect(&store, &OrvaneStore::statusChanged, this, &MainShell::recomputeStep);
    connect(&store, &OrvaneStore::loadedChanged, this, &MainShell::recomputeStep);
    connect(&session, &SessionModel::phaseChanged, this, &MainShell::recomputeStep);
    connect(&Preferences::shared(), &Preferences::changed, this, [this](const QString &key) {
        if (key.startsWith(QStringLiteral("onboarding.")))
            recomputeStep();
    });

    connect(&store, &OrvaneStore::linkedinSignInChanged, this, &MainShell::syncLinkedinSheet);

    connect(&AppBus::shared(), &AppBus::showSection, this, [this](const QString &raw) {
        if (const auto section = AppSections::fromRawValue(raw))
            m_state->setSection(*section);
    });
    connect(&AppBus::shared(), &AppBus::openConversation, this, &MainShell::openConversation);
    connect(&AppBus::shared(), &AppBus::showTour, this, [this] { setTourOpen(true); });
    connect(&Notifier::shared(), &Notifier::activated, this, &MainShell::openNotification);

    m_shownStep = onboardingStep();
    if (m_holding) {
        m_ground = new QWidget(m_body);
        m_ground->setObjectName(QStringLiteral("shell.ground"));
        m_bodyPages->addWidget(m_ground);
    }
    showContent(false);
    m_made = true;
}

// The sidebar and the screen. Held under the intro they are not in the first frame: they are
// made right after it, before the first refresh can ask for them, and take their place in the
// focus order as if they had been made with the shell.
void MainShell::buildApp()
{
    if (m_sidebar || !m_session)
        return;
    const bool late = m_made;
    auto *row = new QHBoxLayout(m_app);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new Sidebar(m_store, *m_state, *m_session, m_updates, m_app);
    row->addWidget(m_sidebar);
    m_screenHost = new QWidget(m_app);
    auto *screenColumn = new QVBoxLayout(m_screenHost);
    screenColumn->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_screenHost, 1);
    connect(m_sidebar, &Sidebar::settingsRequested, this, &MainShell::settingsRequested);
    showScreen(m_state->section());
    if (late)
        keepFocusOrder();
}

// Widgets made later join the end of the window's focus chain: the page's are put back where
// they stood when the shell made them at once, right after the page itself (which takes focus
// only for as long as it anchors them).
void MainShell::keepFocusOrder()
{
    QList<QWidget *> made;
    for (QWidget *w = m_app->nextInFocusChain(); w && w != m_app; w = w->nextInFocusChain()) {
        if (m_app->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
            made.append(w);
    }
    const Qt::FocusPolicy policy = m_app->focusPolicy();
    m_app->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = m_app;
    for (QWidget *w : std::as_const(made)) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    m_app->setFocusPolicy(policy);
}

MainShell::~MainShell()
{
    if (m_sheet)
        delete m_sheet;
}

QDialog *MainShell::linkedinSheet() const
{
    return m_sheet;
}

AppSection MainShell::startSection(const std::optional<QString> &stored)
{
    const auto section = AppSections::fromRawValue(stored.value_or(QString()));
    if (section == AppSection::inbox || section == AppSection::campaigns)
        return *section;
    return AppSection::today;
}

std::optional<IntroMode> MainShell::introMode(const QString &style, bool justSignedIn,
                                              double lastFullIntro, double now)
{
    if (style == u"off")
        return std::nullopt;
    if (style == u"full" || justSignedIn)
        return IntroMode::full;
    return now - lastFullIntro > fullIntroEvery ? IntroMode::full : IntroMode::shortIntro;
}

QString MainShell::accountKey() const
{
    return SessionModel::accountKey(m_session ? m_session->phase() : SessionModel::Phase());
}

bool MainShell::onboardingKnown() const
{
    return m_store.loaded() && m_campaignsLoaded && m_store.status();
}

std::optional<OnboardingStep> MainShell::onboardingStep() const
{
    if (!onboardingKnown())
        return std::nullopt;
    const QString account = accountKey();
    const Preferences &preferences = Preferences::shared();
    const LinkedinStatus &status = *m_store.status();
    OnboardingFacts facts;
    if (status.enabled)
        facts.linkedinConnected = status.connected;
    facts.skippedThisRun = Onboarding::connectSkippedThisRun().contains(account);
    facts.campaignCount = m_store.campaigns().size();
    facts.scheduleDone = preferences.flag(Onboarding::flagKey(Onboarding::scheduleFlag, account));
    facts.skipFirst = preferences.flag(Onboarding::flagKey(Onboarding::skipFirstFlag, account));
    facts.tourDone = preferences.flag(Onboarding::flagKey(Onboarding::tourFlag, account));
    return Onboarding::step(facts);
}

bool MainShell::showsApp() const
{
    return m_bodyPages->currentWidget() == m_app;
}

std::optional<IntroMode> MainShell::plannedIntro() const
{
    const Preferences &preferences = Preferences::shared();
    const double now = double(Clock::shared().now().toMSecsSinceEpoch()) / 1000;
    const bool justSignedIn = m_session && m_session->justSignedIn();
    return introMode(preferences.introStyle(), justSignedIn, preferences.lastFullIntro(), now);
}

void MainShell::stopHolding(bool fade)
{
    if (!m_holding)
        return;
    m_holding = false;
    m_shownStep = onboardingStep();
    showContent(fade);
    syncSupportPage();
    if (m_ground) {
        m_bodyPages->removeWidget(m_ground);
        m_ground->deleteLater();
        m_ground = nullptr;
    }
}

void MainShell::recomputeStep()
{
    const auto step = onboardingStep();
    if (m_holding) {
        // Decided under the intro: the page is there at once, with nothing fading away
        // beneath the intro's opening; decided after it, it fades in from the ground.
        if (onboardingKnown())
            stopHolding(m_introDone);
        maybeOpenTour();
        return;
    }
    if (step != m_shownStep) {
        m_shownStep = step;
        showContent(true);
        syncSupportPage();
    }
    // Facts that leave the step as it was may still be the ones the tour waits for.
    maybeOpenTour();
}

void MainShell::showContent(bool fade)
{
    const bool wasOnboarding = m_onboardingPage != nullptr;
    if (fade) {
        const bool stepToStep = wasOnboarding && m_shownStep;
        CrossFade::begin(m_body, stepToStep ? stepFadeMs : onboardingFadeMs,
                         QEasingCurve::OutCubic);
    }
    if (m_onboardingPage) {
        m_bodyPages->removeWidget(m_onboardingPage);
        m_onboardingPage->deleteLater();
        m_onboardingPage = nullptr;
    }
    if (m_shownStep && m_screens.onboarding && m_session) {
        QPointer<MainShell> self(this);
        m_onboardingPage = m_screens.onboarding(
            m_store, *m_session, *m_shownStep, accountKey(),
            [self] {
                if (self)
                    self->recomputeStep();
            },
            m_body);
        m_bodyPages->addWidget(m_onboardingPage);
        m_bodyPages->setCurrentWidget(m_onboardingPage);
    } else {
        const bool ground = m_holding && m_ground;
        if (!ground)
            buildApp();
        m_bodyPages->setCurrentWidget(ground ? m_ground : m_app);
    }
    placeOverlays();
}

void MainShell::showScreen(AppSection section)
{
    // Not made yet: the screen of the section then current comes with the sidebar.
    if (!m_screenHost)
        return;
    if (m_screen) {
        m_screenHost->layout()->removeWidget(m_screen);
        m_screen->deleteLater();
        m_screen = nullptr;
    }
    switch (section) {
    case AppSection::today:
        m_screen = m_screens.home ? m_screens.home(m_store, m_screenHost) : nullptr;
        break;
    case AppSection::inbox:
        m_screen = m_screens.inbox ? m_screens.inbox(m_store, m_screenHost) : nullptr;
        break;
    case AppSection::campaigns:
        m_screen
            = m_screens.campaigns ? m_screens.campaigns(m_store, *m_state, m_screenHost) : nullptr;
        break;
    }
    if (m_screen) {
        m_screenHost->layout()->addWidget(m_screen);
        m_screen->show();
    }
}

void MainShell::syncSupportPage()
{
    m_store.support().setPage(m_shownStep ? onboardingSupportPage
                                          : AppSections::rawValue(m_state->section()));
}

void MainShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeOverlays();
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    syncSupportPage();
    syncLinkedinSheet();
    // Once the shell sits in its window, as the window is what the intro lies over.
    QPointer<MainShell> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->presentIntro(self->window());
    });
}

// The window's own ground is the page colour, and the sidebar and screens cover the rest: the
// shell paints nothing itself, it only notes its first frame.
void MainShell::paintEvent(QPaintEvent *)
{
    if (m_painted)
        return;
    m_painted = true;
    // After the whole frame, children included, is drawn.
    QMetaObject::invokeMethod(this, &MainShell::firstPainted, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &MainShell::buildApp, Qt::QueuedConnection);
}

void MainShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void MainShell::placeOverlays()
{
    if (m_supportCorner) {
        const QSize size = m_supportCorner->sizeHint().boundedTo(this->size());
        m_supportCorner->setGeometry(
            QRect(QPoint(width() - size.width(), height() - size.height()), size));
        m_supportCorner->raise();
    }
    if (m_tour) {
        m_tour->setGeometry(rect());
        m_tour->raise();
    }
}

void MainShell::presentIntro(QWidget *window)
{
    if (m_introShown)
        return;
    m_introShown = true;
    const bool justSignedIn = m_session && m_session->justSignedIn();
    const auto mode = plannedIntro();
    const auto done = [this] {
        m_introDone = true;
        // No refresh has told yet: the app shows as it would without an intro.
        stopHolding(true);
        maybeOpenTour();
    };
    if (!mode || !m_screens.intro) {
        done();
        return;
    }
    QPointer<MainShell> self(this);
    const IntroMode played = *mode;
    const bool shown = m_screens.intro(window, played, m_store, justSignedIn, [self, played] {
        if (!self)
            return;
        if (played == IntroMode::full)
            Preferences::shared().setLastFullIntro(double(Clock::shared().now().toMSecsSinceEpoch())
                                                   / 1000);
        if (self->m_session)
            self->m_session->setJustSignedIn(false);
        self->m_introDone = true;
        self->stopHolding(true);
        self->maybeOpenTour();
    });
    if (!shown)
        done();
}

void MainShell::maybeOpenTour()
{
    // Before the first refresh no step shows, which does not yet mean the onboarding is over.
    if (!m_introDone || !onboardingKnown() || m_shownStep || m_tour || m_tourPending)
        return;
    if (Preferences::shared().flag(Onboarding::flagKey(Onboarding::welcomeTourFlag, accountKey())))
        return;
    // One opening on its way at a time: a second one could bring back a tour closed meanwhile.
    m_tourPending = true;
    Navigation::runLater(Navigation::tourDelay, this, [this] {
        m_tourPending = false;
        // An onboarding that began meanwhile brings the tour back when it ends.
        if (!m_shownStep)
            setTourOpen(true);
    });
}

void MainShell::setTourOpen(bool open)
{
    if (open == (m_tour != nullptr) || !m_screens.welcomeTour)
        return;
    if (!open) {
        m_tour->deleteLater();
        m_tour = nullptr;
        return;
    }
    QPointer<MainShell> self(this);
    m_tour = m_screens.welcomeTour(
        [self] {
            if (!self)
                return;
            self->setTourOpen(false);
            Preferences::shared().setFlag(
                Onboarding::flagKey(Onboarding::welcomeTourFlag, self->accountKey()), true);
        },
        this);
    if (!m_tour)
        return;
    m_tour->show();
    placeOverlays();
}

void MainShell::syncLinkedinSheet()
{
    const bool wanted = m_store.linkedinSignIn();
    if (wanted && !m_sheet && m_screens.linkedinSignIn && isVisible()) {
        m_sheet = m_screens.linkedinSignIn(m_store, window());
        if (!m_sheet)
            return;
        m_sheet->setWindowModality(Qt::WindowModal);
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<OrvaneStore> store(&m_store);
        connect(m_sheet, &QDialog::finished, this, [this, store] {
            m_sheet = nullptr;
            if (store && store->linkedinSignIn())
                store->setLinkedinSignIn(false);
        });
        m_sheet->open();
    } else if (!wanted && m_sheet) {
        QDialog *sheet = m_sheet;
        m_sheet = nullptr;
        sheet->reject();
    }
}

// Every notification is about something in this window: it comes forward and opens that.
void MainShell::openNotification(const QString &identifier)
{
    if (QWidget *top = window())
        Windows::bringForward(top);
    if (identifier.startsWith(replyPrefix)) {
        Q_EMIT AppBus::shared().openConversation(identifier.mid(replyPrefix.size()));
    } else if (identifier == u"reconnect") {
        m_store.setLinkedinSignIn(true);
    } else if (identifier.startsWith(u"support-")) {
        // The message toggles the panel: one already open stays so.
        if (!m_store.support().isOpen())
            Q_EMIT AppBus::shared().openSupport();
    }
}

void MainShell::openConversation(const QString &conversationID)
{
    m_state->setSection(AppSection::inbox);
    if (!conversationID.isNull())
        m_store.open(conversationID);
}
