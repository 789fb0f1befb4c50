/*
 * Shows a gallery of the design kit's widgets and checks its colours, sizes and repaint behaviour.
 * Most tests build a Shot, which shows the gallery, pins its states and grabs an image; they then
 * look widgets up by object name and sample pixels or sizes there. The idle test builds its own
 * gallery, because it counts paints and timers and must not grab. The last test leaves the gallery
 * out and drives single widgets through their setters. The reduce-motion override is shared by the
 * whole run: initTestCase turns it on, and the idle test switches it and puts it back.
 */
#include "Gallery.h"

#include "Avatar.h"
#include "BlueButton.h"
#include "ChartTip.h"
#include "DarkField.h"
#include "Deferred.h"
#include "IconButton.h"
#include "KeyHint.h"
#include "KeyValueRow.h"
#include "LimitBar.h"
#include "Motion.h"
#include "PillPicker.h"
#include "PrecisionButtonStyle.h"
#include "Sampling.h"
#include "SectionHead.h"
#include "Spinner.h"
#include "StatCell.h"
#include "StatusLabel.h"
#include "TabStrip.h"
#include "Tag.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The gallery as a screenshot shows it.
struct Shot
{
    // The gallery stays alive and shown as long as the shot does, since box() and find() read the
    // live widgets while the colours come from the grabbed copy.
    std::unique_ptr<Gallery> gallery = std::make_unique<Gallery>();
    QImage image;

    // The order matters. The window is sized before it is shown, then exposed and given 20 ms of
    // event loop so that layout and first paints are done. States are pinned last, directly before
    // the grab, so no event loop runs in between that could deliver a real enter, leave or focus
    // change and undo them.
    Shot()
    {
        gallery->resize(Gallery::windowSize);
        gallery->show();
        // QVERIFY would merely return from the constructor and let the test go on with a null
        // image, so a gallery that fails to appear ends the run with qFatal.
        if (!QTest::qWaitForWindowExposed(gallery.get()))
            qFatal("gallery not exposed");
        QTest::qWait(20);
        gallery->pinStates();
        image = gallery->grab().toImage();
    }
    // Searches the gallery's whole tree by object name. An unknown name aborts the run, so callers
    // use the result without a null check.
    QWidget *find(const QString &name) const
    {
        auto *widget = gallery->findChild<QWidget *>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    // The widget's rectangle in gallery coordinates. It also serves as pixel coordinates in the
    // image, which holds at a device pixel ratio of 1; screenshotSize() fails at another ratio,
    // because the image would then not be 1400 by 880.
    QRect box(const QString &name) const
    {
        QWidget *w = find(name);
        return QRect(w->mapTo(gallery.get(), QPoint()), w->size());
    }
    // Inside the fill, left of the label, halfway down.
    QColor fill(const QString &name) const
    {
        // Four pixels in from the left edge lies before the text, and at half height the rounded
        // corners play no part. For a box 28 high starting at y 100 the sample is taken at y 113.
        const QRect r = box(name);
        return image.pixelColor(r.left() + 4, r.center().y());
    }
};

// Adds up the timers registered in this thread for the root and all objects below it. A QTimer
// that is a child somewhere in the tree is an object of its own and is counted that way. Timers
// held by objects outside the tree do not show up here; idleGallery() counts paints as well, which
// catches what those would redraw.
int runningTimers(QWidget *root)
{
    QList<QObject *> objects = root->findChildren<QObject *>();
    // findChildren() leaves out the object it is called on, so the root's own timers need this.
    objects.prepend(root);
    int timers = 0;
    for (QObject *object : std::as_const(objects))
        timers += int(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
    return timers;
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills a table, and the slot of the
// same name without the suffix then runs once for each row.
class TestGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard paths to test locations, so a run does not touch the user's own
        // settings or caches.
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setPalette(Theme::palette());
        // True means reduced motion, as idleGallery() shows. Spinners then stand still, and a grab
        // does not depend on the moment it is taken.
        Motion::shared().setOverride(true);
    }

    void screenshotSize()
    {
        // The size is checked against the constant and also against plain numbers, so changing
        // Gallery::windowSize alone fails here. The sampled pixel lies in the middle near the
        // bottom, 10 pixels above the edge, where bare page background is expected.
        Shot shot;
        QCOMPARE(shot.gallery->size(), Gallery::windowSize);
        QCOMPARE(shot.image.size(), QSize(1400, 880));
        COMPARE_COLOR(shot.image.pixelColor(700, 870), Theme::bg());
    }

    // Colours sampled from the screenshot match the palette, state by state.
    void buttonColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        const QColor bg = Theme::bg();
        // Row names and object names come from the same two parts: "primary" gives the row
        // "primary idle" and the widget "primary.idle". Renaming a widget in the gallery without
        // changing this makes find() abort the run.
        for (const char *look : {"primary", "primarySmall"}) {
            const QString l = QString::fromLatin1(look);
            QTest::newRow(qPrintable(l + QStringLiteral(" idle")))
                << l + QStringLiteral(".idle") << Theme::blue();
            QTest::newRow(qPrintable(l + QStringLiteral(" hover")))
                << l + QStringLiteral(".hover") << Theme::blueHover();
            QTest::newRow(qPrintable(l + QStringLiteral(" pressed")))
                << l + QStringLiteral(".pressed") << Theme::bluePressed();
            // A dimmed button lets the page shine through, and the image holds just the blended
            // result. The expected colour is therefore the fill laid over the page background at
            // 0.4, not a palette colour.
            QTest::newRow(qPrintable(l + QStringLiteral(" disabled")))
                << l + QStringLiteral(".disabled") << Sampling::over(bg, Theme::blue(), 0.4);
        }
        // The secondary looks start from the card colour, brighten to the selected colour under
        // the pointer and drop to the page colour when pressed.
        for (const char *look : {"secondary", "secondarySmall"}) {
            const QString l = QString::fromLatin1(look);
            QTest::newRow(qPrintable(l + QStringLiteral(" idle")))
                << l + QStringLiteral(".idle") << Theme::card();
            QTest::newRow(qPrintable(l + QStringLiteral(" hover")))
                << l + QStringLiteral(".hover") << Theme::selected();
            QTest::newRow(qPrintable(l + QStringLiteral(" pressed")))
                << l + QStringLiteral(".pressed") << Theme::bg();
            QTest::newRow(qPrintable(l + QStringLiteral(" disabled")))
                << l + QStringLiteral(".disabled") << Sampling::over(bg, Theme::card(), 0.4);
        }
        // Pressed is the state in which the other looks change their fill, so the page colour is
        // asked for here, where a fill would be most likely to appear.
        QTest::newRow("danger has no fill") << QStringLiteral("danger.pressed") << bg;
        QTest::newRow("blue button") << QStringLiteral("blue.idle") << Theme::blue();
        // Busy and disabled expect the same blend: a blue button at work looks as unavailable as
        // one that is switched off.
        QTest::newRow("busy blue button at 40%")
            << QStringLiteral("blue.busy") << Sampling::over(bg, Theme::blue(), 0.4);
        QTest::newRow("disabled blue button at 40%")
            << QStringLiteral("blue.disabled") << Sampling::over(bg, Theme::blue(), 0.4);
        QTest::newRow("ghost button") << QStringLiteral("ghost.plain") << Theme::card();
        QTest::newRow("hovered ghost button") << QStringLiteral("ghost.hover") << Theme::selected();
        QTest::newRow("icon button idle") << QStringLiteral("icon.idle") << bg;
        QTest::newRow("icon button hover") << QStringLiteral("icon.hover") << Theme::card();
        QTest::newRow("menu button hover") << QStringLiteral("more.hover") << Theme::card();
        QTest::newRow("prominent button") << QStringLiteral("prominentButton") << Theme::blue();
        QTest::newRow("glass button") << QStringLiteral("glassButton") << Theme::selected();
        QTest::newRow("focused field") << QStringLiteral("field.focused") << Theme::card();
    }
    void buttonColours()
    {
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        // A new gallery for each row costs time, but no hover, focus or pinned state can carry
        // over from one row to the next.
        Shot shot;
        COMPARE_COLOR(shot.fill(name), expected);
    }

    // Heights as the design gives them, at their places in the screenshot.
    void heights_data()
    {
        // The small looks are 2 points lower than the regular ones, 26 against 28, and the tabs
        // drop from 38 to 30 when compact.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("height");
        QTest::newRow("primary") << QStringLiteral("primary.idle") << 28;
        QTest::newRow("primary small") << QStringLiteral("primarySmall.idle") << 26;
        QTest::newRow("secondary") << QStringLiteral("secondary.idle") << 28;
        QTest::newRow("secondary small") << QStringLiteral("secondarySmall.idle") << 26;
        QTest::newRow("danger") << QStringLiteral("danger.idle") << 28;
        QTest::newRow("icon button") << QStringLiteral("icon.idle") << 28;
        QTest::newRow("menu button") << QStringLiteral("more.idle") << 28;
        QTest::newRow("key chip") << QStringLiteral("keyHint.dark") << 16;
        QTest::newRow("page bar") << QStringLiteral("pageBar") << 44;
        QTest::newRow("pill picker") << QStringLiteral("pill.counts") << 26;
        QTest::newRow("tabs") << QStringLiteral("tabs.regular") << 38;
        QTest::newRow("compact tabs") << QStringLiteral("tabs.compact") << 30;
        QTest::newRow("dark field") << QStringLiteral("field.placeholder") << 28;
        QTest::newRow("mini spinner") << QStringLiteral("spinner.mini") << 12;
    }
    void heights()
    {
        QFETCH(QString, name);
        QFETCH(int, height);
        Shot shot;
        // The height is the one the layout gave the widget, not its size hint, so a layout that
        // stretches a button to fill its row fails here.
        QCOMPARE(shot.box(name).height(), height);
    }

    // The button's fill reaches its edges but not the rounded corners.
    void cornerRadius()
    {
        Shot shot;
        const QRect r = shot.box(QStringLiteral("primary.idle"));
        // Walks along the top edge: the corner pixel is plain page, 2 pixels in is still nearly
        // page, and 8 pixels in is solid blue. Together the three samples bound the radius from
        // both sides.
        COMPARE_COLOR(shot.image.pixelColor(r.topLeft()), Theme::bg());
        // Antialiasing may already tint this pixel slightly, hence a tolerance of 12 in place of
        // an exact match.
        QVERIFY(Sampling::near(shot.image.pixelColor(r.left() + 2, r.top()), Theme::bg(), 12));
        COMPARE_COLOR(shot.image.pixelColor(r.left() + 8, r.top()), Theme::blue());
        // The leftmost column at half height is full blue, so the fill has no inset and no border
        // of another colour.
        COMPARE_COLOR(shot.image.pixelColor(r.left(), r.center().y()), Theme::blue());
    }

    // The sample pictures are found by their names; a missing one leaves the initials.
    void avatars_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("content");
        QTest::newRow("sample picture")
            << QStringLiteral("avatar.demo") << int(Avatar::Content::Demo);
        // Both rows that end in initials name a picture that cannot be had, one by a sample name
        // that does not exist and one by an address that is not a web address.
        QTest::newRow("missing sample picture")
            << QStringLiteral("avatar.missingDemo") << int(Avatar::Content::Initials);
        QTest::newRow("not a web address")
            << QStringLiteral("avatar.badUrl") << int(Avatar::Content::Initials);
    }
    void avatars()
    {
        QFETCH(QString, name);
        QFETCH(int, content);
        Shot shot;
        auto *avatar = qobject_cast<Avatar *>(shot.find(name));
        QCOMPARE(int(avatar->content()), content);
        const QColor middle = shot.image.pixelColor(shot.box(name).center());
        // Tests both directions at once. Rows expecting initials need the plain bg4 background at
        // the centre; the sample picture row has false on the right, so its centre must differ
        // from bg4. This relies on no letter covering the exact middle pixel.
        QCOMPARE(Sampling::near(middle, Theme::bg4(), 2),
                 content == int(Avatar::Content::Initials));
    }

    // Every label in the kit shows text as written.
    void labelsArePlainText()
    {
        Shot shot;
        // QLabel starts out as AutoText, which guesses whether a string is markup. A label that
        // was not set to plain text fails here, whatever it happens to show now.
        for (QLabel *label : shot.gallery->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
        // The angle brackets look like a tag. The value has to come back with them intact, neither
        // stripped nor escaped.
        auto *row = qobject_cast<KeyValueRow *>(shot.find(QStringLiteral("keyValue.text")));
        QCOMPARE(row->value(), QStringLiteral("Northwind <Labs>"));
    }

    // With reduce motion on and nothing focused, the gallery at rest runs no timer and paints
    // nothing; with motion allowed the spinners do turn.
    void idleGallery_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("reduce motion") << true;
        QTest::newRow("motion allowed") << false;
    }
    void idleGallery()
    {
        QFETCH(bool, reduced);
        // Set before the gallery is built, so its widgets start out under the chosen motion
        // setting.
        Motion::shared().setOverride(reduced);
        Gallery gallery;
        gallery.resize(Gallery::windowSize);
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
        auto *deferred = gallery.findChild<Deferred *>(QStringLiteral("deferred"));
        // Until its content is ready and has faded in, the deferred widget still causes paints of
        // its own, which would spoil the count of an idle gallery.
        QTRY_VERIFY(deferred->isReady() && !deferred->isFading());
        // A focused text field blinks its cursor, which means a timer and regular repaints.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        // Lets the repaints caused by clearing the focus run out before counting begins.
        QTest::qWait(50);

        // Declared after the gallery and so destroyed before it: the counters go while the widgets
        // they watch still exist.
        std::vector<std::unique_ptr<Sampling::PaintCounter>> spies;
        QList<QWidget *> widgets = gallery.findChildren<QWidget *>();
        // findChildren() returns descendants only; the window itself is added so that its paints
        // count too.
        widgets.append(&gallery);
        for (QWidget *w : std::as_const(widgets))
            spies.push_back(std::make_unique<Sampling::PaintCounter>(w));
        // The measuring window. Nothing touches the gallery for these 300 ms, so a paint can come
        // only from something running on its own.
        QTest::qWait(300);
        int paints = 0;
        for (const auto &spy : spies)
            paints += spy->count;

        bool turning = false;
        // One turning spinner is enough to set the flag, so the reduced row demands that all of
        // them stand still.
        for (Spinner *spinner : gallery.findChildren<Spinner *>())
            turning |= spinner->isTurning();
        if (reduced) {
            QCOMPARE(runningTimers(&gallery), 0);
            QCOMPARE(paints, 0);
            QVERIFY(!turning);
        } else {
            // The counterpart shows that the zeros above mean something: with motion allowed, the
            // same counters do see paints.
            QVERIFY(turning);
            QVERIFY(paints > 0);
        }
        // Back to the setting from initTestCase(). The spinner row of repaintsOnlyOnChange()
        // expects no paints before a change, and a turning spinner would produce them.
        Motion::shared().setOverride(true);
    }

    // A setter given the value a widget already has schedules no repaint; a new value does.
    void repaintsOnlyOnChange_data()
    {
        // The table stores functions instead of widgets, so a widget comes to life only while its
        // own row runs. The test takes ownership of what "make" returns.
        QTest::addColumn<std::function<QWidget *()>>("make");
        QTest::addColumn<std::function<void(QWidget *)>>("same");
        QTest::addColumn<std::function<void(QWidget *)>>("change");
        using Make = std::function<QWidget *()>;
        using Set = std::function<void(QWidget *)>;
        // A lambda has a type of its own, while a column accepts exactly the type it was declared
        // with. Passing through these parameters turns the lambdas into the std::function types of
        // the columns.
        auto row = [](const char *name, Make make, Set same, Set change) {
            QTest::newRow(name) << make << same << change;
        };
        row(
            "precision button title", [] { return new PrecisionButton({}, QStringLiteral("Go")); },
            [](QWidget *w) { static_cast<PrecisionButton *>(w)->setTitle(QStringLiteral("Go")); },
            [](QWidget *w) {
                static_cast<PrecisionButton *>(w)->setTitle(QStringLiteral("Stop"));
            });
        // The button starts out not busy, so setBusy(false) has to be silent. The change goes
        // through setEnabled() instead, which has to repaint.
        row(
            "blue button busy", [] { return new BlueButton(QStringLiteral("Go")); },
            [](QWidget *w) { static_cast<BlueButton *>(w)->setBusy(false); },
            [](QWidget *w) { static_cast<BlueButton *>(w)->setEnabled(false); });
        row(
            "icon button symbol", [] { return new IconButton(QStringLiteral("plus"), QString()); },
            [](QWidget *w) { static_cast<IconButton *>(w)->setSymbol(QStringLiteral("plus")); },
            [](QWidget *w) { static_cast<IconButton *>(w)->setSymbol(QStringLiteral("xmark")); });
        row(
            "key hint", [] { return new KeyHint(QStringLiteral("⌘K")); },
            [](QWidget *w) { static_cast<KeyHint *>(w)->setKeys(QStringLiteral("⌘K")); },
            [](QWidget *w) { static_cast<KeyHint *>(w)->setOnBlue(true); });
        row(
            "stat cell value",
            [] {
                return new StatCell(QStringLiteral("Sent"), QStringLiteral("12"), QString(), false,
                                    true);
            },
            [](QWidget *w) { static_cast<StatCell *>(w)->setValue(QStringLiteral("12")); },
            [](QWidget *w) { static_cast<StatCell *>(w)->setValue(QStringLiteral("13")); });
        row(
            "limit bar used", [] { return new LimitBar(QStringLiteral("Messages"), 3, 10); },
            [](QWidget *w) { static_cast<LimitBar *>(w)->setUsed(3); },
            [](QWidget *w) { static_cast<LimitBar *>(w)->setUsed(4); });
        row(
            "status label",
            [] {
                return new StatusLabel({QStringLiteral("Running"), Theme::green()});
            },
            [](QWidget *w) {
                static_cast<StatusLabel *>(w)->setLook({QStringLiteral("Running"), Theme::green()});
            },
            [](QWidget *w) {
                static_cast<StatusLabel *>(w)->setLook({QStringLiteral("Draft"), Theme::text4()});
            });
        // The constructor's last argument is true and setFilled(true) repeats it. The change then
        // touches the colour, a different property from the one held still.
        row(
            "tag", [] { return new Tag(QStringLiteral("3"), Theme::green(), true); },
            [](QWidget *w) { static_cast<Tag *>(w)->setFilled(true); },
            [](QWidget *w) { static_cast<Tag *>(w)->setColor(Theme::orange()); });
        row(
            "key value row",
            [] {
                return new KeyValueRow(QStringLiteral("A"), QStringLiteral("B"), Theme::text(),
                                       false);
            },
            [](QWidget *w) { static_cast<KeyValueRow *>(w)->setValue(QStringLiteral("B")); },
            [](QWidget *w) { static_cast<KeyValueRow *>(w)->setValueColor(Theme::red()); });
        row(
            "pill picker",
            [] {
                return new PillPicker({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}}, 1);
            },
            [](QWidget *w) { static_cast<PillPicker *>(w)->setSelection(1); },
            [](QWidget *w) { static_cast<PillPicker *>(w)->setSelection(2); });
        // The first argument of setCount() picks the tab by its id, 1, and the second is the
        // count, which starts at 3.
        row(
            "tab count",
            [] {
                return new TabStrip({{1, QStringLiteral("a"), 3}}, 1, false);
            },
            [](QWidget *w) { static_cast<TabStrip *>(w)->setCount(1, 3); },
            [](QWidget *w) { static_cast<TabStrip *>(w)->setCount(1, 4); });
        // Emptying the note counts as a change and has to repaint, just as another text would.
        row(
            "section head note",
            [] { return new SectionHead(QStringLiteral("T"), QStringLiteral("n")); },
            [](QWidget *w) { static_cast<SectionHead *>(w)->setNote(QStringLiteral("n")); },
            [](QWidget *w) { static_cast<SectionHead *>(w)->setNote(QString()); });
        row(
            "text line",
            [] {
                return new TextView(QStringLiteral("x"), {QFont(), Theme::text()});
            },
            [](QWidget *w) { static_cast<TextView *>(w)->setText(QStringLiteral("x")); },
            [](QWidget *w) { static_cast<TextView *>(w)->setColor(Theme::text2()); });
        row(
            "avatar name",
            [] { return new Avatar(QStringLiteral("Ada"), std::nullopt, std::nullopt, 32); },
            [](QWidget *w) { static_cast<Avatar *>(w)->setName(QStringLiteral("Ada")); },
            [](QWidget *w) { static_cast<Avatar *>(w)->setName(QStringLiteral("Bo")); });
        row(
            "chart tip", [] { return new ChartTip(QStringLiteral("Mon"), QStringLiteral("1")); },
            [](QWidget *w) { static_cast<ChartTip *>(w)->setValue(QStringLiteral("1")); },
            [](QWidget *w) { static_cast<ChartTip *>(w)->setValue(QStringLiteral("2")); });
        // The constructor is given no colour, so this row also pins the default: text2 must be
        // what a new spinner already has, or the first setter would repaint.
        row(
            "spinner colour", [] { return new Spinner; },
            [](QWidget *w) { static_cast<Spinner *>(w)->setColor(Theme::text2()); },
            [](QWidget *w) { static_cast<Spinner *>(w)->setColor(Theme::text()); });
    }
    void repaintsOnlyOnChange()
    {
        QFETCH(std::function<QWidget *()>, make);
        QFETCH(std::function<void(QWidget *)>, same);
        QFETCH(std::function<void(QWidget *)>, change);
        std::unique_ptr<QWidget> widget(make());
        // A widget without a layout or hint of its own reports -1 by -1. The lower bounds of 40 by
        // 20 make sure there is an area that can be painted.
        widget->resize(qMax(widget->sizeHint().width(), 40), qMax(widget->sizeHint().height(), 20));
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        // The first paints after showing must be over before the counter is attached, or they
        // would be blamed on the setter.
        QTest::qWait(20);
        Sampling::PaintCounter paints(widget.get());
        same(widget.get());
        // A repaint is requested through the event loop and not carried out inside the setter.
        // Without this wait the count would be 0 even if the setter had asked for one.
        QTest::qWait(20);
        QCOMPARE(paints.count, 0);
        change(widget.get());
        // Polls until the paint arrives, so a slow machine does not fail the row, while a missing
        // repaint runs into the timeout.
        QTRY_VERIFY(paints.count > 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it;
// without that, its meta-object would be undefined at link time.
QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
