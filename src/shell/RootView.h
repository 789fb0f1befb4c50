#pragma once

#include "Screens.h"

#include <QPointer>
#include <QWidget>

class AppState;
class MainShell;
class OrvaneStore;
class QVBoxLayout;
class SessionModel;
class Updates;

// The main window's content: it follows the session's phase with the starting screen, the
// sign-in screen or the shell over the current store, cross-fading between them, and keeps
// AppState in step with the phase.
class RootView : public QWidget
{
    Q_OBJECT
public:
    enum class Page { none, starting, signIn, shell };
    static constexpr int fadeMs = 350;

    RootView(SessionModel &session, AppState &app, Screens screens, Updates &updates,
             QWidget *parent = nullptr);

    [[nodiscard]] Page page() const { return m_page; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    // The shell while one is shown.
    [[nodiscard]] MainShell *shell() const;

Q_SIGNALS:
    void settingsRequested();
    // The shell that is now shown (nullptr when none).
    void shellChanged(MainShell *shell);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();

    SessionModel &m_session;
    AppState &m_app;
    Screens m_screens;
    Updates &m_updates;
    QVBoxLayout *m_column;
    Page m_page = Page::none;
    QPointer<OrvaneStore> m_shownStore;
    QWidget *m_content = nullptr;
    bool m_synced = false;
};
