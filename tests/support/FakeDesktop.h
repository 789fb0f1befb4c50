#pragma once

#include "Badge.h"
#include "Clock.h"
#include "Notifier.h"
#include "UrlOpener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// In-process stand-ins for the desktop layers, recording what the code under test asked for.

class FakeNotifier : public Notifier
{
    Q_OBJECT
public:
    struct Posted
    {
        QString identifier;
        QString title;
        QString body;
    };

    void post(const QString &identifier, const QString &title, const QString &body) override
    {
        posted.append({identifier, title, body});
    }
    QCoro::Task<bool> requestPermission() override { co_return permission; }
    void withdrawAll() override
    {
        ++withdrawals;
        posted.clear();
    }

    [[nodiscard]] QStringList identifiers() const
    {
        QStringList ids;
        for (const auto &entry : posted)
            ids.append(entry.identifier);
        return ids;
    }
    // As if the user clicked the notification.
    void click(const QString &identifier) { Q_EMIT activated(identifier); }

    QList<Posted> posted; // those on screen: withdrawAll() clears them
    bool permission = true;
    int withdrawals = 0;
};

class FakeBadge : public Badge
{
public:
    void setCount(qint64 count) override { counts.append(count); }
    [[nodiscard]] std::optional<qint64> last() const
    {
        if (counts.isEmpty())
            return std::nullopt;
        return counts.constLast();
    }

    QList<qint64> counts;
};

class FakeUrlOpener : public UrlOpener
{
public:
    // What the desktop answers for an allowed address.
    bool result = true;
    QList<QUrl> opened;
    // For each address handed on, how to say later whether the desktop showed it.
    QList<Shown> reports;

protected:
    bool openAllowed(const QUrl &url, Shown shown) override
    {
        opened.append(url);
        if (result)
            reports.append(shown ? std::move(shown) : Shown([](bool) {}));
        return result;
    }
};

// A fake clock, notifier, badge and URL opener, installed for the life of the fixture.
struct FakeDesktop
{
    FakeDesktop()
    {
        Clock::setShared(&clock);
        Notifier::setShared(&notifier);
        Badge::setShared(&badge);
        UrlOpener::setShared(&opener);
    }
    ~FakeDesktop()
    {
        UrlOpener::setShared(nullptr);
        Badge::setShared(nullptr);
        Notifier::setShared(nullptr);
        Clock::setShared(nullptr);
    }
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;

    FakeClock clock;
    FakeNotifier notifier;
    FakeBadge badge;
    FakeUrlOpener opener;
};
