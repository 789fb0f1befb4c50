#include "TrayIcon.h"

#include "AppIcon.h"
#include "AppState.h"
#include "Preferences.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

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

void TrayIcon::sync()
{
    const bool want = isWanted() && QSystemTrayIcon::isSystemTrayAvailable();
    if (want == isPresent())
        return;
    if (!want) {
        delete m_panel;
        delete m_icon;
        m_icon = nullptr;
        Q_EMIT presenceChanged(false);
        return;
    }
    m_icon = new QSystemTrayIcon(AppIcon::tile());
    m_icon->setToolTip(QStringLiteral("Velto"));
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
    // Under the icon when the tray tells where it is, else at the pointer.
    QRect where = m_icon->geometry();
    const QPoint anchor = where.isValid() ? where.bottomLeft() : QCursor::pos();
    m_panel->setWindowFlag(Qt::Popup);
    m_panel->setAttribute(Qt::WA_DeleteOnClose);
    m_panel->adjustSize();
    m_panel->move(anchor);
    m_panel->show();
}
