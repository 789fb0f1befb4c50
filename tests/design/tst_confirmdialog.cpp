// The question before an action that cannot be undone, which was a stock message box in the
// desktop's font with grey buttons and a stock icon: every way out but the action's own button
// must leave things as they were, and the title must show in full however long it is.
#include "ConfirmDialog.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Sampling.h"
#include "TextView.h"
#include "Theme.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString message = QStringLiteral("Everyone still in it stops getting steps. This cannot be "
                                       "undone.");

} // namespace

class TestConfirmDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setPalette(Theme::palette()); }

    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("the action's button") << "action" << true;
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Return, on Cancel as it opens") << "return" << false;
        QTest::newRow("Tab to the action, then Return") << "tab return" << true;
        QTest::newRow("the window closed") << "close" << false;
    }
    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        ConfirmDialog dialog(QStringLiteral("Delete Founders?"), message,
                             QStringLiteral("Delete campaign"), &parent);
        QSignalSpy confirms(&dialog, &ConfirmDialog::confirmed);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        QVERIFY(dialog.cancelButton()->hasFocus());
        if (answer == u"action")
            dialog.actionButton()->click();
        else if (answer == u"cancel")
            dialog.cancelButton()->click();
        else if (answer == u"escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (answer == u"return")
            QTest::keyClick(&dialog, Qt::Key_Return);
        else if (answer == u"tab return") {
            QTest::keyClick(&dialog, Qt::Key_Tab);
            QVERIFY(dialog.actionButton()->hasFocus());
            QTest::keyClick(&dialog, Qt::Key_Return);
        } else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(confirms.size(), confirmed ? 1 : 0);
        QCOMPARE(dialog.result(), confirmed ? QDialog::Accepted : QDialog::Rejected);
    }

    // A dark card in the app's fonts: the texts as given, the title on
    // as many lines as it needs, "Cancel" left of the action, whose title is the danger red.
    void look_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("short") << "Delete Founders?";
        QTest::newRow("a name longer than the dialog")
            << "Delete Competitor commenters Q1 and everyone who liked their posts last spring?";
    }
    void look()
    {
        QFETCH(QString, title);
        ConfirmDialog dialog(title, message, QStringLiteral("Delete campaign"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.width(), ConfirmDialog::dialogWidth);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.title(), title);
        QCOMPARE(dialog.message(), message);
        auto *heading = dialog.findChild<TextView *>(QStringLiteral("confirm.title"));
        QVERIFY(heading);
        QCOMPARE(heading->textFont().family(), Fonts::family());
        const QFontMetrics metrics(heading->textFont());
        const int lines = qCeil(qreal(metrics.horizontalAdvance(title)) / heading->width());
        QVERIFY(heading->height() >= lines * metrics.lineSpacing());
        QCOMPARE(dialog.cancelButton()->title(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.actionButton()->title(), QStringLiteral("Delete campaign"));
        QCOMPARE(dialog.actionButton()->tint(), Theme::red());
        QVERIFY(dialog.cancelButton()->geometry().right() < dialog.actionButton()->x());
        QVERIFY(dialog.actionButton()->geometry().bottom() < dialog.height());
        const QImage picture = dialog.grab().toImage();
        COMPARE_COLOR(picture.pixelColor(4, 4), Theme::card());
    }
};

QTEST_MAIN(TestConfirmDialog)
#include "tst_confirmdialog.moc"
