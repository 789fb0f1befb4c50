#include "Placeholders.h"

#include "AppBus.h"
#include "BlueButton.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "OrvaneStore.h"
#include "PageBar.h"
#include "PlainLabel.h"
#include "QuietState.h"
#include "SessionModel.h"
#include "ShellState.h"
#include "Surfaces.h"
#include "TextLine.h"
#include "Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// Stand-ins for the screens that arrive with later parts of the app. Each keeps the plug of the
// real screen (Screens), so replacing one is a change of its factory below and nothing else.

namespace {

constexpr auto laterNote = "This part of Velto is on its way.";

QLabel *noteLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, Fonts::system(12), Theme::text3(), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString signOutTitle(const OrvaneStore &store)
{
    return store.isDemo() ? QStringLiteral("Leave sample data") : QStringLiteral("Sign out");
}

} // namespace

QWidget *StandIns::campaigns(OrvaneStore &store, ShellState &shell, QWidget *parent)
{
    auto *page = new PlaceholderPage(QStringLiteral("paperplane"), QStringLiteral("Campaigns"),
                                     QString::fromLatin1(laterNote), parent);
    auto *open = noteLabel(QString(), page);
    auto *asked = noteLabel(QString(), page);
    page->extras()->addWidget(open);
    page->extras()->addWidget(asked);
    QPointer<OrvaneStore> source(&store);
    const auto showOpen = [open, source, &shell] {
        const auto campaign = source ? source->campaign(shell.openCampaign()) : std::nullopt;
        open->setText(campaign ? QStringLiteral("Open: ") + campaign->name : QString());
    };
    showOpen();
    QObject::connect(&shell, &ShellState::openCampaignChanged, open, showOpen);
    QObject::connect(&AppBus::shared(), &AppBus::newCampaign, asked,
                     [asked] { asked->setText(QStringLiteral("A new campaign was asked for.")); });
    return page;
}

QWidget *StandIns::onboarding(OrvaneStore &store, SessionModel &session, OnboardingStep step,
                              const QString &, std::function<void()>, QWidget *parent)
{
    auto *page = new PlaceholderPage(QStringLiteral("sparkles"), QStringLiteral("Getting set up"),
                                     OnboardingSteps::title(step), parent);
    auto *leave = new GhostButton(signOutTitle(store), QString(), Theme::text(), page);
    QPointer<SessionModel> owner(&session);
    QObject::connect(leave, &QAbstractButton::clicked, page, [owner] {
        if (owner)
            owner->signOut();
    });
    page->extras()->addWidget(leave, 0, Qt::AlignHCenter);
    return page;
}

namespace {

// A card over the dimmed shell, as the tour will be.
class TourStandIn : public QWidget
{
public:
    TourStandIn(std::function<void()> done, QWidget *parent)
        : QWidget(parent)
    {
        auto *content = new QWidget;
        content->setMinimumWidth(380);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(28, 24, 28, 24);
        column->setSpacing(10);
        column->addWidget(new TextLine(QStringLiteral("Welcome to Velto"),
                                       Fonts::system(16, Fonts::Weight::Semibold), Theme::text()));
        column->addWidget(noteLabel(QString::fromLatin1(laterNote), content));
        auto *close = new BlueButton(QStringLiteral("Done"), content);
        column->addWidget(close, 0, Qt::AlignRight);
        auto *card = veltoCard(content, 14);
        auto *outer = new QVBoxLayout(this);
        outer->addWidget(card, 0, Qt::AlignCenter);
        connect(close, &QAbstractButton::clicked, this, [this, done] {
            if (m_done)
                return;
            m_done = true;
            done();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::withOpacity(Theme::bg0(), 0.6));
    }

private:
    bool m_done = false;
};

} // namespace

QWidget *StandIns::welcomeTour(std::function<void()> done, QWidget *parent)
{
    return new TourStandIn(std::move(done), parent);
}

PlaceholderPage::PlaceholderPage(const QString &symbol, const QString &title,
                                 const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    auto *extras = new QWidget;
    m_extras = new QVBoxLayout(extras);
    m_extras->setContentsMargins(0, 0, 0, 0);
    m_extras->setSpacing(8);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PageBar(this);
    bar->setTitle(title);
    column->addWidget(bar);
    column->addWidget(new QuietState(symbol, title, message, extras, this), 1);
}
