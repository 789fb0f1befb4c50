/*
 * Converts sections to text and back, with the switch as the one list of spellings that both
 * directions use.
 */
#include "AppSection.h"

namespace AppSections {

QString rawValue(AppSection section)
{
    switch (section) {
    case AppSection::today:
        return QStringLiteral("today");
    case AppSection::inbox:
        return QStringLiteral("inbox");
    case AppSection::campaigns:
        return QStringLiteral("campaigns");
    }
    return {};
}

std::optional<AppSection> fromRawValue(const QString &raw)
{
    for (const AppSection section : all) {
        if (rawValue(section) == raw)
            return section;
    }
    // Empty text ends here too, since no section has an empty raw value.
    return std::nullopt;
}

} // namespace AppSections
