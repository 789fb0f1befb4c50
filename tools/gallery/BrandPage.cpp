/*
 * Builds a page that shows the brand pieces together: the mark and its tiles, two skies, several
 * rings, and an activity heat map with a legend. createBrandPage() fills one vertical layout from
 * top to bottom, and section() opens each block with a captioned column to which the content is
 * then added. tileWithSize(), skyWith() and markOnSky() return widgets without a parent, which
 * gain one when they join the page or a sky. The heat map's data is made up by sampleActivity().
 */
#include "BrandPage.h"

#include "Brand.h"
#include "Fonts.h"
#include "Heatmap.h"
#include "ListeningRings.h"
#include "PlainLabel.h"
#include "SkyMesh.h"
#include "Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {

constexpr int pageMargin = 24;
constexpr int sectionSpacing = 20;
constexpr int itemSpacing = 16;

QLabel *caption(const QString &text)
{
    return plainLabel(text, Fonts::system(12, Fonts::Weight::Semibold), Theme::text2());
}

QLabel *note(const QString &text)
{
    return plainLabel(text, Fonts::system(11), Theme::text3());
}

// The mark alone, filled in one colour on a ground of its own.
class MarkSwatch : public QWidget
{
public:
    MarkSwatch(QColor ground, QColor fill, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_ground(ground)
        , m_fill(fill)
    {
        setFixedSize(120, 120);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_ground);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // The inset of 22 on each side leaves the mark a square of 76 in the swatch of 120.
        VeltoMark::fill(painter, QRectF(rect()).adjusted(22, 22, -22, -22), m_fill);
    }

private:
    QColor m_ground;
    QColor m_fill;
};

// A tile with its size written under it.
QWidget *tileWithSize(int size)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The stretch takes any spare height, so the tile and its number stay at the bottom of the
    // box.
    column->addStretch();
    column->addWidget(new VeltoTile(size), 0, Qt::AlignHCenter);
    column->addWidget(note(QString::number(size)), 0, Qt::AlignHCenter);
    return box;
}

// A sky with something standing on it, as the starting and sign-in screens show it.
QWidget *skyWith(bool dim, QWidget *front, int width, int height)
{
    auto *sky = new SkyMesh(0.14, dim);
    sky->setFixedSize(width, height);
    auto *stack = new QGridLayout(sky);
    stack->setContentsMargins(0, 0, 0, 0);
    // The layout makes the sky the parent of the front widget. Centring keeps that widget at its
    // own size instead of stretching it over the sky.
    stack->addWidget(front, 0, 0, Qt::AlignCenter);
    return sky;
}

QWidget *markOnSky()
{
    // Paints nothing but the mark, so the sky and rings behind it stay visible around the shape.
    class Mark : public QWidget
    {
    public:
        Mark() { setFixedSize(72, 72); }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            VeltoMark::fill(painter, QRectF(rect()), Qt::white);
        }
    };
    return new Mark;
}

// A year of activity with quiet weekends, a slow rise and a few idle days.
QList<qint64> sampleActivity()
{
    // The fixed seed repeats the same random numbers on each run. The values still shift with the
    // current date, because weekdays decide how the numbers are used.
    QRandomGenerator random(7);
    QList<qint64> values;
    // 363 days back plus today makes 364 values, exactly 52 weeks, with today as the last.
    const QDate first = QDate::currentDate().addDays(-363);
    for (int i = 0; i < 364; ++i) {
        const int weekday = first.addDays(i).dayOfWeek();
        // Rises by one every 12 days, from 4 on the first day to 34 on the last.
        const int base = 4 + i / 12;
        // Monday to Friday get an extra half of the base: with a base of 4 they range from 2 to 5,
        // while a Saturday ranges from 0 to 3.
        qint64 v = random.bounded(base) + (weekday >= 6 ? 0 : base / 2);
        // Sundays are always empty, and any other day is emptied with a chance of one in nine. On
        // Sundays the second random number is not drawn at all.
        if (weekday == 7 || random.bounded(9) == 0)
            v = 0;
        values.append(v);
    }
    return values;
}

QVBoxLayout *section(QVBoxLayout *page, const QString &title)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(caption(title));
    // The column joins the page before it is returned, so whatever the caller adds to it gets the
    // page as its parent at once.
    page->addLayout(column);
    return column;
}

} // namespace

QWidget *createBrandPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    // A plain child widget does not paint its own background, so the palette colour set below
    // would not show without this.
    page->setAutoFillBackground(true);
    QPalette palette = Theme::palette();
    palette.setColor(QPalette::Window, Theme::bg());
    page->setPalette(palette);

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    column->setSpacing(sectionSpacing);

    auto *marks = new QHBoxLayout;
    marks->setSpacing(itemSpacing);
    marks->addWidget(new MarkSwatch(Theme::card(), Qt::white));
    marks->addWidget(new MarkSwatch(Theme::text(), Qt::black));
    for (int size : {16, 24, 32, 46, 64, 96, 120})
        marks->addWidget(tileWithSize(size), 0, Qt::AlignBottom);
    marks->addStretch();
    // The swatches and tiles had no parent until now; adding their row to a column of the page
    // hands them over to it.
    section(column, QStringLiteral("Mark and tile"))->addLayout(marks);

    auto *skies = new QHBoxLayout;
    skies->setSpacing(itemSpacing);
    {
        auto *rings = new ListeningRings(Qt::white, 4, 3.2);
        rings->setFixedSize(240, 240);
        auto *normal = skyWith(false, rings, 470, 300);
        auto *mark = markOnSky();
        // The sky's layout already holds the rings, so the mark is made a child directly and
        // placed by hand. Coming after the rings, it is stacked above them.
        mark->setParent(normal);
        // Both sizes are fixed, so they are known before anything is shown and the position needs
        // no later update: (470 - 72) / 2 = 199 across and (300 - 72) / 2 = 114 down.
        mark->move((normal->width() - mark->width()) / 2, (normal->height() - mark->height()) / 2);
        skies->addWidget(normal);
        skies->addWidget(skyWith(true, new VeltoTile(64), 330, 300));

        auto *blueRings = new ListeningRings(Theme::blue(), 3, 2.4);
        blueRings->setFixedSize(200, 300);
        skies->addWidget(blueRings);

        CARings::Spec spec;
        spec.color = Theme::green();
        spec.count = 5;
        spec.duration = 4;
        spec.from = 0.3;
        spec.to = 0.85;
        spec.lineWidth = 2;
        spec.startOpacity = 0.8f;
        spec.fillsBounds = false;
        auto *custom = new CARings(spec);
        custom->setFixedSize(200, 300);
        skies->addWidget(custom);
    }
    skies->addStretch();
    auto *skySection = section(column, QStringLiteral("Sky, normal and dim; rings"));
    skySection->addLayout(skies);
    // These figures are typed by hand, so a changed speed, count or duration above has to be
    // copied here.
    skySection->addWidget(note(QStringLiteral(
        "Sky at speed 0.14 with white rings (4, 3.2 s) and the mark; dim sky with a tile; "
        "rings in blue (3, 2.4 s); free rings in green (5, 4 s, 0.3 to 0.85, 2 pt).")));

    auto *heatmap = new Heatmap(sampleActivity(), 3, 18);
    auto *legend = new QHBoxLayout;
    legend->setSpacing(4);
    legend->addWidget(note(QStringLiteral("Less")));
    // One swatch for each colour in the heat map's own order, so that list has to run from least
    // to most for the two words beside it to hold.
    for (const QColor &step : Heatmap::steps()) {
        auto *swatch = new QLabel;
        swatch->setFixedSize(10, 10);
        // The label has no text; its filled background in the Window colour is the whole swatch.
        swatch->setAutoFillBackground(true);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, step);
        swatch->setPalette(p);
        legend->addWidget(swatch);
    }
    legend->addWidget(note(QStringLiteral("More")));
    legend->addStretch();
    auto *activity = section(column, QStringLiteral("Activity heat map"));
    activity->addWidget(heatmap);
    activity->addLayout(legend);

    // Takes the height left over, so the sections stay together at the top when the page is taller
    // than they are.
    column->addStretch();
    return page;
}
