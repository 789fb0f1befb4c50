// The app over the sample account with the keyboard alone and as a screen reader sees it:
// every Tab stop on screen and ringed, in reading order; Space and Return do what a click does;
// the figures, the picker and the limits read out with their values. With VELTO_SCREENSHOTS
// naming a folder, the focus look on a few controls is saved there.
#include "AppBus.h"
#include "ChoiceRow.h"
#include "FocusRing.h"
#include "KeyboardWalk.h"
#include "MainShell.h"
#include "RootView.h"
#include "ShellFixture.h"
#include "SupportCorner.h"
#include "SupportPanel.h"
#include "VeltoApp.h"
#include "WelcomeTour.h"

#include <QAccessible>
#include <QDir>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

namespace {

// Every text a reader finds under `iface`, as "name" or "name: value".
void readOut(QAccessibleInterface *iface, QStringList &out, int depth = 0)
{
    if (!iface || depth > 40 || iface->state().invisible)
        return;
    const QString name = iface->text(QAccessible::Name).trimmed();
    const QString value = iface->text(QAccessible::Value).trimmed();
    if (!name.isEmpty())
        out.append(value.isEmpty() ? name : name + QStringLiteral(": ") + value);
    for (int i = 0; i < iface->childCount(); ++i)
        readOut(iface->child(i), out, depth + 1);
}

// The first interface under `iface` with the name `name`.
QAccessibleInterface *named(QAccessibleInterface *iface, const QString &name, int depth = 0)
{
    if (!iface || depth > 40 || iface->state().invisible)
        return nullptr;
    if (iface->text(QAccessible::Name).trimmed() == name)
        return iface;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface *found = named(iface->child(i), name, depth + 1))
            return found;
    }
    return nullptr;
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Motion::shared().setOverride(true);
        m_app = startSampleAccount();
        QVERIFY(sampleAccountLoaded(*m_app));
        QMainWindow *window = m_app->mainWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    void cleanupTestCase()
    {
        m_app.reset();
        Motion::shared().setOverride(std::nullopt);
    }

    // From the window's start, Tab goes round the screen in reading order; each stop shows
    // on screen with its ring and has a name a reader says.
    void walk_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("order"); // stops that come in this order, others between
        const QStringList sidebar{"Home",
                                  "Inbox",
                                  "Campaigns",
                                  "New campaign",
                                  "Competitor commenters",
                                  "Hiring for RevOps",
                                  "Webinar follow-up",
                                  "Sample account",
                                  "Settings"};
        QTest::newRow("home") << "home"
                              << sidebar + QStringList{"Period",         "Waiting for you",
                                                       "Open the Inbox", "Maya Lindqvist",
                                                       "Samir Haddad",   "Message Velto support"};
        QTest::newRow("inbox") << "inbox"
                               << sidebar
                + QStringList{"Check for replies (Ctrl+R)", "Search conversations", "Show",
                              "Conversations", "Message Velto support"};
    }
    void walk()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, order);
        showSection(section);
        const auto stops = walkFromStart();
        const QStringList names = KeyboardWalk::names(stops);
        qsizetype at = -1;
        for (const QString &name : order) {
            const qsizetype found = names.indexOf(name, at + 1);
            QVERIFY2(found > at,
                     qPrintable(name + QStringLiteral(" out of order in: ")
                                + names.join(QStringLiteral(" | "))));
            at = found;
        }
        QStringList unseen = KeyboardWalk::unseen(stops);
        // The conversation column marks its focus by its selection alone.
        unseen.removeAll(QStringLiteral("Conversations (no ring)"));
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(", "))));
        for (const auto &stop : stops)
            QVERIFY2(stop.name != QString::fromLatin1(stop.widget->metaObject()->className())
                         && stop.name != stop.widget->objectName(),
                     qPrintable(stop.name + QStringLiteral(" has no name")));
    }

    // The Settings window and the open support panel, walked the same way: every stop on
    // screen, ringed and named.
    void panels_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("settings") << "Settings" << QStringList{"Leave sample data"};
        QTest::newRow("support panel")
            << "Message Velto support" << QStringList{"Close", "Write a message…"};
    }
    void panels()
    {
        QFETCH(QString, opener);
        QFETCH(QStringList, order);
        showSection(QStringLiteral("home"));
        QVERIFY(tabTo(opener));
        KeyboardWalk::press(Qt::Key_Return);
        QWidget *window = m_app->mainWindow();
        if (opener == u"Settings") {
            QVERIFY(waitUntil([this] {
                return m_app->settingsWindow() && m_app->settingsWindow()->isVisible();
            }));
            window = m_app->settingsWindow();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        } else {
            auto *corner = window->findChild<SupportCorner *>();
            QVERIFY(waitUntil([corner] {
                return corner->panel()
                    && corner->panel()->isAncestorOf(QApplication::focusWidget());
            }));
        }
        QList<KeyboardWalk::Stop> stops = KeyboardWalk::walk();
        if (opener != u"Settings") {
            // The panel is not modal: the walk goes on through the page, partly under it.
            auto *panel = window->findChild<SupportCorner *>()->panel();
            stops.removeIf([panel](const KeyboardWalk::Stop &stop) {
                return !panel->isAncestorOf(stop.widget);
            });
        }
        const QStringList names = KeyboardWalk::names(stops);
        for (const QString &name : order)
            QVERIFY2(names.contains(name), qPrintable(names.join(QStringLiteral(" | "))));
        const QStringList unseen = KeyboardWalk::unseen(stops);
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(", "))));
        for (const auto &stop : stops)
            QVERIFY2(stop.name != QString::fromLatin1(stop.widget->metaObject()->className()),
                     qPrintable(stop.name + QStringLiteral(" has no name")));
        // Escape closes the window or the panel; the window may go for good as it closes.
        const QPointer<QWidget> shown = window;
        KeyboardWalk::press(Qt::Key_Escape);
        if (opener == u"Settings") {
            QVERIFY(waitUntil([shown] { return !shown || !shown->isVisible(); }));
            m_app->mainWindow()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_app->mainWindow()));
        } else {
            auto *corner = shown->findChild<SupportCorner *>();
            QVERIFY(waitUntil([corner] { return corner->panel() == nullptr; }));
        }
    }

    // Space or Return on a stop does what its click does.
    void activate_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after"); // the section shown, or "support", "settings"
        QTest::newRow("sidebar row, Space") << "home"
                                            << "Inbox" << int(Qt::Key_Space) << "inbox";
        QTest::newRow("sidebar row, Return") << "inbox"
                                             << "Home" << int(Qt::Key_Return) << "home";
        QTest::newRow("figure, Return") << "home"
                                        << "Waiting for you" << int(Qt::Key_Return) << "inbox";
        QTest::newRow("text button, Space") << "home"
                                            << "Open the Inbox" << int(Qt::Key_Space) << "inbox";
        QTest::newRow("support bubble, Return")
            << "home"
            << "Message Velto support" << int(Qt::Key_Return) << "support";
        QTest::newRow("settings, Space") << "home"
                                         << "Settings" << int(Qt::Key_Space) << "settings";
    }
    void activate()
    {
        QFETCH(QString, section);
        QFETCH(QString, stop);
        QFETCH(int, key);
        QFETCH(QString, after);
        showSection(section);
        QVERIFY(tabTo(stop));
        KeyboardWalk::press(Qt::Key(key));
        if (after == u"support") {
            auto *corner = m_app->mainWindow()->findChild<SupportCorner *>();
            QVERIFY(corner && waitUntil([corner] { return corner->panel() != nullptr; }));
            // Escape closes the panel, and the keys go back to the bubble that opened it.
            QVERIFY(waitUntil(
                [corner] { return corner->panel()->isAncestorOf(QApplication::focusWidget()); }));
            KeyboardWalk::press(Qt::Key_Escape);
            QVERIFY(waitUntil([corner] { return corner->panel() == nullptr; }));
            QCOMPARE(KeyboardWalk::nameOf(QApplication::focusWidget()), stop);
        } else if (after == u"settings") {
            QVERIFY(waitUntil([this] {
                return m_app->settingsWindow() && m_app->settingsWindow()->isVisible();
            }));
            m_app->settingsWindow()->close();
            m_app->mainWindow()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_app->mainWindow()));
        } else {
            QVERIFY(waitUntil([this, after] { return screen()->objectName() == after; }));
        }
    }

    // Home's period picker: the arrows pick the next period at once, as a click on it does.
    void periodPicker()
    {
        showSection(QStringLiteral("home"));
        QVERIFY(tabTo(QStringLiteral("Period")));
        auto *picker = qobject_cast<ChoiceRow *>(QApplication::focusWidget());
        QVERIFY(picker);
        const int before = picker->currentIndex();
        KeyboardWalk::press(Qt::Key_Right);
        QCOMPARE(picker->currentIndex(), before + 1);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(picker);
        QVERIFY(iface->child(before + 1)->state().checked);
        QVERIFY(!iface->child(before)->state().checked);
        KeyboardWalk::press(Qt::Key_Left);
        QCOMPARE(picker->currentIndex(), before);
    }

    // What a reader finds on each screen: its texts with their values; every focusable
    // control has a name.
    void readerTree_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("home") << "home" << QStringList{"Home",     "Period",
                                                       "Today",    "Waiting for you",
                                                       "Activity", "Connection requests",
                                                       "Messages", "Maya Lindqvist"};
        QTest::newRow("inbox") << "inbox"
                               << QStringList{"Inbox", "Search conversations", "Conversations"};
    }
    void readerTree()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, texts);
        showSection(section);
        QStringList read;
        readOut(QAccessible::queryAccessibleInterface(m_app->mainWindow()), read);
        for (const QString &text : texts) {
            const bool found = std::any_of(read.cbegin(), read.cend(), [&](const QString &line) {
                return line == text || line.startsWith(text + QStringLiteral(": "));
            });
            QVERIFY2(found,
                     qPrintable(text + QStringLiteral(" not read in: ")
                                + read.join(QStringLiteral(" | "))));
        }
        for (QWidget *widget : m_app->mainWindow()->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(iface);
            QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty()
                         || qobject_cast<QScrollArea *>(widget),
                     qPrintable(QStringLiteral("unnamed ")
                                + QString::fromLatin1(widget->metaObject()->className()) + u' '
                                + widget->objectName()));
        }
    }

    // Home's figures, limits and heat map read as their values.
    void homeValues()
    {
        showSection(QStringLiteral("home"));
        QStringList read;
        readOut(QAccessible::queryAccessibleInterface(m_app->mainWindow()), read);
        const auto has = [&](const QRegularExpression &pattern) {
            return std::any_of(read.cbegin(), read.cend(),
                               [&](const QString &line) { return pattern.match(line).hasMatch(); });
        };
        QVERIFY2(has(QRegularExpression(QStringLiteral("^Connection requests: \\d+ of \\d+$"))),
                 qPrintable(read.join(u'|')));
        QVERIFY(has(QRegularExpression(QStringLiteral("^Messages: \\d+ of \\d+$"))));
        QVERIFY(has(QRegularExpression(
            QStringLiteral("^[\\d,]+ actions in the last year, \\d+-day streak$"))));
        QVERIFY(has(QRegularExpression(QStringLiteral("^Waiting for you: \\d+$"))));
    }

    // The desktop's reader bridge passes on a value only for numbers: a figure's words reach a
    // reader in the description it hears after the name.
    void readersHearValues_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"Sent today", "Accepted", "Replied", "Waiting for you",
                                 "Connection requests", "Messages"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void readersHearValues()
    {
        QFETCH(QString, name);
        showSection(QStringLiteral("home"));
        QAccessibleInterface *figure
            = named(QAccessible::queryAccessibleInterface(m_app->mainWindow()), name);
        QVERIFY2(figure, qPrintable(name));
        const QString value = figure->text(QAccessible::Value);
        QVERIFY2(!value.isEmpty(), qPrintable(name));
        QVERIFY2(figure->text(QAccessible::Description).startsWith(value),
                 qPrintable(figure->text(QAccessible::Description)));
    }

    // The welcome tour's painted page reads as its title and words, and follows the page.
    void tourReads()
    {
        showSection(QStringLiteral("home"));
        MainShell *shell = m_app->rootView()->shell();
        Q_EMIT AppBus::shared().showTour();
        QVERIFY(waitUntil([shell] { return shell->tourOpen(); }));
        auto *tour = shell->findChild<WelcomeTour *>();
        QVERIFY(tour && waitUntil([tour] { return tour->isVisible(); }));
        for (int page = 0; page < 2; ++page) {
            if (page > 0)
                tour->go(page);
            const WelcomeTour::Page &shown = WelcomeTour::pages().at(page);
            QAccessibleInterface *text
                = named(QAccessible::queryAccessibleInterface(tour), shown.title);
            QVERIFY2(text, qPrintable(shown.title));
            QCOMPARE(text->text(QAccessible::Description), shown.body);
            QVERIFY(named(
                QAccessible::queryAccessibleInterface(tour),
                QStringLiteral("Page %1 of %2").arg(page + 1).arg(WelcomeTour::pages().size())));
        }
        KeyboardWalk::press(Qt::Key_Escape);
        QVERIFY(waitUntil([shell] { return !shell->tourOpen(); }));
    }

    // The welcome tour holds the keys over the screen: Tab stays in it, and Escape still
    // closes it after the window was hidden and shown again.
    void tourKeepsKeys()
    {
        showSection(QStringLiteral("home"));
        QMainWindow *window = m_app->mainWindow();
        MainShell *shell = m_app->rootView()->shell();
        Q_EMIT AppBus::shared().showTour();
        QVERIFY(waitUntil([shell] { return shell->tourOpen(); }));
        auto *tour = shell->findChild<WelcomeTour *>();
        QVERIFY(tour && waitUntil([tour] { return tour->isVisible(); }));
        const auto inTour = [tour] {
            const QWidget *focus = QApplication::focusWidget();
            return focus && (focus == tour || tour->isAncestorOf(focus));
        };
        QVERIFY(waitUntil(inTour));
        KeyboardWalk::tab();
        for (const auto &stop : KeyboardWalk::walk())
            QVERIFY2(tour->isAncestorOf(stop.widget), qPrintable(stop.name));

        window->hide();
        QCoreApplication::processEvents();
        window->show();
        // The offscreen platform keeps its focus window through the hide, so the activation a
        // desktop gives a window shown again is made here.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY2(waitUntil(inTour), qPrintable(KeyboardWalk::nameOf(QApplication::focusWidget())));
        KeyboardWalk::tab();
        QVERIFY(inTour());
        KeyboardWalk::press(Qt::Key_Escape);
        QVERIFY(waitUntil([shell] { return !shell->tourOpen(); }));
        QCOMPARE(screen()->objectName(), QStringLiteral("home"));
    }

    // The focus look on a sidebar button, the period pill, a figure and a row, for the eye.
    void focusLook_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("file");
        QTest::newRow("button") << "New campaign"
                                << "focus-button";
        QTest::newRow("pill") << "Period"
                              << "focus-pill";
        QTest::newRow("figure") << "Waiting for you"
                                << "focus-figure";
        QTest::newRow("row") << "Maya Lindqvist"
                             << "focus-row";
        QTest::newRow("bubble") << "Message Velto support"
                                << "focus-bubble";
    }
    void focusLook()
    {
        QFETCH(QString, stop);
        QFETCH(QString, file);
        showSection(QStringLiteral("home"));
        QVERIFY(tabTo(stop));
        FocusRing *ring = FocusRing::shown();
        QVERIFY(ring);
        QVERIFY(KeyboardWalk::ringPainted(ring->control()));
        const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QWidget *window = m_app->mainWindow();
        const QRect around = QRect(ring->mapTo(window, QPoint(0, 0)), ring->size())
                                 .adjusted(-24, -16, 24, 16)
                                 .intersected(window->rect());
        const QImage image = window->grab(around).toImage();
        QVERIFY(image.scaled(image.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
                    .save(QDir(folder).filePath(file + QStringLiteral(".png"))));
    }

private:
    QWidget *screen() const { return m_app->rootView()->shell()->currentScreen(); }

    // `section` is the screen's name: "home" or "inbox".
    void showSection(const QString &section)
    {
        Q_EMIT AppBus::shared().showSection(section == u"home" ? QStringLiteral("today") : section);
        QVERIFY(waitUntil([this, section] {
            return screen() && screen()->objectName() == section && screen()->isVisible();
        }));
        // The screen that was is gone once the swap has ended.
        for (const char *other : {"home", "inbox"})
            if (section != QLatin1String(other))
                QVERIFY(waitUntil([this, other] {
                    const auto found
                        = m_app->mainWindow()->findChildren<QWidget *>(QString::fromLatin1(other));
                    return std::none_of(found.cbegin(), found.cend(),
                                        [](QWidget *w) { return w->isVisible(); });
                }));
        QCoreApplication::processEvents();
    }

    // The stops from the top of the window, as a first Tab there meets them.
    QList<KeyboardWalk::Stop> walkFromStart()
    {
        QWidget *window = m_app->mainWindow();
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        window->setFocus(Qt::OtherFocusReason);
        KeyboardWalk::tab();
        return KeyboardWalk::walk();
    }

    bool tabTo(const QString &name)
    {
        const auto stops = walkFromStart();
        for (const auto &stop : stops) {
            if (stop.name != name)
                continue;
            for (int i = 0; i < 80 && KeyboardWalk::focus() != stop.widget; ++i)
                KeyboardWalk::tab();
            if (KeyboardWalk::focus() != stop.widget)
                qWarning() << "stuck on" << KeyboardWalk::nameOf(KeyboardWalk::focus()) << "for"
                           << name << "in" << KeyboardWalk::names(stops);
            return KeyboardWalk::focus() == stop.widget;
        }
        qWarning() << "no" << name << "in" << KeyboardWalk::names(stops);
        return false;
    }

    std::unique_ptr<VeltoApp> m_app;
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
