// Add people with the keyboard alone, in the sample account: each pane's stops on screen,
// ringed and named, and Escape closes the sheet.
#include "AddPeopleSheet.h"
#include "FocusRing.h"
#include "HomeFixture.h"
#include "KeyboardWalk.h"
#include "Motion.h"
#include "PeoplePicker.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace Home;
using Source = PeoplePicker::Source;

// Opens the sheet on the sample account afresh for each listed source, tabs through it and then
// checks the recorded stops: the wrap at both ends, that they can be seen, and their names. The
// look and the motion override are set once, before any sheet exists. The walk has to come first,
// since the later checks use the widgets and names it recorded, and Escape has to come last
// because it closes the sheet.
class TestPeopleKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt then uses separate test folders for its standard paths, so a run leaves the user's
        // own alone.
        QStandardPaths::setTestModeEnabled(true);
        KeyboardWalk::useAppLook();
        Motion::shared().setOverride(true);
    }
    // The override sits in a shared object, so it is taken back at the end.
    void cleanupTestCase() { Motion::shared().setOverride(std::nullopt); }

    void panes_data()
    {
        QTest::addColumn<Source>("source");
        for (const Source source : {Source::leads, Source::csv, Source::paste, Source::search,
                                    Source::salesNavigator, Source::post, Source::connections})
            QTest::newRow(qPrintable(PeoplePicker::title(source))) << source;
    }
    void panes()
    {
        QFETCH(Source, source);
        FakeDesktop desktop;
        // Declared before the sheet, which is given its store: locals go in reverse order, so the
        // store outlives the sheet.
        const auto account = Account::sample();
        account->load(desktop.clock);
        AddPeopleSheet sheet(*account->store, account->store->campaigns().first(), {});
        sheet.show();
        sheet.activateWindow();
        // Key presses need a focus widget, and there is none until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        PeoplePicker *picker = sheet.picker();

        picker->setSource(source);
        desktop.clock.advance(std::chrono::seconds(1));
        settle();
        KeyboardWalk::tab();
        const auto stops = KeyboardWalk::walk(400);
        // One ring through the sheet: from the footer Tab wraps to the first source, and
        // Shift+Tab from there goes back to the footer.
        QCOMPARE(KeyboardWalk::focus(), stops.constFirst().widget);
        // Above 0 covers two cases: -1, when the source was never reached, and 0, when no stop
        // comes before it and wrapAt - 1 below would be no index.
        const qsizetype wrapAt = KeyboardWalk::names(stops).indexOf(u"Velto leads"_qs);
        QVERIFY2(wrapAt > 0, qPrintable(KeyboardWalk::names(stops).join(u" | "_qs)));
        QWidget *footerEnd = stops.at(wrapAt - 1).widget;
        QVERIFY2(footerEnd->objectName().startsWith(u"sheet."_qs),
                 qPrintable(KeyboardWalk::names(stops).join(u" | "_qs)));
        // Focus is put straight on the first source, so that a single Shift+Tab tests the backward
        // wrap.
        stops.at(wrapAt).widget->setFocus(Qt::TabFocusReason);
        KeyboardWalk::tab(true);
        QCOMPARE(KeyboardWalk::focus(), footerEnd);
        const QStringList unseen = KeyboardWalk::unseen(stops);
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(", "))));
        // A name that only repeats the class or object name counts as none.
        for (const auto &stop : stops)
            QVERIFY2(stop.name != QString::fromLatin1(stop.widget->metaObject()->className())
                         && stop.name != stop.widget->objectName(),
                     qPrintable(stop.name + QStringLiteral(" has no name")));
        // The focus look on the paste field's card, for the eye.
        const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
        // Without the environment variable nothing is written.
        if (source == Source::paste && !folder.isEmpty()) {
            // The bound ends the loop if the field is never reached.
            for (int i = 0;
                 i < 400 && KeyboardWalk::nameOf(KeyboardWalk::focus()) != u"Profile links"; ++i)
                KeyboardWalk::tab();
            FocusRing *ring = FocusRing::shown();
            QVERIFY(ring);
            // The ring's place is turned into sheet coordinates and given a margin of 16 on each
            // side, then cut to the sheet: a ring at x = 10 would otherwise start the picture at
            // -6.
            const QRect around = QRect(ring->mapTo(&sheet, QPoint(0, 0)), ring->size())
                                     .adjusted(-16, -16, 16, 16)
                                     .intersected(sheet.rect());
            const QImage image = sheet.grab(around).toImage();
            QVERIFY(
                image.scaled(image.size() * 2).save(QDir(folder).filePath(u"focus-card.png"_qs)));
        }
        // Escape closes the sheet.
        KeyboardWalk::press(Qt::Key_Escape);
        QVERIFY(!sheet.isVisible());
    }
};

QTEST_MAIN(TestPeopleKeys)
#include "tst_peoplekeys.moc"
