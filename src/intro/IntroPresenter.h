#pragma once

#include "IntroMode.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class IntroView;
class OrvaneStore;
class QWidget;

// The intro laid over a whole window: it covers the window and follows its size, takes the
// keyboard while it plays, shows the headline the store gives, and when the intro ends it goes
// and hands the window back (active, with its focus where it was) before the caller hears.
class IntroHost : public QObject
{
    Q_OBJECT
public:
    IntroHost(QWidget *window, IntroMode mode, OrvaneStore &store, bool justSignedIn,
              std::function<void()> onFinish);

    // "All caught up.", "1 new reply", "n new replies" once the store has loaded; before that
    // "Welcome in." right after a sign-in and "Listening for replies." otherwise.
    [[nodiscard]] static QString headline(bool loaded, int unreadCount, bool justSignedIn);

    [[nodiscard]] IntroView *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void end();

    QPointer<QWidget> m_window;
    QPointer<OrvaneStore> m_store;
    bool m_justSignedIn;
    std::function<void()> m_onFinish;
    IntroView *m_view;
    QPointer<QWidget> m_focusBefore;
};

namespace IntroPresenter {

// Plays the intro over `window`; `onFinish` runs once, after the intro is gone. The intro is a
// child of the window and goes with it. Nothing plays without a window.
IntroHost *present(QWidget *window, IntroMode mode, OrvaneStore &store, bool justSignedIn,
                   std::function<void()> onFinish);

} // namespace IntroPresenter
