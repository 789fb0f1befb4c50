/*
 * Decides whether a chosen source of people can be used and how many people it stands for: count()
 * asks usable(), which asks urlValid(), so a LinkedIn source whose address does not fit its kind
 * counts as 0.
 */
#include "PeopleChoice.h"

#include "LinkedinAddress.h"

bool LinkedinImport::urlValid() const
{
    const QString &domain = LinkedinAddress::domain();
    const QString address = url.toLower();
    const auto has = [&](const QString &fragment) { return address.contains(fragment); };
    switch (kind) {
    case Kind::search:
        return has(domain + QStringLiteral("/search/results/people"));
    case Kind::salesNavigator:
        return has(domain + QStringLiteral("/sales/search/people"))
            || has(domain + QStringLiteral("/sales/lists/people"));
    case Kind::post:
        // The activity URN is accepted anywhere in the text and, unlike the other two forms,
        // without the domain.
        return has(domain + QStringLiteral("/posts/"))
            || has(domain + QStringLiteral("/feed/update/"))
            || has(QStringLiteral("urn:li:activity:"));
    // Connections need no address, so an empty one passes too.
    case Kind::connections:
        return true;
    }
    return false;
}

bool LinkedinImport::usable() const
{
    return urlValid() && (kind != Kind::post || reactions || comments);
}

qint64 PeopleChoice::count() const
{
    // Later falls to the last branch and gives 0.
    return std::visit(
        [](const auto &choice) -> qint64 {
            using C = std::decay_t<decltype(choice)>;
            if constexpr (std::is_same_v<C, Leads>)
                return choice.ids.size();
            else if constexpr (std::is_same_v<C, File> || std::is_same_v<C, Links>)
                return choice.people.size();
            else if constexpr (std::is_same_v<C, Linkedin>)
                return choice.source.usable() ? choice.source.limit : 0;
            else
                return 0;
        },
        value);
}

size_t qHash(const PreviewPerson &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}
