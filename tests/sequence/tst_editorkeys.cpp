// The sequence editor from the keyboard alone: Tab reads the canvas down, then the branch
// column, then the inspector; every stop wears a painted ring; the keys insert, move and
// delete steps and change waits to the very lists the mouse makes; fields let Tab go; the
// popovers answer the arrows and Escape and give the focus back; a screen reader hears a
// name for every control and the values shown.
#include "BranchColumn.h"
#include "Edge.h"
#include "Inspector.h"
#include "KeyWalk.h"
#include "KeyboardFocus.h"
#include "Motion.h"
#include "PillPicker.h"
#include "Popover.h"
#include "SequenceCanvas.h"
#include "StepBuilder.h"
#include "StepNode.h"
#include "StepTextEditor.h"
#include "StepTypeMenu.h"
#include "Steps.h"
#include "TemplatePicker.h"
#include "VariableTextView.h"
#include "WaitField.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

using namespace KeyWalk;

namespace {

// The editor in a window of its own that holds the keyboard, its host writing every edit
// back.
struct Editor
{
    explicit Editor(const QList<CampaignStep> &steps)
        : builder(new StepBuilder(false, &window))
    {
        QObject::connect(builder, &StepBuilder::stepsChanged, builder,
                         [this](const QList<CampaignStep> &list) {
                             host = list;
                             builder->setSteps(list);
                         });
        host = steps;
        builder->setSteps(steps);
        window.setPalette(Theme::palette());
        window.resize(1180, 900);
        builder->setGeometry(window.rect());
        window.show();
        activate();
    }

    SequenceCanvas &canvas() { return *builder->canvas(); }
    Inspector &inspector() { return *builder->inspector(); }
    // The focus put on `w` as Tab would put it there.
    void reach(QWidget *w)
    {
        QTest::keyClick(&window, Qt::Key_Shift); // a key, so the ring may show
        activate();
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    // Two editors in one test take turns with the keyboard.
    void activate()
    {
        if (window.isActiveWindow() && window.windowHandle()->isActive())
            return;
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the editor did not take the keyboard");
    }

    QWidget window;
    StepBuilder *builder;
    QList<CampaignStep> host;
};

// A list with the fresh ids of inserted steps left out, so two runs compare.
QString shape(const QList<CampaignStep> &steps, const QStringList &known)
{
    QStringList out;
    for (const CampaignStep &s : steps) {
        out << (known.contains(s.id) ? s.id : QStringLiteral("new")) + u':' + Wire::rawValue(s.type)
                + u':' + QString::number(s.waitDays);
    }
    return out.join(u' ');
}

QAction *action(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

class EditorKeysTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::shared().setOverride(true); }

    void tabReadsTheCanvasDownThenTheInspector();
    void aNewCardTakesItsPlace();
    void everyStopWearsARing();
    void keysMakeTheMouseLists_data();
    void keysMakeTheMouseLists();
    void deleteWaitsForTheRing();
    void textFieldsLetTabGo();
    void waitFieldKeys_data();
    void waitFieldKeys();
    void kindMenuKeys();
    void templatePickerKeys();
    void accessibleNamesAndValues();
};

// Tab order is the order a reader meets the parts, not the order they were made.
void EditorKeysTest::tabReadsTheCanvasDownThenTheInspector()
{
    Editor e(Steps::read(Steps::campaign));
    e.reach(e.canvas().edgeAbove(QStringLiteral("v"))->waitChip());
    const QList<QWidget *> stops = round(&e.window);
    QList<QWidget *> canvas;
    for (QWidget *w : e.canvas().tabStops()) {
        if (w && w->isVisibleTo(&e.window))
            canvas << w;
    }
    QVERIFY(stops.size() > canvas.size());
    // The round starts on the first wait: the canvas's stops in order, then the inspector's.
    QCOMPARE(stops.mid(0, canvas.size()), canvas);
    for (QWidget *w : stops.mid(canvas.size()))
        QVERIFY2(e.builder->inspector()->isAncestorOf(w), qPrintable(w->metaObject()->className()));
    // Down the flow: each wait and its add button above its card, the branch after the line.
    const int card = int(stops.indexOf(e.canvas().node(QStringLiteral("i"))));
    QCOMPARE(stops.at(card - 1), e.canvas().edgeAbove(QStringLiteral("i"))->insertButton());
    QCOMPARE(stops.at(card - 2), e.canvas().edgeAbove(QStringLiteral("i"))->waitChip());
    const int branch = int(stops.indexOf(e.canvas().branchColumn("i")->nodes().first()));
    QVERIFY(branch > stops.indexOf(e.canvas().lastEdge()->insertButton()));
    // Shift+Tab walks back the same way.
    QWidget *here = focused();
    QWidget *before = tab(&e.window, true);
    QCOMPARE(tab(&e.window), here);
    QVERIFY(before != here);
}

void EditorKeysTest::aNewCardTakesItsPlace()
{
    Editor e(Steps::read(Steps::campaign));
    Edge *edge = e.canvas().edgeAbove(QStringLiteral("m1"));
    e.reach(edge->insertButton());
    QTest::keyClick(edge->insertButton(), Qt::Key_Space);
    QVERIFY(edge->menu());
    QTest::keyClick(focused(), Qt::Key_Return); // the first kind: a visit
    QTRY_VERIFY(!edge->menu());
    QCOMPARE(e.host.size(), 6);
    const QString made = e.host.at(2).id;
    StepNode *fresh = e.canvas().node(made);
    QVERIFY(fresh);
    // The new card has the focus, and Tab from it goes on to the wait of the step below.
    QCOMPARE(focused(), fresh);
    QCOMPARE(tab(&e.window), e.canvas().edgeAbove(QStringLiteral("m1"))->waitChip());
    QCOMPARE(tab(&e.window, true), fresh);
    QCOMPARE(tab(&e.window, true), e.canvas().edgeAbove(made)->insertButton());
}

// Each stop is a control on screen, and the ring round it is painted in the accent.
void EditorKeysTest::everyStopWearsARing()
{
    Editor e(Steps::read(Steps::campaign));
    e.builder->setSelection(StepSelection::step(QStringLiteral("m1")));
    e.reach(e.canvas().edgeAbove(QStringLiteral("v"))->waitChip());
    const QList<QWidget *> stops = round(&e.window);
    for (QWidget *w : std::as_const(stops)) {
        w->setFocus(Qt::TabFocusReason);
        const QString name = QString::fromLatin1(w->metaObject()->className()) + u' ' + spoken(w);
        QVERIFY2(w->isVisible() && !w->visibleRegion().isEmpty(), qPrintable(name));
        // Qt's own text views keep their own focus look.
        if (qobject_cast<VariableTextView *>(w))
            continue;
        QVERIFY2(FocusRing::isAttached(w), qPrintable(name));
        QVERIFY2(ringPainted(w), qPrintable(name));
    }
    // A hidden add button shows while it has the focus.
    Edge *edge = e.canvas().edgeAbove(QStringLiteral("m1"));
    edge->insertButton()->setFocus(Qt::TabFocusReason);
    QVERIFY(edge->showsInsertButton());
    e.canvas().node(QStringLiteral("m1"))->setFocus(Qt::TabFocusReason);
    QVERIFY(!edge->showsInsertButton());
}

void EditorKeysTest::keysMakeTheMouseLists_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("insert a like above the first message") << "insert";
    QTest::newRow("move the visit down from its card's menu") << "move";
    QTest::newRow("delete the second visit with the key on its card") << "delete";
    QTest::newRow("delete the second visit from its card's menu") << "delete from menu";
    QTest::newRow("a longer wait with Up") << "wait up";
    QTest::newRow("a shorter branch wait with Down") << "branch wait down";
}

// The keys and the mouse must leave the same list behind.
void EditorKeysTest::keysMakeTheMouseLists()
{
    QFETCH(QString, edit);
    const QList<CampaignStep> start = Steps::read(Steps::campaign);
    const QStringList known = Steps::ids(start);
    Editor keys(start);
    Editor mouse(start);

    if (edit == u"insert") {
        Edge *edge = keys.canvas().edgeAbove(QStringLiteral("m1"));
        keys.reach(edge->insertButton());
        QTest::keyClick(edge->insertButton(), Qt::Key_Return);
        QVERIFY(edge->menu());
        QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Return);

        Edge *other = mouse.canvas().edgeAbove(QStringLiteral("m1"));
        mouse.activate();
        QTest::mouseClick(other->insertButton(), Qt::LeftButton);
        QVERIFY(other->menu());
        auto *menu = static_cast<StepTypeMenu *>(other->menu()->content());
        QTest::mouseClick(menu->row(StepType::like), Qt::LeftButton);
    } else if (edit == u"move") {
        StepNode *card = keys.canvas().node(QStringLiteral("v"));
        keys.reach(card);
        QTest::keyClick(card, Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // "Move up" is off for the first step: the first Down lands on "Move down".
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(focused(), keys.canvas().node(QStringLiteral("v")));

        action(mouse.canvas().stepMenu(QStringLiteral("v")), QStringLiteral("Move down"))
            ->trigger();
    } else if (edit == u"delete" || edit == u"delete from menu") {
        StepNode *card = keys.canvas().node(QStringLiteral("v2"));
        keys.reach(card);
        if (edit == u"delete") {
            QTest::keyClick(card, Qt::Key_Delete);
        } else {
            QTest::keyClick(card, Qt::Key_Menu);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Move up, Move down, then past the rule "Delete step".
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        // The focus goes on to the card now in its place.
        QCOMPARE(focused(), keys.canvas().node(QStringLiteral("m2")));

        action(mouse.canvas().stepMenu(QStringLiteral("v2")), QStringLiteral("Delete step"))
            ->trigger();
    } else {
        const bool branch = edit == u"branch wait down";
        const StepSelection selection = branch ? StepSelection::branch(QStringLiteral("i"), 1)
                                               : StepSelection::step(QStringLiteral("m1"));
        keys.builder->setSelection(selection);
        mouse.builder->setSelection(selection);
        WaitField *field = keys.inspector().waitField();
        keys.reach(field);
        QTest::keyClick(field, branch ? Qt::Key_Down : Qt::Key_Up);
        QTest::mouseClick(branch ? mouse.inspector().waitField()->decrementButton()
                                 : mouse.inspector().waitField()->incrementButton(),
                          Qt::LeftButton);
    }
    QVERIFY(keys.host != start);
    QCOMPARE(shape(keys.host, known), shape(mouse.host, known));
    QCOMPARE(Steps::waits(keys.host), Steps::waits(mouse.host));
}

// A Delete that reaches a card whose ring was not on screen only shows the ring.
void EditorKeysTest::deleteWaitsForTheRing()
{
    Editor e(Steps::read(Steps::campaign));
    StepNode *card = e.canvas().node(QStringLiteral("v2"));
    QTest::mouseClick(e.canvas().node(QStringLiteral("v")), Qt::LeftButton);
    QVERIFY(!KeyboardFocus::shared().fromKeyboard());
    card->setFocus(Qt::OtherFocusReason); // the focus put there by the app, unseen
    QVERIFY(!FocusRing::shown());
    QTest::keyClick(card, Qt::Key_Delete);
    QCOMPARE(e.host.size(), 5);
    QVERIFY(ringPainted(card));
    QTest::qWait(1);
    QTest::keyClick(card, Qt::Key_Delete);
    QCOMPARE(e.host.size(), 4);
    QCOMPARE(StepEdits::indexOf(e.host, QStringLiteral("v2")), -1);
}

// Tab leaves the note and the message instead of typing a tab into them.
void EditorKeysTest::textFieldsLetTabGo()
{
    for (const char *id : {"i", "m1"}) {
        Editor e(Steps::read(Steps::campaign));
        e.builder->setSelection(StepSelection::step(QString::fromLatin1(id)));
        VariableTextView *view = e.inspector().textEditor()->textView();
        QVERIFY(view);
        e.reach(view);
        const QList<CampaignStep> before = e.host;
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY2(focused() != view, id);
        QCOMPARE(e.host, before);
        QCOMPARE(tab(&e.window, true), view);
        QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!view->toPlainText().contains(u'\t'));
    }
}

void EditorKeysTest::waitFieldKeys_data()
{
    QTest::addColumn<QString>("keys"); // "U" up, "D" down, "P" page up, "N" page down, digits
    QTest::addColumn<QString>("step");
    QTest::addColumn<QList<qint64>>("waits");
    QTest::newRow("up") << "UU"
                        << "m1" << QList<qint64>{2, 3};
    QTest::newRow("down to the bound") << "DD"
                                       << "m1" << QList<qint64>{0, 0};
    QTest::newRow("page up a week") << "P"
                                    << "m1" << QList<qint64>{8};
    QTest::newRow("page down to the bound") << "N"
                                            << "v2" << QList<qint64>{0};
    QTest::newRow("digits make one number") << "12"
                                            << "m1" << QList<qint64>{1, 12};
    QTest::newRow("past the range starts again") << "45"
                                                 << "m1" << QList<qint64>{4, 5};
    QTest::newRow("page up stops at the top") << "PPPPP"
                                              << "m1" << QList<qint64>{8, 15, 22, 29, 30};
    QTest::newRow("first branch step never below one") << "DN"
                                                       << "b1" << QList<qint64>{6, 1};
}

void EditorKeysTest::waitFieldKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, step);
    QFETCH(QList<qint64>, waits);
    Editor e(Steps::read(Steps::campaign));
    const bool branch = step.startsWith(u'b');
    e.builder->setSelection(branch ? StepSelection::branch(QStringLiteral("i"), 0)
                                   : StepSelection::step(step));
    WaitField *field = e.inspector().waitField();
    e.reach(field);
    QList<qint64> seen;
    for (const QChar key : keys) {
        if (key.isDigit()) {
            QTest::keyClick(field, key.toLatin1());
        } else {
            const Qt::Key k = key == u'U' ? Qt::Key_Up
                : key == u'D'             ? Qt::Key_Down
                : key == u'P'             ? Qt::Key_PageUp
                                          : Qt::Key_PageDown;
            QTest::keyClick(field, k);
        }
        seen << field->days();
    }
    QCOMPARE(seen, waits);
}

// The menu of kinds: the arrows and Home/End walk it, Return picks, Escape closes it, and the
// focus comes back to the button that opened it.
void EditorKeysTest::kindMenuKeys()
{
    Editor e(Steps::read(Steps::campaign));
    Edge *edge = e.canvas().lastEdge();
    QAbstractButton *plus = edge->insertButton();
    e.reach(plus);
    QTest::keyClick(plus, Qt::Key_Space);
    QVERIFY(edge->menu());
    auto *menu = static_cast<StepTypeMenu *>(edge->menu()->content());
    QCOMPARE(focused(), menu->row(StepType::visit));
    QVERIFY(ringPainted(menu->row(StepType::visit)));
    QTest::keyClick(focused(), Qt::Key_End);
    QCOMPARE(focused(), menu->row(StepType::message));
    // The connection request is taken: Up passes over it.
    QTest::keyClick(focused(), Qt::Key_Up);
    QCOMPARE(focused(), menu->row(StepType::like));
    QTest::keyClick(focused(), Qt::Key_Home);
    QCOMPARE(focused(), menu->row(StepType::visit));
    QTest::keyClick(focused(), Qt::Key_Escape);
    QTRY_VERIFY(!edge->menu());
    QTRY_COMPARE(e.window.focusWidget(), plus);
    e.activate();
    QVERIFY(ringPainted(plus));
    QCOMPARE(e.host.size(), 5);
}

// The template picker: typing stays in the search, the arrows walk the rows, Return picks
// what a click picks, Escape closes it and the focus is back on "Templates".
void EditorKeysTest::templatePickerKeys()
{
    Editor keys(Steps::read(Steps::campaign));
    keys.builder->setSelection(StepSelection::step(QStringLiteral("m2")));
    TemplatesMenu *templates = keys.inspector().templatesMenu();
    keys.reach(templates);
    QVERIFY(ringPainted(templates));
    QTest::keyClick(templates, Qt::Key_Return);
    TemplatePicker *picker = templates->picker();
    QVERIFY(picker);
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(focused(), picker->list());
    QCOMPARE(picker->currentRow(), 0);
    QTest::keyClick(focused(), Qt::Key_Down);
    QTest::keyClick(focused(), Qt::Key_End);
    QTest::keyClick(focused(), Qt::Key_Home);
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(picker->currentRow(), 1);
    const QString id = picker->shown().first().rows.value(1).id;
    // A screen reader hears the rows by their names, the current one selected.
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(picker->list());
    QCOMPARE(rows->role(), QAccessible::List);
    QVERIFY(rows->childCount() > 1);
    QCOMPARE(rows->child(1)->text(QAccessible::Name), picker->shown().first().rows.value(1).name);
    QCOMPARE(rows->child(1)->text(QAccessible::Description),
             picker->shown().first().rows.value(1).text);
    QVERIFY(rows->child(1)->state().selected);
    QVERIFY(!rows->child(0)->state().selected);
    QTest::keyClick(focused(), Qt::Key_Return);
    QTRY_VERIFY(!templates->picker());
    // The window's focus is back on the opener (offscreen, a closed popup may leave no window
    // active for a moment).
    QTRY_COMPARE(keys.window.focusWidget(), templates);

    // Escape closes it with nothing picked, and the focus is back on the opener.
    const auto escapeCloses = [&] {
        keys.reach(templates);
        QTest::keyClick(templates, Qt::Key_Space);
        QVERIFY(templates->picker());
        QTest::keyClick(focused(), Qt::Key_Escape);
        QTRY_VERIFY(!templates->picker());
        // Waited for: offscreen, a closed popup may leave no window active for a moment.
        QTRY_COMPARE(keys.window.focusWidget(), templates);
    };
    escapeCloses();
    if (QTest::currentTestFailed())
        return;

    // A second window for the mouse comes last: it takes the keyboard from the first.
    Editor mouse(Steps::read(Steps::campaign));
    mouse.builder->setSelection(StepSelection::step(QStringLiteral("m2")));
    TemplatesMenu *other = mouse.inspector().templatesMenu();
    QTest::mouseClick(other->button(), Qt::LeftButton);
    QVERIFY(other->picker());
    const QPoint row = other->picker()->rowRect(id).center();
    QWidget *target = other->picker()->childAt(row);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(other->picker(), row));
    QTRY_VERIFY(!other->picker());
    QCOMPARE(keys.host, mouse.host);
    QVERIFY(keys.host != Steps::read(Steps::campaign));

    // And still once the mouse window has been used.
    escapeCloses();
    if (QTest::currentTestFailed())
        return;
}

// What a screen reader reads: a name for every control the keyboard reaches, the wait as a
// spin box with its value, the Edit/Preview switch as page tabs with the chosen one selected.
void EditorKeysTest::accessibleNamesAndValues()
{
    Editor e(Steps::read(Steps::campaign));
    e.builder->setSelection(StepSelection::step(QStringLiteral("m1")));
    for (QWidget *w : e.window.findChildren<QWidget *>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&e.window) || w->focusProxy())
            continue;
        QVERIFY2(!spoken(w).isEmpty(), w->metaObject()->className());
    }
    QAccessibleInterface *wait = QAccessible::queryAccessibleInterface(e.inspector().waitField());
    QCOMPARE(wait->role(), QAccessible::SpinBox);
    QCOMPARE(wait->text(QAccessible::Name), QStringLiteral("Wait"));
    QCOMPARE(wait->text(QAccessible::Value), QStringLiteral("1"));
    QCOMPARE(wait->text(QAccessible::Description), QStringLiteral("days after they accept"));
    auto *value = wait->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->maximumValue().toLongLong(), 30);

    auto *mode = e.inspector().textEditor()->findChild<PillPicker *>();
    QVERIFY(mode);
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(mode);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QCOMPARE(tabs->childCount(), 2);
    QCOMPARE(tabs->child(0)->role(), QAccessible::PageTab);
    QCOMPARE(tabs->child(0)->text(QAccessible::Name), QStringLiteral("Edit"));
    QVERIFY(tabs->child(0)->state().selected);
    QVERIFY(!tabs->child(1)->state().selected);
    // The arrows switch to Preview as a click does.
    e.reach(mode);
    QTest::keyClick(mode, Qt::Key_Right);
    QVERIFY(e.inspector().isPreviewing());
    QVERIFY(tabs->child(1)->state().selected);
    QVERIFY(ringPainted(mode));

    // The cards are named by their steps; the flow's texts are all there.
    const QStringList heard = texts(QAccessible::queryAccessibleInterface(&e.window));
    for (const char *text : {"Visit profile", "Connection request", "Message 1", "Message 2",
                             "Add a step here", "More days", "Fewer days"})
        QVERIFY2(heard.contains(QString::fromLatin1(text)), text);

    if (const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        e.reach(e.canvas().node(QStringLiteral("i")));
        e.window.grab().save(QDir(folder).filePath(QStringLiteral("focus-editor-card.png")));
    }
}

QTEST_MAIN(EditorKeysTest)
#include "tst_editorkeys.moc"
