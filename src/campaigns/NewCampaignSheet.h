#pragma once

#include "CampaignCreation.h"
#include "CampaignSteps.h"
#include "PeopleChoice.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class Deferred;
class Notice;
class OrvaneStore;
class PeoplePicker;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ReviewPage;
class Spinner;
class StartPage;
class StepBuilder;
class StepIndicator;
class TextView;

// The sheet in which a campaign is made, in four pages: Start (a name, and a playbook or the
// blank campaign to begin from), Steps (the sequence editor), People (the people picker, with
// "Add people later") and Launch (a review, then "Save as draft" or "Launch campaign"). It owns
// the new campaign's name, steps and people choice for as long as it is shown.
//
// Host API:
//  - open() shows a new sheet window-modal over the host's window and deletes it once it has
//    closed; each presentation starts afresh. QDialog::finished() says it has closed.
//  - `onCreated` hears of the campaign the sheet made, as the store then holds it, at most once:
//    when a run succeeds (the sheet then closes itself), or when the user closes the sheet after
//    a failure that came once the draft existed. Cancel before anything exists tells nothing.
//    It must not delete the sheet.
//  - Closing the sheet while a run is under way does not stop the run: it goes on in the store
//    (the list shows the draft, then the start), tells `onCreated` when it succeeds, and puts a
//    failure in the store's error line.
//  - The pages are StartPage, StepBuilder (compact), PeoplePicker and ReviewPage, each usable
//    on its own.
class NewCampaignSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr QSize sheetSize{940, 720};
    enum Page { startPage = 0, stepsPage = 1, peoplePage = 2, launchPage = 3 };
    static inline const QStringList pages{QStringLiteral("Start"), QStringLiteral("Steps"),
                                          QStringLiteral("People"), QStringLiteral("Launch")};
    static inline const QString startSending = QStringLiteral("Start sending");
    static inline const QString addPeopleFirst = QStringLiteral("Add people to launch");

    static NewCampaignSheet *open(OrvaneStore &store, CampaignCreation::Created onCreated,
                                  QWidget *window);

    NewCampaignSheet(OrvaneStore &store, CampaignCreation::Created onCreated,
                     QWidget *parent = nullptr);
    ~NewCampaignSheet() override;

    // State
    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] const QString &name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] const std::optional<QString> &playbookID() const { return m_playbookID; }
    [[nodiscard]] const QList<CampaignStep> &steps() const { return m_steps; }
    void setSteps(const QList<CampaignStep> &steps);
    [[nodiscard]] const PeopleChoice &people() const { return m_people; }
    void setPeople(const PeopleChoice &people);
    [[nodiscard]] const std::optional<QString> &working() const;
    [[nodiscard]] const std::optional<QString> &error() const;
    [[nodiscard]] const std::optional<Campaign> &saved() const;
    [[nodiscard]] CampaignCreation *creation() const { return m_creation; }

    // Derived
    [[nodiscard]] QList<StepProblem> blocking() const;
    [[nodiscard]] static QString subtitle(int page);
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] bool canLaunch() const;
    // The help text of "Launch campaign": missing people first, then the first blocking problem.
    [[nodiscard]] QString launchHelp() const;

    // Navigation and actions
    void advance();
    void back();
    // A card of the start page: its id, its steps (already under fresh ids) and the name it
    // suggests. The steps replace the sheet's; the name follows the pick unless the user typed
    // one of their own.
    void pick(const QString &cardID, const QList<CampaignStep> &steps,
              const std::optional<QString> &suggested);
    // "Save as draft" (false) and "Launch campaign" (true).
    void create(bool launch);
    // "Cancel" or "Close", and Escape.
    void reject() override;

    // The parts, for tests and screenshots.
    [[nodiscard]] StepIndicator *indicator() const { return m_indicator; }
    [[nodiscard]] TextView *subtitleLine() const { return m_subtitle; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] QPushButton *backButton() const { return m_back; }
    [[nodiscard]] QPushButton *continueButton() const { return m_continue; }
    [[nodiscard]] QPushButton *draftButton() const { return m_draft; }
    [[nodiscard]] QPushButton *launchButton() const { return m_launch; }
    [[nodiscard]] Notice *errorLine() const { return m_errorLine; }
    [[nodiscard]] QWidget *workingIndicator() const { return m_workingRow; }
    [[nodiscard]] Deferred *pageArea() const { return m_area; }
    // The page on screen, once the page area has come in; else nullptr.
    [[nodiscard]] QWidget *pageView() const { return m_pageView; }
    [[nodiscard]] StartPage *start() const { return m_start; }
    [[nodiscard]] StepBuilder *editor() const;
    [[nodiscard]] PeoplePicker *picker() const { return m_picker; }
    [[nodiscard]] ReviewPage *review() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildFooter();
    void setPage(int page);
    void showPage();
    [[nodiscard]] QScrollArea *scrolling(QWidget *content);
    void refresh();
    // The run, if one is under way, carries on without the sheet.
    void release();

    QPointer<OrvaneStore> m_store;
    int m_page = startPage;
    QString m_name;
    std::optional<QString> m_playbookID;
    QList<CampaignStep> m_steps;
    PeopleChoice m_people = PeopleChoice::leads({});
    QPointer<CampaignCreation> m_creation;

    StepIndicator *m_indicator = nullptr;
    TextView *m_subtitle = nullptr;
    Deferred *m_area = nullptr;
    QVBoxLayout *m_host = nullptr;
    QWidget *m_pageView = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_footer = nullptr;
    QScrollArea *m_startScroll = nullptr;
    StartPage *m_start = nullptr;
    QScrollArea *m_peopleScroll = nullptr;
    PeoplePicker *m_picker = nullptr;
    QPointer<StepBuilder> m_editor;
    QPointer<ReviewPage> m_review;
    QPushButton *m_cancel = nullptr;
    Notice *m_errorLine = nullptr;
    QWidget *m_workingRow = nullptr;
    Spinner *m_spinner = nullptr;
    TextView *m_workingText = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_draft = nullptr;
    QPushButton *m_launch = nullptr;
};
