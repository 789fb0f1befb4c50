/*
 * Lays out a closing page from fixed texts and runs a small state machine for its notification
 * row. A click on the allow button starts allowNotifications(), which sets the state to asking,
 * waits for the notifier and then sets the outcome; each change goes through setNotifications(),
 * which redraws the row. The open button leaves that state alone and calls the function given to
 * the constructor. The page may be destroyed during either path, so neither relies on its members
 * afterwards.
 */
#include "TourStep.h"

#include "BlueButton.h"
#include "BulletRow.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Notifier.h"
#include "StepHeader.h"
#include "Surfaces.h"
#include "SymbolView.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kCardPadding = 20;
constexpr qreal kCardRadius = 14;
constexpr int kPointsSpacing = 16;
constexpr int kRowAbove = 22;
constexpr int kRowSpacing = 12;
constexpr int kRowTextSpacing = 2;
constexpr qreal kBellSize = 16;
constexpr qreal kTitleSize = 13.5;
constexpr qreal kDetailSize = 12;
constexpr int kOpenAbove = 26;

} // namespace

TourStep::TourStep(std::function<void()> done, QWidget *parent)
    : QWidget(parent)
    , m_done(std::move(done))
    , m_bell(new SymbolView(QStringLiteral("bell"), kBellSize, Theme::text2(), this))
    , m_title(new TextView(
          notificationsTitle,
          TextStyle::block(Fonts::system(kTitleSize, Fonts::Weight::Medium), Theme::text()), this))
    , m_detail(new TextView(notificationsDetail,
                            TextStyle::block(Fonts::system(kDetailSize), Theme::text3()), this))
    , m_allow(
          new GhostButton(QStringLiteral("Allow notifications"), QString(), Theme::text(), this))
    , m_open(new BlueButton(QStringLiteral("Open Velto"), QStringLiteral("arrow.right"), QString(),
                            this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // With no spacing of its own, the column leaves each gap to one place: the header's bottom
    // margin, kRowAbove as the row's top margin, and kOpenAbove before the button. A spacing set
    // here would be added to those gaps.
    column->setSpacing(0);
    column->addWidget(new StepHeader(QStringLiteral("Ready"), QStringLiteral("You are set"),
                                     QStringLiteral("Three places to know. Velto works in the "
                                                    "background; this app is where you answer."),
                                     this));

    auto *points = new QWidget;
    auto *pointColumn = new QVBoxLayout(points);
    pointColumn->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    pointColumn->setSpacing(kPointsSpacing);
    pointColumn->addWidget(
        new BulletRow(QStringLiteral("tray"), QStringLiteral("Inbox"),
                      QStringLiteral("Every reply from every campaign. Answer from "
                                     "your computer; it sends from your LinkedIn."),
                      points));
    pointColumn->addWidget(new BulletRow(
        QStringLiteral("point.3.connected.trianglepath.dotted"), QStringLiteral("Campaigns"),
        QStringLiteral("Build steps, add people, launch and pause. Edits to a running campaign "
                       "wait until you publish."),
        points));
    pointColumn->addWidget(new BulletRow(
        QStringLiteral("chart.bar.xaxis.ascending"), QStringLiteral("Today"),
        QStringLiteral("What went out, who accepted, who replied, and the day's limits."), points));
    auto *card = veltoCard(points, kCardRadius);
    card->setParent(this);
    column->addWidget(card);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, kRowAbove, 0, 0);
    row->setSpacing(kRowSpacing);
    m_bell->setObjectName(QStringLiteral("tour.bell"));
    row->addWidget(m_bell, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(kRowTextSpacing);
    m_title->setObjectName(QStringLiteral("tour.notificationTitle"));
    m_detail->setObjectName(QStringLiteral("tour.notificationDetail"));
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    // The stretch of 1 gives the texts the spare width, which keeps the allow button at the right
    // edge.
    row->addLayout(texts, 1);
    m_allow->setObjectName(QStringLiteral("tour.allow"));
    row->addWidget(m_allow, 0, Qt::AlignVCenter);
    column->addLayout(row);

    column->addSpacing(kOpenAbove);
    m_open->setObjectName(QStringLiteral("tour.open"));
    column->addWidget(m_open, 0, Qt::AlignLeft);
    column->addStretch(1); // room to spare goes below the page

    // Dropping the returned task does not stop it: a QCoro task starts at once and runs on without
    // its handle.
    connect(m_allow, &QAbstractButton::clicked, this, [this] { (void)allowNotifications(); });
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        // Calling m_done directly could destroy the std::function while it runs; the local copy
        // lasts until the call returns.
        const auto done = m_done; // the page goes once the onboarding ends
        if (done)
            done();
    });
}

QCoro::Task<> TourStep::allowNotifications()
{
    // The unavailable state is let through, so a further call asks again, although the button is
    // hidden by then.
    if (m_notifications == Notifications::asking || m_notifications == Notifications::on)
        co_return;
    QPointer<TourStep> self(this);
    // Set before the wait, so that a second call during it returns at the check above.
    setNotifications(Notifications::asking);
    const bool answers = co_await Notifier::shared().requestPermission();
    // The page may be gone when the answer comes, and then no member can be touched.
    if (!self)
        co_return;
    setNotifications(answers ? Notifications::on : Notifications::unavailable);
}

// The constructor does not call this, so the bell, colours and texts it starts with have to match
// the notAsked case here.
void TourStep::setNotifications(Notifications state)
{
    m_notifications = state;
    const bool unavailable = state == Notifications::unavailable;
    switch (state) {
    case Notifications::notAsked:
    case Notifications::asking:
        m_bell->setSymbol(QStringLiteral("bell"));
        m_bell->setColor(Theme::text2());
        break;
    case Notifications::on:
        m_bell->setSymbol(QStringLiteral("bell.badge.fill"));
        m_bell->setColor(Theme::green());
        break;
    case Notifications::unavailable:
        m_bell->setSymbol(QStringLiteral("bell.slash"));
        m_bell->setColor(Theme::text3());
        break;
    }
    m_title->setText(unavailable ? unavailableTitle : notificationsTitle);
    m_detail->setText(unavailable ? unavailableDetail : notificationsDetail);
    // While asking, the button keeps its place but is disabled; once the state is on or
    // unavailable it is hidden.
    m_allow->setVisible(state == Notifications::notAsked || state == Notifications::asking);
    m_allow->setEnabled(state != Notifications::asking);
}
