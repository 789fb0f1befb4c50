#include "Placeholders.h"

#include "GhostButton.h"
#include "OrvaneStore.h"
#include "PageBar.h"
#include "QuietState.h"
#include "SessionModel.h"
#include "Theme.h"

#include <QPointer>
#include <QVBoxLayout>

// Stand-ins for the screens that arrive with later parts of the app. Each keeps the plug of the
// real screen (Screens), so replacing one is a change of its factory below and nothing else.

namespace {

QString signOutTitle(const OrvaneStore &store)
{
    return store.isDemo() ? QStringLiteral("Leave sample data") : QStringLiteral("Sign out");
}

} // namespace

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
