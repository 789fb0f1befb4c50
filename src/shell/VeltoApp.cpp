#include "VeltoApp.h"

#include "AppIcon.h"
#include "AppState.h"
#include "AppStyle.h"
#include "Commands.h"
#include "DesktopServices.h"
#include "FirstFrame.h"
#include "Fonts.h"
#include "Icons.h"
#include "MainShell.h"
#include "OrvaneStore.h"
#include "RootView.h"
#include "SessionModel.h"
#include "SingleInstance.h"
#include "SystemLook.h"
#include "Theme.h"
#include "TrayIcon.h"
#include "Updates.h"
#include "Windows.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

#ifndef VELTO_VERSION
#define VELTO_VERSION ""
#endif

namespace {

// The resident memory of this process in kB, from the kernel's status file.
qint64 residentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The kernel reports no size for this file: read it whole, not up to an end it claims.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Closes a window on an Escape that reached it unanswered by the widget with the focus.
class CloseOnEscape : public QObject
{
public:
    explicit CloseOnEscape(QWidget *window)
        : QObject(window)
        , m_window(window)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_window->close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

} // namespace

void VeltoApp::configureApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Velto"));
    QApplication::setApplicationName(QStringLiteral("Velto"));
    QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("velto"));
    QApplication::setStyle(new AppStyle);
    QApplication::setFont(Fonts::system(AppStyle::menuTextSize));
    // Before any text is measured (adding a font drops every face loaded so far), after the
    // desktop's fonts are known (so the built-in file, not an installed copy, draws the icons).
    Icons::registerFont();
    // The desktop's own look stays for the Settings window and the tray panel.
    SystemLook::capture();
    QApplication::setPalette(Theme::palette());
    DesktopServices::install();
}

QStringList VeltoApp::launchURLs(const QStringList &arguments)
{
    QStringList urls;
    for (const QString &argument : arguments.mid(1)) {
        if (QUrl(argument).scheme() == u"velto")
            urls.append(argument);
    }
    return urls;
}

QStringList VeltoApp::takeOverlong(QStringList &urls)
{
    QStringList overlong;
    for (auto url = urls.begin(); url != urls.end();) {
        if (SingleInstance::fits(*url)) {
            ++url;
            continue;
        }
        overlong.append(*url);
        url = urls.erase(url);
    }
    return overlong;
}

QString VeltoApp::launchProblem(SingleInstance::Launch launch, qsizetype refused)
{
    QStringList said;
    if (refused == 1)
        said.append(QStringLiteral("A velto:// address was too long to be one of Velto's own, "
                                   "so it was not opened."));
    else if (refused > 1)
        said.append(QStringLiteral("Some velto:// addresses were too long to be Velto's own, so "
                                   "they were not opened."));
    if (launch == SingleInstance::Launch::unanswered)
        said.append(QStringLiteral("Velto is already running but did not answer. Try again in a "
                                   "moment, or quit the Velto that is running first."));
    return said.join(u' ');
}

VeltoApp::VeltoApp(SingleInstance *instance, Screens screens, QObject *parent)
    : QObject(parent)
    , m_screens(std::move(screens))
    , m_session(new SessionModel(this))
    , m_app(new AppState(this))
    , m_commands(new Commands(*m_app, Updates::shared(), this))
    , m_window(new QMainWindow)
    , m_root(new RootView(*m_session, *m_app, m_screens, Updates::shared()))
    , m_tray(nullptr)
{
    FirstFrame::expect();
    m_window->setWindowTitle(QStringLiteral("Velto"));
    m_window->setObjectName(QStringLiteral("main"));
    m_window->setCentralWidget(m_root);
    m_window->resize(defaultWindowSize);
    m_commands->fill(m_window->menuBar());

    // The first frame is drawn before anything the window does not show asks the desktop for
    // its buses and its tray.
    m_window->installEventFilter(this);
    FirstFrame::after(nullptr, [] { DesktopServices::attachBus(); });
    // An X11 window takes its icon as pixels when it is made, and finding the theme's icon
    // walks the icon folders: the icon comes once the window is up, as a change of it would.
    FirstFrame::after(nullptr, [] { QApplication::setWindowIcon(AppIcon::themed()); });

    QPointer<VeltoApp> self(this);
    m_tray = new TrayIcon(
        *m_app,
        [self]() -> QWidget * {
            if (!self || !self->m_screens.trayPanel)
                return nullptr;
            QWidget *panel = self->m_screens.trayPanel(*self->m_session, *self->m_app, nullptr);
            // The panel follows the desktop's appearance, as Settings do.
            if (panel)
                SystemLook::apply(panel);
            return panel;
        },
        this);
    // With the tray icon there, closing the window keeps Velto running, as it keeps sending.
    QApplication::setQuitOnLastWindowClosed(!m_tray->isPresent());
    connect(m_tray, &TrayIcon::presenceChanged, this,
            [](bool present) { QApplication::setQuitOnLastWindowClosed(!present); });
    connect(m_tray, &TrayIcon::showMainWindow, this, &VeltoApp::showMainWindow);
    connect(m_tray, &TrayIcon::quitRequested, qApp, &QApplication::quit);

    connect(m_commands, &Commands::settingsRequested, this, &VeltoApp::openSettings);
    connect(m_commands, &Commands::aboutRequested, this, &VeltoApp::showAbout);
    connect(m_commands, &Commands::quitRequested, qApp, &QApplication::quit);
    connect(m_root, &RootView::settingsRequested, this, &VeltoApp::openSettings);

    if (instance) {
        connect(instance, &SingleInstance::urlReceived, this, &VeltoApp::handle);
        connect(instance, &SingleInstance::activated, this, &VeltoApp::showMainWindow);
    }
    const QByteArray firstFrame = qgetenv("VELTO_EXIT_AFTER_FIRST_FRAME");
    if (!firstFrame.isEmpty())
        watchFirstFrame(firstFrame);
}

VeltoApp::~VeltoApp()
{
    delete m_settings;
    delete m_window;
}

void VeltoApp::start(const QStringList &urls)
{
    // The session settles from the event loop, at once when there is nothing to restore (the
    // sample account, no sign-in service): the window then opens on its screen straight away,
    // without a frame of the starting screen. A restore that waits keeps the starting screen.
    QPointer<VeltoApp> self(this);
    QTimer::singleShot(0, this, [self, urls] {
        if (!self)
            return;
        self->m_window->show();
        for (const QString &url : urls)
            self->handle(url);
    });
}

bool VeltoApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Paint && !m_framed) {
        m_framed = true;
        m_window->removeEventFilter(this);
        // After the whole frame, children included, is drawn and shown, and after what the
        // frame itself set going: one turn of the event loop later.
        QMetaObject::invokeMethod(
            this,
            [this] {
                QMetaObject::invokeMethod(
                    this, [] { FirstFrame::drawn(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void VeltoApp::handle(const QString &url)
{
    m_session->handle(url);
}

void VeltoApp::showMainWindow()
{
    Windows::bringForward(m_window);
}

void VeltoApp::openSettings()
{
    if (!m_settings) {
        auto *window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Velto Settings"));
        // Settings follow the desktop's appearance, not the main window's dark one.
        SystemLook::apply(window);
        // Closed from the keyboard as a desktop's settings windows are: Ctrl+W, or an Escape
        // that nothing inside took (an open picker list closes on its own first).
        auto *close = new QAction(window);
        close->setShortcuts(QKeySequence::Close);
        connect(close, &QAction::triggered, window, &QWidget::close);
        window->addAction(close);
        window->installEventFilter(new CloseOnEscape(window));
        auto *column = new QVBoxLayout(window);
        column->setContentsMargins(0, 0, 0, 0);
        // The window's height follows its content.
        column->setSizeConstraint(QLayout::SetFixedSize);
        if (m_screens.settings) {
            if (QWidget *content = m_screens.settings(*m_session, *m_app, window))
                column->addWidget(content);
        }
        m_settings = window;
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void VeltoApp::showAbout()
{
    QMessageBox about(m_window);
    about.setWindowTitle(QStringLiteral("About Velto"));
    about.setTextFormat(Qt::PlainText);
    about.setText(QStringLiteral("Velto"));
    about.setInformativeText(QStringLiteral("Version ") + Updates::version()
                             + QStringLiteral(" (build ") + Updates::build() + QStringLiteral(")"));
    about.setIconPixmap(AppIcon::themed().pixmap(64, 64));
    about.exec();
}

// The start-up benchmark's switch: report the first frame of the shell ("shell"), or the first
// one after the store's first refresh ("loaded"), with the resident memory then, and quit.
void VeltoApp::watchFirstFrame(const QByteArray &mode)
{
    const bool afterLoad = mode == "loaded";
    connect(m_root, &RootView::shellChanged, this, [this, afterLoad](MainShell *shell) {
        if (!shell)
            return;
        const auto report = [] {
            std::printf("first-frame rss-kb=%lld\n", static_cast<long long>(residentKB()));
            std::fflush(stdout);
            QApplication::exit(0);
        };
        if (!afterLoad) {
            connect(shell, &MainShell::firstPainted, this, report);
            return;
        }
        OrvaneStore *store = &shell->store();
        connect(store, &OrvaneStore::loadedChanged, shell, [shell, report] {
            shell->repaint();
            report();
        });
    });
}
