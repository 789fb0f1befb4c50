/*
 * Loads the bundled library once and looks entries up in it by linear search: shared() reads the
 * resource and passes its bytes to load(), and a failed open, read or decode ends in an empty
 * library, in which the lookups find nothing.
 */
#include "TemplateLibrary.h"

#include <QFile>

TemplateLibrary TemplateLibrary::load(QByteArrayView json)
{
    try {
        return Wire::decode<TemplateLibrary>(json);
    } catch (const DecodeError &) {
        return {};
    }
}

const TemplateLibrary &TemplateLibrary::shared()
{
    // Built on the first call; C++ runs this initialiser once even when threads arrive together,
    // and a failed load is kept, not retried.
    static const TemplateLibrary library = [] {
        QFile file(QStringLiteral(":/Templates.json"));
        if (!file.open(QIODevice::ReadOnly))
            return TemplateLibrary{};
        const QByteArray bytes = file.readAll();
        // readAll() can return part of the bytes on a fault, so the error is asked for before they
        // are used.
        if (file.error() != QFileDevice::NoError)
            return TemplateLibrary{};
        return load(bytes);
    }();
    return library;
}

QList<TemplateLibrary::Message> TemplateLibrary::messages(const QString &kind) const
{
    QList<Message> out;
    for (const Message &m : library) {
        if (m.kind == kind)
            out.append(m);
    }
    return out;
}

QString TemplateLibrary::situationLabel(const QString &id) const
{
    for (const Situation &s : situations) {
        if (s.id == id)
            return s.label;
    }
    // An unknown id is returned as its own label.
    return id;
}

const TemplateLibrary::Playbook *TemplateLibrary::playbook(const QString &id) const
{
    for (const Playbook &p : playbooks) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

size_t qHash(const TemplateLibrary::Situation &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

size_t qHash(const TemplateLibrary::Message &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

size_t qHash(const TemplateLibrary::Playbook &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}
