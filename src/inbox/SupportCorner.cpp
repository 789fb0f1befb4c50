/*
 * Lays a round button and, while the chat is open, a panel into one widget at its host's bottom
 * right, and masks that widget to what it shows. The chat object holds the open state: clicks and
 * the bus signal toggle it there, and openChanged() follows by building or dismissing the panel.
 * One animation from 0 to 1 serves both directions, told apart by m_opening, and the panel is
 * deleted once a leaving run has finished. Shadows would be cut off by the mask, so a sibling
 * beneath paints them and has to follow the corner's geometry, stacking and visibility.
 */
#include "SupportCorner.h"

#include "Animation.h"
#include "AppBus.h"
#include "FocusRing.h"
#include "Icons.h"
#include "KeyboardFocus.h"
#include "Shadow.h"
#include "SupportChat.h"
#include "SupportPanel.h"
#include "TabOrder.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <functional>
#include <optional>

namespace {

// The corner's spring (a quick response, hardly any overshoot) as an ease-out of its length.
constexpr int kSpringMs = 240;
// The panel grows from this scale to full size on its way in.
constexpr qreal kEnterScale = 0.92;
// On its way out the panel shrinks only this far while it fades.
constexpr qreal kLeaveScale = 0.96;

// The bubble.
constexpr QMargins kBubbleShadowRoom{10, 6, 10, 14};
constexpr qreal kBubbleShadowBlur = 10;
constexpr qreal kBubbleShadowOpacity = 0.35;
constexpr QPointF kBubbleShadowOffset{0, 4};
constexpr qreal kOpenSymbol = 14;
constexpr qreal kClosedSymbol = 17;
constexpr qreal kHoverScale = 1.05;
constexpr int kHoverMs = 120;
constexpr qreal kDot = 11;
constexpr qreal kDotBorder = 2;
constexpr int kDotMs = 200;
constexpr int kSwapMs = 200;
constexpr qreal kSwapFrom = 0.5;

// Scales and fades what a widget paints about a fixed point, for the panel's way in and out;
// the panel stays live (and keeps its focus) under it.
class ScaleFade : public QGraphicsEffect
{
public:
    ScaleFade(QPointF anchor, QObject *parent)
        : QGraphicsEffect(parent)
        , m_anchor(anchor)
    { }

    void set(qreal scale, qreal opacity)
    {
        m_scale = scale;
        m_opacity = opacity;
        // At full size and opacity the effect switches itself off, so the panel is painted
        // directly again instead of through a pixmap.
        setEnabled(scale != 1 || opacity != 1);
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        // The offset says where the pixmap belongs in the widget's own coordinates, which are also
        // those of the anchor.
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset);
        painter->save();
        // Multiplied rather than set, so that an opacity already on the painter still counts.
        painter->setOpacity(painter->opacity() * m_opacity);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the anchor to the origin, scaling and moving back keeps that point still: at a
        // scale of 0.92, a point 100 to its left lands 92 to its left.
        painter->translate(m_anchor);
        painter->scale(m_scale, m_scale);
        painter->translate(-m_anchor);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

public:
    [[nodiscard]] QPointF anchor() const { return m_anchor; }
    [[nodiscard]] qreal scale() const { return m_scale; }
    [[nodiscard]] qreal opacity() const { return m_opacity; }

private:
    QPointF m_anchor;
    qreal m_scale = 1;
    qreal m_opacity = 1;
};

// The round button: blue, a chat symbol (a cross while the panel is open), a red dot for an
// unread answer, a little larger under the pointer.
class SupportBubble : public QAbstractButton
{
public:
    explicit SupportBubble(QWidget *parent)
        : QAbstractButton(parent)
        , m_hover(new Animation(this))
        , m_dot(new Animation(this))
        , m_swap(new Animation(this))
    {
        // The disc of 44 plus its shadow room makes a square: 44 + 10 + 10 wide and 44 + 6 + 14
        // high, both 64.
        setFixedSize(
            QSize(SupportCorner::bubbleSide, SupportCorner::bubbleSide).grownBy(kBubbleShadowRoom));
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the bubble, but a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        // The ring goes round the disc, not the room left for its shadow.
        FocusRing::attach(
            this,
            {.radius = SupportCorner::bubbleSide / 2.0,
             .area =
                 [](const QWidget *) {
                     return QRectF(QPointF(kBubbleShadowRoom.left(), kBubbleShadowRoom.top()),
                                   QSizeF(SupportCorner::bubbleSide, SupportCorner::bubbleSide));
                 },
             .gap = Theme::focusRingGap});
        KeyboardFocus::pressOnReturn(this);
        m_hover->setDuration(kHoverMs);
        m_hover->setEasing(QEasingCurve::OutCubic);
        m_hover->reset(0);
        m_dot->setDuration(kDotMs);
        m_dot->setEasing(QEasingCurve::OutCubic);
        m_dot->reset(0);
        m_swap->setDuration(kSwapMs);
        m_swap->setEasing(QEasingCurve::OutCubic);
        // Resting at 1 shows the current symbol alone; a swap runs from 0 and ends here again.
        m_swap->reset(1);
        for (Animation *animation : {m_hover, m_dot, m_swap})
            connect(animation, &Animation::valueChanged, this, [this] { update(); });
        // The symbols stay inside the disc, so only hover and dot can alter the outline or the
        // shadow, which the owner has to follow.
        for (Animation *animation : {m_hover, m_dot})
            connect(animation, &Animation::valueChanged, this, [this] {
                // The owner installs the callback after construction, and animation steps may come
                // before that.
                if (m_looksChanged)
                    m_looksChanged();
            });
        sync();
    }

    // Told when the bubble grows or its dot comes and goes.
    void onLooksChanged(std::function<void()> changed) { m_looksChanged = std::move(changed); }

    void setState(bool open, bool unread)
    {
        if (open == m_open && unread == m_unread)
            return;
        // Only opening or closing swaps the symbol; a change of unread alone moves just the dot.
        if (open != m_open)
            m_swap->start(0, 1);
        m_open = open;
        m_unread = unread;
        sync();
    }

    // This is the state the dot is heading for. dot() reports what is drawn, so while the dot
    // fades out this is already false and dot() still returns a rectangle.
    [[nodiscard]] bool showsDot() const { return m_unread && !m_open; }
    [[nodiscard]] qreal scale() const { return 1 + (kHoverScale - 1) * m_hover->value(); }
    // Where the dot is drawn while it shows (or grows and fades).
    [[nodiscard]] std::optional<QRectF> dot() const
    {
        if (m_dot->value() <= 0)
            return std::nullopt;
        const QRectF disc = circle();
        // The dot reaches one pixel beyond the disc at the top and right: the disc spans 10 to 54
        // across and starts at 6, so the dot spans 44 to 55 and starts at 5.
        return QRectF(disc.right() - kDot + 1, disc.top() - 1, kDot, kDot);
    }
    // The bubble's shadow, painted beneath the corner in the corner's coordinates.
    void paintShadow(QPainter &painter) const
    {
        // pos() moves the disc from the bubble's coordinates to the corner's. The same scale about
        // the same centre as in paintEvent() keeps the shadow under the disc as it grows.
        const QRectF disc = QRectF(circle()).translated(pos());
        const qreal s = scale();
        painter.save();
        painter.translate(disc.center());
        painter.scale(s, s);
        painter.translate(-disc.center());
        Shadow::paint(painter, disc, disc.width() / 2,
                      QColor::fromRgbF(0, 0, 0, kBubbleShadowOpacity), kBubbleShadowBlur,
                      kBubbleShadowOffset);
        painter.restore();
    }

    [[nodiscard]] QRect circle() const
    {
        return QRect(QPoint(kBubbleShadowRoom.left(), kBubbleShadowRoom.top()),
                     QSize(SupportCorner::bubbleSide, SupportCorner::bubbleSide));
    }

protected:
    bool hitButton(const QPoint &pos) const override
    {
        // The centre is taken from a QRectF because an integer centre would be rounded off the
        // middle of an even side. Squared distances are compared, with 44 * 44 / 4 = 484 being the
        // radius of 22 squared, so clicks in the square's corners do not press the button.
        const QPointF centre = QRectF(circle()).center();
        const QPointF d = QPointF(pos) - centre;
        return d.x() * d.x() + d.y() * d.y()
            <= SupportCorner::bubbleSide * SupportCorner::bubbleSide / 4.0;
    }

    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        // Starting from the current value lets a pointer that comes and goes quickly turn the
        // animation round without a jump.
        m_hover->start(m_hover->value(), 1);
    }

    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        m_hover->start(m_hover->value(), 0);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = circle();
        painter.translate(disc.center());
        painter.scale(scale(), scale());
        painter.translate(-disc.center());

        painter.setPen(Qt::NoPen);
        // The colour switches once, halfway through the hover, while the size changes gradually.
        painter.setBrush(m_hover->value() > 0.5 ? Theme::blueHover() : Theme::blue());
        painter.drawEllipse(disc);
        // The new symbol grows in as the old one shrinks away.
        const qreal swap = m_swap->value();
        const auto symbol = [&](bool open, qreal shown) {
            if (shown <= 0)
                return;
            painter.save();
            painter.setOpacity(shown);
            // A symbol at half opacity is drawn at 0.5 + 0.5 * 0.5 = 0.75 of its size, so it never
            // starts from a point.
            const qreal size = kSwapFrom + (1 - kSwapFrom) * shown;
            painter.translate(disc.center());
            painter.scale(size, size);
            painter.translate(-disc.center());
            Icons::draw(painter, disc,
                        open ? QStringLiteral("xmark") : QStringLiteral("bubble.left.fill"),
                        open ? kOpenSymbol : kClosedSymbol, Qt::white);
            painter.restore();
        };
        // The two strengths add up to 1. At rest the old symbol has 0 and is skipped.
        symbol(!m_open, 1 - swap);
        symbol(m_open, swap);

        const std::optional<QRectF> shown = this->dot();
        if (!shown)
            return;
        const qreal dot = m_dot->value();
        const QRectF spot = *shown;
        painter.save();
        painter.setOpacity(dot);
        painter.translate(spot.center());
        painter.scale(dot, dot);
        painter.translate(-spot.center());
        painter.setBrush(Theme::red());
        painter.drawEllipse(spot);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::bg(), kDotBorder));
        // A pen is centred on its outline, so the ellipse is inset by half the border's width to
        // keep the whole border within the dot.
        painter.drawEllipse(
            spot.adjusted(kDotBorder / 2, kDotBorder / 2, -kDotBorder / 2, -kDotBorder / 2));
        painter.restore();
    }

private:
    void sync()
    {
        setToolTip(m_open ? QStringLiteral("Close the chat")
                          : QStringLiteral("Message Velto support"));
        setAccessibleName(m_open         ? QStringLiteral("Close the support chat")
                              : m_unread ? QStringLiteral("Message Velto support, new answer")
                                         : QStringLiteral("Message Velto support"));
        // Runs from the dot's present value, so a change during a fade continues from there.
        m_dot->start(m_dot->value(), showsDot() ? 1 : 0);
        update();
    }

    Animation *m_hover;
    Animation *m_dot;
    Animation *m_swap;
    std::function<void()> m_looksChanged;
    bool m_open = false;
    bool m_unread = false;
};

// The shadows of the bubble and the card, painted in a layer of their own beneath the corner,
// which takes no pointer at all: the corner itself is cut to the bubble and the card.
class CornerShade : public QWidget
{
public:
    using Painter = std::function<void(QPainter &)>;
    CornerShade(Painter paint, QWidget *parent)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setObjectName(QStringLiteral("support.shade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter);
    }

private:
    Painter m_paint;
};

// The constructor stores a SupportBubble in m_bubble, which makes this static cast valid; it must
// not be used on other widgets.
SupportBubble *asBubble(QWidget *widget)
{
    return static_cast<SupportBubble *>(widget);
}

QSize openSize()
{
    // Shadow room is added only at the left and top. To the right and below, the card's distance
    // to the edges comes from the padding and the bubble's strip.
    const QSize panel = SupportPanel::cardSize;
    return {SupportPanel::shadowRoom.left() + panel.width() + SupportCorner::padding,
            SupportPanel::shadowRoom.top() + panel.height() + SupportCorner::spacing
                + SupportCorner::bubbleSide + SupportCorner::padding};
}

QSize closedSize()
{
    // Gives 10 + 44 + 18 = 72 by 6 + 44 + 18 = 68, which fits the bubble with its room at the left
    // and top.
    return {kBubbleShadowRoom.left() + SupportCorner::bubbleSide + SupportCorner::padding,
            kBubbleShadowRoom.top() + SupportCorner::bubbleSide + SupportCorner::padding};
}

} // namespace

SupportCorner::SupportCorner(SupportChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_bubble(new SupportBubble(this))
    , m_transition(new Animation(this))
{
    setObjectName(QStringLiteral("support.corner"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_bubble->setObjectName(QStringLiteral("support.bubble"));
    TabOrder::keepLast(m_bubble);
    // Hover and dot steps reach the corner's mask and the shade through this callback.
    asBubble(m_bubble)->onLooksChanged([this] { shapeChanged(); });
    adoptShade();
    m_transition->setDuration(kSpringMs);
    m_transition->setEasing(QEasingCurve::OutCubic);
    connect(m_transition, &Animation::valueChanged, this, &SupportCorner::setTransition);
    connect(m_transition, &Animation::finished, this, [this] {
        // Tests the present direction, so a panel that was reopened before its leaving run ended
        // is kept.
        if (m_opening || !m_panel)
            return;
        // The panel has left: it goes, and the corner shrinks back to the bubble.
        m_panel->deleteLater();
        // Has to be null before reanchor(), because sizeHint() picks the open or closed size by
        // it.
        m_panel = nullptr;
        reanchor();
    });

    connect(asBubble(m_bubble), &QAbstractButton::clicked, this, [this] {
        if (m_chat)
            m_chat->setOpen(!m_chat->isOpen());
    });
    connect(&AppBus::shared(), &AppBus::openSupport, this, [this] {
        if (m_chat)
            m_chat->setOpen(!m_chat->isOpen());
    });
    connect(&chat, &SupportChat::isOpenChanged, this, &SupportCorner::openChanged);
    connect(&chat, &SupportChat::unreadChanged, this,
            [this] { asBubble(m_bubble)->setState(m_chat->isOpen(), m_chat->unread()); });
    asBubble(m_bubble)->setState(chat.isOpen(), chat.unread());
    // A chat that is already open sends no change signal, so the panel is built here.
    if (chat.isOpen())
        openChanged();
    resize(sizeHint());
}

SupportCorner::~SupportCorner()
{
    // The shade is the host's child and would outlive the corner. If the host deleted it first,
    // the pointer is null and this does nothing.
    delete m_shade;
}

QAbstractButton *SupportCorner::bubble() const
{
    return asBubble(m_bubble);
}

bool SupportCorner::showsUnreadDot() const
{
    return asBubble(m_bubble)->showsDot();
}

QRect SupportCorner::bubbleCircle() const
{
    return asBubble(m_bubble)->circle().translated(m_bubble->pos());
}

QSize SupportCorner::sizeHint() const
{
    return m_panel ? openSize() : closedSize();
}

void SupportCorner::openChanged()
{
    if (!m_chat)
        return;
    const bool open = m_chat->isOpen();
    asBubble(m_bubble)->setState(open, m_chat->unread());
    m_opening = open;
    if (open) {
        // Read before the panel exists, so the panel's own field cannot be remembered. Reopening
        // while the old panel is still leaving keeps the panel and the earlier focus.
        if (!m_panel)
            m_focusBefore = window()->focusWidget();
        if (!m_panel) {
            m_panel = new SupportPanel(*m_chat, this);
            // The card's bottom right corner in the panel's coordinates, so the card seems to grow
            // out of the bubble below it.
            const QPoint anchor(SupportPanel::shadowRoom.left() + SupportPanel::cardSize.width(),
                                SupportPanel::shadowRoom.top() + SupportPanel::cardSize.height());
            m_panel->setGraphicsEffect(new ScaleFade(anchor, m_panel));
        }
        reanchor();
        // Sets the first frame, scale 0.92 and opacity 0, before show(), or the panel could flash
        // at full strength.
        setTransition(0);
        m_panel->show();
        m_bubble->raise();
        m_transition->start(0, 1);
    } else if (m_panel) {
        giveFocusBack();
        m_transition->start(0, 1);
    }
}

// The keys go back to where they were when the panel opened (else to the bubble), unless they
// have moved on outside the panel meanwhile.
void SupportCorner::giveFocusBack()
{
    const QWidget *focus = window()->focusWidget();
    // Focus on some other widget means the user has moved on, so it is left alone.
    if (focus && focus != m_bubble && !m_panel->isAncestorOf(focus))
        return;
    // The remembered widget may be gone or hidden by now; the bubble is then the fallback.
    QWidget *back
        = m_focusBefore && m_focusBefore->isVisible() && !m_panel->isAncestorOf(m_focusBefore)
        ? m_focusBefore.data()
        : m_bubble;
    back->setFocus(Qt::OtherFocusReason);
}

void SupportCorner::setTransition(qreal value)
{
    if (!m_panel)
        return;
    auto *effect = static_cast<ScaleFade *>(m_panel->graphicsEffect());
    // Halfway in, the scale is 0.92 + 0.08 * 0.5 = 0.96; halfway out it is 1 - 0.04 * 0.5 = 0.98.
    // The opacity is 0.5 both times.
    if (m_opening)
        effect->set(kEnterScale + (1 - kEnterScale) * value, value);
    else
        effect->set(1 + (kLeaveScale - 1) * value, 1 - value);
    // The shade draws the card's shadow from the effect's values, so it has to repaint at each
    // step.
    if (m_shade)
        m_shade->update();
}

QRect SupportCorner::cardRect() const
{
    if (!m_panel)
        return {};
    return QRect(m_panel->pos()
                     + QPoint(SupportPanel::shadowRoom.left(), SupportPanel::shadowRoom.top()),
                 SupportPanel::cardSize);
}

QRegion SupportCorner::pointerRegion() const
{
    // A little beyond the circle, which grows under the pointer and wears the focus ring.
    const QRect circle = bubbleCircle().adjusted(-4, -4, 4, 4);
    QRegion region(circle, QRegion::Ellipse);
    // The dot's far edge lies about 30 from the bubble's centre, beyond the widened circle's 26,
    // so it needs an area of its own while it is drawn.
    if (const std::optional<QRectF> dot = asBubble(m_bubble)->dot())
        region += QRegion(dot->translated(m_bubble->pos()).toAlignedRect(), QRegion::Ellipse);
    if (m_panel) {
        // A pixel beyond the card's edge, so that its smoothed rim is not cut.
        QPainterPath card;
        card.addRoundedRect(QRectF(cardRect()).adjusted(-1, -1, 1, 1), SupportPanel::cardRadius + 1,
                            SupportPanel::cardRadius + 1);
        region += QRegion(card.toFillPolygon().toPolygon());
    }
    return region;
}

void SupportCorner::shapeChanged()
{
    // Many animation steps leave the region as it was; comparing first avoids setting an equal
    // mask each time.
    if (const QRegion region = pointerRegion(); region != mask())
        setMask(region);
    if (m_shade)
        m_shade->update();
}

void SupportCorner::adoptShade()
{
    QWidget *host = parentWidget();
    // Without a parent there is no sibling layer to paint in, so the shade goes.
    if (!host) {
        delete m_shade;
        m_shade = nullptr;
        return;
    }
    if (!m_shade) {
        m_shade = new CornerShade([this](QPainter &painter) { paintShadows(painter); }, host);
    } else if (m_shade->parentWidget() != host) {
        // Changing the parent hides a widget; followWithShade() below shows it again.
        m_shade->setParent(host);
    }
    followWithShade();
}

void SupportCorner::followWithShade()
{
    if (!m_shade)
        return;
    m_shade->setGeometry(geometry());
    // Asks whether the corner would show once its host does, so the answer also holds before the
    // window is on screen.
    m_shade->setVisible(isVisibleTo(parentWidget()));
    // Works only between siblings, which is why adoptShade() keeps the shade on the corner's own
    // parent.
    m_shade->stackUnder(this);
}

void SupportCorner::paintShadows(QPainter &painter) const
{
    if (m_panel && m_panel->isVisible()) {
        const auto *effect = static_cast<const ScaleFade *>(m_panel->graphicsEffect());
        painter.save();
        // Repeats the transform of ScaleFade::draw() with the anchor moved into the corner's
        // coordinates. The shade has the corner's geometry, so these are its coordinates too, and
        // the shadow stays with the moving card.
        const QPointF anchor = QPointF(m_panel->pos()) + effect->anchor();
        painter.setOpacity(effect->opacity());
        painter.translate(anchor);
        painter.scale(effect->scale(), effect->scale());
        painter.translate(-anchor);
        SupportPanel::paintShadow(painter, QRectF(cardRect()));
        painter.restore();
    }
    asBubble(m_bubble)->paintShadow(painter);
}

bool SupportCorner::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // A new parent needs more than a new position: the shade has to move to that parent or be
        // dropped.
        adoptShade();
        break;
    case QEvent::Move:
    case QEvent::ZOrderChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        followWithShade();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SupportCorner::reanchor()
{
    const QSize size = sizeHint();
    if (QWidget *host = parentWidget()) {
        // In a host of 800 by 600 the closed corner of 72 by 68 lands at 728, 532.
        setGeometry(
            QRect(QPoint(host->width() - size.width(), host->height() - size.height()), size));
        raise();
    } else {
        resize(size);
    }
    // If the size has not changed there is no resize event, so the children are placed here in any
    // case.
    layoutChildren();
}

void SupportCorner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
    followWithShade();
}

void SupportCorner::layoutChildren()
{
    // Measured from the bottom right, so the bubble keeps its place in the window as the corner
    // grows. Closed, the circle starts at 72 - 18 - 44 = 10 and 68 - 18 - 44 = 6, which puts the
    // bubble widget at 0, 0.
    const QRect circle(width() - padding - bubbleSide, height() - padding - bubbleSide, bubbleSide,
                       bubbleSide);
    m_bubble->move(circle.topLeft() - QPoint(kBubbleShadowRoom.left(), kBubbleShadowRoom.top()));
    if (m_panel) {
        // The card's right edge lines up with the bubble's, and its bottom lies 12 above it.
        const QPoint card(width() - padding - SupportPanel::cardSize.width(),
                          circle.top() - spacing - SupportPanel::cardSize.height());
        m_panel->move(card
                      - QPoint(SupportPanel::shadowRoom.left(), SupportPanel::shadowRoom.top()));
    }
    // The panel's shadow room reaches over the bubble, which therefore has to stay on top to
    // receive clicks.
    m_bubble->raise();
    shapeChanged();
}
