#pragma once

#include <QString>

#include <optional>

// The three main screens; the raw value travels in "velto.showSection", in the "startSection"
// preference and as the support chat's page.
enum class AppSection { today, inbox, campaigns };

namespace AppSections {

inline constexpr AppSection all[] = {AppSection::today, AppSection::inbox, AppSection::campaigns};

[[nodiscard]] QString rawValue(AppSection section);
// Exactly "today", "inbox" or "campaigns": no trimming, no other letter case.
[[nodiscard]] std::optional<AppSection> fromRawValue(const QString &raw);

} // namespace AppSections
