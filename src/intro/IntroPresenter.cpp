#include "IntroPresenter.h"

#include "IntroView.h"
#include "OrvaneStore.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

IntroHost::IntroHost(QWidget *window, IntroMode mode, OrvaneStore &store, bool justSignedIn,
                     std::function<void()> onFinish)
    : m_window(window)
    , m_store(&store)
    , m_justSignedIn(justSignedIn)
    , m_onFinish(std::move(onFinish))
    , m_view(
          new IntroView(mode, headline(store.loaded(), store.unreadCount(), justSignedIn), window))
    , m_focusBefore(window->focusWidget())
{
    setParent(m_view);
    m_view->setGeometry(window->rect());
    window->installEventFilter(this);
    connect(&store, &OrvaneStore::loadedChanged, this, &IntroHost::follow);
    connect(&store, &OrvaneStore::inboxChanged, this, &IntroHost::follow);
    connect(m_view, &IntroView::finished, this, &IntroHost::end);
    m_view->raise();
    m_view->show();
    m_view->setFocus(Qt::OtherFocusReason);
}

QString IntroHost::headline(bool loaded, int unreadCount, bool justSignedIn)
{
    if (!loaded)
        return justSignedIn ? QStringLiteral("Welcome in.")
                            : QStringLiteral("Listening for replies.");
    if (unreadCount == 0)
        return QStringLiteral("All caught up.");
    if (unreadCount == 1)
        return QStringLiteral("1 new reply");
    return QString::number(unreadCount) + QStringLiteral(" new replies");
}

void IntroHost::follow()
{
    if (m_store)
        m_view->setHeadline(headline(m_store->loaded(), m_store->unreadCount(), m_justSignedIn));
}

bool IntroHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && !m_view->hasFinished())
        m_view->setGeometry(m_window->rect());
    // Widgets added to the window later must not come up over the intro.
    if (watched == m_window && event->type() == QEvent::ChildAdded && !m_view->hasFinished())
        m_view->raise();
    return QObject::eventFilter(watched, event);
}

void IntroHost::end()
{
    if (m_window)
        m_window->removeEventFilter(this);
    const bool hadFocus = m_view->hasFocus();
    m_view->hide();
    m_view->deleteLater();
    if (m_window) {
        m_window->activateWindow();
        m_window->raise();
        if (hadFocus && m_focusBefore && m_focusBefore->window() == m_window)
            m_focusBefore->setFocus(Qt::OtherFocusReason);
    }
    // Taken out first: whatever the caller does must not find it a second time.
    const std::function<void()> onFinish = std::exchange(m_onFinish, {});
    if (onFinish)
        onFinish();
}

IntroHost *IntroPresenter::present(QWidget *window, IntroMode mode, OrvaneStore &store,
                                   bool justSignedIn, std::function<void()> onFinish)
{
    if (!window)
        return nullptr;
    return new IntroHost(window, mode, store, justSignedIn, std::move(onFinish));
}
