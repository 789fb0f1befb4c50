/*
 * Checks Preferences against the QSettings store beneath it: defaults from an empty store, a
 * signal for each changed key, the settings file's permissions, and values of an unexpected type.
 * All tests share one Preferences object and one store, and they run in the order they are
 * declared, so values written by one are still there for the next.
 */
#include "Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

// Preferences are read where they are shown: a write must announce its key, and values the
// app never wrote must read as their defaults.
class PreferencesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Leftovers of an earlier run would otherwise pass for defaults.
        QSettings().clear();
    }

    // Has to stay the first test: the next one leaves menuBarIcon false and the sample flag true
    // in the store.
    void defaults()
    {
        auto &prefs = Preferences::shared();
        QCOMPARE(prefs.menuBarIcon(), true);
        QCOMPARE(prefs.introStyle(), QStringLiteral("auto"));
        QCOMPARE(prefs.lastFullIntro(), 0.0);
        // Unset reads as no value at all, not as some first section.
        QCOMPARE(prefs.startSection(), std::nullopt);
        QCOMPARE(prefs.homePeriod(), 1);
        QCOMPARE(prefs.inboxDetails(), true);
        QCOMPARE(prefs.campaignsPeriod(), 30);
        QCOMPARE(prefs.signedInOnce(), false);
        QCOMPARE(prefs.flag(QStringLiteral("onboarding.tour.sample")), false);
    }

    void writeAnnouncesItsKey()
    {
        auto &prefs = Preferences::shared();
        // Both writes below differ from the defaults (true to false, false to true), so two
        // signals are due, in the order of the writes.
        QSignalSpy spy(&prefs, &Preferences::changed);
        prefs.setMenuBarIcon(false);
        prefs.setFlag(QStringLiteral("onboarding.tour.sample"), true);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("menuBarIcon"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("onboarding.tour.sample"));
        QCOMPARE(prefs.menuBarIcon(), false);
        // A separate QSettings object sees the value, so it went to the store and not just into a
        // member of Preferences.
        QCOMPARE(QSettings().value(QStringLiteral("menuBarIcon")).toBool(), false);
        QVERIFY(prefs.flag(QStringLiteral("onboarding.tour.sample")));
    }

    // The file names the account's e-mail in its keys ("onboarding.tour.ada@example.com"): it
    // was written readable by everyone on the machine.
    void fileIsTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("existsOpen");
        QTest::newRow("written for the first time") << false;
        QTest::newRow("a file others could read") << true;
    }
    void fileIsTheOwnersAlone()
    {
        QFETCH(bool, existsOpen);
        const QString path = QSettings().fileName();
        // Without the file, the first row has its first setFlag create it.
        QFile::remove(path);
        if (existsOpen) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // Adds the read bits for group and others: a file made as 0600 becomes 0644.
            QVERIFY(file.setPermissions(file.permissions() | QFile::ReadGroup | QFile::ReadOther));
        }
        // The six bits that must be clear. A mode of 0644 leaves 0044 under this mask and fails,
        // 0600 leaves nothing.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // Writes true, then false, so the second pass is a real change too and shows that the mode
        // holds beyond the first write.
        for (int write = 0; write < 2; ++write) {
            Preferences::shared().setFlag(QStringLiteral("onboarding.tour.ada@example.com"),
                                          write == 0);
            // No event loop runs in between, so setFlag must have reached the disk by itself. A
            // missing file would also report no permissions and slip through the next check.
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
            QVERIFY(QFile::permissions(path).testFlag(QFile::ReadOwner));
        }
        // Removing a key changes the file as well, so the mode is checked once more.
        Preferences::shared().remove(QStringLiteral("onboarding.tour.ada@example.com"));
        QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
    }

    void numbersStoredAsTextStillRead()
    {
        // Written past the setter to get text into the store. "7" reads as 7; "soon" is no number
        // and reads as the default 1, not as the 0 a failed conversion gives.
        QSettings().setValue(QStringLiteral("homePeriod"), QStringLiteral("7"));
        QCOMPARE(Preferences::shared().homePeriod(), 7);
        QSettings().setValue(QStringLiteral("homePeriod"), QStringLiteral("soon"));
        QCOMPARE(Preferences::shared().homePeriod(), 1);
    }
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
