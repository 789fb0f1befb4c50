/*
 * Puts a fixed progress column beside a scrolling pane that holds the page of one step. The step
 * is given at construction and does not change: a finished or skipped step records its outcome,
 * then calls the changed action, and whoever owns the screen decides what comes next. The small
 * widget classes paint the progress rows, the sign-out button and the centred page column. An
 * animation moves the page into place the first time the screen is shown.
 */
#include "OnboardingView.h"

#include "AmbientBackground.h"
#include "Animation.h"
#include "Brand.h"
#include "ConnectStep.h"
#include "FirstCampaignStep.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Icons.h"
#include "KeyboardFocus.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "Preferences.h"
#include "ScheduleStep.h"
#include "TabOrder.h"
#include "Theme.h"
#include "TourStep.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kColumnLeading = 34;
constexpr int kColumnTrailing = 20;
constexpr int kColumnAbove = 52;
constexpr int kHeaderBelow = 34;
constexpr int kHeaderSpacing = 10;
constexpr int kHeaderTextSpacing = 1;
constexpr int kTileSize = 30;
constexpr qreal kNameSize = 14;
constexpr qreal kCaptionSize = 12;
constexpr qreal kSignOutSize = 12;
constexpr int kSignOutBelow = 26;
constexpr int kDividerInset = 24;

constexpr int kMarkerSide = 22;
constexpr qreal kMarkerBorder = 1.5;
constexpr qreal kConnectorWidth = 1.5;
constexpr int kConnectorHeight = 30;
constexpr int kRowSpacing = 12;
constexpr qreal kRowTitleSize = 13.5;
constexpr int kRowTitleAbove = 2;
constexpr qreal kCheckSize = 9;
constexpr qreal kNumberSize = 10.5;

constexpr int kPagePadding = 48;
constexpr int kPageAbove = 86;
constexpr int kSlideFrom = 16;
constexpr int kSlideMs = 250;

// One row of the progress column: the marker with the line down to the next row, then the
// step's title.
class ProgressRow : public QWidget
{
public:
    // The state is worked out once, here, because the view's step is fixed for its lifetime.
    ProgressRow(int row, OnboardingStep current, bool last, QWidget *parent)
        : QWidget(parent)
        , m_row(row)
        , m_state(OnboardingView::rowState(row, current))
        , m_last(last)
        , m_title(OnboardingSteps::title(OnboardingView::steps().at(row)))
    {
        setObjectName(QStringLiteral("progress.")
                      + OnboardingSteps::rawValue(OnboardingView::steps().at(row)));
        setAccessibleName(m_title);
        // Each row but the last is 22 + 30 = 52 high, making room for the line to the next marker.
        // The last is just its marker, 22 high.
        setFixedHeight(last ? kMarkerSide : kMarkerSide + kConnectorHeight);
    }

    // Shared by the size hint and the painting, so the width asked for matches the weight drawn.
    // The current row's semibold title is generally wider than a regular one.
    [[nodiscard]] QFont titleFont() const
    {
        return Fonts::system(kRowTitleSize,
                             m_state == OnboardingView::RowState::current ? Fonts::Weight::Semibold
                                                                          : Fonts::Weight::Regular);
    }

    QSize sizeHint() const override
    {
        // Rounded up, since a width cut down to whole pixels could clip the end of the title.
        return {kMarkerSide + kRowSpacing + qCeil(Paint::textWidth(titleFont(), m_title)),
                height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OnboardingView::Marker look = OnboardingView::marker(m_state, m_row);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(0, 0, kMarkerSide, kMarkerSide);
        const qreal radius = kMarkerSide / 2.0;
        // A transparent fill or border marks a part this state does not have, so it is skipped.
        if (look.fill.alpha() > 0)
            Paint::fillRounded(painter, circle, radius, look.fill);
        if (look.border.alpha() > 0)
            Paint::innerBorder(painter, circle, radius, look.border, kMarkerBorder);
        // Only a done row has a symbol, which takes the place of its number.
        if (!look.symbol.isEmpty())
            Icons::draw(painter, circle, look.symbol, kCheckSize, look.content);
        else
            Paint::textLine(painter, circle, Fonts::system(kNumberSize, Fonts::Weight::Semibold),
                            look.content, look.number, Qt::AlignCenter);
        // The line is centred under the marker at x = (22 - 1.5) / 2 = 10.25 and runs from y 22 to
        // 52. The rows are stacked without spacing, so it ends exactly where the next marker
        // begins.
        if (!m_last)
            painter.fillRect(QRectF((kMarkerSide - kConnectorWidth) / 2, kMarkerSide,
                                    kConnectorWidth, kConnectorHeight),
                             look.connector);
        const QColor titleColor = m_state == OnboardingView::RowState::current ? Theme::text()
            : m_state == OnboardingView::RowState::done                        ? Theme::text2()
                                                                               : Theme::text3();
        const QFont font = titleFont();
        const qreal left = kMarkerSide + kRowSpacing;
        // The title gets all the width to the right of the marker and its gap.
        Paint::textLine(painter,
                        QRectF(left, kRowTitleAbove, width() - left, Paint::lineHeight(font)), font,
                        titleColor, m_title);
    }

private:
    int m_row;
    OnboardingView::RowState m_state;
    bool m_last;
    QString m_title;
};

// A plain text button: no face, just its words.
class TextButton : public QAbstractButton
{
public:
    // A bare QAbstractButton brings no look of its own, so the font, cursor, focus ring and Return
    // key are set up here and the words are drawn in paintEvent.
    TextButton(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setFont(Fonts::system(kSignOutSize));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        FocusRing::attach(this, 3);
        KeyboardFocus::pressOnReturn(this);
    }

    QSize sizeHint() const override
    {
        // Measured with the same font that paintEvent uses, with 2 spare pixels in the width.
        return {qCeil(Paint::textWidth(font(), text())) + 2, qCeil(Paint::lineHeight(font()))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Hover and keyboard focus share the brighter colour.
        QColor color = underMouse() || hasFocus() ? Theme::text2() : Theme::text3();
        Paint::textLine(painter, rect(), font(), color, text());
    }
    // The colour depends on underMouse(), so entering and leaving each ask for a repaint;
    // otherwise the hover colour could stay out of date.
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

// The scrolling content of the step pane: the page at most 560 wide with its padding, centred
// in the pane's width; `slide` moves it to the right while it comes in.
class PageColumn : public QWidget
{
public:
    PageColumn()
    {
        m_column = new QVBoxLayout(this);
        m_column->setSpacing(0);
        place();
    }

    // Meant to be called once: each call would add another page and another stretch. The stretch
    // takes the spare height, so a short page stays at the top.
    void setPage(QWidget *page)
    {
        page->setParent(this);
        m_column->addWidget(page);
        m_column->addStretch(1);
    }

    void setSlide(qreal offset)
    {
        // Layout margins are whole pixels, so the animated offset is rounded before it is used.
        m_slide = qRound(offset);
        place();
    }

protected:
    // Centring depends on the width, so the margins are worked out again after every resize.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    void place()
    {
        // With a page width of 560, a pane 800 wide gives a page of 560 and a left margin of 120.
        // A pane 500 wide gives 500 - 96 = 404 and a margin of 48. Below 96 the page width stops
        // at 0 and does not go negative.
        const int page = qMax(0, qMin(OnboardingView::pageWidth, width() - 2 * kPagePadding));
        const int left = (width() - page) / 2 + m_slide;
        // The right margin gives up what the slide adds on the left, so the page keeps its width
        // while it moves. At 800 wide and a slide of 16 the margins are 136 and 104, which still
        // leaves 560.
        const QMargins margins(left, kPageAbove, qMax(0, width() - left - page), kPagePadding);
        // Setting margins makes the layout start over, so equal ones are left alone.
        if (m_column->contentsMargins() != margins)
            m_column->setContentsMargins(margins);
    }

    QVBoxLayout *m_column;
    int m_slide = 0;
};

} // namespace

// The step, the account and both actions are stored before the body runs, because buildProgress
// and buildStepView read them.
OnboardingView::OnboardingView(OrvaneStore &store, OnboardingStep step, const QString &account,
                               std::function<void()> changed, std::function<void()> signOut,
                               QWidget *parent)
    : QWidget(parent)
    , m_step(step)
    , m_account(account)
    , m_changed(std::move(changed))
    , m_leave(std::move(signOut))
{
    TabOrder::byReading(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *ground = new AmbientBackground(this);
    outer->addWidget(ground);

    auto *row = new QHBoxLayout(ground);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The progress column has a fixed width. Together with the stretch of 1 on the pane below,
    // this sends all extra width to the page.
    row->addWidget(buildProgress(store.isDemo()));

    auto *divider = new QWidget(ground);
    auto *dividerColumn = new QVBoxLayout(divider);
    dividerColumn->setContentsMargins(0, kDividerInset, 0, kDividerInset);
    // The hairline sits inside a wrapper one pixel wide, whose layout holds it 24 away from the
    // top and bottom edges.
    dividerColumn->addWidget(new VHairline(divider));
    divider->setFixedWidth(1);
    row->addWidget(divider);

    m_pane = new QScrollArea(ground);
    m_pane->setObjectName(QStringLiteral("onboarding.pane"));
    // The page's own controls are the stops; the scroll follows the focus.
    m_pane->setFocusPolicy(Qt::NoFocus);
    m_pane->setFrameShape(QFrame::NoFrame);
    m_pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the pane size its content to the viewport, which is what triggers PageColumn's resize
    // handling and so the centring. Taller content still scrolls.
    m_pane->setWidgetResizable(true);
    m_pane->viewport()->setAutoFillBackground(false);
    auto *content = new PageColumn;
    // The page is made without a parent. setPage gives it to the content, and setWidget gives the
    // content to the pane, so the whole chain is deleted with this view.
    m_stepView = buildStepView(store);
    content->setPage(m_stepView);
    m_pane->setWidget(content);
    row->addWidget(m_pane, 1);

    // A new step comes in from a little to the right (the shell fades it in).
    m_slide = new Animation(this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasing(QEasingCurve::OutCubic);
    // Only the connection is made here. The animation starts in showEvent, so it does not run out
    // before the screen can be seen.
    connect(m_slide, &Animation::valueChanged, content, &PageColumn::setSlide);
}

const QList<OnboardingStep> &OnboardingView::steps()
{
    // Built once on the first call from the same array that names are looked up in, so rows and
    // stored names cannot drift apart.
    static const QList<OnboardingStep> all(std::begin(OnboardingSteps::all),
                                           std::end(OnboardingSteps::all));
    return all;
}

OnboardingView::RowState OnboardingView::rowState(int row, OnboardingStep current)
{
    // A step that is not in the list gives -1, which is raised to 0 so that the first row counts
    // as current. For firstCampaign the index is 2: rows 0 and 1 are done, row 2 is current and
    // row 3 is to come.
    const int at = qMax(0, int(steps().indexOf(current)));
    if (row < at)
        return RowState::done;
    return row == at ? RowState::current : RowState::toCome;
}

OnboardingView::Marker OnboardingView::marker(RowState state, int row)
{
    Marker look;
    // Rows count from 0 but are shown from 1. The number is filled in for every state, though a
    // done row shows its tick instead.
    look.number = QString::number(row + 1);
    // The connector belongs to the row above it, so the blue line runs from the done rows down to
    // the current marker and is plain after it.
    look.connector
        = state == RowState::done ? Theme::withOpacity(Theme::blue(), 0.6) : Theme::line();
    switch (state) {
    case RowState::done:
        look.fill = Theme::blue();
        look.border = Qt::transparent;
        look.symbol = QStringLiteral("checkmark");
        look.content = Qt::white;
        break;
    case RowState::current:
        // White at a tenth of full opacity, 26 of 255 after rounding.
        look.fill = QColor(255, 255, 255, qRound(255 * 0.10));
        look.border = Theme::blue();
        look.content = Theme::text();
        break;
    case RowState::toCome:
        look.fill = Qt::transparent;
        look.border = Theme::lineStrong();
        look.content = Theme::text3();
        break;
    }
    return look;
}

QString OnboardingView::signOutTitle(bool isDemo)
{
    return isDemo ? QStringLiteral("Leave sample data") : QStringLiteral("Sign out");
}

// The column is returned without a parent, and the row layout in the constructor adopts it. It
// also sets m_signOut, whose caption depends on whether the store holds sample data.
QWidget *OnboardingView::buildProgress(bool isDemo)
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("onboarding.progress"));
    column->setFixedWidth(columnWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(kColumnLeading, kColumnAbove, kColumnTrailing, kSignOutBelow);
    stack->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, kHeaderBelow);
    header->setSpacing(kHeaderSpacing);
    header->addWidget(new VeltoTile(kTileSize, column), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(kHeaderTextSpacing);
    names->addWidget(plainLabel(QStringLiteral("Velto Orvane"),
                                Fonts::system(kNameSize, Fonts::Weight::Semibold), Theme::text(),
                                column));
    names->addWidget(plainLabel(QStringLiteral("Getting set up"), Fonts::system(kCaptionSize),
                                Theme::text3(), column));
    header->addLayout(names, 1);
    stack->addLayout(header);

    // Only the last row leaves out its connector. Four rows come to 3 * 52 + 22 = 178 high.
    for (int row = 0; row < steps().size(); ++row)
        stack->addWidget(new ProgressRow(row, m_step, row == steps().size() - 1, column));
    // Pushes the sign-out button to the bottom of the column.
    stack->addStretch(1);

    m_signOut = new TextButton(signOutTitle(isDemo), column);
    m_signOut->setObjectName(QStringLiteral("onboarding.signOut"));
    stack->addWidget(m_signOut, 0, Qt::AlignLeft);
    connect(m_signOut, &QAbstractButton::clicked, this, [this] {
        // Running the member directly would destroy the function in the middle of its own call if
        // the view is deleted. The local copy outlives the view until the call returns.
        const auto leave = m_leave; // the shell drops this screen with the store
        if (leave)
            leave();
    });
    return column;
}

// Each step's action captures this view. That holds because the page becomes a descendant of the
// view and is destroyed with it. Skipping connect is remembered in memory only, while the other
// three steps set a flag through Preferences.
QWidget *OnboardingView::buildStepView(OrvaneStore &store)
{
    switch (m_step) {
    case OnboardingStep::connect:
        return new ConnectStep(store, [this] { skipConnect(); });
    case OnboardingStep::schedule:
        return new ScheduleStep(store, [this] { set(Onboarding::scheduleFlag); });
    case OnboardingStep::firstCampaign:
        return new FirstCampaignStep(store, [this] { set(Onboarding::skipFirstFlag); });
    case OnboardingStep::tour:
        return new TourStep([this] { set(Onboarding::tourFlag); });
    }
    return new QWidget;
}

// The flag is written before the notification, so a decision made in answer to it already sees the
// step as finished. In the other order the same step could be chosen again.
void OnboardingView::set(const QString &flag)
{
    Preferences::shared().setFlag(Onboarding::flagKey(flag, m_account), true);
    notifyChanged();
}

void OnboardingView::skipConnect()
{
    // Recorded before the notification for the same reason, under the account, so that other
    // accounts in this run are still asked to connect.
    Onboarding::connectSkippedThisRun().insert(m_account);
    notifyChanged();
}

void OnboardingView::notifyChanged()
{
    // The shell may replace this screen in answer; the action is held on to until it returns.
    const auto changed = m_changed;
    // The action may be empty, in which case only the record is kept. Nothing may follow the call,
    // here or in set and skipConnect, because the view may be gone by then.
    if (changed)
        changed();
}

// Qt sends a show event each time the widget becomes visible again, for instance after being
// hidden. m_slid limits the movement to the first one.
void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_slid)
        return;
    m_slid = true;
    // Starts 16 pixels to the right and ends at 0 after 250 ms, so the page comes to rest centred.
    m_slide->start(kSlideFrom, 0);
}
