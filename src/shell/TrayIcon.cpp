#include "TrayIcon.h"

#include "AppState.h"
#include "FirstFrame.h"
#include "MenuBarLabel.h"
#include "OrvaneStore.h"
#include "Preferences.h"
#include "TrayHost.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

// Between the panel and its anchor, and between the panel and the screen's edges.
constexpr int anchorGap = 4;
constexpr int screenMargin = 8;

} // namespace

TrayIcon::TrayIcon(AppState &app, PanelFactory panel, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_panelFactory(std::move(panel))
{
    connect(&app, &AppState::storeChanged, this, &TrayIcon::sync);
    connect(&Preferences::shared(), &Preferences::changed, this, [this](const QString &key) {
        if (key == Preferences::menuBarIconKey)
            sync();
    });
    sync();
}

TrayIcon::~TrayIcon()
{
    delete m_panel;
    delete m_icon;
    delete m_menu;
}

bool TrayIcon::wanted(bool menuBarIcon, bool hasStore)
{
    return menuBarIcon && hasStore;
}

bool TrayIcon::isWanted() const
{
    return wanted(Preferences::shared().menuBarIcon(), m_app.store() != nullptr);
}

bool TrayIcon::hostReady()
{
    // Watched only once an icon is wanted: nothing of it runs at start-up without a store.
    if (!m_host) {
        m_host = new TrayHost(QDBusConnection::sessionBus(), this);
        connect(m_host, &TrayHost::changed, this, &TrayIcon::sync);
    }
    // Qt keeps its first answer for the whole run: it is asked only once a host is there.
    return m_host->ready() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::sync()
{
    // The tray host and the icon are asked of the desktop once the first frame is drawn.
    if (!FirstFrame::isDrawn()) {
        if (!m_waiting) {
            m_waiting = true;
            FirstFrame::after(this, [this] {
                m_waiting = false;
                sync();
            });
        }
        return;
    }
    const bool want = isWanted() && hostReady();
    if (want == isPresent()) {
        watchStore();
        return;
    }
    if (!want) {
        delete m_panel;
        delete m_icon;
        m_icon = nullptr;
        watchStore();
        Q_EMIT presenceChanged(false);
        return;
    }
    m_icon = new QSystemTrayIcon;
    m_icon->setToolTip(QStringLiteral("Velto"));
    watchStore();
    if (!m_menu) {
        m_menu = new QMenu;
        connect(m_menu->addAction(QStringLiteral("Open Velto")), &QAction::triggered, this,
                &TrayIcon::showMainWindow);
        m_menu->addSeparator();
        connect(m_menu->addAction(QStringLiteral("Quit Velto")), &QAction::triggered, this,
                &TrayIcon::quitRequested);
    }
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    activate();
            });
    m_icon->show();
    Q_EMIT presenceChanged(true);
}

// The icon follows the count of the store it stands for, also when that store is replaced
// while the icon stays.
void TrayIcon::watchStore()
{
    OrvaneStore *store = m_icon ? m_app.store() : nullptr;
    if (store != m_store || !store) {
        disconnect(m_storeWatch);
        m_store = store;
        if (store)
            m_storeWatch = connect(store, &OrvaneStore::inboxChanged, this, &TrayIcon::repaintIcon);
    }
    repaintIcon();
}

void TrayIcon::repaintIcon()
{
    if (m_icon)
        m_icon->setIcon(MenuBarLabel::icon(m_store));
}

void TrayIcon::activate()
{
    if (m_panel) {
        m_panel->close();
        return;
    }
    m_panel = m_panelFactory ? m_panelFactory() : nullptr;
    if (!m_panel) {
        Q_EMIT showMainWindow();
        return;
    }
    m_panel->setWindowFlags(panelFlags(QGuiApplication::platformName()));
    m_panel->setAttribute(Qt::WA_DeleteOnClose);
    m_panel->adjustSize();

    const QRect where = m_icon ? m_icon->geometry() : QRect();
    const QPoint cursor = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(where.isValid() ? where.center() : cursor);
    const std::optional<QPoint> pointer = screen ? std::optional(cursor) : std::nullopt;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    m_panel->move(panelPosition(where, pointer, m_panel->size(), area));
    m_panel->show();
    m_panel->activateWindow();
}

Qt::WindowFlags TrayIcon::panelFlags(const QString &platform)
{
    if (platform.startsWith(QLatin1String("wayland")))
        return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    return Qt::Popup;
}

QPoint TrayIcon::panelPosition(const QRect &icon, std::optional<QPoint> pointer, QSize size,
                               const QRect &screen)
{
    QRect anchor;
    if (icon.isValid())
        anchor = icon;
    else if (pointer)
        anchor = QRect(*pointer, QSize(1, 1));
    else
        anchor = QRect(screen.right() - screenMargin, screen.top(), 1, 0);

    int x = anchor.center().x() - size.width() / 2;
    int y = anchor.center().y() > screen.center().y() ? anchor.top() - anchorGap - size.height()
                                                      : anchor.top() + anchor.height() + anchorGap;
    const int right = screen.left() + screen.width() - screenMargin - size.width();
    const int bottom = screen.top() + screen.height() - screenMargin - size.height();
    x = qMax(screen.left() + screenMargin, qMin(x, right));
    y = qMax(screen.top() + screenMargin, qMin(y, bottom));
    return {x, y};
}
