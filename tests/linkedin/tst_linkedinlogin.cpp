/*
 * Scripts the backend's answers, calls the login's operations directly and reads back its state,
 * the store's flag, the calls made and the pages opened. Tables cover the single steps, the texts
 * and the inputs; the later tests play out sequences in time, above all the approval wait, which
 * asks the backend again by itself. Time passes only through the fixture's advance, so a delayed
 * answer stays pending until a test moves the clock. Most scripts must be in place before the
 * operation that uses them, since an answer without a delay is handled within the call itself.
 */
#include "LoginFixture.h"

#include "APIError.h"
#include "Samples.h"

#include <QStandardPaths>

// The LinkedIn sign-in's state machine driven as the sheet drives it, with no dialog: what each
// answer of the backend leads to, what is sent, and the approval wait.
namespace {

const QString kStillSigningIn = QStringLiteral(
    "LinkedIn has not finished signing you in yet. Wait a moment, then sign in again.");
const QString kNoLink = QStringLiteral("LinkedIn did not give a sign-in link.");
const QString kBrowserFailed
    = QStringLiteral("The LinkedIn sign-in page could not be opened in your browser.");
const QString kPage = QStringLiteral("https://www.linkedin.com/checkpoint/lg/login?s=1");

// One row of the login's transitions: where it starts, what the user does, what the source
// answers, and where the login is afterwards.
struct Transition
{
    // The rows fill these fields by position, so a field added or moved in the middle shifts the
    // meaning of every longer row.
    bool fromCheck = false; // else from the sign-in form
    QString operation; // "signIn", "answer", "other", "resend"
    // With neither an answer nor a failure the source is only slowed down, which is what a
    // successful resend needs.
    std::optional<LinkedinLoginStep> answer;
    std::optional<APIError> failure;
    // Makes the fake desktop refuse the page; the address is still recorded as tried.
    bool browserFails = false;

    // A check without a step also reads as "". Rows that close the login leave before this is
    // compared.
    QString shows = QStringLiteral("form"); // or the step of the check shown, "" for none
    std::optional<QString> error;
    bool closed = false;
    // The one address handed to the browser, whether or not it opened; empty means that none was
    // tried.
    QString opened;
    std::optional<QString> note;
    // Whether the login keeps the address to offer it as a link; it must then equal the one in
    // opened.
    bool pageLink = false;
};

// Translates a row's short word to the source's name for the call. Any other word counts as a
// resend, as it does in the last branch of transitions(), so the two must stay in step.
QString sourceOperation(const QString &operation)
{
    if (operation == QLatin1String("signIn"))
        return QStringLiteral("loginLinkedin");
    if (operation == QLatin1String("answer"))
        return QStringLiteral("answerLinkedinCheck");
    if (operation == QLatin1String("other"))
        return QStringLiteral("otherLinkedinCheck");
    return QStringLiteral("resendLinkedinCheck");
}

// Builds a check with an intent by default, because an answer is sent under that intent. Passing
// nullopt for it gives a check that can be shown but not answered.
std::optional<LinkedinLoginStep> check(std::optional<QString> step, std::optional<QString> via = {},
                                       std::optional<QString> intent = QStringLiteral("i1"))
{
    return loginStep(QStringLiteral("checkpoint"), std::move(step), std::move(via),
                     std::move(intent));
}

} // namespace

// QTest keeps a row's values as meta types, so both column types are declared to Qt. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Transition)
Q_DECLARE_METATYPE(std::optional<LinkedinLoginStep>)

class LinkedinLoginTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at separate directories, so a run leaves the user's own
    // settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every answer and error the source can give, from the form and from a check.
    void transitions_data();
    // QTest runs this once for each row that the _data slot of the same name adds, each time with
    // a new fixture.
    void transitions();

    // What each kind of check says and whether it can be answered.
    void checkTexts_data();
    void checkTexts();
    void reconnectTitleFollowsTheStore();

    // Inputs: trimming, blanks, the password's short life.
    void signInInputs_data();
    void signInInputs();
    void codeInputs_data();
    void codeInputs();
    void oneOperationAtATime();
    void echoedPasswordIsMaskedInTheError();
    void typingMovesOnWithTheForm();
    void sentAgainLastsUntilTheNextOperation();

    // Once closed, nothing the login started is followed.
    void closedLoginOpensNoPage();
    void lateAnswerLeavesANewerLoginOpen();
    void storeThatStopsAskingEndsTheLogin();

    // The approval wait.
    void approvalWaitsThenConnects();
    void approvalWaitCallsStayApart();
    void keyChangeStopsTheWait();
    void newApprovalIntentStartsANewWait();
    void passingFailureIsRetried_data();
    void passingFailureIsRetried();
    void refusalEndsTheWait();
    void expiredWaitReturnsToTheForm();
    void codeWhileTheWaitRuns();
    void closingStopsTheWait();
    void approvalAfterApprovalIsWaitedFor();
};

// The same answer can lead to different places depending on the start. From the form a failure
// stays on the form; from a check it stays on the check, except when the attempt expired, which
// goes back to the form.
void LinkedinLoginTest::transitions_data()
{
    QTest::addColumn<Transition>("row");
    auto row = [](const char *name, Transition t) { QTest::newRow(name) << t; };
    const APIError refused(401, std::nullopt, QStringLiteral("LinkedIn did not accept that."));
    // Differs from the other failures in both status and code; the rows do not tell which of the
    // two the login goes by.
    const APIError expired(410, QStringLiteral("expired"),
                           QStringLiteral("That sign-in expired. Sign in again."));
    const APIError down(0, std::nullopt, QStringLiteral("You seem to be offline."));
    const APIError wrongCode(400, std::nullopt, QStringLiteral("That code is not right."));
    // The address is the last of loginStep's optional parts, hence the run of empty ones before
    // it.
    const auto page = [](std::optional<QString> url) {
        return loginStep(QStringLiteral("use_page"), {}, {}, {}, {}, std::move(url));
    };

    // From the sign-in form.
    row("sign in: code check", {false, "signIn", codeCheck(), {}, false, QStringLiteral("code")});
    row("sign in: phone check",
        {false,
         "signIn",
         loginStep("checkpoint", QStringLiteral("phone")),
         {},
         false,
         QStringLiteral("phone")});
    // A status the login does not know must not be lost: "challenge" with the step "code" is shown
    // just like "checkpoint".
    row("sign in: unlisted status is a check",
        {false,
         "signIn",
         loginStep("challenge", QStringLiteral("code")),
         {},
         false,
         QStringLiteral("code")});
    // The login does hold a check here, only one with no step, so the expected text is empty
    // rather than "form".
    row("sign in: check of no known kind",
        {false, "signIn", loginStep("checkpoint"), {}, false, QString()});
    row("sign in: connected",
        {false, "signIn", loginStep("connected"), {}, false, QString(), std::nullopt, true});
    // Handing over to the browser closes the login, just as connecting does; the two differ in
    // what finished reports and in the store's flag.
    row("sign in: page",
        {false, "signIn", page(kPage), {}, false, QString(), std::nullopt, true, kPage});
    // The user types a LinkedIn password there: a plain http page is not opened.
    row("sign in: plain http page",
        {false,
         "signIn",
         page(QStringLiteral("http://linkedin.example/login")),
         {},
         false,
         "form",
         kNoLink});
    row("sign in: page without address",
        {false, "signIn", page(std::nullopt), {}, false, "form", kNoLink});
    row("sign in: page that is no address",
        {false, "signIn", page(QStringLiteral("not an address")), {}, false, "form", kNoLink});
    row("sign in: page that is a file",
        {false, "signIn", page(QStringLiteral("file:///etc/passwd")), {}, false, "form", kNoLink});
    row("sign in: page that is a mail link",
        {false,
         "signIn",
         page(QStringLiteral("mailto:a@example.com")),
         {},
         false,
         "form",
         kNoLink});
    // The login stays open with the error and keeps the address as a link, so that the user can
    // still get to the page.
    row("sign in: page the browser will not open",
        {false,
         "signIn",
         page(kPage),
         {},
         true,
         "form",
         kBrowserFailed,
         false,
         kPage,
         std::nullopt,
         true});
    // On the form there is nothing to wait on, so "waiting" becomes an error; during a check the
    // same answer is no error and leaves the check up.
    row("sign in: waiting",
        {false, "signIn", loginStep("waiting"), {}, false, "form", kStillSigningIn});
    row("sign in: refused", {false, "signIn", {}, refused, false, "form", refused.message});
    row("sign in: expired", {false, "signIn", {}, expired, false, "form", expired.message});
    row("sign in: offline", {false, "signIn", {}, down, false, "form", down.message});

    // From a code check.
    row("answer: connected",
        {true, "answer", loginStep("connected"), {}, false, QString(), std::nullopt, true});
    row("answer: phone check next",
        {true,
         "answer",
         loginStep("checkpoint", QStringLiteral("phone")),
         {},
         false,
         QStringLiteral("phone")});
    row("answer: waiting keeps the check",
        {true, "answer", loginStep("waiting"), {}, false, QStringLiteral("code")});
    row("answer: page",
        {true, "answer", page(kPage), {}, false, QString(), std::nullopt, true, kPage});
    // An unusable page does not cost the user the check: the error appears beside it and the code
    // stays typed.
    row("answer: page without address",
        {true, "answer", page(std::nullopt), {}, false, QStringLiteral("code"), kNoLink});
    // Only the message is new; the code stays so that it can be corrected.
    row("answer: wrong code",
        {true, "answer", {}, wrongCode, false, QStringLiteral("code"), wrongCode.message});
    row("answer: expired", {true, "answer", {}, expired, false, "form", expired.message});
    row("other: code by text message",
        {true, "other", codeCheck(QStringLiteral("sms")), {}, false, QStringLiteral("code")});
    // Going from a code to an approval is a new check too, so the typed code is dropped.
    row("other: approval", {true, "other", approveCheck(), {}, false, QStringLiteral("approve")});
    row("other: failure keeps the check",
        {true, "other", {}, down, false, QStringLiteral("code"), down.message});
    row("other: expired", {true, "other", {}, expired, false, "form", expired.message});
    // No answer and no failure: the resend just succeeds after the delay, and the note is its only
    // trace.
    row("resend: sent",
        {true,
         "resend",
         {},
         {},
         false,
         QStringLiteral("code"),
         std::nullopt,
         false,
         QString(),
         QStringLiteral("Sent again.")});
    row("resend: failure", {true, "resend", {}, down, false, QStringLiteral("code"), down.message});
    row("resend: expired", {true, "resend", {}, expired, false, "form", expired.message});
}

// Plays one row: reach the start, script the answer, start the operation, look at the login while
// it is busy, let the answer in, then compare everything the row names. Rows that close the login
// end early, as the form and the check no longer matter.
void LinkedinLoginTest::transitions()
{
    QFETCH(Transition, row);
    LoginFixture f;
    // Each answer comes a moment later, so the login is seen busy on its way.
    const QString operation = sourceOperation(row.operation);
    // Done before the answer is scripted, because reaching the check itself takes a sign-in. The
    // code is typed for every operation, to see later whether it survived.
    if (row.fromCheck) {
        f.reach(codeCheck());
        f.login.setCode(QStringLiteral("123456"));
    }
    // A failure takes precedence over an answer, so a row should set one of them at most.
    if (row.failure)
        f.source->failOnce(operation, *row.failure, 300ms);
    else if (row.answer)
        f.source->answerOnce(operation, *row.answer, 300ms);
    else
        f.source->setDelay(operation, 300ms);
    f.desktop.opener.result = !row.browserFails;

    // The spaces around the address are there to show later that the field keeps what was typed.
    if (row.operation == QLatin1String("signIn"))
        f.signIn(QStringLiteral(" ana@example.com "), QStringLiteral("pw-1"));
    else if (row.operation == QLatin1String("answer"))
        f.login.answer();
    else if (row.operation == QLatin1String("other"))
        f.login.other();
    else
        f.login.resend();
    QVERIFY(f.login.busy());
    QCOMPARE(f.source->count(operation), 1);
    // The password is gone as soon as the request starts, not when it ends.
    QCOMPARE(f.login.password(), QString());
    // Longer than the 300 ms each answer takes, so it has surely arrived.
    f.advance(400ms);

    const bool connected = row.answer && row.answer->status == QLatin1String("connected");
    QCOMPARE(f.closed(), row.closed);
    // The flag goes down only when the account connected. After a hand-over to the browser the
    // login is closed but the flag is still up: closed is true, connected is false, so true is
    // expected.
    QCOMPARE(f.store.linkedinSignIn(), !row.closed || !connected);
    QStringList opened;
    for (const QUrl &url : std::as_const(f.desktop.opener.opened))
        opened.append(url.toString());
    QCOMPARE(opened, row.opened.isEmpty() ? QStringList() : QStringList{row.opened});
    if (connected)
        QCOMPARE(f.source->count(QStringLiteral("status")), 1); // the store reads the account
    // The signal must come exactly once, as a second one would end the presentation twice.
    if (row.closed) {
        // Accepted when the browser took over; a connected account ends it through the store.
        QCOMPARE(f.finished.size(), 1);
        QCOMPARE(f.finished.first().first().toBool(), !connected);
        return;
    }

    QCOMPARE(f.finished.size(), 0);
    QVERIFY(!f.login.busy());
    if (row.shows == QLatin1String("form")) {
        QVERIFY(!f.login.check());
        // The address is sent trimmed but left in the field as typed. Coming from a check, it is
        // the one the fixture signed in with, so the user need not type it again.
        QCOMPARE(f.login.email(),
                 row.fromCheck ? QStringLiteral("ana@example.com")
                               : QStringLiteral(" ana@example.com "));
    } else {
        QVERIFY(f.login.check());
        QCOMPARE(f.login.check()->step.value_or(QString()), row.shows);
    }
    // The password does not come back after a failure either; it has to be typed anew.
    QCOMPARE(f.login.password(), QString());
    QCOMPARE(f.login.error(), row.error);
    QCOMPARE(f.login.note(), row.note);
    QCOMPARE(f.login.pageLink().has_value(), row.pageLink);
    if (row.pageLink)
        QCOMPARE(f.login.pageLink()->toString(), row.opened);
    // A new check empties the code; an unchanged one keeps it.
    if (row.fromCheck && f.login.check()) {
        // A failure or a plain resend has no answer, and "waiting" and "use_page" bring no new
        // check, so "123456" stays. An answer with a new check, such as the code by text message,
        // empties the field.
        const bool replaced = row.answer && row.answer->status != QLatin1String("waiting")
            && row.answer->status != QLatin1String("use_page");
        QCOMPARE(f.login.code(), replaced ? QString() : QStringLiteral("123456"));
    }
}

// The steps and the ways a code travels are matched exactly, capitals included. What is not
// recognised falls back to general words, and an unknown step also gets a dead-end text that tells
// the user what to do.
void LinkedinLoginTest::checkTexts_data()
{
    QTest::addColumn<std::optional<LinkedinLoginStep>>("check");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    // Read by its start and its end: "approving+code" means both that an approval is waited for
    // and that a code can be typed.
    QTest::addColumn<QString>("kind"); // approving, code, approving+code, phone, or none
    QTest::addColumn<QString>("deadEnd");

    const QString signInText
        = QStringLiteral("Sign in with the email and password of your LinkedIn account.");
    const QString approveTitle = QStringLiteral("Approve in your LinkedIn app");
    const QString approveText = QStringLiteral(
        "LinkedIn sent a sign-in request to your phone. Open the LinkedIn app and approve it.");
    const QString codeTitle = QStringLiteral("Enter the code from LinkedIn");
    const QString unknown = QStringLiteral("LinkedIn asks for a check that Velto cannot show. Try "
                                           "another way, or cancel and sign in again.");
    const QString noIntent = QStringLiteral(
        "LinkedIn did not say how to answer this check. Cancel and sign in again.");
    const auto row = [](const char *name, std::optional<LinkedinLoginStep> step,
                        const QString &title, const QString &subtitle, const char *kind,
                        const QString &deadEnd = {}) {
        QTest::newRow(name) << step << title << subtitle << QString::fromLatin1(kind) << deadEnd;
    };

    // Without a check the login is still on its form, so this row covers the form's own texts.
    row("form", std::nullopt, QStringLiteral("Connect LinkedIn"), signInText, "");
    row("approve", check(QStringLiteral("approve")), approveTitle, approveText, "approving");
    row("approve or code", check(QStringLiteral("approve_or_code"), QStringLiteral("sms")),
        approveTitle, approveText, "approving+code");
    row("code by email", check(QStringLiteral("code"), QStringLiteral("email")), codeTitle,
        QStringLiteral("LinkedIn sent a code to your email."), "code");
    row("code by text message", check(QStringLiteral("code"), QStringLiteral("sms")), codeTitle,
        QStringLiteral("LinkedIn sent a code by text message."), "code");
    row("code on WhatsApp", check(QStringLiteral("code"), QStringLiteral("whatsapp")), codeTitle,
        QStringLiteral("LinkedIn sent a code on WhatsApp."), "code");
    row("code from an authenticator", check(QStringLiteral("code"), QStringLiteral("app")),
        codeTitle, QStringLiteral("Enter the code from your authenticator app."), "code");
    row("code, no via", check(QStringLiteral("code")), codeTitle,
        QStringLiteral("LinkedIn sent you a code."), "code");
    // "EMAIL" is not "email", so the subtitle names no channel instead of guessing one.
    row("code, via in capitals", check(QStringLiteral("code"), QStringLiteral("EMAIL")), codeTitle,
        QStringLiteral("LinkedIn sent you a code."), "code");
    row("phone", check(QStringLiteral("phone")), QStringLiteral("Add a phone number"),
        QStringLiteral("LinkedIn wants a phone number on this account before it lets you in."),
        "phone");
    // The subtitle still follows the channel although no field is offered: the kind is empty, so
    // neither an approval nor a code nor a phone number is asked for.
    row("no step", check(std::nullopt, QStringLiteral("sms")), codeTitle,
        QStringLiteral("LinkedIn sent a code by text message."), "", unknown);
    row("unknown step", check(QStringLiteral("captcha")), codeTitle,
        QStringLiteral("LinkedIn sent you a code."), "", unknown);
    row("step in capitals", check(QStringLiteral("Approve")), codeTitle,
        QStringLiteral("LinkedIn sent you a code."), "", unknown);
    // The code field is still asked for here, but the dead end explains why nothing can be sent.
    row("code without intent", check(QStringLiteral("code"), QStringLiteral("email"), std::nullopt),
        codeTitle, QStringLiteral("LinkedIn sent a code to your email."), "code", noIntent);
}

// Gets a fresh login to the row's check, or leaves it on the form, and compares both the texts and
// the flags that decide which controls make sense.
void LinkedinLoginTest::checkTexts()
{
    QFETCH(std::optional<LinkedinLoginStep>, check);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, kind);
    QFETCH(QString, deadEnd);

    LoginFixture f;
    if (check)
        f.reach(*check);
    QCOMPARE(f.login.title(), title);
    QCOMPARE(f.login.subtitle(), subtitle);
    QCOMPARE(f.login.approving(), kind.startsWith(QLatin1String("approving")));
    QCOMPARE(f.login.asksCode(), kind.endsWith(QLatin1String("code")));
    QCOMPARE(f.login.phone(), kind == QLatin1String("phone"));
    // No dead end and an empty one count as the same here.
    QCOMPARE(f.login.deadEnd().value_or(QString()), deadEnd);
    // Nothing can be sent for a check without an intent, so nothing offers to.
    const bool answerable = check && check->intent;
    QCOMPARE(f.login.answerable(), answerable);
    // A code is typed for every kind, so that an empty field cannot be the reason for a refusal.
    f.login.setCode(QStringLiteral("123"));
    QCOMPARE(f.login.canAnswer(), answerable);
}

// The title is worked out from the store's status when it is read, so a status arriving while the
// login is open changes it at once.
void LinkedinLoginTest::reconnectTitleFollowsTheStore()
{
    LoginFixture f;
    QSignalSpy changed(&f.login, &LinkedinLogin::changed);
    QCOMPARE(f.login.title(), QStringLiteral("Connect LinkedIn"));
    f.store.setStatus(Samples::linkedin(QStringLiteral("reconnect"), false));
    // The login must pass the store's change on as its own, or whoever shows the title would keep
    // the old one.
    QVERIFY(!changed.isEmpty());
    QVERIFY(f.login.reconnect());
    QCOMPARE(f.login.title(), QStringLiteral("Reconnect LinkedIn"));
    QCOMPARE(f.login.subtitle(),
             QStringLiteral("Sign in with the email and password of your LinkedIn account."));
    // Only the exact word "reconnect" counts; with a capital the ordinary title returns.
    f.store.setStatus(Samples::linkedin(QStringLiteral("Reconnect"), false));
    QCOMPARE(f.login.title(), QStringLiteral("Connect LinkedIn"));
    // A check's title wins over reconnecting.
    f.store.setStatus(Samples::linkedin(QStringLiteral("reconnect"), false));
    f.reach(codeCheck());
    QCOMPARE(f.login.title(), QStringLiteral("Enter the code from LinkedIn"));
}

// The address is trimmed before it is judged and sent, the password never: spaces may belong to a
// password, so three of them are a valid one, while an address of spaces is the same as none.
void LinkedinLoginTest::signInInputs_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("sent"); // username, password; empty: nothing sent

    QTest::newRow("both filled") << "ana@example.com"
                                 << "pw" << true << QStringList{"ana@example.com", "pw"};
    QTest::newRow("e-mail with spaces around")
        << "  ana@example.com\t"
        << "pw" << true << QStringList{"ana@example.com", "pw"};
    QTest::newRow("password of spaces is sent as it is")
        << "ana@example.com"
        << "   " << true << QStringList{"ana@example.com", "   "};
    QTest::newRow("password is never trimmed")
        << "ana@example.com"
        << " pw " << true << QStringList{"ana@example.com", " pw "};
    QTest::newRow("e-mail of spaces") << "   "
                                      << "pw" << false << QStringList();
    QTest::newRow("no password") << "ana@example.com"
                                 << "" << false << QStringList();
    QTest::newRow("nothing") << ""
                             << "" << false << QStringList();
}

// Calls signIn() even where canSignIn() is false, since the login has to refuse by itself and not
// rely on a disabled button.
void LinkedinLoginTest::signInInputs()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, enabled);
    QFETCH(QStringList, sent);

    LoginFixture f;
    f.login.setEmail(email);
    f.login.setPassword(password);
    QCOMPARE(f.login.canSignIn(), enabled);
    f.login.signIn();
    const auto calls = f.source->callsOf(QStringLiteral("loginLinkedin"));
    if (sent.isEmpty()) {
        QVERIFY(calls.isEmpty());
        // The password is cleared only by a request that starts; a refused one leaves it for the
        // user to go on with.
        QCOMPARE(f.login.password(), password);
        return;
    }
    QCOMPARE(calls.size(), 1);
    // Only the first two arguments are compared, the username and the password; the row says
    // nothing of others.
    QCOMPARE(calls.first().arguments.mid(0, 2), sent);
    QCOMPARE(f.login.email(), email);
}

void LinkedinLoginTest::codeInputs_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("code");
    // Null and empty differ here: QString() means that no call is expected, so a row must not use
    // "" for that.
    QTest::addColumn<QString>("sent"); // null: nothing sent

    QTest::newRow("code") << "code"
                          << "123456"
                          << "123456";
    QTest::newRow("code with spaces around") << "code"
                                             << " 123456\t"
                                             << "123456";
    QTest::newRow("code of spaces") << "code"
                                    << "   " << QString();
    QTest::newRow("empty code") << "code"
                                << "" << QString();
    // The phone step has no call of its own. Only the outer spaces go; those within the number are
    // sent.
    QTest::newRow("phone number travels as the code") << "phone"
                                                      << " +44 7700 900123 "
                                                      << "+44 7700 900123";
}

// Here too answer() is called whatever canAnswer() says, so an empty code is stopped by the login
// itself.
void LinkedinLoginTest::codeInputs()
{
    QFETCH(QString, step);
    QFETCH(QString, code);
    QFETCH(QString, sent);

    LoginFixture f;
    f.reach(loginStep(QStringLiteral("checkpoint"), step, QStringLiteral("sms")));
    f.login.setCode(code);
    QCOMPARE(f.login.canAnswer(), !sent.isNull());
    f.login.answer();
    const auto calls = f.source->callsOf(QStringLiteral("answerLinkedinCheck"));
    if (sent.isNull()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    // The intent of the check comes first, then the trimmed code: "i1" and "123456" for the first
    // two rows.
    QCOMPARE(calls.first().arguments, (QStringList{QStringLiteral("i1"), sent}));
}

void LinkedinLoginTest::oneOperationAtATime()
{
    // The sheet starts an operation on Return even where its button could not be clicked.
    LoginFixture f;
    // Held back for a second, so that the second try meets a login that is still busy.
    f.source->answerOnce(QStringLiteral("loginLinkedin"), codeCheck(), 1s);
    f.signIn();
    f.signIn();
    QCOMPARE(f.source->count(QStringLiteral("loginLinkedin")), 1);
    // The second try's password waits in its field: only the first one went out.
    QCOMPARE(f.login.password(), QStringLiteral("pw-1"));
    f.advance(1s);
    QVERIFY(f.login.check());

    // The same rule holds on a check: the second answer falls within the first one's second and is
    // dropped.
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"), 1s);
    f.answer(QStringLiteral("123"));
    f.answer(QStringLiteral("123"));
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
}

// A backend may quote the password in its message. The field is already empty by the time the
// failure is handled, so the masking cannot rely on it. The eight characters of "hunter22" become
// six dots, so the mask does not give the length away.
void LinkedinLoginTest::echoedPasswordIsMaskedInTheError()
{
    LoginFixture f;
    f.source->failOnce(
        QStringLiteral("loginLinkedin"),
        APIError(400, std::nullopt, QStringLiteral("The password hunter22 is not right.")));
    f.signIn(QStringLiteral("ana@example.com"), QStringLiteral("hunter22"));
    QCOMPARE(f.login.error(), QStringLiteral("The password •••••• is not right."));
}

void LinkedinLoginTest::typingMovesOnWithTheForm()
{
    // From the form to a check the typing goes to the code, unless the check is an approval;
    // a check replacing a check leaves it where it is; an expired attempt asks for the password.
    LoginFixture f;
    // Set up before the sign-in, as the signal comes during it.
    QSignalSpy wanted(&f.login, &LinkedinLogin::focusWanted);
    f.reach(codeCheck());
    QCOMPARE(wanted.size(), 1);
    // Taking the signal out empties the spy, so the next look at it sees only what the following
    // step caused.
    QCOMPARE(wanted.takeFirst().first().value<LinkedinLogin::Field>(), LinkedinLogin::Field::code);
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(QStringLiteral("sms")));
    f.login.other();
    // Proves that the new check did arrive; otherwise the silence of the spy would mean nothing.
    QCOMPARE(f.login.check()->via, QStringLiteral("sms"));
    QVERIFY(wanted.isEmpty());
    f.source->failOnce(QStringLiteral("otherLinkedinCheck"),
                       APIError(410, QStringLiteral("expired"), QStringLiteral("Expired.")));
    f.login.other();
    QVERIFY(!f.login.check());
    QCOMPARE(wanted.size(), 1);
    // The address is still in the form after an expiry, so the password is the field left to fill.
    QCOMPARE(wanted.takeFirst().first().value<LinkedinLogin::Field>(),
             LinkedinLogin::Field::password);

    LoginFixture approval;
    QSignalSpy approvalWanted(&approval.login, &LinkedinLogin::focusWanted);
    // This check takes a code as well, yet it counts as an approval, so the typing is not moved.
    approval.reach(approveCheck(QStringLiteral("approve_or_code")));
    QVERIFY(approvalWanted.isEmpty());
}

void LinkedinLoginTest::sentAgainLastsUntilTheNextOperation()
{
    LoginFixture f;
    f.reach(codeCheck());
    // The delay opens a gap between asking and being accepted, in which the note must not show
    // yet.
    f.source->setDelay(QStringLiteral("resendLinkedinCheck"), 400ms);
    f.login.resend();
    // Only once the backend took it.
    QCOMPARE(f.login.note(), std::nullopt);
    f.advance(400ms);
    QCOMPARE(f.login.note(), QStringLiteral("Sent again."));
    // Still pending when the note is looked at, so it is the start of the operation that clears
    // the note, not its answer.
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"), 1s);
    f.answer(QStringLiteral("1"));
    QCOMPARE(f.login.note(), std::nullopt);
}

void LinkedinLoginTest::closedLoginOpensNoPage()
{
    LoginFixture f;
    // The answer is already on its way when the login closes; following it would open a browser
    // page after the user had cancelled.
    f.source->answerOnce(QStringLiteral("loginLinkedin"),
                         loginStep("use_page", {}, {}, {}, {}, kPage), 2s);
    f.signIn();
    f.login.close();
    QVERIFY(f.closed());
    f.advance(2s);
    QVERIFY(f.desktop.opener.opened.isEmpty());
    QVERIFY(!f.store.awaitingLinkedin());
    // Closing the login directly sends no finished signal, and the late answer must not send one
    // either.
    QCOMPARE(f.finished.size(), 0);
    // A closed login starts nothing.
    f.signIn();
    QCOMPARE(f.source->count(QStringLiteral("loginLinkedin")), 1);
}

// The store outlives the login, so an answer to the old one arrives while a newer one is using the
// same flag. Lowering that flag on "connected" would close the new login.
void LinkedinLoginTest::lateAnswerLeavesANewerLoginOpen()
{
    LoginFixture f;
    f.reach(codeCheck());
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("connected"), 2s);
    f.answer(QStringLiteral("123"));
    f.login.close();
    // Lowered and raised again as when one sheet goes away and another is opened; the second login
    // is made once the flag is up.
    f.store.setLinkedinSignIn(false);

    f.store.setLinkedinSignIn(true);
    LinkedinLogin next(f.store);
    f.advance(2s);
    QVERIFY(next.isOpen());
    QVERIFY(f.store.linkedinSignIn());
    // The new login is untouched: still on its form, with no check taken over from the old one.
    QVERIFY(!next.check());
    // The account did connect: the store still reads it.
    QCOMPARE(f.source->count(QStringLiteral("status")), 1);
}

// Lowering the flag ends the login from outside. Unlike close(), this does report finished, with
// false, and it also has to stop the running wait.
void LinkedinLoginTest::storeThatStopsAskingEndsTheLogin()
{
    LoginFixture f;
    f.reach(approveCheck());
    QVERIFY(f.login.approvalWaitRunning());
    f.store.setLinkedinSignIn(false);
    QVERIFY(f.closed());
    QCOMPARE(f.finished.size(), 1);
    QCOMPARE(f.finished.first().first().toBool(), false);
    QVERIFY(!f.login.approvalWaitRunning());
}

// The wait is made of ordinary answers with an empty code, each sent under the newest intent the
// backend gave.
void LinkedinLoginTest::approvalWaitsThenConnects()
{
    LoginFixture f;
    QStringList asked;
    f.source->respond<LinkedinLoginStep>(
        QStringLiteral("answerLinkedinCheck"),
        [&](const ScriptedSource::Call &call) {
            // Joined as intent, comma, code, so "i1," shows that the code was empty.
            asked.append(call.arguments.join(u','));
            // Each "waiting" may move the attempt on to a new intent.
            const QString next = QStringLiteral("i1.%1").arg(asked.size());
            return asked.size() <= 3 ? loginStep("waiting", {}, {}, next)
                                     : loginStep("connected", {}, {}, std::nullopt);
        },
        500ms);
    // The first question goes out as soon as the check is shown, before the clock moves.
    f.reach(approveCheck());
    QVERIFY(f.login.approvalWaitRunning());
    f.advance(20s);
    // The first reply moves the attempt to "i1.1", which the second call then uses, and so on; the
    // fourth call gets "connected". Sticking to "i1" would ask about an intent that is no longer
    // current.
    QCOMPARE(asked, (QStringList{"i1,", "i1.1,", "i1.2,", "i1.3,"}));
    QVERIFY(f.closed());
    QVERIFY(!f.store.linkedinSignIn());
    QCOMPARE(f.source->count(QStringLiteral("status")), 1);
    // The wait shows nothing of its own and never makes the sheet busy.
    QCOMPARE(f.login.error(), std::nullopt);
}

void LinkedinLoginTest::approvalWaitCallsStayApart()
{
    // A backend that answers "waiting" at once must not be asked in a tight loop.
    LoginFixture f;
    QList<QDateTime> asked;
    f.source->respond<LinkedinLoginStep>(
        QStringLiteral("answerLinkedinCheck"), [&](const ScriptedSource::Call &) {
            // Times are taken from the fake clock, so the gaps are exact however slowly the test
            // runs.
            asked.append(f.desktop.clock.now());
            // Ends a loop that would never sleep.
            return asked.size() < 50 ? loginStep("waiting") : loginStep("checkpoint");
        });
    f.reach(approveCheck());
    // The call at 0 s happened within reach(); these ten seconds add five more, the last one right
    // at their end.
    f.advance(10s);
    QCOMPARE(asked.size(), 6); // 0, 2, 4, 6, 8 and 10 s
    for (qsizetype i = 1; i < asked.size(); ++i)
        QVERIFY(asked.at(i - 1).msecsTo(asked.at(i)) >= 2000);
    QVERIFY(!f.login.busy());
    // "Waiting" does not replace the check, so what the user sees stays the same however often it
    // is asked.
    QCOMPARE(f.login.check(), approveCheck());
}

void LinkedinLoginTest::keyChangeStopsTheWait()
{
    LoginFixture f;
    // The wait's pending answer would connect; it must be dropped once the check changed.
    f.source->answer(QStringLiteral("answerLinkedinCheck"), loginStep("connected"), 10s);
    f.reach(approveCheck());
    QVERIFY(f.login.approvalWaitRunning());
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(QStringLiteral("sms")));
    // The code check that comes back at once replaces the approval, which leaves the wait without
    // anything to wait for.
    f.login.other();
    QVERIFY(!f.login.approvalWaitRunning());
    // Past the ten seconds of the pending answer, which arrives now and has to be ignored.
    f.advance(12s);
    QVERIFY(!f.closed());
    QVERIFY(f.store.linkedinSignIn());
    QCOMPARE(f.login.check()->step, QStringLiteral("code"));
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
    QCOMPARE(f.login.error(), std::nullopt);
}

// Another approval may replace the first while its question is still out. The old wait must end
// and a new one go on under "i2", or the user would approve a request that nobody asks about.
void LinkedinLoginTest::newApprovalIntentStartsANewWait()
{
    LoginFixture f;
    // "Waiting" without an intent keeps asking with the one it has.
    f.source->answer(QStringLiteral("answerLinkedinCheck"),
                     loginStep("waiting", {}, {}, std::nullopt), 1s);
    f.reach(approveCheck());
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"),
                         approveCheck(QStringLiteral("approve"), QStringLiteral("i2")));
    f.login.other();
    QVERIFY(f.login.approvalWaitRunning());
    // Time for the first question's late reply to arrive and for more to be asked; that reply must
    // not bring "i1" back.
    f.advance(4s);
    const auto calls = f.source->callsOf(QStringLiteral("answerLinkedinCheck"));
    // Without this the loop below could pass by checking nothing.
    QVERIFY(calls.size() >= 2);
    QCOMPARE(calls.first().arguments.first(), QStringLiteral("i1"));
    for (qsizetype i = 1; i < calls.size(); ++i)
        QCOMPARE(calls.at(i).arguments.first(), QStringLiteral("i2"));
}

// While the wait asks again by itself, its line says what went wrong and what happens next,
// in one sentence: never "Try again in a moment" followed by "Trying again".
void LinkedinLoginTest::passingFailureIsRetried_data()
{
    // The advice to try again and the full stop are cut off the message before the new ending is
    // joined on with a semicolon. "Too many requests. Try again in a minute." thus keeps only "Too
    // many requests". An empty message gets general words instead.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("line");
    QTest::newRow("the backend's own words") << 503 << "LinkedIn is not answering"
                                             << "LinkedIn is not answering; trying again in a "
                                                "few seconds.";
    QTest::newRow("no answer in time")
        << 0 << "Velto did not answer in time. Try again in a moment."
        << "Velto did not answer in time; trying again in a few seconds.";
    QTest::newRow("not reached") << 0 << "Velto could not be reached. Try again in a moment."
                                 << "Velto could not be reached; trying again in a few seconds.";
    QTest::newRow("too many requests") << 429 << "Too many requests. Try again in a minute."
                                       << "Too many requests; trying again in a few seconds.";
    QTest::newRow("nothing said") << 502 << ""
                                  << "Something went wrong; trying again in a few seconds.";
}

void LinkedinLoginTest::passingFailureIsRetried()
{
    QFETCH(int, status);
    QFETCH(QString, failure);
    QFETCH(QString, line);
    LoginFixture f;
    // The scripted replies are used up in this order: the failure goes to the first question,
    // "waiting" to the second and "connected" to the third.
    f.source->failOnce(QStringLiteral("answerLinkedinCheck"),
                       APIError(status, std::nullopt, failure));
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"));
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("connected"));
    f.reach(approveCheck());
    QCOMPARE(f.login.error(), line);
    QVERIFY(f.login.approvalWaitRunning());
    // After a failure the pause is about five seconds instead of two: still one call at 4.9 s, two
    // at 5.1 s.
    f.advance(4900ms);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
    f.advance(200ms);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 2);
    // Its next answer takes the message away.
    QCOMPARE(f.login.error(), std::nullopt);
    // After a good reply the usual two seconds apply again, so the third question falls within
    // this step.
    f.advance(2s);
    QVERIFY(f.closed());
}

// A 404 is final, unlike the statuses 0, 429, 502 and 503 in the rows above: asking again would
// bring the same answer, so the message is shown as it is, without a promise to retry.
void LinkedinLoginTest::refusalEndsTheWait()
{
    LoginFixture f;
    const QString refused = QStringLiteral("This sign-in is not known.");
    f.source->failOnce(QStringLiteral("answerLinkedinCheck"), APIError(404, std::nullopt, refused));
    f.reach(approveCheck());
    QCOMPARE(f.login.error(), refused);
    QVERIFY(!f.login.approvalWaitRunning());
    // Well past the five seconds after which a passing failure would have been retried.
    f.advance(30s);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
    // The check stays, and the other ways stay open.
    QVERIFY(f.login.approving());
    QVERIFY(f.login.answerable());
    QVERIFY(!f.login.busy());
}

// An expiry met by the wait has the same outcome as one met by the user's own operation: the check
// goes, the message and the address stay.
void LinkedinLoginTest::expiredWaitReturnsToTheForm()
{
    LoginFixture f;
    const QString expired = QStringLiteral("That sign-in expired. Sign in again.");
    f.source->failOnce(QStringLiteral("answerLinkedinCheck"),
                       APIError(410, QStringLiteral("expired"), expired), 1s);
    f.reach(approveCheck());
    f.advance(1s);
    QVERIFY(!f.login.check());
    QCOMPARE(f.login.error(), expired);
    QCOMPARE(f.login.email(), QStringLiteral("ana@example.com"));
    QCOMPARE(f.login.password(), QString());
    QVERIFY(!f.login.approvalWaitRunning());
}

void LinkedinLoginTest::codeWhileTheWaitRuns()
{
    LoginFixture f;
    f.source->respond<LinkedinLoginStep>(
        QStringLiteral("answerLinkedinCheck"),
        [](const ScriptedSource::Call &call) {
            // The second argument is the code. The wait sends it empty and the user's answer does
            // not, so only the typed code connects.
            return call.arguments.at(1).isEmpty() ? loginStep("waiting") : loginStep("connected");
        },
        1s);
    f.reach(approveCheck(QStringLiteral("approve_or_code")));
    QVERIFY(f.login.approvalWaitRunning());
    // The wait's first question is still out at this point. It does not make the login busy, or
    // the code would be refused here.
    f.answer(QStringLiteral("424242"));
    QVERIFY(f.login.busy());
    f.advance(1s);
    QVERIFY(f.closed());
    // One from the wait and one with the code at the least; the wait may have asked more often.
    QVERIFY(f.source->callsOf(QStringLiteral("answerLinkedinCheck")).size() >= 2);
}

void LinkedinLoginTest::closingStopsTheWait()
{
    LoginFixture f;
    f.source->answer(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"), 1s);
    f.reach(approveCheck());
    // Half of the first question's second, so the login closes with that question still
    // unanswered.
    f.advance(500ms);
    f.login.close();
    QVERIFY(!f.login.approvalWaitRunning());
    // Long enough for the pending reply and several more questions, none of which may follow.
    f.advance(10s);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
    QCOMPARE(f.login.error(), std::nullopt);
}

void LinkedinLoginTest::approvalAfterApprovalIsWaitedFor()
{
    // The same attempt asking for an approval again keeps the wait alive instead of leaving
    // a spinner that nothing answers.
    LoginFixture f;
    // The reply keeps the intent "i1" and changes only the number, so a wait that restarted only
    // on a new intent would stop here.
    f.source->answerOnce(
        QStringLiteral("answerLinkedinCheck"),
        approveCheck(QStringLiteral("approve"), QStringLiteral("i1"), QStringLiteral("12")));
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("connected"));
    f.reach(approveCheck());
    // The number to show came with the reply to the wait's first question, so the check on screen
    // was replaced.
    QCOMPARE(f.login.check()->number, QStringLiteral("12"));
    QVERIFY(f.login.approvalWaitRunning());
    // Covers the two seconds before the next question, which gets "connected".
    f.advance(3s);
    QVERIFY(f.closed());
}

// The test class is defined in this source file, so the code that moc makes for its slots has to
// be included below it.
QTEST_MAIN(LinkedinLoginTest)
#include "tst_linkedinlogin.moc"
