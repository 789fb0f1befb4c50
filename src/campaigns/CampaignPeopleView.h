#pragma once

#include "CampaignPerson.h"

#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class OrvaneStore;
class PillPicker;
class QMenu;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class QuietState;
class Spinner;

// The People tab of the campaign screen: the campaign's people one group at a time, each row
// with the person, where they stand in the live steps, when their record last changed, and a
// menu that opens their profile and, while they are in progress, stops the campaign for them.
// The people are asked of the source each time the tab comes on screen, the group changes or
// the host raises its reload counter.
class CampaignPeopleView : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::array<PeopleGroup, 6> groups{
        PeopleGroup::waiting, PeopleGroup::requested, PeopleGroup::messaged,
        PeopleGroup::replied, PeopleGroup::finished,  PeopleGroup::stopped};

    CampaignPeopleView(OrvaneStore &store, QString campaignID, int reload,
                       QWidget *parent = nullptr);
    ~CampaignPeopleView() override;

    [[nodiscard]] PeopleGroup group() const { return m_group; }
    // Chooses a group, as its pill does, and loads it.
    void setGroup(PeopleGroup group);
    // A new value loads the chosen group again.
    void setReload(int reload);
    [[nodiscard]] const std::optional<PeoplePage> &page() const { return m_page; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] const QSet<QString> &stopping() const { return m_stopping; }

    [[nodiscard]] static QString pillTitle(PeopleGroup group);
    [[nodiscard]] static QString emptyMessage(PeopleGroup group);
    // Queued, invited, accepted or messaged: the dot is lit and the stop is offered.
    [[nodiscard]] static bool inProgress(const QString &state);
    [[nodiscard]] static QColor dotColor(const QString &state);
    [[nodiscard]] static QString displayName(const CampaignPerson &person);
    [[nodiscard]] static QString roleLine(const CampaignPerson &person);
    // The profile as a web address; none for anything the browser should not be handed.
    [[nodiscard]] static std::optional<QUrl> profileLink(const CampaignPerson &person);

    // Fills a row's menu: "Open LinkedIn profile" for a web address, "Stop for this person"
    // while the person is in progress.
    void fillMenu(QMenu *menu, const CampaignPerson &person);
    QCoro::Task<> load();
    QCoro::Task<> stop(CampaignPerson person);

    [[nodiscard]] PillPicker *pills() const { return m_pills; }
    [[nodiscard]] bool showsSpinner() const;
    [[nodiscard]] bool showsList() const;
    [[nodiscard]] QuietState *quietState() const { return m_quiet; }
    // The rows shown, in order: one widget per person, named after the person's id.
    [[nodiscard]] QList<QWidget *> rows() const;

private:
    class Row;
    void refreshPills();
    void refreshContent();
    void rebuildRows();
    void refreshRows();
    [[nodiscard]] QList<CampaignStep> liveSteps() const;

    QPointer<OrvaneStore> m_store;
    const QString m_campaignID;
    int m_reload;
    PeopleGroup m_group = PeopleGroup::requested;
    std::optional<PeoplePage> m_page;
    std::optional<QString> m_error;
    QSet<QString> m_stopping;
    quint64 m_asked = 0; // loads started
    quint64 m_applied = 0; // the newest load whose answer is shown

    PillPicker *m_pills;
    QStackedLayout *m_states;
    Spinner *m_spinner;
    QuietState *m_quiet;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<Row *> m_rowWidgets;
};
