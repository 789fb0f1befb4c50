#pragma once

#include "Campaign.h"
#include "PeopleChoice.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <optional>

class OrvaneStore;

// The name a campaign is created under: the typed one without spaces and tabs at both ends.
[[nodiscard]] QString campaignName(const QString &typed);

// Turns what the new-campaign sheet holds into a campaign on the backend: creates the draft
// (once per sheet), adds the chosen people and, for a launch, starts it. Its progress and its
// last failure are the sheet's working and error texts.
//
// A retry works on the draft already made: steps or a name changed since are saved on it first,
// so what starts is what the review showed, and people whose add went through are not added
// again for the same choice.
//
// A run outlives its sheet: when the sheet goes while a run is under way, the run carries on
// under the store, tells the host when it succeeds and puts a failure in the store's error
// line; then it deletes itself.
class CampaignCreation : public QObject
{
    Q_OBJECT
public:
    using Created = std::function<void(const Campaign &)>;

    static inline const QString savingText = QStringLiteral("Saving the campaign…");
    static inline const QString fetchingText = QStringLiteral("Fetching people from LinkedIn…");
    static inline const QString launchingText = QStringLiteral("Launching…");
    static inline const QString draftPrefix = QStringLiteral("Saved as a draft. ");
    // "Adding 3 people…", or the LinkedIn text for a LinkedIn source.
    [[nodiscard]] static QString addingText(const PeopleChoice &people);

    CampaignCreation(OrvaneStore &store, Created onCreated, QObject *parent = nullptr);

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] const std::optional<QString> &working() const { return m_working; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    // The draft, once the backend made it; never cleared.
    [[nodiscard]] const std::optional<Campaign> &saved() const { return m_saved; }

    // One run over copies of the sheet's state. A second one while a run is under way (a
    // double click, another Return) does nothing.
    QCoro::Task<> create(QString name, QList<CampaignStep> steps, PeopleChoice people, bool launch);

    // Going to another page takes the last failure away.
    void clearError();
    // Tells the host about the draft as the store now holds it, unless it was told already:
    // closing the sheet after a failure that followed the draft's creation.
    void handOver();
    // The sheet is going away. A run under way moves under the store and reports there from now
    // on; true when it did (it then deletes itself), false when nothing runs.
    bool outliveSheet();

Q_SIGNALS:
    void changed();
    // A run ended well and the host was told: the sheet closes.
    void finished();

private:
    // After a wait: false when the store is gone.
    [[nodiscard]] bool carryOn();
    void setWorking(std::optional<QString> text);
    void fail(const QString &description);
    void tell(const Campaign &campaign);

    QPointer<OrvaneStore> m_store;
    Created m_onCreated;
    bool m_running = false;
    bool m_told = false;
    bool m_orphan = false;
    std::optional<QString> m_working;
    std::optional<QString> m_error;
    std::optional<Campaign> m_saved;
    // What the draft holds as far as the backend confirmed it.
    QString m_sentName;
    QList<CampaignStep> m_sentSteps;
    // The choice whose add went through.
    std::optional<PeopleChoice> m_added;
};
