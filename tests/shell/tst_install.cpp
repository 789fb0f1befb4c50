#include "Brand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

// What `cmake --install` puts on the machine: the program, the desktop entry that also opens
// velto:// addresses, and the icon.
class InstallTest : public QObject
{
    Q_OBJECT

    // The Exec key as a launcher reads it: string escapes first, then the quoting of arguments;
    // %% is a literal percent sign.
    static QStringList execArguments(const QByteArray &entry)
    {
        QString value;
        for (const QByteArray &line : entry.split('\n')) {
            if (line.startsWith("Exec="))
                value = QString::fromUtf8(line.mid(5));
        }
        QString unescaped;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == u'\\' && i + 1 < value.size()) {
                const QChar next = value[++i];
                unescaped += next == u's' ? QStringLiteral(" ")
                    : next == u'n'        ? QStringLiteral("\n")
                    : next == u't'        ? QStringLiteral("\t")
                    : next == u'r'        ? QStringLiteral("\r")
                                          : QString(next);
            } else {
                unescaped += value[i];
            }
        }
        QStringList arguments;
        QString current;
        bool quoted = false;
        bool any = false;
        for (qsizetype i = 0; i < unescaped.size(); ++i) {
            const QChar c = unescaped[i];
            if (quoted && c == u'\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == u'"') {
                quoted = !quoted;
                any = true;
            } else if (c == u' ' && !quoted) {
                if (any || !current.isEmpty())
                    arguments.append(current);
                current.clear();
                any = false;
            } else if (c == u'%' && i + 1 < unescaped.size() && unescaped[i + 1] == u'%') {
                current += u'%';
                ++i;
            } else {
                current += c;
            }
        }
        if (any || !current.isEmpty())
            arguments.append(current);
        return arguments;
    }

private Q_SLOTS:
    void installsProgramEntryAndIcon_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("absolute"); // Exec names the installed program by its path
        QTest::newRow("plain path") << "prefix" << true;
        QTest::newRow("space in the path") << "my apps" << true;
        // (CMake itself cannot install below a folder with a backslash in its name.)
        QTest::newRow("quote, dollar and backtick")
            << QStringLiteral("odd \"$HOME\" `x` name") << true;
        // Written %%, GLib's loader would refuse the entry: the search path finds it instead.
        QTest::newRow("percent sign") << "100%u done" << false;
    }
    // The entry starts the program it was installed with, by its absolute path: an install
    // under the home folder whose bin is not on the search path still opens velto:// links.
    void installsProgramEntryAndIcon()
    {
        QFETCH(QString, folder);
        QFETCH(bool, absolute);
        QTemporaryDir base;
        const QString prefix = base.path() + u'/' + folder;
        QVERIFY(QDir().mkpath(prefix));
        QProcess install;
        install.start(QStringLiteral("cmake"),
                      {QStringLiteral("--install"), QStringLiteral(VELTO_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix});
        QVERIFY(install.waitForFinished(60'000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        const QString program = prefix + QStringLiteral("/bin/velto");
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(
            QFile::exists(prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/velto.svg")));

        const QString entryPath = prefix + QStringLiteral("/share/applications/velto.desktop");
        QFile entryFile(entryPath);
        QVERIFY(entryFile.open(QIODevice::ReadOnly));
        QCOMPARE(execArguments(entryFile.readAll()),
                 (QStringList{absolute ? program : QStringLiteral("velto"), QStringLiteral("%u")}));
        QSettings entry(entryPath, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("velto"));
        QVERIFY(entry.value(QStringLiteral("MimeType"))
                    .toString()
                    .contains(QStringLiteral("x-scheme-handler/velto")));
    }

    // The icon file is the tile the app draws: the same shape and colours, pixel for pixel
    // give or take antialiasing.
    void iconIsTheTile()
    {
        constexpr int side = 128;
        QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            VeltoTile::paint(painter, QRectF(0, 0, side, side), side);
        }
        QImage file(side, side, QImage::Format_ARGB32_Premultiplied);
        file.fill(Qt::transparent);
        {
            QSvgRenderer svg(QStringLiteral(VELTO_ICON));
            QVERIFY(svg.isValid());
            QPainter painter(&file);
            svg.render(&painter, QRectF(0, 0, side, side));
        }
        int different = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = file.pixelColor(x, y);
                if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green())
                        + qAbs(a.blue() - b.blue()) + qAbs(a.alpha() - b.alpha())
                    > 60)
                    ++different;
            }
        }
        QVERIFY2(different < side * side / 200, qPrintable(QString::number(different)));
    }
};

QTEST_MAIN(InstallTest)
#include "tst_install.moc"
