#pragma once

#include "Badge.h"
#include "Notifier.h"

// A notifier and a badge that keep nothing: a long run records no posts and grows no list.
class SilentNotifier : public Notifier
{
public:
    void post(const QString &, const QString &, const QString &) override { }
    QCoro::Task<bool> requestPermission() override { co_return true; }
    void withdrawAll() override { }
};

class SilentBadge : public Badge
{
public:
    void setCount(qint64) override { }
};
