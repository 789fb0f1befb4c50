// The start-up benchmark's text yardstick: the least a Qt Widgets program does to show a window
// of the main window's size whose first frame paints the text Velto's first frame paints (the
// same runs in the same fonts, sizes, weights and colours, at the same places, from the same
// font files, drawn with QPainter), reporting its first painted frame as velto does.
//
//   bench_startup_text FILE     (FILE as bench_startup_texts writes it)
#include "FirstFrameTexts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

long long residentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class Window : public QWidget
{
public:
    explicit Window(QList<FirstFrameTexts::Run> runs)
        : m_runs(std::move(runs))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(17, 18, 20));
        for (const FirstFrameTexts::Run &run : m_runs) {
            painter.setFont(run.font);
            painter.setPen(run.color);
            painter.drawText(run.baseline, run.text);
        }
        if (m_painted)
            return;
        m_painted = true;
        QMetaObject::invokeMethod(
            this,
            [] {
                std::printf("first-frame rss-kb=%lld\n", residentKB());
                std::fflush(stdout);
                QApplication::exit(0);
            },
            Qt::QueuedConnection);
    }

private:
    QList<FirstFrameTexts::Run> m_runs;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup_text FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "bench_startup_text: cannot read %s\n", argv[1]);
        return 2;
    }
    QList<FirstFrameTexts::Run> runs;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const auto run = FirstFrameTexts::parse(QString::fromUtf8(line));
        if (!run) {
            std::fprintf(stderr, "bench_startup_text: not a run of text: %s\n", line.constData());
            return 2;
        }
        runs.append(*run);
    }
    // Velto's one font of its own, from the same file, built into the program as Velto has it,
    // registered as Velto registers it: once the desktop's fonts are known, before any text.
    // Registered earlier, an installed copy of the family (a compressed one among them) would
    // draw the symbols instead of the built-in file.
    const QString icons = QStringLiteral("Material Icons");
    if (std::any_of(runs.cbegin(), runs.cend(), [&icons](const FirstFrameTexts::Run &run) {
            return run.font.family() == icons;
        })) {
        (void)QFontDatabase::families();
        QFontDatabase::addApplicationFont(
            QStringLiteral(":/velto/fonts/MaterialIcons-Regular.ttf"));
    }
    Window window(std::move(runs));
    window.setWindowTitle(QStringLiteral("Text"));
    window.resize(1400, 880);
    window.show();
    return QApplication::exec();
}
