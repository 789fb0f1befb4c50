#include "Motion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

// The desktop portal's settings interface, as much of it as the motion layer reads.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Unsigned on purpose: the variant carries its type over the bus, and the later signals send
    // 0u and 1u alike.
    uint reducedMotion = 1;
    // Counts calls for any key, so the test's comparison with 1 also catches a stray read of
    // another setting.
    int reads = 0;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        ++reads;
        if (group == QLatin1String("org.freedesktop.appearance")
            && key == QLatin1String("reduced-motion"))
            return QDBusVariant(QVariant::fromValue(reducedMotion));
        // An unknown key gets an empty string, not a D-Bus error.
        return QDBusVariant(QVariant(QString()));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

class TestMotionPortal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_bus = new QDBusConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                  QStringLiteral("fake-portal")));
        QVERIFY(m_bus->isConnected());
        // The object goes up before the name, so whoever sees the service finds the object there.
        // Exporting the signals is what puts an emit on the bus.
        QVERIFY(m_bus->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
                                      QDBusConnection::ExportAllSlots
                                          | QDBusConnection::ExportAllSignals));
        QVERIFY(m_bus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // The portal's answer reaches every animation, and so does a later change of the setting.
    void followsThePortal()
    {
        Motion &motion = Motion::shared();
        QTRY_VERIFY(motion.reduced());
        QCOMPARE(m_portal.reads, 1);

        // Created after the first answer has arrived, so that change is not counted.
        QSignalSpy changed(&motion, &Motion::reducedChanged);
        Q_EMIT m_portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                       QStringLiteral("reduced-motion"),
                                       QDBusVariant(QVariant::fromValue(0u)));
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!motion.reduced());

        // Other settings change nothing.
        Q_EMIT m_portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                       QStringLiteral("color-scheme"),
                                       QDBusVariant(QVariant::fromValue(1u)));
        // Nothing announces that a signal was ignored, so a fixed time passes first. The 1u sent
        // above would turn reduction back on if the key were not looked at.
        QTest::qWait(100);
        QCOMPARE(changed.count(), 1);

        Q_EMIT m_portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                       QStringLiteral("reduced-motion"),
                                       QDBusVariant(QVariant::fromValue(1u)));
        QTRY_VERIFY(motion.reduced());
    }

    void cleanupTestCase()
    {
        m_bus->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        // This frees only the handle; the named connection is dropped by the call below.
        delete m_bus;
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

private:
    FakePortal m_portal;
    QDBusConnection *m_bus = nullptr;
};

QTEST_GUILESS_MAIN(TestMotionPortal)
#include "tst_motion_portal.moc"
