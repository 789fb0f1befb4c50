#include "Brand.h"

#include <QFile>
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

private Q_SLOTS:
    void installsProgramEntryAndIcon()
    {
        QTemporaryDir prefix;
        QProcess install;
        install.start(QStringLiteral("cmake"),
                      {QStringLiteral("--install"), QStringLiteral(VELTO_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix.path()});
        QVERIFY(install.waitForFinished(60'000));
        QCOMPARE(install.exitCode(), 0);
        const QString root = prefix.path();
        QVERIFY(QFile::exists(root + QStringLiteral("/bin/velto")));
        QVERIFY(
            QFile::exists(root + QStringLiteral("/share/icons/hicolor/scalable/apps/velto.svg")));

        const QString entryPath = root + QStringLiteral("/share/applications/velto.desktop");
        QVERIFY(QFile::exists(entryPath));
        QSettings entry(entryPath, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("velto %u"));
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
