#pragma once

#include "Campaign.h"
#include "CancelToken.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <chrono>
#include <optional>

class OrvaneStore;

// The edited steps of every campaign on their way to the source. An edit is saved 0.7 s after
// the last one; each campaign has at most one request under way, and edits made meanwhile wait
// behind it, only the latest list going out. The store owns it, so an edit outlives the screen
// it was made on: leaving the campaign, or opening another, still saves it.
class StepAutosave : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pause{700};
    static constexpr std::chrono::milliseconds savedShown{2000};

    // What the save indicator of one campaign shows.
    struct State
    {
        enum class Kind { failed, idle, saving, saved };
        Kind kind = Kind::idle;
        QString text; // failed only: "Not saved: " and the reason

        [[nodiscard]] static State failed(const QString &reason);
        friend bool operator==(const State &, const State &) = default;
    };

    explicit StepAutosave(OrvaneStore &store);
    ~StepAutosave() override;

    [[nodiscard]] State state(const QString &campaignID) const;
    // The latest list edited that the source has not confirmed yet: waiting out its pause,
    // behind a request under way, or refused.
    [[nodiscard]] std::optional<QList<CampaignStep>> unsaved(const QString &campaignID) const;

    // A new list from the editor: saved once no edit has followed for `pause`.
    void schedule(const QString &campaignID, QList<CampaignStep> steps);
    // Before an action that puts steps live (or pauses): saves at once what is waiting, after a
    // save that failed tries again with `onScreen`, and waits for a request under way. True
    // when the caller may go on; false when the last attempt failed (the state says why).
    QCoro::Task<bool> flush(QString campaignID, QList<CampaignStep> onScreen);
    // Before a discard: drops an edit still waiting and waits for the request under way. Gives
    // the dropped list, so a discard that fails can schedule it again.
    QCoro::Task<std::optional<QList<CampaignStep>>> settle(QString campaignID);
    // When the campaign is gone: nothing unsaved, nothing shown.
    void clear(const QString &campaignID);
    // After a discard: nothing unsaved; the indicator stays as it stands.
    void dropEdits(const QString &campaignID);

Q_SIGNALS:
    void stateChanged(const QString &campaignID);
    // A request of that campaign has ended (answered or failed).
    void saveEnded(const QString &campaignID);

private:
    struct Entry
    {
        State state;
        std::optional<QList<CampaignStep>> unsaved;
        bool due = false; // `unsaved` has not gone out yet
        bool inFlight = false;
        Cancellation waiting; // the pause before the request
        Cancellation shown; // the "Saved" display before it returns to idle
    };

    static QCoro::Task<> waitThenSave(QPointer<StepAutosave> self, QString campaignID,
                                      Cancellation waiting);
    static QCoro::Task<> fadeSaved(QPointer<StepAutosave> self, QString campaignID,
                                   Cancellation shown);
    // Sends the waiting list when nothing is under way; true when the source took it.
    QCoro::Task<bool> send(QString campaignID, bool fade);
    QCoro::Task<> waitForRequest(QString campaignID);
    void setState(const QString &campaignID, State state);
    [[nodiscard]] Entry *entry(const QString &campaignID);

    OrvaneStore &m_store;
    QHash<QString, Entry> m_entries;
};
