#pragma once

#include <QRect>
#include <QString>

#include <optional>

// Two folders of screenshots side by side, file by file.
namespace Compare {

struct Difference
{
    enum class Kind { identical, differs, missing };
    Kind kind = Kind::identical;
    qint64 pixels = 0; // how many differ (all of them when the sizes differ)
    QRect box; // the smallest rectangle holding every differing pixel
    QString note; // why, for a file that is missing or cannot be read, or sizes that differ
};

// Compares two PNGs pixel by pixel; writes a picture of the difference to `diffFile` when
// they differ and a file is named.
[[nodiscard]] Difference files(const QString &a, const QString &b,
                               const std::optional<QString> &diffFile = std::nullopt);

// Prints one line per PNG found in either folder and returns the number of files that differ
// or are missing on one side.
int folders(const QString &a, const QString &b, const std::optional<QString> &diffFolder);

} // namespace Compare
