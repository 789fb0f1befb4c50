#include "SheetFixture.h"

#include "APIError.h"
#include "Samples.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

const QString kStillSigningIn = QStringLiteral(
    "LinkedIn has not finished signing you in yet. Wait a moment, then sign in again.");
const QString kNoLink = QStringLiteral("LinkedIn did not give a sign-in link.");
const QString kBrowserFailed
    = QStringLiteral("The LinkedIn sign-in page could not be opened in your browser.");
const QString kPage = QStringLiteral("https://www.linkedin.com/checkpoint/lg/login?s=1");

// One row of the sheet's transitions: where it starts, what the user does, what the source
// answers, and what the sheet shows afterwards.
struct Transition
{
    bool fromCheck = false; // else from the sign-in form
    QString operation; // "signIn", "answer", "other", "resend"
    std::optional<LinkedinLoginStep> answer;
    std::optional<APIError> failure;
    bool browserFails = false;

    QString shows = QStringLiteral("form"); // or the step of the check shown, "" for none
    std::optional<QString> error;
    bool closed = false;
    QString opened;
    std::optional<QString> note;
    bool pageLink = false;
};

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

} // namespace

Q_DECLARE_METATYPE(Transition)
Q_DECLARE_METATYPE(std::optional<LinkedinLoginStep>)

class LinkedinSignInTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        quietSizeHintWarnings();
    }

    // Every answer and error the source can give, from the form and from a check.
    void transitions_data();
    void transitions();

    // What each kind of check shows: texts, inputs and the primary button.
    void checkLooks_data();
    void checkLooks();
    void reconnectTitleFollowsTheStore();

    // Inputs: trimming, blanks, the password's short life.
    void signInInputs_data();
    void signInInputs();
    void codeInputs_data();
    void codeInputs();
    void doubleReturnSendsOneSignIn();
    void passwordLeavesTheFieldForGood();
    void echoedPasswordIsMaskedInTheError();
    void busyLocksEverythingButCancel();
    void focusFollowsTheForm();
    void sentAgainLastsUntilTheNextOperation();

    // After Cancel nothing the sheet started is followed.
    void cancelledSignInOpensNoPage();
    void lateAnswerLeavesANewerSheetOpen();
    void browserThatFailsLeavesTheAddress();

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

void LinkedinSignInTest::transitions_data()
{
    QTest::addColumn<Transition>("row");
    auto row = [](const char *name, Transition t) { QTest::newRow(name) << t; };
    const APIError refused(401, std::nullopt, QStringLiteral("LinkedIn did not accept that."));
    const APIError expired(410, QStringLiteral("expired"),
                           QStringLiteral("That sign-in expired. Sign in again."));
    const APIError down(0, std::nullopt, QStringLiteral("You seem to be offline."));
    const APIError wrongCode(400, std::nullopt, QStringLiteral("That code is not right."));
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
    row("sign in: unlisted status is a check",
        {false,
         "signIn",
         loginStep("challenge", QStringLiteral("code")),
         {},
         false,
         QStringLiteral("code")});
    row("sign in: check of no known kind",
        {false, "signIn", loginStep("checkpoint"), {}, false, QString()});
    row("sign in: connected",
        {false, "signIn", loginStep("connected"), {}, false, QString(), std::nullopt, true});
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
    row("answer: page without address",
        {true, "answer", page(std::nullopt), {}, false, QStringLiteral("code"), kNoLink});
    row("answer: wrong code",
        {true, "answer", {}, wrongCode, false, QStringLiteral("code"), wrongCode.message});
    row("answer: expired", {true, "answer", {}, expired, false, "form", expired.message});
    row("other: code by text message",
        {true, "other", codeCheck(QStringLiteral("sms")), {}, false, QStringLiteral("code")});
    row("other: approval", {true, "other", approveCheck(), {}, false, QStringLiteral("approve")});
    row("other: failure keeps the check",
        {true, "other", {}, down, false, QStringLiteral("code"), down.message});
    row("other: expired", {true, "other", {}, expired, false, "form", expired.message});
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

void LinkedinSignInTest::transitions()
{
    QFETCH(Transition, row);
    SheetFixture f;
    // Each answer comes a moment later, so the sheet is seen busy on its way.
    const QString operation = sourceOperation(row.operation);
    if (row.fromCheck) {
        f.reach(codeCheck());
        f.type("code", QStringLiteral("123456"));
    }
    if (row.failure)
        f.source->failOnce(operation, *row.failure, 300ms);
    else if (row.answer)
        f.source->answerOnce(operation, *row.answer, 300ms);
    else
        f.source->setDelay(operation, 300ms);
    f.desktop.opener.result = !row.browserFails;

    if (row.operation == QLatin1String("signIn"))
        f.signIn(QStringLiteral(" ana@example.com "), QStringLiteral("pw-1"));
    else if (row.operation == QLatin1String("answer"))
        f.press("code");
    else
        f.click(row.operation == QLatin1String("other") ? "other" : "resend");
    QVERIFY(f.sheet->busy());
    QCOMPARE(f.source->count(operation), 1);
    f.advance(400ms);

    QCOMPARE(f.closed(), row.closed);
    QCOMPARE(f.store.linkedinSignIn(),
             !row.closed || !row.answer || row.answer->status != QLatin1String("connected"));
    QStringList opened;
    for (const QUrl &url : std::as_const(f.desktop.opener.opened))
        opened.append(url.toString());
    QCOMPARE(opened, row.opened.isEmpty() ? QStringList() : QStringList{row.opened});
    if (row.answer && row.answer->status == QLatin1String("connected"))
        QCOMPARE(f.source->count(QStringLiteral("status")), 1); // the store reads the account
    if (row.closed)
        return;

    QVERIFY(!f.sheet->busy());
    if (row.shows == QLatin1String("form")) {
        QVERIFY(!f.sheet->check());
        QVERIFY(f.shows("credentials"));
        QVERIFY(!f.shows("checkForm"));
        QCOMPARE(f.edit("email")->text(),
                 row.fromCheck ? QStringLiteral("ana@example.com")
                               : QStringLiteral(" ana@example.com "));
    } else {
        QVERIFY(f.sheet->check());
        QCOMPARE(f.sheet->check()->step.value_or(QString()), row.shows);
        QVERIFY(f.shows("checkForm"));
        QVERIFY(!f.shows("credentials"));
    }
    QCOMPARE(f.edit("password")->text(), QString());
    QCOMPARE(f.sheet->error(), row.error);
    QCOMPARE(f.shows("errorLine"), row.error.has_value());
    if (row.error)
        QCOMPARE(f.shown<QLabel>("errorText")->text(), *row.error);
    QCOMPARE(f.sheet->note(), row.note);
    if (f.sheet->check() && f.shows("resendRow"))
        QCOMPARE(f.text("note"), row.note.value_or(QStringLiteral("Nothing arrived?")));
    QCOMPARE(f.sheet->pageLink().has_value(), row.pageLink);
    QCOMPARE(f.shows("pageLink"), row.pageLink);
    if (row.pageLink)
        QCOMPARE(f.find<QLineEdit>("pageAddress")->text(), row.opened);
    // A new check empties the code; an unchanged one keeps it.
    if (row.fromCheck && f.sheet->check() && row.answer
        && row.answer->status != QLatin1String("waiting") && row.answer->status != "use_page")
        QCOMPARE(f.edit("code")->text(), QString());
}

void LinkedinSignInTest::checkLooks_data()
{
    QTest::addColumn<std::optional<LinkedinLoginStep>>("check");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("approval"); // the box's text; empty: no box
    QTest::addColumn<QString>("field"); // the code field's label; empty: no field
    QTest::addColumn<QString>("primary"); // empty: no primary button
    QTest::addColumn<bool>("resend");
    QTest::addColumn<QString>("deadEnd");

    const QString signInText
        = QStringLiteral("Sign in with the email and password of your LinkedIn account.");
    const QString approveText = QStringLiteral(
        "LinkedIn sent a sign-in request to your phone. Open the LinkedIn app and approve it.");
    const QString codeTitle = QStringLiteral("Enter the code from LinkedIn");
    const QString unknown = QStringLiteral("LinkedIn asks for a check that Velto cannot show. Try "
                                           "another way, or cancel and sign in again.");
    const QString noIntent = QStringLiteral(
        "LinkedIn did not say how to answer this check. Cancel and sign in again.");
    auto check = [](std::optional<QString> step, std::optional<QString> via = {},
                    std::optional<QString> number = {},
                    std::optional<QString> intent = QStringLiteral("i1")) {
        return std::optional(loginStep(QStringLiteral("checkpoint"), std::move(step),
                                       std::move(via), std::move(intent), std::move(number)));
    };

    QTest::newRow("form") << std::optional<LinkedinLoginStep>() << "Connect LinkedIn" << signInText
                          << ""
                          << ""
                          << "Sign in to LinkedIn" << false << "";
    QTest::newRow("approve with number")
        << check(QStringLiteral("approve"), {}, QStringLiteral("57"))
        << "Approve in your LinkedIn app" << approveText
        << u"Tap <b>"_qs + Text::isolate(u"57"_qs) + u"</b> in the LinkedIn app."_qs << ""
        << "" << true << "";
    QTest::newRow("approve without number")
        << check(QStringLiteral("approve")) << "Approve in your LinkedIn app" << approveText
        << "Waiting for you to approve…"
        << ""
        << "" << true << "";
    QTest::newRow("approve, number is escaped")
        << check(QStringLiteral("approve"), {}, QStringLiteral("<i>5</i>"))
        << "Approve in your LinkedIn app" << approveText
        << u"Tap <b>"_qs + Text::isolate(u"&lt;i&gt;5&lt;/i&gt;"_qs)
            + u"</b> in the LinkedIn app."_qs
        << ""
        << "" << true << "";
    QTest::newRow("approve or code")
        << check(QStringLiteral("approve_or_code"), QStringLiteral("sms"))
        << "Approve in your LinkedIn app" << approveText << "Waiting for you to approve…"
        << "Or enter the code LinkedIn sent"
        << "Verify" << true << "";
    QTest::newRow("code by email") << check(QStringLiteral("code"), QStringLiteral("email"))
                                   << codeTitle << "LinkedIn sent a code to your email."
                                   << ""
                                   << "Code"
                                   << "Verify" << true << "";
    QTest::newRow("code by text message") << check(QStringLiteral("code"), QStringLiteral("sms"))
                                          << codeTitle << "LinkedIn sent a code by text message."
                                          << ""
                                          << "Code"
                                          << "Verify" << true << "";
    QTest::newRow("code on WhatsApp") << check(QStringLiteral("code"), QStringLiteral("whatsapp"))
                                      << codeTitle << "LinkedIn sent a code on WhatsApp."
                                      << ""
                                      << "Code"
                                      << "Verify" << true << "";
    QTest::newRow("code from an authenticator")
        << check(QStringLiteral("code"), QStringLiteral("app")) << codeTitle
        << "Enter the code from your authenticator app."
        << ""
        << "Code"
        << "Verify" << true << "";
    QTest::newRow("code, no via") << check(QStringLiteral("code")) << codeTitle
                                  << "LinkedIn sent you a code."
                                  << ""
                                  << "Code"
                                  << "Verify" << true << "";
    QTest::newRow("code, via in capitals") << check(QStringLiteral("code"), QStringLiteral("EMAIL"))
                                           << codeTitle << "LinkedIn sent you a code."
                                           << ""
                                           << "Code"
                                           << "Verify" << true << "";
    QTest::newRow("phone") << check(QStringLiteral("phone")) << "Add a phone number"
                           << "LinkedIn wants a phone number on this account before it lets "
                              "you in."
                           << ""
                           << "Phone number, with country code"
                           << "Continue" << false << "";
    QTest::newRow("no step") << check(std::nullopt, QStringLiteral("sms")) << codeTitle
                             << "LinkedIn sent a code by text message."
                             << ""
                             << ""
                             << "" << true << unknown;
    QTest::newRow("unknown step") << check(QStringLiteral("captcha")) << codeTitle
                                  << "LinkedIn sent you a code."
                                  << ""
                                  << ""
                                  << "" << true << unknown;
    // A check that cannot be answered offers nothing to type into or press: it says what to do.
    QTest::newRow("code without intent")
        << check(QStringLiteral("code"), QStringLiteral("email"), {}, std::nullopt) << codeTitle
        << "LinkedIn sent a code to your email."
        << ""
        << ""
        << "" << false << noIntent;
    QTest::newRow("phone without intent")
        << check(QStringLiteral("phone"), {}, {}, std::nullopt) << "Add a phone number"
        << "LinkedIn wants a phone number on this account before it lets you in."
        << ""
        << ""
        << "" << false << noIntent;
    QTest::newRow("approve or code without intent")
        << check(QStringLiteral("approve_or_code"), QStringLiteral("sms"), {}, std::nullopt)
        << "Approve in your LinkedIn app" << approveText << ""
        << ""
        << "" << false << noIntent;
}

void LinkedinSignInTest::checkLooks()
{
    QFETCH(std::optional<LinkedinLoginStep>, check);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, approval);
    QFETCH(QString, field);
    QFETCH(QString, primary);
    QFETCH(bool, resend);
    QFETCH(QString, deadEnd);

    SheetFixture f;
    if (check)
        f.reach(*check);
    QCOMPARE(f.text("title"), title);
    QCOMPARE(f.sheet->windowTitle(), title);
    QCOMPARE(f.text("subtitle"), subtitle);
    QCOMPARE(f.shows("approval"), !approval.isEmpty());
    if (!approval.isEmpty()) {
        QCOMPARE(f.text("approvalText"), approval);
        QVERIFY(f.shows("approvalSpinner"));
    }
    if (check) {
        QCOMPARE(f.shows("codeField"), !field.isEmpty());
        if (!field.isEmpty())
            QCOMPARE(f.text("codeLabel"), field);
        QCOMPARE(f.edit("code")->placeholderText(),
                 check->step == QStringLiteral("phone") ? QStringLiteral("+44 7700 900123")
                                                        : QString());
    }
    QCOMPARE(f.shows("other"), check && check->intent);
    QCOMPARE(f.primary()->isVisibleTo(f.sheet), !primary.isEmpty());
    if (!primary.isEmpty())
        QCOMPARE(f.primary()->title(), primary);
    QCOMPARE(f.shows("resendRow"), resend);
    QCOMPARE(f.shows("deadEnd"), !deadEnd.isEmpty());
    if (!deadEnd.isEmpty())
        QCOMPARE(f.text("deadEnd"), deadEnd);
    // Nothing can be sent for a check without an intent, so nothing offers to.
    const bool answerable = check && check->intent;
    if (check) {
        QCOMPARE(f.find<QAbstractButton>("other")->isEnabled(), answerable);
        QCOMPARE(f.find<QAbstractButton>("resend")->isEnabled(), answerable);
        if (!field.isEmpty()) {
            f.type("code", QStringLiteral("123"));
            QVERIFY(f.primary()->enabledFlag());
        }
    }
}

void LinkedinSignInTest::reconnectTitleFollowsTheStore()
{
    SheetFixture f;
    QCOMPARE(f.text("title"), QStringLiteral("Connect LinkedIn"));
    f.store.setStatus(Samples::linkedin(QStringLiteral("reconnect"), false));
    QCOMPARE(f.text("title"), QStringLiteral("Reconnect LinkedIn"));
    QCOMPARE(f.text("subtitle"),
             QStringLiteral("Sign in with the email and password of your LinkedIn account."));
    f.store.setStatus(Samples::linkedin(QStringLiteral("Reconnect"), false));
    QCOMPARE(f.text("title"), QStringLiteral("Connect LinkedIn"));
    // A check's title wins over reconnecting.
    f.store.setStatus(Samples::linkedin(QStringLiteral("reconnect"), false));
    f.reach(codeCheck());
    QCOMPARE(f.text("title"), QStringLiteral("Enter the code from LinkedIn"));
}

void LinkedinSignInTest::signInInputs_data()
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

void LinkedinSignInTest::signInInputs()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, enabled);
    QFETCH(QStringList, sent);

    SheetFixture f;
    f.type("email", email);
    f.type("password", password);
    QCOMPARE(f.primary()->enabledFlag(), enabled);
    f.press("password");
    const auto calls = f.source->callsOf(QStringLiteral("loginLinkedin"));
    if (sent.isEmpty()) {
        QVERIFY(calls.isEmpty());
        QCOMPARE(f.edit("password")->text(), password);
        return;
    }
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().arguments.mid(0, 2), sent);
    QCOMPARE(f.edit("email")->text(), email);
}

void LinkedinSignInTest::codeInputs_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("code");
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
    QTest::newRow("phone number travels as the code") << "phone"
                                                      << " +44 7700 900123 "
                                                      << "+44 7700 900123";
}

void LinkedinSignInTest::codeInputs()
{
    QFETCH(QString, step);
    QFETCH(QString, code);
    QFETCH(QString, sent);

    SheetFixture f;
    f.reach(loginStep(QStringLiteral("checkpoint"), step, QStringLiteral("sms")));
    f.type("code", code);
    QCOMPARE(f.primary()->enabledFlag(), !sent.isNull());
    f.press("code");
    const auto calls = f.source->callsOf(QStringLiteral("answerLinkedinCheck"));
    if (sent.isNull()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().arguments, (QStringList{QStringLiteral("i1"), sent}));
}

void LinkedinSignInTest::doubleReturnSendsOneSignIn()
{
    // Return in a field starts the operation even where the button could not be clicked.
    SheetFixture f;
    f.source->answerOnce(QStringLiteral("loginLinkedin"), codeCheck(), 1s);
    f.signIn();
    f.press("password");
    QTest::keyClick(f.sheet, Qt::Key_Return);
    QCOMPARE(f.source->count(QStringLiteral("loginLinkedin")), 1);
    f.advance(1s);
    QVERIFY(f.sheet->check());

    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"), 1s);
    f.type("code", QStringLiteral("123"));
    f.press("code");
    f.press("code");
    QTest::keyClick(f.sheet, Qt::Key_Return);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
}

void LinkedinSignInTest::passwordLeavesTheFieldForGood()
{
    SheetFixture f;
    f.source->failOnce(QStringLiteral("loginLinkedin"),
                       APIError(401, std::nullopt, QStringLiteral("Wrong password.")), 1s);
    f.signIn(QStringLiteral("ana@example.com"), QStringLiteral("secret-1"));
    // Gone as soon as the request starts, not when it ends.
    QCOMPARE(f.edit("password")->text(), QString());
    f.advance(1s);
    QLineEdit *password = f.edit("password");
    QCOMPARE(password->text(), QString());
    QVERIFY(!password->isUndoAvailable());
    password->undo();
    QCOMPARE(password->text(), QString());
    QCOMPARE(f.edit("email")->text(), QStringLiteral("ana@example.com"));
    QVERIFY(!f.primary()->enabledFlag());
    // The typing goes back where it was.
    QVERIFY(f.focused("password"));
    f.type("password", QStringLiteral("secret-2"));
    QVERIFY(f.primary()->enabledFlag());
}

void LinkedinSignInTest::echoedPasswordIsMaskedInTheError()
{
    SheetFixture f;
    f.source->failOnce(
        QStringLiteral("loginLinkedin"),
        APIError(400, std::nullopt, QStringLiteral("The password hunter22 is not right.")));
    f.signIn(QStringLiteral("ana@example.com"), QStringLiteral("hunter22"));
    QCOMPARE(f.sheet->error(), QStringLiteral("The password •••••• is not right."));
}

void LinkedinSignInTest::busyLocksEverythingButCancel()
{
    SheetFixture f;
    f.reach(loginStep(QStringLiteral("checkpoint"), QStringLiteral("approve_or_code"),
                      QStringLiteral("sms")));
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(), 1s);
    f.type("code", QStringLiteral("12"));
    f.click("other");
    QVERIFY(f.sheet->busy());
    QVERIFY(!f.edit("code")->isEnabled());
    QVERIFY(!f.find<QAbstractButton>("resend")->isEnabled());
    QVERIFY(!f.find<QAbstractButton>("other")->isEnabled());
    QVERIFY(f.primary()->isBusy());
    QVERIFY(f.find<QAbstractButton>("cancel")->isEnabled());
    f.advance(1s);
    QVERIFY(!f.sheet->busy());
    QVERIFY(f.edit("code")->isEnabled());
    QVERIFY(f.find<QAbstractButton>("other")->isEnabled());
    QVERIFY(!f.primary()->isBusy());

    // Cancel works while a request runs.
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(), 1s);
    f.click("other");
    f.click("cancel");
    QVERIFY(f.closed());
    QCOMPARE(f.sheet->result(), int(QDialog::Rejected));
}

void LinkedinSignInTest::focusFollowsTheForm()
{
    SheetFixture f;
    QVERIFY(f.focused("email"));
    f.type("email", QStringLiteral("ana@example.com"));
    f.press("email");
    QVERIFY(f.focused("password"));

    // Form to a check: the focus goes to the code, unless it is an approval.
    f.source->answerOnce(QStringLiteral("loginLinkedin"), codeCheck(), 300ms);
    f.type("password", QStringLiteral("pw"));
    f.press("password");
    f.advance(300ms);
    QVERIFY(f.focused("code"));

    // A check replacing a check leaves the focus where it is: in the code field, which the
    // busy sheet disabled meanwhile...
    f.type("code", QStringLiteral("12"));
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(QStringLiteral("sms")));
    f.click("other");
    QCOMPARE(f.sheet->check()->via, QStringLiteral("sms"));
    QCOMPARE(f.edit("code")->text(), QString());
    QVERIFY(f.focused("code"));
    // ...or elsewhere.
    f.find("other")->setFocus();
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(QStringLiteral("app")));
    f.click("other");
    QCOMPARE(f.sheet->check()->via, QStringLiteral("app"));
    QVERIFY(!f.focused("code"));

    SheetFixture approval;
    approval.reach(approveCheck(QStringLiteral("approve_or_code")));
    QVERIFY(!approval.focused("code"));
}

void LinkedinSignInTest::sentAgainLastsUntilTheNextOperation()
{
    SheetFixture f;
    f.reach(codeCheck());
    f.source->setDelay(QStringLiteral("resendLinkedinCheck"), 400ms);
    f.click("resend");
    // Only once the backend took it.
    QCOMPARE(f.text("note"), QStringLiteral("Nothing arrived?"));
    f.advance(400ms);
    QCOMPARE(f.text("note"), QStringLiteral("Sent again."));
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"), 1s);
    f.type("code", QStringLiteral("1"));
    f.press("code");
    QCOMPARE(f.text("note"), QStringLiteral("Nothing arrived?"));
}

void LinkedinSignInTest::cancelledSignInOpensNoPage()
{
    SheetFixture f;
    f.source->answerOnce(QStringLiteral("loginLinkedin"),
                         loginStep("use_page", {}, {}, {}, {}, kPage), 2s);
    f.signIn();
    f.click("cancel");
    QVERIFY(f.closed());
    f.advance(2s);
    QVERIFY(f.desktop.opener.opened.isEmpty());
    QVERIFY(!f.store.awaitingLinkedin());
}

void LinkedinSignInTest::lateAnswerLeavesANewerSheetOpen()
{
    SheetFixture f;
    f.reach(codeCheck());
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("connected"), 2s);
    f.type("code", QStringLiteral("123"));
    f.press("code");
    f.click("cancel");
    f.store.setLinkedinSignIn(false);
    QPointer<LinkedinSignInSheet> first = f.sheet;

    f.open();
    QVERIFY(f.sheet != first);
    f.advance(2s);
    QVERIFY(!f.closed());
    QVERIFY(f.store.linkedinSignIn());
    QVERIFY(!f.sheet->check());
    // The account did connect: the store still reads it.
    QCOMPARE(f.source->count(QStringLiteral("status")), 1);
    delete first.data();
}

void LinkedinSignInTest::browserThatFailsLeavesTheAddress()
{
    SheetFixture f;
    f.desktop.opener.result = false;
    f.source->answerOnce(QStringLiteral("loginLinkedin"),
                         loginStep("use_page", {}, {}, {}, {}, kPage));
    f.signIn();
    QVERIFY(!f.closed());
    QCOMPARE(f.sheet->error(), kBrowserFailed);
    QCOMPARE(f.find<QLineEdit>("pageAddress")->text(), kPage);
    QVERIFY(f.find<QLineEdit>("pageAddress")->isReadOnly());
    f.click("copyPage");
    QCOMPARE(QApplication::clipboard()->text(), kPage);
    // The next try starts clean.
    f.source->failOnce(QStringLiteral("loginLinkedin"),
                       APIError(0, std::nullopt, QStringLiteral("Offline.")));
    f.signIn();
    QVERIFY(!f.shows("pageLink"));
}

void LinkedinSignInTest::approvalWaitsThenConnects()
{
    SheetFixture f;
    QStringList asked;
    f.source->respond<LinkedinLoginStep>(
        QStringLiteral("answerLinkedinCheck"),
        [&](const ScriptedSource::Call &call) {
            asked.append(call.arguments.join(u','));
            // Each "waiting" may move the attempt on to a new intent.
            const QString next = QStringLiteral("i1.%1").arg(asked.size());
            return asked.size() <= 3 ? loginStep("waiting", {}, {}, next)
                                     : loginStep("connected", {}, {}, std::nullopt);
        },
        500ms);
    f.reach(approveCheck());
    QVERIFY(f.sheet->approvalWaitRunning());
    f.advance(20s);
    QCOMPARE(asked, (QStringList{"i1,", "i1.1,", "i1.2,", "i1.3,"}));
    QVERIFY(f.closed());
    QVERIFY(!f.store.linkedinSignIn());
    QCOMPARE(f.source->count(QStringLiteral("status")), 1);
    // The wait shows nothing of its own and never makes the sheet busy.
    QCOMPARE(f.sheet->error(), std::nullopt);
}

void LinkedinSignInTest::approvalWaitCallsStayApart()
{
    // A backend that answers "waiting" at once must not be asked in a tight loop.
    SheetFixture f;
    QList<QDateTime> asked;
    f.source->respond<LinkedinLoginStep>(
        QStringLiteral("answerLinkedinCheck"), [&](const ScriptedSource::Call &) {
            asked.append(f.desktop.clock.now());
            // Ends a loop that would never sleep.
            return asked.size() < 50 ? loginStep("waiting") : loginStep("checkpoint");
        });
    f.reach(approveCheck());
    f.advance(10s);
    QCOMPARE(asked.size(), 6); // 0, 2, 4, 6, 8 and 10 s
    for (qsizetype i = 1; i < asked.size(); ++i)
        QVERIFY(asked.at(i - 1).msecsTo(asked.at(i)) >= 2000);
    QVERIFY(!f.sheet->busy());
    QCOMPARE(f.sheet->check(), approveCheck());
}

void LinkedinSignInTest::keyChangeStopsTheWait()
{
    SheetFixture f;
    // The wait's pending answer would connect; it must be dropped once the check changed.
    f.source->answer(QStringLiteral("answerLinkedinCheck"), loginStep("connected"), 10s);
    f.reach(approveCheck());
    QVERIFY(f.sheet->approvalWaitRunning());
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(QStringLiteral("sms")));
    f.click("other");
    QVERIFY(!f.sheet->approvalWaitRunning());
    f.advance(12s);
    QVERIFY(!f.closed());
    QVERIFY(f.store.linkedinSignIn());
    QCOMPARE(f.sheet->check()->step, QStringLiteral("code"));
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
    QCOMPARE(f.sheet->error(), std::nullopt);
}

void LinkedinSignInTest::newApprovalIntentStartsANewWait()
{
    SheetFixture f;
    // "Waiting" without an intent keeps asking with the one it has.
    f.source->answer(QStringLiteral("answerLinkedinCheck"),
                     loginStep("waiting", {}, {}, std::nullopt), 1s);
    f.reach(approveCheck());
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"),
                         approveCheck(QStringLiteral("approve"), QStringLiteral("i2")));
    f.click("other");
    QVERIFY(f.sheet->approvalWaitRunning());
    f.advance(4s);
    const auto calls = f.source->callsOf(QStringLiteral("answerLinkedinCheck"));
    QVERIFY(calls.size() >= 2);
    QCOMPARE(calls.first().arguments.first(), QStringLiteral("i1"));
    for (qsizetype i = 1; i < calls.size(); ++i)
        QCOMPARE(calls.at(i).arguments.first(), QStringLiteral("i2"));
}

// While the wait asks again by itself, its line says what went wrong and what happens next,
// in one sentence: never "Try again in a moment" followed by "Trying again".
void LinkedinSignInTest::passingFailureIsRetried_data()
{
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

void LinkedinSignInTest::passingFailureIsRetried()
{
    QFETCH(int, status);
    QFETCH(QString, failure);
    QFETCH(QString, line);
    SheetFixture f;
    f.source->failOnce(QStringLiteral("answerLinkedinCheck"),
                       APIError(status, std::nullopt, failure));
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"));
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("connected"));
    f.reach(approveCheck());
    QCOMPARE(f.sheet->error(), line);
    QVERIFY(f.shows("errorLine"));
    QVERIFY(f.sheet->approvalWaitRunning());
    f.advance(4900ms);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
    f.advance(200ms);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 2);
    // Its next answer takes the message away.
    QCOMPARE(f.sheet->error(), std::nullopt);
    f.advance(2s);
    QVERIFY(f.closed());
}

void LinkedinSignInTest::refusalEndsTheWait()
{
    SheetFixture f;
    const QString refused = QStringLiteral("This sign-in is not known.");
    f.source->failOnce(QStringLiteral("answerLinkedinCheck"), APIError(404, std::nullopt, refused));
    f.reach(approveCheck());
    QCOMPARE(f.sheet->error(), refused);
    QVERIFY(!f.sheet->approvalWaitRunning());
    f.advance(30s);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
    // The box still spins and the other ways stay open.
    QVERIFY(f.shows("approvalSpinner"));
    QVERIFY(f.find<QAbstractButton>("other")->isEnabled());
}

void LinkedinSignInTest::expiredWaitReturnsToTheForm()
{
    SheetFixture f;
    const QString expired = QStringLiteral("That sign-in expired. Sign in again.");
    f.source->failOnce(QStringLiteral("answerLinkedinCheck"),
                       APIError(410, QStringLiteral("expired"), expired), 1s);
    f.reach(approveCheck());
    f.advance(1s);
    QVERIFY(!f.sheet->check());
    QVERIFY(f.shows("credentials"));
    QCOMPARE(f.sheet->error(), expired);
    QCOMPARE(f.edit("email")->text(), QStringLiteral("ana@example.com"));
    QCOMPARE(f.edit("password")->text(), QString());
    QVERIFY(!f.sheet->approvalWaitRunning());
}

void LinkedinSignInTest::codeWhileTheWaitRuns()
{
    SheetFixture f;
    f.source->respond<LinkedinLoginStep>(
        QStringLiteral("answerLinkedinCheck"),
        [](const ScriptedSource::Call &call) {
            return call.arguments.at(1).isEmpty() ? loginStep("waiting") : loginStep("connected");
        },
        1s);
    f.reach(approveCheck(QStringLiteral("approve_or_code")));
    QVERIFY(f.sheet->approvalWaitRunning());
    f.type("code", QStringLiteral("424242"));
    f.press("code");
    QVERIFY(f.sheet->busy());
    f.advance(1s);
    QVERIFY(f.closed());
    QVERIFY(f.source->callsOf(QStringLiteral("answerLinkedinCheck")).size() >= 2);
}

void LinkedinSignInTest::closingStopsTheWait()
{
    SheetFixture f;
    f.source->answer(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"), 1s);
    f.reach(approveCheck());
    f.advance(500ms);
    QTest::keyClick(f.sheet, Qt::Key_Escape);
    QVERIFY(f.closed());
    QVERIFY(!f.sheet->approvalWaitRunning());
    f.advance(10s);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);
    QCOMPARE(f.sheet->error(), std::nullopt);

    f.store.setLinkedinSignIn(false);
    delete f.sheet.data();
    f.open();
    QVERIFY(!f.sheet->check());
    QCOMPARE(f.edit("email")->text(), QString());
    QVERIFY(f.focused("email"));
}

void LinkedinSignInTest::approvalAfterApprovalIsWaitedFor()
{
    // The same attempt asking for an approval again keeps the wait alive instead of leaving
    // a spinner that nothing answers.
    SheetFixture f;
    f.source->answerOnce(
        QStringLiteral("answerLinkedinCheck"),
        approveCheck(QStringLiteral("approve"), QStringLiteral("i1"), QStringLiteral("12")));
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"), loginStep("connected"));
    f.reach(approveCheck());
    QCOMPARE(f.sheet->check()->number, QStringLiteral("12"));
    QVERIFY(f.sheet->approvalWaitRunning());
    f.advance(3s);
    QVERIFY(f.closed());
}

QTEST_MAIN(LinkedinSignInTest)
#include "Text.h"
#include "tst_linkedinsignin.moc"
