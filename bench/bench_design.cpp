// Drawing costs of the design kit, offscreen at 1x: a whole gallery frame at the main window's
// size, a 90-day stacked chart with its hover rule, one primary button, and a chart tip with
// its cached shadow. Each is printed against the 16.7 ms of a 60 Hz frame.
#include "BlueButton.h"
#include "ChartTip.h"
#include "DayChart.h"
#include "Gallery.h"
#include "Motion.h"
#include "Theme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

// About 16.67 ms. The summary divides each mean time by it, so a case taking 4 ms prints as 24.0%.
constexpr double frameMs = 1000.0 / 60.0;

// The widget needs its final size before this call, because the image takes its dimensions from
// it. The image is allocated once, outside the timed loop.
void renderInto(QWidget &widget, benchmark::State &state)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // DrawChildren leaves out the window background, so this fill stands in for it. Without
        // it, soft edges would blend over the previous frame's pixels. Its cost counts in the
        // timing.
        image.fill(Theme::bg());
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void galleryFrame(benchmark::State &state)
{
    Gallery gallery;
    gallery.resize(Gallery::windowSize);
    gallery.show();
    // Events posted by resizing and showing are handled here, so that work stays out of the timed
    // loop.
    QApplication::processEvents();
    gallery.pinStates();
    renderInto(gallery, state);
}

void quarterChart(benchmark::State &state)
{
    DayChart chart;
    chart.resize(800, 170);
    QList<QDate> days;
    QList<double> invites, messages, replies;
    // The 90 days run from 1 January to 31 March 2025, with one value per day in each list. The
    // offsets keep the sines from going negative: invites stay within 4 to 16, messages 3 to 9,
    // replies 0 to 4.
    for (int i = 0; i < 90; ++i) {
        days.append(QDate(2025, 1, 1).addDays(i));
        invites.append(10 + 6 * std::sin(i * 0.7));
        messages.append(6 + 3 * std::sin(i * 0.9 + 1));
        replies.append(2 + 2 * std::sin(i * 1.3 + 2));
    }
    chart.setDays(days);
    chart.setSeries({{QStringLiteral("Invites"), Theme::series2(), invites},
                     {QStringLiteral("Messages"), Theme::series3(), messages},
                     {QStringLiteral("Replies"), Theme::blue(), replies}});
    chart.setLabelStride(14);
    chart.setHoveredDay(45);
    renderInto(chart, state);
}

void primaryButton(benchmark::State &state)
{
    BlueButton button(QStringLiteral("Launch"), QStringLiteral("paperplane.fill"),
                      QStringLiteral("⌘↵"));
    // No layout sizes this button, and the image is made from its size.
    button.resize(button.sizeHint());
    renderInto(button, state);
}

void chartTip(benchmark::State &state)
{
    const QString title = QStringLiteral("Wed, 5 Mar");
    const QString value = QStringLiteral("12 invites · 4 messages · 2 replies");
    const QSizeF box = ChartTip::boxSize(title, value);
    // With the box at (20, 10), the extra 60 pixels leave 20 on the left, about 40 on the right,
    // 10 above and about 50 below for the shadow.
    QImage image(QSize(int(box.width()) + 60, int(box.height()) + 60),
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Theme::bg());
        QPainter painter(&image);
        ChartTip::paint(painter, QRectF(QPointF(20, 10), box), title, value);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, since that is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setPalette(Theme::palette());
    Motion::shared().setOverride(true);

    TimesReporter reporter;
    runCases(argc, argv,
             {
                 {"gallery frame 1400x880", galleryFrame},
                 {"90-day stacked chart 800x170", quarterChart},
                 {"primary button", primaryButton},
                 {"chart tip with shadow", chartTip},
             },
             reporter);
    for (const auto &[name, seconds] : reporter.seconds)
        std::printf("%-32s %8.3f ms = %5.1f%% of a 60 Hz frame\n", name.c_str(), seconds * 1000,
                    100 * seconds * 1000 / frameMs);
    return 0;
}
