#include "BlueButton.h"
#include "FlowRow.h"
#include "FrameTicker.h"
#include "GhostButton.h"
#include "HomeFixture.h"
#include "Motion.h"
#include "PeopleScene.h"
#include "ReplyScene.h"
#include "SafeScene.h"
#include "StepsScene.h"
#include "TestTime.h"
#include "TourScene.h"
#include "WelcomeTour.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>
#include <typeinfo>

using namespace std::chrono_literals;

namespace {

const QSize windowSize(1400, 880);

QString sceneName(const TourScene *scene)
{
    if (dynamic_cast<const StepsScene *>(scene))
        return QStringLiteral("steps");
    if (dynamic_cast<const PeopleScene *>(scene))
        return QStringLiteral("people");
    if (dynamic_cast<const ReplyScene *>(scene))
        return QStringLiteral("reply");
    if (dynamic_cast<const SafeScene *>(scene))
        return QStringLiteral("safe");
    return {};
}

// The tour laid over a window-sized host on a fake clock, as the shell lays it.
struct Host
{
    Host(FakeClock &clock, bool reduce)
        : clock(clock)
    {
        Motion::shared().setOverride(reduce);
        window.resize(windowSize);
        tour = new WelcomeTour([this] { dones.append(this->clock.now()); }, &window);
        tour->setGeometry(window.rect());
        started = clock.now();
        window.show();
        // Keys reach the tour's shortcuts only in the active window.
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }

    void wait(std::chrono::milliseconds ms) { clock.advance(ms); }
    // Milliseconds after the start at which each onDone came.
    [[nodiscard]] QList<qint64> doneTimes() const
    {
        QList<qint64> times;
        for (const QDateTime &at : dones)
            times.append(started.msecsTo(at));
        return times;
    }
    void key(Qt::Key key) const { QTest::keyClick(tour, key); }
    void clickDot(int index) const
    {
        QTest::mouseClick(tour->pageDots(), Qt::LeftButton, {},
                          tour->dotRect(index).center().toPoint());
    }

    FakeClock &clock;
    QWidget window;
    QPointer<WelcomeTour> tour;
    QDateTime started;
    QList<QDateTime> dones;
    bool active = false;
};

} // namespace

class TestTour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_time = std::make_unique<TestTime>(); }
    void cleanup() { m_time.reset(); }

    void pages_data();
    void pages();
    void opensOnTheFirstPageEachTime();
    void keys_data();
    void keys();
    void dotsJumpAndIgnoreTheCurrentPage();
    void backSlidesTheOtherWay();
    void backdropClicksDoNothing();
    void keysStayWithTheTourAcrossAHiddenWindow_data();
    void keysStayWithTheTourAcrossAHiddenWindow();
    void everyDismissalCallsBack();
    void hostRemovingTheTourMidwayIsSafe();
    void reducedMotionStandsStill();
    void scenesRestartOnEveryVisit();
    void textBlockKeepsItsLeastHeight();
    void scenesStayOutOfTheCorners_data();
    void scenesStayOutOfTheCorners();
    void sceneMotionRepaintsOnlyTheStage();
    void partialRepaintsMatchAWholePaint_data();
    void partialRepaintsMatchAWholePaint();
    void sceneAreaReachesTheScreen_data();
    void sceneAreaReachesTheScreen();
    void shots_data();
    void shots();

    void stepsFrames_data();
    void stepsFrames();
    void peopleFrames_data();
    void peopleFrames();
    void replyFrames_data();
    void replyFrames();
    void safeFrames_data();
    void safeFrames();
    void sceneBeatsOnTheClock();
    void flowRow_data();
    void flowRow();

private:
    [[nodiscard]] FakeClock &clock() const { return *m_time->clock; }

    std::unique_ptr<TestTime> m_time;
};

// Each page's words, scene and buttons, reached with Next.
void TestTour::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("0") << 0 << "Campaigns run for you"
                       << "steps" << true << false << "Next"
                       << "arrow.right";
    QTest::newRow("1") << 1 << "Add people any way you like"
                       << "people" << true << true << "Next"
                       << "arrow.right";
    QTest::newRow("2") << 2 << "Replies land in your Inbox"
                       << "reply" << true << true << "Next"
                       << "arrow.right";
    QTest::newRow("3") << 3 << "Careful by default"
                       << "safe" << false << true << "Get started"
                       << "";
}

void TestTour::pages()
{
    QFETCH(int, page);
    QFETCH(QString, title);
    QFETCH(QString, scene);
    QFETCH(bool, skip);
    QFETCH(bool, back);
    QFETCH(QString, next);
    QFETCH(QString, symbol);
    Host host(clock(), false);
    for (int i = 0; i < page; ++i)
        host.tour->nextButton()->click();
    QCOMPARE(host.tour->page(), page);
    QCOMPARE(WelcomeTour::pages()[page].title, title);
    QCOMPARE(sceneName(host.tour->scene()), scene);
    QCOMPARE(host.tour->skipButton()->isVisibleTo(host.tour), skip);
    QCOMPARE(host.tour->backButton()->isVisibleTo(host.tour), back);
    QCOMPARE(host.tour->nextButton()->title(), next);
    QCOMPARE(host.tour->nextButton()->symbol(), symbol);
    QVERIFY(host.dones.isEmpty());
    // The words of another platform are this desktop's.
    QVERIFY(WelcomeTour::pages()[2].body.contains(QStringLiteral("Answer from your computer;")));
}

// A tour opens on its first page, fades in on a spring and then rests; the card sits in the
// middle of the window at its width.
void TestTour::opensOnTheFirstPageEachTime()
{
    for (int round = 0; round < 2; ++round) {
        Host host(clock(), false);
        QCOMPARE(host.tour->page(), 0);
        QVERIFY(host.tour->isShown());
        QVERIFY(host.tour->isAnimating());
        host.wait(1500ms);
        QVERIFY(host.tour->card()->isVisible());
        const QRect card = host.tour->card()->geometry();
        QVERIFY((card.center() - host.tour->rect().center()).manhattanLength() <= 2);
        QCOMPARE(host.tour->findChild<QWidget *>(QStringLiteral("stage"))->width(),
                 int(WelcomeTour::cardWidth));
        // Left on page 2, the next tour is a new one.
        host.tour->nextButton()->click();
        host.tour->nextButton()->click();
        QCOMPARE(host.tour->page(), 2);
    }
}

// Return is the blue button (Next, then Get started); Escape leaves from every page.
void TestTour::keys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<bool>("leaves");
    for (int page = 0; page < 4; ++page) {
        const bool last = page == 3;
        QTest::addRow("Return on page %d", page)
            << page << int(Qt::Key_Return) << (last ? page : page + 1) << last;
        QTest::addRow("Enter on page %d", page)
            << page << int(Qt::Key_Enter) << (last ? page : page + 1) << last;
        QTest::addRow("Escape on page %d", page) << page << int(Qt::Key_Escape) << page << true;
    }
    QTest::newRow("Space does nothing") << 1 << int(Qt::Key_Space) << 1 << false;
    QTest::newRow("arrows do nothing") << 1 << int(Qt::Key_Right) << 1 << false;
}

void TestTour::keys()
{
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(int, pageAfter);
    QFETCH(bool, leaves);
    Host host(clock(), false);
    QVERIFY(host.active);
    if (page > 0)
        host.clickDot(page);
    QCOMPARE(host.tour->page(), page);
    host.key(Qt::Key(key));
    QCOMPARE(host.tour->page(), pageAfter);
    QCOMPARE(host.tour->isShown(), !leaves);
    host.wait(219ms);
    QVERIFY(host.dones.isEmpty());
    host.wait(1ms);
    QCOMPARE(host.dones.size(), leaves ? 1 : 0);
}

// The capsule of the page on show changes nothing; another one jumps straight there.
void TestTour::dotsJumpAndIgnoreTheCurrentPage()
{
    Host host(clock(), false);
    host.wait(1s);
    TourScene *first = host.tour->scene();
    host.clickDot(0);
    QCOMPARE(host.tour->page(), 0);
    QCOMPARE(host.tour->scene(), first);
    QVERIFY(!host.tour->leavingScene());
    host.clickDot(3);
    QCOMPARE(host.tour->page(), 3);
    QVERIFY(host.tour->wentForward());
    QCOMPARE(sceneName(host.tour->scene()), QStringLiteral("safe"));
    QCOMPARE(sceneName(host.tour->leavingScene()), QStringLiteral("steps"));
    host.tour->go(4);
    host.tour->go(-1);
    QCOMPARE(host.tour->page(), 3);
    // The old scene is let go once the slide is over.
    host.wait(2s);
    QVERIFY(!host.tour->leavingScene());
}

// Back goes one page down and the scenes slide the other way.
void TestTour::backSlidesTheOtherWay()
{
    Host host(clock(), false);
    host.tour->nextButton()->click();
    host.tour->nextButton()->click();
    QVERIFY(host.tour->wentForward());
    host.tour->backButton()->click();
    QCOMPARE(host.tour->page(), 1);
    QVERIFY(!host.tour->wentForward());
    QCOMPARE(sceneName(host.tour->leavingScene()), QStringLiteral("reply"));
}

// A click on the dimmed backdrop neither closes the tour nor reaches the window beneath.
void TestTour::backdropClicksDoNothing()
{
    Host host(clock(), false);
    auto *beneath = new QPushButton(QStringLiteral("Beneath"), &host.window);
    beneath->setGeometry(0, 0, 120, 40);
    host.tour->raise();
    QSignalSpy pressed(beneath, &QPushButton::clicked);
    QCOMPARE(host.window.childAt(20, 20), host.tour.data());
    QTest::mouseClick(host.tour, Qt::LeftButton, {}, QPoint(20, 20));
    host.wait(1s);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(host.tour->isShown());
    QVERIFY(host.dones.isEmpty());
}

// The window hidden and shown again while the tour is open (from the tray, say): the tour
// still has the keyboard, and nothing beneath the backdrop hears a key.
void TestTour::keysStayWithTheTourAcrossAHiddenWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<bool>("onNext"); // the keyboard on Next before the window hides
    QTest::newRow("Escape leaves") << int(Qt::Key_Escape) << 1 << 0 << true << false;
    QTest::newRow("Return goes on") << int(Qt::Key_Return) << 1 << 1 << false << false;
    QTest::newRow("Tab goes round the tour") << int(Qt::Key_Tab) << 7 << 0 << false << false;
    QTest::newRow("Shift+Tab goes round the tour")
        << int(Qt::Key_Backtab) << 7 << 0 << false << false;
    QTest::newRow("Space reaches nothing beneath")
        << int(Qt::Key_Space) << 1 << 0 << false << false;
    QTest::newRow("Space on Next, where it was") << int(Qt::Key_Space) << 1 << 1 << false << true;
}

void TestTour::keysStayWithTheTourAcrossAHiddenWindow()
{
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, pageAfter);
    QFETCH(bool, leaves);
    QFETCH(bool, onNext);
    Motion::shared().setOverride(false);
    // A window whose own button has the keyboard, as the shell's sidebar may, when the tour
    // opens over it.
    QWidget window;
    window.resize(windowSize);
    auto *beneath = new QPushButton(QStringLiteral("Beneath"), &window);
    beneath->setGeometry(0, 0, 120, 40);
    QSignalSpy pressed(beneath, &QPushButton::clicked);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    beneath->setFocus();
    int dones = 0;
    auto *tour = new WelcomeTour([&] { ++dones; }, &window);
    tour->setGeometry(window.rect());
    tour->show();
    clock().advance(1s);
    const auto inTour = [&] {
        const QWidget *focus = QApplication::focusWidget();
        return focus && (focus == tour || tour->isAncestorOf(focus));
    };
    QVERIFY(inTour());
    if (onNext)
        tour->nextButton()->setFocus(Qt::TabFocusReason);
    QWidget *held = QApplication::focusWidget();

    window.hide();
    clock().advance(1s);
    window.show();
    // The offscreen platform keeps its focus window through the hide, so the activation a
    // desktop gives a window shown again is made here.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), held);

    for (int i = 0; i < presses; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key));
        QVERIFY2(inTour(), qPrintable(QStringLiteral("after %1 presses").arg(i + 1)));
    }
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(tour->page(), pageAfter);
    clock().advance(std::chrono::milliseconds(WelcomeTour::closeMs));
    QCOMPARE(dones, leaves ? 1 : 0);
    // Gone, the tour hands the keyboard back to where it was.
    delete tour;
    QCOMPARE(QApplication::focusWidget(), beneath);
}

// Skip then Escape within the closing, or Escape twice: two calls, each 0.22 s after its own.
void TestTour::everyDismissalCallsBack()
{
    Host host(clock(), false);
    QVERIFY(host.active);
    host.tour->skipButton()->click();
    host.wait(100ms);
    host.key(Qt::Key_Escape);
    host.wait(1s);
    QCOMPARE(host.doneTimes(), (QList<qint64>{220, 320}));
    QVERIFY(!host.tour->isShown());
}

// A host that removes the tour at its first call hears the second one too, safely.
void TestTour::hostRemovingTheTourMidwayIsSafe()
{
    Motion::shared().setOverride(false);
    QWidget window;
    window.resize(windowSize);
    int calls = 0;
    QPointer<WelcomeTour> tour;
    tour = new WelcomeTour(
        [&] {
            ++calls;
            if (tour)
                tour->deleteLater();
        },
        &window);
    tour->setGeometry(window.rect());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    clock().advance(500ms);
    tour->skipButton()->click();
    clock().advance(100ms);
    QTest::keyClick(tour, Qt::Key_Escape);
    clock().advance(150ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tour.isNull());
    clock().advance(150ms);
    QCOMPARE(calls, 2);
}

// Under reduce motion the tour shows at once, every scene stands on its last frame, and
// nothing ticks; pages change at once.
void TestTour::reducedMotionStandsStill()
{
    Host host(clock(), true);
    QVERIFY(!host.tour->isAnimating());
    QVERIFY(!host.tour->hasPendingWake());
    QCOMPARE(host.tour->scene()->frame(), StepsScene::frames - 1);
    host.clickDot(2);
    QCOMPARE(host.tour->scene()->frame(), ReplyScene::frames - 1);
    QVERIFY(!host.tour->leavingScene());
    QVERIFY(!host.tour->isAnimating());
    host.wait(10s);
    QCOMPARE(host.tour->scene()->frame(), ReplyScene::frames - 1);
    QCOMPARE(clock().sleepers(), 0);
    // Turning motion back on resumes the beat.
    Motion::shared().setOverride(false);
    QVERIFY(host.tour->hasPendingWake());
}

// Each visit of a page begins its scene again at frame 0.
void TestTour::scenesRestartOnEveryVisit()
{
    Host host(clock(), false);
    host.wait(2600ms);
    QCOMPARE(host.tour->scene()->frame(), 3);
    host.tour->nextButton()->click();
    QCOMPARE(host.tour->scene()->frame(), 0);
    host.wait(900ms);
    host.tour->backButton()->click();
    QCOMPARE(host.tour->page(), 0);
    QCOMPARE(host.tour->scene()->frame(), 0);
}

// The text block is never lower than 92 under its 22 of padding, on every page.
void TestTour::textBlockKeepsItsLeastHeight()
{
    Host host(clock(), false);
    const auto *text = host.tour->findChild<QWidget *>(QStringLiteral("text"));
    for (int page = 0; page < 4; ++page) {
        host.tour->go(page);
        QVERIFY2(text->height() >= 22 + 92, qPrintable(QString::number(text->height())));
    }
}

// While the card grows in and while it fades out, the screen shows the whole scene area as the
// tour draws it, from the first frame on: the strip under the card's rounded corners and the
// rest below it look alike where they meet, and neither is a hole onto the window beneath.
void TestTour::scenesStayOutOfTheCorners_data()
{
    QTest::addColumn<int>("page");
    for (int page = 0; page < 4; ++page)
        QTest::addRow("page %d", page) << page;
}

// What lies under the card's rounded top corners is not repainted while a scene moves, so no
// scene may draw there at any moment of its loop, sliding in or out included.
void TestTour::scenesStayOutOfTheCorners()
{
    QFETCH(int, page);
    Host host(clock(), false);
    const QWidget *stage = host.tour->stage();
    QList<QRect> corners;
    for (const QPoint at : {QPoint(0, 0), QPoint(stage->width() - 1, 0)}) {
        const QWidget *corner = stage->childAt(at);
        QVERIFY(corner);
        corners.append(corner->geometry());
    }
    QCOMPARE(corners[0].size(), corners[1].size());
    QVERIFY(corners[0].width() < stage->width() / 4);

    const qint64 startMs = clock().now().toMSecsSinceEpoch();
    std::unique_ptr<TourScene> scene = TourScene::forPage(page, startMs);
    const qint64 loopMs = scene->loop().count() * scene->loop().periodMs();
    const QRectF area(0, 0, WelcomeTour::cardWidth, WelcomeTour::sceneHeight);
    for (qint64 ms = 0; ms <= loopMs; ms += 25) {
        scene->advance(startMs + ms, false);
        for (const qreal slide : {0.0, -40.0, 40.0}) {
            QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(slide, 0);
            scene->paint(painter, area, double(startMs + ms) / 1000.0);
            painter.end();
            for (const QRect &corner : std::as_const(corners)) {
                for (int y = corner.top(); y <= corner.bottom(); ++y) {
                    for (int x = corner.left(); x <= corner.right(); ++x) {
                        if (qAlpha(image.pixel(x, y)) != 0)
                            QFAIL(qPrintable(
                                QStringLiteral("drawn at %1,%2 at %3 ms").arg(x).arg(y).arg(ms)));
                    }
                }
            }
        }
    }
}

// While the open tour's scene moves, only the opaque scene area is painted again: not the
// corners with their transparent edges, nothing drawn over it, and so nothing of the window
// beneath the card either.
void TestTour::sceneMotionRepaintsOnlyTheStage()
{
    Host host(clock(), false);
    // A page under the tour, as the shell's are.
    auto *beneath = new QWidget(&host.window);
    beneath->setGeometry(host.window.rect());
    beneath->setAutoFillBackground(true);
    beneath->lower();
    beneath->show();
    host.wait(1500ms);
    Home::settle();

    struct Counter : QObject
    {
        QHash<const QObject *, int> paints;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints[watched];
            return false;
        }
    } counter;
    QWidget *stage = host.tour->stage();
    const int corner = stage->childAt(0, 0)->height();
    const QList<QWidget *> moving{stage->childAt(stage->width() / 2, 0), stage->childAt(0, corner)};
    QList<QWidget *> widgets = host.window.findChildren<QWidget *>();
    widgets.append(&host.window);
    for (QWidget *widget : std::as_const(widgets))
        widget->installEventFilter(&counter);
    // Into the glide of the scene's next frame.
    host.wait(std::chrono::milliseconds(host.tour->scene()->loop().periodMs()));
    QVERIFY(host.tour->scene()->movesAt(FrameTicker::now()));
    // The first beats after the clock moved may still end the opening (its last repaint).
    QVERIFY(QTest::qWaitFor([&] { return counter.paints.value(moving.last()) >= 2; }, 30000));
    counter.paints.clear();
    QVERIFY(QTest::qWaitFor([&] { return counter.paints.value(moving.last()) >= 3; }, 30000));
    for (const QWidget *widget : std::as_const(widgets)) {
        if (!moving.contains(widget))
            QVERIFY2(counter.paints.value(widget) == 0,
                     qPrintable(QStringLiteral("%1 %2 at %3,%4 %5x%6")
                                    .arg(QString::fromLatin1(widget->metaObject()->className()),
                                         widget->objectName())
                                    .arg(widget->mapTo(&host.window, QPoint()).x())
                                    .arg(widget->mapTo(&host.window, QPoint()).y())
                                    .arg(widget->width())
                                    .arg(widget->height())));
    }
}

// A scene at rest in its place repaints only where its motions lie; what the screen shows must
// be, at every beat of a whole loop, exactly what a paint of the whole window shows.
void TestTour::partialRepaintsMatchAWholePaint_data()
{
    QTest::addColumn<int>("page");
    for (int page = 0; page < 4; ++page)
        QTest::addRow("page %d", page) << page;
}

void TestTour::partialRepaintsMatchAWholePaint()
{
    QFETCH(int, page);
    Host host(clock(), false);
    host.tour->go(page);
    host.wait(1500ms);
    const auto beat = [&] {
        host.tour->beat();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    beat();
    const QRect card(host.tour->card()->mapTo(&host.window, QPoint()), host.tour->card()->size());
    const qint64 loopMs
        = host.tour->scene()->loop().count() * host.tour->scene()->loop().periodMs();
    int partial = 0;
    for (qint64 ms = 0; ms <= loopMs + 1000; ms += 40) {
        host.wait(40ms);
        beat();
        QVERIFY(!host.tour->card()->graphicsEffect());
        const QImage screen
            = host.window.screen()
                  ->grabWindow(host.window.winId(), card.x(), card.y(), card.width(), card.height())
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32);
        QImage whole(card.size(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        host.window.render(&whole, QPoint(), QRegion(card));
        if (screen != whole) {
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    if (screen.pixel(x, y) != whole.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("at %1,%2 of the card, %3 ms into the loop")
                                             .arg(x)
                                             .arg(y)
                                             .arg(ms)));
                }
            }
        }
        partial += host.tour->scene()->movesAt(FrameTicker::now()) ? 1 : 0;
    }
    // The loop did move while it was looked at.
    QVERIFY(partial > 10);
}

void TestTour::sceneAreaReachesTheScreen_data()
{
    QTest::addColumn<int>("openMs");
    QTest::addColumn<int>("closeMs");
    QTest::newRow("first frame") << 0 << -1;
    QTest::newRow("fading out") << 1500 << 100;
}

void TestTour::sceneAreaReachesTheScreen()
{
    QFETCH(int, openMs);
    QFETCH(int, closeMs);
    Host host(clock(), false);
    // A ground unlike anything of the tour's shows through a hole.
    QPalette palette = host.window.palette();
    palette.setColor(QPalette::Window, Qt::red);
    host.window.setPalette(palette);
    host.window.setAutoFillBackground(true);
    host.wait(std::chrono::milliseconds(openMs));
    // The dismissal's call comes while the host still lives, however the test ends.
    const auto callBack
        = qScopeGuard([&] { host.wait(std::chrono::milliseconds(WelcomeTour::closeMs)); });
    if (closeMs >= 0) {
        host.tour->dismiss();
        host.wait(std::chrono::milliseconds(closeMs));
        // Until the next frame of the tour's own beat the card still stands at rest.
        QTRY_VERIFY(host.tour->card()->graphicsEffect()
                    && host.tour->card()->graphicsEffect()->isEnabled());
    }
    host.window.repaint();
    const QImage screen = host.window.screen()->grabWindow(host.window.winId()).toImage();
    // Either side of where the strip (as high as the corner radius) meets the rest, away from
    // the scene's own drawing.
    const QWidget *stage = host.tour->stage();
    const QColor strip = screen.pixelColor(stage->mapTo(&host.window, QPoint(40, 15)));
    const QColor below = screen.pixelColor(stage->mapTo(&host.window, QPoint(40, 21)));
    QVERIFY2(qAbs(strip.red() - below.red()) <= 3 && qAbs(strip.green() - below.green()) <= 3
                 && qAbs(strip.blue() - below.blue()) <= 3,
             qPrintable(strip.name() + QStringLiteral(" above, ") + below.name()
                        + QStringLiteral(" below")));
}

// Each page at the window's default size, mid-cycle and at rest on its last frame.
void TestTour::shots_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<int>("ms");
    for (int page = 0; page < 4; ++page) {
        QTest::addRow("tour-page%d-moving", page) << page << false << 1800;
        QTest::addRow("tour-page%d-still", page) << page << true << 0;
    }
}

void TestTour::shots()
{
    QFETCH(int, page);
    QFETCH(bool, reduce);
    QFETCH(int, ms);
    Host host(clock(), reduce);
    host.tour->go(page);
    host.wait(std::chrono::milliseconds(ms + 1200));
    Home::settle(); // the layout follows the buttons' new titles
    QImage shot(windowSize, QImage::Format_RGB32);
    shot.fill(Theme::bg());
    host.window.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    Home::keep(shot, QString::fromLatin1(QTest::currentDataTag()));
    // Dimmed to 45% around the card; the card's ground beside its text.
    const QColor dimmed = shot.pixelColor(10, 10);
    QVERIFY(qAbs(dimmed.red() - Theme::bg().red() * 45 / 100) <= 1);
    QVERIFY(qAbs(dimmed.blue() - Theme::bg().blue() * 45 / 100) <= 1);
    const QWidget *text = host.tour->findChild<QWidget *>(QStringLiteral("text"));
    const QPoint beside = text->mapTo(&host.window, QPoint(8, 30));
    QVERIFY(qAbs(shot.pixelColor(beside).red() - Theme::card().red()) <= 1);
}

void TestTour::stepsFrames_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("enlarged");
    QTest::addColumn<QString>("status");
    QTest::newRow("0") << 0 << 0 << 0 << -1 << "Starting soon";
    QTest::newRow("1") << 1 << 1 << 0 << 0 << "Profile visited · next tomorrow";
    QTest::newRow("2") << 2 << 2 << 1 << 1 << "Post liked · next tomorrow";
    QTest::newRow("3") << 3 << 3 << 2 << 2 << "Request sent · next tomorrow";
    for (int frame = 4; frame < StepsScene::frames; ++frame)
        QTest::addRow("%d", frame) << frame << 4 << 3 << 3 << "Messaged";
}

void TestTour::stepsFrames()
{
    QFETCH(int, frame);
    QFETCH(int, done);
    QFETCH(int, filled);
    QFETCH(int, enlarged);
    QFETCH(QString, status);
    const StepsScene::State state = StepsScene::stateAt(frame);
    QCOMPARE(state.done, done);
    QCOMPARE(state.filledConnectors, filled);
    QCOMPARE(state.enlarged, enlarged);
    QCOMPARE(state.status, status);
    // The words follow the step's kind, not its place.
    QCOMPARE(StepsScene::statusText(StepType::like), QStringLiteral("Post liked"));
}

void TestTour::peopleFrames_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("lit");
    QTest::addColumn<int>("rows");
    const QStringList lit{"A file",          "Links",       "A post",      "A search",
                          "Sales Navigator", "Connections", "Velto leads", "A file"};
    for (int frame = 0; frame < PeopleScene::frames; ++frame)
        QTest::addRow("%d", frame) << frame << lit[frame] << std::min(frame + 1, 3);
}

void TestTour::peopleFrames()
{
    QFETCH(int, frame);
    QFETCH(QString, lit);
    QFETCH(int, rows);
    const PeopleScene::State state = PeopleScene::stateAt(frame);
    QCOMPARE(PeopleScene::sources()[state.highlighted], lit);
    QCOMPARE(state.rowsShown, rows);
    for (const TourScene::Person &person : PeopleScene::people())
        QCOMPARE(person.picture, QStringLiteral("Demo/") + person.firstName().toLower());
}

void TestTour::replyFrames_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("brightParity");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("0: the avatar only") << 0 << int(ReplyScene::Reply::none) << 0 << false;
    QTest::newRow("1: typing, the middle dot bright")
        << 1 << int(ReplyScene::Reply::typing) << 1 << false;
    QTest::newRow("2: typing, the outer dots bright")
        << 2 << int(ReplyScene::Reply::typing) << 0 << false;
    QTest::newRow("3: the reply") << 3 << int(ReplyScene::Reply::answer) << 1 << false;
    for (int frame = 4; frame < ReplyScene::frames; ++frame)
        QTest::addRow("%d: follow-up stopped", frame)
            << frame << int(ReplyScene::Reply::answer) << frame % 2 << true;
}

void TestTour::replyFrames()
{
    QFETCH(int, frame);
    QFETCH(int, reply);
    QFETCH(int, brightParity);
    QFETCH(bool, stopped);
    const ReplyScene::State state = ReplyScene::stateAt(frame);
    QCOMPARE(int(state.reply), reply);
    QCOMPARE(state.brightParity, brightParity);
    QCOMPARE(state.followUpStruck, stopped);
    QCOMPARE(state.stopped, stopped);
    QCOMPARE(ReplyScene::sentText(),
             QStringLiteral("Hi Maya, saw your post on onboarding. Worth a quick chat?"));
    QCOMPARE(ReplyScene::stoppedText(), QStringLiteral("Stopped: Maya replied"));
}

void TestTour::safeFrames_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("paused");
    QTest::newRow("0") << 0 << 0 << false;
    for (int frame = 1; frame <= 6; ++frame)
        QTest::addRow("%d", frame) << frame << frame << false;
    QTest::newRow("7: paused, never past 6") << 7 << 6 << true;
    QTest::newRow("8") << 8 << 6 << true;
}

void TestTour::safeFrames()
{
    QFETCH(int, frame);
    QFETCH(int, requests);
    QFETCH(bool, paused);
    const SafeScene::State state = SafeScene::stateAt(frame);
    QCOMPARE(state.requests, requests);
    QCOMPARE(state.paused, paused);
    QCOMPARE(SafeScene::countText(state.requests), QString::number(requests) + " of 8");
}

// The scene moves on at each beat of the shared clock, and glides between beats.
void TestTour::sceneBeatsOnTheClock()
{
    Host host(clock(), false);
    host.tour->go(1);
    TourScene *scene = host.tour->scene();
    QCOMPARE(scene->frame(), 0);
    QVERIFY(host.tour->hasPendingWake());
    host.wait(799ms);
    QCOMPARE(scene->frame(), 0);
    host.wait(1ms);
    QCOMPARE(scene->frame(), 1);
    QVERIFY(host.tour->isAnimating());
    host.wait(4800ms);
    QCOMPARE(scene->frame(), 7);
    host.wait(800ms);
    QCOMPARE(scene->frame(), 0);
}

void TestTour::flowRow_data()
{
    QTest::addColumn<QList<QSizeF>>("children");
    QTest::addColumn<std::optional<qreal>>("width");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QList<QRectF>>("places");
    const QList<QSizeF> three{{40, 20}, {50, 24}, {30, 20}};
    QTest::newRow("no width: one row, as wide as its children")
        << three << std::optional<qreal>() << QSizeF(132, 24)
        << QList<QRectF>{{0, 0, 40, 20}, {46, 0, 50, 24}, {102, 0, 30, 20}};
    QTest::newRow("a width: exactly that width, rows centred")
        << three << std::optional<qreal>(100) << QSizeF(100, 50)
        << QList<QRectF>{{2, 0, 40, 20}, {48, 0, 50, 24}, {35, 30, 30, 20}};
    QTest::newRow("a child wider than the rows sits alone at full width")
        << QList<QSizeF>{{20, 10}, {150, 10}, {20, 10}} << std::optional<qreal>(100)
        << QSizeF(100, 42) << QList<QRectF>{{40, 0, 20, 10}, {-25, 16, 150, 10}, {40, 32, 20, 10}};
    QTest::newRow("no children") << QList<QSizeF>{} << std::optional<qreal>() << QSizeF(0, 0)
                                 << QList<QRectF>{};
}

void TestTour::flowRow()
{
    QFETCH(QList<QSizeF>, children);
    QFETCH(std::optional<qreal>, width);
    QFETCH(QSizeF, size);
    QFETCH(QList<QRectF>, places);
    const FlowRow flow(6);
    QCOMPARE(flow.sizeThatFits(children, width), size);
    QCOMPARE(flow.place(children, QRectF(QPointF(0, 0), size)), places);
}

QTEST_MAIN(TestTour)
#include "tst_tour.moc"
