#pragma once

#include "CancelToken.h"
#include "LinkedinStatus.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class BlueButton;
class AccentLink;
class LinkedinTile;
class OrvaneStore;
class PrecisionButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SheetErrorLine;
class SheetField;
class SheetPageLink;
class Spinner;

// Connects the user's LinkedIn account: the e-mail or phone and password go to the backend,
// which answers one step at a time; the sheet shows each verification check LinkedIn asks
// for, sends the answers back, waits for an approval in the LinkedIn app, and hands over to
// the browser when the backend wants its own page. Shown window-modal while the store asks for
// it; each presentation is a new sheet, and once it closes nothing it started is followed.
class LinkedinSignInSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr int sheetWidth = 460;

    explicit LinkedinSignInSheet(OrvaneStore &store, QWidget *parent = nullptr);
    ~LinkedinSignInSheet() override;

    [[nodiscard]] const std::optional<LinkedinLoginStep> &check() const { return m_check; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &note() const { return m_note; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    // The sign-in page that could not be opened, offered for copying.
    [[nodiscard]] const std::optional<QUrl> &pageLink() const { return m_pageLink; }
    [[nodiscard]] bool approvalWaitRunning() const { return bool(m_wait); }

    [[nodiscard]] bool reconnect() const;
    [[nodiscard]] bool approving() const;
    [[nodiscard]] bool asksCode() const;
    [[nodiscard]] bool phone() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    // Why the current check cannot be answered here; none when it can.
    [[nodiscard]] std::optional<QString> deadEnd() const;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Field { email, password, code };
    // Who asked for the step being followed: a "waiting" answer means something else to each.
    enum class Origin { signIn, check, wait };
    using Operation = std::function<QCoro::Task<std::optional<LinkedinLoginStep>>()>;

    QWidget *buildHeader();
    QWidget *buildCredentials();
    QWidget *buildCheckForm();
    QWidget *buildFooter();

    void signIn();
    void answer();
    void resend();
    void other();
    QCoro::Task<> run(Operation operation, QString secret = {});
    QCoro::Task<> follow(LinkedinLoginStep step, Origin origin);
    static QCoro::Task<> waitForApproval(QPointer<LinkedinSignInSheet> sheet, QString intent,
                                         Cancellation cancel);

    // Starts, keeps or stops the approval wait so that it runs exactly while an approval
    // check with an intent is shown.
    void syncApprovalWait();
    // `again`: a wait that ended by following an answer starts over if it is still due.
    void approvalWaitEnded(const Cancellation &wait, bool again);
    void backToForm(const QString &message);
    [[nodiscard]] bool isOpen() const;

    void setCheck(std::optional<LinkedinLoginStep> check);
    void setBusy(bool busy);
    void setNote(std::optional<QString> note);
    void setError(std::optional<QString> error);
    void setPageLink(std::optional<QUrl> page);
    void focusField(Field field);
    [[nodiscard]] std::optional<Field> focusedField() const;
    [[nodiscard]] QLineEdit *edit(Field field) const;
    void refresh();

    QPointer<OrvaneStore> m_store;
    std::optional<LinkedinLoginStep> m_check;
    bool m_busy = false;
    std::optional<QString> m_note;
    std::optional<QString> m_error;
    std::optional<QUrl> m_pageLink;
    std::optional<Field> m_focus;
    bool m_closed = false;

    // The approval wait: its cancel switch while it runs, the intent it was started for, the
    // text of a failure it shows (cleared by its next answer) and when it last asked.
    Cancellation m_wait;
    std::optional<QString> m_waitKey;
    std::optional<QString> m_waitError;
    std::optional<QDateTime> m_lastWaitCall;

    LinkedinTile *m_tile = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_credentials = nullptr;
    SheetField *m_emailField = nullptr;
    SheetField *m_passwordField = nullptr;
    QWidget *m_checkForm = nullptr;
    QWidget *m_approvalBox = nullptr;
    QLabel *m_approvalText = nullptr;
    Spinner *m_approvalSpinner = nullptr;
    SheetField *m_codeField = nullptr;
    QLabel *m_deadEnd = nullptr;
    QWidget *m_resendRow = nullptr;
    QLabel *m_noteLabel = nullptr;
    AccentLink *m_resend = nullptr;
    QList<SheetErrorLine *> m_errorLines;
    QList<SheetPageLink *> m_pageLinks;
    PrecisionButton *m_cancel = nullptr;
    PrecisionButton *m_other = nullptr;
    BlueButton *m_primary = nullptr;
};
