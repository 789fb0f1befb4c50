#pragma once

#include <QObject>

#include <QCoroTask>

// Local notifications, shown at once with the default sound. Our identifiers ("reply-…",
// "reconnect", "support-…") name a notification: posting again under the same identifier
// replaces the one on screen instead of adding another.
class Notifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Title and body are plain text. Outcome unchecked: a missing server shows nothing.
    virtual void post(const QString &identifier, const QString &title, const QString &body) = 0;
    // Whether notifications can be shown at all: true when a notification server answers.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Takes every notification we posted off the screen (the account they spoke of is gone),
    // those still on their way too.
    virtual void withdrawAll() = 0;

    // The notifier in use: the one installed, else the desktop's (DesktopServices installs
    // it), else one that shows nothing.
    static Notifier &shared();
    // Installs a notifier (not owned); nullptr goes back to the default.
    static void setShared(Notifier *notifier);
    // The notifier used when none is installed (not owned).
    static void setDefault(Notifier *notifier);

Q_SIGNALS:
    // The user clicked a notification we posted.
    void activated(const QString &identifier);
};
