/*
 * Wraps a frameless, transparent QLineEdit in a widget that paints the ground, border and symbol
 * around it. The edit owns the text, the placeholder and the keyboard focus; an event filter
 * watches its focus so that paintEvent() can choose the border colour. layoutEdit() keeps the edit
 * clear of the symbol and has to run again when the symbol changes.
 */
#include "DarkField.h"

#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kSpacing = 7;
constexpr qreal kSymbolSize = 12;
// A frameless line edit still sets its text this far in from its own edge.
constexpr int kEditInset = 2;
constexpr int kDefaultWidth = 220;

} // namespace

DarkField::Style DarkField::Style::standard()
{
    // A default Style has sizes but no valid colours, so the theme's are filled in here.
    Style style;
    style.fill = Theme::card();
    style.border = Theme::line();
    style.focusedBorder = Theme::blueLine();
    return style;
}

DarkField::DarkField(QWidget *parent)
    : DarkField(QString(), QString(), parent)
{ }

DarkField::DarkField(const QString &placeholder, const QString &symbol, QWidget *parent)
    : DarkField(placeholder, symbol, Style::standard(), parent)
{ }

DarkField::DarkField(const QString &placeholder, const QString &symbol, const Style &style,
                     QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_edit(new QLineEdit(this))
    , m_symbol(symbol)
{
    setFixedHeight(m_style.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Giving the field the focus puts it into the edit. The field itself then gets no focus
    // events, hence the event filter below.
    setFocusProxy(m_edit);
    setCursor(Qt::IBeamCursor);

    m_edit->setFrame(false);
    m_edit->setFont(Fonts::system(m_style.textSize));
    m_edit->setPlaceholderText(placeholder);
    // A reader names the field by what it asks for, as the placeholder shows it.
    m_edit->setAccessibleName(placeholder);
    // The border already shows the focus, so the macOS ring would be a second mark.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = Theme::palette();
    // The edit must not cover the ground that paintEvent() draws beneath it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    m_edit->setPalette(palette);
    m_edit->installEventFilter(this);
    // QLineEdit::textChanged also fires for setText(), so changes made by code are reported like
    // typing.
    connect(m_edit, &QLineEdit::textChanged, this, &DarkField::textChanged);

    // layoutEdit() sets the margins of this layout, so the layout has to exist before the call.
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(m_edit);
    layoutEdit();
}

void DarkField::layoutEdit()
{
    const int padding = m_style.padding;
    // The edit's own inset is taken off so that the text starts at the padding: 9 gives a margin
    // of 7. With a symbol 12 wide the margin is 9 + 12 + 7 - 2 = 26, and the text starts at 28.
    int left = padding - kEditInset;
    if (Icons::has(m_symbol))
        left = padding + int(Icons::extent(kSymbolSize)) + kSpacing - kEditInset;
    layout()->setContentsMargins(left, 0, padding - kEditInset, 0);
}

void DarkField::setText(const QString &text)
{
    // QLineEdit::setText() moves the cursor to the end and drops the undo history, so a caller
    // that hands back the text just typed must not reach it.
    if (text == m_edit->text())
        return;
    m_edit->setText(text);
}

QString DarkField::text() const
{
    return m_edit->text();
}

void DarkField::setPlaceholder(const QString &placeholder)
{
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
}

QString DarkField::placeholder() const
{
    return m_edit->placeholderText();
}

void DarkField::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    layoutEdit();
    update();
}

QSize DarkField::sizeHint() const
{
    return {kDefaultWidth, m_style.height};
}

bool DarkField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused != m_focused) {
            m_focused = focused;
            update();
        }
    }
    // The base filter lets the event through, so the edit still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void DarkField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    Paint::fillRounded(painter, shape, m_style.radius, m_style.fill);
    Paint::innerBorder(painter, shape, m_style.radius,
                       m_focused && m_style.focusedBorder ? *m_style.focusedBorder : m_style.border,
                       m_style.borderWidth);
    if (Icons::has(m_symbol)) {
        const qreal side = Icons::extent(kSymbolSize);
        Icons::draw(painter, QRectF(m_style.padding, (height() - side) / 2, side, side), m_symbol,
                    kSymbolSize, Theme::text3());
    }
}
