#pragma once

#include <QObject>

class AppState;
class QAction;
class QMenuBar;
class Updates;

// The menu commands and their shortcuts. The New Campaign, Contact Support and Show the Tour
// commands work only while a store exists; the Go commands always send their messages.
class Commands : public QObject
{
    Q_OBJECT
public:
    Commands(AppState &app, Updates &updates, QObject *parent = nullptr);

    // Puts the menus into a window's menu bar: Velto, File, Go and Help.
    void fill(QMenuBar *bar) const;

    QAction *const about;
    QAction *const checkForUpdates;
    QAction *const settings;
    QAction *const quit;
    QAction *const newCampaign;
    QAction *const home;
    QAction *const inbox;
    QAction *const campaigns;
    QAction *const checkForReplies;
    QAction *const contactSupport;
    QAction *const showTour;

Q_SIGNALS:
    void aboutRequested();
    void settingsRequested();
    void quitRequested();

private:
    void syncEnabled();

    AppState &m_app;
};
