/*
 * Shows an error text beside a symbol and fades it in when it appears. An animation drives an
 * opacity effect that is enabled just for the fade, and setText() decides whether to hide, replace
 * or fade.
 */
#include "SheetErrorLine.h"

#include "Animation.h"
#include "Fonts.h"
#include "PlainLabel.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr qreal kSmallSize = 12;
constexpr int kSymbolGap = 6;
constexpr int kErrorFadeMs = 200;

} // namespace

SheetErrorLine::SheetErrorLine(QWidget *parent)
    : QWidget(parent)
    , m_text(wrappingLabel(QString(), Fonts::system(kSmallSize), Theme::red(), this))
    , m_fade(new QGraphicsOpacityEffect(this))
    , m_appear(new Animation(this))
{
    setObjectName(QStringLiteral("errorLine"));
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSymbolGap);
    row->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.circle"), kSmallSize, Theme::red(), this), 0,
        Qt::AlignTop);
    row->addWidget(m_text, 1);
    // An enabled effect makes Qt draw the widget through an offscreen image, so it stays off
    // outside the fade.
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);
    m_appear->setDuration(kErrorFadeMs);
    connect(m_appear, &Animation::valueChanged, this, [this](qreal v) { m_fade->setOpacity(v); });
    connect(m_appear, &Animation::finished, this, [this] { m_fade->setEnabled(false); });
    hide();
}

void SheetErrorLine::setText(const std::optional<QString> &text)
{
    if (!text) {
        m_appear->stop();
        m_fade->setEnabled(false);
        hide();
        return;
    }
    // This must be read before show(). A new text on a line already shown replaces the old one
    // without another fade.
    const bool appearing = isHidden();
    m_text->setText(*text);
    show();
    if (appearing) {
        m_fade->setEnabled(true);
        m_appear->start(0, 1);
    }
}
