#include "FirstFrame.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <memory>

// FirstFrame's state is the process's: the cases run in this order on purpose.
class FirstFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Where no window announced a frame (tests, tools), nothing waits.
    void withoutAWindowWorkRunsAtOnce()
    {
        bool ran = false;
        FirstFrame::after(nullptr, [&ran] { ran = true; });
        QVERIFY(ran);
        QVERIFY(FirstFrame::isDrawn());
    }

    void workWaitsForTheFrameInOrder()
    {
        FirstFrame::expect();
        QVERIFY(!FirstFrame::isDrawn());
        QStringList ran;
        auto context = std::make_unique<QObject>();
        auto gone = std::make_unique<QObject>();
        FirstFrame::after(context.get(), [&ran] { ran << QStringLiteral("tray"); });
        FirstFrame::after(gone.get(), [&ran] { ran << QStringLiteral("gone"); });
        FirstFrame::after(nullptr, [&ran] { ran << QStringLiteral("bus"); });
        gone.reset();
        QVERIFY(ran.isEmpty());

        FirstFrame::drawn();
        QCOMPARE(ran, QStringList({QStringLiteral("tray"), QStringLiteral("bus")}));
        FirstFrame::drawn();
        QCOMPARE(ran.size(), 2);

        // Later work, and a later window's announcement, wait for nothing.
        FirstFrame::expect();
        FirstFrame::after(context.get(), [&ran] { ran << QStringLiteral("later"); });
        QCOMPARE(ran.constLast(), QStringLiteral("later"));
    }
};

QTEST_GUILESS_MAIN(FirstFrameTest)
#include "tst_firstframe.moc"
