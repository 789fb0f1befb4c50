#pragma once

#include "Campaign.h"
#include "ConfirmDialog.h"
#include "StepAutosave.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class BlueButton;
class CampaignOverview;
class CampaignPeopleView;
class Deferred;
class DraftBar;
class GhostButton;
class MoreMenu;
class Notice;
class OrvaneStore;
class PrecisionButton;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;
class QuietState;
class Spinner;
class SaveIndicator;
class StatusLabel;
class StepBuilder;
class TabStrip;
class TextView;

// The screen of one campaign: a bar with the way back, the name (renamed in place), the
// status, the save indicator, "Add people", the run control and a menu; the Steps, People and
// Overview tabs; the unpublished-changes band and an error line between them. It keeps no copy
// of the campaign: everything shown is looked up in the store on every change. The steps being
// edited are the screen's working list; the store's autosave sends them.
class CampaignDetailView : public QWidget
{
    Q_OBJECT
public:
    enum class Tab { steps, people, overview };
    // What the error line speaks of: a later success of the same kind takes it away.
    enum class Act { run, publish, discard, rename, duplicate, remove, add };
    using SaveState = StepAutosave::State;

    CampaignDetailView(OrvaneStore &store, QString campaignID, QWidget *parent = nullptr);
    ~CampaignDetailView() override;

    [[nodiscard]] const QString &campaignID() const { return m_campaignID; }
    [[nodiscard]] std::optional<Campaign> campaign() const;

    [[nodiscard]] Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    // "Steps", "People", "Overview"; none for any other text.
    [[nodiscard]] static QString rawValue(Tab tab);
    [[nodiscard]] static std::optional<Tab> fromRawValue(const QString &text);

    // The working list of steps. A new list from the editor is saved by the store's autosave
    // once the list has been loaded.
    [[nodiscard]] const QList<CampaignStep> &steps() const { return m_steps; }
    void setSteps(QList<CampaignStep> steps);
    [[nodiscard]] bool loadedSteps() const { return m_loadedSteps; }
    [[nodiscard]] SaveState saveState() const;

    // The store copy's blocking problems (its draft steps, else its live steps).
    [[nodiscard]] static QList<StepProblem> blockingProblems(const Campaign &campaign);
    // Running, or no blocking problem and someone in it.
    [[nodiscard]] static bool runnable(const Campaign &campaign);
    // The run control's help text.
    [[nodiscard]] static QString runHelp(const Campaign &campaign);
    // A start or pause of this campaign is under way, here or anywhere in the app.
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool isActing() const { return m_acting; }
    [[nodiscard]] const std::optional<QString> &actionError() const { return m_actionError; }

    // The actions; each runs as its own task started by its button.
    QCoro::Task<> toggleRun();
    QCoro::Task<> publish();
    QCoro::Task<> discard();
    QCoro::Task<bool> flush();
    void startRenaming();
    void cancelRenaming();
    QCoro::Task<> submitRename();
    [[nodiscard]] bool isRenaming() const { return m_renaming; }
    // The name on its way to the source, shown with a spinner until the answer.
    [[nodiscard]] const std::optional<QString> &pendingName() const { return m_pendingName; }
    [[nodiscard]] Spinner *renameSpinner() const { return m_renameSpinner; }
    QCoro::Task<> duplicate();
    void askToDelete();
    QCoro::Task<> deleteConfirmed();
    void addPeople();

    // The parts, for tests and the screenshots.
    [[nodiscard]] QuietState *notFound() const { return m_notFound; }
    [[nodiscard]] bool showsNotFound() const;
    [[nodiscard]] TextView *nameLine() const { return m_name; }
    [[nodiscard]] QLineEdit *renameField() const { return m_renameField; }
    [[nodiscard]] StatusLabel *statusLabel() const { return m_status; }
    [[nodiscard]] SaveIndicator *saveIndicator() const { return m_saveIndicator; }
    [[nodiscard]] GhostButton *addPeopleButton() const { return m_addPeople; }
    [[nodiscard]] PrecisionButton *pauseButton() const { return m_pause; }
    [[nodiscard]] BlueButton *startButton() const { return m_start; }
    [[nodiscard]] MoreMenu *moreMenu() const { return m_more; }
    [[nodiscard]] TabStrip *tabStrip() const { return m_tabs; }
    [[nodiscard]] DraftBar *draftBar() const { return m_draftBar; }
    [[nodiscard]] Notice *errorLine() const { return m_error; }
    [[nodiscard]] ConfirmDialog *deleteConfirmation() const { return m_confirm; }
    [[nodiscard]] Deferred *content() const { return m_content; }
    // The view of the chosen tab once the content has come in, else nullptr.
    [[nodiscard]] QWidget *tabView() const { return m_tabView; }
    [[nodiscard]] int peopleReload() const { return m_peopleReload; }

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Back, the name (or its rename field), status and save state; the campaign's actions.
    QWidget *buildBar();
    void setUpRenameField();
    // The chosen tab, made once the screen has shown.
    QWidget *buildContent();
    void loadSteps();
    void finishLoading();
    void refresh();
    void refreshRunControl(const Campaign &campaign);
    void refreshSaveState();
    void showTab();
    void pushStepsToEditor();
    void setActing(bool acting);
    void setActionError(std::optional<QString> text, Act act = Act::run);
    // An action of this kind went through: its old failure no longer holds.
    void succeeded(Act act);
    void startRenaming(const QString &text);
    // After the save that comes first, the saved steps are judged again: the first blocking
    // problem, when there is one.
    [[nodiscard]] std::optional<QString> blockingAfterSave() const;

    QPointer<OrvaneStore> m_store;
    const QString m_campaignID;
    Tab m_tab = Tab::steps;
    QList<CampaignStep> m_steps;
    bool m_loadedSteps = false;
    bool m_loadPending = false;
    quint64 m_loadGeneration = 0;
    bool m_renaming = false;
    bool m_acting = false;
    std::optional<QString> m_actionError;
    Act m_errorAct = Act::run;
    std::optional<QString> m_pendingName;
    int m_peopleReload = 0;

    QStackedLayout *m_pages;
    QWidget *m_screen;
    QuietState *m_notFound;
    TextView *m_name;
    QLineEdit *m_renameField;
    Spinner *m_renameSpinner;
    StatusLabel *m_status;
    SaveIndicator *m_saveIndicator;
    GhostButton *m_addPeople;
    PrecisionButton *m_pause;
    BlueButton *m_start;
    MoreMenu *m_more;
    TabStrip *m_tabs;
    DraftBar *m_draftBar;
    Notice *m_error;
    Deferred *m_content;
    QVBoxLayout *m_tabHost = nullptr;
    QWidget *m_tabView = nullptr;
    QPointer<StepBuilder> m_editor;
    QPointer<CampaignPeopleView> m_people;
    QPointer<CampaignOverview> m_overview;
    QPointer<ConfirmDialog> m_confirm;
};
