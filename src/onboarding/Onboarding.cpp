/*
 * Decides which first-run step an account sees, as a pure function of its facts, and maps steps to
 * their stored names and titles. The skip set and the flag keys serve the callers that gather
 * those facts and record the user's choices.
 */
#include "Onboarding.h"

namespace OnboardingSteps {

QString rawValue(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::connect:
        return QStringLiteral("connect");
    case OnboardingStep::schedule:
        return QStringLiteral("schedule");
    case OnboardingStep::firstCampaign:
        return QStringLiteral("firstCampaign");
    case OnboardingStep::tour:
        return QStringLiteral("tour");
    }
    return {};
}

std::optional<OnboardingStep> fromRawValue(const QString &raw)
{
    // Searches through rawValue, so the names are written in one place only. The match is exact
    // and case-sensitive, and an unknown or empty text gives none.
    for (const OnboardingStep step : all) {
        if (rawValue(step) == raw)
            return step;
    }
    return std::nullopt;
}

QString title(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::connect:
        return QStringLiteral("Connect LinkedIn");
    case OnboardingStep::schedule:
        return QStringLiteral("Sending hours");
    case OnboardingStep::firstCampaign:
        return QStringLiteral("First campaign");
    case OnboardingStep::tour:
        return QStringLiteral("You are set");
    }
    return {};
}

} // namespace OnboardingSteps

namespace Onboarding {

std::optional<OnboardingStep> step(const OnboardingFacts &facts)
{
    // The order of the checks is the order of the steps, and the first match wins. The connection
    // has three states: an unknown one equals neither false nor true, so it passes over both
    // connect and schedule. With no campaigns and no flags it lands on firstCampaign.
    if (facts.linkedinConnected == false && !facts.skippedThisRun)
        return OnboardingStep::connect;
    if (facts.campaignCount == 0 && facts.linkedinConnected == true && !facts.scheduleDone)
        return OnboardingStep::schedule;
    if (facts.campaignCount == 0 && !facts.skipFirst)
        return OnboardingStep::firstCampaign;
    // The tour needs a trace of the earlier steps. An account with 3 campaigns, connected and
    // without flags, gets no onboarding at all; with scheduleDone set it gets the tour.
    if ((facts.scheduleDone || facts.skipFirst) && !facts.tourDone)
        return OnboardingStep::tour;
    return std::nullopt;
}

QSet<QString> &connectSkippedThisRun()
{
    // Created on the first call and kept until the program ends. Callers receive the set itself,
    // so an insert is seen by every later call.
    static QSet<QString> accounts;
    return accounts;
}

QString flagKey(const QString &name, const QString &account)
{
    // For example, "schedule" and account "a1" give "onboarding.schedule.a1". Changing the pattern
    // would orphan the flags already stored under it.
    return QStringLiteral("onboarding.") + name + QLatin1Char('.') + account;
}

} // namespace Onboarding
