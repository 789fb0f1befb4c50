// The stock controls in the app's own look: a scroll bar that took a 14-point strip with arrow
// buttons, menus in the desktop's font with a bright full-row hover and underlines always on,
// and buttons that changed face from one window to the next.
#include "AppStyle.h"
#include "Fonts.h"
#include "Motion.h"
#include "Sampling.h"
#include "SystemLook.h"
#include "Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Pixels the widget paints over a transparent ground, and the columns they fall in.
struct Ink
{
    int pixels = 0;
    int columns = 0;
};

Ink inkOf(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    Ink ink;
    for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++ink.pixels;
                any = true;
            }
        }
        ink.columns += any;
    }
    return ink;
}

void pressAlt(QWidget *target, bool down)
{
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Alt,
                    down ? Qt::AltModifier : Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestAppStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setStyle(new AppStyle);
        SystemLook::capture();
        QApplication::setPalette(Theme::palette());
        Motion::shared().setOverride(true);
    }
    void cleanupTestCase()
    {
        Motion::shared().setOverride(std::nullopt);
        AppStyle::setIndicatorLinger(-1);
    }

    // The indicator lies over the content instead of taking a strip of it, has no arrow
    // buttons, and is a thin bar in proportion to what shows of the page.
    void scrollBarIsAThinOverlay()
    {
        QScrollArea area;
        auto *page = new QWidget;
        page->setFixedSize(200, 800);
        area.setWidget(page);
        area.setFrameShape(QFrame::NoFrame);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(area.viewport()->width(), area.width());
        QCOMPARE(bar->width(), AppStyle::scrollStrip);

        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->value();
        option.rect = bar->rect();
        QStyle *style = bar->style();
        for (auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
        QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option,
                                              QPoint(5, bar->height() - 2), bar),
                 QStyle::SC_ScrollBarAddPage);
        // A quarter of the page shows, so the bar is a quarter of the strip.
        const QRect slider
            = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QCOMPARE(slider.height(), bar->height() / 4);

        bar->setValue(100);
        const Ink ink = inkOf(bar);
        QVERIFY(ink.pixels > 0);
        QVERIFY2(ink.columns <= qCeil(AppStyle::indicatorWidth),
                 qPrintable(QString::number(ink.columns)));
    }

    // Hidden at rest, shown while the page moves and a moment after, and while the pointer is
    // over it; with motion reduced it goes without a fade.
    void indicatorShowsWhileScrollingOrHovered()
    {
        AppStyle::setIndicatorLinger(0);
        QScrollArea area;
        auto *page = new QWidget;
        page->setFixedSize(200, 800);
        area.setWidget(page);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QCOMPARE(AppStyle::indicatorOpacity(bar), 0.0);
        QCOMPARE(inkOf(bar).pixels, 0);

        bar->setValue(50);
        QCOMPARE(AppStyle::indicatorOpacity(bar), 1.0);
        QTRY_COMPARE(AppStyle::indicatorOpacity(bar), 0.0);
        QCOMPARE(inkOf(bar).pixels, 0);

        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(bar, &enter);
        QCoreApplication::processEvents();
        QCOMPARE(AppStyle::indicatorOpacity(bar), 1.0);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar, &leave);
        QTRY_COMPARE(AppStyle::indicatorOpacity(bar), 0.0);
        AppStyle::setIndicatorLinger(-1);
    }

    // Menus speak the app's font; the item under the pointer takes the card fill, the rest
    // the menu's own ground.
    void menuHoverIsTheCard()
    {
        QMenu menu;
        QAction *first = menu.addAction(QStringLiteral("Home"));
        QAction *second = menu.addAction(QStringLiteral("Inbox"));
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.font().family(), QStringLiteral("Inter"));
        menu.setActiveAction(second);
        const QImage image = Sampling::render(&menu);
        const QRect lit = menu.actionGeometry(second);
        const QRect idle = menu.actionGeometry(first);
        QCOMPARE(image.pixelColor(lit.left() + 3, lit.center().y()).rgb(), Theme::card().rgb());
        QCOMPARE(image.pixelColor(idle.left() + 3, idle.center().y()).rgb(), Theme::bg0().rgb());
        menu.close();
    }

    // The mnemonic letters are underlined only while Alt is held, in the menu bar and in its
    // menus; a window that loses Alt to another keeps no underline.
    void underlinesOnlyWhileAltIsHeld()
    {
        QWidget window;
        auto *bar = new QMenuBar(&window);
        bar->addMenu(QStringLiteral("&File"));
        QMenu *go = bar->addMenu(QStringLiteral("&Go"));
        go->addAction(QStringLiteral("Home"));
        window.resize(300, 60);
        bar->resize(300, bar->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *style = qobject_cast<AppStyle *>(QApplication::style());
        QVERIFY(style);

        const QImage plain = Sampling::render(bar);
        pressAlt(bar, true);
        QVERIFY(style->altHeld());
        QVERIFY(Sampling::render(bar) != plain);
        pressAlt(bar, false);
        QVERIFY(!style->altHeld());
        QCOMPARE(Sampling::render(bar), plain);

        pressAlt(bar, true);
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(bar, &other);
        QVERIFY(!style->altHeld());

        // Alt and the letter still open the menu.
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(go->isVisible());
        go->close();
        pressAlt(&window, false);
        QVERIFY(!style->altHeld());
    }

    // Buttons and drop-down pickers share one face from their window's palette, in the dark
    // windows and in those of the desktop's look: the same height, the palette's button
    // colour, a faint line; a dialog's default button takes the highlight.
    void buttonsAndPickersShareAFace_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("dark window") << false;
        QTest::newRow("desktop's look") << true;
    }
    void buttonsAndPickersShareAFace()
    {
        QFETCH(bool, desktop);
        QWidget window;
        if (desktop)
            SystemLook::apply(&window);
        auto *column = new QVBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("Sign out"), &window);
        auto *fallback = new QPushButton(QStringLiteral("OK"), &window);
        fallback->setDefault(true);
        auto *picker = new QComboBox(&window);
        picker->addItems({QStringLiteral("Always full"), QStringLiteral("Off")});
        for (QWidget *control : {static_cast<QWidget *>(button), static_cast<QWidget *>(fallback),
                                 static_cast<QWidget *>(picker)})
            column->addWidget(control, 0, Qt::AlignLeft);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QPalette &palette = window.palette();
        const QColor face = palette.color(QPalette::Active, QPalette::Button);
        for (QWidget *control : {static_cast<QWidget *>(button), static_cast<QWidget *>(picker)}) {
            QCOMPARE(control->height(), AppStyle::controlHeight);
            COMPARE_COLOR(Sampling::render(control, palette.color(QPalette::Window))
                              .pixelColor(4, control->height() / 2),
                          face);
        }
        COMPARE_COLOR(Sampling::render(fallback).pixelColor(4, fallback->height() / 2),
                      palette.color(QPalette::Active, QPalette::Highlight));
    }

    // A tooltip is the dark tip of the charts in the app's font, also over a window in the
    // desktop's look, where Qt's own tip was a black box with a white line in its font.
    void toolTipsWearTheDarkTip_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("dark window") << false;
        QTest::newRow("desktop's look") << true;
    }
    void toolTipsWearTheDarkTip()
    {
        QFETCH(bool, desktop);
        QWidget window;
        if (desktop)
            SystemLook::apply(&window);
        window.resize(200, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolTip::showText(window.mapToGlobal(QPoint(20, 20)),
                           QStringLiteral("Add people before you launch"), &window);
        QLabel *tip = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = qobject_cast<QLabel *>(widget);
        }
        QVERIFY(tip);
        QCOMPARE(tip->font(), Fonts::system(AppStyle::toolTipTextSize));
        QCOMPARE(tip->palette().color(QPalette::ToolTipText), Theme::text());
        const QImage picture = tip->grab().toImage();
        COMPARE_COLOR(picture.pixelColor(0, picture.height() / 2),
                      Sampling::over(Theme::tooltip(), Theme::lineStrong()));
        COMPARE_COLOR(picture.pixelColor(2, 2), Theme::tooltip());
        // The text sits inside the padding, clear of the line.
        QCOMPARE(tip->contentsRect().left() + tip->margin(), AppStyle::toolTipPadding);
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestAppStyle)
#include "tst_appstyle.moc"
