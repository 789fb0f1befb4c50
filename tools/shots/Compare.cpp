/*
 * Compares screenshots in two stages, cheap checks before costly ones. The folder comparison
 * merges the PNG names of both sides into one sorted list, sends each pair through the file
 * comparison and turns the result into a printed line and a count. The file comparison stops at
 * the first answer it finds: a missing file, equal bytes, an unreadable picture, unequal sizes,
 * and only then a walk over the pixels. A difference picture is drawn only after that walk has
 * found something, so the other outcomes leave none behind.
 */
#include "Compare.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace {

// The first picture in grey and faint, every differing pixel in full red on it.
QImage differencePicture(const QImage &a, const QImage &b)
{
    // Grey first to drop the colours, then back to 32 bits a pixel, because the loop below writes
    // whole QRgb values and grey alone could not hold the red.
    QImage out = a.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&out);
        // White at alpha 200 of 255 lifts black to about 200 and leaves white at 255, so the red
        // stands out.
        painter.fillRect(out.rect(), QColor(255, 255, 255, 200));
    }
    for (int y = 0; y < a.height(); ++y) {
        // Both pictures must have the same size and a 32-bit format, since the bounds of the first
        // also index the second.
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        auto *target = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (lineA[x] != lineB[x])
                target[x] = qRgb(230, 0, 0);
        }
    }
    return out;
}

} // namespace

Compare::Difference Compare::files(const QString &a, const QString &b,
                                   const std::optional<QString> &diffFile)
{
    Difference result;
    if (!QFile::exists(a) || !QFile::exists(b)) {
        result.kind = Difference::Kind::missing;
        result.note = QFile::exists(a) ? QStringLiteral("only in the first folder")
                                       : QStringLiteral("only in the second folder");
        return result;
    }
    QFile fileA(a), fileB(b);
    // Equal bytes settle it without decoding, even for files that are no pictures. A file that
    // cannot be opened falls through to the decoding below.
    if (fileA.open(QIODevice::ReadOnly) && fileB.open(QIODevice::ReadOnly)
        && fileA.readAll() == fileB.readAll())
        return result;

    // One common format lets pixels be compared as plain integers however each PNG stores them;
    // alpha counts too.
    const QImage imageA = QImage(a).convertToFormat(QImage::Format_ARGB32);
    const QImage imageB = QImage(b).convertToFormat(QImage::Format_ARGB32);
    if (imageA.isNull() || imageB.isNull()) {
        result.kind = Difference::Kind::differs;
        result.note = QStringLiteral("cannot be read as a picture");
        return result;
    }
    if (imageA.size() != imageB.size()) {
        result.kind = Difference::Kind::differs;
        // 800x600 against 1000x500 counts 1000 * 600 = 600000 pixels. The cast comes first so that
        // the product is 64-bit.
        result.pixels = qint64(std::max(imageA.width(), imageB.width()))
            * std::max(imageA.height(), imageB.height());
        result.box = QRect(QPoint(0, 0), imageA.size().expandedTo(imageB.size()));
        result.note = QStringLiteral("%1x%2 against %3x%4")
                          .arg(imageA.width())
                          .arg(imageA.height())
                          .arg(imageB.width())
                          .arg(imageB.height());
        return result;
    }
    // The bounds start inside out, so the first differing pixel sets all four.
    int left = imageA.width(), top = imageA.height(), right = -1, bottom = -1;
    for (int y = 0; y < imageA.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(imageA.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(imageB.constScanLine(y));
        for (int x = 0; x < imageA.width(); ++x) {
            if (lineA[x] == lineB[x])
                continue;
            ++result.pixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The same pixels written differently (another encoder) are the same picture.
    if (result.pixels == 0)
        return result;
    result.kind = Difference::Kind::differs;
    // Both corners belong to the rectangle: left 3 and right 5 give a width of 3.
    result.box = QRect(QPoint(left, top), QPoint(right, bottom));
    if (diffFile)
        differencePicture(imageA, imageB).save(*diffFile, "PNG");
    return result;
}

int Compare::folders(const QString &a, const QString &b, const std::optional<QString> &diffFolder)
{
    const QStringList filter{QStringLiteral("*.png")};
    QStringList names = QDir(a).entryList(filter, QDir::Files);
    names += QDir(b).entryList(filter, QDir::Files);
    // The set drops names found on both sides but has no fixed order, hence the sort.
    names = QSet<QString>(names.cbegin(), names.cend()).values();
    std::sort(names.begin(), names.end());
    if (diffFolder)
        QDir().mkpath(*diffFolder);

    int identical = 0, failing = 0;
    for (const QString &name : names) {
        const std::optional<QString> diff
            = diffFolder ? std::optional(QDir(*diffFolder).filePath(name)) : std::nullopt;
        const Difference d = files(QDir(a).filePath(name), QDir(b).filePath(name), diff);
        switch (d.kind) {
        case Difference::Kind::identical:
            ++identical;
            std::printf("identical  %s\n", qPrintable(name));
            break;
        case Difference::Kind::differs:
            ++failing;
            // Unequal sizes also carry a pixel count, but their note is the better explanation and
            // is printed instead.
            if (d.pixels > 0 && d.note.isEmpty())
                std::printf("differs    %s: %lld pixels in %dx%d at %d,%d\n", qPrintable(name),
                            static_cast<long long>(d.pixels), d.box.width(), d.box.height(),
                            d.box.x(), d.box.y());
            else
                std::printf("differs    %s: %s\n", qPrintable(name), qPrintable(d.note));
            break;
        case Difference::Kind::missing:
            ++failing;
            std::printf("missing    %s: %s\n", qPrintable(name), qPrintable(d.note));
            break;
        }
    }
    std::printf("%d identical, %d differ or missing, of %lld\n", identical, failing,
                static_cast<long long>(names.size()));
    return failing;
}
