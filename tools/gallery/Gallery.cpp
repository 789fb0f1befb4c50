/*
 * Builds a single page that shows the design components side by side in fixed states, filled with
 * made-up text and numbers. The constructor lays a page bar over a grid of six sections, and each
 * section method fills a parentless layout that section() then wraps in a titled box. While
 * building, the methods only note which widgets should look hovered, pressed or focused, and which
 * charts should show a tip. pinStates() applies those notes once the page is shown, because the
 * events need widgets that already have a place on screen. No signal is connected here, so the
 * controls show their looks without doing any work.
 */
#include "Gallery.h"

#include "Avatar.h"
#include "BlueButton.h"
#include "Brand.h"
#include "ChartTip.h"
#include "DarkField.h"
#include "DayChart.h"
#include "Deferred.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Hairline.h"
#include "IconButton.h"
#include "KeyHint.h"
#include "KeyValueRow.h"
#include "LimitBar.h"
#include "ListeningRings.h"
#include "MoreMenu.h"
#include "PageBar.h"
#include "PillPicker.h"
#include "PrecisionButtonStyle.h"
#include "QuietState.h"
#include "SectionHead.h"
#include "SkyMesh.h"
#include "Spinner.h"
#include "StatCell.h"
#include "StatStrip.h"
#include "StatusLabel.h"
#include "Surfaces.h"
#include "TabStrip.h"
#include "Tag.h"
#include "TextView.h"
#include "Theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Outer edge of the grid; the top edge uses 4 less, so the sections start 20 below the page bar.
constexpr int kMargin = 24;
constexpr int kColumnGap = 40;
constexpr int kRowGap = 28;
// Default gap of row(). The label widths below the button table subtract it, so changing it keeps
// those rows aligned.
constexpr int kItemGap = 12;
// Width of the row names in the button table. With four state columns of 106, the table needs 104
// + 4 × 106 = 528 across, which is the least width of the left grid column.
constexpr int kRowLabelWidth = 104;
constexpr int kStateWidth = 106;

// The fixed size policy keeps the text at its own size when a row has room to spare. Callers that
// need columns to line up set a fixed width on the result.
TextView *caption(const QString &text, QWidget *parent)
{
    auto *line = new TextView(text, {Fonts::system(11.5), Theme::text3()}, parent);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return line;
}

// Hands the widget back so that it can be named inside an addWidget() call. The result is a plain
// QWidget, so calls that belong to the derived type, such as setBusy(), have to be made before or
// through another pointer.
QWidget *named(QWidget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Takes over a body layout that has no parent yet. Adding it to the box's column gives the box
// ownership of the layout and moves the widgets inside it, nested rows included, from the gallery
// to the box. That is why the section methods can create their widgets with the gallery as parent.
QWidget *section(const QString &title, const QString &note, QLayout *body, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHead(title, note, box));
    column->addLayout(body);
    // Spare height collects at the bottom, so sections of unequal length in one grid row all start
    // at the top.
    column->addStretch(1);
    return box;
}

// The layout starts without a parent, so the caller must add it to another layout for it to be
// owned and shown. Pass 0 where fixed-width cells alone should set the columns.
QHBoxLayout *row(int spacing = kItemGap)
{
    auto *r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    return r;
}

// Lists consecutive days, oldest first, ending on a fixed date so that pictures of the page stay
// the same from day to day. A count of 30 gives 4 February to 5 March 2025, with the last day at
// index 29; a count of 0 gives an empty list.
QList<QDate> galleryDays(int count)
{
    QList<QDate> days;
    const QDate last(2025, 3, 5);
    for (int i = count - 1; i >= 0; --i)
        days.append(last.addDays(-i));
    return days;
}

// A steady, made-up month of activity: a weekly rhythm and a slow rise.
QList<double> wave(int count, double base, double swing, double phase)
{
    // Day i gets base, plus a rise of base / 40 a day, plus a sine whose period is 2π / 0.9, about
    // 7 days. With base 9, swing 4 and phase 0, day 0 is 9 and day 1 is 9 + 0.225 + 3.13, rounded
    // to 12. The floor at zero matters only when the swing is larger than the base; rounding keeps
    // the values whole, as counts should be.
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values.append(
            std::round(qMax(0.0, base + i * base / 40 + swing * std::sin(i * 0.9 + phase))));
    return values;
}

} // namespace

// Builds the whole page up front. The section methods must each run once only, since they append
// to the lists that pinStates() walks.
Gallery::Gallery(QWidget *parent)
    : AmbientBackground(parent)
{
    setObjectName(QStringLiteral("gallery"));
    setPalette(Theme::palette());
    auto *page = new QVBoxLayout(this);
    // Without margins the bar reaches the window's edges; the grid below brings its own.
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new PageBar(this);
    bar->setObjectName(QStringLiteral("pageBar"));
    bar->setTitle(QStringLiteral("Design kit"))->setObjectName(QStringLiteral("pageBar.title"));
    // The keys are day counts and 7 is the chosen one, so the second pill starts selected.
    auto *period = new PillPicker({{1, QStringLiteral("Today")},
                                   {7, QStringLiteral("7 days")},
                                   {30, QStringLiteral("30 days")},
                                   {90, QStringLiteral("90 days")}},
                                  7, bar);
    period->setObjectName(QStringLiteral("pageBar.period"));
    bar->trailing()->addWidget(period);
    bar->trailing()->addWidget(new IconButton(QStringLiteral("arrow.clockwise"),
                                              QStringLiteral("Check for replies"), bar));
    bar->trailing()->addWidget(
        named(new BlueButton(QStringLiteral("New Campaign…"), QStringLiteral("plus"),
                             QStringLiteral("⌘N"), bar),
              QStringLiteral("pageBar.new")));
    page->addWidget(bar);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(kMargin, kMargin - 4, kMargin, kMargin);
    grid->setHorizontalSpacing(kColumnGap);
    grid->setVerticalSpacing(kRowGap);
    grid->addWidget(buttons(), 0, 0);
    grid->addWidget(figures(), 0, 1);
    grid->addWidget(pickers(), 0, 2);
    grid->addWidget(charts(), 1, 0);
    grid->addWidget(surfaces(), 1, 1);
    grid->addWidget(people(), 1, 2);
    // The shares 14, 10 and 10 would split the 1272 left at a width of 1400 (after two margins of
    // 24 and two gaps of 40) into about 524, 374 and 374. The fixed cells of the button table hold
    // the left column at 528 or more regardless.
    grid->setColumnStretch(0, 14);
    grid->setColumnStretch(1, 10);
    grid->setColumnStretch(2, 10);
    // Only the lower row grows with the window; the upper row keeps the height its content asks
    // for.
    grid->setRowStretch(1, 1);
    page->addLayout(grid, 1);
}

// The upper part is a table with one row per style and one column per state. The rows below it
// hold the other button kinds, with their first control lined up under the table's first column.
QWidget *Gallery::buttons()
{
    auto *body = new QVBoxLayout;
    body->setSpacing(8);
    // Spacing 0 here and in the table rows makes the positions depend on the fixed widths alone,
    // so each heading sits above its column.
    auto *header = row(0);
    header->addSpacing(kRowLabelWidth);
    for (const char *state : {"Idle", "Hover", "Pressed", "Disabled"}) {
        auto *label = caption(QString::fromLatin1(state), this);
        label->setFixedWidth(kStateWidth);
        header->addWidget(label);
    }
    header->addStretch(1);
    body->addLayout(header);

    // One table row. The name is the first half of the object names, the label is the caption at
    // the left, and the title is the text on the buttons.
    struct Look
    {
        const char *name;
        const char *label;
        PrecisionButtonStyle style;
        const char *title;
    };
    // Options that are not named keep the defaults of PrecisionButtonStyle, so the empty braces
    // give the plain secondary look. A new line here adds a full row of four states.
    const Look looks[] = {
        {"primary", "Primary", {.primary = true}, "Start"},
        {"primarySmall", "Primary small", {.primary = true, .small = true}, "Send"},
        {"secondary", "Secondary", {}, "Pause"},
        {"secondarySmall", "Secondary small", {.small = true}, "Template"},
        {"danger", "Danger", {.danger = true}, "Remove step"},
    };
    for (const Look &look : looks) {
        auto *r = row(0);
        auto *label = caption(QString::fromLatin1(look.label), this);
        label->setFixedWidth(kRowLabelWidth);
        r->addWidget(label);
        // These words become the second half of the object name, as in "primary.hover", and also
        // choose the state below. They must stay in the same order as the headings above.
        for (const char *state : {"idle", "hover", "pressed", "disabled"}) {
            auto *button = new PrecisionButton(look.style, QString::fromLatin1(look.title), this);
            button->setObjectName(
                QStringLiteral("%1.%2").arg(QLatin1String(look.name), QLatin1String(state)));
            const QString s = QString::fromLatin1(state);
            // An idle button matches none of the branches and stays as built. Hover and pressed
            // are only noted here and take effect in pinStates(), while disabled can be set at
            // once.
            if (s == QLatin1String("hover"))
                pinHover(button);
            else if (s == QLatin1String("pressed"))
                pinPressed(button);
            else if (s == QLatin1String("disabled"))
                button->setEnabled(false);
            // The wrapper has the column's width while the button inside keeps its natural size at
            // the left. Fixing the button itself would stretch short titles such as "Send" to 106.
            auto *cell = new QWidget(this);
            cell->setFixedWidth(kStateWidth);
            auto *cellRow = new QHBoxLayout(cell);
            cellRow->setContentsMargins(0, 0, 0, 0);
            cellRow->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
            r->addWidget(cell);
        }
        r->addStretch(1);
        body->addLayout(r);
    }

    body->addSpacing(6);
    auto *blueRow = row();
    auto *blueLabel = caption(QStringLiteral("BlueButton"), this);
    // The row adds a gap of 12 after the label, so 92 + 12 puts the first button at 104, the same
    // start as in the table. The ghost and icon rows do the same.
    blueLabel->setFixedWidth(kRowLabelWidth - kItemGap);
    blueRow->addWidget(blueLabel);
    blueRow->addWidget(
        named(new BlueButton(QStringLiteral("Launch"), QStringLiteral("paperplane.fill"),
                             QStringLiteral("⌘↵"), this),
              QStringLiteral("blue.idle")));
    auto *busy = new BlueButton(QStringLiteral("Launch"), QStringLiteral("paperplane.fill"),
                                QStringLiteral("⌘↵"), this);
    // Set through the BlueButton pointer before named() reduces it to a QWidget.
    busy->setBusy(true);
    blueRow->addWidget(named(busy, QStringLiteral("blue.busy")));
    auto *off
        = new BlueButton(QStringLiteral("Publish"), QStringLiteral("arrow.up"), QString(), this);
    off->setEnabled(false);
    blueRow->addWidget(named(off, QStringLiteral("blue.disabled")));
    blueRow->addStretch(1);
    body->addLayout(blueRow);

    auto *ghostRow = row();
    auto *ghostLabel = caption(QStringLiteral("GhostButton"), this);
    ghostLabel->setFixedWidth(kRowLabelWidth - kItemGap);
    ghostRow->addWidget(ghostLabel);
    ghostRow->addWidget(
        named(new GhostButton(QStringLiteral("Add people"), QStringLiteral("person.badge.plus"),
                              Theme::text(), this),
              QStringLiteral("ghost.symbol")));
    ghostRow->addWidget(named(new GhostButton(QStringLiteral("Skip for now"), this),
                              QStringLiteral("ghost.plain")));
    auto *ghostHover = new GhostButton(QStringLiteral("Open"), QStringLiteral("arrow.up.right"),
                                       Theme::text(), this);
    // The pointer is noted now and the enter event is sent later, so naming the button or adding
    // it to a row afterwards makes no difference.
    pinHover(ghostHover);
    ghostRow->addWidget(named(ghostHover, QStringLiteral("ghost.hover")));
    ghostRow->addStretch(1);
    body->addLayout(ghostRow);

    auto *iconRow = row();
    auto *iconLabel = caption(QStringLiteral("Icons, keys"), this);
    iconLabel->setFixedWidth(kRowLabelWidth - kItemGap);
    iconRow->addWidget(iconLabel);
    iconRow->addWidget(
        named(new IconButton(QStringLiteral("sidebar.right"), QStringLiteral("Details"), this),
              QStringLiteral("icon.idle")));
    auto *iconHover
        = new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh"), this);
    pinHover(iconHover);
    iconRow->addWidget(named(iconHover, QStringLiteral("icon.hover")));
    auto *more = new MoreMenu(this);
    // The menu entry has no handler; it is there so that an opened menu has something to list.
    more->menu()->addAction(QStringLiteral("Stop for this person"));
    iconRow->addWidget(named(more, QStringLiteral("more.idle")));
    auto *moreHover = new MoreMenu(this);
    moreHover->menu()->addAction(QStringLiteral("Remove step"));
    pinHover(moreHover);
    iconRow->addWidget(named(moreHover, QStringLiteral("more.hover")));
    iconRow->addSpacing(8);
    iconRow->addWidget(
        named(new KeyHint(QStringLiteral("⌘K"), false, this), QStringLiteral("keyHint.dark")));
    iconRow->addWidget(
        named(new KeyHint(QStringLiteral("Esc"), false, this), QStringLiteral("keyHint.esc")));
    iconRow->addStretch(1);
    body->addLayout(iconRow);

    return section(QStringLiteral("Buttons"), QStringLiteral("28 and 26 points, radius 6"), body,
                   this);
}

// Shows a strip of four figures, rows of facts, two limits and a line of status marks. The spacing
// of the body is 0, so the gaps between the groups are set by hand.
QWidget *Gallery::figures()
{
    auto *body = new QVBoxLayout;
    body->setSpacing(0);
    auto *strip = new StatStrip(this);
    strip->setObjectName(QStringLiteral("statStrip"));
    strip->addCell(new StatCell(QStringLiteral("Sent in 7 days"), QStringLiteral("1,204"),
                                QStringLiteral("+12% vs last week"), false, true));
    strip->addCell(
        new StatCell(QStringLiteral("Accepted"), QStringLiteral("318"), QString(), true, false));
    auto *replies = new StatCell(QStringLiteral("Replies"), QStringLiteral("47"),
                                 QStringLiteral("Open inbox"), false, false);
    replies->setObjectName(QStringLiteral("statCell.action"));
    // An empty callback gives this cell an action, which the other three lack, without doing
    // anything when it runs. The cell is also pinned as hovered, so its look under the pointer can
    // be seen.
    replies->setAction([] {});
    pinHover(replies);
    strip->addCell(replies);
    strip->addCell(
        new StatCell(QStringLiteral("Reply rate"), QStringLiteral("15%"), QString(), false, false));
    body->addWidget(strip);
    body->addSpacing(14);

    // The angle brackets in the value reveal a row that takes its text for markup: it would not
    // show the name as typed.
    body->addWidget(
        named(new KeyValueRow(QStringLiteral("Company"), QStringLiteral("Northwind <Labs>"),
                              Theme::text(), false, this),
              QStringLiteral("keyValue.text")));
    body->addWidget(new KeyValueRow(QStringLiteral("Invited"), QStringLiteral("4 Mar 2025"),
                                    Theme::text2(), true, this));
    body->addWidget(new KeyValueRow(QStringLiteral("State"), QStringLiteral("Replied"),
                                    Theme::green(), false, this));
    body->addSpacing(16);

    // One bar stays under its limit with 12 of 20, and the next goes past it with 64 of 50, so
    // both sides of the limit can be seen.
    body->addWidget(named(new LimitBar(QStringLiteral("Connection requests"), 12, 20, this),
                          QStringLiteral("limit.partial")));
    body->addWidget(named(new LimitBar(QStringLiteral("Messages"), 64, 50, this),
                          QStringLiteral("limit.over")));

    auto *statuses = row(16);
    statuses->addWidget(named(new StatusLabel({QStringLiteral("Running"), Theme::green()}, this),
                              QStringLiteral("status.active")));
    statuses->addWidget(named(new StatusLabel({QStringLiteral("Draft"), Theme::text4()}, this),
                              QStringLiteral("status.draft")));
    statuses->addWidget(named(new StatusLabel({QStringLiteral("Paused"), Theme::text4()}, this),
                              QStringLiteral("status.paused")));
    statuses->addSpacing(8);
    statuses->addWidget(named(new Tag(QStringLiteral("Sample data"), Theme::text2(), false, this),
                              QStringLiteral("tag.outlined")));
    statuses->addWidget(named(new Tag(QStringLiteral("42 people"), Theme::green(), true, this),
                              QStringLiteral("tag.filled")));
    statuses->addWidget(new Tag(QStringLiteral("3 skipped"), Theme::orange(), true, this));
    statuses->addStretch(1);
    body->addLayout(statuses);
    return section(QStringLiteral("Figures"), QStringLiteral("cells, facts, limits, status"), body,
                   this);
}

QWidget *Gallery::pickers()
{
    auto *body = new QVBoxLayout;
    body->setSpacing(kItemGap);
    // Covers the three forms of a count: a number, a zero and none given.
    auto *groups = new PillPicker({{QStringLiteral("waiting"), QStringLiteral("Waiting"), 12},
                                   {QStringLiteral("requested"), QStringLiteral("Requested"), 0},
                                   {QStringLiteral("messaged"), QStringLiteral("Messaged")}},
                                  QStringLiteral("waiting"), this);
    auto *groupRow = row();
    groupRow->addWidget(named(groups, QStringLiteral("pill.counts")));
    groupRow->addStretch(1);
    body->addLayout(groupRow);
    // The chosen value is a string that equals neither key, true or false, so no pill is selected.
    auto *none
        = new PillPicker({{true, QStringLiteral("Note")}, {false, QStringLiteral("Message")}},
                         QStringLiteral("neither"), this);
    auto *noneRow = row();
    noneRow->addWidget(named(none, QStringLiteral("pill.none")));
    noneRow->addWidget(caption(QStringLiteral("no value selected"), this));
    noneRow->addStretch(1);
    body->addLayout(noneRow);

    // The middle tab is chosen, and it is the only one with a count. The flag after the chosen key
    // is false here and true for the compact strip further down.
    auto *tabs = new TabStrip({{QStringLiteral("steps"), QStringLiteral("Steps")},
                               {QStringLiteral("people"), QStringLiteral("People"), 128},
                               {QStringLiteral("overview"), QStringLiteral("Overview")}},
                              QStringLiteral("people"), false, this);
    auto *tabsBox = new QVBoxLayout;
    // With no spacing the hairline touches the lower edge of the tabs.
    tabsBox->setSpacing(0);
    tabsBox->addWidget(named(tabs, QStringLiteral("tabs.regular")));
    tabsBox->addWidget(new Hairline(this));
    body->addLayout(tabsBox);
    body->addWidget(named(new TabStrip({{QStringLiteral("all"), QStringLiteral("All"), 7},
                                        {QStringLiteral("unread"), QStringLiteral("Unread"), 0},
                                        {QStringLiteral("replied"), QStringLiteral("Replied"), 3},
                                        {QStringLiteral("waiting"), QStringLiteral("Waiting"), 4}},
                                       QStringLiteral("all"), true, this),
                          QStringLiteral("tabs.compact")));

    body->addWidget(named(
        new DarkField(QStringLiteral("Search people"), QStringLiteral("magnifyingglass"), this),
        QStringLiteral("field.placeholder")));
    auto *filled = new DarkField(QStringLiteral("Profile link"), QString(), this);
    // The angle brackets show whether the field displays typed text literally.
    filled->setText(QStringLiteral("linkedin.com/in/<ada>"));
    body->addWidget(named(filled, QStringLiteral("field.text")));
    auto *focused = new DarkField(QStringLiteral("Focused field"), QStringLiteral("link"), this);
    // Only one widget in a window can hold the focus, so a single pointer is enough, unlike the
    // lists for hover and pressed. The focus itself is given in pinStates().
    m_focused = focused;
    body->addWidget(named(focused, QStringLiteral("field.focused")));
    return section(QStringLiteral("Pickers and fields"), QString(), body, this);
}

// Builds two charts over the same 30 days. Each data list must have one value per day, because the
// tip texts use the hovered day as an index into all of them.
QWidget *Gallery::charts()
{
    auto *body = new QVBoxLayout;
    body->setSpacing(10);
    const QList<QDate> days = galleryDays(30);

    auto *bars = new DayChart(this);
    bars->setObjectName(QStringLiteral("chart.bars"));
    bars->setFixedHeight(170);
    const QList<double> invites = wave(30, 9, 4, 0);
    const QList<double> messages = wave(30, 5, 3, 1.3);
    const QList<double> replies = wave(30, 2, 2, 2.1);
    bars->setDays(days);
    bars->setSeries({{QStringLiteral("Invites"), Theme::series2(), invites},
                     {QStringLiteral("Messages"), Theme::series3(), messages},
                     {QStringLiteral("Replies"), Theme::blue(), replies}});
    bars->setLabelStride(7);
    // The lists are captured by value, since the chart calls this long after charts() has
    // returned. Index 19 stands for 23 February and gives "9 invites · 6 messages · 4 replies".
    // The index has to lie in 0 to 29, as at() does not accept others.
    bars->setTipText([days, invites, messages, replies](int day) {
        const QString dot = QStringLiteral(" · ");
        return DayChart::Tip{QLocale().toString(days.at(day), QStringLiteral("ddd, d MMM")),
                             QString::number(invites.at(day)) + QStringLiteral(" invites") + dot
                                 + QString::number(messages.at(day)) + QStringLiteral(" messages")
                                 + dot + QString::number(replies.at(day))
                                 + QStringLiteral(" replies")};
    });
    // pinStates() finds the charts by position, so the bars must be added first and the area chart
    // second.
    m_charts.append(bars);
    auto *legend = new SectionHead(QStringLiteral("Stacked bars"),
                                   QStringLiteral("rule and tip on hover"), this);
    // These names and colours repeat the series given to the chart above, so a change to one list
    // needs the same change in the other.
    for (const auto &[name, color] : {std::pair{QStringLiteral("Invites"), Theme::series2()},
                                      std::pair{QStringLiteral("Messages"), Theme::series3()},
                                      std::pair{QStringLiteral("Replies"), Theme::blue()}}) {
        // A key keeps its colour only if that is the blue of the replies; the others use the
        // secondary text colour.
        auto *key
            = new Tag(name, color == Theme::blue() ? Theme::blue() : Theme::text2(), true, legend);
        legend->trailing()->addWidget(key);
    }
    body->addWidget(legend);
    body->addWidget(bars);

    auto *area = new DayChart(this);
    area->setObjectName(QStringLiteral("chart.area"));
    area->setFixedHeight(120);
    const QList<double> accepted = wave(30, 6, 3, 0.4);
    area->setDays(days);
    // The same values are drawn twice, once as a fill at 7 percent opacity and once as a
    // full-strength line.
    area->setSeries(
        {{QStringLiteral("Accepted"), Theme::withOpacity(Theme::blue(), 0.07), accepted,
          ChartSeries::Kind::Area},
         {QStringLiteral("Accepted"), Theme::blue(), accepted, ChartSeries::Kind::Line}});
    area->setLabelStride(5);
    // An index into the series list above: 1 is the line, so the marker follows it and not the
    // fill. Reordering the series means changing this number.
    area->setPointSeries(1);
    area->setTipSpacing(8);
    area->setTipText([days, accepted](int day) {
        return DayChart::Tip{QLocale().toString(days.at(day), QStringLiteral("ddd, d MMM")),
                             QString::number(accepted.at(day)) + QStringLiteral(" accepted")};
    });
    m_charts.append(area);
    body->addSpacing(8);
    body->addWidget(new SectionHead(QStringLiteral("Area and line"),
                                    QStringLiteral("point at the hovered day"), this));
    body->addWidget(area);
    return section(QStringLiteral("Charts"), QString(), body, this);
}

// Shows the grounds that content sits on, then stock buttons, chart tips, spinners and brand
// pieces. The card and the glass take a finished content widget and return the widget that goes
// into the layout.
QWidget *Gallery::surfaces()
{
    auto *body = new QVBoxLayout;
    body->setSpacing(kItemGap);

    // Made without a parent because it is handed to veltoCard() below; its own layout supplies the
    // padding around the text.
    auto *cardText = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardText);
    cardColumn->setContentsMargins(14, 12, 14, 12);
    cardColumn->addWidget(new TextView(QStringLiteral("Card surface"),
                                       {Fonts::system(13, Fonts::Weight::Semibold), Theme::text()},
                                       cardText));
    cardColumn->addWidget(new TextView(QStringLiteral("card ground, 1-point line inside the edge"),
                                       {Fonts::system(12), Theme::text2()}, cardText));
    body->addWidget(named(veltoCard(cardText, 10), QStringLiteral("surface.card")));

    auto *glassText = new QWidget;
    auto *glassColumn = new QVBoxLayout(glassText);
    glassColumn->setContentsMargins(14, 12, 14, 12);
    glassColumn->addWidget(new TextView(QStringLiteral("Glass, fallback look"),
                                        {Fonts::system(13, Fonts::Weight::Semibold), Theme::text()},
                                        glassText));
    glassColumn->addWidget(new TextView(QStringLiteral("material and a thin white border"),
                                        {Fonts::system(12), Theme::text2()}, glassText));
    body->addWidget(
        named(veltoGlass(glassText, 16, Theme::blue(), true), QStringLiteral("surface.glass")));

    auto *stock = row();
    auto *google = new QPushButton(QStringLiteral("Continue with Google"), this);
    // The helper restyles an ordinary QPushButton in place, so the same pointer is then named and
    // added.
    veltoGlassButton(google);
    stock->addWidget(named(google, QStringLiteral("glassButton")));
    auto *prominent = new QPushButton(QStringLiteral("Sign in"), this);
    veltoProminentButton(prominent);
    stock->addWidget(named(prominent, QStringLiteral("prominentButton")));
    auto *prominentOff = new QPushButton(QStringLiteral("Sign in"), this);
    veltoProminentButton(prominentOff);
    prominentOff->setEnabled(false);
    stock->addWidget(named(prominentOff, QStringLiteral("prominentButton.disabled")));
    stock->addStretch(1);
    body->addLayout(stock);

    auto *tips = row();
    // A short tip beside one with a long caption and a larger number shows how the width follows
    // the text.
    tips->addWidget(
        named(new ChartTip(QStringLiteral("Tue, 4 Mar"), QStringLiteral("12 replies"), this),
              QStringLiteral("chartTip")));
    tips->addWidget(new ChartTip(QStringLiteral("Wednesday, 5 March, a long caption"),
                                 QStringLiteral("1,480 invites"), this));
    tips->addStretch(1);
    body->addLayout(tips);

    auto *spinners = row(16);
    spinners->addWidget(caption(QStringLiteral("Spinners"), this));
    spinners->addWidget(
        named(new Spinner(Spinner::Size::Mini, this), QStringLiteral("spinner.mini")));
    spinners->addWidget(new Spinner(Spinner::Size::Small, this));
    spinners->addWidget(new Spinner(Spinner::Size::Regular, this));
    spinners->addStretch(1);
    body->addLayout(spinners);

    auto *brand = row(16);
    brand->addWidget(caption(QStringLiteral("Brand"), this));
    brand->addWidget(named(new VeltoTile(28, this), QStringLiteral("brand.tile28")));
    brand->addWidget(named(new VeltoTile(46, this), QStringLiteral("brand.tile46")));
    auto *sky = new SkyMesh(0.14, false, this);
    sky->setObjectName(QStringLiteral("brand.sky"));
    sky->setFixedSize(150, 46);
    // The sky serves as the ground for the rings, so the layout belongs to it. With no margins the
    // 46-wide rings sit in the middle of 150, leaving 52 on either side.
    auto *skyRow = new QHBoxLayout(sky);
    skyRow->setContentsMargins(0, 0, 0, 0);
    auto *rings = new ListeningRings(Qt::white, 4, 3.2, sky);
    rings->setObjectName(QStringLiteral("brand.rings"));
    rings->setFixedSize(46, 46);
    skyRow->addWidget(rings, 0, Qt::AlignCenter);
    brand->addWidget(sky);
    brand->addStretch(1);
    body->addLayout(brand);
    return section(QStringLiteral("Surfaces"), QStringLiteral("card, glass, tips, brand"), body,
                   this);
}

// Shows avatars for both ordinary and awkward input, an empty state inside a card, and content
// that is created late.
QWidget *Gallery::people()
{
    auto *body = new QVBoxLayout;
    body->setSpacing(kItemGap);
    auto *faces = row(10);
    faces->addWidget(
        named(new Avatar(QStringLiteral("Ada Lovelace"), std::nullopt, std::nullopt, 20, this),
              QStringLiteral("avatar.20")));
    // Lower-case words and a double space test how the name is split for the fallback picture.
    faces->addWidget(named(new Avatar(QStringLiteral("grace  brewster murray hopper"), std::nullopt,
                                      std::nullopt, 32, this),
                           QStringLiteral("avatar.32")));
    // A single-word name, together with an address that is no web address.
    faces->addWidget(named(new Avatar(QStringLiteral("Linus"), QStringLiteral("not a web address"),
                                      std::nullopt, 44, this),
                           QStringLiteral("avatar.badUrl")));
    faces->addWidget(named(new Avatar(QStringLiteral("Maya Lindqvist"), std::nullopt,
                                      QStringLiteral("Demo/maya"), 44, this),
                           QStringLiteral("avatar.demo")));
    // Asks for a demo picture under a different name from the avatar before it, to show the case
    // where none is found.
    faces->addWidget(named(new Avatar(QStringLiteral("Sample Person"), std::nullopt,
                                      QStringLiteral("Demo/nobody"), 32, this),
                           QStringLiteral("avatar.missingDemo")));
    // A name made only of spaces leaves no letter to draw, which is the most extreme input in this
    // row.
    faces->addWidget(named(new Avatar(QStringLiteral("   "), std::nullopt, std::nullopt, 32, this),
                           QStringLiteral("avatar.empty")));
    faces->addStretch(1);
    body->addLayout(faces);

    // Created without a parent, since it is passed to the quiet state below as its button.
    auto *start = new GhostButton(QStringLiteral("New Campaign…"), QStringLiteral("plus"),
                                  Theme::text(), nullptr);
    auto *quiet = new QuietState(QStringLiteral("tray"), QStringLiteral("No replies yet"),
                                 QStringLiteral("Replies from every campaign land here."), start);
    quiet->setObjectName(QStringLiteral("quietState"));
    auto *card = veltoCard(quiet, 10);
    // Keeps the card at 230 or more, however little spare height reaches this section.
    card->setMinimumHeight(230);
    body->addWidget(card, 1);

    // The function makes the text only when it is called, under the parent it is handed, and
    // captures nothing from the gallery.
    auto *deferred = new Deferred(
        0,
        [](QWidget *parent) {
            return new TextView(QStringLiteral("Deferred content, faded in"),
                                {Fonts::system(12), Theme::text2()}, parent);
        },
        this);
    deferred->setObjectName(QStringLiteral("deferred"));
    // Reserves the line from the start, so the page does not shift when the text appears.
    deferred->setFixedHeight(18);
    body->addWidget(deferred);
    return section(QStringLiteral("People and empty states"), QStringLiteral("avatar, quiet state"),
                   body, this);
}

// Only stores the pointer, without owning the widget. A listed widget must live as long as the
// gallery, because pinStates() can run again at any later show.
void Gallery::pinHover(QWidget *widget)
{
    m_hovered.append(widget);
}

// Pressed buttons go into their own list because they need both the enter event and the down
// state; they do not have to be pinned as hovered too.
void Gallery::pinPressed(QAbstractButton *button)
{
    m_pressed.append(button);
}

// Imitates a pointer by sending enter events straight to the widgets, so several can look hovered
// at once, which a real pointer could not do. The lists are kept, so the method can be called
// again whenever something has cleared the states.
void Gallery::pinStates()
{
    for (QWidget *widget : std::as_const(m_hovered)) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        // sendEvent() delivers before it returns, so an event on the stack is enough.
        QApplication::sendEvent(widget, &enter);
    }
    for (QAbstractButton *button : std::as_const(m_pressed)) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(button, &enter);
        // Sets the pressed look without a click, so nothing is triggered.
        button->setDown(true);
    }
    if (m_focused)
        m_focused->setFocus(Qt::OtherFocusReason);
    // value() returns null for a missing position and the cast passes null on, so a page without
    // charts is simply skipped.
    if (auto *bars = qobject_cast<DayChart *>(m_charts.value(0)))
        bars->setHoveredDay(19);
    // Day 26 is 2 March, three days before the end, and its tip reads "7 accepted".
    if (auto *area = qobject_cast<DayChart *>(m_charts.value(1)))
        area->setHoveredDay(26);
}

// Runs at every show, after the base class has handled the event, so a page that was hidden gets
// its states back.
void Gallery::showEvent(QShowEvent *event)
{
    AmbientBackground::showEvent(event);
    pinStates();
}
