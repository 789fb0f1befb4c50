/*
 * Describes the library as plain value types, decoded from one JSON object with three required
 * lists. Read it through shared(), which hands out one constant instance for the whole process;
 * load() is the parsing step behind it and can be called on other bytes. The lookups search the
 * lists in order, so the first entry with an id wins.
 */
#pragma once

#include "CampaignSteps.h"

// The read-only writing help that ships with the app: situations, written templates and
// ready-made sequences, loaded once from the resource ":/Templates.json".
struct TemplateLibrary
{
    struct Situation
    {
        QString id;
        QString label;
        QString detail;
        friend bool operator==(const Situation &, const Situation &) = default;
    };
    struct Message
    {
        QString id;
        QString kind;
        QString situation;
        QString name;
        QString text;
        friend bool operator==(const Message &, const Message &) = default;
    };
    struct Playbook
    {
        QString id;
        QString situation;
        QString name;
        QString detail;
        // Every step must decode: one bad step empties the whole library, not just this playbook.
        QList<CampaignStep> steps;
        friend bool operator==(const Playbook &, const Playbook &) = default;
    };

    QList<Situation> situations;
    QList<Message> library;
    QList<Playbook> playbooks;

    static const TemplateLibrary &shared();
    // All-or-nothing: any fault gives the empty library.
    [[nodiscard]] static TemplateLibrary load(QByteArrayView json);

    // Copies of the entries with this kind, in library order; no match gives an empty list.
    [[nodiscard]] QList<Message> messages(const QString &kind) const;
    [[nodiscard]] QString situationLabel(const QString &id) const;
    // Points into `playbooks`, so it is valid only while this library lives and that list is
    // unchanged; null when the id is unknown.
    [[nodiscard]] const Playbook *playbook(const QString &id) const;
};
VELTO_RECORD(TemplateLibrary::Situation, (id, "id"), (label, "label"), (detail, "detail"))
VELTO_RECORD(TemplateLibrary::Message, (id, "id"), (kind, "kind"), (situation, "situation"),
             (name, "name"), (text, "text"))
VELTO_RECORD(TemplateLibrary::Playbook, (id, "id"), (situation, "situation"), (name, "name"),
             (detail, "detail"), (steps, "steps"))
VELTO_RECORD(TemplateLibrary, (situations, "situations"), (library, "library"),
             (playbooks, "playbooks"))
size_t qHash(const TemplateLibrary::Situation &value, size_t seed = 0);
size_t qHash(const TemplateLibrary::Message &value, size_t seed = 0);
size_t qHash(const TemplateLibrary::Playbook &value, size_t seed = 0);
