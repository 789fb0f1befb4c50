#include "FakeBackend.h"
#include "GroupedForm.h"
#include "HomeFixture.h"
#include "Preferences.h"
#include "SettingsView.h"
#include "ShellFixture.h"
#include "SystemLook.h"
#include "Text.h"
#include "Theme.h"
#include "ToggleSwitch.h"
#include "Updates.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class SettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        SystemLook::capture();
        QApplication::setPalette(Theme::palette());
    }
    void init()
    {
        resetSettings();
        m_desktop = std::make_unique<FakeDesktop>();
        m_session = makeSession();
        m_updates = std::make_unique<Updates>(Updates::Config{});
    }
    void cleanup()
    {
        m_updates.reset();
        m_session.reset();
        m_desktop.reset();
    }

    // Who is signed in and the button that leaves: the sample account leaves as "Leave sample
    // data", a signed-out window has nothing to sign out of, and the starting phase still
    // lets the user sign out. A later change of phase shows at once.
    void account_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("sample account") << "demo"
                                        << "Sample data"
                                        << "Leave sample data" << true;
        QTest::newRow("signed in") << "signedIn:ada@example.com"
                                   << "ada@example.com"
                                   << "Sign out" << true;
        QTest::newRow("signed out") << "signedOut"
                                    << "Not signed in"
                                    << "Sign out" << false;
        QTest::newRow("starting") << "starting"
                                  << "Not signed in"
                                  << "Sign out" << true;
    }
    void account()
    {
        QFETCH(QString, phase);
        QFETCH(QString, account);
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        const QString other
            = phase == u"demo" ? QStringLiteral("signedOut") : QStringLiteral("demo");
        m_session->setPhase(phaseNamed(other));
        SettingsView view(*m_session, *m_updates);
        m_session->setPhase(phaseNamed(phase));
        QCOMPARE(view.accountText(), account);
        QCOMPARE(view.signOutButton()->text(), button);
        QCOMPARE(view.signOutButton()->isEnabled(), enabled);
    }

    // Leaving the sample account ends in the signed-out phase, which the window then shows.
    void leaveSampleData()
    {
        m_session->setPhase(Phase::demo());
        SettingsView view(*m_session, *m_updates);
        QTest::mouseClick(view.signOutButton(), Qt::LeftButton);
        QVERIFY(waitUntil([this] { return m_session->phase().kind() == Phase::Kind::signedOut; }));
        QCOMPARE(view.accountText(), QStringLiteral("Not signed in"));
        QVERIFY(!view.signOutButton()->isEnabled());
    }

    // The menu bar switch and the automatic-check switch write their preferences at once and
    // follow writes made elsewhere (the tray icon, another window).
    void switches_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("menu bar icon") << Preferences::menuBarIconKey;
        QTest::newRow("automatic update checks") << Preferences::automaticUpdateChecksKey;
    }
    void switches()
    {
        QFETCH(QString, key);
        SettingsView view(*m_session, *m_updates);
        ToggleSwitch *toggle
            = key == Preferences::menuBarIconKey ? view.menuBarToggle() : view.automaticToggle();
        const auto stored = [&] { return Preferences::shared().value(key, true).toBool(); };
        QVERIFY(toggle->isChecked());
        QSignalSpy changed(&Preferences::shared(), &Preferences::changed);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!stored());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.constFirst().at(0).toString(), key);
        Preferences::shared().setValue(key, true);
        QVERIFY(toggle->isChecked());
        // Following the write elsewhere writes nothing back.
        QCOMPARE(changed.size(), 2);
    }

    // The intro picker shows the stored style; a value it does not know selects nothing;
    // choosing an option stores its value.
    void introPicker_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("nothing stored") << QVariant() << 0;
        QTest::newRow("auto") << QVariant("auto") << 0;
        QTest::newRow("full") << QVariant("full") << 1;
        QTest::newRow("off") << QVariant("off") << 2;
        QTest::newRow("an unknown value") << QVariant("Full") << -1;
    }
    void introPicker()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, index);
        if (stored.isValid())
            Preferences::shared().setValue(Preferences::introStyleKey, stored);
        SettingsView view(*m_session, *m_updates);
        QComboBox *picker = view.introPicker();
        QCOMPARE(picker->currentIndex(), index);
        QStringList texts;
        for (int i = 0; i < picker->count(); ++i)
            texts.append(picker->itemText(i));
        QCOMPARE(texts, (QStringList{"Full once a day, short otherwise", "Always full", "Off"}));
        // As the user picks "Off" from the list.
        picker->setCurrentIndex(2);
        Q_EMIT picker->activated(2);
        QCOMPARE(Preferences::shared().introStyle(), QStringLiteral("off"));
    }

    // The Latest row follows what is known of the newest version; "Check now" waits while no
    // check can start.
    void latest()
    {
        FakeBackend backend;
        Updates::Config config;
        config.feed = QUrl(backend.url().toString() + QStringLiteral("/appcast.xml"));
        config.installedVersion = QStringLiteral("1.0.0");
        m_updates = std::make_unique<Updates>(config);
        SettingsView view(*m_session, *m_updates);
        QCOMPARE(view.latestText(), QStringLiteral("Not checked yet"));
        QVERIFY(view.installButton()->isHidden());
        QVERIFY(view.checkNowButton()->isEnabled());
        m_updates->look();
        QCOMPARE(view.latestText(), QStringLiteral("Checking…"));
        QVERIFY(!view.checkNowButton()->isEnabled());
        m_updates->noUpdateFound();
        QCOMPARE(view.latestText(), QStringLiteral("You have it"));
        m_updates->updateFound({QStringLiteral("1.4"), {}, {}});
        QCOMPARE(view.latestText(), QString());
        QVERIFY(!view.installButton()->isHidden());
        QCOMPARE(view.installButton()->text(),
                 QStringLiteral("Install ") + Text::isolate(u"1.4"_qs));
        QVERIFY(waitUntil([this] { return m_updates->canCheck(); }));
        QVERIFY(view.checkNowButton()->isEnabled());
        QTest::mouseClick(view.installButton(), Qt::LeftButton);
        QVERIFY(m_updates->dialog());
        m_updates.reset();
    }

    // Without a feed no check can ever start, so "Check now" stays off.
    void noFeed()
    {
        SettingsView view(*m_session, *m_updates);
        QVERIFY(!view.checkNowButton()->isEnabled());
        QCOMPARE(view.installedText(),
                 Updates::version() + QStringLiteral(" (build ") + Updates::build()
                     + QStringLiteral(")"));
    }

    // Each opening of the window asks quietly for the newest version.
    void openingProbes()
    {
        FakeBackend backend;
        Updates::Config config;
        config.feed = QUrl(backend.url().toString() + QStringLiteral("/appcast.xml"));
        m_updates = std::make_unique<Updates>(config);
        SettingsView view(*m_session, *m_updates);
        QCOMPARE(m_updates->latest(), Updates::Latest::unknown());
        view.show();
        QCOMPARE(m_updates->latest(), Updates::Latest::checking());
        m_updates.reset();
    }

    // The window for the sample account at its natural size, in the desktop's look: the form
    // is 460 wide, its sections in order.
    void screenshot_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("update");
        QTest::newRow("sample account") << "demo" << false;
        QTest::newRow("signed in, update out") << "signedIn:ada@example.com" << true;
        QTest::newRow("signed out") << "signedOut" << false;
    }
    void screenshot()
    {
        QFETCH(QString, phase);
        QFETCH(bool, update);
        m_session->setPhase(phaseNamed(phase));
        if (update)
            m_updates->updateFound({QStringLiteral("1.4"), {}, {}});
        // As the app's Settings window holds it: a window as large as its content.
        QWidget window;
        SystemLook::apply(&window);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSizeConstraint(QLayout::SetFixedSize);
        auto *view = new SettingsView(*m_session, *m_updates, &window);
        column->addWidget(view);
        window.adjustSize();
        QCOMPARE(window.width(), SettingsView::formWidth);
        QStringList titles;
        for (const GroupedSection *section : view->sections())
            titles.append(section->title());
        QCOMPARE(titles, (QStringList{"Account", "App", "Updates", ""}));
        const QImage picture = window.grab().toImage();
        QCOMPARE(QColor(picture.pixel(2, 2)).rgb(),
                 SystemLook::palette().color(QPalette::Window).rgb());
        Home::keep(picture,
                   QStringLiteral("settings-")
                       + QString(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), '-')
                             .remove(QLatin1Char(',')));
    }

private:
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<SessionModel> m_session;
    std::unique_ptr<Updates> m_updates;
};

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
