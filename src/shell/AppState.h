#pragma once

#include "SessionModel.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class OrvaneSource;
class OrvaneStore;

// The one store of the current session and the phase it was built for. sync() is the only
// place where a store is made, started, stopped or dropped: every screen, the tray icon and the
// menu commands read store() and follow storeChanged().
class AppState : public QObject
{
    Q_OBJECT
public:
    using Phase = SessionModel::Phase;

    // How the data source of a new store is made: the sample account, or the backend with the
    // session's tokens. Tests put scripted sources here.
    struct Sources
    {
        std::function<std::shared_ptr<OrvaneSource>()> demo;
        std::function<std::shared_ptr<OrvaneSource>(SessionModel &)> live;
    };

    explicit AppState(QObject *parent = nullptr);
    explicit AppState(Sources sources, QObject *parent = nullptr);
    ~AppState() override;

    // None while starting or signed out.
    [[nodiscard]] OrvaneStore *store() const { return m_store; }
    [[nodiscard]] const std::optional<Phase> &owner() const { return m_owner; }

    // Brings the store in line with the session's phase. The same phase (for a signed-in one,
    // the same address, letter case included) changes nothing; any other stops the old store
    // before the new one is built, asks for notification permission and starts it.
    void sync(SessionModel &session);

    // The sample account over the launch arguments, and the backend at AppConfig::apiURL()
    // with the tokens of the account signed in when it is made.
    [[nodiscard]] static Sources standardSources();

Q_SIGNALS:
    void storeChanged();

private:
    Sources m_sources;
    OrvaneStore *m_store = nullptr;
    std::optional<Phase> m_owner;
};
