#include "WelcomeTour.h"

#include "Accessibility.h"
#include "BlueButton.h"
#include "Clock.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "FrameTicker.h"
#include "GhostButton.h"
#include "Motion.h"
#include "Paint.h"
#include "Shadow.h"
#include "TextLayout.h"
#include "Theme.h"
#include "TourScene.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QShortcut>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <chrono>

namespace {

// The card.
constexpr qreal cardRadius = 18;
constexpr qreal shadowBlur = 40;
constexpr qreal shadowDrop = 20;
constexpr qreal shadowOpacity = 0.5;
constexpr qreal backdropOpacity = 0.55;
constexpr qreal closedScale = 0.96;
constexpr Tween::Spring openSpring{0.45, 0.82};
constexpr double closeSeconds = 0.22;

// The scene area.
constexpr qreal glowRadius = 320;
constexpr qreal glowOpacity = 0.22;
constexpr qreal slide = 40;
constexpr Tween::Spring pageSpring{0.5, 0.88};
// Beats of the shared frame ticker per frame. A page turn and the card's fades run at 30 frames
// a second, which shows them as smoothly as 60; a scene's own glides are slow and short, and
// 20 show them as smoothly at two thirds of the cost of a tour left open.
constexpr int turnBeats = 2;
constexpr int glideBeats = 3;

// The text block and the control bar.
constexpr qreal textSide = 28;
constexpr qreal textAbove = 22;
constexpr qreal textSpacing = 8;
constexpr qreal textLeastHeight = 92;
constexpr qreal bodyLineSpacing = 2;
constexpr int barAbove = 18;
constexpr int barBelow = 22;
constexpr int barSpacing = 10;
constexpr qreal dotSide = 6;
constexpr qreal dotCurrent = 16;
constexpr qreal dotSpacing = 6;
constexpr qreal dotsHeight = 16; // a little taller than the capsules, for the pointer
constexpr int skipTrailing = 6;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

QFont titleFont()
{
    return Fonts::tracked(19, -0.3, Fonts::Weight::Bold);
}

QFont bodyFont()
{
    return Fonts::system(13.5);
}

// Text wrapped to `width`, each line `extra` below the one before beyond the font's own line
// height; draws it at `topLeft` when a painter is given, and returns its height.
qreal paragraph(QPainter *painter, QPointF topLeft, const QFont &font, const QColor &color,
                const QString &text, qreal width, qreal extra)
{
    TextStyle style = TextStyle::block(font, color);
    style.lineSpacing = extra;
    TextLayout layout;
    layout.layout(text, style, width);
    if (painter)
        layout.draw(*painter, topLeft);
    return layout.height();
}

// Calls `onDone` `ms` later on the shared Clock, whatever has become of the tour by then.
QCoro::Task<> callLater(std::chrono::milliseconds ms, std::function<void()> onDone)
{
    co_await Clock::shared().sleep(ms);
    if (onDone)
        onDone();
}

// A part of the card drawn by the tour itself.
class PaintedPart : public QWidget
{
public:
    using Draw = std::function<void(QPainter &, const QRectF &)>;
    using Press = std::function<void(QPointF)>;

    PaintedPart(Draw paint, QWidget *parent, Press press = {})
        : QWidget(parent)
        , m_paint(std::move(paint))
        , m_press(std::move(press))
    {
        if (m_press)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_press) {
            QWidget::mousePressEvent(event);
            return;
        }
        event->accept();
        if (event->button() == Qt::LeftButton)
            m_press(event->position());
    }

private:
    Draw m_paint;
    Press m_press;
};

// A button that is only its words.
class PlainTextButton : public QAbstractButton
{
public:
    PlainTextButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setFont(Fonts::system(13));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        FocusRing::attach(this, 3);
    }

    QSize sizeHint() const override
    {
        return QSize(qCeil(Paint::textWidth(font(), text())) + skipTrailing,
                     qCeil(Paint::lineHeight(font())) + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Paint::textLine(painter, QRectF(rect()).adjusted(0, 0, -skipTrailing, 0), font(),
                        isDown() ? Theme::text2() : Theme::text3(), text());
    }
};

} // namespace

// The card's surface, and its entrance and exit: it grows from 0.96 while it fades in.
class TourCardLook : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setLook(qreal scale, qreal opacity)
    {
        if (scale == m_scale && opacity == m_opacity)
            return;
        m_scale = scale;
        m_opacity = opacity;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        if (m_opacity <= 0)
            return;
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset);
        const QRectF box(offset, picture.deviceIndependentSize());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setOpacity(m_opacity);
        painter->translate(box.center());
        painter->scale(m_scale, m_scale);
        painter->translate(-box.center());
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    qreal m_scale = 1;
    qreal m_opacity = 1;
};

namespace {

// The card widget: its shadow around it and its ground, with the border drawn over the content.
class CardFrame : public QWidget
{
public:
    static QMargins margins()
    {
        const int reach = qCeil(Shadow::reach(shadowBlur));
        return QMargins(reach, reach + int(shadowDrop), reach, reach + int(shadowDrop));
    }

    explicit CardFrame(QWidget *parent)
        : QWidget(parent)
    {
        m_border = new PaintedPart(
            [this](QPainter &painter, const QRectF &) {
                paintBorder(painter, QPointF(0, -m_borderTop));
            },
            this);
        m_border->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    [[nodiscard]] QRectF face() const { return QRectF(rect()).marginsRemoved(margins()); }
    // The border over the content leaves out the face's top `top` pixels, whose content draws
    // that part itself: a widget over moving content makes Qt repaint all that lies beneath.
    void setBorderTop(int top)
    {
        m_borderTop = top;
        placeBorder();
    }
    // The border, the face's top-left at `faceTopLeft`.
    void paintBorder(QPainter &painter, QPointF faceTopLeft) const
    {
        Paint::innerBorder(painter, QRectF(faceTopLeft, face().size()), cardRadius,
                           Theme::lineStrong());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Shadow::paint(painter, face(), cardRadius, Theme::withOpacity(Qt::black, shadowOpacity),
                      shadowBlur, QPointF(0, shadowDrop));
        Paint::fillRounded(painter, face(), cardRadius, Theme::card());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeBorder();
    }
    void childEvent(QChildEvent *event) override
    {
        QWidget::childEvent(event);
        if (event->added() && m_border)
            m_border->raise();
    }

private:
    void placeBorder()
    {
        m_border->setGeometry(face().toRect().adjusted(0, m_borderTop, 0, 0));
        m_border->raise();
    }

    QWidget *m_border = nullptr;
    int m_borderTop = 0;
};

} // namespace

const QList<WelcomeTour::Page> &WelcomeTour::pages()
{
    static const QList<Page> pages{
        {QStringLiteral("Campaigns run for you"),
         QStringLiteral("A visit, a like, a connection request, then your messages. Velto sends "
                        "them from your own LinkedIn, inside your hours, a few minutes apart.")},
        {QStringLiteral("Add people any way you like"),
         QStringLiteral("A file, pasted links, the people on a post, a LinkedIn or Sales "
                        "Navigator search, your connections or your Velto leads.")},
        {QStringLiteral("Replies land in your Inbox"),
         QStringLiteral("When someone answers, their follow-ups stop and the conversation is "
                        "here. Answer from your computer; it sends from your LinkedIn.")},
        {QStringLiteral("Careful by default"),
         QStringLiteral("It starts slowly in the first week and stays under LinkedIn's limits. "
                        "Pause one campaign or everything, any time.")},
    };
    return pages;
}

WelcomeTour::WelcomeTour(std::function<void()> onDone, QWidget *parent)
    : QWidget(parent)
    , m_onDone(std::move(onDone))
{
    setFocusPolicy(Qt::StrongFocus);
    connect(&Motion::shared(), &Motion::reducedChanged, this, &WelcomeTour::step);
    buildCard();

    // Return is the blue button's, Escape leaves from every page, the last one included.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &WelcomeTour::dismiss);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, m_next, &QAbstractButton::click);
    }

    m_dotsOn[0].jumpTo(1);
    m_scene = TourScene::forPage(0, FrameTicker::nowMs());
    m_scene->advance(FrameTicker::nowMs(), reduced());
    showPage();
}

WelcomeTour::~WelcomeTour()
{
    giveFocusBack();
}

void WelcomeTour::buildCard()
{
    auto *card = new CardFrame(this);
    m_card = card;
    setCardLook(closedScale, 0);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(CardFrame::margins());
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);

    // The scene area in parts: the two squares under the card's rounded top corners, and the
    // rest (the strip between them and the body below), which is opaque while the card is at
    // rest, so that a scene's motion repaints nothing beneath the card (see syncStageBody()).
    m_stage = new QWidget(card);
    // The scene pictures what the page says in words.
    Accessibility::describe(m_stage, {.hidden = true});
    m_stage->setObjectName(QStringLiteral("stage"));
    m_stage->setFixedSize(int(cardWidth), int(sceneHeight));
    constexpr int corner = int(cardRadius);
    const auto part = [this](const QRect &place, bool rounded) {
        auto *widget = new PaintedPart(
            [this, place, rounded](QPainter &painter, const QRectF &) {
                paintStage(painter, QRectF(-place.topLeft(), QSizeF(cardWidth, sceneHeight)),
                           rounded);
            },
            m_stage);
        widget->setGeometry(place);
        return widget;
    };
    m_stageCorners[0] = part(QRect(0, 0, corner, corner), true);
    m_stageCorners[1] = part(QRect(int(cardWidth) - corner, 0, corner, corner), true);
    m_stageOpaque[0] = part(QRect(corner, 0, int(cardWidth) - 2 * corner, corner), false);
    m_stageOpaque[1] = part(QRect(0, corner, int(cardWidth), int(sceneHeight) - corner), false);
    card->setBorderTop(int(sceneHeight));
    column->addWidget(m_stage);

    m_text = new PaintedPart(
        [this](QPainter &painter, const QRectF &area) { paintText(painter, area); }, card);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFixedWidth(int(cardWidth));
    // The page's words are painted: a reader gets them from here, the title first.
    Accessibility::describe(m_text,
                            {.role = QAccessible::StaticText,
                             .name = [this] { return pages()[m_page].title; },
                             .description = [this] { return pages()[m_page].body; }});
    column->addWidget(m_text);

    auto *bar = new QWidget(card);
    bar->setFixedWidth(int(cardWidth));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(int(textSide), barAbove, int(textSide), barBelow);
    row->setSpacing(barSpacing);
    m_dots = new PaintedPart(
        [this](QPainter &painter, const QRectF &area) { paintDots(painter, area); }, bar,
        [this](QPointF at) { pressDots(at); });
    m_dots->setFixedSize(int(dotCurrent + (pages().size() - 1) * (dotSide + dotSpacing)),
                         int(dotsHeight));
    Accessibility::describe(
        m_dots, {.role = QAccessible::StaticText, .name = [this] {
                     return QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(pages().size());
                 }});
    row->addWidget(m_dots, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_skip = new PlainTextButton(QStringLiteral("Skip"), bar);
    connect(m_skip, &QAbstractButton::clicked, this, &WelcomeTour::dismiss);
    row->addWidget(m_skip, 0, Qt::AlignVCenter);
    m_back = new GhostButton(QStringLiteral("Back"), QString(), Theme::text(), bar);
    connect(m_back, &QAbstractButton::clicked, this, [this] { go(m_page - 1); });
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    m_next = new BlueButton(QStringLiteral("Next"), QStringLiteral("arrow.right"), QString(), bar);
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        if (m_page + 1 < pages().size())
            go(m_page + 1);
        else
            dismiss();
    });
    row->addWidget(m_next, 0, Qt::AlignVCenter);
    column->addWidget(bar);
    card->installEventFilter(this);
}

bool WelcomeTour::reduced() const
{
    return Motion::reduce();
}

void WelcomeTour::go(int index)
{
    if (index < 0 || index >= pages().size() || index == m_page)
        return;
    const qint64 nowMs = FrameTicker::nowMs();
    const double t = double(nowMs) / 1000.0;
    m_forward = m_page < index;
    m_fromPage = m_page;
    m_page = index;
    // A change in mid-flight starts afresh from the page that was arriving.
    m_leaving = std::move(m_scene);
    m_scene = TourScene::forPage(index, nowMs);
    m_scene->advance(nowMs, reduced());
    for (int i = 0; i < 4; ++i) {
        if (reduced())
            m_dotsOn[i].jumpTo(i == index ? 1 : 0);
        else
            m_dotsOn[i].animateTo(i == index ? 1 : 0, t, pageSpring);
    }
    m_turn.jumpTo(0);
    if (reduced())
        m_turn.jumpTo(1);
    else
        m_turn.animateTo(1, t, pageSpring);
    showPage();
}

void WelcomeTour::showPage()
{
    Accessibility::notify(m_text, QAccessible::NameChanged);
    Accessibility::notify(m_text, QAccessible::DescriptionChanged);
    Accessibility::notify(m_dots, QAccessible::NameChanged);
    const bool last = m_page + 1 == pages().size();
    m_skip->setVisible(!last);
    m_back->setVisible(m_page > 0);
    m_next->setTitle(last ? QStringLiteral("Get started") : QStringLiteral("Next"));
    m_next->setSymbol(last ? QString() : QStringLiteral("arrow.right"));
    m_text->setFixedHeight(int(std::ceil(std::max(textHeight(m_page), textHeight(m_fromPage)))));
    updateStage();
    m_text->update();
    m_dots->update();
    step();
}

void WelcomeTour::dismiss()
{
    const double t = FrameTicker::now();
    if (reduced())
        m_shown.jumpTo(0);
    else
        m_shown.animateTo(0, t, Tween::Ease{closeSeconds, Tween::easeOut()});
    callLater(std::chrono::milliseconds(closeMs), m_onDone);
    step();
}

void WelcomeTour::step()
{
    const qint64 nowMs = FrameTicker::nowMs();
    const double t = double(nowMs) / 1000.0;
    const bool still = reduced();
    // A scene that glides to its new frame repaints where it moves (below); one that jumps
    // there, all of it.
    if (m_scene && m_scene->advance(nowMs, still) && still)
        updateStage();
    if (m_scene && !still)
        FrameTicker::shared().wakeAt(this, m_scene->loop().nextFrameAt(nowMs), [this] { step(); });
    else
        FrameTicker::shared().cancelWake(this);
    if (m_leaving && !m_turn.movingAt(t))
        m_leaving.reset();

    const bool turning = m_turn.movingAt(t)
        || std::any_of(std::begin(m_dotsOn), std::end(m_dotsOn),
                       [t](const Tween &dot) { return dot.movingAt(t); });
    const bool sceneMoves = m_scene && m_scene->movesAt(t);
    const bool fading = m_shown.movingAt(t);
    const bool moving = turning || sceneMoves || fading;

    const double shown = m_shown.valueAt(t);
    setCardLook(closedScale + (1 - closedScale) * shown, clamp01(shown));
    syncStageBody();
    // Only what moves is drawn again, and once more after it stops, so that it rests at its end.
    if (fading || m_wasFading)
        update();
    // Asked on every beat, as the scene counts on it to know what has ended since.
    const QRegion damage = m_scene ? m_scene->damage(t) : QRegion();
    if (turning || m_wasTurning) {
        m_text->update();
        m_dots->update();
        updateStage();
    } else {
        // A scene resting in its place: only where its motions lie.
        updateStage(damage);
    }
    m_wasFading = fading;
    m_wasTurning = turning;
    if (moving && isVisible()) {
        const int every = turning || fading ? turnBeats : glideBeats;
        if (FrameTicker::shared().every(this) != every)
            FrameTicker::shared().join(this, every, [this] { step(); });
    } else {
        FrameTicker::shared().leave(this);
    }
}

// The card has its look only while it is not at rest: Qt repaints everything beneath any widget
// drawn through an effect, enabled or not, whenever that widget changes.
void WelcomeTour::setCardLook(qreal scale, qreal opacity)
{
    if (scale == 1 && opacity >= 1) {
        if (m_look) {
            m_card->setGraphicsEffect(nullptr); // deletes it
            m_look = nullptr;
            m_card->update();
        }
        return;
    }
    if (!m_look) {
        m_look = new TourCardLook(m_card);
        m_card->setGraphicsEffect(m_look);
    }
    m_look->setLook(scale, opacity);
}

// Qt leaves the area of an opaque widget to that widget alone. While the card fades and scales,
// what shows there is the card's picture, which only the effect draws: an opaque body would
// leave a hole until its own next repaint.
void WelcomeTour::syncStageBody()
{
    const bool atRest = !m_look;
    for (QWidget *part : m_stageOpaque) {
        if (part->testAttribute(Qt::WA_OpaquePaintEvent) == atRest)
            continue;
        part->setAttribute(Qt::WA_OpaquePaintEvent, atRest);
        part->update();
    }
}

// The scenes stay out of the rounded corners (a test holds them to it), so their motion repaints
// the opaque parts alone and never what lies under the corners.
void WelcomeTour::updateStage()
{
    for (QWidget *part : m_stageOpaque)
        part->update();
}

void WelcomeTour::updateStage(const QRegion &region)
{
    if (region.isEmpty())
        return;
    for (QWidget *part : m_stageOpaque) {
        const QRegion inPart = region.translated(-part->pos()) & part->rect();
        if (!inPart.isEmpty())
            part->update(inPart);
    }
}

bool WelcomeTour::isAnimating() const
{
    return FrameTicker::shared().hasJoined(this);
}

bool WelcomeTour::hasPendingWake() const
{
    return FrameTicker::shared().hasWake(this);
}

void WelcomeTour::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeCard();
    if (!m_opened) {
        m_opened = true;
        m_focusBefore = window() ? window()->focusWidget() : nullptr;
        if (reduced())
            m_shown.jumpTo(1);
        else
            m_shown.animateTo(1, FrameTicker::now(), openSpring);
        setFocus(Qt::OtherFocusReason);
    } else if (!holdsFocus()) {
        // Back with its window: the keys are the tour's for as long as it is open.
        setFocus(Qt::OtherFocusReason);
    }
    step();
}

void WelcomeTour::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    FrameTicker::shared().leave(this);
    // Only a tour hidden by itself gives the keyboard back: one hidden with its window keeps it,
    // so that the window's focus comes back into the tour when it is shown again.
    if (isHidden())
        giveFocusBack();
}

bool WelcomeTour::holdsFocus() const
{
    const QWidget *focus = window() ? window()->focusWidget() : nullptr;
    return focus && (focus == this || isAncestorOf(focus));
}

// The keyboard goes back where it was, unless it has moved on meanwhile.
void WelcomeTour::giveFocusBack()
{
    const QWidget *focus = window() ? window()->focusWidget() : nullptr;
    if (m_focusBefore && (!focus || holdsFocus()))
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void WelcomeTour::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

bool WelcomeTour::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && event->type() == QEvent::Resize)
        placeCard();
    return QWidget::eventFilter(watched, event);
}

void WelcomeTour::placeCard()
{
    const QSize size = m_card->sizeHint();
    m_card->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void WelcomeTour::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double shown = clamp01(m_shown.valueAt(FrameTicker::now()));
    painter.fillRect(rect(), Theme::withOpacity(Qt::black, backdropOpacity * shown));
}

void WelcomeTour::mousePressEvent(QMouseEvent *event)
{
    // The backdrop keeps clicks from the window beneath and does not close the tour.
    event->accept();
}

void WelcomeTour::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

bool WelcomeTour::focusNextPrevChild(bool next)
{
    // Tab goes round the tour's own controls, never to the window beneath.
    QList<QWidget *> chain;
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (widget->isVisibleTo(this) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus))
            chain.append(widget);
    }
    if (chain.isEmpty())
        return true;
    const int at = int(chain.indexOf(focusWidget()));
    const int count = int(chain.size());
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QRectF WelcomeTour::dotRect(int index) const
{
    const double t = FrameTicker::now();
    qreal x = 0;
    for (int i = 0; i < pages().size(); ++i) {
        const qreal width = dotSide + (dotCurrent - dotSide) * m_dotsOn[i].valueAt(t);
        if (i == index)
            return QRectF(x, (dotsHeight - dotSide) / 2, width, dotSide);
        x += width + dotSpacing;
    }
    return {};
}

void WelcomeTour::paintDots(QPainter &painter, const QRectF &)
{
    const double t = FrameTicker::now();
    for (int i = 0; i < pages().size(); ++i) {
        const double on = clamp01(m_dotsOn[i].valueAt(t));
        const QRectF capsule = dotRect(i);
        Paint::fillRounded(painter, capsule, capsule.height() / 2,
                           TourScene::blend(Theme::text4(), Theme::text(), on));
    }
}

void WelcomeTour::pressDots(QPointF at)
{
    // Each capsule answers for half the gap on either side of it.
    for (int i = 0; i < pages().size(); ++i) {
        const QRectF capsule = dotRect(i);
        if (at.x() < capsule.right() + dotSpacing / 2) {
            go(i);
            return;
        }
    }
}

qreal WelcomeTour::textHeight(int page) const
{
    const Page &shown = pages()[page];
    const qreal width = cardWidth - 2 * textSide;
    const qreal content = paragraph(nullptr, {}, titleFont(), {}, shown.title, width, 0)
        + textSpacing + paragraph(nullptr, {}, bodyFont(), {}, shown.body, width, bodyLineSpacing);
    return textAbove + std::max(textLeastHeight, content);
}

void WelcomeTour::paintText(QPainter &painter, const QRectF &area)
{
    const double turn = clamp01(m_turn.valueAt(FrameTicker::now()));
    const qreal width = area.width() - 2 * textSide;
    const auto block = [&](int page, qreal opacity) {
        if (opacity <= 0)
            return;
        const Page &shown = pages()[page];
        painter.save();
        painter.setOpacity(opacity);
        const QPointF at(area.left() + textSide, area.top() + textAbove);
        const qreal title
            = paragraph(&painter, at, titleFont(), Theme::text(), shown.title, width, 0);
        paragraph(&painter, at + QPointF(0, title + textSpacing), bodyFont(), Theme::text2(),
                  shown.body, width, bodyLineSpacing);
        painter.restore();
    };
    if (turn < 1 && m_fromPage != m_page)
        block(m_fromPage, 1 - turn);
    block(m_page, turn);
}

void WelcomeTour::paintStage(QPainter &painter, const QRectF &area, bool rounded)
{
    // The card's rounded top corners clip the scene area.
    if (rounded) {
        QPainterPath clip;
        clip.addRoundedRect(area.adjusted(0, 0, 0, cardRadius * 2), cardRadius, cardRadius);
        painter.setClipPath(clip);
    }

    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (m_stageGround.deviceIndependentSize() != area.size()
        || m_stageGround.devicePixelRatio() != dpr) {
        m_stageGround = QPixmap((area.size() * dpr).toSize());
        m_stageGround.setDevicePixelRatio(dpr);
        QPainter ground(&m_stageGround);
        const QRectF box(QPointF(0, 0), area.size());
        ground.fillRect(box, Theme::bg0());
        QRadialGradient glow(QPointF(box.center().x(), 0), glowRadius);
        glow.setColorAt(0, Theme::withOpacity(Theme::blue(), glowOpacity));
        glow.setColorAt(1, Theme::withOpacity(Theme::blue(), 0));
        ground.fillRect(box, glow);
        QLinearGradient fade(QPointF(0, box.center().y()), QPointF(0, box.bottom()));
        fade.setColorAt(0, Theme::withOpacity(Theme::card(), 0));
        fade.setColorAt(1, Theme::card());
        ground.fillRect(box, fade);
    }
    painter.drawPixmap(area.topLeft(), m_stageGround);

    const double t = FrameTicker::now();
    const double turn = m_turn.valueAt(t);
    const qreal direction = m_forward ? 1 : -1;
    if (m_leaving && turn < 1) {
        painter.save();
        painter.setOpacity(clamp01(1 - turn));
        painter.translate(-direction * slide * turn, 0);
        m_leaving->paint(painter, area, t);
        painter.restore();
    }
    if (m_scene) {
        painter.save();
        painter.setOpacity(clamp01(turn));
        painter.translate(direction * slide * (1 - turn), 0);
        m_scene->paint(painter, area, t);
        painter.restore();
    }
    // The card's border over the scene area (the card's own leaves it out), unclipped as there.
    // Beside the corners it is straight lines along the edges: whole pixels, filled as such
    // rather than stroking the whole rounded outline for each part.
    painter.setClipping(false);
    const auto *card = static_cast<const CardFrame *>(m_card);
    if (rounded) {
        card->paintBorder(painter, area.topLeft());
        return;
    }
    const QRectF face(area.topLeft(), card->face().size());
    const QColor line = Theme::lineStrong();
    painter.fillRect(
        QRectF(face.left(), face.top() + cardRadius, 1, face.height() - 2 * cardRadius), line);
    painter.fillRect(
        QRectF(face.right() - 1, face.top() + cardRadius, 1, face.height() - 2 * cardRadius), line);
    painter.fillRect(QRectF(face.left() + cardRadius, face.top(), face.width() - 2 * cardRadius, 1),
                     line);
}
