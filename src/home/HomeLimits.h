#pragma once

#include <QWidget>

class LimitBar;
class OrvaneStore;

// Today's connection requests and messages against the day's caps, from the store's LinkedIn
// status (0 of 0 before it has loaded).
class HomeLimits : public QWidget
{
    Q_OBJECT
public:
    explicit HomeLimits(OrvaneStore &store, QWidget *parent = nullptr);

    [[nodiscard]] LimitBar *invites() const { return m_invites; }
    [[nodiscard]] LimitBar *messages() const { return m_messages; }

private:
    void refresh();

    OrvaneStore &m_store;
    LimitBar *m_invites;
    LimitBar *m_messages;
};
