#include "FirstFrame.h"

#include <QList>
#include <QPointer>

#include <utility>

namespace {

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
    state().expected = true;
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
