#pragma once

#include "CancelToken.h"
#include "LinkedinStatus.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class OrvaneStore;

// Connecting the LinkedIn account, without a widget: the e-mail or phone and password go to the
// backend, which answers one step at a time; the login holds the verification check LinkedIn
// asks for, sends the answers back, waits for an approval in the LinkedIn app, and hands over to
// the browser when the backend wants its own page. The sign-in sheet renders it and passes the
// user's typing in. Once closed, nothing it started is followed.
class LinkedinLogin : public QObject
{
    Q_OBJECT
public:
    enum class Field { email, password, code };
    Q_ENUM(Field)

    explicit LinkedinLogin(OrvaneStore &store, QObject *parent = nullptr);
    ~LinkedinLogin() override;

    // What the user typed; the login empties the password and the code itself.
    [[nodiscard]] const QString &email() const { return m_email; }
    [[nodiscard]] const QString &password() const { return m_password; }
    [[nodiscard]] const QString &code() const { return m_code; }
    void setEmail(const QString &email);
    void setPassword(const QString &password);
    void setCode(const QString &code);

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
    // The check carries an intent, so it can be answered, sent again or changed.
    [[nodiscard]] bool answerable() const;
    // What the primary action would send is there: both credentials, or a code.
    [[nodiscard]] bool canSignIn() const;
    [[nodiscard]] bool canAnswer() const;

    void signIn();
    void answer();
    void resend();
    void other();

    [[nodiscard]] bool isOpen() const { return !m_closed; }
    // Ends the login without a word: the approval wait stops, later answers are not followed.
    void close();

Q_SIGNALS:
    // Something the form shows changed: the check, the texts, the note, the typed fields.
    void changed();
    void busyChanged(bool busy);
    void errorChanged();
    void pageLinkChanged();
    // The typing belongs in `field` now: a check arrived, or the form came back.
    void focusWanted(LinkedinLogin::Field field);
    // The login closed itself: accepted when the browser took over, else because the store no
    // longer asks for it (the account connected) or is gone.
    void finished(bool accepted);

private:
    // Who asked for the step being followed: a "waiting" answer means something else to each.
    enum class Origin { signIn, check, wait };
    using Operation = std::function<QCoro::Task<std::optional<LinkedinLoginStep>>()>;

    QCoro::Task<> run(Operation operation, QString secret = {});
    QCoro::Task<> follow(LinkedinLoginStep step, Origin origin);
    static QCoro::Task<> waitForApproval(QPointer<LinkedinLogin> login, QString intent,
                                         Cancellation cancel);

    // Starts, keeps or stops the approval wait so that it runs exactly while an approval
    // check with an intent is shown.
    void syncApprovalWait();
    // `again`: a wait that ended by following an answer starts over if it is still due.
    void approvalWaitEnded(const Cancellation &wait, bool again);
    void backToForm(const QString &message);
    void finish(bool accepted);

    void setCheck(std::optional<LinkedinLoginStep> check);
    void setBusy(bool busy);
    void setNote(std::optional<QString> note);
    void setError(std::optional<QString> error);
    void setPageLink(std::optional<QUrl> page);

    QPointer<OrvaneStore> m_store;
    QString m_email;
    QString m_password;
    QString m_code;
    std::optional<LinkedinLoginStep> m_check;
    bool m_busy = false;
    std::optional<QString> m_note;
    std::optional<QString> m_error;
    std::optional<QUrl> m_pageLink;
    bool m_closed = false;

    // The approval wait: its cancel switch while it runs, the intent it was started for, the
    // text of a failure it shows (cleared by its next answer) and when it last asked.
    Cancellation m_wait;
    std::optional<QString> m_waitKey;
    std::optional<QString> m_waitError;
    std::optional<QDateTime> m_lastWaitCall;
};
