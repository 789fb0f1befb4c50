#pragma once

#include "AppSection.h"

#include <QObject>

#include <chrono>
#include <functional>

// The app-wide navigation messages as the menus, the sidebar and the screens send them.
namespace Navigation {

// Between a switch to the campaigns and "velto.newCampaign": the campaign list must exist and
// listen by then.
inline constexpr std::chrono::milliseconds newCampaignDelay{150};
// After the intro and the onboarding are done, before the welcome tour opens.
inline constexpr std::chrono::milliseconds tourDelay{350};

// "velto.showSection" with the section's raw value.
void showSection(AppSection section);
// "velto.newCampaign", newCampaignDelay from now.
void newCampaignSoon();
// The New Campaign command: to the campaigns first, then the new-campaign sheet.
void newCampaign();

// Runs `action` once `delay` has passed on the shared clock; nothing when `guard` is gone by
// then (nullptr: no guard).
void runLater(std::chrono::milliseconds delay, QObject *guard, std::function<void()> action);

} // namespace Navigation
