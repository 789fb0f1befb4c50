/*
 * Lays out the page as one column of header, picture, bullets, waiting line and buttons, then
 * keeps only the part that depends on the sign-in up to date. The buttons do not change the page
 * themselves: they call the store or the skip action. The store's awaitingLinkedinChanged signal
 * comes back to refresh, which reads the state again and passes it to the dots, the waiting line
 * and the check button.
 */
#include "ConnectStep.h"

#include "BlueButton.h"
#include "Brand.h"
#include "BulletRow.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "LinkedinTile.h"
#include "OrvaneStore.h"
#include "Spinner.h"
#include "StepHeader.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPictureSpacing = 18;
constexpr int kPictureBelow = 26;
constexpr int kTileSide = 46;
constexpr int kDotSide = 4;
constexpr int kDotSpacing = 5;
constexpr qreal kIdleDotOpacity = 0.5;
constexpr qreal kFirstDotOpacity = 0.35;
constexpr qreal kDotOpacityStep = 0.13;
constexpr int kPointsSpacing = 16;
constexpr int kWaitingAbove = 26;
constexpr int kWaitingSpacing = 10;
constexpr qreal kWaitingSize = 13;
constexpr int kButtonsAbove = 26;
constexpr int kButtonsSpacing = 10;

const LinkedinTile::Metrics kLinkedinTile{kTileSide, 11, 22, 10, 2};

// The five dots between the two tiles.
class Dots : public QWidget
{
public:
    explicit Dots(QWidget *parent)
        : QWidget(parent)
    {
        // Five dots of 4 with four gaps of 5 make 5 * 4 + 4 * 5 = 40 wide and 4 high. The count
        // comes from ConnectStep, so the width follows if it changes.
        setFixedSize(ConnectStep::dotCount * kDotSide + (ConnectStep::dotCount - 1) * kDotSpacing,
                     kDotSide);
    }

    void setAwaiting(bool awaiting)
    {
        // An unchanged state asks for no repaint, so refresh may call this as often as it likes.
        if (awaiting == m_awaiting)
            return;
        m_awaiting = awaiting;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < ConnectStep::dotCount; ++i) {
            painter.setBrush(ConnectStep::dotColor(i, m_awaiting));
            // Each dot starts 9 after the one before, so the last one covers 36 to 40 and ends at
            // the widget's edge.
            painter.drawEllipse(QRectF(i * (kDotSide + kDotSpacing), 0, kDotSide, kDotSide));
        }
    }

private:
    bool m_awaiting = false;
};

} // namespace

ConnectStep::ConnectStep(OrvaneStore &store, std::function<void()> skip, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_onSkip(std::move(skip))
    , m_dots(new Dots(this))
    , m_waiting(new QWidget(this))
    , m_connect(new BlueButton(QStringLiteral("Connect LinkedIn"), QStringLiteral("link"),
                               QString(), this))
    , m_check(new GhostButton(QStringLiteral("Check now"), QString(), Theme::text(), this))
    , m_skip(new GhostButton(QStringLiteral("Skip for now"), QString(), Theme::text(), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StepHeader(
        QStringLiteral("Connect"), QStringLiteral("Connect your LinkedIn"),
        QStringLiteral("Velto sends from your own account, the way you would by hand, only "
                       "steadier. You sign in to LinkedIn right here; your password goes over "
                       "an encrypted connection to Velto's service, which signs in to LinkedIn "
                       "with it and does not keep it."),
        this));

    column->addLayout(buildPicture());

    column->addLayout(buildPoints());

    m_waiting->setObjectName(QStringLiteral("connect.waiting"));
    auto *waiting = new QHBoxLayout(m_waiting);
    // The gap above belongs to the waiting widget, not to the column, so it goes away together
    // with the line when refresh hides it.
    waiting->setContentsMargins(0, kWaitingAbove, 0, 0);
    waiting->setSpacing(kWaitingSpacing);
    waiting->addWidget(new Spinner(Spinner::Size::Small, m_waiting), 0, Qt::AlignVCenter);
    waiting->addWidget(
        new TextView(waitingText, {Fonts::system(kWaitingSize), Theme::text2()}, m_waiting), 1,
        Qt::AlignVCenter);
    column->addWidget(m_waiting);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, kButtonsAbove, 0, 0);
    buttons->setSpacing(kButtonsSpacing);
    m_connect->setObjectName(QStringLiteral("connect.connect"));
    m_check->setObjectName(QStringLiteral("connect.check"));
    m_skip->setObjectName(QStringLiteral("connect.skip"));
    buttons->addWidget(m_connect);
    buttons->addWidget(m_check);
    buttons->addWidget(m_skip);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1); // room to spare goes below the page

    // The store is held by a QPointer, which turns null if the store is destroyed first. A press
    // after that does nothing.
    connect(m_connect, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            m_store->setLinkedinSignIn(true);
    });
    // Each press is one more reading; the store applies each as it arrives.
    connect(m_check, &QAbstractButton::clicked, this, [this] {
        if (m_store)
            (void)m_store->refreshStatus();
    });
    connect(m_skip, &QAbstractButton::clicked, this, [this] {
        // The copy lives on this call's stack, so the function stays intact while it runs even if
        // the call deletes the page and m_onSkip with it. Nothing after the call may touch the
        // page.
        const auto skip = m_onSkip; // the page may go once the step moves on
        if (skip)
            skip();
    });
    // The signal only reports changes. The direct call after it sets the first state, so a page
    // built in the middle of a sign-in shows the waiting line at once.
    connect(&store, &OrvaneStore::awaitingLinkedinChanged, this, &ConnectStep::refresh);
    refresh();
}

// Returns a layout without a parent, which the constructor hands to the column. The tiles already
// have this page as parent, and m_dots must exist by now, which the initializer list sees to.
QLayout *ConnectStep::buildPicture()
{
    auto *picture = new QHBoxLayout;
    picture->setContentsMargins(0, 0, 0, kPictureBelow);
    picture->setSpacing(kPictureSpacing);
    picture->addWidget(new VeltoTile(kTileSide, this), 0, Qt::AlignVCenter);
    m_dots->setObjectName(QStringLiteral("connect.dots"));
    picture->addWidget(m_dots, 0, Qt::AlignVCenter);
    auto *linkedin = new LinkedinTile(kLinkedinTile, this);
    linkedin->setObjectName(QStringLiteral("connect.linkedin"));
    picture->addWidget(linkedin, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the tiles and dots stay together at the left.
    picture->addStretch(1);
    return picture;
}

QLayout *ConnectStep::buildPoints()
{
    auto *points = new QVBoxLayout;
    points->setContentsMargins(0, 0, 0, 0);
    points->setSpacing(kPointsSpacing);
    points->addWidget(new BulletRow(
        QStringLiteral("gauge.with.dots.needle.33percent"), QStringLiteral("Safe limits"),
        QStringLiteral("Starts slowly in the first week and stays under what LinkedIn tolerates."),
        this));
    points->addWidget(new BulletRow(QStringLiteral("clock"), QStringLiteral("Your hours"),
                                    QStringLiteral("Only inside the days and hours you set next."),
                                    this));
    points->addWidget(new BulletRow(
        QStringLiteral("pause.circle"), QStringLiteral("Always in your hands"),
        QStringLiteral("Pause a campaign or everything, any time, from here or the web."), this));
    return points;
}

QColor ConnectStep::dotColor(int index, bool awaiting)
{
    if (!awaiting)
        return Theme::withOpacity(Theme::text3(), kIdleDotOpacity);
    // Opacity climbs evenly with the index: 0.35 for dot 0, 0.61 for dot 2 and 0.35 + 0.13 * 4 =
    // 0.87 for dot 4. Raising dotCount to 6 would reach 1.0, and beyond that the step has to
    // shrink to stay within 1.
    return Theme::withOpacity(Theme::blue(), kFirstDotOpacity + kDotOpacityStep * index);
}

void ConnectStep::refresh()
{
    // A store that is gone counts as not waiting, so the page falls back to its idle look.
    const bool awaiting = m_store && m_store->awaitingLinkedin();
    // The cast holds because the constructor makes m_dots as a Dots. The header can only name it
    // as a QWidget, since Dots is local to this file.
    static_cast<Dots *>(m_dots)->setAwaiting(awaiting);
    // Hidden widgets take no room in their layouts, so the buttons move up and the skip button
    // closes the gap. Connect and skip stay visible in both states.
    m_waiting->setVisible(awaiting);
    m_check->setVisible(awaiting);
}
