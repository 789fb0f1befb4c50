#include "Brand.h"
#include "HomeFixture.h"
#include "IntroPresenter.h"
#include "IntroView.h"
#include "Motion.h"
#include "Samples.h"
#include "TestTime.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(IntroMode)

namespace {

const QSize windowSize(1400, 880);

enum class Input { click, returnKey, escapeKey, spaceKey };

double valueOf(const IntroView::Frame &frame, const QString &name)
{
    if (name == u"sky")
        return frame.sky;
    if (name == u"assembled")
        return frame.assembled;
    if (name == u"settled")
        return frame.settled;
    if (name == u"word")
        return frame.word;
    if (name == u"sweep")
        return frame.sweep;
    if (name == u"opening")
        return frame.opening;
    return frame.fading;
}

// The intro on a fake clock, shown in a window of the default size.
struct Stage
{
    Stage(FakeClock &clock, IntroMode mode, bool reduce)
        : clock(clock)
    {
        Motion::shared().setOverride(reduce);
        window.resize(windowSize);
        view = new IntroView(mode, QStringLiteral("All caught up."), &window);
        view->setGeometry(window.rect());
        ends = std::make_unique<QSignalSpy>(view, &IntroView::finished);
        window.show();
    }

    // Moves the clock to `ms` after the start.
    void at(qint64 ms)
    {
        clock.advance(std::chrono::milliseconds(ms - now));
        now = ms;
    }
    [[nodiscard]] IntroView::Frame frame() const { return view->frame(); }

    void press(Input input) const
    {
        switch (input) {
        case Input::click:
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 300));
            break;
        case Input::returnKey:
            QTest::keyClick(view, Qt::Key_Return);
            break;
        case Input::escapeKey:
            QTest::keyClick(view, Qt::Key_Escape);
            break;
        case Input::spaceKey:
            QTest::keyClick(view, Qt::Key_Space);
            break;
        }
    }

    FakeClock &clock;
    qint64 now = 0;
    QWidget window;
    IntroView *view;
    std::unique_ptr<QSignalSpy> ends;
};

// Whether the picture's pixel at `point` is covered by the intro at all.
int alphaAt(IntroView *view, qint64 ms, QPoint point)
{
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view->paintFrame(painter, windowSize, double(ms) / 1000.0);
    painter.end();
    return qAlpha(image.pixel(point));
}

// A window with a text field holding the keyboard, active, as the main window is when the
// intro comes.
struct Desk
{
    Desk()
    {
        window.resize(windowSize);
        field = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        field->setFocus();
        active = QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    QLineEdit *field;
    bool active = false;
};

} // namespace

Q_DECLARE_METATYPE(Input)

class TestIntro : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_time = std::make_unique<TestTime>(); }
    void cleanup() { m_time.reset(); }

    void revealStartsOnTime_data();
    void revealStartsOnTime();
    void endsOnceOnTime_data();
    void endsOnceOnTime();
    void shortFormShowsTheMarkOnly();
    void reducedMotionShowsTheFinishedPicture_data();
    void reducedMotionShowsTheFinishedPicture();
    void endingEarly_data();
    void endingEarly();
    void burstsEndItOnce();
    void otherKeysDoNotEndIt();
    void irisOpensFromTheCentre();
    void ringsStandStillAtFullSize();
    void accessibleLabelReadsTheHeadline_data();
    void accessibleLabelReadsTheHeadline();
    void keyFrames_data();
    void keyFrames();

    void headline_data();
    void headline();
    void hostCoversAndFollowsTheWindow();
    void headlineFollowsTheStoreWhilePlaying();
    void hostHandsTheWindowBack();

private:
    [[nodiscard]] FakeClock &clock() const { return *m_time->clock; }

    std::unique_ptr<TestTime> m_time;
};

// Each stage of the reveal starts at its moment, not a frame early, whatever ticks come.
void TestIntro::revealStartsOnTime_data()
{
    QTest::addColumn<IntroMode>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("startMs");
    QTest::addColumn<double>("rest");
    QTest::newRow("full: the pieces fly in at 0.16 s")
        << IntroMode::full << QStringLiteral("assembled") << 160 << 0.0;
    QTest::newRow("full: the mark settles 0.12 s later")
        << IntroMode::full << QStringLiteral("settled") << 280 << 0.0;
    QTest::newRow("full: the name rises at 0.86 s")
        << IntroMode::full << QStringLiteral("word") << 860 << 0.0;
    QTest::newRow("full: the glint leaves at 1.01 s")
        << IntroMode::full << QStringLiteral("sweep") << 1010 << -1.0;
    QTest::newRow("full: the iris opens at 2.11 s")
        << IntroMode::full << QStringLiteral("opening") << 2110 << 0.0;
    QTest::newRow("short: the pieces fly in at 0.04 s")
        << IntroMode::shortIntro << QStringLiteral("assembled") << 40 << 0.0;
    QTest::newRow("short: the iris opens at 0.42 s")
        << IntroMode::shortIntro << QStringLiteral("opening") << 420 << 0.0;
}

void TestIntro::revealStartsOnTime()
{
    QFETCH(IntroMode, mode);
    QFETCH(QString, field);
    QFETCH(int, startMs);
    QFETCH(double, rest);
    Stage stage(clock(), mode, false);
    QCOMPARE(stage.frame().sky, 0.0);
    stage.at(startMs - 1);
    QCOMPARE(valueOf(stage.frame(), field), rest);
    stage.at(startMs + 20);
    QVERIFY(valueOf(stage.frame(), field) != rest);
}

// The end comes once, at its moment, and afterwards nothing keeps ticking.
void TestIntro::endsOnceOnTime_data()
{
    QTest::addColumn<IntroMode>("mode");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<int>("endMs");
    QTest::newRow("full") << IntroMode::full << false << 2870;
    QTest::newRow("short") << IntroMode::shortIntro << false << 940;
    QTest::newRow("full, reduce motion") << IntroMode::full << true << 1260;
    QTest::newRow("short, reduce motion") << IntroMode::shortIntro << true << 710;
}

void TestIntro::endsOnceOnTime()
{
    QFETCH(IntroMode, mode);
    QFETCH(bool, reduce);
    QFETCH(int, endMs);
    Stage stage(clock(), mode, reduce);
    QVERIFY(stage.view->isPlaying());
    stage.at(endMs - 1);
    QCOMPARE(stage.ends->count(), 0);
    stage.at(endMs);
    QCOMPARE(stage.ends->count(), 1);
    stage.at(endMs + 5000);
    QCOMPARE(stage.ends->count(), 1);
    QVERIFY(!stage.view->isAnimating());
    QVERIFY(!stage.view->hasPendingWake());
    QCOMPARE(clock().sleepers(), 0);
}

// The short form has no name, headline, rings or glint.
void TestIntro::shortFormShowsTheMarkOnly()
{
    const IntroView::Metrics look = IntroView::metrics(IntroMode::shortIntro);
    QCOMPARE(look.mark, 104.0);
    QCOMPARE(look.flyIn, 52.0);
    QVERIFY(!look.nameBlock);
    QVERIFY(!look.rings);
    QCOMPARE(IntroView::metrics(IntroMode::full).mark, 132.0);
    QCOMPARE(IntroView::metrics(IntroMode::full).flyIn, 165.0);

    Stage stage(clock(), IntroMode::shortIntro, false);
    for (qint64 ms = 0; ms < 940; ms += 20) {
        stage.at(ms);
        QCOMPARE(stage.frame().word, 0.0);
        QCOMPARE(stage.frame().sweep, -1.0);
    }
}

// Under reduce motion the finished picture stands at once, without the glint, fades out after
// its hold and is gone 0.36 s after the fade starts; only the fade runs the frame timer.
void TestIntro::reducedMotionShowsTheFinishedPicture_data()
{
    QTest::addColumn<IntroMode>("mode");
    QTest::addColumn<int>("holdMs");
    QTest::newRow("full") << IntroMode::full << 900;
    QTest::newRow("short") << IntroMode::shortIntro << 350;
}

void TestIntro::reducedMotionShowsTheFinishedPicture()
{
    QFETCH(IntroMode, mode);
    QFETCH(int, holdMs);
    Stage stage(clock(), mode, true);
    const IntroView::Frame start = stage.frame();
    QCOMPARE(start.sky, 1.0);
    QCOMPARE(start.assembled, 1.0);
    QCOMPARE(start.settled, 1.0);
    QCOMPARE(start.word, 1.0);
    QCOMPARE(start.sweep, -1.0);
    QVERIFY(!stage.view->isAnimating());
    stage.at(holdMs - 1);
    QCOMPARE(stage.frame().fading, 0.0);
    QVERIFY(!stage.view->isAnimating());
    stage.at(holdMs + 100);
    QVERIFY(stage.frame().fading > 0 && stage.frame().fading < 1);
    QVERIFY(stage.view->isAnimating());
    QCOMPARE(stage.frame().sweep, -1.0);
    stage.at(holdMs + 360);
    QCOMPARE(stage.ends->count(), 1);
    QVERIFY(!stage.view->isAnimating());
}

// A click or one of the three keys opens the iris over 0.4 s and ends 0.41 s later; what the
// timeline had still to reveal starts at once, and its own end adds nothing. Under reduce
// motion the end comes at once.
void TestIntro::endingEarly_data()
{
    QTest::addColumn<IntroMode>("mode");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<Input>("input");
    QTest::addColumn<int>("pressMs");
    QTest::addColumn<int>("endMs");
    QTest::newRow("click in the first second")
        << IntroMode::full << false << Input::click << 500 << 910;
    QTest::newRow("Return") << IntroMode::full << false << Input::returnKey << 500 << 910;
    QTest::newRow("Escape") << IntroMode::full << false << Input::escapeKey << 500 << 910;
    QTest::newRow("Space") << IntroMode::full << false << Input::spaceKey << 500 << 910;
    QTest::newRow("click before the pieces")
        << IntroMode::full << false << Input::click << 100 << 510;
    QTest::newRow("short, click") << IntroMode::shortIntro << false << Input::click << 200 << 610;
    QTest::newRow("click while the iris opens ends at once")
        << IntroMode::full << false << Input::click << 2500 << 2500;
    QTest::newRow("reduce motion, click") << IntroMode::full << true << Input::click << 300 << 300;
    QTest::newRow("reduce motion, Escape")
        << IntroMode::shortIntro << true << Input::escapeKey << 100 << 100;
}

void TestIntro::endingEarly()
{
    QFETCH(IntroMode, mode);
    QFETCH(bool, reduce);
    QFETCH(Input, input);
    QFETCH(int, pressMs);
    QFETCH(int, endMs);
    Stage stage(clock(), mode, reduce);
    stage.at(pressMs);
    stage.press(input);
    if (endMs > pressMs) {
        QCOMPARE(stage.ends->count(), 0);
        stage.at(pressMs + 20);
        QVERIFY(stage.frame().opening > 0);
        // Everything the reveal had left is on its way.
        QVERIFY(stage.frame().assembled > 0);
        if (mode == IntroMode::full)
            QVERIFY(stage.frame().word > 0);
        stage.at(endMs - 1);
        QCOMPARE(stage.ends->count(), 0);
        stage.at(endMs);
    }
    QCOMPARE(stage.ends->count(), 1);
    stage.at(4000);
    QCOMPARE(stage.ends->count(), 1);
    QCOMPARE(clock().sleepers(), 0);
}

// Clicks and keys in a row still end the intro once, at the first one's moment.
void TestIntro::burstsEndItOnce()
{
    Stage stage(clock(), IntroMode::full, false);
    stage.at(300);
    stage.press(Input::click);
    stage.at(310);
    stage.press(Input::click);
    stage.press(Input::returnKey);
    stage.at(500);
    stage.press(Input::spaceKey);
    stage.press(Input::escapeKey);
    stage.at(709);
    QCOMPARE(stage.ends->count(), 0);
    stage.at(710);
    QCOMPARE(stage.ends->count(), 1);
    stage.press(Input::click);
    stage.at(3500);
    QCOMPARE(stage.ends->count(), 1);
}

// Only a plain Space, Return, Escape or a click end it.
void TestIntro::otherKeysDoNotEndIt()
{
    Stage stage(clock(), IntroMode::full, false);
    stage.at(200);
    QTest::keyClick(stage.view, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(stage.view, Qt::Key_A);
    QTest::keyClick(stage.view, Qt::Key_Tab);
    stage.at(2000);
    QCOMPARE(stage.frame().opening, 0.0);
    QCOMPARE(stage.window.focusWidget(), stage.view);
    stage.at(2870);
    QCOMPARE(stage.ends->count(), 1);
}

// The picture covers the window until the iris opens; then the middle clears first and at the
// end nothing is left.
void TestIntro::irisOpensFromTheCentre()
{
    Stage stage(clock(), IntroMode::full, false);
    const QPoint centre(windowSize.width() / 2, windowSize.height() / 2);
    const QPoint corner(3, 3);
    stage.at(100);
    QVERIFY(alphaAt(stage.view, 100, corner) < 255); // the sky is still fading in
    stage.at(2000);
    QCOMPARE(alphaAt(stage.view, 2000, corner), 255);
    QCOMPARE(alphaAt(stage.view, 2000, centre), 255);
    stage.at(2500);
    QVERIFY(alphaAt(stage.view, 2500, centre) < 10);
    QCOMPARE(alphaAt(stage.view, 2500, corner), 255);
    stage.at(2860);
    QVERIFY(alphaAt(stage.view, 2860, corner) < 10);
}

// Under reduce motion the rings stand at full size, one over the other: their outline is lighter
// than the sky just outside it, and stays so.
void TestIntro::ringsStandStillAtFullSize()
{
    Stage stage(clock(), IntroMode::full, true);
    const auto lightness = [&](int y) {
        QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        stage.view->paintFrame(painter, windowSize, 0.5);
        painter.end();
        return image.pixelColor(windowSize.width() / 2, y).lightness();
    };
    const qreal radius = (IntroView::metrics(IntroMode::full).mark * 4.4 - 1.2) / 2;
    const int top = int(windowSize.height() / 2 - radius);
    QVERIFY2(lightness(top) > lightness(top - 6) + 20,
             qPrintable(QStringLiteral("%1 %2").arg(lightness(top)).arg(lightness(top - 6))));
    stage.at(700);
    QVERIFY(!stage.view->isAnimating());
}

// The intro reads as "Velto. " and its headline, also in the short form that does not show it.
void TestIntro::accessibleLabelReadsTheHeadline_data()
{
    QTest::addColumn<IntroMode>("mode");
    QTest::newRow("full") << IntroMode::full;
    QTest::newRow("short") << IntroMode::shortIntro;
}

void TestIntro::accessibleLabelReadsTheHeadline()
{
    QFETCH(IntroMode, mode);
    IntroView view(mode, QStringLiteral("All caught up."));
    QCOMPARE(view.accessibleName(), QStringLiteral("Velto. All caught up."));
    QCOMPARE(view.accessibleDescription(), QStringLiteral("Opens the app"));
    view.setHeadline(QStringLiteral("3 new replies"));
    QCOMPARE(view.accessibleName(), QStringLiteral("Velto. 3 new replies"));
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(element);
    QCOMPARE(element->role(), QAccessible::Button);
    QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Velto. 3 new replies"));
    QCOMPARE(element->childCount(), 0);
}

// The key frames at the window's default size; the mark is white at the centre once settled.
void TestIntro::keyFrames_data()
{
    QTest::addColumn<IntroMode>("mode");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("markWhite"); // -1 where the mark is on its way
    QTest::newRow("full-0.10-sky") << IntroMode::full << false << 100 << 0;
    QTest::newRow("full-0.40-fly-in") << IntroMode::full << false << 400 << 0;
    QTest::newRow("full-0.80-turning") << IntroMode::full << false << 800 << -1;
    QTest::newRow("full-1.20-name") << IntroMode::full << false << 1200 << 1;
    QTest::newRow("full-1.50-glint") << IntroMode::full << false << 1500 << 1;
    QTest::newRow("full-2.00-settled") << IntroMode::full << false << 2000 << 1;
    QTest::newRow("full-2.40-iris") << IntroMode::full << false << 2400 << 0;
    QTest::newRow("short-0.25") << IntroMode::shortIntro << false << 250 << -1;
    QTest::newRow("short-0.40") << IntroMode::shortIntro << false << 400 << 1;
    QTest::newRow("full-still") << IntroMode::full << true << 0 << 1;
    QTest::newRow("full-still-fading") << IntroMode::full << true << 1100 << 0;
}

void TestIntro::keyFrames()
{
    QFETCH(IntroMode, mode);
    QFETCH(bool, reduce);
    QFETCH(int, ms);
    QFETCH(int, markWhite);
    Stage stage(clock(), mode, reduce);
    stage.at(ms);
    // Over the app's own ground, as the window shows it.
    QImage shot(windowSize, QImage::Format_RGB32);
    shot.fill(Theme::bg());
    QPainter painter(&shot);
    stage.view->paintFrame(painter, windowSize, double(ms) / 1000.0);
    painter.end();
    Home::keep(shot, QStringLiteral("intro-") + QString::fromLatin1(QTest::currentDataTag()));
    if (markWhite < 0)
        return;
    // The middle of the mark's top piece, where it rests.
    const QRectF top = VeltoMarkPiece(0).path(stage.view->markRect(windowSize)).boundingRect();
    const QColor pixel = shot.pixelColor(top.center().toPoint());
    QCOMPARE(pixel.red() > 245 && pixel.green() > 245 && pixel.blue() > 245, markWhite == 1);
}

void TestIntro::headline_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("unread");
    QTest::addColumn<bool>("justSignedIn");
    QTest::addColumn<QString>("expected");
    QTest::newRow("loaded, nothing new") << true << 0 << false << "All caught up.";
    QTest::newRow("loaded, one") << true << 1 << true << "1 new reply";
    QTest::newRow("loaded, twelve") << true << 12 << false << "12 new replies";
    QTest::newRow("loading after a sign-in") << false << 3 << true << "Welcome in.";
    QTest::newRow("loading") << false << 3 << false << "Listening for replies.";
}

void TestIntro::headline()
{
    QFETCH(bool, loaded);
    QFETCH(int, unread);
    QFETCH(bool, justSignedIn);
    QFETCH(QString, expected);
    QCOMPARE(IntroHost::headline(loaded, unread, justSignedIn), expected);
}

// The intro lies over the whole window, follows its size and takes the keyboard.
void TestIntro::hostCoversAndFollowsTheWindow()
{
    Motion::shared().setOverride(false);
    Home::Account account(std::make_shared<ScriptedSource>());
    Desk desk;
    QVERIFY(desk.active);
    QWidget &window = desk.window;
    int finished = 0;
    IntroHost *host = IntroPresenter::present(&window, IntroMode::full, *account.store, false,
                                              [&finished] { ++finished; });
    QVERIFY(host);
    QCOMPARE(host->view()->geometry(), window.rect());
    QVERIFY(host->view()->hasFocus());
    window.resize(1600, 1000);
    QCOMPARE(host->view()->geometry(), QRect(0, 0, 1600, 1000));
    // A widget added to the window later stays beneath the intro.
    auto *late = new QWidget(&window);
    late->show();
    QCOMPARE(window.childAt(10, 10), host->view());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QVERIFY(desk.field->text().isEmpty());
    QCOMPARE(finished, 0);
    QVERIFY(!IntroPresenter::present(nullptr, IntroMode::full, *account.store, false, {}));
}

// A headline shown before the first load turns into the reply count when the load ends.
void TestIntro::headlineFollowsTheStoreWhilePlaying()
{
    auto source = std::make_shared<ScriptedSource>();
    source->answer("inbox",
                   Samples::page({Samples::conversation(QStringLiteral("a"), 2),
                                  Samples::conversation(QStringLiteral("b"), 1),
                                  Samples::conversation(QStringLiteral("c"))}));
    Home::Account account(source);
    QWidget window;
    window.resize(windowSize);
    window.show();
    IntroHost *host
        = IntroPresenter::present(&window, IntroMode::shortIntro, *account.store, true, {});
    QCOMPARE(host->view()->headline(), QStringLiteral("Welcome in."));
    account.load(clock());
    QCOMPARE(host->view()->headline(), QStringLiteral("2 new replies"));
    QCOMPARE(host->view()->accessibleName(), QStringLiteral("Velto. 2 new replies"));
}

// At its end the intro is gone, the window is active with its focus where it was, and the
// caller hears once, after all that.
void TestIntro::hostHandsTheWindowBack()
{
    Motion::shared().setOverride(false);
    Home::Account account(std::make_shared<ScriptedSource>());
    Desk desk;
    QVERIFY(desk.active);
    QWidget &window = desk.window;
    int finished = 0;
    bool goneWhenHeard = false;
    QPointer<IntroView> view;
    IntroHost *host
        = IntroPresenter::present(&window, IntroMode::shortIntro, *account.store, false, [&] {
              ++finished;
              goneWhenHeard = view && !view->isVisible();
          });
    view = host->view();
    QVERIFY(view->hasFocus());
    clock().advance(940ms);
    QCOMPARE(finished, 1);
    QVERIFY(goneWhenHeard);
    QVERIFY(desk.field->hasFocus());
    QVERIFY(window.isActiveWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(view.isNull());
    clock().advance(5s);
    QCOMPARE(finished, 1);
}

QTEST_MAIN(TestIntro)
#include "tst_intro.moc"
