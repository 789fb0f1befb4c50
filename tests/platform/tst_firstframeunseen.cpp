#include "FirstFrame.h"

#include <QObject>
#include <QTest>

// A process of its own: FirstFrame's state is the process's, and here no frame ever comes.
class FirstFrameUnseenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A window that is never painted (out of sight on another workspace) still lets the tray,
    // the buses and the first refresh start.
    void workRunsWhenTheFrameNeverComes()
    {
        FirstFrame::expect();
        bool ran = false;
        FirstFrame::after(nullptr, [&ran] { ran = true; });
        QTest::qWait(200);
        QVERIFY(!ran);
        QTRY_VERIFY_WITH_TIMEOUT(ran, 10'000);
        QVERIFY(FirstFrame::isDrawn());
    }
};

QTEST_GUILESS_MAIN(FirstFrameUnseenTest)
#include "tst_firstframeunseen.moc"
