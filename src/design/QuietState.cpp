/*
 * Stacks a symbol, a title, a message and an optional action, and holds the stack in the middle
 * with equal stretches above and below. The constructor builds the whole layout once; afterwards
 * the setters pass new values to the child views, which also hold the texts that title() and
 * message() return.
 */
#include "QuietState.h"

#include "Fonts.h"
#include "SymbolView.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr qreal kSymbolSize = 20;
constexpr int kSymbolBelow = 4;
constexpr qreal kTitleSize = 14;
constexpr qreal kMessageSize = 12.5;
constexpr int kMessageWidth = 320;
constexpr int kActionAbove = 10;
constexpr int kSpacing = 8;
constexpr int kPadding = 40;

} // namespace

QuietState::QuietState(const QString &symbol, const QString &title, const QString &message,
                       QWidget *action, QWidget *parent)
    : QWidget(parent)
    , m_symbol(new SymbolView(symbol, kSymbolSize, Theme::text3(), this))
    , m_title(new TextView(
          title, {Fonts::system(kTitleSize, Fonts::Weight::Semibold), Theme::text()}, this))
    , m_message(new TextView(
          message, {.font = Fonts::system(kMessageSize), .color = Theme::text2(), .lines = 0},
          this))
    , m_action(action)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_title->setAlignment(Qt::AlignCenter);
    // Maximum lets the title shrink below its natural width in a narrow pane but not grow past it.
    m_title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setMaximumWidth(kMessageWidth);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    outer->setSpacing(0);
    outer->addStretch(1);
    auto *stack = new QVBoxLayout;
    stack->setSpacing(kSpacing);
    stack->addWidget(m_symbol, 0, Qt::AlignHCenter);
    // This adds to the layout's own spacing of 8, so symbol and title stand 12 apart; the action
    // gets 8 + 10 = 18 in the same way.
    stack->addSpacing(kSymbolBelow);
    stack->addWidget(m_title, 0, Qt::AlignHCenter);
    // Not aligned: an aligned label would be measured at the row's width but shown narrower, and
    // lose its wrapped lines.
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *messageRow = new QHBoxLayout;
    // The message grows first, up to 320, and the two stretches share what is left: in a row of
    // 520 each side gets 100.
    messageRow->addStretch(0);
    messageRow->addWidget(m_message, 1);
    messageRow->addStretch(0);
    stack->addLayout(messageRow);
    // Without an action no extra space is added. With one, this widget becomes its parent and
    // deletes it along with itself.
    if (m_action) {
        m_action->setParent(this);
        stack->addSpacing(kActionAbove);
        stack->addWidget(m_action, 0, Qt::AlignHCenter);
    }
    outer->addLayout(stack);
    outer->addStretch(1);
}

void QuietState::setSymbol(const QString &symbol)
{
    m_symbol->setSymbol(symbol);
}

void QuietState::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString QuietState::title() const
{
    return m_title->text();
}

void QuietState::setMessage(const QString &message)
{
    if (message == m_message->text())
        return;
    m_message->setText(message);
}

QString QuietState::message() const
{
    return m_message->text();
}
