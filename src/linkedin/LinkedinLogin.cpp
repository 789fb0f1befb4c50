/*
 * Carries a LinkedIn sign-in from the typed credentials to a connected account, a hand-over to the
 * browser or an error. signIn(), answer(), resend() and other() each wrap a backend call and give
 * it to run(), which awaits it and passes a resulting step to follow(). There the login ends,
 * shows an error or stores a check through setCheck(), which also starts or stops the polling in
 * waitForApproval(). These coroutines can outlive the login, so they hold it through a QPointer
 * and test that again before touching it after a wait.
 */
#include "LinkedinLogin.h"

#include "APIError.h"
#include "Clock.h"
#include "Failure.h"
#include "OrvaneStore.h"
#include "Text.h"
#include "UrlOpener.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// The approval wait: two of its calls at least this far apart, however fast the backend
// answers, and a pause after a failure before it asks again.
constexpr auto kWaitSpacing = 2s;
constexpr auto kWaitRetryPause = 5s;

// The first three are step statuses that follow() handles by name; a step with another status is
// taken as a check to show. kExpired is compared with a failure's code instead.
const QString kConnected = QStringLiteral("connected");
const QString kUsePage = QStringLiteral("use_page");
const QString kWaiting = QStringLiteral("waiting");
const QString kExpired = QStringLiteral("expired");

const QString kNoLink = QStringLiteral("LinkedIn did not give a sign-in link.");
const QString kStillSigningIn = QStringLiteral(
    "LinkedIn has not finished signing you in yet. Wait a moment, then sign in again.");
const QString kNoIntent
    = QStringLiteral("LinkedIn did not say how to answer this check. Cancel and sign in again.");
const QString kUnknownCheck = QStringLiteral(
    "LinkedIn asks for a check that Velto cannot show. Try another way, or cancel and sign in "
    "again.");
const QString kSomethingFailed = QStringLiteral("Something went wrong. Try again.");
const QString kRetrying = QStringLiteral("%1; trying again in a few seconds.");

bool is(const std::optional<QString> &value, const char *expected)
{
    return value && *value == QLatin1String(expected);
}

// An error text never shows the password, even when a server echoes it back.
QString withoutSecret(QString text, const QString &secret)
{
    // Replacing an empty text would put dots between all characters, and a password of blanks
    // would mask the spaces of the whole message.
    if (!secret.isEmpty() && !Text::trimSpacesAndTabs(secret).isEmpty())
        text.replace(secret, QStringLiteral("••••••"));
    return text;
}

QString shown(const QString &failure)
{
    return failure.isEmpty() ? kSomethingFailed : failure;
}

// What went wrong, in the first clause of the failure's text: the advice that may follow it
// ("Try again in a moment.") is what the wait does by itself, and is said instead.
QString whatFailed(const QString &failure)
{
    // "Connection lost. Try again in a moment." is cut at the first ". " to "Connection lost",
    // which kRetrying turns into "Connection lost; trying again in a few seconds."
    QString text = failure.trimmed();
    if (const qsizetype end = text.indexOf(QStringLiteral(". ")); end >= 0)
        text.truncate(end);
    while (text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?'))
        text.chop(1);
    // A text of nothing but end marks, such as "...", comes out empty. The call to itself goes one
    // level deep, since kSomethingFailed leaves "Something went wrong".
    return text.isEmpty() ? whatFailed(kSomethingFailed) : text;
}

// Only a web page goes to the browser: the address comes from the backend.
std::optional<QUrl> signInPage(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // The user signs in to LinkedIn there: only over https.
    const QUrl url(*text, QUrl::StrictMode);
    if (!UrlOpener::isSecurePage(url))
        return std::nullopt;
    return url;
}

// A failure worth asking again after: no answer at all, a time-out, or the server's own
// trouble. Anything else is the backend's considered refusal.
bool passing(qint64 status)
{
    // Status 0 is also what waitForApproval() keeps when the exception is not an APIError. So 0
    // and 503 are asked again, while 400 ends the wait.
    return status == 0 || status == 408 || status == 429 || status >= 500;
}

} // namespace

LinkedinLogin::LinkedinLogin(OrvaneStore &store, QObject *parent)
    : QObject(parent)
    , m_store(&store)
{
    connect(&store, &OrvaneStore::statusChanged, this, &LinkedinLogin::changed);
    // The store's request is the login's life: a "connected" answer clears it, and so may
    // anything else that wants the sheet gone.
    connect(&store, &OrvaneStore::linkedinSignInChanged, this, [this] {
        if (m_store && !m_store->linkedinSignIn())
            finish(false);
    });
    connect(&store, &QObject::destroyed, this, [this] { finish(false); });
}

LinkedinLogin::~LinkedinLogin()
{
    // The polling coroutine is not owned by the login and may be asleep; the cancelled token tells
    // it to stop.
    if (m_wait)
        m_wait->cancel();
}

// Typing

void LinkedinLogin::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    m_email = email;
    Q_EMIT changed();
}

void LinkedinLogin::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT changed();
}

void LinkedinLogin::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    Q_EMIT changed();
}

// Derived state

bool LinkedinLogin::reconnect() const
{
    return m_store && m_store->status() && is(m_store->status()->status, "reconnect");
}

bool LinkedinLogin::approving() const
{
    return m_check && (is(m_check->step, "approve") || is(m_check->step, "approve_or_code"));
}

// An "approve_or_code" step makes this and approving() both true. title() and subtitle() test
// approving() first, so the approval wording wins there.
bool LinkedinLogin::asksCode() const
{
    return m_check && (is(m_check->step, "code") || is(m_check->step, "approve_or_code"));
}

bool LinkedinLogin::phone() const
{
    return m_check && is(m_check->step, "phone");
}

QString LinkedinLogin::title() const
{
    if (!m_check)
        return reconnect() ? QStringLiteral("Reconnect LinkedIn")
                           : QStringLiteral("Connect LinkedIn");
    if (approving())
        return QStringLiteral("Approve in your LinkedIn app");
    if (phone())
        return QStringLiteral("Add a phone number");
    return QStringLiteral("Enter the code from LinkedIn");
}

QString LinkedinLogin::subtitle() const
{
    if (!m_check)
        return QStringLiteral("Sign in with the email and password of your LinkedIn account.");
    if (approving())
        return QStringLiteral("LinkedIn sent a sign-in request to your phone. Open the LinkedIn "
                              "app and approve it.");
    if (phone())
        return QStringLiteral("LinkedIn wants a phone number on this account before it lets you "
                              "in.");
    const auto &via = m_check->via;
    if (is(via, "email"))
        return QStringLiteral("LinkedIn sent a code to your email.");
    if (is(via, "sms"))
        return QStringLiteral("LinkedIn sent a code by text message.");
    if (is(via, "whatsapp"))
        return QStringLiteral("LinkedIn sent a code on WhatsApp.");
    if (is(via, "app"))
        return QStringLiteral("Enter the code from your authenticator app.");
    // Reached for a missing or unknown channel, so the sentence names none.
    return QStringLiteral("LinkedIn sent you a code.");
}

std::optional<QString> LinkedinLogin::deadEnd() const
{
    if (!m_check)
        return std::nullopt;
    // The missing intent is tested first: without it even a known kind of check cannot be
    // answered.
    if (!m_check->intent)
        return kNoIntent;
    if (!approving() && !asksCode() && !phone())
        return kUnknownCheck;
    return std::nullopt;
}

bool LinkedinLogin::answerable() const
{
    return m_check && m_check->intent.has_value();
}

bool LinkedinLogin::canSignIn() const
{
    // The email is trimmed but the password is not, since blanks may belong to it.
    return !Text::trimSpacesAndTabs(m_email).isEmpty() && !m_password.isEmpty();
}

bool LinkedinLogin::canAnswer() const
{
    return answerable() && !Text::trimSpacesAndTabs(m_code).isEmpty();
}

// Operations

void LinkedinLogin::signIn()
{
    const QString username = Text::trimSpacesAndTabs(m_email);
    // Copied before the field is emptied below; the copy serves both the call and the masking of
    // error texts in run().
    const QString password = m_password;
    if (username.isEmpty() || password.isEmpty() || m_busy || !isOpen())
        return;
    // Gone as soon as the request starts, whatever its outcome.
    m_password.clear();
    Q_EMIT changed();
    QPointer<OrvaneStore> store = m_store;
    run(
        [store, username, password]() -> QCoro::Task<std::optional<LinkedinLoginStep>> {
            if (!store)
                co_return std::nullopt;
            co_return co_await store->loginLinkedin(username, password);
        },
        password);
}

void LinkedinLogin::answer()
{
    const QString code = Text::trimSpacesAndTabs(m_code);
    if (!m_check || !m_check->intent || code.isEmpty() || m_busy || !isOpen() || !m_store)
        return;
    const auto source = m_store->source();
    const QString intent = *m_check->intent;
    run([source, intent, code]() -> QCoro::Task<std::optional<LinkedinLoginStep>> {
        co_return co_await source->answerLinkedinCheck(intent, code);
    });
}

void LinkedinLogin::resend()
{
    if (!m_check || !m_check->intent || !isOpen() || !m_store)
        return;
    const auto source = m_store->source();
    const QString intent = *m_check->intent;
    QPointer<LinkedinLogin> self(this);
    // run() clears the note before it starts the operation, so the note set in here survives. The
    // empty result makes run() follow nothing, and the current check stays on screen.
    run([source, intent, self]() -> QCoro::Task<std::optional<LinkedinLoginStep>> {
        co_await source->resendLinkedinCheck(intent);
        if (self && self->isOpen())
            self->setNote(QStringLiteral("Sent again."));
        co_return std::nullopt;
    });
}

void LinkedinLogin::other()
{
    if (!m_check || !m_check->intent || !isOpen() || !m_store)
        return;
    const auto source = m_store->source();
    const QString intent = *m_check->intent;
    run([source, intent]() -> QCoro::Task<std::optional<LinkedinLoginStep>> {
        co_return co_await source->otherLinkedinCheck(intent);
    });
}

// The operation is taken by value on purpose: its lambda is itself a coroutine whose captures live
// in the lambda object, which must last until the awaited call is over. The part up to the first
// real wait runs inside the caller, so the busy flag is up before signIn() or answer() returns.
QCoro::Task<> LinkedinLogin::run(Operation operation, QString secret)
{
    QPointer<LinkedinLogin> self(this);
    QPointer<OrvaneStore> store = m_store;
    // Noted before the call, because m_check may have changed by the time the answer arrives.
    const Origin origin = m_check ? Origin::check : Origin::signIn;
    setBusy(true);
    setError(std::nullopt);
    setNote(std::nullopt);
    setPageLink(std::nullopt);

    std::optional<LinkedinLoginStep> step;
    std::optional<QString> failure;
    bool expired = false;
    try {
        step = co_await operation();
    } catch (...) {
        failure = withoutSecret(shown(Failure::text()), secret);
        expired = Failure::code() == kExpired;
    }

    // A closed login follows nothing: no page opens and no newer sheet is closed. The store
    // still learns of an account that did connect.
    if (!self || !self->isOpen()) {
        if (step && step->status == kConnected && store)
            co_await store->refreshStatus();
        co_return;
    }
    if (step) {
        // Following a step emits signals, and a listener may delete the login, hence the second
        // test of self.
        co_await self->follow(*step, origin);
        if (!self)
            co_return;
    } else if (failure) {
        // An expired attempt cannot go on, so its check is dropped and the form returns. Other
        // failures keep the check, and the user can try again from there.
        if (expired)
            self->backToForm(*failure);
        else
            self->setError(*failure);
    }
    self->setBusy(false);
}

// Acts on one answer of the backend, whether it came from run() or from the approval wait. The
// step is a copy of its own, so it outlasts the waits in here and can be moved into m_check at the
// end.
QCoro::Task<> LinkedinLogin::follow(LinkedinLoginStep step, Origin origin)
{
    QPointer<LinkedinLogin> self(this);
    QPointer<OrvaneStore> store = m_store;
    if (step.status == kConnected) {
        if (!store) {
            finish(false);
            co_return;
        }
        // Clearing the request closes the login through the connection made in the constructor, so
        // finish() is not called here. After this line the code uses just the local store pointer,
        // because the login may be gone.
        store->setLinkedinSignIn(false);
        co_await store->refreshStatus();
        co_return;
    }
    if (step.status == kUsePage) {
        const std::optional<QUrl> page = signInPage(step.url);
        if (!page) {
            setError(kNoLink);
            co_return;
        }
        std::optional<QString> failure;
        try {
            if (store)
                co_await store->startLinkedinConnect(*page);
        } catch (...) {
            failure = shown(Failure::text());
        }
        // The browser start may take a while; a login closed meanwhile shows neither an error nor
        // a link.
        if (!self || !self->isOpen())
            co_return;
        if (failure) {
            self->setError(*failure);
            self->setPageLink(*page);
            co_return;
        }
        self->finish(true);
        co_return;
    }
    if (step.status == kWaiting) {
        // After credentials there is no check to fall back on, so the user is told to wait. After
        // an answer to a check, that check simply stays. The approval wait deals with "waiting"
        // itself and does not pass it on.
        if (origin == Origin::signIn)
            setError(kStillSigningIn);
        co_return;
    }
    // Emptied before setCheck() announces the change, so the new check does not appear with the
    // code typed for the last one.
    m_code.clear();
    setCheck(std::move(step));
}

// Asks the backend again and again until the approval is decided, the wait is cancelled or a
// lasting failure comes. It is static and takes its arguments by value, so a sleeping loop does
// not depend on the login being alive.
QCoro::Task<> LinkedinLogin::waitForApproval(QPointer<LinkedinLogin> login, QString intent,
                                             Cancellation cancel)
{
    if (!login || !login->m_store)
        co_return;
    const auto source = login->m_store->source();
    for (;;) {
        if (!login || cancel->isCancelled())
            co_return;
        // The time of the last call is kept in the login, so a wait that starts over keeps the
        // distance too. With 500 ms gone, 1500 ms are left; with 2500 ms gone the result is
        // clamped to 0; if the clock was set back, the sleep is still at most 2000 ms.
        if (login->m_lastWaitCall) {
            const qint64 since = login->m_lastWaitCall->msecsTo(Clock::shared().now());
            const qint64 spacing = std::chrono::milliseconds(kWaitSpacing).count();
            const qint64 left = std::clamp<qint64>(spacing - since, 0, spacing);
            if (left > 0) {
                co_await Clock::shared().sleep(std::chrono::milliseconds(left), cancel);
                if (!login || cancel->isCancelled())
                    co_return;
            }
        }
        // Taken before the call, so the spacing runs from start to start: after an answer that
        // took 3 s the next call goes out at once.
        login->m_lastWaitCall = Clock::shared().now();

        std::optional<LinkedinLoginStep> step;
        std::optional<QString> failure;
        std::optional<QString> code;
        qint64 status = 0;
        try {
            // The empty code asks how the approval in the LinkedIn app stands.
            step = co_await source->answerLinkedinCheck(intent, QString());
        } catch (const APIError &error) {
            failure = shown(error.message);
            code = error.code;
            status = error.status;
        } catch (...) {
            failure = shown(Failure::text());
        }
        if (!login || cancel->isCancelled())
            co_return;

        if (failure) {
            if (code == kExpired) {
                login->approvalWaitEnded(cancel, false);
                login->backToForm(*failure);
                co_return;
            }
            // The check stays visible with the error, but the wait is not started over, or it
            // would repeat a refused question.
            if (!passing(status)) {
                login->approvalWaitEnded(cancel, false);
                login->setError(*failure);
                co_return;
            }
            // A second copy of the text marks the error as the wait's own, so that a later answer
            // can remove it without wiping an error set by run().
            login->m_waitError = kRetrying.arg(whatFailed(*failure));
            login->setError(login->m_waitError);
            // A cancel during this pause is noticed at the top of the loop.
            co_await Clock::shared().sleep(kWaitRetryPause, cancel);
            continue;
        }

        if (login->m_waitError && login->m_error == login->m_waitError)
            login->setError(std::nullopt);
        login->m_waitError.reset();
        // Still waiting: ask again, with the attempt's newest intent when it gave one.
        if (step->status == kWaiting) {
            // Just the loop's own intent moves on; m_waitKey keeps the one the wait was started
            // for, so syncApprovalWait() still recognises this wait.
            if (step->intent)
                intent = *step->intent;
            continue;
        }
        // If the answer brings an approval check with a new intent, setCheck() has already
        // replaced this wait and the call below does nothing. With the same intent the old wait
        // was kept, so the call below has to start a fresh one as this loop ends.
        co_await login->follow(*step, Origin::wait);
        if (login)
            login->approvalWaitEnded(cancel, true);
        co_return;
    }
}

void LinkedinLogin::syncApprovalWait()
{
    std::optional<QString> key;
    if (approving() && m_check->intent)
        key = m_check->intent;
    // The same check shown again keeps its running loop instead of asking twice.
    if (m_wait && key == m_waitKey)
        return;
    if (m_wait) {
        m_wait->cancel();
        m_wait.reset();
    }
    if (m_waitError && m_error == m_waitError)
        setError(std::nullopt);
    m_waitError.reset();
    m_waitKey = key;
    if (!key || !isOpen())
        return;
    // The token is stored before the coroutine starts, because the loop runs at once up to its
    // first real wait and may compare the token with m_wait. Dropping the returned task does not
    // stop the loop; the token does.
    m_wait = makeCancellation();
    waitForApproval(this, *key, m_wait);
}

void LinkedinLogin::approvalWaitEnded(const Cancellation &wait, bool again)
{
    // A wait that was replaced or cancelled in the meantime must not clear its successor.
    if (m_wait != wait)
        return;
    m_wait.reset();
    // An approval check that follows an approval check of the same attempt is waited for too.
    if (again)
        syncApprovalWait();
}

void LinkedinLogin::backToForm(const QString &message)
{
    // The check goes first, since that stops the wait and clears its retry text; the message is
    // set afterwards and so stays.
    setCheck(std::nullopt);
    m_password.clear();
    Q_EMIT changed();
    setError(message);
    Q_EMIT focusWanted(Field::password);
}

void LinkedinLogin::close()
{
    if (m_closed)
        return;
    // Set before anything else, so that a call to syncApprovalWait() from here on starts no new
    // wait.
    m_closed = true;
    if (m_wait) {
        m_wait->cancel();
        m_wait.reset();
    }
}

void LinkedinLogin::finish(bool accepted)
{
    if (m_closed)
        return;
    // Closing before the signal lets listeners see a closed login, and a call back into finish()
    // returns early, so the end is reported at most once. Nothing is touched after the signal.
    close();
    Q_EMIT finished(accepted);
}

// State

void LinkedinLogin::setCheck(std::optional<LinkedinLoginStep> check)
{
    // Worked out before m_check is overwritten. Focus moves when a check replaces the form, not
    // from one check to the next, and not for an approval, which is given on the phone.
    const bool appearing = !m_check && check;
    m_check = std::move(check);
    Q_EMIT changed();
    if (appearing && !approving())
        Q_EMIT focusWanted(Field::code);
    // Last, because a starting wait runs at once and should find the new check stored and
    // announced.
    syncApprovalWait();
}

void LinkedinLogin::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void LinkedinLogin::setNote(std::optional<QString> note)
{
    m_note = std::move(note);
    Q_EMIT changed();
}

void LinkedinLogin::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void LinkedinLogin::setPageLink(std::optional<QUrl> page)
{
    m_pageLink = std::move(page);
    Q_EMIT pageLinkChanged();
}
