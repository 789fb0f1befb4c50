#include "FrameTicker.h"

#include <algorithm>

FrameTicker &FrameTicker::shared()
{
    static FrameTicker ticker;
    return ticker;
}

FrameTicker::FrameTicker()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::fire);
}

void FrameTicker::join(QObject *member, int every, std::function<void()> onBeat)
{
    leave(member);
    const QMetaObject::Connection gone
        = connect(member, &QObject::destroyed, this, [this, member] { leave(member); });
    m_members.push_back({member, std::max(1, every), std::move(onBeat), gone});
    retime();
}

void FrameTicker::leave(QObject *member)
{
    const auto at = std::find_if(m_members.begin(), m_members.end(),
                                 [member](const Member &m) { return m.object == member; });
    if (at == m_members.end())
        return;
    disconnect(at->gone);
    m_members.erase(at);
    retime();
}

bool FrameTicker::hasJoined(const QObject *member) const
{
    return std::any_of(m_members.cbegin(), m_members.cend(),
                       [member](const Member &m) { return m.object == member; });
}

void FrameTicker::retime()
{
    if (m_members.empty()) {
        m_timer.stop();
        return;
    }
    const auto quickest
        = std::min_element(m_members.cbegin(), m_members.cend(),
                           [](const Member &a, const Member &b) { return a.every < b.every; });
    const int step = quickest->every;
    if (step == m_step && m_timer.isActive())
        return;
    m_step = step;
    // Beats stay on multiples of the step, so slower members keep their own rhythm.
    m_beat -= m_beat % step;
    m_timer.start(step * beatMs);
}

void FrameTicker::fire()
{
    m_beat += m_step;
    // A member may leave, join or go away while the beat runs.
    std::vector<std::pair<QObject *, int>> due;
    for (const Member &member : m_members)
        if (m_beat % member.every == 0)
            due.emplace_back(member.object, member.every);
    for (const auto &[object, every] : due) {
        const auto at = std::find_if(m_members.begin(), m_members.end(), [&](const Member &m) {
            return m.object == object && m.every == every;
        });
        if (at == m_members.end())
            continue;
        // A copy, since the beat may replace the member's own entry.
        const std::function<void()> onBeat = at->onBeat;
        onBeat();
    }
}
