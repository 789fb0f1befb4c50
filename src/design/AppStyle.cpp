/*
 * Wraps Qt's Fusion style and replaces the look of scroll bars, menus, push buttons, pickers,
 * focus rings and tooltips, passing what it does not handle to the base. Polishing prepares a
 * widget first: a scroll bar gets a ScrollIndicator child, whose opacity is read back whenever the
 * bar is painted. Sizing and drawing share the constants below, so the columns and padding
 * reserved for a menu item are the ones its painting walks through. An event filter on the
 * application follows the Alt key, and styleHint() turns that state into the underlines menu
 * painting asks for.
 */
#include "AppStyle.h"

#include "Animation.h"
#include "Fonts.h"
#include "Icons.h"
#include "KeyboardFocus.h"
#include "LazyIcon.h"
#include "Paint.h"
#include "SystemLook.h"
#include "Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QtMath>

namespace {

// Scroll indicators.
constexpr qreal kIndicatorInset = 2;
constexpr qreal kIndicatorOpacity = 0.28;
constexpr qreal kIndicatorHoverOpacity = 0.45;
// Shared by all indicators, in milliseconds. A negative value means that wake() takes
// AppStyle::indicatorLingerMs instead.
int g_linger = -1;

// Menus.
constexpr int kMenuMargin = 4;
constexpr int kMenuPaddingX = 10;
// Added in sizeFromContents() and skipped over in drawControl() under the same condition. If one
// side changes alone, texts are cut off or stop lining up.
constexpr int kMenuCheckColumn = 18;
constexpr int kMenuShortcutGap = 28;
constexpr int kMenuArrowColumn = 16;
constexpr qreal kMenuItemRadius = 4;
constexpr qreal kMenuSymbolSize = 13;
constexpr int kSeparatorHeight = 9;
constexpr int kSeparatorInset = 6;
// The menu bar.
constexpr int kMenuBarPaddingX = 10;
constexpr int kMenuBarMarginX = 6;
constexpr int kMenuBarMarginY = 3;
constexpr qreal kMenuBarItemRadius = 6;

// Buttons and pickers.
constexpr int kButtonPadding = 12;
constexpr qreal kControlRadius = 6;
constexpr qreal kHoverMix = 0.07;
constexpr qreal kPressedMix = 0.13;
constexpr qreal kDisabledOpacity = 0.4;
constexpr int kComboArrowWidth = 24;
constexpr qreal kComboSymbolSize = 14;
// The corners of the ring round a stock control's focus area (a check box's label, a list row).
constexpr qreal kFocusRectRadius = 4;

// Moves each colour channel by the given share of its distance and keeps the base's alpha. A
// channel at 0.2 going towards 1.0 by 0.13 ends at 0.2 + 0.8 * 0.13 = 0.304.
QColor mixed(const QColor &base, const QColor &towards, qreal amount)
{
    return QColor::fromRgbF(base.redF() + (towards.redF() - base.redF()) * amount,
                            base.greenF() + (towards.greenF() - base.greenF()) * amount,
                            base.blueF() + (towards.blueF() - base.blueF()) * amount,
                            base.alphaF());
}

// A button's or picker's face from its palette: the button colour, a little towards the text
// under the pointer and more while pressed, inside a faint line; the default button of a
// dialog in the highlight colour.
void paintFace(QPainter *painter, const QStyleOption *option, bool prominent, bool flat)
{
    const QPalette &palette = option->palette;
    const bool enabled = option->state & QStyle::State_Enabled;
    // State_On counts too, so a checked button keeps the pressed face after the mouse button is
    // let go. A disabled control shows neither pressed nor hovered.
    const bool pressed = enabled && (option->state & (QStyle::State_Sunken | QStyle::State_On));
    const bool hover = enabled && (option->state & QStyle::State_MouseOver);
    const QRectF shape = option->rect;
    // The Active group is read even for a disabled control, because the callers dim that one
    // through the painter's opacity. The palette's disabled colours would fade it a second time.
    const QColor base
        = palette.color(QPalette::Active, prominent ? QPalette::Highlight : QPalette::Button);
    const QColor ink = palette.color(QPalette::Active,
                                     prominent ? QPalette::HighlightedText : QPalette::ButtonText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A flat control has no face of its own until it is hovered or pressed, and pressed wins when
    // both hold.
    if (!flat || hover || pressed)
        Paint::fillRounded(*painter, shape, kControlRadius,
                           pressed     ? mixed(base, ink, kPressedMix)
                               : hover ? mixed(base, ink, kHoverMix)
                                       : base);
    if (!flat && !prominent)
        Paint::innerBorder(*painter, shape, kControlRadius, SystemLook::separator(palette));
    // The ring marks a focus the keyboard gave, not the one a window opens with or a click.
    if ((option->state & QStyle::State_HasFocus) && KeyboardFocus::shared().fromKeyboard())
        Paint::focusRingInside(*painter, shape, kControlRadius);
    painter->restore();
}

// Whether a scroll bar's indicator shows: while scrolling and a moment after, while the
// pointer is over it or drags it, then fading out.
class ScrollIndicator : public QObject
{
public:
    // The bar is the parent, so the indicator is deleted with it. The class has no Q_OBJECT, which
    // leaves findChild() in of() without a type of its own to match: the object name set here is
    // what identifies the indicator.
    explicit ScrollIndicator(QScrollBar *bar)
        : QObject(bar)
        , m_bar(bar)
    {
        setObjectName(QStringLiteral("scrollIndicator"));
        // Each start() begins the wait anew, so settle() runs once, after the last sign of
        // activity.
        m_linger.setSingleShot(true);
        connect(&m_linger, &QTimer::timeout, this, &ScrollIndicator::settle);
        connect(bar, &QAbstractSlider::valueChanged, this, &ScrollIndicator::wake);
        connect(bar, &QAbstractSlider::sliderPressed, this, &ScrollIndicator::wake);
        connect(bar, &QAbstractSlider::sliderReleased, this, &ScrollIndicator::wake);
        bar->installEventFilter(this);
    }

    // Gives null for a null bar and for one that polish() has not equipped. Direct children are
    // enough, as the indicator is parented to the bar itself.
    static ScrollIndicator *of(const QObject *bar)
    {
        return bar ? bar->findChild<ScrollIndicator *>(QStringLiteral("scrollIndicator"),
                                                       Qt::FindDirectChildrenOnly)
                   : nullptr;
    }

    // Hovering, dragging and the running timer win over the fade value. A bar that was never woken
    // has no animation yet and reports 0, so it starts out invisible.
    [[nodiscard]] qreal opacity() const
    {
        if (m_hovered || m_bar->isSliderDown() || m_linger.isActive())
            return 1;
        return m_fade ? m_fade->value() : 0;
    }

protected:
    // Watches without consuming: the base result is returned, so the bar still gets its own Enter
    // and Leave.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar) {
            if (event->type() == QEvent::Enter) {
                m_hovered = true;
                wake();
            } else if (event->type() == QEvent::Leave) {
                // Leaving wakes the indicator as well, so the linger time counts from the moment
                // the pointer goes. The flag is cleared first, or settle() would later still see a
                // hover.
                m_hovered = false;
                wake();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Sets an earlier fade back to 1 and restarts the timer. Steady scrolling therefore keeps
    // pushing settle() back, and opacity() stays at 1 meanwhile.
    void wake()
    {
        if (m_fade)
            m_fade->reset(1);
        m_linger.start(g_linger >= 0 ? g_linger : AppStyle::indicatorLingerMs);
        m_bar->update();
    }

    void settle()
    {
        // Returning without a new timer is enough, because the end of either state, Leave or
        // sliderReleased, calls wake() and starts the wait again.
        if (m_hovered || m_bar->isSliderDown())
            return;
        // Made on the first fade, not with every scroll bar at start-up.
        if (!m_fade) {
            m_fade = new Animation(this);
            m_fade->setDuration(AppStyle::indicatorFadeMs);
            m_fade->setEasing(QEasingCurve::OutCubic);
            // The opacity is read only while painting, so each step of the fade has to ask the bar
            // for a repaint.
            connect(m_fade, &Animation::valueChanged, m_bar, [this] { m_bar->update(); });
        }
        m_fade->start(1, 0);
        m_bar->update();
    }

    // Also the QObject parent, which is why a plain pointer suffices.
    QScrollBar *m_bar;
    QTimer m_linger;
    Animation *m_fade = nullptr;
    bool m_hovered = false;
};

// Menu item texts carry the shortcut behind a tab: "Copy\tCtrl+C" gives "Copy" here. A text
// without a tab comes back whole.
QString withoutShortcut(const QString &text)
{
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.left(tab);
}

// The other half of withoutShortcut(): "Copy\tCtrl+C" gives "Ctrl+C". Sizing and painting both
// take an empty result to mean that there is no shortcut.
QString shortcutOf(const QString &text)
{
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? QString() : text.mid(tab + 1);
}

} // namespace

// The proxy takes ownership of the Fusion style it is given.
AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

// Without an indicator, as when a scroll bar is painted with no widget or before polishing, the
// answer is 1, so the bar is drawn in full rather than lost.
qreal AppStyle::indicatorOpacity(const QScrollBar *bar)
{
    const ScrollIndicator *indicator = ScrollIndicator::of(bar);
    return indicator ? indicator->opacity() : 1;
}

// Takes effect the next time an indicator wakes; a timer already running keeps its old time. A
// negative value brings back the default.
void AppStyle::setIndicatorLinger(int ms)
{
    g_linger = ms;
}

void AppStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (auto *bar = qobject_cast<QScrollBar *>(widget)) {
        // The indicator lies over the content and leaves it showing around itself.
        bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
        // Hover tracking makes Qt repaint on enter and leave and pass State_MouseOver, which the
        // drawing code reads.
        bar->setAttribute(Qt::WA_Hover);
        // A widget can be polished more than once, and a second indicator would double the timers
        // and connections.
        if (!ScrollIndicator::of(bar))
            new ScrollIndicator(bar);
    } else if (qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget)) {
        widget->setAttribute(Qt::WA_Hover);
        // A font set explicitly on this menu or menu bar is kept.
        if (!widget->testAttribute(Qt::WA_SetFont))
            widget->setFont(Fonts::system(menuTextSize));
    } else if (qobject_cast<QPushButton *>(widget) || qobject_cast<QComboBox *>(widget)) {
        widget->setAttribute(Qt::WA_Hover);
    } else if (widget->inherits("QTipLabel")) {
        // Each tip is a new label that takes the tooltip font and palette Qt keeps apart from
        // the application's; these are ours, whichever window the tip belongs to.
        widget->setFont(Fonts::system(toolTipTextSize));
        widget->setPalette(Theme::palette());
    }
}

void AppStyle::unpolish(QWidget *widget)
{
    if (auto *bar = qobject_cast<QScrollBar *>(widget)) {
        // Deleting the indicator also ends its connections and its event filter on the bar;
        // deleting null does nothing.
        delete ScrollIndicator::of(bar);
        // QScrollBar sets this attribute itself and polish() took it away, so it is put back for
        // whichever style comes next.
        bar->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QProxyStyle::unpolish(widget);
}

void AppStyle::polish(QApplication *application)
{
    QProxyStyle::polish(application);
    // On the application object the filter sees key events for all its widgets, so Alt is noticed
    // wherever the focus is. The matching unpolish() removes it again.
    application->installEventFilter(this);
}

void AppStyle::unpolish(QApplication *application)
{
    application->removeEventFilter(this);
    QProxyStyle::unpolish(application);
}

// Keeps m_altHeld in step with the keyboard and never swallows an event itself. Alt's own press
// and release set the state directly; another key arriving without the Alt modifier proves that
// Alt is up.
bool AppStyle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt)
            setAltHeld(event->type() == QEvent::KeyPress);
        else if (!(key->modifiers() & Qt::AltModifier))
            setAltHeld(false); // the release went to another window
        break;
    }
    case QEvent::ApplicationStateChange:
        // Switching away with Alt held, as in Alt+Tab, sends the release to another application,
        // and the underlines would otherwise stay on.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            setAltHeld(false);
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

void AppStyle::setAltHeld(bool held)
{
    // Key repeat, and one key event passing through several objects, report the same state again.
    // Stopping here spares the walk over all widgets.
    if (held == m_altHeld)
        return;
    m_altHeld = held;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->isVisible()
            && (qobject_cast<QMenuBar *>(widget) || qobject_cast<QMenu *>(widget)))
            widget->update();
    }
}

// The menu bar's overflow button asks for its arrow when the bar is made, at start-up, and shows
// it only when the window grows too narrow for the menus: the pictures are read then.
QIcon AppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                             const QWidget *widget) const
{
    // A call with a style option is answered at once, because the option belongs to the caller and
    // cannot be kept for a later read.
    if (option
        || (standardIcon != SP_ToolBarHorizontalExtensionButton
            && standardIcon != SP_ToolBarVerticalExtensionButton))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The icon may outlive both the style and the widget that asked. Guarded pointers turn that
    // into an empty icon or a null widget instead of a dangling access.
    QPointer<const QProxyStyle> self(this);
    QPointer<const QWidget> asker(widget);
    return LazyIcon::make([self, asker, standardIcon] {
        // The base is named explicitly to bypass the virtual call. Going through this override
        // again with a null option would only produce another lazy icon.
        return self ? self->QProxyStyle::standardIcon(standardIcon, nullptr, asker.data())
                    : QIcon();
    });
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                          const QWidget *widget) const
{
    switch (metric) {
    // Extent and overlap are the same value, so a scroll area lays the bar wholly over its content
    // instead of giving it space at the side.
    case PM_ScrollBarExtent:
    case PM_ScrollView_ScrollBarOverlap:
        return scrollStrip;
    case PM_ScrollBarSliderMin:
        return indicatorMinimumLength;
    case PM_ScrollView_ScrollBarSpacing:
        return 0;
    // Leaves room for the one-pixel border drawn for PE_FrameMenu.
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return kMenuMargin;
    case PM_MenuBarPanelWidth:
    case PM_MenuBarItemSpacing:
        return 0;
    case PM_MenuBarHMargin:
        return kMenuBarMarginX;
    case PM_MenuBarVMargin:
        return kMenuBarMarginY;
    case PM_ToolTipLabelFrameWidth:
        // The label adds one pixel of its own around the text.
        return toolTipPadding - 1;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    switch (hint) {
    // Transient bars are the kind scroll areas place over the content; this works together with
    // the overlap in pixelMetric().
    case SH_ScrollBar_Transient:
        return 1;
    case SH_ScrollBar_ContextMenu:
        return 0;
    // Menu and menu bar painting ask for this hint on every pass, so the repaint in setAltHeld()
    // is enough to show or hide the underlines.
    case SH_UnderlineShortcut:
        return m_altHeld ? 1 : 0;
    // Alt and a letter open a menu; Alt alone does not take the keyboard into the menu bar,
    // where letters without underlines would be a guess.
    case SH_MenuBar_AltKeyNavigation:
        return 0;
    // Opens the list as a drop-down rather than as a menu laid over the picker.
    case SH_ComboBox_Popup:
        return 0;
    case SH_ToolTipLabel_Opacity:
        return 255;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                               SubControl subControl, const QWidget *widget) const
{
    // Control and option type are both checked, and whatever is not a scroll bar with slider data
    // keeps the base geometry. Painting and mouse hits rely on the same rectangles.
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    // No arrow buttons: the whole strip is the track.
    const QRect strip = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? strip.width() : strip.height();
    // Computed in 64 bits, because the distance between two int limits can overflow an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int sliderLength = length;
    // The slider takes the page's share of the whole: on a 400 pixel strip with values 0 to 900
    // and a page of 100 it is 400 * 100 / 1000 = 40, unless the minimum is larger. The inner
    // qMin() keeps the lower bound from exceeding the upper one on a very short strip. With no
    // range the slider fills the strip.
    if (range > 0)
        sliderLength
            = qBound(qMin(indicatorMinimumLength, length),
                     int(qint64(length) * bar->pageStep / (range + bar->pageStep)), length);
    // The slider travels over what its own length leaves free. In the example above that is 360
    // pixels, so position 450 of 900 starts it at 180, and upsideDown counts from the other end.
    const int position = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                 length - sliderLength, bar->upsideDown);
    // Turns an offset and a length along the track into a rectangle across the strip's full
    // thickness, for either orientation.
    const auto along = [&](int from, int extent) {
        return horizontal ? QRect(strip.x() + from, strip.y(), extent, strip.height())
                          : QRect(strip.x(), strip.y() + from, strip.width(), extent);
    };
    switch (subControl) {
    case SC_ScrollBarGroove:
        return strip;
    case SC_ScrollBarSlider:
        return along(position, sliderLength);
    // The part before the slider, the slider and the part after it cover the strip without gap or
    // overlap: 0 to 180, 180 to 220 and 220 to 400 in the example.
    case SC_ScrollBarSubPage:
        return along(0, position);
    case SC_ScrollBarAddPage:
        return along(position + sliderLength, length - position - sliderLength);
    // Arrow buttons and the other parts get an empty rectangle, so no click can land on them.
    default:
        return {};
    }
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                 const QSize &contents, const QWidget *widget) const
{
    switch (type) {
    case CT_MenuItem: {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (!item)
            break;
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {contents.width(), kSeparatorHeight};
        // Each addition has its counterpart in the CE_MenuItem painting. Contents 100 wide in a
        // menu with checkable items, with a shortcut, come to 100 + 20 + 18 + 28 = 166. For the
        // shortcut only the gap is added here, not its text.
        int width = contents.width() + 2 * kMenuPaddingX;
        if (item->menuHasCheckableItems || item->maxIconWidth > 0)
            width += kMenuCheckColumn;
        if (!shortcutOf(item->text).isEmpty())
            width += kMenuShortcutGap;
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            width += kMenuArrowColumn;
        return {width, menuItemHeight};
    }
    case CT_MenuBarItem:
        return {contents.width() + 2 * kMenuBarPaddingX, menuBarItemHeight};
    // The height is fixed whatever the contents are; only the width follows them.
    case CT_PushButton:
        if (qstyleoption_cast<const QStyleOptionButton *>(option))
            return {contents.width() + 2 * kButtonPadding, controlHeight};
        break;
    // Editable pickers go to the base for their size, just as drawComplexControl() leaves their
    // painting to it.
    case CT_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
            combo && !combo->editable)
            return {contents.width() + kButtonPadding + kComboArrowWidth, controlHeight};
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        // With nothing to scroll, not even a full-length slider is drawn.
        if (!bar || bar->maximum <= bar->minimum)
            return;
        const qreal shown = indicatorOpacity(qobject_cast<const QScrollBar *>(widget));
        if (shown <= 0)
            return;
        // The pointer over a part of the bar, or a held slider, gives the active width and the
        // stronger ink.
        const bool active = (bar->activeSubControls != SC_None && (bar->state & State_MouseOver))
            || (bar->state & State_Sunken);
        const qreal width = active ? indicatorHoverWidth : indicatorWidth;
        const QRectF slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        const QRectF strip = bar->rect;
        // The pill is shortened at both ends: a slider from 180 to 220 gives one from 182 to 218.
        // Across the strip it is placed from the right or bottom edge, so a change of width moves
        // its inner side only.
        const QRectF pill = bar->orientation == Qt::Horizontal
            ? QRectF(slider.left() + kIndicatorInset, strip.bottom() + 1 - kIndicatorInset - width,
                     slider.width() - 2 * kIndicatorInset, width)
            : QRectF(strip.right() + 1 - kIndicatorInset - width, slider.top() + kIndicatorInset,
                     width, slider.height() - 2 * kIndicatorInset);
        QColor ink = bar->palette.color(QPalette::Active, QPalette::WindowText);
        // The three factors multiply: an opaque text colour on an idle bar halfway through its
        // fade gets 0.28 * 0.5 = 0.14.
        ink.setAlphaF(ink.alphaF() * (active ? kIndicatorHoverOpacity : kIndicatorOpacity) * shown);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        Paint::fillRounded(*painter, pill, width / 2, ink);
        painter->restore();
        return;
    }
    if (control == CC_ComboBox) {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (combo && !combo->editable) {
            painter->save();
            // Set before the face and the arrow are painted, so both dim together.
            if (!(combo->state & State_Enabled))
                painter->setOpacity(kDisabledOpacity);
            paintFace(painter, combo, false, !combo->frame);
            // The arrow's area comes from the base style, as subControlRect() replaces scroll bar
            // geometry only. The symbol is centred within it.
            const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
            const qreal side = Icons::extent(kComboSymbolSize);
            Icons::draw(*painter,
                        QRectF(arrow.center().x() - side / 2, arrow.center().y() - side / 2 + 0.5,
                               side, side),
                        QStringLiteral("chevron.down"), kComboSymbolSize,
                        combo->palette.color(QPalette::Active, QPalette::ButtonText));
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    switch (element) {
    case CE_MenuItem: {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (!item)
            break;
        const QRectF box = item->rect;
        // The plain ground goes first over the full row, so it shows in the corners the rounded
        // highlight leaves free.
        painter->fillRect(box, Theme::bg0());
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->fillRect(QRectF(box.left() + kSeparatorInset, box.center().y(),
                                     box.width() - 2 * kSeparatorInset, 1),
                              Theme::line());
            return;
        }
        const bool enabled = item->state & State_Enabled;
        if (enabled && (item->state & State_Selected)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            Paint::fillRounded(*painter, box, kMenuItemRadius, Theme::card());
            painter->restore();
        }
        const QColor ink = enabled ? Theme::text() : Theme::text3();
        qreal x = box.left() + kMenuPaddingX;
        // The column depends on the menu, not on this item, so texts line up even in rows that
        // have neither mark nor icon. A check mark takes precedence over an icon.
        if (item->menuHasCheckableItems || item->maxIconWidth > 0) {
            const QRectF column(x, box.top(), kMenuCheckColumn, box.height());
            if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked)
                Icons::draw(*painter, column, QStringLiteral("checkmark"), kMenuSymbolSize, ink);
            else if (!item->icon.isNull())
                item->icon.paint(painter, column.toRect(), Qt::AlignLeft | Qt::AlignVCenter,
                                 enabled ? QIcon::Normal : QIcon::Disabled);
            x += kMenuCheckColumn;
        }
        qreal right = box.right() + 1 - kMenuPaddingX;
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            Icons::draw(*painter,
                        QRectF(right - kMenuArrowColumn, box.top(), kMenuArrowColumn, box.height()),
                        QStringLiteral("chevron.right"), kMenuSymbolSize, Theme::text3());
            // Moves the right limit past the arrow, so a shortcut text cannot run into it.
            right -= kMenuArrowColumn;
        }
        painter->save();
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        const QString shortcut = shortcutOf(item->text);
        if (!shortcut.isEmpty()) {
            painter->setPen(Theme::text3());
            // Shortcut and label share one rectangle and are aligned to opposite sides; the gap
            // reserved in sizeFromContents() keeps them apart.
            painter->drawText(QRectF(x, box.top(), right - x, box.height()),
                              Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortcut);
        }
        // Both flags treat the ampersand as a marker, so "&Open" reads "Open" either way and just
        // the underline comes and goes.
        const int mnemonic = styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic
                                                                           : Qt::TextHideMnemonic;
        painter->setPen(ink);
        painter->drawText(QRectF(x, box.top(), right - x, box.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | mnemonic,
                          withoutShortcut(item->text));
        painter->restore();
        return;
    }
    case CE_MenuBarItem: {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (!item)
            break;
        const QRectF box = item->rect;
        painter->fillRect(box, Theme::bg0());
        const bool enabled = item->state & State_Enabled;
        const bool lit = enabled && (item->state & (State_Selected | State_Sunken));
        painter->save();
        if (lit) {
            painter->setRenderHint(QPainter::Antialiasing);
            Paint::fillRounded(*painter, box, kMenuBarItemRadius, Theme::card());
        }
        const int mnemonic = styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic
                                                                           : Qt::TextHideMnemonic;
        // The widget's font is the one polish() set on the menu bar; the option's font serves when
        // no widget is passed.
        painter->setFont(widget ? widget->font() : item->font);
        painter->setPen(!enabled ? Theme::text4() : lit ? Theme::text() : Theme::text2());
        painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine | mnemonic, item->text);
        painter->restore();
        return;
    }
    case CE_MenuBarEmptyArea: {
        const QRectF box = option->rect;
        painter->fillRect(box, Theme::bg0());
        painter->fillRect(QRectF(box.left(), box.bottom(), box.width(), 1), Theme::line());
        return;
    }
    case CE_MenuEmptyArea:
    case CE_MenuScroller:
    case CE_MenuTearoff:
        painter->fillRect(option->rect, Theme::bg0());
        return;
    case CE_PushButton: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button)
            break;
        const bool prominent = button->features & QStyleOptionButton::DefaultButton;
        const bool flat = button->features & QStyleOptionButton::Flat;
        painter->save();
        // The label gets a copy of the option, so its state and palette can be changed while
        // paintFace() still sees the real ones.
        QStyleOptionButton label = *button;
        if (!(button->state & State_Enabled)) {
            // Dimmed whole, as the app's own buttons are, not in the palette's grey.
            painter->setOpacity(kDisabledOpacity);
            // The opacity has already dimmed the button, so the base is told to draw the label as
            // enabled. Otherwise the text would be greyed as well as faded.
            label.state |= State_Enabled;
        }
        // Only the copy loses the focus flag. paintFace() receives the untouched option and draws
        // the ring from it.
        label.state &= ~State_HasFocus;
        paintFace(painter, button, prominent, flat);
        // On the highlight face the text needs the matching colour, the same one paintFace() mixes
        // in for hover and press.
        if (prominent)
            label.palette.setColor(
                QPalette::ButtonText,
                button->palette.color(QPalette::Active, QPalette::HighlightedText));
        label.rect = subElementRect(SE_PushButtonContents, button, widget);
        // Asks the base for the label alone. Its complete CE_PushButton would paint another button
        // over the face just drawn.
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_PanelMenu:
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, Theme::bg0());
        return;
    case PE_FrameMenu:
        Paint::innerBorder(*painter, option->rect, 0, Theme::lineStrong());
        return;
    // Left unpainted, as the bars lie over the content and have no strip of their own to join up.
    case PE_PanelScrollAreaCorner:
        return;
    case PE_Frame:
        // The open list of a picker: a faint line of its window's look, not a black box.
        if (widget && widget->inherits("QComboBoxPrivateContainer")) {
            Paint::innerBorder(*painter, option->rect, 0, SystemLook::separator(option->palette));
            return;
        }
        break;
    case PE_FrameFocusRect:
        // Qt's own controls mark their focus in the app's one ring, inside their bounds.
        if (KeyboardFocus::shared().fromKeyboard()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            Paint::focusRingInside(*painter, option->rect, kFocusRectRadius);
            painter->restore();
        }
        return;
    case PE_PanelTipLabel:
        painter->fillRect(option->rect, Theme::tooltip());
        Paint::innerBorder(*painter, option->rect, 0, Theme::lineStrong());
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
