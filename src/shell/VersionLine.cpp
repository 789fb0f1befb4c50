/*
 * Shows either a one-line update status or an update card, both built once in the constructor and
 * from then on just shown, hidden or relabelled. A click on the link or the card's button goes to
 * Updates::checkNow, and the outcome comes back through two signals that both run sync(). That
 * method reads the state afresh from Updates on each call, so no copy of it is kept here that
 * could go stale. The query methods at the end read the widgets themselves.
 */
#include "VersionLine.h"

#include "Brand.h"
#include "Fonts.h"
#include "Paint.h"
#include "Spinner.h"
#include "Surfaces.h"
#include "SymbolView.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"
#include "Updates.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The compact line.
constexpr qreal lineText = 11;
constexpr int lineHeight = 22;
constexpr int linePadding = 8;
constexpr int lineSpacing = 6;
constexpr int dotSize = 5;
// The update-ready card.
constexpr qreal cardRadius = 8;
constexpr int cardPadding = 10;
constexpr int cardSpacing = 6;
constexpr qreal cardSymbol = 13;
constexpr qreal cardTitle = 12.5;
constexpr qreal cardBody = 11.5;
constexpr int buttonAbove = 2;

// The green mark of the up-to-date state. Being a widget of its own, it can carry a tooltip, and
// it gives up its room in the row when hidden.
class Dot : public QWidget
{
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(dotSize, dotSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // An outline would reach half its width past the 5 by 5 box and be clipped at the widget's
        // edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::green());
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

LinkButton::LinkButton(const QString &text, qreal size, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
{
    setText(text);
    setCursor(Qt::ArrowCursor);
    // Tab reaches the link, but a click does not take the focus from where the user was working.
    setFocusPolicy(Qt::TabFocus);
}

QSize LinkButton::sizeHint() const
{
    const QFont font = Fonts::system(m_size);
    // Rounded up: a text 96.3 wide asks for 97, as 96 could clip its last letter.
    return {int(std::ceil(Paint::textWidth(font, text()))), QFontMetrics(font).height()};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = Fonts::system(m_size);
    // A disabled link does not light up under the pointer. m_hover is left as it is, so the link
    // lights with the next repaint once it is enabled again.
    const bool lit = m_hover && isEnabled();
    font.setUnderline(lit);
    painter.setFont(font);
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    painter.setPen(lit ? Theme::text() : Theme::text2());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void LinkButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void LinkButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

VersionLine::VersionLine(Updates &updates, QWidget *parent)
    : QWidget(parent)
    , m_updates(updates)
{
    // Only the page in use takes room: a stacked layout would keep the card's height.
    auto *pages = new QVBoxLayout(this);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);

    m_line = new QWidget(this);
    m_line->setFixedHeight(lineHeight);
    auto *row = new QHBoxLayout(m_line);
    row->setContentsMargins(linePadding, 0, linePadding, 0);
    row->setSpacing(lineSpacing);
    m_dot = new Dot(m_line);
    m_dot->setToolTip(QStringLiteral("You have the latest version"));
    m_version = new TextView(QStringLiteral("Version ") + Updates::version(),
                             {Fonts::system(lineText), Theme::text3()}, m_line);
    m_spinner = new Spinner(Spinner::Size::Mini, m_line);
    m_checking = new TextView(QStringLiteral("Checking…"),
                              {Fonts::system(lineText), Theme::text3()}, m_line);
    m_link = new LinkButton(QStringLiteral("Check for updates"), lineText, m_line);
    row->addWidget(m_dot);
    row->addWidget(m_version);
    row->addStretch(1);
    row->addWidget(m_spinner);
    row->addWidget(m_checking);
    row->addWidget(m_link);
    pages->addWidget(m_line);

    // Without a parent at first; it is handed to veltoCard() below once its contents are complete.
    m_cardBody = new QWidget;
    auto *column = new QVBoxLayout(m_cardBody);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(cardSpacing);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolView(QStringLiteral("arrow.down.circle.fill"), cardSymbol,
                                     Brand::accent(), m_cardBody));
    m_cardTitle = new TextView(QStringLiteral("Update ready"),
                               {Fonts::system(cardTitle, Fonts::Weight::Semibold), Theme::text()},
                               m_cardBody);
    header->addWidget(m_cardTitle);
    header->addStretch(1);
    column->addLayout(header);
    // Left without text here: sync() writes it when there is a version to name.
    m_cardText = new TextView(
        QString(), {.font = Fonts::system(cardBody), .color = Theme::text2(), .lines = 0},
        m_cardBody);
    column->addWidget(m_cardText);
    column->addSpacing(buttonAbove);
    m_update = new QPushButton(QStringLiteral("Update now"), m_cardBody);
    m_update->setToolTip(
        QStringLiteral("See what is new, then install. Velto restarts by itself."));
    veltoProminentButton(m_update);
    column->addWidget(m_update);
    // The layout holds what veltoCard() returns, so sync() has to show and hide m_card, not the
    // body inside it.
    m_card = veltoCard(m_cardBody, cardRadius);
    pages->addWidget(m_card);

    connect(m_link, &QAbstractButton::clicked, &updates, &Updates::checkNow);
    connect(m_update, &QAbstractButton::clicked, &updates, &Updates::checkNow);
    connect(&updates, &Updates::latestChanged, this, &VersionLine::sync);
    // Whether a check may start can change while the latest state stays the same, so it needs its
    // own connection.
    connect(&updates, &Updates::canCheckChanged, this, &VersionLine::sync);
    // The signals report later changes only. Without this call both pages would stay in the layout
    // together and the card would have no text.
    sync();
}

// An available version shows the card and ends there. Any other kind shows the line: checking has
// the spinner and its text in place of the link, upToDate has the dot beside the link, and the
// rest have the link alone.
void VersionLine::sync()
{
    const Updates::Latest &latest = m_updates.latest();
    using Kind = Updates::Latest::Kind;
    if (latest.kind() == Kind::available) {
        m_cardText->setText(QStringLiteral("Velto ") + Text::isolate(latest.version())
                            + QStringLiteral(" is out. You have ") + Updates::version()
                            + QLatin1Char('.'));
        m_line->hide();
        m_card->show();
        // The parts of the line keep the visibility of the previous state, which is why the
        // queries about them ask showsCard() first.
        return;
    }
    m_card->hide();
    m_line->show();
    const bool checking = latest.kind() == Kind::checking;
    m_dot->setVisible(latest.kind() == Kind::upToDate);
    m_spinner->setVisible(checking);
    m_checking->setVisible(checking);
    m_link->setVisible(!checking);
    m_link->setEnabled(m_updates.canCheck());
    m_link->setToolTip(latest.kind() == Kind::upToDate
                           ? QStringLiteral("You have the latest version. Check again.")
                           : QStringLiteral("Check for a newer version"));
}

bool VersionLine::showsCard() const
{
    // isHidden() tells what sync() chose for this widget; isVisible() would also be false whenever
    // the window itself is not on screen.
    return !m_card->isHidden();
}

QString VersionLine::versionText() const
{
    return m_version->text();
}

QString VersionLine::cardText() const
{
    // Keeps the last offer after the card is hidden, so read it together with showsCard().
    return m_cardText->text();
}

bool VersionLine::showsChecking() const
{
    return !showsCard() && !m_checking->isHidden();
}

bool VersionLine::showsUpToDateDot() const
{
    return !showsCard() && !m_dot->isHidden();
}
