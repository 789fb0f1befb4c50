/*
 * Picks the notifier in use: the installed one, else the default, else a silent one that refuses
 * permission.
 */
#include "Notifier.h"

namespace {

// Neither pointer is owned: whoever sets one must clear it before deleting the notifier, or
// shared() returns a dangling reference.
Notifier *installed = nullptr;
Notifier *fallback = nullptr;

class SilentNotifier : public Notifier
{
public:
    void post(const QString &, const QString &, const QString &) override { }
    QCoro::Task<bool> requestPermission() override { co_return false; }
    void withdrawAll() override { }
};

} // namespace

Notifier &Notifier::shared()
{
    if (installed)
        return *installed;
    if (fallback)
        return *fallback;
    static SilentNotifier silent;
    return silent;
}

void Notifier::setShared(Notifier *notifier)
{
    installed = notifier;
}

void Notifier::setDefault(Notifier *notifier)
{
    fallback = notifier;
}
