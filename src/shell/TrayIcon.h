#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class AppState;
class OrvaneStore;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class TrayHost;

// The tray icon: present while the "menuBarIcon" preference is on and a store exists, and the
// desktop has a tray host: a host that starts later (at login) gets the icon when it comes. Its
// picture carries the store's unread count. A click opens its panel when there is one, else
// the main window.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    using PanelFactory = std::function<QWidget *()>;

    explicit TrayIcon(AppState &app, PanelFactory panel = {}, QObject *parent = nullptr);
    ~TrayIcon() override;

    // The presence rule.
    [[nodiscard]] static bool wanted(bool menuBarIcon, bool hasStore);
    // The rule applied now; the icon exists only where the desktop has a tray for it.
    [[nodiscard]] bool isWanted() const;
    [[nodiscard]] bool isPresent() const { return m_icon != nullptr; }
    [[nodiscard]] QSystemTrayIcon *icon() const { return m_icon; }
    // The open panel, if any.
    [[nodiscard]] QWidget *panel() const { return m_panel; }

    // As a click on the icon: opens the panel, or closes the open one.
    void activate();

    // Where a panel of `size` opens on `screen` (its available area): beside the icon when the
    // tray tells where it is, else beside the pointer, else in the screen's top right corner;
    // under its anchor in the upper half of the screen, above it in the lower half, and never
    // past the screen's edges.
    [[nodiscard]] static QPoint panelPosition(const QRect &icon, std::optional<QPoint> pointer,
                                              QSize size, const QRect &screen);
    // The kind of window the panel is on a windowing platform ("xcb", "wayland", …): a popup,
    // or where a popup needs a visible window of ours to hang from (Wayland), a frameless
    // window that the panel closes when it loses the focus.
    [[nodiscard]] static Qt::WindowFlags panelFlags(const QString &platform);

Q_SIGNALS:
    void presenceChanged(bool present);
    void showMainWindow();
    void quitRequested();

private:
    void sync();
    [[nodiscard]] bool hostReady();
    void watchStore();
    void repaintIcon();

    AppState &m_app;
    PanelFactory m_panelFactory;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    TrayHost *m_host = nullptr;
    QPointer<QWidget> m_panel;
    QPointer<OrvaneStore> m_store;
    QMetaObject::Connection m_storeWatch;
    bool m_waiting = false; // for the app's first frame
};
