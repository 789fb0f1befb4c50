// The campaign list, a campaign's three tabs and the new-campaign sheet in the sample account,
// from the keyboard alone: each Tab stop is a control on screen wearing a painted ring (or
// Qt's own focus look), the keys do what a click does, and a screen reader hears the rows,
// tabs and figures that are on screen.
#include "BlueButton.h"
#include "CampaignDetailView.h"
#include "CampaignOverview.h"
#include "CampaignStatus.h"
#include "CampaignTable.h"
#include "CampaignsView.h"
#include "DayChart.h"
#include "GhostButton.h"
#include "HomeFixture.h"
#include "KeyWalk.h"
#include "MoreMenu.h"
#include "Motion.h"
#include "NewCampaignSheet.h"
#include "PeopleChoice.h"
#include "PeoplePicker.h"
#include "PeriodChart.h"
#include "PillPicker.h"
#include "PlaybookCard.h"
#include "Preferences.h"
#include "SequenceCanvas.h"
#include "StartPage.h"
#include "StepBuilder.h"
#include "TabStrip.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Home;
using namespace KeyWalk;

namespace {

// Controls of Qt's own that draw their own focus look in the app's style.
bool stock(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPushButton *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w);
}

QString describe(QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' '
        + spoken(w);
}

void activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qFatal("the window did not take the keyboard");
}

// The focus on `w` as a Tab would put it.
void reach(QWidget *w)
{
    activate(w->window());
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

int indexOf(const QList<QWidget *> &stops, const QWidget *w)
{
    return int(stops.indexOf(const_cast<QWidget *>(w)));
}

} // namespace

class CampaignKeysTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::shared().setOverride(true);
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), true);
    }
    void init();
    void cleanup();

    void walk_data();
    void walk();
    void tableKeys();
    void metricTabs();
    void campaignTabs();
    void sheetKeys();
    void accessibleTree();

private:
    CampaignsView &view() { return *m_view; }
    void showList();
    CampaignDetailView *openCampaign(CampaignDetailView::Tab tab);
    NewCampaignSheet *openSheet();
    NewCampaignSheet *waitForSheet();
    FakeClock &clock() { return m_desktop->clock; }

    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Account> m_account;
    std::unique_ptr<Host> m_host;
    CampaignsView *m_view = nullptr;
};

void CampaignKeysTest::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    m_account = Account::sample();
    m_account->load(clock());
    m_view = new CampaignsView(*m_account->store);
    m_host = std::make_unique<Host>(m_view, QSize(1240, 860));
    m_host->show();
    activate(m_host.get());
    QVERIFY(runUntil(clock(), [&] { return view().chart()->summary().has_value(); }));
    settle();
}

void CampaignKeysTest::cleanup()
{
    if (QDialog *sheet = m_view ? m_view->sheet() : nullptr)
        delete sheet;
    m_host.reset();
    m_view = nullptr;
    m_account.reset();
    m_desktop.reset();
}

CampaignDetailView *CampaignKeysTest::openCampaign(CampaignDetailView::Tab tab)
{
    view().setOpenID(QStringLiteral("c1"));
    CampaignDetailView *detail = view().detail();
    if (!detail)
        return nullptr;
    detail->setTab(tab);
    const auto ready = [&] {
        return detail->tabView() && detail->tabView()->isVisible()
            && (tab != CampaignDetailView::Tab::people
                || detail->tabView()->findChildren<QWidget *>().size() > 40);
    };
    // The content comes in on a short real delay, the sample account's answers on the clock.
    for (int i = 0; i < 300 && !ready(); ++i) {
        QTest::qWait(5);
        clock().advance(20ms);
        settle();
    }
    settle();
    return ready() ? detail : nullptr;
}

NewCampaignSheet *CampaignKeysTest::waitForSheet()
{
    auto *sheet = qobject_cast<NewCampaignSheet *>(view().sheet());
    if (!sheet)
        return nullptr;
    // The page area comes in after a short real delay.
    for (int i = 0; i < 300 && !(sheet->pageView() && sheet->start()); ++i) {
        QTest::qWait(5);
        settle();
    }
    settle();
    activate(sheet);
    return sheet->start() ? sheet : nullptr;
}

NewCampaignSheet *CampaignKeysTest::openSheet()
{
    view().openNewCampaign();
    return waitForSheet();
}

void CampaignKeysTest::walk_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *screen :
         {"campaign list", "campaign steps", "campaign people", "campaign overview",
          "new campaign start", "new campaign steps", "new campaign review"})
        QTest::newRow(screen) << QString::fromLatin1(screen);
}

// Every stop of a round of Tab is a control on screen, named, and marked where keys go.
void CampaignKeysTest::walk()
{
    QFETCH(QString, screen);
    QWidget *window = m_host.get();
    QWidget *start = nullptr;
    QList<QWidget *> expected; // some stops, in the order Tab must reach them
    if (screen == u"campaign list") {
        start = view().pills();
        expected = {view().pills(), view().newButton(), view().chart(), view().chart()->picker(),
                    view().table()};
    } else if (screen.startsWith(u"campaign ")) {
        const auto tab = screen.endsWith(u"steps") ? CampaignDetailView::Tab::steps
            : screen.endsWith(u"people")           ? CampaignDetailView::Tab::people
                                                   : CampaignDetailView::Tab::overview;
        CampaignDetailView *detail = openCampaign(tab);
        QVERIFY(detail);
        start = detail->findChild<QWidget *>(QStringLiteral("campaign.back"));
        expected = {start, detail->addPeopleButton(), detail->moreMenu(), detail->tabStrip()};
        if (tab == CampaignDetailView::Tab::steps) {
            auto *editor = static_cast<StepBuilder *>(detail->tabView());
            expected << editor->canvas()->tabStops().value(1);
        }
    } else {
        NewCampaignSheet *sheet = openSheet();
        QVERIFY(sheet);
        window = sheet;
        if (screen.endsWith(u"steps") || screen.endsWith(u"review")) {
            reach(sheet->start()->cards().value(1));
            QTest::keyClick(focused(), Qt::Key_Space); // picks, as a click does
            QCOMPARE(sheet->playbookID(), sheet->start()->cards().value(1)->cardID());
            QTest::keyClick(focused(), Qt::Key_Return); // Continue
            QTRY_COMPARE(sheet->page(), 1);
            if (screen.endsWith(u"review")) {
                QTest::keyClick(focused(), Qt::Key_Return);
                QTRY_COMPARE(sheet->page(), 2);
                sheet->picker()->setSource(PeoplePicker::Source::later);
                QTest::keyClick(focused(), Qt::Key_Return);
                QTRY_COMPARE(sheet->page(), 3);
            }
            QTest::qWait(50);
            settle();
        }
        start = sheet->cancelButton();
        expected = {sheet->cancelButton(),
                    // With people to come later, the review saves a draft.
                    sheet->page() == 3 ? static_cast<QWidget *>(sheet->draftButton())
                                       : sheet->continueButton()};
        if (screen.endsWith(u"start")) {
            start = sheet->start()->nameField();
            // Continue waits for a playbook.
            expected = {start, sheet->start()->cards().first(), sheet->cancelButton()};
        }
    }
    QVERIFY(start);
    reach(start);
    const QList<QWidget *> stops = round(window);
    QVERIFY(stops.size() >= expected.size());
    if (qEnvironmentVariableIsSet("VELTO_WALK")) {
        for (QWidget *w : stops)
            qDebug() << describe(w);
    }
    int last = -1;
    for (QWidget *w : std::as_const(expected)) {
        QVERIFY(w);
        const int at = indexOf(stops, w);
        QVERIFY2(at >= 0, qPrintable(describe(w)));
        QVERIFY2(at > last, qPrintable(describe(w)));
        last = at;
    }
    for (QWidget *w : std::as_const(stops)) {
        w->setFocus(Qt::TabFocusReason);
        QVERIFY2(w->isVisible() && !w->visibleRegion().isEmpty(), qPrintable(describe(w)));
        if (stock(w))
            continue;
        QVERIFY2(FocusRing::isAttached(w), qPrintable(describe(w)));
        QVERIFY2(FocusRing::shown() && FocusRing::shown()->control() == w, qPrintable(describe(w)));
        QVERIFY2(ringPainted(w), qPrintable(describe(w)));
        QVERIFY2(!spoken(w).isEmpty(), qPrintable(describe(w)));
    }
}

// The table is a list for the keys: Up/Down move the row, Return opens it, the menu key and
// Shift+F10 give its menu, Escape closes that and the focus is back on the table.
void CampaignKeysTest::tableKeys()
{
    CampaignTable *table = view().table();
    QVERIFY(table->rows().size() >= 3);
    reach(table);
    QCOMPARE(table->currentRow(), 0);
    QVERIFY(ringPainted(table));
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Up);
    QCOMPARE(table->currentRow(), 1);
    QTest::keyClick(table, Qt::Key_End);
    QCOMPARE(table->currentRow(), int(table->rows().size()) - 1);
    QTest::keyClick(table, Qt::Key_Home);
    QCOMPARE(table->currentRow(), 0);
    QVERIFY(ringPainted(table));
    keep(m_host->grab().toImage(), QStringLiteral("focus-table-row"));

    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QTest::keyClick(table, key, modifiers);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Open"));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_COMPARE(m_host->focusWidget(), table);
        activate(m_host.get());
    }

    // Return opens the row the keys are on, as a click on it does.
    QTest::keyClick(table, Qt::Key_Down);
    const QString id = table->rows().at(1).campaign.id;
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(view().openID(), std::optional<QString>(id));
}

// The metric tabs take the focus and the arrows choose; a release picks only the tab that
// was pressed.
void CampaignKeysTest::metricTabs()
{
    PeriodChart *chart = view().chart();
    QWidget *tabs = chart->tabs();
    // The chart holds the focus for its tabs; the ring goes round the chosen one.
    reach(chart);
    QVERIFY(ringPainted(chart));
    chart->setMetric(PeriodChart::Metric::replies);
    QTest::keyClick(chart, Qt::Key_Left);
    QCOMPARE(chart->selectedMetric(), PeriodChart::Metric::messages);
    QTest::keyClick(chart, Qt::Key_Home);
    QCOMPARE(chart->selectedMetric(), PeriodChart::Metric::invites);
    QVERIFY(ringPainted(chart));
    QVERIFY(FocusRing::shown()->ringArea().contains(
        chart->tabRect(PeriodChart::Metric::invites).center()));
    QAccessibleInterface *faces = QAccessible::queryAccessibleInterface(tabs);
    QVERIFY(faces->child(0)->state().focused);
    keep(m_host->grab().toImage(), QStringLiteral("focus-metric-tab"));

    const auto centre = [&](PeriodChart::Metric m) {
        return tabs->mapFrom(chart, chart->tabRect(m).center().toPoint());
    };
    QTest::mousePress(tabs, Qt::LeftButton, {}, centre(PeriodChart::Metric::invites));
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, centre(PeriodChart::Metric::replies));
    QCOMPARE(chart->selectedMetric(), PeriodChart::Metric::invites);
    QTest::mousePress(tabs, Qt::LeftButton, {}, centre(PeriodChart::Metric::accepted));
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, centre(PeriodChart::Metric::accepted));
    QCOMPARE(chart->selectedMetric(), PeriodChart::Metric::accepted);

    // The period picker answers the arrows as a click on a period does.
    reach(chart->picker());
    const StatsPeriod before = view().currentPeriod();
    QTest::keyClick(chart->picker(), Qt::Key_Right);
    QTRY_VERIFY(view().currentPeriod() != before);
}

// Steps, People and Overview: page tabs for the keys and for a screen reader.
void CampaignKeysTest::campaignTabs()
{
    CampaignDetailView *detail = openCampaign(CampaignDetailView::Tab::steps);
    QVERIFY(detail);
    TabStrip *strip = detail->tabStrip();
    reach(strip);
    QVERIFY(ringPainted(strip));
    keep(m_host->grab().toImage(), QStringLiteral("focus-campaign-tab"));
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(strip);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QCOMPARE(tabs->childCount(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tabs->child(i)->role(), QAccessible::PageTab);
        names << tabs->child(i)->text(QAccessible::Name);
    }
    QCOMPARE(names, (QStringList{"Steps", "People", "Overview"}));
    QVERIFY(tabs->child(0)->state().selected);

    QTest::keyClick(strip, Qt::Key_Right);
    QCOMPARE(detail->tab(), CampaignDetailView::Tab::people);
    QVERIFY(tabs->child(1)->state().selected);
    QVERIFY(!tabs->child(0)->state().selected);
    QVERIFY(ringPainted(strip));
    QTest::keyClick(strip, Qt::Key_End);
    QCOMPARE(detail->tab(), CampaignDetailView::Tab::overview);
    // The accessible action does what a click does.
    tabs->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(detail->tab(), CampaignDetailView::Tab::steps);
}

// The sheet: Return stays Continue wherever the focus is on a page, Escape is Cancel, and
// the focus comes back to "New campaign" when it closes.
void CampaignKeysTest::sheetKeys()
{
    reach(view().newButton());
    QTest::keyClick(view().newButton(), Qt::Key_Space);
    NewCampaignSheet *sheet = waitForSheet();
    QVERIFY(sheet);
    PlaybookCard *card = sheet->start()->cards().value(2);
    QVERIFY(card);
    reach(card);
    QTest::keyClick(card, Qt::Key_Space);
    QCOMPARE(sheet->playbookID(), card->cardID());
    QTest::keyClick(card, Qt::Key_Escape);
    QTRY_VERIFY(!view().sheet());
    QTRY_COMPARE(m_host->focusWidget(), static_cast<QWidget *>(view().newButton()));
}

// The accessible tree holds what the screen shows: each campaign's row with its status and
// figures, the chart's summary, the metric tabs with their totals.
void CampaignKeysTest::accessibleTree()
{
    CampaignTable *table = view().table();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(table);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), int(table->rows().size()));
    for (int i = 0; i < table->rows().size(); ++i) {
        const Campaign &campaign = table->rows().at(i).campaign;
        QAccessibleInterface *row = list->child(i);
        QCOMPARE(row->role(), QAccessible::ListItem);
        const QString name = row->text(QAccessible::Name);
        QVERIFY2(name.startsWith(campaign.name + u','), qPrintable(name));
        const QString status = CampaignStatus::look(campaign.status).label;
        QVERIFY2(!status.isEmpty()
                     && name.contains(QStringLiteral(", ") + status + QStringLiteral(", ")),
                 qPrintable(name));
        QVERIFY2(name.contains(QStringLiteral("%1 people").arg(campaign.counts.total)),
                 qPrintable(name));
        QVERIFY2(name.contains(QStringLiteral(" actions in 14 days")), qPrintable(name));
        QVERIFY(!row->rect().isEmpty());
        QCOMPARE(list->indexOfChild(row), i);
    }

    PeriodChart *chart = view().chart();
    chart->setMetric(PeriodChart::Metric::replies);
    const PeriodChart::Totals replies
        = PeriodChart::totals(chart->summary(), chart->selectedMetric());
    const QString summary = QStringLiteral("Replies, last %1 days: %2")
                                .arg(StatsPeriods::rawValue(chart->period()))
                                .arg(replies.current);
    QVERIFY2(chart->spokenSummary().startsWith(summary), qPrintable(chart->spokenSummary()));
    QCOMPARE(chart->chart()->accessibleName(), chart->spokenSummary());
    QCOMPARE(PeriodChart::spokenTotal({45, 27}), QStringLiteral("45, up 67 %"));
    QCOMPARE(PeriodChart::spokenTotal({9, 27}), QStringLiteral("9, down 67 %"));
    QCOMPARE(PeriodChart::spokenTotal({9, std::nullopt}), QStringLiteral("9"));

    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(chart->tabs());
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QCOMPARE(tabs->childCount(), 4);
    QCOMPARE(tabs->child(3)->text(QAccessible::Name), QStringLiteral("Replies"));
    QCOMPARE(tabs->child(3)->text(QAccessible::Value), PeriodChart::spokenTotal(replies));
    QVERIFY(tabs->child(3)->state().selected);
    QVERIFY(!tabs->child(0)->state().selected);

    // Every control the keyboard reaches has a name, on the list and on a campaign's tabs.
    const auto named = [&](QWidget *root) {
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(root) || w->focusProxy()
                || qobject_cast<QLineEdit *>(w))
                continue;
            QVERIFY2(!spoken(w).isEmpty(), qPrintable(describe(w)));
        }
    };
    named(m_host.get());
    for (const auto tab : {CampaignDetailView::Tab::steps, CampaignDetailView::Tab::people,
                           CampaignDetailView::Tab::overview}) {
        QVERIFY(openCampaign(tab));
        named(m_host.get());
    }
    // The overview's chart and its steps are read as the figures they draw.
    auto *overview = qobject_cast<CampaignOverview *>(view().detail()->tabView());
    QVERIFY(overview);
    QVERIFY(runUntil(clock(), [&] { return overview->showsChart(); }));
    const QStringList heard = texts(QAccessible::queryAccessibleInterface(overview));
    QVERIFY(std::any_of(heard.cbegin(), heard.cend(), [](const QString &text) {
        return text.startsWith(QStringLiteral("Last 30 days: ")) && text.endsWith(u"replies");
    }));
    QVERIFY(heard.contains(QStringLiteral("By step")));
}

QTEST_MAIN(CampaignKeysTest)
#include "tst_campaignkeys.moc"
