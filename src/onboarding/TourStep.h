#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class BlueButton;
class GhostButton;
class SymbolView;
class TextView;

// The last onboarding page, "You are set": the three places of the app, the offer to show
// notifications, and "Open Velto", which ends the onboarding.
class TourStep : public QWidget
{
    Q_OBJECT
public:
    // Where the notification question stands. Only a desktop whose notification service
    // answers can show a reply the moment it arrives, so the row says which it is.
    enum class Notifications { notAsked, asking, on, unavailable };

    static inline const QString notificationsTitle
        = QStringLiteral("Know the moment someone replies");
    static inline const QString notificationsDetail
        = QStringLiteral("A notification on your computer, nothing else.");
    static inline const QString unavailableTitle
        = QStringLiteral("Notifications are off or unavailable");
    static inline const QString unavailableDetail
        = QStringLiteral("No notification service answered on this desktop. Replies still show "
                         "in the Inbox and the tray.");

    explicit TourStep(std::function<void()> done, QWidget *parent = nullptr);

    [[nodiscard]] Notifications notifications() const { return m_notifications; }
    // Asks the desktop whether it can show notifications; the row shows its answer.
    QCoro::Task<> allowNotifications();

    [[nodiscard]] SymbolView *bell() const { return m_bell; }
    [[nodiscard]] TextView *notificationTitle() const { return m_title; }
    [[nodiscard]] TextView *notificationDetail() const { return m_detail; }
    [[nodiscard]] GhostButton *allowButton() const { return m_allow; }
    [[nodiscard]] BlueButton *openButton() const { return m_open; }

private:
    void setNotifications(Notifications state);

    std::function<void()> m_done;
    Notifications m_notifications = Notifications::notAsked;
    SymbolView *m_bell;
    TextView *m_title;
    TextView *m_detail;
    GhostButton *m_allow;
    BlueButton *m_open;
};
