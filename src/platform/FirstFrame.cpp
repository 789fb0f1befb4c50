#include "FirstFrame.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// A window that is never painted (on a workspace out of sight, say) does not keep the tray,
// the buses or the data waiting for long.
constexpr int unseenMs = 2000;

struct Waiting
{
    bool held; // whether a context was given
    QPointer<QObject> context;
    std::function<void()> work;
};

struct State
{
    bool expected = false;
    bool drawn = false;
    QList<Waiting> waiting;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void FirstFrame::expect()
{
    State &s = state();
    if (s.expected)
        return;
    s.expected = true;
    if (QCoreApplication::instance())
        QTimer::singleShot(unseenMs, QCoreApplication::instance(), [] { drawn(); });
}

void FirstFrame::drawn()
{
    State &s = state();
    if (s.drawn)
        return;
    s.drawn = true;
    const QList<Waiting> waiting = std::exchange(s.waiting, {});
    for (const Waiting &item : waiting) {
        if (!item.held || item.context)
            item.work();
    }
}

bool FirstFrame::isDrawn()
{
    return !state().expected || state().drawn;
}

void FirstFrame::after(QObject *context, std::function<void()> work)
{
    if (isDrawn()) {
        work();
        return;
    }
    state().waiting.append({context != nullptr, context, std::move(work)});
}
