/*
 * Paints a step as a card that works as a button. The setters store their value, drop the picture
 * held in m_face and ask for a repaint, and paintEvent() hands draw() to m_face to make it.
 * Whatever else draw() comes to read needs the same drop() and update(). cardHeight() and draw()
 * share the header height, preview text and text style, so they have to change together. Sizes are
 * either the card's or the widget's, which is larger by `ring` on each side; setCardGeometry() and
 * cardRect() convert between them.
 */
#include "StepNode.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "Icons.h"
#include "KeyboardList.h"
#include "Paint.h"
#include "Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kPaddingX = 12;
constexpr qreal kPaddingY = 10;
constexpr qreal kSpacing = 6; // header to preview
constexpr qreal kHeaderSpacing = 8;
constexpr qreal kMinGap = 4; // before the counter
constexpr qreal kSymbolSize = 12;
constexpr qreal kMarkSize = 11.5;
constexpr qreal kRadius = 8;
constexpr qreal kRingRadius = 10;
constexpr qreal kRingWidth = 3;
constexpr int kPreviewLines = 2;
constexpr qreal kHoverBorder = 0.18;
constexpr qreal kBlockingBorder = 0.6;
constexpr qreal kEmptyMessageOpacity = 0.85;

const QFont &titleFont()
{
    // Built on first use and then kept, so no font is made during static initialisation, before
    // the application object exists.
    static const QFont font = Fonts::system(13, Fonts::Weight::Semibold);
    return font;
}

const QFont &counterFont()
{
    static const QFont font = Fonts::system(11.5);
    return font;
}

const QFont &previewFont()
{
    static const QFont font = Fonts::system(12);
    return font;
}

qreal headerHeight()
{
    return qMax(Paint::lineHeight(titleFont()), Icons::extent(kSymbolSize));
}

QString stepText(const CampaignStep &step)
{
    return (step.type == StepType::invite ? step.note : step.body).value_or(QString());
}

} // namespace

StepNode::StepNode(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    FocusRing::attach(this, {kRadius, [](const QWidget *control) {
                                 // A branch card reaches its column's edge.
                                 return KeyboardList::fitRing(
                                     control,
                                     QRectF(static_cast<const StepNode *>(control)->cardRect()));
                             }});
    KeyboardList::guardUnseen(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StepNode::setStep(const CampaignStep &step)
{
    if (step == m_step)
        return;
    // Typing past the first line changes nothing the card shows.
    const QString preview = previewText();
    const QString counter = noteCounter();
    const StepType type = m_step.type;
    // The old preview and counter are taken before this assignment because both methods read
    // m_step. The step is stored even when nothing visible changes, so step() returns the full
    // text. A longer note with the same first line alters only the counter, which repaints without
    // a new layout.
    m_step = step;
    if (step.type == type && previewText() == preview && noteCounter() == counter)
        return;
    changed(step.type != type || previewText() != preview);
}

void StepNode::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    setText(title);
    setAccessibleName(title);
    m_face.drop();
    update();
}

void StepNode::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_face.drop();
    update();
}

void StepNode::setBlocking(bool blocking)
{
    if (blocking == m_blocking)
        return;
    m_blocking = blocking;
    m_face.drop();
    update();
}

void StepNode::changed(bool resized)
{
    if (resized)
        updateGeometry();
    m_face.drop();
    update();
}

QString StepNode::previewText() const
{
    const QString text = stepText(m_step);
    // indexOf gives -1 for a text without a line break, and left(-1) returns the whole string. A
    // text that begins with a line break gives an empty preview.
    if (!text.isEmpty())
        return text.left(text.indexOf(u'\n'));
    switch (m_step.type) {
    case StepType::visit:
        return QStringLiteral("They see you looked at their profile.");
    case StepType::like:
        return QStringLiteral("Likes their newest post from the last 30 days.");
    case StepType::message:
        return QStringLiteral("Empty. Write the message.");
    case StepType::invite:
        break;
    }
    return {};
}

TextStyle StepNode::previewStyle() const
{
    return {.font = previewFont(),
            .color = previewColor(),
            .lines = kPreviewLines,
            .alignment = Qt::AlignLeft | Qt::AlignTop,
            .variables = true};
}

QColor StepNode::previewColor() const
{
    // Asks for the step's own text and not previewText(), which fills in a sentence for most empty
    // steps.
    if (!stepText(m_step).isEmpty())
        return Theme::text2();
    if (m_step.type == StepType::message)
        return Theme::withOpacity(Theme::red(), kEmptyMessageOpacity);
    return Theme::text3();
}

QString StepNode::noteCounter() const
{
    if (m_step.type != StepType::invite)
        return {};
    // An absent note and an empty one differ: the first reads "No note", the second counts 0
    // characters.
    if (!m_step.note)
        return QStringLiteral("No note");
    return QStringLiteral("Note · %1/%2")
        .arg(StepRules::characterCount(*m_step.note))
        .arg(StepRules::maxNoteLength);
}

QColor StepNode::borderColor() const
{
    if (m_selected)
        return Theme::blue();
    if (m_blocking)
        return Theme::withOpacity(Theme::red(), kBlockingBorder);
    if (m_hover)
        return Theme::withOpacity(Qt::white, kHoverBorder);
    return Theme::lineStrong();
}

int StepNode::cardHeight(int width) const
{
    qreal h = 2 * kPaddingY + headerHeight();
    const QString preview = previewText();
    // A request with no text shows no preview line; any other text, even blank, shows one.
    if (!(m_step.type == StepType::invite && stepText(m_step).isEmpty())) {
        // The text gets the card's width less the padding, so 300 leaves 276; qMax keeps it at 1
        // or more on very narrow cards. draw() repeats this condition and layout, and both must
        // agree or the preview no longer fits the height measured here.
        m_preview.layout(preview, previewStyle(), qMax<qreal>(1, width - 2 * kPaddingX));
        h += kSpacing + m_preview.height();
    }
    return qCeil(h);
}

int StepNode::heightForWidth(int width) const
{
    // Layouts ask for the widget's height, ring margins included: width 306 measures a card of
    // 300, and 6 is added to the result.
    return cardHeight(width - 2 * ring) + 2 * ring;
}

QSize StepNode::sizeHint() const
{
    const int width = 300 + 2 * ring;
    return {width, heightForWidth(width)};
}

void StepNode::setCardGeometry(const QRect &card)
{
    // The inverse of cardRect(): a card of 300 by 60 at (10, 10) gives a widget of 306 by 66 at
    // (7, 7), in which cardRect() starts at (3, 3).
    setGeometry(card.adjusted(-ring, -ring, ring, ring));
}

QRect StepNode::cardRect() const
{
    return rect().adjusted(ring, ring, -ring, -ring);
}

void StepNode::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter arrives with KeypadModifier, so that one is accepted. With Ctrl or Shift
    // held, neither Return nor Delete is taken here.
    const bool plain
        = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    if (KeyboardList::isMenuKey(event)) {
        // A key press has no pointer position, so the menu is requested at the card's middle. The
        // key is consumed even when the policy is not a custom menu.
        if (contextMenuPolicy() == Qt::CustomContextMenu)
            Q_EMIT customContextMenuRequested(cardRect().center());
        return;
    }
    // The guard lets the key through only to a card whose ring already showed.
    if (plain && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        Q_EMIT deleteRequested();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool StepNode::hitButton(const QPoint &pos) const
{
    // The ring margin belongs to the widget but takes no clicks.
    return cardRect().contains(pos);
}

void StepNode::paintEvent(QPaintEvent *)
{
    m_face.paint(this, [this](QPainter &painter) { draw(painter); });
}

void StepNode::draw(QPainter &painter)
{
    const QRectF card(cardRect());

    Paint::fillRounded(painter, card, kRadius, Theme::card());
    Paint::innerBorder(painter, card, kRadius, borderColor());
    if (m_selected) {
        // The ring's rectangle is 3 larger than the card on each side and its line is 3 wide,
        // which is why the widget needs the `ring` margin.
        Paint::innerBorder(painter, card.adjusted(-ring, -ring, ring, ring), kRingRadius,
                           Theme::blueWeak(), kRingWidth);
    }

    // Header: symbol, name, then the counter and the mark on the trailing side.
    const QRectF inner = card.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
    const qreal rowHeight = headerHeight();
    const QRectF row(inner.left(), inner.top(), inner.width(), rowHeight);
    const qreal side = Icons::extent(kSymbolSize);
    Icons::draw(painter, QRectF(row.left(), row.top() + (rowHeight - side) / 2, side, side),
                Icons::forStep(m_step.type), kSymbolSize, Theme::text2());
    // `right` moves left as the trailing parts are placed: the mark takes its width plus 8, the
    // counter its width plus 4, and the title gets what remains, never less than 0.
    qreal right = row.right();
    if (m_blocking) {
        const qreal mark = Icons::extent(kMarkSize);
        Icons::draw(painter, QRectF(right - mark, row.top() + (rowHeight - mark) / 2, mark, mark),
                    QStringLiteral("exclamationmark.circle"), kMarkSize, Theme::red());
        right -= mark + kHeaderSpacing;
    }
    if (const QString counter = noteCounter(); !counter.isEmpty()) {
        const qreal w = Fonts::tabularWidth(counterFont(), counter);
        painter.setPen(Theme::text3());
        Fonts::drawTabular(
            painter,
            QPointF(right - w, Paint::centredBaseline(counterFont(), row.top(), rowHeight)),
            counterFont(), counter);
        right -= w + kMinGap;
    }
    const qreal titleLeft = row.left() + side + kHeaderSpacing;
    Paint::textLine(painter,
                    QRectF(titleLeft, row.top(), qMax<qreal>(0, right - titleLeft), rowHeight),
                    titleFont(), Theme::text(), m_title);

    if (!(m_step.type == StepType::invite && stepText(m_step).isEmpty())) {
        m_preview.layout(previewText(), previewStyle(), qMax<qreal>(1, inner.width()));
        m_preview.draw(painter, QPointF(inner.left(), row.bottom() + kSpacing));
    }
}

void StepNode::enterEvent(QEnterEvent *)
{
    m_hover = true;
    // Hover enters the held picture through borderColor(), so update() alone would not be enough.
    m_face.drop();
    update();
}

void StepNode::leaveEvent(QEvent *)
{
    m_hover = false;
    m_face.drop();
    update();
}
