// The screenshot tool keeps up with the app: one run writes every picture the comparison of a
// change relies on, under its name, none of them blank, and nothing else; and its comparison
// tells identical, differing and missing pictures apart. Nothing is compared with stored
// pictures: those belong to whoever changes the code.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList expectedShots{
    // The sample account.
    u"home"_qs,
    u"sidebar-hover"_qs,
    u"account-menu"_qs,
    u"menu-go"_qs,
    u"inbox"_qs,
    u"inbox-open"_qs,
    u"inbox-draft"_qs,
    u"support-open"_qs,
    u"campaigns"_qs,
    u"campaign-steps"_qs,
    u"campaign-steps-invite"_qs,
    u"campaign-steps-branch"_qs,
    u"campaign-steps-branch-add"_qs,
    u"campaign-steps-hover"_qs,
    u"campaign-steps-templates"_qs,
    u"campaign-steps-add"_qs,
    u"campaign-steps-menu"_qs,
    u"campaign-people"_qs,
    u"campaign-overview"_qs,
    u"campaign-menu"_qs,
    u"campaign-rename"_qs,
    u"confirm-delete"_qs,
    u"addpeople-leads"_qs,
    u"addpeople-file"_qs,
    u"addpeople-file-loaded"_qs,
    u"addpeople-file-error"_qs,
    u"addpeople-paste"_qs,
    u"addpeople-post-wrong-address"_qs,
    u"addpeople-search"_qs,
    u"addpeople-salesnav"_qs,
    u"addpeople-post"_qs,
    u"addpeople-connections"_qs,
    u"campaign-unpublished"_qs,
    u"campaign-paused"_qs,
    u"newcampaign-start"_qs,
    u"newcampaign-start-picked"_qs,
    u"newcampaign-steps"_qs,
    u"newcampaign-people"_qs,
    u"newcampaign-launch"_qs,
    u"newcampaign-launch-later"_qs,
    u"newcampaign-steps-problems"_qs,
    u"newcampaign-launch-problems"_qs,
    u"settings"_qs,
    u"tray-panel"_qs,
    // An answered support conversation.
    u"support-thread"_qs,
    u"support-menu"_qs,
    // LinkedIn not connected, and the sign-in sheet's steps.
    u"home-not-connected"_qs,
    u"linkedin-sheet-form"_qs,
    u"linkedin-sheet-filled"_qs,
    u"linkedin-sheet-working"_qs,
    u"linkedin-sheet-code"_qs,
    u"linkedin-sheet-sms"_qs,
    u"linkedin-sheet-approve"_qs,
    u"addpeople-connect"_qs,
    // A new account through the onboarding to the welcome tour.
    u"onboarding-connect"_qs,
    u"onboarding-schedule"_qs,
    u"onboarding-schedule-keyboard"_qs,
    u"onboarding-first-campaign"_qs,
    u"onboarding-last"_qs,
    u"tour-1"_qs,
    u"tour-2"_qs,
    u"tour-3"_qs,
    u"tour-4"_qs,
    u"home-no-campaigns"_qs,
    u"campaigns-empty"_qs,
    // Before the first answer, the intros, and signed out.
    u"home-loading"_qs,
    u"inbox-loading"_qs,
    u"intro-full"_qs,
    u"intro-short"_qs,
    u"signin"_qs,
    u"signin-error"_qs,
    u"signin-returning"_qs,
};

// Windows of their own, at their own size; everything else shows the main window at least.
const QSet<QString> ownWindows{u"settings"_qs, u"tray-panel"_qs};

struct Run
{
    int exitCode = -1;
    QString output;
};

Run shots(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VELTO_SHOTS), arguments);
    if (!process.waitForFinished(240'000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// How many colours a picture holds, sampled on a grid.
qsizetype colours(const QImage &image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            seen.insert(image.pixel(x, y));
    }
    return seen.size();
}

} // namespace

class ShotsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        const Run run = shots({QStringLiteral("--out"), m_out.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    }

    void everyShot_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : expectedShots)
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyShot()
    {
        QFETCH(QString, name);
        const QImage image(QDir(m_out.path()).filePath(name + QStringLiteral(".png")));
        QVERIFY2(!image.isNull(), "missing or unreadable");
        if (ownWindows.contains(name))
            QVERIFY(image.width() >= 200 && image.height() >= 200);
        else
            QVERIFY(image.width() >= 1400 && image.height() >= 880);
        // A blank window, or one caught between two screens, holds a handful of colours.
        QVERIFY2(colours(image) >= 40, qPrintable(QString::number(colours(image))));
    }

    // A picture the list does not know is one whose name a change of the tool gave it: the
    // list, and the pictures compared against, must follow.
    void nothingUnexpected()
    {
        QStringList written = QDir(m_out.path()).entryList({QStringLiteral("*")}, QDir::Files);
        for (QString &file : written)
            file.chop(file.endsWith(u".png") ? 4 : 0);
        QStringList unexpected;
        for (const QString &name : written) {
            if (!expectedShots.contains(name))
                unexpected.append(name);
        }
        QCOMPARE(unexpected, QStringList());
        QCOMPARE(written.size(), expectedShots.size());
    }

    // One picture the same, one a pixel apart, one only on one side.
    void comparison()
    {
        QTemporaryDir before, after, diff;
        const QDir out(m_out.path());
        const auto place
            = [&out](const QString &name, const QTemporaryDir &into, const QString &as) {
                  return QFile::copy(out.filePath(name + QStringLiteral(".png")),
                                     into.filePath(as + QStringLiteral(".png")));
              };
        QVERIFY(place(u"home"_qs, before, u"same"_qs) && place(u"home"_qs, after, u"same"_qs));
        QVERIFY(place(u"inbox"_qs, before, u"changed"_qs));
        QVERIFY(place(u"campaigns"_qs, before, u"gone"_qs));
        QImage changed(out.filePath(u"inbox.png"_qs));
        changed.setPixel(310, 42, qRgb(255, 0, 255));
        QVERIFY(changed.save(after.filePath(u"changed.png"_qs)));

        const Run differing = shots({QStringLiteral("--compare"), before.path(), after.path(),
                                     QStringLiteral("--diff"), diff.path()});
        QCOMPARE(differing.exitCode, 1);
        QVERIFY2(differing.output.contains(u"identical  same.png"), qPrintable(differing.output));
        QVERIFY2(differing.output.contains(u"differs    changed.png: 1 pixels in 1x1 at 310,42"),
                 qPrintable(differing.output));
        QVERIFY2(differing.output.contains(u"missing    gone.png: only in the first folder"),
                 qPrintable(differing.output));
        QVERIFY(QFile::exists(diff.filePath(u"changed.png"_qs)));
        QVERIFY(!QFile::exists(diff.filePath(u"same.png"_qs)));

        const Run same = shots({QStringLiteral("--compare"), before.path(), before.path()});
        QCOMPARE(same.exitCode, 0);
    }

private:
    QTemporaryDir m_out;
};

QTEST_GUILESS_MAIN(ShotsTest)
#include "tst_shots.moc"
