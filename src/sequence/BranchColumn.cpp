/*
 * Shows the follow-ups of one connection request as a vertical run of wait chips and cards, with
 * an add button and a closing line. setRequest() brings in the data: it matches the child widgets
 * to the branch's length, refills them and places them. Clicks on chips, cards and menu items
 * leave as signals and change no step here; the host answers with another setRequest().
 * relayout(), columnHeight() and paintEvent() walk the same vertical stack with the same
 * constants, so a change to one belongs in all three.
 */
#include "BranchColumn.h"

#include "Edge.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "Icons.h"
#include "KeyboardList.h"
#include "Menus.h"
#include "Paint.h"
#include "StepNode.h"
#include "TextView.h"
#include "Theme.h"

#include <QMenu>
#include <QPainter>
#include <QtMath>

namespace {

// Halfway down the heading: kHeaderTop 8 plus half of kHeaderHeight 20 gives 18, so it has to move
// with them.
constexpr qreal kConnectorY = 18;
constexpr int kHeaderTop = 8;
constexpr int kHeaderHeight = 20;
constexpr int kBandHeight = 36;
constexpr int kAddTop = 10;
constexpr int kFooterTop = 8;
constexpr qreal kAddSymbolSize = 11.5;
constexpr qreal kAddSpacing = 4;

const QFont &addFont()
{
    static const QFont font = Fonts::system(11.5);
    return font;
}

constexpr qreal kAddRingRadius = 4;

QPen dashedPen()
{
    QPen pen(Theme::lineStrong(), 1);
    // The pattern counts in pen widths, so at width 1 it is 3 on, 3 off. The flat cap keeps the
    // gaps at 3; Qt's default square cap would lengthen each dash into them.
    pen.setDashPattern({3, 3});
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The add menu's face: a plus and its title, without a menu indicator.
class AddButton : public QAbstractButton
{
public:
    explicit AddButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        FocusRing::attach(this, kAddRingRadius);
        KeyboardList::pressOnReturn(this);
    }

    // Takes the taller of text and symbol, and rounds up so that a fractional width does not clip
    // the title.
    QSize sizeHint() const override
    {
        const qreal w
            = Icons::extent(kAddSymbolSize) + kAddSpacing + Paint::textWidth(addFont(), text());
        return {qCeil(w), qCeil(qMax(Paint::lineHeight(addFont()), Icons::extent(kAddSymbolSize)))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor &color = isDown() ? Theme::text() : Theme::text2();
        const qreal side = Icons::extent(kAddSymbolSize);
        Icons::draw(painter, QRectF(0, (height() - side) / 2, side, side), QStringLiteral("plus"),
                    kAddSymbolSize, color);
        const qreal x = side + kAddSpacing;
        Paint::textLine(painter, QRectF(x, 0, width() - x, height()), addFont(), color, text());
    }
};

} // namespace

BranchColumn::BranchColumn(QWidget *parent)
    : QWidget(parent)
    , m_header(new TextView(QStringLiteral("If not accepted"),
                            {Fonts::system(11.5, Fonts::Weight::Medium), Theme::text2()}, this))
    , m_footer(new TextView(footerText(), {Fonts::system(11), Theme::text3()}, this))
    , m_add(new AddButton(this))
    , m_menu(new QMenu(this))
{
    m_header->setAlignment(Qt::AlignCenter);
    m_footer->setAlignment(Qt::AlignCenter);
    QAction *visit = m_menu->addAction(Icons::icon(QStringLiteral("eye"), 13, Theme::text2()),
                                       QStringLiteral("Visit again"));
    QAction *like
        = m_menu->addAction(Icons::icon(QStringLiteral("hand.thumbsup"), 13, Theme::text2()),
                            QStringLiteral("Like their latest post"));
    connect(visit, &QAction::triggered, this, [this] { Q_EMIT addRequested(StepType::visit); });
    connect(like, &QAction::triggered, this, [this] { Q_EMIT addRequested(StepType::like); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { Menus::openUnder(m_menu, m_add); });
}

QString BranchColumn::footerText()
{
    return QStringLiteral("Stops waiting after %1 days").arg(StepRules::maxBranchDays);
}

QList<CampaignStep> BranchColumn::branch() const
{
    return m_request.unaccepted.value_or(QList<CampaignStep>());
}

QAbstractButton *BranchColumn::addButton() const
{
    // Asks whether the button is hidden within this column, not whether it is on screen, so the
    // answer holds before the window is shown.
    return m_add->isVisibleTo(this) ? m_add : nullptr;
}

void BranchColumn::setRequest(const CampaignStep &request, int width,
                              const OptionalSelection &selection)
{
    // Told again on every edit of the sequence; most leave the branch as it was.
    const auto selected = [&](const OptionalSelection &s) {
        // Reduces a selection to what concerns this column. A choice in another request's branch,
        // or of a card in the main column, counts as none, so moving between those refills
        // nothing.
        return s && s->isBranch() && s->id == request.id ? s : std::nullopt;
    };
    if (request == m_request && width == m_width && selected(selection) == selected(m_selection))
        return;
    m_request = request;
    m_width = width;
    m_selection = selection;
    const QList<CampaignStep> steps = branch();

    // Widgets come and go in pairs and at the end only, so m_nodes[i] and m_chips[i] both belong
    // to step i and the index each click handler captured stays right.
    while (m_nodes.size() > steps.size()) {
        delete m_nodes.takeLast();
        delete m_chips.takeLast();
    }
    while (m_nodes.size() < steps.size()) {
        const qsizetype i = m_nodes.size();
        auto *chip = new WaitChip(this);
        auto *node = new StepNode(this);
        // The request's id is read at the click, not captured, because the same widgets are reused
        // when another request is given.
        const auto select
            = [this, i] { Q_EMIT selectRequested(StepSelection::branch(m_request.id, i)); };
        connect(chip, &QAbstractButton::clicked, this, select);
        connect(node, &QAbstractButton::clicked, this, select);
        // A child made after its parent is on screen stays hidden until shown explicitly, and
        // there is no layout here to do it.
        chip->show();
        node->show();
        m_chips.append(chip);
        m_nodes.append(node);
    }
    for (qsizetype i = 0; i < steps.size(); ++i) {
        m_chips[i]->setLook(QStringLiteral("clock"), StepEdits::branchWaitLabel(steps, i),
                            Theme::text3());
        StepNode *node = m_nodes[i];
        node->setStep(steps[i]);
        node->setTitle(StepEdits::branchTitle(steps[i]));
        node->setSelected(selection == StepSelection::branch(request.id, i));
        node->setBlocking(false);
    }
    // Title and visibility are set before relayout(), which reads both: the title for the button's
    // width, the visibility for whether it takes any room.
    m_add->setText(steps.isEmpty() ? QStringLiteral("Follow up") : QStringLiteral("Add"));
    m_add->setAccessibleName(m_add->text());
    m_add->setVisible(steps.size() < StepEdits::branchAddLimit);
    relayout();
    update();
}

// With cards 50 and 60 high, the part down to the last card is 28 + (36 + 50) + (36 + 60) = 210;
// the add button, while offered, and the footer come on top.
int BranchColumn::columnHeight() const
{
    int y = kHeaderTop + kHeaderHeight;
    for (const StepNode *node : m_nodes)
        y += kBandHeight + node->cardHeight(m_width);
    if (m_add->isVisibleTo(this))
        y += kAddTop + m_add->sizeHint().height();
    y += kFooterTop + m_footer->sizeHint().height();
    return y;
}

QSize BranchColumn::sizeHint() const
{
    return {connectorWidth + m_width, columnHeight()};
}

void BranchColumn::resizeEvent(QResizeEvent *)
{
    relayout();
}

// Works from m_width rather than the widget's own width, so the cards keep the width they were
// given whatever size the host sets.
void BranchColumn::relayout()
{
    const int left = connectorWidth;
    const int centre = left + m_width / 2;
    int y = kHeaderTop;
    m_header->setGeometry(left, y, m_width, kHeaderHeight);
    y += kHeaderHeight;
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        WaitChip *chip = m_chips[i];
        chip->resize(chip->sizeHint());
        chip->move(centre - chip->width() / 2, y + (kBandHeight - chip->height()) / 2);
        y += kBandHeight;
        const int h = m_nodes[i]->cardHeight(m_width);
        m_nodes[i]->setCardGeometry(QRect(left, y, m_width, h));
        y += h;
    }
    if (m_add->isVisibleTo(this)) {
        y += kAddTop;
        const QSize size = m_add->sizeHint();
        m_add->setGeometry(centre - size.width() / 2, y, size.width(), size.height());
        y += size.height();
    }
    y += kFooterTop;
    m_footer->setGeometry(left, y, m_width, m_footer->sizeHint().height());
}

void BranchColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(dashedPen());
    painter.drawLine(QPointF(0, kConnectorY), QPointF(connectorWidth, kConnectorY));
    // The half puts a line one unit wide in the middle of a pixel column instead of across two: a
    // width of 200 gives 36 + 100 + 0.5 = 136.5.
    const qreal x = connectorWidth + qFloor(m_width / 2.0) + 0.5;
    int y = kHeaderTop + kHeaderHeight;
    for (const StepNode *node : m_nodes) {
        // Drawn over the band's full height; the chip is a child with an opaque ground, so it
        // covers the middle of the line.
        painter.drawLine(QPointF(x, y), QPointF(x, y + kBandHeight));
        y += kBandHeight + node->cardHeight(m_width);
    }
}
