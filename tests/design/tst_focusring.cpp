#include "Animation.h"
#include "AppStyle.h"
#include "ConfirmDialog.h"
#include "Fade.h"
#include "FocusRing.h"
#include "GhostButton.h"
#include "KeyboardFocus.h"
#include "Menus.h"
#include "Motion.h"
#include "Paint.h"
#include "Sampling.h"
#include "Theme.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTest>

namespace {

// A control that paints itself, as the kit's controls do: a card that takes the Tab focus.
class Card : public QWidget
{
public:
    explicit Card(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(80, 30);
        FocusRing::attach(this, 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Paint::fillRounded(painter, rect(), 6, Theme::card());
    }
};

// A window holding three cards apart from each other and from the edges.
struct Page
{
    QWidget window;
    Card *first = new Card(&window);
    Card *second = new Card(&window);
    Card *third = new Card(&window);

    Page()
    {
        window.setPalette(Theme::palette());
        window.setAutoFillBackground(true);
        window.resize(400, 120);
        first->move(20, 40);
        second->move(140, 40);
        third->move(260, 40);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    [[nodiscard]] QImage image() { return window.grab().toImage(); }
};

// The accent just outside a control's left edge, at its middle.
bool ringed(Page &page, const QWidget *control)
{
    const QImage image = page.image();
    const QPoint at = control->geometry().topLeft() + QPoint(-1, control->height() / 2);
    return Sampling::near(image.pixelColor(at), Theme::blue(), 30);
}

} // namespace

class TestFocusRing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::shared().setOverride(std::nullopt); }

    // The desktop's rule: the ring marks a focus the keyboard gave, never one a click gave.
    void showsOnlyForTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ring");
        QTest::newRow("tab") << "tab" << true;
        QTest::newRow("backtab") << "backtab" << true;
        QTest::newRow("click") << "click" << false;
        QTest::newRow("set by the app after a click") << "click then set" << false;
        QTest::newRow("a key pressed since the last click") << "click key set" << true;
    }
    void showsOnlyForTheKeyboard()
    {
        QFETCH(QString, how);
        QFETCH(bool, ring);
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QTest::mouseClick(page.first, Qt::LeftButton);
        QVERIFY(page.first->hasFocus());
        Card *target = page.second;
        if (how == u"tab") {
            QTest::keyClick(page.first, Qt::Key_Tab);
        } else if (how == u"backtab") {
            page.third->setFocus();
            QTest::keyClick(page.third, Qt::Key_Backtab);
        } else if (how == u"click") {
            QTest::mouseClick(page.second, Qt::LeftButton);
        } else if (how == u"click then set") {
            page.second->setFocus(Qt::OtherFocusReason);
        } else {
            QTest::keyClick(page.first, Qt::Key_Down);
            page.second->setFocus(Qt::OtherFocusReason);
        }
        QVERIFY(target->hasFocus());
        QCOMPARE(KeyboardFocus::shared().shows(target), ring);
        QCOMPARE(FocusRing::shown() != nullptr, ring);
        QCOMPARE(ringed(page, target), ring);
        // Only the focused control wears it.
        QVERIFY(!ringed(page, page.first));
        QVERIFY(!ringed(page, page.third));
        // A click afterwards takes it away again.
        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(!FocusRing::shown());
    }

    // The ring lies outside the control, two points wide, and leaves the control's face alone.
    void liesOutsideTheShape()
    {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QTest::mouseClick(page.first, Qt::LeftButton);
        QTest::keyClick(page.first, Qt::Key_Tab);
        const QImage image = page.image();
        const QRect card = page.second->geometry();
        const int middle = card.center().y();
        for (int x : {card.left() - 1, card.left() - 2})
            COMPARE_COLOR(image.pixelColor(x, middle), Theme::blue());
        COMPARE_COLOR(image.pixelColor(card.left() - 3, middle), Theme::palette().window().color());
        COMPARE_COLOR(image.pixelColor(card.left() + 2, middle), Theme::card());
        QCOMPARE(FocusRing::shown()->ringArea(), QRectF(page.second->rect()));
    }

    // The ring follows its control when it moves or hides, and goes with the focus.
    void followsTheControl()
    {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QTest::mouseClick(page.first, Qt::LeftButton);
        QTest::keyClick(page.first, Qt::Key_Tab);
        page.second->move(150, 60);
        QVERIFY(ringed(page, page.second));
        QVERIFY(FocusRing::shown()->geometry().contains(page.second->geometry()));
        // Hidden, it gives the focus on and the ring goes with it.
        page.second->hide();
        QVERIFY(FocusRing::shown());
        QCOMPARE(FocusRing::shown()->control(), QApplication::focusWidget());
        QVERIFY(FocusRing::shown()->control() != page.second);
    }

    // Moving the focus repaints the ring and the controls it leaves and reaches, not the rest
    // of the app: a dialog elsewhere stays as it is.
    void nothingElseRepaints()
    {
        ConfirmDialog dialog(QStringLiteral("Delete?"), QStringLiteral("For good."),
                             QStringLiteral("Delete"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QCoreApplication::processEvents();
        Sampling::PaintCounter counter(&dialog);
        QTest::keyClick(page.first, Qt::Key_Tab);
        QTest::keyClick(page.second, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(counter.count, 0);
    }

    // The dialog's buttons wear the one ring from the keyboard, and none on opening.
    void dialogButtons()
    {
        ConfirmDialog dialog(QStringLiteral("Delete?"), QStringLiteral("For good."),
                             QStringLiteral("Delete"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(dialog.cancelButton()->hasFocus());
        QVERIFY(!FocusRing::shown());
        QTest::keyClick(&dialog, Qt::Key_Tab);
        QVERIFY(dialog.actionButton()->hasFocus());
        QVERIFY(FocusRing::shown());
        QCOMPARE(FocusRing::shown()->control(), dialog.actionButton());
    }

    // Qt's own controls draw the same ring inside their bounds, and only for the keyboard.
    void stockControlsDrawItInside_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("pointer") << false;
    }
    void stockControlsDrawItInside()
    {
        QFETCH(bool, keyboard);
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QTest::mouseClick(page.first, Qt::LeftButton);
        if (keyboard)
            QTest::keyClick(page.first, Qt::Key_Tab);
        QCOMPARE(KeyboardFocus::shared().fromKeyboard(), keyboard);
        AppStyle style;
        QStyleOptionFocusRect option;
        option.rect = QRect(0, 0, 40, 20);
        option.state = QStyle::State_HasFocus;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Theme::bg());
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
        painter.end();
        QCOMPARE(Sampling::near(image.pixelColor(0, 10), Theme::blue(), 30), keyboard);
        COMPARE_COLOR(image.pixelColor(20, 10), Theme::bg());
    }

    // A menu of the app's own buttons opens under the button from its leading edge.
    void menuOpensUnderItsButton()
    {
        Page page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QMenu menu;
        menu.addAction(QStringLiteral("One"));
        Menus::openUnder(&menu, page.second);
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.pos(), page.second->mapToGlobal(QPoint(0, page.second->height())));
        menu.hide();
        Menus::openAbove(&menu, page.second);
        QCOMPARE(menu.geometry().bottom() + 1, page.second->mapToGlobal(QPoint(0, 0)).y());
    }

    // A fade ends with no effect left on the widget, at once with motion off.
    void fadeLeavesNoEffect_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }
    void fadeLeavesNoEffect()
    {
        QFETCH(bool, reduced);
        Motion::shared().setOverride(reduced);
        QWidget widget;
        QPointer<Animation> fade = fadeIn(&widget, 60);
        if (reduced) {
            QCOMPARE(widget.graphicsEffect(), nullptr);
        } else {
            QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(widget.graphicsEffect()));
            QTRY_COMPARE(widget.graphicsEffect(), nullptr);
        }
        QTRY_VERIFY(!fade);
    }
};

QTEST_MAIN(TestFocusRing)
#include "tst_focusring.moc"
