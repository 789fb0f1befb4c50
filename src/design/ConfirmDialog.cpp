/*
 * Builds a fixed-width, window-modal question from two texts and two buttons, and paints its own
 * ground and edge. Each button's clicked signal leads to the outcome: Cancel rejects, the other
 * accepts and then emits confirmed(). The keyboard goes the same way, since Return only clicks a
 * button.
 */
#include "ConfirmDialog.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Paint.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kTitleSize = 15;
constexpr qreal kMessageSize = 12.5;
constexpr int kPadding = 22;
constexpr int kTextSpacing = 6;
// The whole distance between message and buttons, the column's own spacing included.
constexpr int kButtonGap = 20;
constexpr int kButtonSpacing = 10;

} // namespace

ConfirmDialog::ConfirmDialog(const QString &title, const QString &message, const QString &action,
                             QWidget *parent)
    : QDialog(parent)
    , m_title(new TextView(
          title,
          TextStyle::block(Fonts::system(kTitleSize, Fonts::Weight::Semibold), Theme::text()),
          this))
    , m_message(new TextView(message, TextStyle::block(Fonts::system(kMessageSize), Theme::text2()),
                             this))
    , m_cancel(new GhostButton(QStringLiteral("Cancel"), this))
    , m_action(new GhostButton(action, QString(), Theme::red(), this))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setPalette(Theme::palette());
    m_title->setObjectName(QStringLiteral("confirm.title"));
    m_message->setObjectName(QStringLiteral("confirm.message"));
    m_cancel->setObjectName(QStringLiteral("confirm.cancel"));
    m_action->setObjectName(QStringLiteral("confirm.action"));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);

    // The column has to be filled before the size is fixed at the end, because heightForWidth()
    // measures the layout's content.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kTextSpacing);
    column->addWidget(m_title);
    column->addWidget(m_message);
    // The layout adds its spacing of 6 here as well, so a spacer of 14 makes the gap 20.
    column->addSpacing(kButtonGap - kTextSpacing);
    column->addLayout(buttons);

    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_action, &QAbstractButton::clicked, this, [this] {
        // The dialog is closed and its result set before confirmed() goes out, so a slot may open
        // another window without this one in front.
        accept();
        Q_EMIT confirmed();
    });
    // As tall as the wrapped texts need at the fixed width: a long title shows in full.
    setFixedSize(dialogWidth, heightForWidth(dialogWidth));

    for (GhostButton *button : {m_cancel, m_action})
        FocusRing::attach(button, PrecisionButtonStyle::cornerRadius);
    // The safe answer is the one a stray key reaches.
    m_cancel->setFocus();
}

QString ConfirmDialog::title() const
{
    return m_title->text();
}

QString ConfirmDialog::message() const
{
    return m_message->text();
}

void ConfirmDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return is answered here and not by QDialog, whose default button need not be the focused
    // one. With a modifier, and for other keys such as Escape, QDialog decides.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // A Return still held down from opening the dialog arrives as repeats; they are swallowed
        // and answer nothing. If neither button has the focus, the click goes to Cancel.
        if (!event->isAutoRepeat())
            (m_action->hasFocus() ? m_action : m_cancel)->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConfirmDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // A card of its own, with its edge drawn, also where no window frame surrounds it.
    painter.fillRect(rect(), Theme::card());
    Paint::innerBorder(painter, rect(), 0, Theme::lineStrong());
}
