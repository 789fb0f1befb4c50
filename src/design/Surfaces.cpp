/*
 * Provides card and glass frames, and a style that gives stock push buttons a bordered or a
 * prominent look. A frame paints its ground beneath the content, while a child overlay paints the
 * border on top, so the overlay must be kept at the frame's size and above its siblings. The free
 * functions wrap content in a frame or restyle buttons, and buttons of one look share one style
 * object.
 */
#include "Surfaces.h"

#include "Fonts.h"
#include "KeyboardFocus.h"
#include "Paint.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr qreal kCardBorder = 1;
constexpr qreal kGlassBorder = 0.5;
constexpr qreal kGlassBorderOpacity = 0.25;
// The stand-in for the system's translucent material: the card colour, let through a little.
constexpr qreal kMaterialOpacity = 0.78;

constexpr int kButtonHeight = 28;
constexpr qreal kButtonRadius = 6;
constexpr qreal kButtonPadding = 12;
constexpr qreal kButtonTextSize = 13;
constexpr qreal kButtonSymbolGap = 6;
constexpr qreal kDisabledOpacity = 0.4;

// Paints on top of the content, so the border lies over whatever the content draws.
class BorderOverlay : public QWidget
{
public:
    // Being the frame's child, the overlay is deleted with it, so the frame pointer stays good for
    // the overlay's lifetime.
    explicit BorderOverlay(SurfaceFrame *frame)
        : QWidget(frame)
        , m_frame(frame)
    {
        // The overlay covers the whole content and would otherwise take the clicks meant for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        SurfaceFrame::paintBorder(painter, m_frame->kind(), rect(), m_frame->cornerRadius());
    }

private:
    SurfaceFrame *m_frame;
};

// Draws stock buttons in one of our bordered looks instead of the desktop style's own, and sizes
// them for it; everything else comes from the application's style.
class SurfaceButtonStyle : public QProxyStyle
{
public:
    enum class Kind { Bordered, Prominent };

    explicit SurfaceButtonStyle(Kind kind)
        : m_kind(kind)
    { }

    static SurfaceButtonStyle *instance(Kind kind)
    {
        // Owned by the application, so it outlives every button that uses it.
        static QPointer<SurfaceButtonStyle> styles[2];
        // The guarded pointer turns null once the application has deleted the style, so a later
        // call builds a new one instead of returning a dangling pointer.
        QPointer<SurfaceButtonStyle> &slot = styles[kind == Kind::Bordered ? 0 : 1];
        if (!slot) {
            slot = new SurfaceButtonStyle(kind);
            slot->setParent(qApp);
        }
        return slot;
    }

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        // Hover tracking makes the button repaint when the pointer enters or leaves, which the
        // hover colours in drawControl rely on.
        widget->setAttribute(Qt::WA_Hover);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (type != CT_PushButton || !button)
            return QProxyStyle::sizeFromContents(type, option, contents, widget);
        const QFont font
            = widget ? widget->font() : Fonts::system(kButtonTextSize, Fonts::Weight::Medium);
        // Measured without the mnemonic marks, as drawControl draws it. A title 40 wide with a
        // 16-wide icon gives 40 + 16 + 6 + 2 * 12 = 86.
        qreal width = Paint::textWidth(font, label(button->text));
        if (!button->icon.isNull())
            width += button->iconSize.width() + kButtonSymbolGap;
        return {qCeil(width + 2 * kButtonPadding), kButtonHeight};
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (element != CE_PushButton || !button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool enabled = option->state & State_Enabled;
        // A checked button looks the same as one held down. A disabled button shows neither the
        // pressed nor the hover colour, just the lowered opacity.
        const bool pressed = enabled && (option->state & (State_Sunken | State_On));
        const bool hover = enabled && (option->state & State_MouseOver);
        painter->setOpacity(enabled ? 1.0 : kDisabledOpacity);
        const QRectF shape = option->rect;
        QColor text = Theme::text();
        if (m_kind == Kind::Prominent) {
            Paint::fillRounded(*painter, shape, kButtonRadius,
                               pressed     ? Theme::bluePressed()
                                   : hover ? Theme::blueHover()
                                           : Theme::blue());
            text = Qt::white;
        } else {
            Paint::fillRounded(*painter, shape, kButtonRadius,
                               pressed     ? Theme::card()
                                   : hover ? Theme::bg4()
                                           : Theme::selected());
            Paint::innerBorder(*painter, shape, kButtonRadius, Theme::lineStrong());
        }
        // Focus alone is not enough: the ring also needs fromKeyboard() to hold.
        if ((option->state & State_HasFocus) && KeyboardFocus::shared().fromKeyboard())
            Paint::focusRingInside(*painter, shape, kButtonRadius);

        const QFont font
            = widget ? widget->font() : Fonts::system(kButtonTextSize, Fonts::Weight::Medium);
        const QString title = label(button->text);
        const QSize iconSize = button->icon.isNull() ? QSize() : button->iconSize;
        const qreal content = Paint::textWidth(font, title)
            + (iconSize.isEmpty() ? 0 : iconSize.width() + kButtonSymbolGap);
        // Icon and title are centred as one block but start no closer to the edge than the
        // padding. In a width of 100, content of 60 starts at 20, while content of 90 would start
        // at 5 and is moved to 12.
        qreal x = shape.left() + qMax(kButtonPadding, (shape.width() - content) / 2);
        if (!iconSize.isEmpty()) {
            button->icon.paint(painter,
                               QRect(int(x), int(shape.center().y() - iconSize.height() / 2.0),
                                     iconSize.width(), iconSize.height()));
            x += iconSize.width() + kButtonSymbolGap;
        }
        // The box reaches one unit into the right padding, which gives a title in a button of
        // exactly the hinted width a little slack.
        Paint::textLine(
            *painter,
            QRectF(x, shape.top(), shape.right() - x - kButtonPadding + 1, shape.height()), font,
            text, title);
        painter->restore();
    }

private:
    // Stock buttons mark a mnemonic with "&"; "&&" is a literal ampersand.
    static QString label(const QString &text)
    {
        // The character after an ampersand is copied without being looked at, so "&Save" gives
        // "Save" and "A && B" gives "A & B". An ampersand at the very end has nothing to mark and
        // is kept.
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            out += text.at(i);
        }
        return out;
    }

    Kind m_kind;
};

void restyle(QAbstractButton *button, SurfaceButtonStyle::Kind kind)
{
    if (!button)
        return;
    button->setFont(Fonts::system(kButtonTextSize, Fonts::Weight::Medium));
    // setStyle takes no ownership, which is what lets many buttons share the instance.
    button->setStyle(SurfaceButtonStyle::instance(kind));
    button->updateGeometry();
}

} // namespace

SurfaceFrame::SurfaceFrame(Kind kind, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_radius(cornerRadius)
{
    // The overlay stays out of the layout, which would otherwise give it a place of its own beside
    // the content instead of on top of it.
    m_border = new BorderOverlay(this);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
}

void SurfaceFrame::setContent(QWidget *content)
{
    if (content == m_content)
        return;
    // The replaced widget just leaves the layout: it remains a child of the frame and is not
    // deleted here. Null content leaves an empty surface.
    if (m_content)
        layout()->removeWidget(m_content);
    m_content = content;
    if (content)
        layout()->addWidget(content);
    m_border->raise();
}

void SurfaceFrame::paintGround(QPainter &painter, Kind kind, const QRectF &shape, qreal radius)
{
    Paint::fillRounded(painter, shape, radius,
                       kind == Kind::Card ? Theme::card()
                                          : Theme::withOpacity(Theme::card(), kMaterialOpacity));
}

void SurfaceFrame::paintBorder(QPainter &painter, Kind kind, const QRectF &shape, qreal radius)
{
    if (kind == Kind::Card)
        Paint::innerBorder(painter, shape, radius, Theme::line(), kCardBorder);
    else
        Paint::innerBorder(painter, shape, radius,
                           Theme::withOpacity(Qt::white, kGlassBorderOpacity), kGlassBorder);
}

void SurfaceFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGround(painter, m_kind, rect(), m_radius);
}

void SurfaceFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the overlay, so its size has to follow the frame by hand.
    m_border->setGeometry(rect());
}

// The overlay's own added event arrives while the constructor is still creating it, before
// m_border is assigned, hence the null check.
void SurfaceFrame::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Content added later must not cover the border.
    if (event->added() && m_border && event->child() != m_border && event->child()->isWidgetType())
        m_border->raise();
}

// The returned frame has no parent, so the caller has to place it in a layout or delete it. The
// content becomes its child and goes with it.
SurfaceFrame *veltoCard(QWidget *content, qreal cornerRadius)
{
    auto *frame = new SurfaceFrame(SurfaceFrame::Kind::Card, cornerRadius);
    frame->setContent(content);
    return frame;
}

SurfaceFrame *veltoGlass(QWidget *content, qreal cornerRadius, std::optional<QColor> tint,
                         bool interactive)
{
    Q_UNUSED(tint)
    Q_UNUSED(interactive)
    auto *frame = new SurfaceFrame(SurfaceFrame::Kind::Glass, cornerRadius);
    frame->setContent(content);
    return frame;
}

void veltoGlassButton(QWidget *buttonOrGroup)
{
    if (auto *button = qobject_cast<QAbstractButton *>(buttonOrGroup)) {
        restyle(button, SurfaceButtonStyle::Kind::Bordered);
        return;
    }
    if (!buttonOrGroup)
        return;
    // The search goes through nested children too, but just those present now; buttons added later
    // keep their look. Check boxes and the like get the font, while their drawing falls through to
    // the base style.
    const auto buttons = buttonOrGroup->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons)
        restyle(button, SurfaceButtonStyle::Kind::Bordered);
}

void veltoProminentButton(QAbstractButton *button)
{
    restyle(button, SurfaceButtonStyle::Kind::Prominent);
}
