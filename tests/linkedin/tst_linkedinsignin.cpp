/*
 * Opens a sign-in sheet through SheetFixture, drives it with typed text, keys and clicks, and
 * compares its widgets with expected texts and with the state of the login behind it. The
 * fixture's source gives prepared answers, looked up by method name, so an answer must be prepared
 * before the action that asks for it. An answer with a delay stays out until advance() moves the
 * time on, and the tests use that gap to look at the sheet while a request runs. The tests build
 * their own fixtures, and the data-driven checkLooks covers the static looks while the other tests
 * cover the transitions.
 */
#include "Notice.h"
#include "SheetFixture.h"

#include "APIError.h"
#include "Samples.h"

#include <QClipboard>
#include <QStandardPaths>

// The sheet as the window of a LinkedinLogin: what it shows of each state, how keys and focus
// go, and that closing it ends the login. What the login does with each answer is
// tst_linkedinlogin's.
namespace {

// Compared as a whole with the error of the login, so a change of wording there has to be repeated
// here.
const QString kBrowserFailed
    = QStringLiteral("The LinkedIn sign-in page could not be opened in your browser.");
// Serves both as the address in the answer and as the expected text of the field and the
// clipboard, so the query at its end has to come through unchanged.
const QString kPage = QStringLiteral("https://www.linkedin.com/checkpoint/lg/login?s=1");

} // namespace

// Test data columns store their values by metatype; this declares the optional step as one for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<LinkedinLoginStep>)

class LinkedinSignInTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first fixture: test mode points the writable standard paths at
        // separate test folders, away from the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        quietSizeHintWarnings();
    }

    // What each kind of check shows: texts, inputs and the primary button.
    void checkLooks_data();
    void checkLooks();
    void outcomesShow();
    void reconnectTitleFollowsTheStore();

    // Keys, focus and the fields.
    void doubleReturnSendsOneSignIn();
    void passwordLeavesTheFieldForGood();
    void busyLocksEverythingButCancel();
    void focusFollowsTheForm();
    void browserThatFailsLeavesTheAddress();
    void closingEndsTheLogin();
};

// The first row has no check and so describes the credentials form. The middle rows carry the
// intent "i1", and the last three repeat steps from above with the intent taken away, which must
// strip the box, the field, the button and the resend row.
void LinkedinSignInTest::checkLooks_data()
{
    QTest::addColumn<std::optional<LinkedinLoginStep>>("check");
    QTest::addColumn<QString>("approval"); // the box's text; empty: no box
    QTest::addColumn<QString>("field"); // the code field's label; empty: no field
    QTest::addColumn<QString>("primary"); // empty: no primary button
    QTest::addColumn<bool>("resend");

    // The number comes before the intent here, while loginStep takes the intent first. That order
    // lets a row give a number and keep the default "i1"; passing std::nullopt last makes a check
    // without an intent.
    auto check = [](std::optional<QString> step, std::optional<QString> via = {},
                    std::optional<QString> number = {},
                    std::optional<QString> intent = QStringLiteral("i1")) {
        return std::optional(loginStep(QStringLiteral("checkpoint"), std::move(step),
                                       std::move(via), std::move(intent), std::move(number)));
    };
    // The typed parameters let a row write {} for an empty string, which could not be streamed by
    // itself. The values are streamed in the order in which the columns were added, and a new
    // column needs its place in both.
    const auto row
        = [](const char *name, std::optional<LinkedinLoginStep> step, const QString &approval,
             const QString &field, const QString &primary, bool resend) {
              QTest::newRow(name) << step << approval << field << primary << resend;
          };

    row("form", std::nullopt, {}, {}, QStringLiteral("Sign in to LinkedIn"), false);
    // The expected text uses the same isolate helper as a wrapper for the number, so this row pins
    // the wording and the bold tags around it, not what the helper adds.
    row("approve with number", check(QStringLiteral("approve"), {}, QStringLiteral("57")),
        u"Tap <b>"_qs + Text::isolate(u"57"_qs) + u"</b> in the LinkedIn app."_qs, {}, {}, true);
    row("approve without number", check(QStringLiteral("approve")),
        QStringLiteral("Waiting for you to approve…"), {}, {}, true);
    // The number goes into rich text, so markup inside it must show as characters: "<i>5</i>" is
    // expected as "&lt;i&gt;5&lt;/i&gt;", while the sheet's own bold tags stay tags.
    row("approve, number is escaped",
        check(QStringLiteral("approve"), {}, QStringLiteral("<i>5</i>")),
        u"Tap <b>"_qs + Text::isolate(u"&lt;i&gt;5&lt;/i&gt;"_qs) + u"</b> in the LinkedIn app."_qs,
        {}, {}, true);
    // This step shows the box and the field together. It has no number, so the box falls back to
    // the waiting text.
    row("approve or code", check(QStringLiteral("approve_or_code"), QStringLiteral("sms")),
        QStringLiteral("Waiting for you to approve…"),
        QStringLiteral("Or enter the code LinkedIn sent"), QStringLiteral("Verify"), true);
    row("code", check(QStringLiteral("code"), QStringLiteral("email")), {}, QStringLiteral("Code"),
        QStringLiteral("Verify"), true);
    row("phone", check(QStringLiteral("phone")), {},
        QStringLiteral("Phone number, with country code"), QStringLiteral("Continue"), false);
    // A step name without a look of its own gets no box, field or primary button, yet with an
    // intent the user can still ask for a resend or another way.
    row("unknown step", check(QStringLiteral("captcha")), {}, {}, {}, true);
    // A check that cannot be answered offers nothing to type into or press: it says what to do.
    row("code without intent",
        check(QStringLiteral("code"), QStringLiteral("email"), {}, std::nullopt), {}, {}, {},
        false);
    row("phone without intent", check(QStringLiteral("phone"), {}, {}, std::nullopt), {}, {}, {},
        false);
    row("approve or code without intent",
        check(QStringLiteral("approve_or_code"), QStringLiteral("sms"), {}, std::nullopt), {}, {},
        {}, false);
}

// Runs once for each row. Texts that the login supplies are compared with the login itself, which
// checks that the sheet mirrors it; texts given by the row are compared literally.
void LinkedinSignInTest::checkLooks()
{
    QFETCH(std::optional<LinkedinLoginStep>, check);
    QFETCH(QString, approval);
    QFETCH(QString, field);
    QFETCH(QString, primary);
    QFETCH(bool, resend);

    SheetFixture f;
    // Without a check the fixture stays as it opened, on the credentials form.
    if (check)
        f.reach(*check);
    const LinkedinLogin &login = *f.login();
    QCOMPARE(f.text("title"), login.title());
    QCOMPARE(f.sheet->windowTitle(), login.title());
    QCOMPARE(f.text("subtitle"), login.subtitle());
    // The two forms exclude each other: with a check the credentials are hidden, without one the
    // check form is.
    QCOMPARE(f.shows("credentials"), !check);
    QCOMPARE(f.shows("checkForm"), bool(check));
    QCOMPARE(f.shows("approval"), !approval.isEmpty());
    if (!approval.isEmpty()) {
        QCOMPARE(f.text("approvalText"), approval);
        QVERIFY(f.shows("approvalSpinner"));
    }
    if (check) {
        QCOMPARE(f.shows("codeField"), !field.isEmpty());
        if (!field.isEmpty())
            QCOMPARE(f.text("codeLabel"), field);
        // The placeholder follows the step and not the visibility of the field. The row "phone
        // without intent" therefore expects the phone example too, although its field is hidden.
        QCOMPARE(f.edit("code")->placeholderText(),
                 check->step == QStringLiteral("phone") ? QStringLiteral("+44 7700 900123")
                                                        : QString());
    }
    // Another way hangs on the intent alone: the approve rows and the unknown step show it, the
    // rows without an intent and the plain form do not.
    QCOMPARE(f.shows("other"), check && check->intent);
    // isVisibleTo asks whether the button would show along with the sheet, so the answer does not
    // depend on the window itself being on screen.
    QCOMPARE(f.primary()->isVisibleTo(f.sheet), !primary.isEmpty());
    if (!primary.isEmpty())
        QCOMPARE(f.primary()->title(), primary);
    QCOMPARE(f.shows("resendRow"), resend);
    QCOMPARE(f.shows("deadEnd"), login.deadEnd().has_value());
    if (login.deadEnd())
        QCOMPARE(f.text("deadEnd"), *login.deadEnd());
    // Nothing can be sent for a check without an intent, so nothing offers to.
    if (check) {
        // Hidden buttons are tested as well, so a check that cannot be answered must leave them
        // disabled and not merely out of sight.
        QCOMPARE(f.find<QAbstractButton>("other")->isEnabled(), login.answerable());
        QCOMPARE(f.find<QAbstractButton>("resend")->isEnabled(), login.answerable());
        if (!field.isEmpty()) {
            f.type("code", QStringLiteral("123"));
            QVERIFY(f.primary()->enabledFlag());
        }
    }
}

// One sheet goes through a refused sign-in, a check, a resend, a refused code and finally a
// browser page. Keeping the same sheet shows that each outcome replaces what the one before left
// on show.
void LinkedinSignInTest::outcomesShow()
{
    // The error line, in whichever form is on show, and the note of the resend row.
    SheetFixture f;
    f.source->failOnce(QStringLiteral("loginLinkedin"),
                       APIError(401, std::nullopt, QStringLiteral("Not accepted.")));
    f.signIn();
    QVERIFY(f.shows("credentials"));
    QVERIFY(f.shows("errorLine"));
    QCOMPARE(f.shown<Notice>("errorLine")->text(), QStringLiteral("Not accepted."));

    // Arriving at a check must also clear the error of the refused sign-in.
    f.reach(codeCheck());
    QVERIFY(f.shows("checkForm"));
    QVERIFY(!f.shows("errorLine"));
    QCOMPARE(f.text("note"), QStringLiteral("Nothing arrived?"));
    f.click("resend");
    QCOMPARE(f.text("note"), QStringLiteral("Sent again."));
    f.source->failOnce(QStringLiteral("answerLinkedinCheck"),
                       APIError(400, std::nullopt, QStringLiteral("That code is not right.")));
    // A refused code resets the note as well: "Sent again." goes back to the question, so it no
    // longer speaks of the earlier resend.
    f.type("code", QStringLiteral("1"));
    f.press("code");
    QCOMPARE(f.shown<Notice>("errorLine")->text(), QStringLiteral("That code is not right."));
    QCOMPARE(f.text("note"), QStringLiteral("Nothing arrived?"));
    // The typed code stays for another try.
    QCOMPARE(f.edit("code")->text(), QStringLiteral("1"));

    // A page the browser opened closes the sheet as accepted.
    f.source->answerOnce(QStringLiteral("answerLinkedinCheck"),
                         loginStep("use_page", {}, {}, {}, {}, kPage));
    // The "1" is still in the field, so Return alone sends the second answer.
    f.press("code");
    QVERIFY(f.closed());
    QCOMPARE(f.sheet->result(), int(QDialog::Accepted));
}

void LinkedinSignInTest::reconnectTitleFollowsTheStore()
{
    SheetFixture f;
    QCOMPARE(f.text("title"), QStringLiteral("Connect LinkedIn"));
    // The status changes while the sheet is open, and both titles must follow without reopening
    // it.
    f.store.setStatus(Samples::linkedin(QStringLiteral("reconnect"), false));
    QCOMPARE(f.text("title"), QStringLiteral("Reconnect LinkedIn"));
    QCOMPARE(f.sheet->windowTitle(), QStringLiteral("Reconnect LinkedIn"));
}

void LinkedinSignInTest::doubleReturnSendsOneSignIn()
{
    // Return in a field starts the operation even where the button could not be clicked.
    SheetFixture f;
    // The delay of one second keeps the first request running while two more Returns arrive, one
    // in the password field and one on the sheet. The count must stay at 1.
    f.source->answerOnce(QStringLiteral("loginLinkedin"), codeCheck(), 1s);
    f.signIn();
    f.press("password");
    QTest::keyClick(f.sheet, Qt::Key_Return);
    QCOMPARE(f.source->count(QStringLiteral("loginLinkedin")), 1);
    f.advance(1s);
    QVERIFY(f.login()->check());

    // The same rule for a code: two Returns in the field and one on the sheet while the answer is
    // out still make one request.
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
    // An empty text is not enough, since an undo history could bring the password back. The test
    // therefore checks that no undo is offered and also tries one.
    QLineEdit *password = f.edit("password");
    QCOMPARE(password->text(), QString());
    QVERIFY(!password->isUndoAvailable());
    password->undo();
    QCOMPARE(password->text(), QString());
    QCOMPARE(f.edit("email")->text(), QStringLiteral("ana@example.com"));
    // The email survived the refusal, but without a password there is nothing to sign in with, so
    // the button stays disabled until one is typed.
    QVERIFY(!f.primary()->enabledFlag());
    // The typing goes back where it was.
    QVERIFY(f.focused("password"));
    f.type("password", QStringLiteral("secret-2"));
    QVERIFY(f.primary()->enabledFlag());
}

void LinkedinSignInTest::busyLocksEverythingButCancel()
{
    SheetFixture f;
    f.reach(loginStep(QStringLiteral("checkpoint"), QStringLiteral("approve_or_code"),
                      QStringLiteral("sms")));
    // With the answer a second away, the checks up to the next advance() see the sheet in the
    // middle of a request.
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(), 1s);
    f.type("code", QStringLiteral("12"));
    f.click("other");
    QVERIFY(f.login()->busy());
    QVERIFY(!f.edit("code")->isEnabled());
    QVERIFY(!f.find<QAbstractButton>("resend")->isEnabled());
    QVERIFY(!f.find<QAbstractButton>("other")->isEnabled());
    // The primary button is asked for its busy state, where the other controls are asked whether
    // they are enabled.
    QVERIFY(f.primary()->isBusy());
    QVERIFY(f.find<QAbstractButton>("cancel")->isEnabled());
    f.advance(1s);
    QVERIFY(!f.login()->busy());
    QVERIFY(f.edit("code")->isEnabled());
    QVERIFY(f.find<QAbstractButton>("other")->isEnabled());
    QVERIFY(!f.primary()->isBusy());

    // Cancel works while a request runs.
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(), 1s);
    f.click("other");
    // No time is advanced after the click on "other", so its answer is still out when the sheet
    // closes.
    f.click("cancel");
    QVERIFY(f.closed());
    QCOMPARE(f.sheet->result(), int(QDialog::Rejected));
}

void LinkedinSignInTest::focusFollowsTheForm()
{
    SheetFixture f;
    QVERIFY(f.focused("email"));
    f.type("email", QStringLiteral("ana@example.com"));
    // The password is still empty here, so Return moves on to it instead of signing in.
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
    // The answer has no delay, so the new check is in place when the click returns. The "12" typed
    // for the old check must be gone, since it belonged to a code sent another way.
    f.click("other");
    QCOMPARE(f.login()->check()->via, QStringLiteral("sms"));
    QCOMPARE(f.edit("code")->text(), QString());
    QVERIFY(f.focused("code"));
    // ...or elsewhere.
    f.find("other")->setFocus();
    f.source->answerOnce(QStringLiteral("otherLinkedinCheck"), codeCheck(QStringLiteral("app")));
    f.click("other");
    QCOMPARE(f.login()->check()->via, QStringLiteral("app"));
    QVERIFY(!f.focused("code"));

    // A fresh fixture is needed because this rule concerns the step from the form to a first
    // check. The step chosen has a code field, and the focus must still stay out of it.
    SheetFixture approval;
    approval.reach(approveCheck(QStringLiteral("approve_or_code")));
    QVERIFY(!approval.focused("code"));
}

void LinkedinSignInTest::browserThatFailsLeavesTheAddress()
{
    SheetFixture f;
    // The opener reports failure, so the page answer cannot finish the login: the sheet stays open
    // and offers the address for copying.
    f.desktop.opener.result = false;
    f.source->answerOnce(QStringLiteral("loginLinkedin"),
                         loginStep("use_page", {}, {}, {}, {}, kPage));
    f.signIn();
    QVERIFY(!f.closed());
    QCOMPARE(f.login()->error(), kBrowserFailed);
    QCOMPARE(f.find<QLineEdit>("pageAddress")->text(), kPage);
    QVERIFY(f.find<QLineEdit>("pageAddress")->isReadOnly());
    f.click("copyPage");
    QCOMPARE(QApplication::clipboard()->text(), kPage);
    // The next try starts clean.
    f.source->failOnce(QStringLiteral("loginLinkedin"),
                       APIError(0, std::nullopt, QStringLiteral("Offline.")));
    // This attempt fails for another reason, so an address left from the previous one would be out
    // of place.
    f.signIn();
    QVERIFY(!f.shows("pageLink"));
}

void LinkedinSignInTest::closingEndsTheLogin()
{
    SheetFixture f;
    // The answer takes 1 s and Escape comes after 500 ms, so the approval request is still
    // unanswered when the sheet closes. Ten seconds later the count is still 1, which shows that
    // closing stopped the wait from asking again.
    f.source->answer(QStringLiteral("answerLinkedinCheck"), loginStep("waiting"), 1s);
    f.reach(approveCheck());
    f.advance(500ms);
    QTest::keyClick(f.sheet, Qt::Key_Escape);
    QVERIFY(f.closed());
    QVERIFY(!f.login()->isOpen());
    QVERIFY(!f.login()->approvalWaitRunning());
    f.advance(10s);
    QCOMPARE(f.source->count(QStringLiteral("answerLinkedinCheck")), 1);

    // A connected account ends the next one through the store.
    f.store.setLinkedinSignIn(false);
    // The old sheet is deleted before another is opened on the same fixture. The new one must
    // start with no check and no email, whatever the first had reached.
    delete f.sheet.data();
    f.open();
    QVERIFY(!f.login()->check());
    QCOMPARE(f.edit("email")->text(), QString());
    QVERIFY(f.focused("email"));
    f.source->answerOnce(QStringLiteral("loginLinkedin"), loginStep("connected"));
    f.signIn();
    QVERIFY(f.closed());
    // A connected account closes the sheet as Rejected, while the opened page in outcomesShow
    // closes it as Accepted. The dialog result alone therefore does not tell whether the account
    // is connected.
    QCOMPARE(f.sheet->result(), int(QDialog::Rejected));
}

QTEST_MAIN(LinkedinSignInTest)
#include "Text.h"
#include "tst_linkedinsignin.moc"
