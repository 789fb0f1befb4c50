#include "Harness.h"

#include "Animation.h"
#include "AppStyle.h"
#include "Deferred.h"
#include "MainShell.h"
#include "RootView.h"
#include "Spring.h"
#include "VeltoApp.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

constexpr auto tick = 10ms;
// Longer than anything of the app takes to come in or to play out; a run still busy then
// never rests.
constexpr qint64 restLimitMs = 15'000;
constexpr auto playLimit = 10s;
// Rounds of events in a row with nothing moving before the picture counts as at rest.
constexpr int quietRounds = 3;
// Around the window, where a popup reaches past it.
const QColor desktopGround(58, 60, 64);

QString describe(const QObject *object)
{
    QStringList chain;
    for (const QObject *o = object; o && chain.size() < 4; o = o->parent())
        chain.prepend(QString::fromLatin1(o->metaObject()->className())
                      + (o->objectName().isEmpty() ? QString() : u'#' + o->objectName()));
    return chain.join(u'/');
}

// How many top-level windows stand between `window` and the main window: 1 for a sheet over
// the main window, 2 for a menu over that sheet; 0 for a window of its own.
int depthOver(const QWidget *window, const QWidget *main)
{
    int depth = 0;
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (w == main)
            return depth;
        if (w->isWindow())
            ++depth;
    }
    return 0;
}

} // namespace

Harness::Harness(const QString &outDir)
    : m_out(outDir)
{
    m_animations.install();
    // A scroll indicator fades as soon as a scroll ends, so no picture catches one lingering.
    AppStyle::setIndicatorLinger(0);
}

Harness::~Harness()
{
    m_app.reset();
    flush();
}

void Harness::open(std::chrono::milliseconds span)
{
    m_app = std::make_unique<VeltoApp>();
    m_app->start({});
    // Centred on the screen, as a desktop opens it: menus and popovers near an edge of the
    // window then meet the screen's edge where they would.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(0, 0), window()->size());
        place.moveCenter(screen->availableGeometry().center());
        window()->move(place.topLeft());
    }
    settle(span);
    require(window()->isVisible(), QStringLiteral("the main window"));
}

QMainWindow *Harness::window() const
{
    return m_app->mainWindow();
}

MainShell &Harness::shell() const
{
    MainShell *shell = m_app->rootView()->shell();
    require(shell != nullptr, QStringLiteral("the shell"));
    return *shell;
}

OrvaneStore &Harness::store() const
{
    return shell().store();
}

void Harness::pass(std::chrono::milliseconds span)
{
    for (auto passed = 0ms; passed < span; passed += tick) {
        m_desktop.clock.advance(tick);
        if (m_animations.isRunning())
            m_animations.advance();
        flush();
    }
}

void Harness::flush()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList Harness::waiting() const
{
    QStringList out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (const Deferred *deferred : top->findChildren<Deferred *>()) {
            if (deferred->isVisible() && !deferred->isReady())
                out.append(describe(deferred));
        }
        for (const QScrollBar *bar : top->findChildren<QScrollBar *>()) {
            if (bar->isVisible() && AppStyle::indicatorOpacity(bar) > 0 && !bar->underMouse())
                out.append(describe(bar));
        }
    }
    return out;
}

QStringList Harness::animating() const
{
    QStringList out;
    const auto note = [&out](const QObject *object) { out.append(describe(object)); };
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (const Spring *spring : top->findChildren<Spring *>()) {
            if (spring->isRunning())
                note(spring);
        }
        for (const Animation *animation : top->findChildren<Animation *>()) {
            if (animation->isRunning())
                note(animation);
        }
        for (const QAbstractAnimation *animation : top->findChildren<QAbstractAnimation *>()) {
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0)
                note(animation);
        }
        for (const Deferred *deferred : top->findChildren<Deferred *>()) {
            if (deferred->isVisible() && deferred->isFading())
                note(deferred);
        }
    }
    return out;
}

void Harness::rest()
{
    QElapsedTimer timer;
    timer.start();
    auto played = 0ms;
    int quiet = 0;
    while (quiet < quietRounds) {
        flush();
        if (const QStringList busy = waiting(); !busy.isEmpty()) {
            quiet = 0;
            if (timer.elapsed() > restLimitMs)
                fail(QStringLiteral("still waiting after %1 s: %2")
                         .arg(restLimitMs / 1000)
                         .arg(busy.join(QStringLiteral(", "))));
            QThread::msleep(4);
        } else if (const QStringList moving = animating(); !moving.isEmpty()) {
            quiet = 0;
            if (played > playLimit)
                fail(QStringLiteral("still moving after %1 s of the app's time: %2")
                         .arg(playLimit.count() / 1000)
                         .arg(moving.join(QStringLiteral(", "))));
            pass(tick);
            played += tick;
        } else {
            ++quiet;
        }
    }
    placeDialogs();
    hideCarets();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    flush();
}

void Harness::waitUntil(const std::function<bool()> &done, const QString &what)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > restLimitMs)
            fail(QStringLiteral("no %1 within %2 s").arg(what).arg(restLimitMs / 1000));
        flush();
        QThread::msleep(2);
    }
}

void Harness::settle(std::chrono::milliseconds span)
{
    pass(span);
    rest();
}

// Multi-line fields draw their caret whatever the style says; the app's own editors (the
// sequence editor's text) draw theirs in place of the stock one and keep it hidden already.
void Harness::hideCarets()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QPlainTextEdit *edit : top->findChildren<QPlainTextEdit *>()) {
            if (edit->cursorWidth() != 0)
                edit->setCursorWidth(0);
        }
    }
}

// A font keeps the glyphs it has rasterised, and how finely it places them follows from the
// first glyph it ever drew, so the same text can come out a shade different after another
// history (a loaded machine brings deferred content in at other moments and paints other
// frames first). Adding and removing a font drops every font's glyphs, and the picture then
// draws its text afresh, in its own order.
void Harness::freshGlyphs()
{
    static const QByteArray font = [] {
        QFile file(QStringLiteral(":/velto/fonts/MaterialIcons-Regular.ttf"));
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("no icon font among the resources"));
        return file.readAll();
    }();
    const int id = QFontDatabase::addApplicationFontFromData(font);
    if (id < 0)
        fail(QStringLiteral("the icon font could not be added again"));
    QFontDatabase::removeApplicationFont(id);
    flush();
}

// Sheets and dialogs stand centred over the main window, as a desktop places a window-modal
// dialog; the offscreen screen would put them wherever Qt's first guess fell.
void Harness::placeDialogs()
{
    QMainWindow *main = window();
    if (!main)
        return;
    const QRect frame(main->mapToGlobal(QPoint(0, 0)), main->size());
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (!dialog || !dialog->isVisible() || depthOver(dialog, main) != 1)
            continue;
        QRect box(QPoint(0, 0), dialog->size());
        box.moveCenter(frame.center());
        if (dialog->pos() != box.topLeft()) {
            dialog->move(box.topLeft());
            flush();
        }
    }
}

void Harness::shoot(const QString &name)
{
    rest();
    freshGlyphs();
    QMainWindow *main = window();
    const QPoint origin = main->mapToGlobal(QPoint(0, 0));

    // Every window open over the main one, the deeper over the shallower; windows of one depth
    // in a fixed order, so that the picture does not follow the order Qt keeps them in.
    QList<QWidget *> over;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != main && top->isVisible() && depthOver(top, main) > 0)
            over.append(top);
    }
    std::sort(over.begin(), over.end(), [main](const QWidget *a, const QWidget *b) {
        const auto key = [main](const QWidget *w) {
            return std::tuple(depthOver(w, main), bool(w->windowType() == Qt::Popup),
                              QString::fromLatin1(w->metaObject()->className()), w->objectName());
        };
        return key(a) < key(b);
    });

    // The picture is the window's, grown where a menu or popover reaches past its edge, with
    // the desktop's ground there.
    QRect canvas(QPoint(0, 0), main->size());
    for (const QWidget *top : over)
        canvas |= QRect(top->mapToGlobal(QPoint(0, 0)) - origin, top->size());
    QImage picture(canvas.size(), QImage::Format_RGB32);
    picture.fill(desktopGround);
    QPainter painter(&picture);
    painter.translate(-canvas.topLeft());
    painter.drawImage(QPoint(0, 0), main->grab().toImage());
    for (QWidget *top : over)
        painter.drawImage(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab().toImage());
    painter.end();
    save(picture, name);
}

void Harness::shootWindow(const QString &name, QWidget *window)
{
    require(window && window->isVisible(), name + QStringLiteral(": its window"));
    rest();
    freshGlyphs();
    save(window->grab().toImage().convertToFormat(QImage::Format_RGB32), name);
}

void Harness::save(const QImage &image, const QString &name)
{
    if (m_written.contains(name))
        fail(QStringLiteral("two shots are named %1").arg(name));
    const QString file = m_out.filePath(name + QStringLiteral(".png"));
    if (!image.save(file, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(file));
    m_written.append(name);
}

void Harness::hover(QWidget *widget)
{
    require(widget && widget->isVisible(), QStringLiteral("a widget to hover"));
    QTest::mouseMove(widget, widget->rect().center());
    flush();
}

// The pointer rests in the empty end of the menu bar, where nothing answers it.
void Harness::unhover()
{
    QMainWindow *main = window();
    QTest::mouseMove(main, QPoint(main->width() - 2, 2));
    flush();
}

void Harness::click(QWidget *widget)
{
    auto *button = qobject_cast<QAbstractButton *>(widget);
    require(button && button->isVisible() && button->isEnabled(),
            QStringLiteral("a button to click: %1").arg(widget ? describe(widget) : QString()));
    button->click();
    flush();
}

void Harness::key(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    require(target != nullptr, QStringLiteral("a window with the focus"));
    QTest::keyClick(target, key);
    flush();
}

void Harness::type(QLineEdit *field, const QString &text)
{
    require(field && field->isVisible(), QStringLiteral("a field to type into"));
    field->setFocus();
    field->selectAll();
    field->insert(text);
    flush();
}

QWidget *Harness::openWindow(const char *className) const
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->inherits(className))
            return top;
    }
    fail(QStringLiteral("no open %1").arg(QString::fromLatin1(className)));
}

QWidget *Harness::shown(const QString &objectName) const
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == objectName)
            return top;
        for (QWidget *widget : top->findChildren<QWidget *>(objectName)) {
            if (widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

void Harness::fail(const QString &message)
{
    throw ShotFailure{message};
}

void Harness::require(bool condition, const QString &what)
{
    if (!condition)
        fail(QStringLiteral("no %1").arg(what));
}
