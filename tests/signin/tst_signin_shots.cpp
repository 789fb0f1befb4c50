/*
 * Brings the sign-in screen into five states and checks its picture by sampling pixels and its
 * widgets by their geometry. open() does the work for both tests: it picks the form's mode through
 * the preference, builds session and view, and clicks its way to the wanted look. init() has to
 * point the environment at a new fake service first, and cleanup() ends an attempt still running
 * before it destroys anything. The pixel checks rely on a picture of exactly the window's size
 * with nothing moving in it.
 */
#include "FakeAuthServer.h"
#include "FakeDesktop.h"
#include "Motion.h"
#include "Preferences.h"
#include "SecretStore.h"
#include "SessionModel.h"
#include "SignInShowcase.h"
#include "SignInView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <functional>

// The sign-in screen at the window's default size, in each of its looks. With
// VELTO_SCREENSHOTS naming a folder, each look is also saved there as a PNG.
namespace {

enum class Look { creating, signingIn, error, confirmation, googleWait };

const QSize windowSize(1400, 880);

// Allows each channel to differ by the tolerance on its own: with 2, (10, 20, 30) matches (12, 18,
// 30) but not (13, 20, 30). Alpha is not compared.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// Needed for the test-data column. It works on a type from the unnamed namespace because it stands
// in the same source file.
Q_DECLARE_METATYPE(Look)

class TestSignInShots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void looks_data();
    void looks();
    void sizes_data();
    void sizes();

private:
    void open(Look look);
    [[nodiscard]] QRect box(const QString &name) const;

    std::unique_ptr<FakeAuthServer> m_server;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<SessionModel> m_session;
    std::unique_ptr<SignInView> m_view;
};

void TestSignInShots::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Velto Tests"));
    // A name of its own keeps these settings apart from those of the other sign-in test program,
    // which init() there clears.
    QCoreApplication::setApplicationName(QStringLiteral("tst_signin_shots"));
    QApplication::setPalette(Theme::palette());
    // The sky and the rings stand still, so a picture shows the same every time.
    Motion::shared().setOverride(true);
}

void TestSignInShots::init()
{
    QSettings().clear();
    m_server = std::make_unique<FakeAuthServer>();
    // Holds for every look, but only the confirmation look creates an account. No user is
    // registered here, so the sign-in of the error look has no account to match.
    m_server->setConfirmationRequired(true);
    m_desktop = std::make_unique<FakeDesktop>();
    qputenv("VELTO_AUTH_URL", m_server->url().toEncoded());
    qputenv("VELTO_AUTH_KEY", m_server->publicKey().toUtf8());
}

void TestSignInShots::cleanup()
{
    // A Google sign-in left waiting would hold its frame past the session.
    if (m_session) {
        // Called for every look, waiting or not. The wait below lets the event loop finish the
        // cancelling while view and session still exist.
        m_session->cancelSignInWithGoogle();
        QTRY_VERIFY(!m_session->busy());
    }
    m_view.reset();
    m_session.reset();
    m_desktop.reset();
    m_server.reset();
}

void TestSignInShots::open(Look look)
{
    // Only these two looks need the new-account form; the error and Google looks start from the
    // sign-in form.
    Preferences::shared().setSignedInOnce(look != Look::creating && look != Look::confirmation);
    m_session = std::make_unique<SessionModel>(
        SessionModel::Services{std::make_shared<MemorySecretStore>()});
    QVERIFY(
        QTest::qWaitFor([&] { return m_session->phase() == SessionModel::Phase::signedOut(); }));
    m_view = std::make_unique<SignInView>(*m_session);
    m_view->resize(windowSize);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));

    auto *email = m_view->findChild<QLineEdit *>(QStringLiteral("email"));
    auto *password = m_view->findChild<QLineEdit *>(QStringLiteral("password"));
    auto press = [&](const char *name) {
        QTest::mouseClick(m_view->findChild<QAbstractButton *>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    };
    switch (look) {
    // The preference set above has already produced these two looks, so there is nothing to press.
    case Look::creating:
    case Look::signingIn:
        break;
    case Look::error:
        email->setText(QStringLiteral("ada@example.com"));
        password->setText(QStringLiteral("wrong"));
        press("submit");
        QTRY_VERIFY(m_session->error().has_value());
        break;
    case Look::confirmation:
        m_view->findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("Grace"));
        email->setText(QStringLiteral("grace@example.com"));
        password->setText(QStringLiteral("a long password"));
        press("submit");
        QTRY_VERIFY(m_view->showsConfirmation());
        break;
    case Look::googleWait:
        press("google");
        // Left waiting on purpose, as this is the look; cleanup() ends it.
        QVERIFY(m_view->waitsForGoogle());
        break;
    }
}

QRect TestSignInShots::box(const QString &name) const
{
    const auto *widget = m_view->findChild<QWidget *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    // Translated to the view's coordinates, so boxes of widgets with different parents can be
    // compared with each other and with points in the picture.
    return QRect(widget->mapTo(m_view.get(), QPoint()), widget->size());
}

void TestSignInShots::looks_data()
{
    QTest::addColumn<Look>("look");
    QTest::addColumn<QString>("file");
    QTest::newRow("create account") << Look::creating << QStringLiteral("signin-create.png");
    QTest::newRow("sign in") << Look::signingIn << QStringLiteral("signin-signin.png");
    QTest::newRow("error line") << Look::error << QStringLiteral("signin-error.png");
    QTest::newRow("confirmation") << Look::confirmation
                                  << QStringLiteral("signin-confirmation.png");
    QTest::newRow("google waiting") << Look::googleWait << QStringLiteral("signin-google.png");
}

// The picture is the full window, the showcase is sky and the form stands on the page ground.
void TestSignInShots::looks()
{
    QFETCH(Look, look);
    QFETCH(QString, file);
    open(look);
    // Every entrance and every spring of the form at rest.
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->showcase()->entranceRunning(), 5000);
    QTest::qWait(100);
    // Renders the widget itself rather than copying the screen, so other windows cannot get into
    // the picture.
    const QImage image = m_view->grab().toImage();
    // Saved before the checks, so a look that fails them still leaves its picture behind.
    if (const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(image.save(QDir(folder).filePath(file)));
    }
    // A pixmap's size is in device pixels, so this also shows that the scale is 1, which the
    // coordinates below depend on.
    QCOMPARE(image.size(), windowSize);

    const QColor ground = image.pixelColor(windowSize.width() - 10, 10);
    QVERIFY2(near(ground, Theme::bg()), qPrintable(describe(ground)));
    // The sky is brand blue right up to the showcase's edge, and not a pixel beyond.
    for (const QPoint at : {QPoint(10, 10), QPoint(SignInView::showcaseWidth - 1, 870)}) {
        const QColor sky = image.pixelColor(at);
        // Blue must be strong and lead red by more than 60: (60, 110, 230) passes, while a light
        // grey such as (200, 200, 200) fails.
        QVERIFY2(sky.blue() > 150 && sky.blue() > sky.red() + 60, qPrintable(describe(sky)));
    }
    // The showcase covers columns 0 to showcaseWidth - 1, so this is the first column outside it.
    const QColor beyond = image.pixelColor(SignInView::showcaseWidth, 870);
    QVERIFY2(near(beyond, Theme::bg()), qPrintable(describe(beyond)));

    const QRect form = box(QStringLiteral("form"));
    // The middle of the space right of the showcase: with 430 of 1400 taken, 430 + 970 / 2 = 915.
    const int middle
        = SignInView::showcaseWidth + (windowSize.width() - SignInView::showcaseWidth) / 2;
    // QRect::center() rounds down for even sizes: a form 340 wide starting at 745 reports 914, not
    // 915. Hence the one pixel of play.
    QVERIFY(qAbs(form.center().x() - middle) <= 1);
    QVERIFY(qAbs(form.center().y() - windowSize.height() / 2) <= 1);
}

void TestSignInShots::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // A height of -1 means that only the width is checked, since the form's height depends on its
    // content.
    QTest::newRow("form") << QStringLiteral("form") << QSize(340, -1);
    QTest::newRow("tile") << QStringLiteral("tile") << QSize(46, 46);
    QTest::newRow("google button") << QStringLiteral("google") << QSize(340, 30);
    QTest::newRow("name field") << QStringLiteral("nameField") << QSize(340, 38);
    QTest::newRow("e-mail field") << QStringLiteral("emailField") << QSize(340, 38);
    QTest::newRow("password field") << QStringLiteral("passwordField") << QSize(340, 38);
    QTest::newRow("submit button") << QStringLiteral("submit") << QSize(340, 30);
    QTest::newRow("showcase") << QStringLiteral("showcase") << QSize(430, 880);
}

void TestSignInShots::sizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    // The name field belongs to the new-account form, so the sizes are taken in that look.
    open(Look::creating);
    const QWidget *form = m_view->findChild<QWidget *>(QStringLiteral("form"));
    // Waits until the form has reached its final height, so the boxes are not measured halfway
    // through a layout change.
    QTRY_COMPARE(form->height(), form->heightForWidth(SignInView::formWidth));
    const QRect r = box(name);
    QCOMPARE(r.width(), size.width());
    if (size.height() >= 0)
        QCOMPARE(r.height(), size.height());
}

QTEST_MAIN(TestSignInShots)
#include "tst_signin_shots.moc"
