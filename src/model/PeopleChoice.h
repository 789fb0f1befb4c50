#pragma once

#include "CampaignPerson.h"

#include <QSet>

#include <variant>

// A LinkedIn source of people.
struct LinkedinImport
{
    enum class Kind { search, salesNavigator, post, connections };

    // The most people to take, as the picker offers it: 25 to 500 in steps of 25.
    static constexpr qint64 smallestLimit = 25;
    static constexpr qint64 largestLimit = 500;
    static constexpr qint64 limitStep = 25;

    Kind kind = Kind::search;
    QString url;
    qint64 limit = 100;
    bool reactions = true;
    bool comments = true;

    // Whether the address fits the kind (a plain substring test on the lower-cased address).
    [[nodiscard]] bool urlValid() const;
    // Valid, and for a post at least one of reactions and comments.
    [[nodiscard]] bool usable() const;

    friend bool operator==(const LinkedinImport &, const LinkedinImport &) = default;
};
VELTO_ENUM(LinkedinImport::Kind, (search, "search"), (salesNavigator, "sales_navigator"),
           (post, "post"), (connections, "connections"))
VELTO_RECORD(LinkedinImport, (kind, "kind"), (url, "url"), (limit, "limit"),
             (reactions, "reactions"), (comments, "comments"))

// Who goes into a campaign, as the people picker answers it.
struct PeopleChoice
{
    struct Leads
    {
        QSet<QString> ids;
        friend bool operator==(const Leads &, const Leads &) = default;
    };
    struct File
    {
        QString name;
        QList<ImportPerson> people;
        friend bool operator==(const File &, const File &) = default;
    };
    struct Links
    {
        QList<ImportPerson> people;
        friend bool operator==(const Links &, const Links &) = default;
    };
    struct Linkedin
    {
        LinkedinImport source;
        friend bool operator==(const Linkedin &, const Linkedin &) = default;
    };
    struct Later
    {
        friend bool operator==(const Later &, const Later &) = default;
    };

    std::variant<Leads, File, Links, Linkedin, Later> value = Leads{};

    static PeopleChoice leads(QSet<QString> ids) { return {Leads{std::move(ids)}}; }
    static PeopleChoice file(QString name, QList<ImportPerson> people)
    {
        return {File{std::move(name), std::move(people)}};
    }
    static PeopleChoice links(QList<ImportPerson> people) { return {Links{std::move(people)}}; }
    static PeopleChoice linkedin(LinkedinImport source) { return {Linkedin{std::move(source)}}; }
    static PeopleChoice later() { return {Later{}}; }

    // The number of people it stands for; a LinkedIn source counts its limit when usable.
    [[nodiscard]] qint64 count() const;

    friend bool operator==(const PeopleChoice &, const PeopleChoice &) = default;
};

// One previewed person of a LinkedIn source.
struct PreviewPerson
{
    QString name;
    std::optional<QString> subtitle;
    std::optional<QString> url;
    std::optional<QString> avatarUrl;

    [[nodiscard]] QString id() const { return url.value_or(QString()) + name; }

    friend bool operator==(const PreviewPerson &, const PreviewPerson &) = default;
};
VELTO_RECORD(PreviewPerson, (name, "name"), (subtitle, "subtitle"), (url, "url"),
             (avatarUrl, "avatar_url"))
size_t qHash(const PreviewPerson &value, size_t seed = 0);

struct SourcePreview
{
    QList<PreviewPerson> people;
    std::optional<qint64> total;
};
VELTO_RECORD(SourcePreview, (people, "people"), (total, "total"))
