/*
 * Builds the pane where found leads are searched and ticked. The picker holds the choice: typing
 * and clicks go to it as calls, and its signals come back to redraw, so a clicked row does not
 * flip its own tick. A change of the leads or the query runs refreshArea, which picks one of four
 * states for the list area and rebuilds it only when the state or the listed leads differ; a
 * change of the picks runs just refreshTicks. Rows are made in batches from the snapshot in
 * m_shown, so m_rows always matches the start of that list.
 */
#include "LeadsPane.h"

#include "Avatar.h"
#include "DarkField.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Icons.h"
#include "KeyboardFocus.h"
#include "Notice.h"
#include "Paint.h"
#include "PaneKit.h"
#include "PeoplePicker.h"
#include "Spinner.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kPaneSpacing = 12;
constexpr int kSearchSpacing = 10;
constexpr int kAreaMinimum = 240;
constexpr int kListHeight = 300;
constexpr qreal kListRadius = 14;
constexpr int kRowSpacing = 2;
// A batch is 40 rows of 44 pixels with 2 between them: 40 * 44 + 39 * 2 = 1838. That exceeds the
// list's 300, so a full first batch can be scrolled, and scrolling is what asks for the next one.
// Keep this true when changing the sizes.
constexpr int kBatch = 40;
constexpr int kBatchAhead = 240; // build more once the end is this close

constexpr int kRowPadX = 10;
constexpr int kRowPadY = 7;
constexpr int kRowSpacingX = 11;
constexpr qreal kTickSize = 15;
constexpr qreal kAvatar = 30;
constexpr qreal kRowRadius = 10;
constexpr qreal kNameSize = 13;
constexpr qreal kRoleSize = 11.5;
constexpr qreal kTargetSize = 11;
constexpr int kTextGap = 1;
constexpr qreal kErrorSize = 12.5;

// Placing the avatar and painting the tick both use this width, which keeps the two columns in
// line.
qreal tickWidth()
{
    return Icons::extent(kTickSize);
}

// The list's card behind its rows.
class ListCard : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // A scroll area's paint events are those of its viewport, so the card has to be painted
        // there and not on the area itself.
        PaneKit::paintCard(viewport(), kListRadius);
        QScrollArea::paintEvent(event);
    }
};

} // namespace

LeadRow::LeadRow(const Lead &lead, bool ticked, QWidget *parent)
    : QAbstractButton(parent)
    , m_lead(lead)
    , m_ticked(ticked)
    , m_avatar(new Avatar(displayName(lead), lead.avatarUrl, lead.demoAvatar, kAvatar, this))
{
    // The id in the object name lets a single row be found among its siblings.
    setObjectName(QStringLiteral("lead.") + lead.id);
    setAccessibleName(displayName(lead));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // Just inside the row's edges: a row fills its list, which would cut a ring outside it.
    FocusRing::attach(this, {.radius = kRowRadius - 2, .area = [](const QWidget *control) {
                                 return QRectF(control->rect()).adjusted(3, 3, -3, -3);
                             }});
    KeyboardFocus::pressOnReturn(this);
    // Without this a click on the avatar would land on the child widget and not toggle the row.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString LeadRow::displayName(const Lead &lead)
{
    // A missing name and an empty one are treated alike. The name is put on one line because the
    // row has room for just one.
    if (lead.personName && !lead.personName->isEmpty())
        return Text::oneLine(*lead.personName);
    return QStringLiteral("Someone on LinkedIn");
}

QString LeadRow::roleText(const Lead &lead)
{
    return lead.role().value_or(QStringLiteral("On LinkedIn"));
}

void LeadRow::setTicked(bool ticked)
{
    // refreshTicks calls this for every built row, so rows whose tick is unchanged skip the
    // repaint.
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    update();
}

QSize LeadRow::sizeHint() const
{
    // The height is 7 * 2 + 30 = 44 and is fixed by the size policy; the width is just a hint,
    // since the row expands.
    return {200, kRowPadY * 2 + int(kAvatar)};
}

void LeadRow::resizeEvent(QResizeEvent *)
{
    // Rounding the tick's width up keeps the avatar on whole pixels: a width of 15.4 gives x = 10
    // + 16 + 11 = 37.
    const int x = kRowPadX + int(std::ceil(tickWidth())) + kRowSpacingX;
    m_avatar->setGeometry(x, (height() - int(kAvatar)) / 2, int(kAvatar), int(kAvatar));
}

void LeadRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_ticked)
        Paint::fillRounded(painter, rect(), kRowRadius, Theme::withOpacity(Theme::blue(), 0.10));

    const QRectF tick(kRowPadX, 0, tickWidth(), height());
    Icons::draw(painter, tick,
                m_ticked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                kTickSize, m_ticked ? Theme::blue() : Theme::text3());

    // QRect::right() is the last pixel inside, hence the 1: an avatar at 37 ends at 66, and the
    // text starts at 66 + 1 + 11 = 78.
    const qreal textX = m_avatar->geometry().right() + 1 + kRowSpacingX;
    qreal right = width() - kRowPadX;
    if (m_lead.targetLabel) {
        const QFont font = Fonts::system(kTargetSize);
        const qreal wanted = Paint::textWidth(font, *m_lead.targetLabel);
        // The label gets at most half the room, so a long one cannot push out the name. In a row
        // 400 wide with text from 78, right is 390 and the label's limit is 156; the name keeps
        // 390 - 156 - 11 - 78 = 145.
        const qreal room = std::max<qreal>(0, std::min(wanted, (right - textX) / 2));
        Paint::textLine(painter, QRectF(right - room, 0, room, height()), font, Theme::text3(),
                        *m_lead.targetLabel, Qt::AlignRight | Qt::AlignVCenter);
        right -= room + kRowSpacingX;
    }
    const QFont nameFont = Fonts::system(kNameSize, Fonts::Weight::Medium);
    const QFont roleFont = Fonts::system(kRoleSize);
    const qreal nameHeight = Paint::lineHeight(nameFont);
    const qreal roleHeight = Paint::lineHeight(roleFont);
    // The two lines are centred as one block, gap included.
    const qreal top = (height() - nameHeight - kTextGap - roleHeight) / 2;
    const qreal width = std::max<qreal>(0, right - textX);
    Paint::textLine(painter, QRectF(textX, top, width, nameHeight), nameFont, Theme::text(),
                    displayName(m_lead));
    Paint::textLine(painter, QRectF(textX, top + nameHeight + kTextGap, width, roleHeight),
                    roleFont, Theme::text2(), roleText(m_lead));
}

LeadsPane::LeadsPane(PeoplePicker &picker, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_search(new DarkField(QStringLiteral("Search leads"), QStringLiteral("magnifyingglass")))
    , m_select(new GhostButton(QString(), QString(), Theme::text()))
    , m_area(new QWidget)
    , m_areaBox(new QVBoxLayout(m_area))
    , m_footnote(PeoplePicker::footnote(QString()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPaneSpacing);
    column->addWidget(PeoplePicker::paneHeader(
        QStringLiteral("Velto leads"),
        QStringLiteral("People Velto found engaging with your sources. Tick who goes in.")));

    auto *search = new QHBoxLayout;
    search->setSpacing(kSearchSpacing);
    m_search->setObjectName(QStringLiteral("leads.search"));
    // Set before textChanged is connected, so filling in the stored query does not send it back to
    // the picker.
    m_search->setText(picker.query());
    search->addWidget(m_search, 1);
    m_select->setObjectName(QStringLiteral("leads.select"));
    search->addWidget(m_select);
    column->addLayout(search);

    m_areaBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_area);
    column->addWidget(m_footnote);
    column->addStretch(1);

    connect(m_search, &DarkField::textChanged, &picker, &PeoplePicker::setQuery);
    connect(m_select, &QAbstractButton::clicked, &picker, &PeoplePicker::selectAllVisible);
    connect(&picker, &PeoplePicker::leadsChanged, this, &LeadsPane::refreshArea);
    connect(&picker, &PeoplePicker::queryChanged, this, [this] {
        // The field is written only when it differs, so one that already holds the query is left
        // alone while the user types.
        if (m_search->text() != m_picker.query())
            m_search->setText(m_picker.query());
        refreshArea();
    });
    connect(&picker, &PeoplePicker::pickedChanged, this, &LeadsPane::refreshTicks);
    // Shows what the picker already holds; the signals above only report later changes.
    refreshArea();
}

QList<LeadRow *> LeadsPane::rows() const
{
    return m_rows;
}

void LeadsPane::refreshArea()
{
    const QList<Lead> shown = m_picker.eligible();
    QString state;
    // The order decides: loading hides an earlier error, and an error hides any leads still held.
    if (m_picker.loadingLeads())
        state = QStringLiteral("spinner");
    else if (m_picker.leadsError())
        state = QStringLiteral("error");
    else if (shown.isEmpty())
        state = QStringLiteral("empty");
    else
        state = QStringLiteral("list");

    // An unchanged list is kept, which preserves its scroll position, its built rows and the
    // focus. The ticks, button and footnote are still brought up to date.
    if (state == m_areaState && (state != u"list" || shown == m_shown)) {
        refreshTicks();
        return;
    }
    m_areaState = state;
    m_shown = shown;
    // These pointers lead into the widgets deleted just below, so they are cleared first. The
    // scroll handler and buildMoreRows test for null and then do nothing.
    m_rows.clear();
    m_scroll = nullptr;
    m_rowsBox = nullptr;
    while (QLayoutItem *item = m_areaBox->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted.
        delete item->widget();
        delete item;
    }

    QWidget *content = nullptr;
    if (state == u"list") {
        m_scroll = new ListCard;
        m_scroll->setObjectName(QStringLiteral("leads.list"));
        // Its rows are the stops; it scrolls to the one with the focus.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setFixedHeight(kListHeight);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *rows = new QWidget;
        m_scroll->viewport()->setAutoFillBackground(false);
        m_rowsBox = new QVBoxLayout(rows);
        m_rowsBox->setContentsMargins(0, 0, 0, 0);
        m_rowsBox->setSpacing(kRowSpacing);
        // This stretch stays last and takes the spare height, so a short list sits at the top.
        m_rowsBox->addStretch(1);
        m_scroll->setWidget(rows);
        // setWidget() fills the widget's ground, which would hide the card behind the rows.
        rows->setAutoFillBackground(false);
        // With one full batch the maximum is 1838 - 300 = 1538, so the next batch is built from a
        // value of 1298 on.
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (m_scroll && value >= m_scroll->verticalScrollBar()->maximum() - kBatchAhead)
                buildMoreRows();
        });
        buildMoreRows();
        content = m_scroll;
    } else {
        auto *frame = new QWidget;
        frame->setMinimumHeight(kAreaMinimum);
        auto *centre = new QVBoxLayout(frame);
        centre->setContentsMargins(0, 0, 0, 0);
        QWidget *inner = nullptr;
        if (state == u"spinner") {
            inner = new Spinner(Spinner::Size::Regular);
        } else if (state == u"error") {
            inner = new Notice(*m_picker.leadsError(),
                               {.symbol = QStringLiteral("exclamationmark.circle"),
                                .tone = Theme::red(),
                                .size = kErrorSize});
        } else {
            // An empty list has two causes: there are no leads at all, or there are some but none
            // is eligible.
            inner = new TextView(m_picker.leads().isEmpty()
                                     ? QStringLiteral("No leads yet. Velto finds them from "
                                                      "your sources.")
                                     : QStringLiteral("No one matches."),
                                 TextStyle::block(Fonts::system(kErrorSize), Theme::text2()));
            static_cast<TextView *>(inner)->setAlignment(Qt::AlignCenter);
        }
        inner->setObjectName(QStringLiteral("leads.") + state);
        centre->addWidget(inner, 0, Qt::AlignCenter);
        content = frame;
    }
    m_areaBox->addWidget(content);
    refreshTicks();
}

void LeadsPane::buildMoreRows()
{
    if (!m_rowsBox)
        return;
    // With 100 leads the calls bring the row count to 40, 80 and 100; a further call adds nothing.
    const qsizetype end = std::min<qsizetype>(m_rows.size() + kBatch, m_shown.size());
    for (qsizetype i = m_rows.size(); i < end; ++i) {
        const Lead &lead = m_shown[i];
        auto *row = new LeadRow(lead, m_picker.picked().contains(lead.id));
        // The handler keeps its own copy of the id, because the reference points into m_shown,
        // which a later refresh replaces.
        const QString id = lead.id;
        connect(row, &QAbstractButton::clicked, &m_picker, [this, id] { m_picker.toggleLead(id); });
        // Inserted before the closing stretch, which is the last item.
        m_rowsBox->insertWidget(m_rowsBox->count() - 1, row);
        m_rows.append(row);
    }
}

void LeadsPane::buildAllRows()
{
    // Each pass adds at least one row, so the loop ends; without a list it does not start.
    while (m_rowsBox && m_rows.size() < m_shown.size())
        buildMoreRows();
}

void LeadsPane::refreshTicks()
{
    // Rows not built yet need no update: they read their tick from the picker when they are made.
    for (LeadRow *row : std::as_const(m_rows))
        row->setTicked(m_picker.picked().contains(row->lead().id));
    m_select->setTitle(m_picker.selectAllLabel());
    m_select->setEnabled(!m_picker.eligible().isEmpty());
    m_footnote->setText(QString::number(m_picker.picked().size()) + PeoplePicker::footnoteLeads);
}
