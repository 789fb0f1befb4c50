#include "SignalWait.h"

#include <QtTest>

// A coroutine waiting for a signal must wake when the sender goes away, or its frame (and
// whatever it holds) is never freed.
class Sender : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ping();
};

class SignalWaitTest : public QObject
{
    Q_OBJECT

    static QCoro::Task<> wait(Sender *sender, bool *woke)
    {
        co_await nextSignal(sender, &Sender::ping);
        *woke = true;
    }

private Q_SLOTS:
    void wakes_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("the signal") << false;
        QTest::newRow("the sender destroyed") << true;
    }

    void wakes()
    {
        QFETCH(bool, destroy);
        auto *sender = new Sender;
        bool woke = false;
        wait(sender, &woke);
        QCoreApplication::processEvents();
        QVERIFY(!woke);
        if (destroy)
            delete sender;
        else
            Q_EMIT sender->ping();
        QTRY_VERIFY(woke);
        if (!destroy)
            delete sender;
    }
};

QTEST_GUILESS_MAIN(SignalWaitTest)
#include "tst_signalwait.moc"
