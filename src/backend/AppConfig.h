#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The settings that differ between builds and launches. The three build keys come from the
// CMake cache (VELTO_API_URL, VELTO_SUPABASE_URL, VELTO_SUPABASE_ANON_KEY), baked into a
// resource; the environment variables VELTO_API_URL, VELTO_AUTH_URL and VELTO_AUTH_KEY take
// their place when set, for tests and local use.
namespace AppConfig {

inline constexpr auto apiURLKey = "VeltoAPIURL";
inline constexpr auto supabaseURLKey = "VeltoSupabaseURL";
inline constexpr auto supabaseAnonKeyKey = "VeltoSupabaseAnonKey";

// The trimmed value of a build key; empty when absent.
[[nodiscard]] QString value(const char *key);

[[nodiscard]] QUrl apiURL();
[[nodiscard]] std::optional<QUrl> supabaseURL();
[[nodiscard]] bool authConfigured();
[[nodiscard]] const QUrl &authCallback();
[[nodiscard]] const QUrl &website();
[[nodiscard]] bool launchInDemo();

// The built-in fallback of apiURL.
[[nodiscard]] QUrl fallbackAPIURL();

} // namespace AppConfig
