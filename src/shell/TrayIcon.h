#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class AppState;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The tray icon: present while the "menuBarIcon" preference is on and a store exists. A click
// opens its panel when there is one, else the main window.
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

Q_SIGNALS:
    void presenceChanged(bool present);
    void showMainWindow();
    void quitRequested();

private:
    void sync();
    void activate();

    AppState &m_app;
    PanelFactory m_panelFactory;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QPointer<QWidget> m_panel;
};
