#pragma once

#include <QObject>
#include <QString>

// The app-wide messages between screens and the shell. Each signal stands for one named
// message of the app, named here:
//   "velto.showSection"      showSection(section raw value)
//   "velto.openConversation" openConversation(conversation id)
//   "velto.newCampaign"      newCampaign()
//   "veltoOpenSupport"       openSupport()
//   "velto.showTour"         showTour()
class AppBus : public QObject
{
    Q_OBJECT
public:
    static AppBus &shared();

Q_SIGNALS:
    void showSection(const QString &section);
    void openConversation(const QString &conversationID);
    void newCampaign();
    void openSupport();
    void showTour();

private:
    AppBus() = default;
};
