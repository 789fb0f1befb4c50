#include "AppBus.h"
#include "Brand.h"
#include "FakeBackend.h"
#include "MenuBarFixture.h"
#include "MenuBarLabel.h"
#include "MenuBarPanel.h"
#include "Preferences.h"
#include "SystemLook.h"
#include "Text.h"
#include "Theme.h"
#include "TrayIcon.h"
#include "UpdateDialog.h"
#include "Updates.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace MenuBar;

Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

QStringList ids(const QList<MenuBarReplyRow *> &rows)
{
    QStringList out;
    for (const MenuBarReplyRow *row : rows)
        out.append(row->item().id);
    return out;
}

QImage tileOnly(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    VeltoTile::paint(painter, QRectF(0, 0, side, side), side);
    return image;
}

} // namespace

class MenuBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The desktop's look, taken before the dark palette, as the app takes it.
        SystemLook::capture();
        QApplication::setPalette(Theme::palette());
    }
    void init()
    {
        resetSettings();
        m_desktop = std::make_unique<FakeDesktop>();
        m_updates = std::make_unique<Updates>(Updates::Config{});
    }
    void cleanup()
    {
        m_updates.reset();
        m_desktop.reset();
    }

    // The header counts conversations with unread replies, not messages, and the tray picture
    // carries the same number.
    void unreadCount_data()
    {
        QTest::addColumn<QList<qint64>>("unread");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("badge");
        QTest::newRow("nothing unread") << QList<qint64>{0, 0} << "All read"
                                        << "";
        QTest::newRow("three replies in one conversation") << QList<qint64>{3, 0} << "1 unread"
                                                           << "1";
        QTest::newRow("twelve conversations") << QList<qint64>(12, 1) << "12 unread"
                                              << "12";
    }
    void unreadCount()
    {
        QFETCH(QList<qint64>, unread);
        QFETCH(QString, header);
        QFETCH(QString, badge);
        QList<InboxItem> inbox;
        for (qsizetype i = 0; i < unread.size(); ++i)
            inbox.append(conversation(QString::number(i), QStringLiteral("replied"), unread[i]));
        Account account(m_desktop->clock, inbox);
        MenuBarContent content(account.store(), *m_updates, {});
        QCOMPARE(content.headerText(), header);
        QCOMPARE(MenuBarLabel::countText(account.store().unreadCount()), badge);
    }

    // The panel lists the first four conversations in inbox order that have a reply: the state
    // says "replied" exactly, or a reply time is there.
    void latestReplies_data()
    {
        QTest::addColumn<QList<InboxItem>>("inbox");
        QTest::addColumn<QStringList>("listed");
        const QString replied = QStringLiteral("replied");
        const QString messaged = QStringLiteral("messaged");
        QList<InboxItem> six;
        for (const char *id : {"a", "b", "c", "d", "e", "f", "g"})
            six.append(
                conversation(QString::fromLatin1(id), id == QByteArray("b") ? messaged : replied));
        QTest::newRow("six qualify, the first four in order")
            << six << QStringList{"a", "c", "d", "e"};
        QTest::newRow("accepted with a reply time")
            << QList<InboxItem>{conversation("a", "accepted", 0, "2025-03-01T08:00:00Z"),
                                conversation("b", "accepted")}
            << QStringList{"a"};
        QTest::newRow("replied in other letters, no reply time")
            << QList<InboxItem>{conversation("a", "Replied"), conversation("b", replied)}
            << QStringList{"b"};
        QTest::newRow("nobody replied")
            << QList<InboxItem>{conversation("a", messaged), conversation("b", "invited")}
            << QStringList{};
    }
    void latestReplies()
    {
        QFETCH(QList<InboxItem>, inbox);
        QFETCH(QStringList, listed);
        Account account(m_desktop->clock, inbox);
        MenuBarContent content(account.store(), *m_updates, {});
        QCOMPARE(ids(content.rows()), listed);
        QCOMPARE(content.showsNoReplies(), listed.isEmpty());
    }

    // A row's name is bold with a blue dot only while the conversation has unread replies; a
    // conversation outside any campaign says so.
    void rowLooks_data()
    {
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<std::optional<QString>>("campaign");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<QString>("campaignText");
        QTest::newRow("unread") << qint64(2) << std::optional<QString>("Founders")
                                << int(QFont::Bold) << true << "Founders";
        QTest::newRow("read") << qint64(0) << std::optional<QString>("Founders")
                              << int(QFont::Medium) << false << "Founders";
        QTest::newRow("no campaign") << qint64(0) << std::optional<QString>() << int(QFont::Medium)
                                     << false << "One-off message";
    }
    void rowLooks()
    {
        QFETCH(qint64, unread);
        QFETCH(std::optional<QString>, campaign);
        QFETCH(int, weight);
        QFETCH(bool, dot);
        QFETCH(QString, campaignText);
        InboxItem item = conversation(QStringLiteral("a"), QStringLiteral("replied"), unread);
        item.campaignName = campaign;
        Account account(m_desktop->clock, QList<InboxItem>{item});
        MenuBarContent content(account.store(), *m_updates, {});
        QCOMPARE(content.rows().size(), 1);
        const MenuBarReplyRow *row = content.rows().constFirst();
        QCOMPARE(row->nameFont().weight(), QFont::Weight(weight));
        QCOMPARE(row->showsDot(), dot);
        QCOMPARE(row->campaignText(), campaignText);
        QVERIFY(!row->timeText().isEmpty());
    }

    // Times are set in tabular digits, so the unread dots of rows with different times stand in
    // one column.
    void dotsLineUp()
    {
        InboxItem early = conversation(QStringLiteral("a"), QStringLiteral("replied"), 1);
        early.lastAt = QStringLiteral("2025-03-05T09:11:00Z");
        InboxItem late = conversation(QStringLiteral("b"), QStringLiteral("replied"), 1);
        late.lastAt = QStringLiteral("2025-03-05T08:40:00Z");
        Account account(m_desktop->clock, QList<InboxItem>{early, late});
        MenuBarContent content(account.store(), *m_updates, {});
        QCOMPARE(content.rows().size(), 2);
        MenuBarReplyRow *first = content.rows().at(0);
        MenuBarReplyRow *second = content.rows().at(1);
        first->resize(320, first->sizeHint().height());
        second->resize(320, second->sizeHint().height());
        QVERIFY(first->timeText() != second->timeText());
        QCOMPARE(first->dotRect().left(), second->dotRect().left());
    }

    // The panel over the sample account, as the tray opens it, at its natural size.
    void sampleAccount()
    {
        Account account(m_desktop->clock);
        MenuBarPanel panel(*account.app, *m_updates);
        SystemLook::apply(&panel);
        m_updates->updateFound({QStringLiteral("1.4"), {}, {}});
        panel.adjustSize();
        MenuBarContent *content = panel.content();
        QVERIFY(content);
        const OrvaneStore &store = account.store();
        QVERIFY(store.unreadCount() > 0);
        QCOMPARE(content->headerText(), MenuBarContent::unreadText(store.unreadCount()));
        QStringList expected;
        for (const InboxItem &item : MenuBarContent::latestReplies(store.inbox()))
            expected.append(item.id);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(ids(content->rows()), expected);
        QCOMPARE(panel.width(), MenuBarContent::panelWidth);
        // The panel follows the desktop's light look, not the main window's dark one.
        const QImage picture = panel.grab().toImage();
        QCOMPARE(QColor(picture.pixel(picture.width() / 2, 3)).rgb(),
                 SystemLook::palette().color(QPalette::Window).rgb());
        Home::keep(picture, QStringLiteral("menubar-panel"));
        Home::keep(MenuBarLabel::image(store.unreadCount(), 64), QStringLiteral("menubar-icon-64"));
    }

    // The update row shows only while a newer version is known, between the replies and the
    // divider, and a click on it starts the user's check.
    void updateRow()
    {
        FakeBackend backend;
        Updates::Config config;
        config.feed = QUrl(backend.url().toString() + QStringLiteral("/appcast.xml"));
        config.installedVersion = QStringLiteral("1.0.0");
        m_updates = std::make_unique<Updates>(config);
        Account account(m_desktop->clock,
                        QList<InboxItem>{conversation("a", QStringLiteral("replied"), 1)});
        MenuBarContent content(account.store(), *m_updates, {});
        content.adjustSize();
        QVERIFY(!content.showsUpdate());
        m_updates->noUpdateFound();
        QVERIFY(!content.showsUpdate());
        m_updates->look();
        QCOMPARE(m_updates->latest(), Updates::Latest::checking());
        QVERIFY(!content.showsUpdate());
        m_updates->updateFound({QStringLiteral("1.4"), {}, {}});
        QVERIFY(content.showsUpdate());
        QCOMPARE(content.updateRow()->text(),
                 QStringLiteral("Update to Velto ") + Text::isolate(u"1.4"_qs));
        content.adjustSize();
        const QWidget *lastRow = content.rows().constLast();
        QVERIFY(content.updateRow()->y()
                > lastRow->mapTo(&content, QPoint(0, lastRow->height())).y());
        QVERIFY(content.updateRow()->geometry().bottom() < content.openButton()->y());
        // The probe still holds the feed; the user's check can start once it is done.
        QVERIFY(waitUntil([this] { return m_updates->canCheck(); }));
        QVERIFY(!m_updates->dialog());
        QTest::mouseClick(content.updateRow(), Qt::LeftButton);
        QVERIFY(m_updates->dialog());
        m_updates->noUpdateFound();
        QVERIFY(!content.showsUpdate());
        m_updates.reset();
    }

    // A reply brings the main window forward and asks the shell for that conversation; Open
    // Velto only brings the window. Either way the panel goes.
    void opening_data()
    {
        QTest::addColumn<int>("row"); // -1: Open Velto
        QTest::addColumn<QStringList>("posted");
        QTest::newRow("second reply") << 1 << QStringList{"b"};
        QTest::newRow("Open Velto") << -1 << QStringList{};
    }
    void opening()
    {
        QFETCH(int, row);
        QFETCH(QStringList, posted);
        Account account(m_desktop->clock,
                        QList<InboxItem>{conversation("a", QStringLiteral("replied"), 1),
                                         conversation("b", QStringLiteral("replied"))});
        const auto window = mainWindowStandIn();
        auto *panel = new MenuBarPanel(*account.app, *m_updates);
        QPointer<MenuBarPanel> alive(panel);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowFlag(Qt::Popup);
        panel->show();
        QSignalSpy asked(&AppBus::shared(), &AppBus::openConversation);
        QAbstractButton *target = row < 0
            ? static_cast<QAbstractButton *>(panel->content()->openButton())
            : panel->content()->rows().at(row);
        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(window->isVisible());
        QStringList got;
        for (const QList<QVariant> &call : asked)
            got.append(call.at(0).toString());
        QCOMPARE(got, posted);
        QVERIFY(waitUntil([&] { return !alive; }));
    }

    // The panel stands for the store of the moment: rebuilt when it is replaced, empty
    // without one.
    void followsTheStore()
    {
        Account account(m_desktop->clock, QList<InboxItem>{});
        MenuBarPanel panel(*account.app, *m_updates);
        QPointer<MenuBarContent> first = panel.content();
        QVERIFY(first);
        account.session->setPhase(Phase::signedOut());
        account.app->sync(*account.session);
        QVERIFY(!first);
        QVERIFY(!panel.content());
        account.session->setPhase(Phase::signedIn(QStringLiteral("ada@example.com")));
        account.app->sync(*account.session);
        QVERIFY(panel.content());
    }

    // Where the panel opens: beside the icon, or the pointer, or in the top right corner,
    // below its anchor in the upper half and above it in the lower half, and always on screen.
    void panelPosition_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<std::optional<QPoint>>("pointer");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("position");
        const QRect screen(0, 0, 1600, 1000);
        const QSize panel(300, 400);
        const std::optional<QPoint> none;
        QTest::newRow("icon in a top bar, near the right edge")
            << QRect(1500, 0, 24, 24) << none << panel << screen << QPoint(1292, 28);
        QTest::newRow("icon in a bottom bar")
            << QRect(800, 976, 24, 24) << none << panel << screen << QPoint(661, 572);
        QTest::newRow("pointer in the upper half, near the left edge")
            << QRect() << std::optional(QPoint(100, 50)) << panel << screen << QPoint(8, 55);
        QTest::newRow("pointer in the lower half")
            << QRect() << std::optional(QPoint(1000, 900)) << panel << screen << QPoint(850, 496);
        QTest::newRow("nothing known: the top right corner")
            << QRect() << none << panel << screen << QPoint(1292, 8);
        QTest::newRow("a second screen to the right")
            << QRect() << std::optional(QPoint(1700, 20)) << panel << QRect(1600, 0, 1920, 1080)
            << QPoint(1608, 25);
        QTest::newRow("a panel taller than the screen")
            << QRect() << std::optional(QPoint(100, 50)) << QSize(300, 1200) << screen
            << QPoint(8, 8);
    }
    void panelPosition()
    {
        QFETCH(QRect, icon);
        QFETCH(std::optional<QPoint>, pointer);
        QFETCH(QSize, panel);
        QFETCH(QRect, screen);
        QFETCH(QPoint, position);
        QCOMPARE(TrayIcon::panelPosition(icon, pointer, panel, screen), position);
    }

    // The panel is a popup, except where a popup cannot stand alone; there it is a window
    // that goes as soon as another one takes the focus.
    void panelWindow_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("popup");
        QTest::newRow("X11") << "xcb" << true;
        QTest::newRow("Wayland") << "wayland" << false;
        QTest::newRow("Wayland with EGL") << "wayland-egl" << false;
        QTest::newRow("offscreen") << "offscreen" << true;
    }
    void panelWindow()
    {
        QFETCH(QString, platform);
        QFETCH(bool, popup);
        const Qt::WindowFlags flags = TrayIcon::panelFlags(platform);
        QCOMPARE(flags.testFlag(Qt::Popup) && !flags.testFlag(Qt::Tool), popup);
        if (popup)
            return;
        Account account(m_desktop->clock, QList<InboxItem>{});
        const auto window = mainWindowStandIn();
        auto *panel = new MenuBarPanel(*account.app, *m_updates);
        QPointer<MenuBarPanel> alive(panel);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowFlags(flags);
        panel->show();
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        window->show();
        window->activateWindow();
        QVERIFY(waitUntil([&] { return !alive; }));
    }

    // The tray picture is the tile alone while everything is read, and carries the count in a
    // pill at its lower right corner otherwise, at every size a tray asks for, however many
    // digits.
    void trayPicture_data()
    {
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<int>("side");
        QTest::newRow("all read") << qint64(0) << 22;
        QTest::newRow("three, small tray") << qint64(3) << 16;
        QTest::newRow("twelve") << qint64(12) << 22;
        QTest::newRow("many digits") << qint64(12345) << 24;
    }
    void trayPicture()
    {
        QFETCH(qint64, unread);
        QFETCH(int, side);
        const QImage picture = MenuBarLabel::image(unread, side);
        const QImage tile = tileOnly(side);
        QCOMPARE(picture.size(), QSize(side, side));
        if (unread == 0) {
            QCOMPARE(picture, tile);
            return;
        }
        // The tile stays whole away from the pill; the pill's right end is the badge colour.
        QCOMPARE(picture.pixel(side / 4, side / 4), tile.pixel(side / 4, side / 4));
        const QColor end = QColor(picture.pixel(side - 2, side - side / 4));
        QVERIFY2(qAbs(end.red() - Theme::red().red()) < 40 && end.blue() < 140,
                 qPrintable(end.name()));
        Home::keep(picture.scaled(side * 4, side * 4),
                   QStringLiteral("menubar-icon-") + QString::number(unread));
    }

    // Where the desktop has no tray, the icon is wanted but none is made, and the preference
    // and the store come and go without harm.
    void noTrayOnThisDesktop()
    {
        Account account(m_desktop->clock, QList<InboxItem>{});
        TrayIcon tray(*account.app, [] { return nullptr; });
        QVERIFY(tray.isWanted());
        QVERIFY(!tray.isPresent());
        QVERIFY(!tray.icon());
        Preferences::shared().setMenuBarIcon(false);
        Preferences::shared().setMenuBarIcon(true);
        account.session->setPhase(Phase::signedOut());
        account.app->sync(*account.session);
        QVERIFY(!tray.isWanted());
        QVERIFY(!tray.isPresent());
    }

private:
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Updates> m_updates;
};

QTEST_MAIN(MenuBarTest)
#include "tst_menubar.moc"
