/*
 * Checks framed surfaces, restyled buttons, round avatars with their picture cache, the empty
 * state and content that is built after a delay, through their public state and through pixels of
 * rendered images. The tests that fetch pictures use a small server on loopback which counts
 * requests, so they can tell a real fetch from a cached or refused one. Each of them makes its own
 * server and cache, and gives the cache to an avatar before its address. Standard paths, motion
 * and certificate trust are set up once before the first test; the test of deferred content
 * changes the motion override per row and sets it back at its end.
 */
#include "Avatar.h"
#include "AvatarCache.h"
#include "Deferred.h"
#include "LoopbackTls.h"
#include "Motion.h"
#include "QuietState.h"
#include "Sampling.h"
#include "Surfaces.h"
#include "TextView.h"
#include "Theme.h"

#include <QBuffer>
#include <QGraphicsEffect>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The server's picture has this colour too, so one expected value serves sample and fetched
// pictures.
const QColor green(76, 183, 130); // the fixture picture's middle
const QColor orange(217, 165, 74); // its sides

// Builds a picture of one colour. PNG loses nothing, so the colour can be compared after the trip
// through server and cache.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(green);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers with status 302 and the new address in the Location header; following it or not is up to
// the client.
QHttpServerResponse redirect(const QString &to)
{
    QHttpServerResponse response(QHttpServerResponse::StatusCode::Found);
    response.setHeader("Location", to.toUtf8());
    return response;
}

// A picture server on loopback over https, with a twin over plain http, that records what it
// was asked.
struct PictureServer
{
    QHttpServer server;
    QHttpServer plain;
    // Both ports stay 0 until listen() succeeds, so a port of 0 later means that the server is not
    // running.
    quint16 port = 0;
    quint16 plainPort = 0;
    // Counts requests for pictures on both servers together. The redirect routes do not add to it:
    // following /to-secure.png to the end gives 1, and refusing /to-plain.png at the redirect
    // gives 0.
    int hits = 0;
    // One entry for each request for /face.png, empty if the request had no such header.
    QList<QByteArray> authorizations;

    PictureServer()
    {
        // Both servers offer the same pictures, so a request wrongly sent over plain http is
        // answered and counted instead of passing as an ordinary failure.
        for (QHttpServer *each : {&server, &plain}) {
            each->route(QStringLiteral("/face.png"), [this](const QHttpServerRequest &request) {
                ++hits;
                authorizations.append(request.value("Authorization"));
                return QHttpServerResponse("image/png", pngBytes());
            });
            // Status and type look right but the bytes cannot be decoded, so the failure comes
            // from reading the picture, not from the network.
            each->route(QStringLiteral("/broken.png"), [this](const QHttpServerRequest &) {
                ++hits;
                return QHttpServerResponse("image/png", QByteArray("not a picture"));
            });
        }
        // The target is put together when a request arrives, by which time the port is known; put
        // together here, it would contain port 0.
        server.route(QStringLiteral("/to-secure.png"), [this](const QHttpServerRequest &) {
            return redirect(url(QStringLiteral("/face.png")));
        });
        server.route(QStringLiteral("/to-plain.png"), [this](const QHttpServerRequest &) {
            return redirect(plainUrl(QStringLiteral("/face.png")));
        });
        // Comes before listen(), so that the port is opened for TLS.
        server.sslSetup(LoopbackTls::certificate(), LoopbackTls::key());
        // No port is asked for, so the system picks a free one and test programs running side by
        // side do not collide.
        port = server.listen(QHostAddress::LocalHost);
        plainPort = plain.listen(QHostAddress::LocalHost);
    }
    QString url(const QString &path) const
    {
        // The path is filled in last and brings its own leading slash.
        return QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path);
    }
    QString plainUrl(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(plainPort).arg(path);
    }
};

// Reads the middle pixel of the avatar at its preferred size; in a 40 by 40 image that is (20,
// 20). It resizes the avatar because the tests that call it never show the widget.
QColor centre(Avatar &avatar)
{
    avatar.resize(avatar.sizeHint());
    const QImage image = Sampling::render(&avatar);
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TestSurfaces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Sends standard locations such as the cache folder to separate test folders, away from
        // the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        Motion::shared().setOverride(true);
        // Has to happen before the first fetch, since no public authority vouches for a loopback
        // certificate.
        LoopbackTls::trustInThisProcess();
    }

    // The card's border lies inside its edge and over the content, and the card adds no size.
    void cardBorderInsideAndOnTop()
    {
        auto *content = new QWidget;
        content->setFixedSize(120, 60);
        // A plain child widget paints no ground by itself. Filling it with a known colour makes it
        // possible to tell a border over the content from one beneath it.
        content->setAutoFillBackground(true);
        QPalette p = content->palette();
        p.setColor(QPalette::Window, Theme::selected());
        content->setPalette(p);
        SurfaceFrame *card = veltoCard(content, 10);
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card));
        // Exactly the size of the content: the border takes no room of its own.
        QCOMPARE(card->size(), QSize(120, 60));
        const QImage image = Sampling::render(card);
        // The top edge must show the line blended over the content's colour; a border hidden under
        // the content would leave that colour unchanged here.
        COMPARE_COLOR(image.pixelColor(60, 0), Sampling::over(Theme::selected(), Theme::line()));
        COMPARE_COLOR(image.pixelColor(60, 30), Theme::selected());
        delete card;
    }

    // Glass here is always the fallback: tint and interactivity change nothing.
    void glassFallbackIgnoresTint()
    {
        // Content size and corner radius are the same for both frames, so only tint and
        // interactivity could make their pictures differ.
        auto make = [](std::optional<QColor> tint, bool interactive) {
            auto *content = new QWidget;
            content->setFixedSize(100, 50);
            return veltoGlass(content, 16, tint, interactive);
        };
        std::unique_ptr<SurfaceFrame> plain(make(std::nullopt, false));
        std::unique_ptr<SurfaceFrame> tinted(make(Theme::blue(), true));
        // The frames are never shown, so they get their size by hand before rendering.
        plain->resize(100, 50);
        tinted->resize(100, 50);
        const QImage a = Sampling::render(plain.get());
        QCOMPARE(Sampling::render(tinted.get()), a);
        // Material ground inside, a faint white edge, nothing at the rounded corner.
        QVERIFY(a.pixelColor(50, 25) != Theme::bg());
        QVERIFY(a.pixelColor(50, 0).red() > a.pixelColor(50, 25).red());
        COMPARE_COLOR(a.pixelColor(0, 0), Theme::bg());
    }

    // The button helpers only change the look: shortcut, disabled state and action stay.
    void prominentButtonKeepsBehaviour_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("enabled") << true << Theme::blue();
        // A disabled button shows the same blue at 0.4 opacity over the window ground.
        QTest::newRow("disabled") << false << Sampling::over(Theme::bg(), Theme::blue(), 0.4);
    }
    void prominentButtonKeepsBehaviour()
    {
        QFETCH(bool, enabled);
        QFETCH(QColor, fill);
        QWidget window;
        // The ampersand gives the button a mnemonic shortcut, which setShortcut() below replaces.
        // The order matters, because setting the text again would put the mnemonic back.
        auto *button = new QPushButton(QStringLiteral("&Sign in"), &window);
        button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        // Set before the restyling, so the helper must leave the state as it finds it.
        button->setEnabled(enabled);
        veltoProminentButton(button);
        window.resize(200, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        // Shortcuts fire only in an active window; without this wait the key press could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(button->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
        QCOMPARE(button->sizeHint().height(), 28);
        button->move(0, 0);
        button->resize(button->sizeHint());
        // Over the button and off again, so the pointer that rested there has left.
        QTest::mouseMove(button, QPoint(5, 5));
        // The button sits in the top left corner and is 28 high, so a point at y 55 is outside it.
        QTest::mouseMove(&window, QPoint(190, 55));
        // The leave event comes through the event loop. Sampling before it could catch a hover
        // colour instead of the plain fill.
        QTRY_VERIFY(!button->underMouse());
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
        // A shortcut clicks through the button's short press animation.
        if (enabled)
            QTRY_COMPARE(clicked.count(), 1);
        else
            QTest::qWait(200);
        // The enabled case stops waiting at the first click; the disabled one has had 200 ms in
        // which a click could have turned up.
        QCOMPARE(clicked.count(), enabled ? 1 : 0);
        button->resize(button->sizeHint());
        // Four pixels in and half of the 28 points down: inside the fill and left of the label.
        COMPARE_COLOR(Sampling::render(button).pixelColor(4, 14), fill);
    }

    void glassButtonRestylesAGroup()
    {
        QWidget group;
        auto *a = new QPushButton(QStringLiteral("One"), &group);
        auto *b = new QPushButton(QStringLiteral("Two"), &group);
        // Given a container instead of a button, the helper must reach the buttons inside it.
        veltoGlassButton(&group);
        // Compares pointers: both buttons share one style object, which is not the application's.
        QVERIFY(a->style() == b->style());
        QVERIFY(a->style() != QApplication::style());
        a->resize(a->sizeHint());
        COMPARE_COLOR(Sampling::render(a).pixelColor(4, 14), Theme::selected());
    }

    // What shows, first match wins: the sample picture, else the remote one, else initials.
    void contentChoice_data()
    {
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<std::optional<QString>>("demo");
        QTest::addColumn<int>("content");
        // True when a picture is expected to arrive. The refused redirect has false, although its
        // first address is asked for.
        QTest::addColumn<bool>("fetches");
        // Rows need the exact type of the column, so a typed empty optional is used rather than
        // std::nullopt.
        const std::optional<QString> none;
        using O = std::optional<QString>;
        QTest::newRow("demo") << none << O(QStringLiteral("Demo/wide"))
                              << int(Avatar::Content::Demo) << false;
        // The port is not known while the table is filled. "@face" stands for /face.png on the
        // https server and "#face" for the same path on the plain one; contentChoice() writes them
        // out.
        QTest::newRow("demo wins over url")
            << O(QStringLiteral("@face")) << O(QStringLiteral("Demo/wide"))
            << int(Avatar::Content::Demo) << false;
        // Once a sample is named the address is out of the running, even if the sample does not
        // exist.
        QTest::newRow("missing demo shows initials, not the url")
            << O(QStringLiteral("@face")) << O(QStringLiteral("Demo/nobody"))
            << int(Avatar::Content::Initials) << false;
        QTest::newRow("nothing") << none << none << int(Avatar::Content::Initials) << false;
        // An address that is present but empty counts as none.
        QTest::newRow("empty url")
            << O(QString()) << none << int(Avatar::Content::Initials) << false;
        QTest::newRow("not a url") << O(QStringLiteral("not a web address")) << none
                                   << int(Avatar::Content::Initials) << false;
        QTest::newRow("file url is never read") << O(QStringLiteral("file:///etc/hostname")) << none
                                                << int(Avatar::Content::Initials) << false;
        QTest::newRow("other scheme is not fetched")
            << O(QStringLiteral("ftp://127.0.0.1/face.png")) << none
            << int(Avatar::Content::Initials) << false;
        QTest::newRow("remote") << O(QStringLiteral("@face")) << none
                                << int(Avatar::Content::Remote) << true;
        // Addresses from records: a picture comes over https, all the way.
        QTest::newRow("plain http is not fetched")
            << O(QStringLiteral("#face")) << none << int(Avatar::Content::Initials) << false;
        QTest::newRow("a redirect to https is followed")
            << O(QStringLiteral("@to-secure")) << none << int(Avatar::Content::Remote) << true;
        // The first address is https and so is asked for; it is the second step that must be
        // refused.
        QTest::newRow("a redirect down to http is not")
            << O(QStringLiteral("@to-plain")) << none << int(Avatar::Content::Initials) << false;
    }
    void contentChoice()
    {
        QFETCH(std::optional<QString>, url);
        QFETCH(std::optional<QString>, demo);
        QFETCH(int, content);
        QFETCH(bool, fetches);
        PictureServer server;
        // A port of 0 means that listen() failed, and the rows that expect initials could then
        // pass for the wrong reason.
        QVERIFY(server.port);
        // Drops the marker and adds slash and suffix: "@to-plain" becomes /to-plain.png. The
        // result starts with "https", so the next check leaves it alone.
        if (url && url->startsWith(QLatin1Char('@')))
            url = server.url(QStringLiteral("/") + url->mid(1) + QStringLiteral(".png"));
        if (url && url->startsWith(QLatin1Char('#')))
            url = server.plainUrl(QStringLiteral("/") + url->mid(1) + QStringLiteral(".png"));
        // A fresh cache for each row, so no picture or failure carries over from an earlier one.
        AvatarCache cache(new QNetworkAccessManager);
        Avatar avatar(QStringLiteral("Ada Lovelace"), std::nullopt, std::nullopt, 40);
        avatar.setCache(&cache);
        // Set before the address: the other way round, the avatar would for a moment have only an
        // address and could start a fetch that the row forbids.
        avatar.setDemo(demo);
        avatar.setUrl(url);
        if (fetches) {
            // Initials while it loads, the picture once it is there.
            QCOMPARE(avatar.content(), Avatar::Content::Initials);
            COMPARE_COLOR(centre(avatar), Theme::bg4());
            // Connecting after setUrl() is early enough, because a network reply is delivered only
            // when the event loop runs, which it does in wait().
            QSignalSpy arrived(&cache, &AvatarCache::arrived);
            QVERIFY(arrived.wait(5000));
        } else if (!demo && url && AvatarCache::fetchable(QUrl(*url))) {
            // Asked for, and refused on the way.
            QSignalSpy failed(&cache, &AvatarCache::failed);
            // Reached by the row that redirects down to http: its address passes fetchable(), but
            // no picture may come of it.
            QVERIFY(failed.wait(5000));
        } else {
            // No signal is expected, so this gives a stray request time to arrive. The server
            // lives in this thread and needs the event loop running; a plain sleep would stop it
            // from seeing anything.
            QTest::qWait(50);
        }
        QCOMPARE(int(avatar.content()), content);
        QCOMPARE(server.hits, fetches ? 1 : 0);
        // Pictures must be asked for without credentials. The const view keeps the loop from
        // detaching the shared list.
        for (const QByteArray &authorization : std::as_const(server.authorizations))
            QVERIFY(authorization.isEmpty());
        if (content == int(Avatar::Content::Initials))
            COMPARE_COLOR(centre(avatar), Theme::bg4());
        else
            COMPARE_COLOR(centre(avatar), green);
    }

    // A picture that is not square fills the circle and is cut at its sides.
    void widePictureFillsTheCircle()
    {
        Avatar avatar(QStringLiteral("Sample"), std::nullopt, QStringLiteral("Demo/wide"), 40);
        avatar.resize(40, 40);
        const QImage image = Sampling::render(&avatar);
        COMPARE_COLOR(image.pixelColor(20, 20), green);
        // Near the left edge the middle colour must still show; a picture squeezed into the square
        // would have its orange side here.
        COMPARE_COLOR(image.pixelColor(5, 20), green);
        // Near the top as well: a wide picture fitted by its width would leave a gap above it.
        COMPARE_COLOR(image.pixelColor(20, 4), green);
        // Outside the circle the ground shows.
        COMPARE_COLOR(image.pixelColor(0, 0), Theme::bg());
    }

    // A picture that fails leaves the initials, and the address is not asked again.
    void failedPictureIsNotRetried()
    {
        PictureServer server;
        AvatarCache cache(new QNetworkAccessManager);
        // Connected before any address is set, so the failure cannot be missed.
        QSignalSpy failed(&cache, &AvatarCache::failed);
        // Made without an address first, so nothing goes through the shared cache.
        Avatar first(QStringLiteral("Ada"), std::nullopt, std::nullopt, 32);
        first.setCache(&cache);
        first.setUrl(server.url(QStringLiteral("/broken.png")));
        QVERIFY(failed.wait(5000));
        QCOMPARE(first.content(), Avatar::Content::Initials);
        // A new avatar that shares the cache, so what is remembered must be held by the cache and
        // not by the first avatar.
        Avatar second(QStringLiteral("Ada"), std::nullopt, std::nullopt, 32);
        second.setCache(&cache);
        second.setUrl(server.url(QStringLiteral("/broken.png")));
        // Time for a second request to reach the server, had one been sent wrongly.
        QTest::qWait(50);
        QCOMPARE(server.hits, 1);
        QVERIFY(cache.hasFailed(QUrl(server.url(QStringLiteral("/broken.png")))));
    }

    // Two avatars of one person fetch the picture once.
    void picturesAreShared()
    {
        PictureServer server;
        AvatarCache cache(new QNetworkAccessManager);
        QSignalSpy arrived(&cache, &AvatarCache::arrived);
        const QString face = server.url(QStringLiteral("/face.png"));
        Avatar a(QStringLiteral("Ada"), std::nullopt, std::nullopt, 32);
        // The sizes differ on purpose: one fetched picture has to serve 32, 20 and 44 points.
        Avatar b(QStringLiteral("Ada"), std::nullopt, std::nullopt, 20);
        a.setCache(&cache);
        b.setCache(&cache);
        a.setUrl(face);
        // Asked for while the first fetch is still under way; it has to join that fetch, not start
        // another.
        b.setUrl(face);
        QVERIFY(arrived.wait(5000));
        QCOMPARE(a.content(), Avatar::Content::Remote);
        QCOMPARE(b.content(), Avatar::Content::Remote);
        Avatar c(QStringLiteral("Ada"), std::nullopt, std::nullopt, 44);
        c.setCache(&cache);
        c.setUrl(face);
        // Checked without waiting: a picture already in the cache shows as soon as the address is
        // set.
        QCOMPARE(c.content(), Avatar::Content::Remote);
        QCOMPARE(server.hits, 1);
    }

    void fetchableAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("fetchable");
        QTest::newRow("https") << QStringLiteral("https://media.example.com/a.jpg") << true;
        QTest::newRow("http") << QStringLiteral("http://media.example.com/a.jpg") << false;
        // Schemes ignore case, and QUrl turns them into lower case when it parses.
        QTest::newRow("upper-case scheme")
            << QStringLiteral("HTTPS://media.example.com/a.jpg") << true;
        QTest::newRow("file") << QStringLiteral("file:///home/me/a.jpg") << false;
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,AAAA") << false;
        // The right scheme is not enough; an address without a host is refused too.
        QTest::newRow("no host") << QStringLiteral("https:///a.jpg") << false;
        QTest::newRow("relative") << QStringLiteral("/a.jpg") << false;
    }
    void fetchableAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, fetchable);
        // Strict parsing makes a malformed address invalid instead of mending it.
        QCOMPARE(AvatarCache::fetchable(QUrl(address, QUrl::StrictMode)), fetchable);
    }

    // The empty state sits in the middle of a large pane; its message wraps at 320 points,
    // centred, and is shown as plain text.
    void quietStateLayout_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::newRow("with action") << true;
        QTest::newRow("without action") << false;
    }
    void quietStateLayout()
    {
        QFETCH(bool, withAction);
        QWidget *action = withAction ? new QPushButton(QStringLiteral("Start")) : nullptr;
        // Starts with a tag to show that markup is not interpreted, and is long enough for more
        // than two lines at the fixed width.
        const QString message
            = QStringLiteral("<b>Replies</b> from every campaign land here, and this "
                             "sentence is long enough to wrap over several lines.");
        QuietState quiet(QStringLiteral("tray"), QStringLiteral("No replies yet"), message, action);
        quiet.resize(900, 700);
        quiet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&quiet));
        TextView *label = quiet.messageLabel();
        QCOMPARE(label->text(), message);
        QCOMPARE(label->width(), 320);
        QVERIFY(label->lineCount() > 2);
        // The line count alone would not show that the label grew with its text; its height must
        // hold more than two lines.
        QVERIFY(label->height() > 2 * QFontMetrics(label->textFont()).height());
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        // Covers both rows: the very button that was passed in, or null if there was none.
        QCOMPARE(quiet.action(), action);
        const QRect block = label->geometry();
        // Allows one point for whole-number rounding: 320 wide in 900 runs from 290 to 609, and
        // QRect puts its centre at 449, not 450.
        QVERIFY(qAbs(block.center().x() - quiet.width() / 2) <= 1);
        // Looser than across, because the message shares the column with symbol, title and perhaps
        // a button, so it is not itself in the exact middle.
        QVERIFY(qAbs(block.center().y() - quiet.height() / 2) < 80);
    }

    // Empty at first, already taking its space; the content arrives once, after the delay.
    void deferredContent_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("no delay, still deferred") << 0.0 << true;
        QTest::newRow("short delay") << 0.05 << true;
        // The one row with motion left on; the others expect the content without a fade.
        QTest::newRow("fades in") << 0.0 << false;
    }
    void deferredContent()
    {
        QFETCH(double, delay);
        QFETCH(bool, reduced);
        Motion::shared().setOverride(reduced);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // Without margins the placeholder gets the whole window, which the size check of 300 by
        // 200 relies on.
        column->setContentsMargins(0, 0, 0, 0);
        int built = 0;
        auto *deferred = new Deferred(delay, [&built](QWidget *parent) {
            ++built;
            auto *label = new QLabel(QStringLiteral("content"), parent);
            label->setFixedSize(100, 20);
            return label;
        });
        column->addWidget(deferred);
        QSignalSpy ready(deferred, &Deferred::ready);
        // With a width of 300, the label of 100 has to start at (300 - 100) / 2 = 100.
        window.resize(300, 200);
        window.show();
        // Even without a delay it starts empty and builds nothing yet.
        QCOMPARE(built, 0);
        // Showing the window does not run the event loop, so even a delay of 0 cannot have ended
        // yet.
        QVERIFY(!deferred->isReady());
        QCOMPARE(deferred->size(), QSize(300, 200));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The signal may already have come while waiting for the window; waiting for another would
        // then time out.
        QVERIFY(ready.count() == 1 || ready.wait(2000));
        QCOMPARE(built, 1);
        QWidget *content = deferred->content();
        QVERIFY(content);
        // Centred across, at the top.
        QCOMPARE(content->geometry(), QRect(100, 0, 100, 20));
        // Read straight after the content appears, while a fade would still be running.
        QCOMPARE(deferred->isFading(), !reduced);
        QTRY_VERIFY(!deferred->isFading());
        // The effect used for fading must be gone afterwards, or the content would keep being
        // drawn through it.
        QVERIFY(!content->graphicsEffect());
        // Shown again: nothing is built twice.
        window.hide();
        window.show();
        QCOMPARE(built, 1);
        // The other tests count on the setting from initTestCase(), so it is put back after each
        // row.
        Motion::shared().setOverride(true);
    }

    // Going away before the delay ends still leaves the content in place for later: it is
    // there, not fading, as soon as the view comes back.
    void deferredHiddenEarly()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // The delay is far longer than the test runs, so the content can only get there through
        // hiding and showing.
        auto *deferred = new Deferred(
            10, [](QWidget *parent) { return new QLabel(QStringLiteral("late"), parent); });
        column->addWidget(deferred);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!deferred->isReady());
        window.hide();
        window.show();
        // Checked without returning to the event loop: the content has to be in place by the time
        // show() returns.
        QVERIFY(deferred->isReady());
        QVERIFY(!deferred->isFading());
    }

    // A window destroyed while its content still waits builds nothing on the way out: no
    // widget can be made under a window that is being destroyed.
    void deferredWindowDestroyedEarly()
    {
        // Declared outside the block, because the builder refers to it and must still be able to
        // count while the window is destroyed.
        int built = 0;
        {
            auto *window = new QWidget;
            auto *column = new QVBoxLayout(window);
            column->addWidget(new Deferred(10, [&built](QWidget *parent) {
                ++built;
                return new QLabel(QStringLiteral("late"), parent);
            }));
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            // Destroying a visible window also hides it. Hiding early puts the content in place in
            // the test above, but here it must not, as the parent is already going away.
            delete window;
        }
        QCOMPARE(built, 0);
    }
};

// Creates a full QApplication, which the widgets need, and runs the slots of the class in order.
QTEST_MAIN(TestSurfaces)
#include "tst_surfaces.moc"
