/*
 * Puts a shell script named xdg-open on the PATH and checks what DesktopUrlOpener hands it and
 * which answer the callback gets. The script writes its arguments to a file, one per line, then
 * ends as the data row says. Each case rewrites the script and deletes the old argument file
 * first, so the file exists only if the program ran in that case.
 */
#include "DesktopUrlOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The desktop's opener against an xdg-open of our own, first on the test's PATH: what it is
// handed, and how its ending is reported.
class DesktopUrlOpenerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        // This replaces the whole PATH, so the script gets by with /bin/sh and what the shell has
        // built in.
        qputenv("PATH", QFile::encodeName(m_bin.path()));
        // Where a shell that read the address would leave its marker.
        QVERIFY(QDir::setCurrent(m_bin.path()));
    }

    void reportsHowXdgOpenEnded_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a browser took the page") << QByteArray("exit 0") << true;
        QTest::newRow("no method available") << QByteArray("exit 3") << false;
        QTest::newRow("the action failed") << QByteArray("exit 4") << false;
        // $$ is the script's own process id: it dies by a signal and leaves no exit code, which
        // must count as not shown.
        QTest::newRow("killed") << QByteArray("kill -9 $$") << false;
    }
    void reportsHowXdgOpenEnded()
    {
        QFETCH(QByteArray, ending);
        QFETCH(bool, shown);
        writeXdgOpen(ending);
        // Characters a shell would act on reach the program as they are, in one argument.
        const QUrl url(QStringLiteral("https://auth.example/authorize?a=1;b=$(touch$IFS'marker')"));
        const QString marker = m_bin.filePath(QStringLiteral("marker"));

        DesktopUrlOpener opener;
        std::optional<bool> report;
        // True only says that the address was accepted; how xdg-open ended comes later through the
        // callback.
        QVERIFY(opener.open(url, [&](bool answer) { report = answer; }));
        QVERIFY(QTest::qWaitFor([&] { return report.has_value(); }, 60000));
        QCOMPARE(*report, shown);
        // A one-element list also proves that the address was not split into several arguments.
        QCOMPARE(arguments(), QStringList{url.toString(QUrl::FullyEncoded)});
        QVERIFY(!QFile::exists(marker));
    }

    // A refused address never reaches the desktop.
    void refusedAddressStartsNothing()
    {
        writeXdgOpen("exit 0");
        DesktopUrlOpener opener;
        bool called = false;
        QVERIFY(
            !opener.open(QUrl(QStringLiteral("file:///etc/passwd")), [&](bool) { called = true; }));
        // Lets a queued callback run before the check that none came.
        QCoreApplication::processEvents();
        QVERIFY(!called);
        QVERIFY(!QFile::exists(argumentsPath()));
    }

private:
    [[nodiscard]] QString argumentsPath() const
    {
        return m_bin.filePath(QStringLiteral("arguments"));
    }
    void writeXdgOpen(const QByteArray &ending)
    {
        QFile::remove(argumentsPath());
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The redirection belongs to the loop, so the file appears even when there are no
        // arguments.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                     + QFile::encodeName(argumentsPath()) + "'\n" + ending + "\n");
        // Linux refuses to run a file that is still open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    [[nodiscard]] QStringList arguments() const
    {
        QFile file(argumentsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Each argument ends in a newline; skipping empty parts drops the piece after the last
        // one.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_bin;
};

QTEST_GUILESS_MAIN(DesktopUrlOpenerTest)
#include "tst_desktopurlopener.moc"
