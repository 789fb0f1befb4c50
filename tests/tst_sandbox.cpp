// A test binary started by hand once wrote ~/.qttest/config/Velto Tests/… into the user's own
// home: started by hand, a test works in a home of its own and leaves the real one untouched.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The second test checks the first from outside: it starts this same binary again as a child
// process, runs only writesWhatTestsWrite() there with HOME set to an empty temporary folder, and
// then looks at what that folder holds.
class SandboxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What tests do: settings in test mode, a cache and a data file.
    void writesWhatTestsWrite()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("Velto Tests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_sandbox"));
        {
            // The inner block ends the life of the settings object, and its destructor writes the
            // pending value to disk. Without it the file might not exist yet at the check below.
            QSettings settings;
            settings.setValue(QStringLiteral("written"), true);
        }
        QVERIFY(QFile::exists(QSettings().fileName()));
        for (const auto location : {QStandardPaths::CacheLocation, QStandardPaths::AppDataLocation,
                                    QStandardPaths::RuntimeLocation}) {
            const QString folder = QStandardPaths::writableLocation(location);
            QVERIFY(QDir().mkpath(folder));
            QFile file(folder + QStringLiteral("/written"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty(), false);
    }

    void byHandLeavesTheRealHomeAlone_data()
    {
        QTest::addColumn<bool>("xdgFolders");
        QTest::newRow("HOME alone") << false;
        QTest::newRow("HOME and XDG folders") << true;
    }
    void byHandLeavesTheRealHomeAlone()
    {
        QFETCH(bool, xdgFolders);
        QTemporaryDir realHome;
        QVERIFY(realHome.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Inherited XDG folders would send the child's files somewhere other than the temporary
        // home, and the emptiness check at the end would then pass without proving anything.
        for (const char *variable : {"VELTO_TEST_SANDBOX", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                     "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("HOME"), realHome.path());
        if (xdgFolders) {
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), realHome.filePath(".config"));
            environment.insert(QStringLiteral("XDG_CACHE_HOME"), realHome.filePath(".cache"));
            environment.insert(QStringLiteral("XDG_DATA_HOME"), realHome.filePath(".local/share"));
        }
        QProcess byHand;
        byHand.setProcessEnvironment(environment);
        // Only standard output is passed through; standard error stays captured so that it can be
        // read at the end.
        byHand.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        // Naming one test function keeps the child from running this test as well and starting
        // children of its own without end.
        byHand.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("writesWhatTestsWrite")});
        QVERIFY(byHand.waitForFinished(30000));
        QCOMPARE(byHand.exitStatus(), QProcess::NormalExit);
        QCOMPARE(byHand.exitCode(), 0);
        // Folders such as .config and .cache begin with a dot, so without the Hidden flag this
        // list would be empty even after a write.
        QCOMPARE(
            QDir(realHome.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
        // It says where it went instead.
        QVERIFY(byHand.readAllStandardError().contains("private home"));
    }
};

QTEST_GUILESS_MAIN(SandboxTest)
#include "tst_sandbox.moc"
