#pragma once

// The text of a first frame as a list of runs: each run's place, colour, font and characters,
// one run a line. The start-up benchmark writes it from Velto's own first frame, and the text
// yardstick paints it back; both sides read and write it here, so the two cannot disagree.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

namespace FirstFrameTexts {

struct Run
{
    QPointF baseline; // where the run starts, in window coordinates
    QColor color;
    QFont font;
    QString text;
};

// "x<TAB>y<TAB>#aarrggbb<TAB>font<TAB>text"; a tab, a line break or a backslash in the text is
// written as \t, \n or \\.
inline QString line(const Run &run)
{
    QString text = run.text;
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\t', QStringLiteral("\\t"));
    text.replace(u'\n', QStringLiteral("\\n"));
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(run.baseline.x(), 0, 'f', 3)
        .arg(run.baseline.y(), 0, 'f', 3)
        .arg(run.color.name(QColor::HexArgb), run.font.toString(), text);
}

inline std::optional<Run> parse(const QString &line)
{
    const QStringList fields = line.split(u'\t');
    if (fields.size() != 5)
        return std::nullopt;
    Run run;
    run.baseline = QPointF(fields.at(0).toDouble(), fields.at(1).toDouble());
    run.color = QColor::fromString(fields.at(2));
    if (!run.font.fromString(fields.at(3)))
        return std::nullopt;
    QString text;
    const QString &raw = fields.at(4);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != u'\\' || i + 1 == raw.size()) {
            text.append(raw.at(i));
            continue;
        }
        const QChar next = raw.at(++i);
        text.append(next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next);
    }
    run.text = text;
    return run;
}

} // namespace FirstFrameTexts
