#include "CancelToken.h"

void CancelToken::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    // One at a time: a task woken here may forget the wake-up of another.
    while (!m_wakeUps.empty()) {
        auto first = m_wakeUps.begin();
        auto wake = std::move(first->second);
        m_wakeUps.erase(first);
        wake();
    }
}

quint64 CancelToken::onCancel(std::function<void()> wake)
{
    const quint64 ticket = m_nextTicket++;
    m_wakeUps.emplace(ticket, std::move(wake));
    return ticket;
}

void CancelToken::forget(quint64 ticket)
{
    m_wakeUps.erase(ticket);
}
