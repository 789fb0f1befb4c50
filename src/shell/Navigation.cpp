#include "Navigation.h"

#include "AppBus.h"
#include "Clock.h"

#include <QPointer>

#include <QCoroTask>

namespace {

QCoro::Task<> waitThenRun(std::chrono::milliseconds delay, QPointer<QObject> guard, bool guarded,
                          std::function<void()> action)
{
    co_await Clock::shared().sleep(delay);
    if (guarded && !guard)
        co_return;
    action();
}

} // namespace

namespace Navigation {

void showSection(AppSection section)
{
    Q_EMIT AppBus::shared().showSection(AppSections::rawValue(section));
}

void newCampaignSoon()
{
    runLater(newCampaignDelay, nullptr, [] { Q_EMIT AppBus::shared().newCampaign(); });
}

void newCampaign()
{
    showSection(AppSection::campaigns);
    newCampaignSoon();
}

void runLater(std::chrono::milliseconds delay, QObject *guard, std::function<void()> action)
{
    waitThenRun(delay, QPointer<QObject>(guard), guard != nullptr, std::move(action));
}

} // namespace Navigation
