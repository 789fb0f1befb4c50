/*
 * Signs in through the sheet over a LiveSource, against a FakeBackend on this machine or a plain
 * http address, and follows where the password goes. LiveSheet joins source, store and sheet and
 * counts how often a token is asked for. The first test signs in twice while a message handler
 * records the log, then searches the request body, the recorded lines and the files on disk. The
 * second expects a refusal with no token asked for.
 */
#include "FakeBackend.h"
#include "FakeDesktop.h"
#include "LinkedinSignInSheet.h"
#include "LiveSource.h"
#include "OrvaneStore.h"
#include "Outcome.h"
#include <QSettings>

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// The sheet over the real backend client: the LinkedIn password goes out in one request and
// leaves no trace behind, and an address without encryption gets nothing at all.
namespace {

// An unusual string, so that a hit in a log line or a file cannot be a chance match.
const QString kPassword = QStringLiteral("Zq7-never-written-down");

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList captured;

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category can be null, so it is replaced by an empty string before the conversion. It is
    // kept in the line because the search covers the category as well as the message.
    captured.append(QString::fromUtf8(context.category ? context.category : "") + u' ' + message);
}

// Every file the test's private home and XDG folders hold, read whole.
QStringList filesHolding(const QByteArray &needle)
{
    QStringList found;
    // A location may lie inside the home folder, in which case a file is found twice. The caller
    // only compares with an empty list, so repeats do no harm.
    QStringList roots{QDir::homePath()};
    for (auto location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation})
        roots.append(QStandardPaths::writableLocation(location));
    for (const QString &root : std::as_const(roots)) {
        // Hidden entries have to be included, since settings and caches usually live in folders
        // whose names begin with a dot.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // A file that cannot be opened is passed over and does not fail the test.
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
                found.append(file.fileName());
        }
    }
    return found;
}

// The order of the members matters: the store is built from the source and the sheet from the
// store, and they are destroyed in reverse. The token callback holds this, so the object must stay
// where it was built.
struct LiveSheet
{
    explicit LiveSheet(const QUrl &base)
        : source(std::make_shared<LiveSource>(base,
                                              [this]() -> QCoro::Task<QString> {
                                                  // Counted when the coroutine body runs, so zero
                                                  // means that no token was ever fetched.
                                                  ++tokens;
                                                  co_return QStringLiteral("token-1");
                                              }))
        , store(source, false)
        , sheet(store)
    {
        sheet.show();
    }

    // Fills both fields on every call, because the sheet empties the password when a request
    // starts, and sends with Return as a user would.
    void signIn()
    {
        sheet.findChild<QLineEdit *>("email")->setText(QStringLiteral("ana@example.com"));
        QLineEdit *password = sheet.findChild<QLineEdit *>("password");
        password->setText(kPassword);
        password->setFocus();
        QTest::keyClick(password, Qt::Key_Return);
    }

    FakeDesktop desktop;
    int tokens = 0;
    std::shared_ptr<LiveSource> source;
    OrvaneStore store;
    LinkedinSignInSheet sheet;
};

} // namespace

class LinkedinSignInLiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void passwordLeavesNoTrace()
    {
        FakeBackend backend;
        // The two answers serve the two sign-ins in turn: first a refusal, then a check for a
        // code. Both paths, failure and success, are thus covered by the search.
        backend.on(
            "POST", QStringLiteral("/v1/linkedin/login"),
            QList<FakeBackend::Answer>{
                FakeBackend::Answer::json(
                    R"({"error":"bad_login","message":"LinkedIn did not accept that."})", 401),
                FakeBackend::Answer::json(
                    R"({"status":"checkpoint","step":"code","via":"email","intent":"i1"})")});
        // Turns on every logging category, debug output included, so that a password logged at any
        // level reaches the handler.
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        captured.clear();
        const auto previous = qInstallMessageHandler(capture);

        {
            LiveSheet live(backend.url());
            live.signIn();
            QVERIFY(waitUntil([&] { return !live.sheet.login()->busy(); }));
            QCOMPARE(live.sheet.login()->error(), QStringLiteral("LinkedIn did not accept that."));
            live.signIn();
            QVERIFY(waitUntil([&] { return live.sheet.login()->check().has_value(); }));
            QVERIFY(waitUntil([&] { return !live.sheet.login()->busy(); }));
            // QSettings writes its changes with a delay; syncing puts them on disk before the
            // files are searched.
            QSettings().sync();
        }

        // The sheet and its store are already destroyed here, so messages from their teardown were
        // captured too.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // The password did go out, in the request body, twice.
        QCOMPARE(backend.requests().size(), 2);
        QVERIFY(backend.requests().first().body.contains(kPassword.toUtf8()));
        // The handler did see Qt's own chatter, so a leak would have been caught.
        QVERIFY(!captured.isEmpty());
        for (const QString &line : std::as_const(captured))
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
        QCOMPARE(filesHolding(kPassword.toUtf8()), QStringList());
    }

    void insecureAddressGetsNothing()
    {
        // Not loopback and not https: the request is refused before the token is even asked.
        LiveSheet live(QUrl(QStringLiteral("http://api.velto.example")));
        live.signIn();
        QVERIFY(waitUntil([&] { return !live.sheet.login()->busy(); }));
        // The refusal has to come first: a token fetched for an address that gets no request would
        // be needless.
        QCOMPARE(live.tokens, 0);
        QVERIFY(live.sheet.login()->error().has_value());
        QVERIFY(live.sheet.login()->error()->contains(QStringLiteral("Nothing was sent")));
        QVERIFY(!live.sheet.login()->check());
        // The field is emptied even though nothing was sent, as with any other attempt.
        QCOMPARE(live.sheet.findChild<QLineEdit *>("password")->text(), QString());
    }
};

QTEST_MAIN(LinkedinSignInLiveTest)
#include "tst_linkedinsignin_live.moc"
