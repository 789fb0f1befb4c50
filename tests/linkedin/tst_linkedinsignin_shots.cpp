/*
 * Brings the sheet into eight looks, grabs each as an image and measures it. The row name selects
 * the steps that lead to a look and also names the saved picture. Geometry is read from the
 * widgets, colours from the pixels of the grab, so all input and pending events must be done
 * before the grab is taken.
 */
#include "Notice.h"
#include "SheetFixture.h"

#include "Brand.h"
#include "Motion.h"
#include "Theme.h"

#include <QDir>
#include <QImage>
#include <QStandardPaths>

// The sheet as a user sees it: its width, paddings and colours in each of its looks. With
// VELTO_SCREENSHOTS naming a folder, each look is also saved there as a PNG.
namespace {

// Compares channel by channel and ignores alpha. With the default tolerance a red of 100 matches
// 103 but not 104, which leaves room for rounding when colours are painted.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Puts the sampled colour into the failure message, where a failed check would otherwise say only
// that it was not near.
QString describe(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Where a widget sits in the sheet.
QRect box(const QWidget *sheet, const QWidget *widget)
{
    // The right and bottom of a QRect name the last pixel inside it, which is why the margins
    // below add or subtract 1.
    return QRect(widget->mapTo(sheet, QPoint(0, 0)), widget->size());
}

} // namespace

class LinkedinSignInShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        quietSizeHintWarnings();
        // The error line's fade lands at once, so the grab shows it whole.
        Motion::shared().setOverride(true);
    }

    // "form" has no branch of its own in looks() and takes the final else. A new name without a
    // branch would end up there too and photograph the plain form.
    void looks_data()
    {
        QTest::addColumn<QString>("look");
        for (const char *look : {"form", "form-error", "code", "approve", "approve-or-code",
                                 "phone", "unknown", "browser-failed"})
            QTest::newRow(look) << QString::fromLatin1(look);
    }

    void looks()
    {
        QFETCH(QString, look);
        SheetFixture f;
        if (look == QLatin1String("form-error")) {
            f.source->failOnce(QStringLiteral("loginLinkedin"),
                               APIError(401, std::nullopt,
                                        QStringLiteral("LinkedIn did not accept that email and "
                                                       "password.")));
            f.signIn();
        } else if (look == QLatin1String("code")) {
            f.reach(codeCheck());
            f.type("code", QStringLiteral("4821"));
        } else if (look == QLatin1String("approve")) {
            f.reach(approveCheck());
        } else if (look == QLatin1String("approve-or-code")) {
            // The number is passed as std::nullopt, so this look has the waiting text above the
            // code field.
            f.reach(approveCheck(QStringLiteral("approve_or_code"), QStringLiteral("i1"),
                                 std::nullopt));
        } else if (look == QLatin1String("phone")) {
            f.reach(loginStep(QStringLiteral("checkpoint"), QStringLiteral("phone")));
        } else if (look == QLatin1String("unknown")) {
            f.reach(loginStep(QStringLiteral("checkpoint"), QStringLiteral("captcha")));
        } else if (look == QLatin1String("browser-failed")) {
            f.desktop.opener.result = false;
            f.source->answerOnce(
                QStringLiteral("loginLinkedin"),
                loginStep(QStringLiteral("use_page"), {}, {}, {}, {},
                          QStringLiteral("https://www.linkedin.com/checkpoint/lg/login?s=1")));
            f.signIn();
        } else {
            // Only the email is filled in, so the picture shows one used and one empty input.
            f.type("email", QStringLiteral("ana@example.com"));
        }
        // Lets pending layout and repaint events run, so the grab and the boxes describe the final
        // state.
        QCoreApplication::processEvents();

        const QImage shot = f.sheet->grab().toImage();
        const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
        // Saving comes before the measurements, so a look that fails one of them still leaves its
        // picture to look at.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("linkedin-%1.png").arg(look))));
        }

        // Exactly 460 wide; the height follows the content, with nothing left over below the
        // footer's 14 points.
        QCOMPARE(f.sheet->width(), LinkedinSignInSheet::sheetWidth);
        // The image counts device pixels: at a ratio of 2, a sheet 460 wide gives an image 920
        // wide.
        QCOMPARE(shot.width(), LinkedinSignInSheet::sheetWidth * int(shot.devicePixelRatio()));
        const QWidget *cancel = f.find("cancel");
        const QRect cancelBox = box(f.sheet, cancel);
        QCOMPARE(cancelBox.left(), 22);
        // In a sheet 300 high, a button whose last row is 285 leaves 300 - 285 - 1 = 14 rows below
        // it.
        QCOMPARE(f.sheet->height() - cancelBox.bottom() - 1, 14);
        // The unknown look has no primary button. Elsewhere its right edge is at 460 - 22 = 438,
        // mirroring the left margin of the cancel button.
        if (f.primary()->isVisibleTo(f.sheet))
            QCOMPARE(box(f.sheet, f.primary()).right() + 1, LinkedinSignInSheet::sheetWidth - 22);

        // The header: the tile 22 in, on LinkedIn's blue, on the raised ground of a sheet.
        const QRect tile = box(f.sheet, f.find("tile"));
        QCOMPARE(tile.size(), QSize(34, 34));
        QCOMPARE(tile.left(), 22);
        QVERIFY(tile.top() >= 22);
        // Sampled 2 in from the left edge at half height, away from the corners and from whatever
        // is drawn in the middle of the tile.
        const QColor tileInk = shot.pixelColor(tile.left() + 2, tile.center().y());
        QVERIFY2(near(tileInk, Brand::linkedin()), qPrintable(describe(tileInk)));
        // The top right corner region, 4 in from both edges, where the bare ground of the sheet is
        // expected.
        const QColor ground = shot.pixelColor(f.sheet->width() - 4, 4);
        QVERIFY2(near(ground, Theme::card()), qPrintable(describe(ground)));

        // Inputs span the form between its 22-point paddings and stand 36 high.
        for (QLineEdit *edit : f.sheet->findChildren<QLineEdit *>()) {
            // Inputs of the form not on show are skipped, and so is the read-only page address,
            // which does not follow the measures of the inputs.
            if (!edit->isVisibleTo(f.sheet) || edit->objectName() == QLatin1String("pageAddress"))
                continue;
            // The parent is measured because it is the visible frame around the edit. Its width is
            // 460 - 44 = 416, which is the sheet less 22 on either side.
            const QRect input = box(f.sheet, edit->parentWidget());
            QCOMPARE(input.height(), 36);
            QCOMPARE(input.left(), 22);
            QCOMPARE(input.width(), LinkedinSignInSheet::sheetWidth - 44);
        }

        // Holds for the refused sign-in and for the browser that failed; the other looks reach
        // this point without an error.
        if (f.login()->error()) {
            // The error text is red.
            const QWidget *text = f.shown<Notice>("errorLine");
            const QRect area = box(f.sheet, text);
            // One matching pixel is enough, and both loops stop at the first. The tolerance is 12
            // because smoothed letter edges blend the red with the ground, and thin strokes may
            // hold few pixels of the full colour.
            bool red = false;
            for (int x = area.left(); x < area.right() && !red; ++x) {
                for (int y = area.top(); y < area.bottom() && !red; ++y)
                    red = near(shot.pixelColor(x, y), Theme::red(), 12);
            }
            QVERIFY(red);
        }
    }
};

QTEST_MAIN(LinkedinSignInShots)
#include "tst_linkedinsignin_shots.moc"
