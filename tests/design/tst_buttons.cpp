/*
 * Checks a family of buttons, their key chip, their tooltips and a pop-up menu, first as rules and
 * then as pixels and events. PrecisionButtonStyle turns hover, pressed and enabled into a face,
 * and the table for it is tested without a widget. Later tests render buttons through Sampling and
 * compare single pixels with the theme colours that table names. Tests that need real pointer
 * events put the button in a Host window, which shows it and owns it from then on. Reduce motion
 * is switched on once, before the first test.
 */
#include "BlueButton.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "IconButton.h"
#include "Icons.h"
#include "KeyHint.h"
#include "MoreMenu.h"
#include "Motion.h"
#include "Paint.h"
#include "PrecisionButtonStyle.h"
#include "Sampling.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using Face = PrecisionButtonStyle::Face;
// Lets the style and the optional colour travel through QTest::addColumn and QFETCH. The macro
// specialises a Qt template, so it must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PrecisionButtonStyle)
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

const PrecisionButtonStyle primary{.primary = true};
// The plain default style. ghostButtonContent() relies on this when it expects a ghost button to
// carry an empty PrecisionButtonStyle.
const PrecisionButtonStyle secondary{};
const PrecisionButtonStyle danger{.danger = true};

// Column 4 lies within even the narrowest padding, the 6 points of a danger button, so no letter
// reaches it. Halfway down, the rounded corners are out of the way too.
QColor fillPixel(const QImage &image)
{
    // Left of the label, halfway down: inside the fill, clear of text and border.
    return image.pixelColor(4, image.height() / 2);
}

// A shown host so the button gets real enter, leave and mouse events.
struct Host
{
    // Adding the child to this window's layout makes the window its parent, so the child is
    // deleted with the Host. That is why tests create the button with new and never delete it.
    QWidget window;
    explicit Host(QWidget *child)
    {
        auto *row = new QHBoxLayout(&window);
        // The margin leaves bare window around the child. Tests move the pointer to (2, 2) in the
        // window to be sure it is off the button.
        row->setContentsMargins(20, 20, 20, 20);
        row->addWidget(child);
        window.setPalette(Theme::palette());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Holds for the whole run, as nothing here resets it. Tests such as hoverAndPress() read a
    // colour right after the event and don't wait for a transition.
    void initTestCase() { Motion::shared().setOverride(true); }

    // The face table: fill, border and label colour by look and state; pressed wins over hover.
    void faces_data()
    {
        QTest::addColumn<PrecisionButtonStyle>("style");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<std::optional<QColor>>("fill");
        QTest::addColumn<std::optional<QColor>>("border");
        QTest::addColumn<QColor>("label");
        QTest::addColumn<double>("opacity");
        using C = std::optional<QColor>;
        // An empty optional means that nothing is painted, which is not the same as a transparent
        // colour: faces() compares the optionals themselves.
        const C none;
        const QColor white(Qt::white);
        QTest::newRow("primary idle")
            << primary << false << false << true << C(Theme::blue()) << none << white << 1.0;
        QTest::newRow("primary hover")
            << primary << true << false << true << C(Theme::blueHover()) << none << white << 1.0;
        QTest::newRow("primary pressed")
            << primary << false << true << true << C(Theme::bluePressed()) << none << white << 1.0;
        QTest::newRow("primary pressed under pointer")
            << primary << true << true << true << C(Theme::bluePressed()) << none << white << 1.0;
        // Hover is set here on purpose. A disabled button must keep its idle colour and only fade
        // to 0.4.
        QTest::newRow("primary disabled")
            << primary << true << false << false << C(Theme::blue()) << none << white << 0.4;
        QTest::newRow("secondary idle") << secondary << false << false << true << C(Theme::card())
                                        << C(Theme::lineStrong()) << Theme::text() << 1.0;
        QTest::newRow("secondary hover")
            << secondary << true << false << true << C(Theme::selected()) << C(Theme::lineStrong())
            << Theme::text() << 1.0;
        QTest::newRow("secondary pressed") << secondary << true << true << true << C(Theme::bg())
                                           << C(Theme::lineStrong()) << Theme::text() << 1.0;
        QTest::newRow("secondary disabled keeps face and border")
            << secondary << false << false << false << C(Theme::card()) << C(Theme::lineStrong())
            << Theme::text() << 0.4;
        QTest::newRow("danger idle")
            << danger << false << false << true << none << none << Theme::text3() << 1.0;
        QTest::newRow("danger hover")
            << danger << true << false << true << none << none << Theme::red() << 1.0;
        QTest::newRow("danger pressed looks hovered")
            << danger << true << true << true << none << none << Theme::red() << 1.0;
        // Danger takes away the blue fill, while primary still decides the label: it stays white
        // under the pointer, where a plain danger button turns red.
        QTest::newRow("danger over primary: no fill, white label")
            << PrecisionButtonStyle{.primary = true, .danger = true} << true << false << true
            << none << none << white << 1.0;
    }
    void faces()
    {
        QFETCH(PrecisionButtonStyle, style);
        QFETCH(bool, hover);
        QFETCH(bool, pressed);
        QFETCH(bool, enabled);
        QFETCH(std::optional<QColor>, fill);
        QFETCH(std::optional<QColor>, border);
        QFETCH(QColor, label);
        QFETCH(double, opacity);
        // The face depends only on the style and these three flags, so no button has to be built
        // or shown.
        const Face face = style.face(hover, pressed, enabled);
        QCOMPARE(face.fill, fill);
        QCOMPARE(face.border, border);
        QCOMPARE(face.label, label);
        QCOMPARE(face.opacity, opacity);
        QCOMPARE(face.radius, 6.0);
    }

    // Heights and paddings: 28 or 26 high, 10 points each side (6 for danger), content-wide.
    void metrics_data()
    {
        QTest::addColumn<PrecisionButtonStyle>("style");
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("padding");
        QTest::newRow("primary") << primary << 28 << 10.0;
        QTest::newRow("primary small")
            << PrecisionButtonStyle{.primary = true, .small = true} << 26 << 10.0;
        QTest::newRow("secondary") << secondary << 28 << 10.0;
        QTest::newRow("secondary small") << PrecisionButtonStyle{.small = true} << 26 << 10.0;
        QTest::newRow("danger") << danger << 28 << 6.0;
        QTest::newRow("danger beats primary padding")
            << PrecisionButtonStyle{.primary = true, .danger = true} << 28 << 6.0;
    }
    void metrics()
    {
        QFETCH(PrecisionButtonStyle, style);
        QFETCH(int, height);
        QFETCH(qreal, padding);
        const QString title = QStringLiteral("Remove step");
        PrecisionButton button(style, title);
        // Measured with the button's own font, so the expected width holds whatever fonts the
        // machine has.
        const qreal text = Paint::textWidth(Fonts::system(13, Fonts::Weight::Medium), title);
        QCOMPARE(button.sizeHint().height(), height);
        // The sum is rounded up, so the title is never short of room. A title 70.2 wide needs 70.2
        // + 20 = 90.2, so 91, or 70.2 + 12 = 82.2, so 83, with danger padding.
        QCOMPARE(button.sizeHint().width(), qCeil(text + 2 * padding));
    }

    // The fill shows the face colour; a 6-point radius leaves the corner to the ground.
    void paintedFill_data()
    {
        QTest::addColumn<PrecisionButtonStyle>("style");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("primary") << primary << true << Theme::blue();
        // At 40% each channel is four parts fill and six parts ground: a fill of 200 over a ground
        // of 20 gives 80 + 12 = 92.
        QTest::newRow("primary disabled at 40%")
            << primary << false << Sampling::over(Theme::bg(), Theme::blue(), 0.4);
        QTest::newRow("secondary") << secondary << true << Theme::card();
        QTest::newRow("secondary disabled at 40%")
            << secondary << false << Sampling::over(Theme::bg(), Theme::card(), 0.4);
        QTest::newRow("danger has no fill") << danger << true << Theme::bg();
    }
    void paintedFill()
    {
        QFETCH(PrecisionButtonStyle, style);
        QFETCH(bool, enabled);
        QFETCH(QColor, expected);
        PrecisionButton button(style, QStringLiteral("Go"));
        button.setEnabled(enabled);
        // No layout sizes this button, so it takes its size hint by hand before it is rendered.
        button.resize(button.sizeHint());
        const QImage image = Sampling::render(&button);
        COMPARE_COLOR(fillPixel(image), expected);
        // Without a fill, the corner and the edge both show the ground, so the last check below
        // could not hold.
        if (style.danger)
            return;
        // Radius 6: the arc meets the top edge about 3.6 points in.
        const QColor corner = image.pixelColor(2, 0);
        // Past the end of the arc and one row down, so the button's own paint must show here.
        const QColor edge = image.pixelColor(6, 1);
        // The corner gets a wide tolerance of 12 levels, because smoothing along the arc may tint
        // the pixels near it. The edge has to differ from the ground by more than 2.
        QVERIFY2(Sampling::near(corner, Theme::bg(), 12), qPrintable(Sampling::describe(corner)));
        QVERIFY2(!Sampling::near(edge, Theme::bg(), 2), qPrintable(Sampling::describe(edge)));
    }

    // Pointer and mouse button, driven through QTest, change the face as the table says.
    void hoverAndPress_data()
    {
        QTest::addColumn<PrecisionButtonStyle>("style");
        QTest::addColumn<QColor>("idle");
        QTest::addColumn<QColor>("hover");
        QTest::addColumn<QColor>("pressed");
        QTest::newRow("primary") << primary << Theme::blue() << Theme::blueHover()
                                 << Theme::bluePressed();
        QTest::newRow("secondary")
            << secondary << Theme::card() << Theme::selected() << Theme::bg();
    }
    void hoverAndPress()
    {
        QFETCH(PrecisionButtonStyle, style);
        QFETCH(QColor, idle);
        QFETCH(QColor, hover);
        QFETCH(QColor, pressed);
        auto *button = new PrecisionButton(style, QStringLiteral("Start"));
        Host host(button);
        // The pointer may already rest where the window opens, so it is moved to the margin first
        // to get a true idle state.
        QTest::mouseMove(&host.window, QPoint(2, 2));
        QTRY_VERIFY(!button->isHovered());
        COMPARE_COLOR(fillPixel(Sampling::render(button)), idle);
        QTest::mouseMove(button, button->rect().center());
        // Enter and leave reach the button through the event loop, so hover is polled. The press
        // below is delivered within the call and can be read at once.
        QTRY_VERIFY(button->isHovered());
        COMPARE_COLOR(fillPixel(Sampling::render(button)), hover);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        COMPARE_COLOR(fillPixel(Sampling::render(button)), pressed);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        // The pointer is still over the button after the release, so the face goes back to hover
        // and not to idle.
        COMPARE_COLOR(fillPixel(Sampling::render(button)), hover);
        QTest::mouseMove(&host.window, QPoint(2, 2));
        QTRY_VERIFY(!button->isHovered());
        COMPARE_COLOR(fillPixel(Sampling::render(button)), idle);
    }

    // A danger button turns red under the pointer, and pressing it changes nothing more.
    void dangerPressLooksLikeHover()
    {
        auto *button = new PrecisionButton(danger, QStringLiteral("Remove step"));
        Host host(button);
        const QImage idle = Sampling::render(button);
        QTest::mouseMove(button, button->rect().center());
        QTRY_VERIFY(button->isHovered());
        const QImage hovered = Sampling::render(button);
        // Shows that hovering does change the picture, so the comparison after the press is not
        // between two idle images.
        QVERIFY(hovered != idle);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        // Makes sure that the press arrived. If it had been missed, the two pictures would match
        // as well and the test would prove nothing.
        QVERIFY(button->isDown());
        QCOMPARE(Sampling::render(button), hovered);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    }

    // The empty parts of a danger button still take the click.
    void dangerHitAreaIsTheWholeRectangle()
    {
        auto *button = new PrecisionButton(danger, QStringLiteral("Remove"));
        Host host(button);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // The point (1, 1) lies outside the 6-point corner arc, about 7.1 from its centre, and has
        // no text or fill under it. The click counts only if the whole rectangle takes it.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(clicked.count(), 1);
    }

    // A busy BlueButton shows the spinner instead of its symbol, keeps title and chip, and
    // does not run its action again, whatever enables it.
    void busyBlueButtonIgnoresClicks()
    {
        auto *button = new BlueButton(QStringLiteral("Launch"), QStringLiteral("paperplane.fill"),
                                      QStringLiteral("⌘↵"));
        Host host(button);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // One click before going busy shows that clicks are counted at all, so the unchanged count
        // below means something.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        button->setBusy(true);
        QVERIFY(button->showsSpinner());
        QCOMPARE(button->title(), QStringLiteral("Launch"));
        QCOMPARE(button->shortcutText(), QStringLiteral("⌘↵"));
        QCOMPARE(button->currentFace().opacity, 0.4);
        // While busy, the button gets a click, the space key, a click after its own
        // setEnabled(true), and a click after the base class call. The count must still be 1 after
        // all four.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
        // The qualified call runs QWidget's version and passes by any setEnabled() the button
        // defines itself, so blocking clicks can't rest on that method alone.
        button->QWidget::setEnabled(true); // behind its back
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        button->setBusy(false);
        QVERIFY(!button->showsSpinner());
        // Clicks must work again as soon as busy ends. This one brings the count from 1 to 2.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
    }

    void blueButtonStates_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<double>("opacity");
        QTest::newRow("ready") << true << false << false << true << 1.0;
        QTest::newRow("disabled shows its symbol") << false << false << false << false << 0.4;
        QTest::newRow("busy") << true << true << true << false << 0.4;
        // The two reasons to fade don't multiply: the opacity stays at 0.4 and does not drop to
        // 0.16. The spinner follows busy alone, whether or not the button is enabled.
        QTest::newRow("busy and disabled") << false << true << true << false << 0.4;
    }
    void blueButtonStates()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, busy);
        QFETCH(bool, spinner);
        QFETCH(bool, clickable);
        QFETCH(double, opacity);
        auto *button
            = new BlueButton(QStringLiteral("Publish"), QStringLiteral("arrow.up"), QString());
        // Enabled is set before busy, so the busy rows start from a known state and setBusy() has
        // the last word.
        button->setEnabled(enabled);
        button->setBusy(busy);
        Host host(button);
        QCOMPARE(button->showsSpinner(), spinner);
        // The spinner only takes the symbol's place on screen. The stored name must survive, so
        // that it can come back afterwards.
        QCOMPARE(button->symbol(), QStringLiteral("arrow.up"));
        QCOMPARE(button->currentFace().opacity, opacity);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), clickable ? 1 : 0);
    }

    // A ghost button without a symbol is exactly its title plus padding; with one, the symbol
    // and a 6-point gap come first.
    void ghostButtonContent_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("withSymbol");
        QTest::newRow("no symbol") << QString() << false;
        QTest::newRow("symbol") << QStringLiteral("plus") << true;
        QTest::newRow("unknown symbol draws nothing, takes no room")
            << QStringLiteral("no.such") << false;
    }
    void ghostButtonContent()
    {
        QFETCH(QString, symbol);
        QFETCH(bool, withSymbol);
        GhostButton button(QStringLiteral("Add people"), symbol, Theme::text());
        const qreal title = Paint::textWidth(Fonts::system(13, Fonts::Weight::Medium),
                                             QStringLiteral("Add people"));
        // A name Icons doesn't know must not leave the 6-point gap behind, so that row expects the
        // same width as no symbol at all.
        const qreal symbolWidth = withSymbol ? Icons::extent(12) + 6 : 0;
        // The 20 is the padding of 10 on both sides. The parts are added first and rounded up
        // once, since rounding each on its own could make the button a pixel too wide.
        QCOMPARE(button.sizeHint(), QSize(qCeil(title + symbolWidth + 20), 28));
        QCOMPARE(button.buttonStyle(), PrecisionButtonStyle{});
    }

    void keyHintText_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("command return") << QStringLiteral("⌘↵") << QStringLiteral("Ctrl+↵");
        QTest::newRow("command letter") << QStringLiteral("⌘N") << QStringLiteral("Ctrl+N");
        // The plus sign joins two parts, so it appears only when something follows the command
        // sign.
        QTest::newRow("command alone") << QStringLiteral("⌘") << QStringLiteral("Ctrl");
        QTest::newRow("no command") << QStringLiteral("Esc") << QStringLiteral("Esc");
        QTest::newRow("markup stays text") << QStringLiteral("<b>") << QStringLiteral("<b>");
    }
    void keyHintText()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QCOMPARE(KeyHint::displayText(keys), shown);
        // sizeFor() takes the raw keys but has to measure the text as shown. "Ctrl+N" is wider
        // than "⌘N", and a chip sized for the raw form would cut it off.
        const QSizeF size = KeyHint::sizeFor(keys);
        QCOMPARE(size.height(), 16.0);
        QCOMPARE(
            size.width(),
            qreal(qCeil(Paint::textWidth(Fonts::system(10.5, Fonts::Weight::Medium), shown) + 8)));
    }

    void keyHintBorder_data()
    {
        QTest::addColumn<bool>("onBlue");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("border");
        QTest::newRow("on dark") << false << Theme::bg()
                                 << Sampling::over(Theme::bg(), Theme::lineStrong());
        // White at 30% over the ground: a channel of 100 becomes 0.3 × 255 + 0.7 × 100 = 146.5.
        QTest::newRow("on blue") << true << Theme::blue()
                                 << Sampling::over(Theme::blue(), Qt::white, 0.3);
    }
    void keyHintBorder()
    {
        QFETCH(bool, onBlue);
        QFETCH(QColor, ground);
        QFETCH(QColor, border);
        KeyHint hint(QStringLiteral("Esc"), onBlue);
        hint.resize(hint.sizeHint());
        // The chip has no fill of its own, so the ground is passed in and must show through
        // unchanged.
        const QImage image = Sampling::render(&hint, ground);
        // The middle of the top row is clear of the corners, so it shows pure border. Column 1 in
        // the next check is just inside the left border.
        COMPARE_COLOR(image.pixelColor(image.width() / 2, 0), border);
        COMPARE_COLOR(image.pixelColor(1, image.height() / 2), ground); // no fill
    }

    void iconButton()
    {
        auto *button = new IconButton(QStringLiteral("arrow.clockwise"),
                                      QStringLiteral("<b>Refresh</b> & reload"));
        Host host(button);
        QCOMPARE(button->size(), QSize(28, 28));
        // The tooltip reads exactly as written, markup and all.
        QTextDocument tip;
        // Read back as rich text, the way Qt shows a tooltip that looks like markup. The tag and
        // the ampersand must come out as typed characters, so they have to be escaped in the
        // stored tip.
        tip.setHtml(button->toolTip());
        QCOMPARE(tip.toPlainText(), QStringLiteral("<b>Refresh</b> & reload"));
        // Near the left edge and halfway down, clear of the icon: the ground shows when idle, the
        // card colour under the pointer.
        COMPARE_COLOR(Sampling::render(button).pixelColor(2, 14), Theme::bg());
        QTest::mouseMove(button, QPoint(14, 14));
        QTRY_VERIFY(button->isHovered());
        COMPARE_COLOR(Sampling::render(button).pixelColor(2, 14), Theme::card());
        // No pressed look of its own.
        const QImage hovered = Sampling::render(button);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(14, 14));
        QCOMPARE(Sampling::render(button), hovered);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(14, 14));
    }

    void plainTooltipKeepsPlainText_data()
    {
        QTest::addColumn<QString>("help");
        QTest::newRow("plain") << QStringLiteral("Details");
        QTest::newRow("angle brackets") << QStringLiteral("a < b > c");
        QTest::newRow("tag") << QStringLiteral("<i>x</i>");
    }
    void plainTooltipKeepsPlainText()
    {
        QFETCH(QString, help);
        const QString tip = Paint::plainToolTip(help);
        // Either form of tip will do. Text that Qt would not take for markup must come back
        // unchanged, and anything else must read as the original once it is parsed as HTML.
        if (!Qt::mightBeRichText(tip)) {
            QCOMPARE(tip, help);
            return;
        }
        QTextDocument doc;
        doc.setHtml(tip);
        QCOMPARE(doc.toPlainText(), help);
    }

    void moreMenuOpensItsMenu()
    {
        auto *more = new MoreMenu;
        more->menu()->addAction(QStringLiteral("Stop for this person"));
        Host host(more);
        QCOMPARE(more->size(), QSize(28, 28));
        QVERIFY(more->toolTip().isEmpty());
        QSignalSpy opened(more, &MoreMenu::menuOpened);
        // The signal is counted as soon as this returns. If the click ran the menu with exec(),
        // the call would not come back until the menu was closed.
        QTest::mouseClick(more, Qt::LeftButton);
        QCOMPARE(opened.count(), 1);
        QTRY_VERIFY(more->menu()->isVisible());
        // An open pop-up grabs the mouse and keyboard, so it is closed before the Host window goes
        // away.
        more->menu()->hide();
    }
};

// As the test class is declared in this .cpp file, its moc output has to be included below for the
// slots to be found.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
