/*
 * Checks PKCE from both ends: a fixed verifier must give its published challenge, by direct call
 * and through the probe executable, and generated verifiers must have the right shape and differ
 * from one another.
 */
#include "Pkce.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestPkce : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void challengeOfTheWorkedExample_data();
    void challengeOfTheWorkedExample();
    void verifiersAreFreshBase64url();
};

void TestPkce::challengeOfTheWorkedExample_data()
{
    QTest::addColumn<bool>("throughProbe");
    QTest::newRow("library") << false;
    QTest::newRow("velto-probe pkce") << true;
}

// A wrong challenge makes every Google sign-in fail at the service's exchange.
void TestPkce::challengeOfTheWorkedExample()
{
    QFETCH(bool, throughProbe);
    // RFC 7636, Appendix B.
    const QString verifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    const QString expected = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    if (!throughProbe) {
        QCOMPARE(Pkce::challenge(verifier), expected);
        return;
    }
    QProcess probe;
    probe.start(QStringLiteral(VELTO_PROBE), {QStringLiteral("pkce"), verifier});
    // Also false when the process could not be started, so a missing binary fails here and not at
    // the comparisons below.
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), expected);
}

// A short or predictable verifier would let an intercepted code be redeemed by someone else.
void TestPkce::verifiersAreFreshBase64url()
{
    // 43 characters hold 32 bytes in unpadded base64url: 256 bits at 6 per character, rounded up.
    const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    QSet<QString> seen;
    for (int i = 0; i < 32; ++i) {
        const QString verifier = Pkce::makeVerifier();
        QVERIFY2(shape.match(verifier).hasMatch(), qPrintable(verifier));
        seen.insert(verifier);
    }
    // The set drops duplicates, so a single repeat would leave 31.
    QCOMPARE(seen.size(), 32);
}

QTEST_GUILESS_MAIN(TestPkce)
#include "tst_pkce.moc"
