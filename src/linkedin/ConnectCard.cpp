/*
 * Lays out and paints a rounded card with a link symbol, a heading, a line of text and a button,
 * and keeps that text in step with the store. shownText() works the text out from the store's
 * waiting flag and the host's message, and refresh() copies it into the label. A new message and
 * the store's awaitingLinkedinChanged both end in refresh(), so the label's text is set in one
 * place.
 */
#include "ConnectCard.h"

#include "BlueButton.h"
#include "Fonts.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "SymbolView.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kPaddingX = 16;
constexpr int kPaddingY = 14;
constexpr int kSpacing = 14;
constexpr int kTextSpacing = 3;
constexpr int kMinimumGap = 12;
constexpr qreal kRadius = 8;
constexpr qreal kSymbolSize = 14;
constexpr qreal kTitleSize = 13;
constexpr qreal kTextSize = 12.5;

} // namespace

ConnectCard::ConnectCard(OrvaneStore &store, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_message(message)
    , m_text(new TextView(
          QString(), {.font = Fonts::system(kTextSize), .color = Theme::text2(), .lines = 0}, this))
    , m_button(new BlueButton(QStringLiteral("Connect LinkedIn"), this))
{
    // The height comes from the layout's hint, so a taller parent does not stretch the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    row->setSpacing(kSpacing);
    row->addWidget(new SymbolView(QStringLiteral("link"), kSymbolSize, Theme::blue(), this), 0,
                   Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(kTextSpacing);
    auto *heading = new TextView(
        title, {Fonts::system(kTitleSize, Fonts::Weight::Semibold), Theme::text()}, this);
    heading->setObjectName(QStringLiteral("connect.title"));
    texts->addWidget(heading);
    m_text->setObjectName(QStringLiteral("connect.text"));
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    texts->addWidget(m_text);
    // Stretch 1 against 0 for the symbol and the button gives spare width to the texts and keeps
    // the button at the right edge.
    row->addLayout(texts, 1);

    row->addSpacing(kMinimumGap);
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->setLinkedinSignIn(true);
    });
    connect(&store, &OrvaneStore::awaitingLinkedinChanged, this, &ConnectCard::refresh);
    refresh();
}

void ConnectCard::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    // Stored even while the browser text shows: refresh() then leaves the label as it is, and the
    // new message appears once that wait is over.
    m_message = message;
    refresh();
}

QString ConnectCard::shownText() const
{
    return m_store && m_store->awaitingLinkedin() ? browserText : m_message;
}

void ConnectCard::refresh()
{
    const QString text = shownText();
    if (text != m_text->text())
        m_text->setText(text);
}

void ConnectCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF shape = rect();
    // The fill goes first, or it would cover the border drawn inside the same shape.
    Paint::fillRounded(painter, shape, kRadius, Theme::card());
    Paint::innerBorder(painter, shape, kRadius, Theme::blueLine());
}
