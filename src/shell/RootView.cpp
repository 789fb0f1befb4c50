/*
 * Keeps one child page in the window and swaps it as the session's phase or the current store
 * changes. A phase change first runs AppState::sync and then follow(), which works out the page
 * that is due; a store change runs follow() alone. The first show does the same pair once, so the
 * page is right even if no signal came before it. follow() compares page and store with what is
 * shown and returns early when both match, so extra calls do no harm.
 */
#include "RootView.h"

#include "AppState.h"
#include "CrossFade.h"
#include "MainShell.h"
#include "OrvaneStore.h"
#include "SessionModel.h"
#include "StartingView.h"

#include <QVBoxLayout>

RootView::RootView(SessionModel &session, AppState &app, Screens screens, Updates &updates,
                   QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_app(app)
    , m_screens(std::move(screens))
    , m_updates(updates)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The sync has to come first: follow() reads m_app.store() to decide whether a shell can be
    // built.
    connect(&session, &SessionModel::phaseChanged, this, [this] {
        m_app.sync(m_session);
        follow();
    });
    connect(&app, &AppState::storeChanged, this, &RootView::follow);
    // No page until the window shows or the session settles: a session that settles at once
    // (the sample account) then never builds the starting screen only to throw it away.
}

MainShell *RootView::shell() const
{
    // The cast holds because follow() sets m_page to shell only on the path that stores a
    // MainShell in m_content.
    return m_page == Page::shell ? static_cast<MainShell *>(m_content) : nullptr;
}

void RootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_synced)
        return;
    m_synced = true;
    m_app.sync(m_session);
    follow();
}

void RootView::follow()
{
    using Kind = SessionModel::Phase::Kind;
    Page page = Page::none;
    switch (m_session.phase().kind()) {
    case Kind::starting:
        page = Page::starting;
        break;
    case Kind::signedOut:
        page = Page::signIn;
        break;
    case Kind::demo:
    case Kind::signedIn:
        // Signed in but without a store leaves the window blank; storeChanged calls this again
        // once there is one.
        page = m_app.store() ? Page::shell : Page::none;
        break;
    }
    OrvaneStore *store = page == Page::shell ? m_app.store() : nullptr;
    // The store counts too: a new store under the same phase needs a new shell. m_shownStore is a
    // QPointer, so it turns null when its store is destroyed.
    if (page == m_page && store == m_shownStore)
        return;

    const bool hadShell = m_page == Page::shell;
    CrossFade::begin(this, fadeMs, QEasingCurve::InOutQuad);
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->hide();
        // Deleted later, as this can run inside a signal that began in the old page, such as a
        // click on its sign-out.
        m_content->deleteLater();
        m_content = nullptr;
    }
    m_page = page;
    m_shownStore = store;
    switch (page) {
    case Page::none:
        break;
    case Page::starting:
        m_content = new StartingView(this);
        break;
    case Page::signIn:
        m_content = m_screens.signIn ? m_screens.signIn(m_session, this) : nullptr;
        break;
    case Page::shell: {
        auto *shell = new MainShell(*store, m_session, m_screens, m_updates, this);
        connect(shell, &MainShell::settingsRequested, this, &RootView::settingsRequested);
        m_content = shell;
        break;
    }
    }
    if (m_content) {
        m_column->addWidget(m_content);
        m_content->show();
    }
    // The window's minimum follows the page: only the shell needs room.
    updateGeometry();
    // Leaving a shell is announced with nullptr, and one shell replacing another gives a single
    // signal. Going from starting to signIn gives none.
    if (page == Page::shell || hadShell)
        Q_EMIT shellChanged(shell());
}
