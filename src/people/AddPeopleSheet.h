#pragma once

#include "Campaign.h"
#include "PeopleChoice.h"

#include <QDialog>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLayout;
class BlueButton;
class GhostButton;
class Notice;
class OrvaneStore;
class PeoplePicker;
class QHBoxLayout;
class Spinner;
class TextView;

// Adds people to a campaign that exists: the people picker (without "Add people later"), the
// number the choice stands for on the add button, then what was added and skipped.
//
// Host API. open() shows the sheet window-modal over the host's window and deletes it when it
// closes; the sheet holds its own choice, starting with no leads ticked. `done` runs once after
// a successful add, also when the user closed the sheet while the add was under way; the
// campaign screen reloads its people there. Closing the sheet never ends an add: it finishes
// under the store, and a failure after the close goes to `failed` (or the store's line).
class AddPeopleSheet : public QDialog
{
    Q_OBJECT
public:
    // Told of a failure that ends after the sheet was closed; false when nobody showed it,
    // and the store's campaign error line says it instead.
    using Failed = std::function<bool(const QString &)>;

    static AddPeopleSheet *open(OrvaneStore &store, Campaign campaign, std::function<void()> done,
                                QWidget *window, Failed failed = {});

    AddPeopleSheet(OrvaneStore &store, Campaign campaign, std::function<void()> done,
                   QWidget *parent = nullptr, Failed failed = {});
    ~AddPeopleSheet() override;

    static constexpr QSize sheetSize{900, 680};

    [[nodiscard]] const Campaign &campaign() const { return m_campaign; }
    [[nodiscard]] const PeopleChoice &choice() const { return m_choice; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] const std::optional<AddResult> &result() const { return m_result; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] PeoplePicker *picker() const { return m_picker; }
    [[nodiscard]] BlueButton *addButton() const { return m_add; }
    [[nodiscard]] GhostButton *cancelButton() const { return m_cancel; }

    // "Add people" for no one, else "Add 12 people".
    [[nodiscard]] static QString addTitle(qint64 count);
    // "12 added", with ", 3 skipped" when any were.
    [[nodiscard]] static QString resultText(const AddResult &result);

    // Hands the choice to the store; on success shows the result a moment and closes.
    QCoro::Task<> add();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *buildHeader();
    QWidget *buildScroll();
    // Cancel, the error or result line, and the add button.
    QLayout *buildFooter();
    void setChoice(const PeopleChoice &choice);
    void refreshFooter();

    QPointer<OrvaneStore> m_store;
    Campaign m_campaign;
    std::function<void()> m_done;
    Failed m_failed;
    PeopleChoice m_choice = PeopleChoice::leads({});
    bool m_working = false;
    std::optional<AddResult> m_result;
    std::optional<QString> m_error;

    PeoplePicker *m_picker;
    GhostButton *m_cancel;
    Notice *m_errorLine;
    QWidget *m_resultLine;
    TextView *m_resultText;
    Spinner *m_spinner;
    TextView *m_fetching;
    BlueButton *m_add;
};
