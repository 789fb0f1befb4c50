#pragma once

#include "Screens.h"
#include "SingleInstance.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppState;
class Commands;
class MainShell;
class QMainWindow;
class RootView;
class SessionModel;
class TrayIcon;
class Updates;

// The application: the one session and store holder of the process, the main window with its
// menus, the Settings window and the tray icon. Incoming velto:// addresses, from the command
// line or from a later launch, go to the session.
class VeltoApp : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize defaultWindowSize{1400, 880};

    // Names, version and look of the QApplication; call right after making it.
    static void configureApplication();
    // The velto:// addresses among the launch arguments.
    [[nodiscard]] static QStringList launchURLs(const QStringList &arguments);
    // The addresses too long to be one of Velto's own, taken out of `urls`.
    [[nodiscard]] static QStringList takeOverlong(QStringList &urls);
    // What a launch tells the user when it could not do what it was started for: addresses it
    // refused, or a running Velto that did not answer. Empty when all went well.
    [[nodiscard]] static QString launchProblem(SingleInstance::Launch launch, qsizetype refused);

    explicit VeltoApp(SingleInstance *instance = nullptr, Screens screens = Screens::standard(),
                      QObject *parent = nullptr);
    ~VeltoApp() override;

    // Shows the main window and hands the launch addresses to the session.
    void start(const QStringList &urls);

    [[nodiscard]] SessionModel &session() const { return *m_session; }
    [[nodiscard]] AppState &appState() const { return *m_app; }
    [[nodiscard]] QMainWindow *mainWindow() const { return m_window; }
    [[nodiscard]] RootView *rootView() const { return m_root; }
    [[nodiscard]] Commands *commands() const { return m_commands; }
    [[nodiscard]] TrayIcon *tray() const { return m_tray; }
    [[nodiscard]] QWidget *settingsWindow() const { return m_settings; }

    void showMainWindow();
    void openSettings();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handle(const QString &url);
    void showAbout();
    void watchFirstFrame(const QByteArray &mode);

    Screens m_screens;
    SessionModel *m_session;
    AppState *m_app;
    Commands *m_commands;
    QMainWindow *m_window;
    RootView *m_root;
    TrayIcon *m_tray;
    QPointer<QWidget> m_settings;
    bool m_framed = false;
};
