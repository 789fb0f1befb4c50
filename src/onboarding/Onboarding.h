#pragma once

#include <QSet>
#include <QString>

#include <optional>

// The first-run steps, in the order an account goes through them.
enum class OnboardingStep { connect, schedule, firstCampaign, tour };

namespace OnboardingSteps {

inline constexpr OnboardingStep all[] = {OnboardingStep::connect, OnboardingStep::schedule,
                                         OnboardingStep::firstCampaign, OnboardingStep::tour};

// "connect", "schedule", "firstCampaign", "tour".
[[nodiscard]] QString rawValue(OnboardingStep step);
[[nodiscard]] std::optional<OnboardingStep> fromRawValue(const QString &raw);
// The step's row in the progress column: "Connect LinkedIn", "Sending hours", ...
[[nodiscard]] QString title(OnboardingStep step);

} // namespace OnboardingSteps

// What the decision needs to know about the account, gathered afresh for every decision.
struct OnboardingFacts
{
    // None while no LinkedIn status is known or its sending is not enabled.
    std::optional<bool> linkedinConnected;
    bool skippedThisRun = false;
    qint64 campaignCount = 0;
    bool scheduleDone = false;
    bool skipFirst = false;
    bool tourDone = false;
};

namespace Onboarding {

// The step to show, or none once the onboarding is over. Nothing is stored: the step follows
// from the facts each time, so the onboarding moves on by itself as they change.
[[nodiscard]] std::optional<OnboardingStep> step(const OnboardingFacts &facts);

// The accounts whose user chose "Skip for now" on the connect step during this run; in memory
// only, so connecting is offered again at the next launch.
[[nodiscard]] QSet<QString> &connectSkippedThisRun();

// The per-account progress flags: "onboarding." + name + "." + account.
inline const QString scheduleFlag = QStringLiteral("schedule");
inline const QString skipFirstFlag = QStringLiteral("skipFirst");
inline const QString tourFlag = QStringLiteral("tour");
inline const QString welcomeTourFlag = QStringLiteral("welcomeTour");
[[nodiscard]] QString flagKey(const QString &name, const QString &account);

} // namespace Onboarding
