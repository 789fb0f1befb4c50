/*
 * Drives the sign-in screen with key and mouse events, then compares what it shows with what the
 * session holds and what a fake service received. Before a test runs, init() empties the settings
 * and starts a new service; the test then sets its preferences or server options and calls open(),
 * which builds the session and, over it, the view. Checks that hold as soon as a call returns use
 * QCOMPARE or QVERIFY, while results that arrive through the event loop are awaited with the QTRY
 * macros. Widgets are found by object name, so renaming one breaks the tests that use it.
 */
#include "FakeAuthServer.h"
#include "FakeDesktop.h"
#include "Outcome.h"
#include "Preferences.h"
#include "SecretStore.h"
#include "SessionModel.h"
#include "SignInView.h"

#include "Notice.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Phase = SessionModel::Phase;
using Field = SignInView::Field;

// Test-data columns carry their values in a QVariant, which needs both types known to the
// meta-type system. The optional is a type of its own and is not covered by the first line. The
// macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(SignInView::Field)
Q_DECLARE_METATYPE(std::optional<SignInView::Field>)

namespace {

// The one account init() registers. Tests that must sign up as somebody new use other addresses.
const QString ada = QStringLiteral("ada@example.com");
const QString adaPassword = QStringLiteral("correct horse battery");
// Compared word for word with both the session's error and the line on screen.
const QString shortPassword = QStringLiteral("Pick a longer password: at least 8 characters.");

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList captured;

// While installed it replaces the previous handler, so messages are collected here and not
// printed.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured.append(message);
}

} // namespace

// The view is built on a reference to the session, and the session is pointed at the server, so
// lifetimes are nested: server, desktop, session, view. Each test function, and each data row of
// one, gets a new set.
class TestSignIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, before everything else; init() and cleanup() run around every test
    // function and every data row.
    void initTestCase();
    void init();
    void cleanup();

    void openingModeFollowsSignedInOnce_data();
    void openingModeFollowsSignedInOnce();
    void returnWalksTheFieldsThenSubmits();
    void submitButtonFollowsTheTypedValues_data();
    void submitButtonFollowsTheTypedValues();
    void shortPasswordIsRefusedWithoutARequest();
    void busyDisablesOnlyTheAttempts();
    void modeSwitchClearsTheErrorAndKeepsTheFields();
    void failedSignInKeepsTheLineUntilTheNextAttempt();
    void longErrorWrapsAsPlainText();
    void confirmationPanelButtons_data();
    void confirmationPanelButtons();
    void sampleButtonOpensTheSampleAccount();
    void googleSignInWaitsAndCancels();
    void passwordIsMaskedAndStaysOutOfLogsAndSettings();

private:
    // A session over the fake service, settled in signedOut, and its screen, shown.
    void open();
    // These three lookups never return null: a name that is not found ends the whole program
    // through qFatal(), so callers use the result directly.
    [[nodiscard]] QLineEdit *field(const char *name) const;
    [[nodiscard]] QAbstractButton *button(const char *name) const;
    [[nodiscard]] QWidget *part(const char *name) const;
    [[nodiscard]] QString title() const;
    void type(const char *name, const QString &text);
    // The error line as the user sees it: empty when it is not there.
    [[nodiscard]] QString errorLine() const;

    // Declared in building order, so that the implicit destruction also goes from the view back to
    // the server.
    std::unique_ptr<FakeAuthServer> m_server;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<SessionModel> m_session;
    std::unique_ptr<SignInView> m_view;
};

void TestSignIn::initTestCase()
{
    // The two names below decide where a default-constructed QSettings keeps its values. They must
    // be set before the first QSettings, so that the clear() in init() wipes this program's own
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Velto Tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_signin"));
    // Set on the application before any widget exists, so the views open() creates start out with
    // it.
    QApplication::setPalette(Theme::palette());
}

void TestSignIn::init()
{
    // Several tests open the screen without setting signedInOnce and expect the new-account form;
    // a value left by an earlier row would give them the sign-in form.
    QSettings().clear();
    m_server = std::make_unique<FakeAuthServer>();
    m_server->addUser(ada, adaPassword);
    m_desktop = std::make_unique<FakeDesktop>();
    // The address and key belong to the server just made, so both are set again for every test,
    // and before open() creates the session.
    qputenv("VELTO_AUTH_URL", m_server->url().toEncoded());
    qputenv("VELTO_AUTH_KEY", m_server->publicKey().toUtf8());
}

void TestSignIn::cleanup()
{
    // The view goes first because it refers to the session, and the session goes before the
    // service it talks to.
    m_view.reset();
    m_session.reset();
    m_desktop.reset();
    m_server.reset();
}

// Call it after the preferences and server options are set, as the form has already chosen its
// mode when this returns. qFail() marks the test as failed but does not leave the function, so
// m_view is set even after a timeout.
void TestSignIn::open()
{
    m_session = std::make_unique<SessionModel>(
        SessionModel::Services{std::make_shared<MemorySecretStore>()});
    // qWaitFor() runs the event loop while it polls, so the session can finish starting up before
    // the view is built on it.
    if (!QTest::qWaitFor([&] { return m_session->phase() == Phase::signedOut(); }))
        QTest::qFail("the session never settled", __FILE__, __LINE__);
    m_view = std::make_unique<SignInView>(*m_session);
    m_view->resize(1400, 880);
    m_view->show();
    // Keyboard focus exists only in an active window. Without this, QApplication::focusWidget()
    // would be null and the focus checks would fail.
    QApplication::setActiveWindow(m_view.get());
    if (!QTest::qWaitForWindowActive(m_view.get()))
        QTest::qFail("the screen never became active", __FILE__, __LINE__);
}

QLineEdit *TestSignIn::field(const char *name) const
{
    // Both name and type must match: a widget called "email" that is no QLineEdit is not found.
    auto *edit = m_view->findChild<QLineEdit *>(QString::fromLatin1(name));
    if (!edit)
        qFatal("no field %s", name);
    return edit;
}

QAbstractButton *TestSignIn::button(const char *name) const
{
    // Searching for the abstract base finds every kind of button, whatever its concrete class.
    auto *found = m_view->findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no button %s", name);
    return found;
}

QWidget *TestSignIn::part(const char *name) const
{
    auto *found = m_view->findChild<QWidget *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no part %s", name);
    return found;
}

QString TestSignIn::title() const
{
    return m_view->findChild<QLabel *>(QStringLiteral("title"))->text();
}

// Replaces the field's content: with everything selected, the first key overwrites the old text.
// Typing "12345678" over "1234567" leaves eight characters, not fifteen. An empty text sends no
// key and leaves the old content in place.
void TestSignIn::type(const char *name, const QString &text)
{
    QLineEdit *edit = field(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// isVisible() is also false when a parent is hidden, so text the label still holds does not count
// once the line is gone.
QString TestSignIn::errorLine() const
{
    return part("errorLine")->isVisible() ? m_view->findChild<Notice *>("error")->text()
                                          : QString();
}

void TestSignIn::openingModeFollowsSignedInOnce_data()
{
    // The order of the columns is the order of the << values in each row, and QFETCH must name the
    // same types.
    QTest::addColumn<bool>("signedInOnce");
    QTest::addColumn<bool>("creating");
    QTest::addColumn<Field>("focus");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("submit");
    QTest::newRow("nobody ever signed in")
        << false << true << Field::name << QStringLiteral("Create your account")
        << QStringLiteral("Create account");
    QTest::newRow("signed in before")
        << true << false << Field::email << QStringLiteral("Sign in to Velto")
        << QStringLiteral("Sign in");
}

// A returning user must not land on the new-account form, nor a new one on the sign-in form.
void TestSignIn::openingModeFollowsSignedInOnce()
{
    QFETCH(bool, signedInOnce);
    QFETCH(bool, creating);
    QFETCH(Field, focus);
    QFETCH(QString, title);
    QFETCH(QString, submit);
    // Has to come before open(), which builds the view in its opening mode.
    Preferences::shared().setSignedInOnce(signedInOnce);
    open();

    QCOMPARE(m_view->creating(), creating);
    // Checks the view's own idea of the focus; the next line checks that Qt's real keyboard focus
    // agrees.
    QCOMPARE(m_view->focus(), std::optional(focus));
    QCOMPARE(QApplication::focusWidget(), field(focus == Field::name ? "name" : "email"));
    // The fetched column hides the member function of the same name, hence this->.
    QCOMPARE(this->title(), title);
    QCOMPARE(button("submit")->text(), submit);
    QCOMPARE(field("name")->isVisible(), creating);
    QCOMPARE(field("password")->placeholderText(),
             creating ? QStringLiteral("Password (8 or more characters)")
                      : QStringLiteral("Password"));
}

void TestSignIn::returnWalksTheFieldsThenSubmits()
{
    open();
    type("name", QStringLiteral("Ada"));
    // Return moves on although the form is still incomplete; it must not try to submit from here.
    QTest::keyClick(field("name"), Qt::Key_Return);
    QCOMPARE(m_view->focus(), std::optional(Field::email));
    type("email", ada);
    QTest::keyClick(field("email"), Qt::Key_Return);
    QCOMPARE(m_view->focus(), std::optional(Field::password));
    QVERIFY(m_server->calls().isEmpty());

    // Return elsewhere presses the submit button, the form's default.
    type("password", QStringLiteral("a new long password"));
    button("google")->setFocus();
    QTest::keyClick(button("google"), Qt::Key_Return);
    // The request travels through the event loop, so it is awaited. Exactly one sign-up may
    // arrive.
    QTRY_COMPARE(m_server->calls(QStringLiteral("/signup")).size(), 1);
    // The focused button was not pressed as well: a Google sign-in would have handed one page to
    // the opener.
    QCOMPARE(m_desktop->opener.opened.size(), 0);
}

void TestSignIn::submitButtonFollowsTheTypedValues_data()
{
    QTest::addColumn<bool>("creating");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("enabled");
    const QString eAcute = QStringLiteral("e\u0301"); // two code units, one character
    const QString thumbsUp = QStringLiteral("\U0001F44D\U0001F3FD"); // four, one
    // The minimum length applies only to a new account; for signing in, one character is enough.
    QTest::newRow("sign-in, one character") << false << ada << QStringLiteral("x") << true;
    QTest::newRow("sign-in, no password") << false << ada << QString() << false;
    QTest::newRow("sign-in, no e-mail") << false << QString() << adaPassword << false;
    // The button only asks whether the address is empty, without trimming it.
    QTest::newRow("e-mail of spaces counts")
        << false << QStringLiteral("   ") << adaPassword << true;
    QTest::newRow("create, 7 characters") << true << ada << QStringLiteral("1234567") << false;
    QTest::newRow("create, 8 characters") << true << ada << QStringLiteral("12345678") << true;
    // Five letters, two code units for the accented e and one for the f make 8 units, but only 5 +
    // 1 + 1 = 7 characters. Counting with QString::size() would wrongly enable the button.
    QTest::newRow("create, 8 code units but 7 characters")
        << true << ada << QStringLiteral("abcde") + eAcute + QStringLiteral("f") << false;
    // 8 times 4 code units are 32, yet they count as 8 characters, just enough.
    QTest::newRow("create, 8 emoji") << true << ada << thumbsUp.repeated(8) << true;
    // Spaces in a password are neither trimmed nor refused.
    QTest::newRow("create, 8 spaces") << true << ada << QStringLiteral("        ") << true;
}

void TestSignIn::submitButtonFollowsTheTypedValues()
{
    QFETCH(bool, creating);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, enabled);
    // The preference is the opposite of the mode: having signed in once opens the sign-in form.
    Preferences::shared().setSignedInOnce(!creating);
    open();
    QCOMPARE(m_view->creating(), creating);

    // Set rather than typed, as combining marks and emoji have no key of their own for
    // keyClicks().
    field("email")->setText(email);
    field("password")->setText(password);
    QCOMPARE(button("submit")->isEnabled(), enabled);
}

// Return in the password field reaches the submit routine even while the button is disabled;
// it must explain, not send.
void TestSignIn::shortPasswordIsRefusedWithoutARequest()
{
    open();
    QVERIFY(m_view->creating());
    type("email", QStringLiteral("grace@example.com"));
    type("password", QStringLiteral("1234567"));
    QVERIFY(!button("submit")->isEnabled());

    QTest::keyClick(field("password"), Qt::Key_Return);
    // The refusal is decided inside the key press, so the session has its error at once; the line
    // on screen may follow later.
    QCOMPARE(m_session->error(), std::optional(shortPassword));
    QTRY_COMPARE(errorLine(), shortPassword);
    // That nothing happens cannot be awaited as a condition, so the event loop runs for a moment
    // in which a stray request would show up.
    QTest::qWait(50);
    QVERIFY(m_server->calls().isEmpty());
    QVERIFY(!m_session->busy());

    type("password", QStringLiteral("12345678"));
    QVERIFY(button("submit")->isEnabled());
    // Typing leaves the line alone; only the next attempt clears it.
    QCOMPARE(errorLine(), shortPassword);
}

void TestSignIn::busyDisablesOnlyTheAttempts()
{
    // Opens the sign-in form, which is why the loop over the fields below leaves out "name".
    Preferences::shared().setSignedInOnce(true);
    open();
    field("email")->setText(ada);
    field("password")->setText(adaPassword);
    QVERIFY(button("submit")->isEnabled());

    // Set by hand, without a request, so the busy state lasts as long as the test needs. The
    // fields hold valid values, so only busy can disable the submit button.
    m_session->setBusy(true);
    QVERIFY(!button("submit")->isEnabled());
    QVERIFY(!button("google")->isEnabled());
    for (const char *name : {"email", "password"})
        QVERIFY(field(name)->isEnabled());
    QVERIFY(button("modeSwitch")->isEnabled());
    QVERIFY(button("sample")->isEnabled());

    // Return cannot start a second attempt meanwhile.
    QTest::keyClick(field("password"), Qt::Key_Return);
    QTest::qWait(50);
    QVERIFY(m_server->calls().isEmpty());

    m_session->setBusy(false);
    QVERIFY(button("submit")->isEnabled());
    QVERIFY(button("google")->isEnabled());
}

void TestSignIn::modeSwitchClearsTheErrorAndKeepsTheFields()
{
    open();
    type("name", QStringLiteral("Grace Hopper"));
    type("email", QStringLiteral("grace@example.com"));
    // Five characters are too few for a new account, which produces the error the switch must
    // clear.
    type("password", QStringLiteral("12345"));
    QTest::keyClick(field("password"), Qt::Key_Return);
    QTRY_COMPARE(errorLine(), shortPassword);

    QTest::mouseClick(button("modeSwitch"), Qt::LeftButton);
    QVERIFY(!m_view->creating());
    // The session drops the error within the click, while the line may take a while to leave the
    // screen.
    QCOMPARE(m_session->error(), std::nullopt);
    QTRY_COMPARE(errorLine(), QString());
    QCOMPARE(m_view->focus(), std::optional(Field::email));
    QTRY_VERIFY(!field("name")->isVisible());
    QCOMPARE(title(), QStringLiteral("Sign in to Velto"));
    QCOMPARE(button("modeSwitch")->text(), QStringLiteral("Create an account"));

    // Going back shows that the name survived being hidden, and that even the refused password is
    // still there.
    QTest::mouseClick(button("modeSwitch"), Qt::LeftButton);
    QVERIFY(m_view->creating());
    QCOMPARE(m_view->focus(), std::optional(Field::name));
    QCOMPARE(field("name")->text(), QStringLiteral("Grace Hopper"));
    QCOMPARE(field("email")->text(), QStringLiteral("grace@example.com"));
    QCOMPARE(field("password")->text(), QStringLiteral("12345"));
    QVERIFY(field("name")->isVisible());
}

void TestSignIn::failedSignInKeepsTheLineUntilTheNextAttempt()
{
    Preferences::shared().setSignedInOnce(true);
    open();
    // The spaces around the address stay in the field, but must be gone from the request checked
    // at the end.
    type("email", QStringLiteral(" %1 ").arg(ada));
    type("password", QStringLiteral("wrong"));
    QTest::mouseClick(button("submit"), Qt::LeftButton);
    const QString mismatch = QStringLiteral("That email and password do not match.");
    QTRY_COMPARE(errorLine(), mismatch);
    QCOMPARE(m_session->phase(), Phase::signedOut());
    QCOMPARE(field("email")->text(), QStringLiteral(" %1 ").arg(ada));
    QCOMPARE(field("password")->text(), QStringLiteral("wrong"));

    type("password", adaPassword);
    // Correcting the password does not remove the message; the click below does, before any answer
    // has arrived.
    QCOMPARE(errorLine(), mismatch);
    QTest::mouseClick(button("submit"), Qt::LeftButton);
    QCOMPARE(m_session->error(), std::nullopt);
    QTRY_COMPARE(m_session->phase(), Phase::signedIn(ada));
    const auto calls = m_server->calls(QStringLiteral("/token"), QStringLiteral("password"));
    // Both the wrong and the right password were sent, so the last call is the successful one.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.last().body.value("email").toString(), ada);
}

void TestSignIn::longErrorWrapsAsPlainText()
{
    open();
    const QString oneLine = QStringLiteral("Short.");
    m_session->setError(oneLine);
    QTRY_COMPARE(errorLine(), oneLine);
    auto *label = m_view->findChild<Notice *>(QStringLiteral("error"));
    QTRY_VERIFY(label->height() > 0);
    // The height of one line of text, used below as the unit for counting wrapped lines.
    const int lineHeight = label->height();

    const QString markup = QStringLiteral(
        "<b>That email address</b> is not accepted. With a personal address, create the account "
        "with email and password; disposable addresses are not allowed. <a href=\"x\">Help</a>");
    m_session->setError(markup);
    // The tags are shown as ordinary characters and take up room like the rest, so at this width
    // the text needs at least three lines.
    QTRY_VERIFY(label->height() >= 3 * lineHeight);
    QCOMPARE(label->text(), markup);
    // The line makes room for the whole text, and the submit button moves down below it.
    const QWidget *line = part("errorLine");
    // The container is 12 pixels taller than the wrapped text: a text 54 high gives a line of 66.
    // The next check puts the label's bottom on the container's bottom, so those 12 pixels lie
    // above the text.
    QTRY_COMPARE(line->height(), 12 + label->heightForWidth(label->width()));
    QCOMPARE(label->mapTo(line, QPoint(0, label->height())).y(), line->height());
    const QWidget *submit = button("submit");
    // The button starts 20 pixels below the line, measured in the view's coordinates because the
    // two may have different parents.
    QCOMPARE(submit->mapTo(m_view.get(), QPoint()).y(),
             line->mapTo(m_view.get(), QPoint(0, line->height())).y() + 20);
}

void TestSignIn::confirmationPanelButtons_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("creating");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<std::optional<Field>>("focus");
    const QString typed = QStringLiteral("  grace@example.com\t");
    // Confirming leads to signing in, with the address trimmed and the password to be typed again.
    // Going back, in the next row, returns to the form exactly as it was left, outer whitespace
    // included.
    QTest::newRow("I have confirmed")
        << QStringLiteral("confirm") << false << QStringLiteral("grace@example.com") << QString()
        << std::optional(Field::password);
    QTest::newRow("use a different email")
        << QStringLiteral("back") << true << typed << QStringLiteral("a long password")
        << std::optional(Field::name);
}

void TestSignIn::confirmationPanelButtons()
{
    QFETCH(QString, press);
    QFETCH(bool, creating);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(std::optional<Field>, focus);
    m_server->setConfirmationRequired(true);
    open();
    type("name", QStringLiteral("Grace"));
    // Set directly because a typed tab would move the focus instead of entering the text.
    field("email")->setText(QStringLiteral("  grace@example.com\t"));
    type("password", QStringLiteral("a long password"));
    QTest::mouseClick(button("submit"), Qt::LeftButton);
    QTRY_VERIFY(m_view->showsConfirmation());
    QTRY_VERIFY(!m_session->busy());
    QVERIFY(part("confirmation")->isVisible());
    QVERIFY(!part("credentials")->isVisible());
    const auto *body = m_view->findChild<TextView *>(QStringLiteral("confirmationBody"));
    // The panel names the trimmed address, not the text as typed.
    QCOMPARE(body->text(),
             QStringLiteral("We sent a link to grace@example.com. Click it to confirm your "
                            "address, then sign in here with your password."));
    QTRY_COMPARE(body->height(), body->heightForWidth(SignInView::formWidth));

    // The temporary byte array lives until the end of the statement, long enough for the lookup.
    QTest::mouseClick(button(press.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(m_session->awaitingConfirmation(), std::nullopt);
    QVERIFY(!m_view->showsConfirmation());
    QVERIFY(part("credentials")->isVisible());
    QCOMPARE(m_view->creating(), creating);
    QCOMPARE(field("email")->text(), email);
    QCOMPARE(field("password")->text(), password);
    QCOMPARE(field("name")->text(), QStringLiteral("Grace"));
    QCOMPARE(m_view->focus(), focus);
}

void TestSignIn::sampleButtonOpensTheSampleAccount()
{
    open();
    // Also while another attempt is running.
    m_session->setBusy(true);
    // Created after open(), so it counts only the change made by the click and not those of
    // starting up.
    QSignalSpy phases(m_session.get(), &SessionModel::phaseChanged);
    QTest::mouseClick(button("sample"), Qt::LeftButton);
    QCOMPARE(m_session->phase(), Phase::demo());
    QVERIFY(m_session->justSignedIn());
    QCOMPARE(phases.size(), 1);
    // Looking at the sample does not count as having signed in, so the next start still offers the
    // new-account form.
    QVERIFY(!SessionModel::signedInOnce());
    QVERIFY(m_server->calls().isEmpty());
}

void TestSignIn::googleSignInWaitsAndCancels()
{
    Preferences::shared().setSignedInOnce(true);
    open();
    QTest::mouseClick(button("google"), Qt::LeftButton);
    // The fake desktop records the page instead of starting a browser, so the sign-in stays
    // waiting until it is cancelled.
    QCOMPARE(m_desktop->opener.opened.size(), 1);
    QVERIFY(m_view->waitsForGoogle());
    QTRY_VERIFY(part("googleWait")->isVisible());
    QVERIFY(!button("google")->isEnabled());
    QVERIFY(button("googleCancel")->isVisible());

    QTest::mouseClick(button("googleCancel"), Qt::LeftButton);
    QTRY_VERIFY(!m_session->busy());
    QVERIFY(!m_view->waitsForGoogle());
    // Cancelling is no failure: the session returns to signedOut without a message, and the button
    // can be used again below.
    QCOMPARE(m_session->error(), std::nullopt);
    QCOMPARE(m_session->phase(), Phase::signedOut());
    QVERIFY(button("google")->isEnabled());
    QTRY_VERIFY(!part("googleWait")->isVisible());
    QCOMPARE(errorLine(), QString());

    // A browser that cannot open ends at once with its text, and no wait is shown.
    m_desktop->opener.result = false;
    QTest::mouseClick(button("google"), Qt::LeftButton);
    QVERIFY(!m_view->waitsForGoogle());
    QTRY_COMPARE(errorLine(),
                 QStringLiteral("The Google sign-in window could not open. Try again."));
    QVERIFY(!part("googleWait")->isVisible());
}

void TestSignIn::passwordIsMaskedAndStaysOutOfLogsAndSettings()
{
    captured.clear();
    // Installed before open(), so messages from building the session and the view are searched
    // too.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    // The wrong password comes first and the right one last, which covers a refused and an
    // accepted attempt and leaves the session signed in.
    const QStringList secrets{QStringLiteral("wrong but secret"), adaPassword};
    Preferences::shared().setSignedInOnce(true);
    open();
    type("email", ada);
    for (const QString &secret : secrets) {
        type("password", secret);
        QVERIFY(field("password")->displayText() != secret);
        QTest::keyClick(field("password"), Qt::Key_Return);
        // The next round must wait for this attempt to end, because Return starts nothing while
        // the session is busy.
        QTRY_VERIFY(!m_session->busy());
    }
    QCOMPARE(m_session->phase(), Phase::signedIn(ada));
    // Destroyed while the handler is still installed, to catch what the view may log on its way
    // out.
    m_view.reset();
    qInstallMessageHandler(previous);

    // Writes pending values to disk, so the file read below is up to date.
    QSettings().sync();
    QFile settings(QSettings().fileName());
    const QString stored
        = settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
    const QString logs = captured.join(QLatin1Char('\n'));
    for (const QString &secret : secrets) {
        QVERIFY2(!logs.contains(secret), qPrintable(logs));
        QVERIFY2(!stored.contains(secret), qPrintable(stored));
    }
}

// Creates the QApplication that the palette and the widgets need before initTestCase() runs.
QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
