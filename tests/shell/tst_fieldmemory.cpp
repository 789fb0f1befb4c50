// What the app's text fields keep of a large paste once it is gone: each field of the sample
// account is pasted into with Ctrl+V as a user does, then emptied with Ctrl+A and Backspace
// (or hidden with its panel), and the undo history is there or not as the field promises.
#include "AddPeopleSheet.h"
#include "CampaignDetailView.h"
#include "CampaignsView.h"
#include "Commands.h"
#include "ConversationPane.h"
#include "InboxView.h"
#include "Inspector.h"
#include "PastePane.h"
#include "PeoplePicker.h"
#include "ReplyField.h"
#include "ShellFixture.h"
#include "StepBuilder.h"
#include "StepTextEditor.h"
#include "SupportCorner.h"
#include "SupportPanel.h"
#include "VariableTextView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

// Drives the real fields of one running application with key events and the clipboard, then asks
// each field's line edit or document whether an undo is left. The opener methods reach a field
// through the app's own commands and return null when some part on the way is absent. The table
// rows carry an opener as a member pointer, with the paste size, what happens to the field
// afterwards and whether undo should remain. All rows share the same application, so each empties
// its field before pasting and closes sheets and panels at the end.
enum class Then { keep, clear, hide };

// Large enough to be a problem, small enough for a test: past every limit a field has.
constexpr int largePaste = 200'000;

// Gives exactly the asked number of characters, on one line. The sentence has 51, so prose(1000)
// repeats it 20 times to 1020 and cuts the last 20.
QString prose(int characters)
{
    const QString sentence = QStringLiteral("We could meet on Thursday and go over the numbers. ");
    QString out;
    while (out.size() < characters)
        out += sentence;
    out.truncate(characters);
    return out;
}

// Delivers the keys straight to the widget and returns once they are handled. The events carry no
// text, so this suits shortcuts and editing keys but not typing letters.
void keys(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

// A field gone with its panel keeps nothing.
bool undoAvailable(const QPointer<QWidget> &field)
{
    if (!field)
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->isUndoAvailable();
    // Whatever is not a QLineEdit is taken to be a QPlainTextEdit without a check, so an opener
    // may return only these two kinds.
    return static_cast<QPlainTextEdit *>(field.data())->document()->isUndoAvailable();
}

int textSize(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return int(line->text().size());
    // A QTextDocument counts its closing paragraph separator too: an empty one reports 1, which
    // gives 0 here.
    return static_cast<QPlainTextEdit *>(field)->document()->characterCount() - 1;
}

} // namespace

class FieldMemoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_app = startSampleAccount();
        // The window opens from the event loop, so shell() may be used only after this wait has
        // succeeded.
        QVERIFY(sampleAccountLoaded(*m_app));
    }
    void cleanupTestCase() { m_app.reset(); }

    void undoAfterLargePaste_data();
    void undoAfterLargePaste();
    void undoneToEmptyKeepsRedo();

private:
    MainShell &shell() const { return *m_app->rootView()->shell(); }

    QWidget *inboxComposer();
    QWidget *supportComposer();
    CampaignDetailView *openCampaign();
    QWidget *renameField();
    QWidget *messageStep();
    QWidget *linksPane();
    void closeAll();

    std::unique_ptr<VeltoApp> m_app;
    // Becomes null by itself if the sheet is deleted, so closeAll() can tell whether there is
    // still one to dismiss.
    QPointer<QWidget> m_sheet;
};

QWidget *FieldMemoryTest::inboxComposer()
{
    m_app->commands()->inbox->trigger();
    OrvaneStore &store = shell().store();
    // Opens the first conversation, so the inbox must not be empty. The reply field belongs to the
    // conversation's pane, which is waited for below.
    store.open(store.inbox().constFirst().id);
    auto *inbox = qobject_cast<InboxView *>(shell().currentScreen());
    if (!inbox || !waitUntil([inbox] { return inbox->pane() != nullptr; }))
        return nullptr;
    return inbox->pane()->replyField();
}

QWidget *FieldMemoryTest::supportComposer()
{
    auto *corner = shell().findChild<SupportCorner *>();
    if (!corner)
        return nullptr;
    // The command toggles the panel: triggered while the panel is visible, it would close it, as
    // closeAll() relies on.
    if (!corner->panel() || !corner->panel()->isVisible())
        m_app->commands()->contactSupport->trigger();
    if (!waitUntil([corner] { return corner->panel() && corner->panel()->field(); }))
        return nullptr;
    return corner->panel()->field();
}

CampaignDetailView *FieldMemoryTest::openCampaign()
{
    m_app->commands()->campaigns->trigger();
    shell().state().setOpenCampaign(QStringLiteral("c1"));
    auto *view = qobject_cast<CampaignsView *>(shell().currentScreen());
    // Waits for the tab's view as well as the detail, because messageStep() goes on to use it.
    if (!view || !waitUntil([view] { return view->detail() && view->detail()->tabView(); }))
        return nullptr;
    return view->detail();
}

QWidget *FieldMemoryTest::renameField()
{
    CampaignDetailView *detail = openCampaign();
    if (!detail)
        return nullptr;
    detail->startRenaming();
    return detail->renameField();
}

QWidget *FieldMemoryTest::messageStep()
{
    CampaignDetailView *detail = openCampaign();
    // A tab other than the steps makes the cast give null, and each later stage passes the null
    // on, so the test fails at its check of the field instead of crashing here.
    auto *builder = detail ? qobject_cast<StepBuilder *>(detail->tabView()) : nullptr;
    StepTextEditor *editor = builder ? builder->inspector()->textEditor() : nullptr;
    return editor ? editor->textView() : nullptr;
}

QWidget *FieldMemoryTest::linksPane()
{
    CampaignDetailView *detail = openCampaign();
    if (!detail)
        return nullptr;
    detail->addPeople();
    auto *sheet = shell().window()->findChild<AddPeopleSheet *>();
    if (!sheet)
        return nullptr;
    m_sheet = sheet;
    // The source is chosen before the pane is asked for, since the pane has to be the one for
    // pasting.
    sheet->picker()->setSource(PeoplePicker::Source::paste);
    auto *pane = qobject_cast<PastePane *>(sheet->picker()->pane());
    return pane ? pane->editor() : nullptr;
}

void FieldMemoryTest::closeAll()
{
    if (m_sheet)
        static_cast<QDialog *>(m_sheet.data())->reject();
    auto *corner = shell().findChild<SupportCorner *>();
    if (corner && corner->panel() && corner->panel()->isVisible())
        m_app->commands()->contactSupport->trigger();
    // Lets the event loop finish closing and deleting before the next row opens its field.
    QTest::qWait(50);
}

void FieldMemoryTest::undoAfterLargePaste_data()
{
    using Open = QWidget *(FieldMemoryTest::*)();
    QTest::addColumn<Open>("open");
    QTest::addColumn<int>("characters");
    QTest::addColumn<Then>("then");
    QTest::addColumn<bool>("undoable");

    // A paste stays undoable until the field is emptied; then its history goes.
    QTest::newRow("inbox composer, kept")
        << Open(&FieldMemoryTest::inboxComposer) << largePaste << Then::keep << true;
    QTest::newRow("inbox composer, emptied")
        << Open(&FieldMemoryTest::inboxComposer) << largePaste << Then::clear << false;
    QTest::newRow("support composer, kept")
        << Open(&FieldMemoryTest::supportComposer) << largePaste << Then::keep << true;
    QTest::newRow("support composer, emptied")
        << Open(&FieldMemoryTest::supportComposer) << largePaste << Then::clear << false;
    // Nothing is emptied by keys in this row: closing the panel must be enough to lose the
    // history, whether the field survives hidden or is deleted.
    QTest::newRow("support composer, panel closed")
        << Open(&FieldMemoryTest::supportComposer) << largePaste << Then::hide << false;
    QTest::newRow("campaign rename, kept")
        << Open(&FieldMemoryTest::renameField) << largePaste << Then::keep << true;
    QTest::newRow("campaign rename, emptied")
        << Open(&FieldMemoryTest::renameField) << largePaste << Then::clear << false;
    QTest::newRow("add-people links, kept")
        << Open(&FieldMemoryTest::linksPane) << largePaste << Then::keep << true;
    QTest::newRow("add-people links, emptied")
        << Open(&FieldMemoryTest::linksPane) << largePaste << Then::clear << false;
    // A message keeps at most its 8000 characters' worth of history.
    QTest::newRow("message step, within its limit")
        << Open(&FieldMemoryTest::messageStep) << 7000 << Then::keep << true;
    // The text itself stays: all 9000 characters are still expected in the field, and only the
    // undo history is given up.
    QTest::newRow("message step, past its limit")
        << Open(&FieldMemoryTest::messageStep) << 9000 << Then::keep << false;
    QTest::newRow("message step, emptied")
        << Open(&FieldMemoryTest::messageStep) << 7000 << Then::clear << false;
}

void FieldMemoryTest::undoAfterLargePaste()
{
    using Open = QWidget *(FieldMemoryTest::*)();
    QFETCH(Open, open);
    QFETCH(int, characters);
    QFETCH(Then, then);
    QFETCH(bool, undoable);

    // Guarded, because closing the panel in a hide row may delete the field before its history is
    // asked about.
    QPointer<QWidget> field = (this->*open)();
    QVERIFY(field);
    QTRY_VERIFY(field->isVisible());
    field->setFocus();
    // Removes what an earlier row or the campaign's own name left in the field, so the size
    // afterwards comes from the paste alone.
    keys(field, Qt::Key_A, Qt::ControlModifier);
    keys(field, Qt::Key_Backspace);
    const int before = textSize(field);

    QGuiApplication::clipboard()->setText(prose(characters));
    keys(field, Qt::Key_V, Qt::ControlModifier);
    // A single-line field takes what its length allows; the links pane takes it in pieces.
    auto *line = qobject_cast<QLineEdit *>(field);
    // Polled, since a paste taken in pieces is not complete at once. A line edit with Qt's default
    // limit of 32767 would end at 32767 characters, not 200000.
    QTRY_COMPARE(textSize(field),
                 before + (line ? qMin(characters, line->maxLength()) : characters));
    if (then == Then::clear) {
        keys(field, Qt::Key_A, Qt::ControlModifier);
        keys(field, Qt::Key_Backspace);
        QCOMPARE(textSize(field), 0);
    } else if (then == Then::hide) {
        closeAll();
    }
    if (undoable) {
        // An undo that is there now could still be dropped by delayed work, so the check comes
        // after a pause. In the other branch the history only has to go eventually, so polling is
        // enough.
        QTest::qWait(100);
        QVERIFY(undoAvailable(field));
    } else {
        QTRY_VERIFY(!undoAvailable(field));
    }
    if (then != Then::hide)
        closeAll();
}

// Emptied by undoing the paste rather than by an edit, a field can still bring it back.
void FieldMemoryTest::undoneToEmptyKeepsRedo()
{
    using Open = QWidget *(FieldMemoryTest::*)();
    for (const Open open :
         {Open(&FieldMemoryTest::inboxComposer), Open(&FieldMemoryTest::renameField)}) {
        QWidget *field = (this->*open)();
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        field->setFocus();
        keys(field, Qt::Key_A, Qt::ControlModifier);
        keys(field, Qt::Key_Backspace);
        // Gives any clearing set off by this emptying time to run first; coming later, it could
        // take the history of the paste below with it.
        QTest::qWait(50);
        QGuiApplication::clipboard()->setText(prose(1000));
        keys(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(textSize(field), 1000);
        // The paste is one undo step, so a single Ctrl+Z leaves the field empty.
        keys(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textSize(field), 0);
        // The field is empty again, as after an edit. If that alone cleared the history during
        // this pause, the redo below would bring nothing back and the size would stay 0.
        QTest::qWait(100);
        keys(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(textSize(field), 1000);
    }
    closeAll();
}

QTEST_MAIN(FieldMemoryTest)
#include "tst_fieldmemory.moc"
