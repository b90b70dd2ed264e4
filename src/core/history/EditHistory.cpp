/*
 * Trims the steps at both ends: undone ones leave from the back, the oldest applied ones from the
 * front.
 */
#include "core/history/EditHistory.h"

void CEditHistory::SetLimit(std::size_t limit)
{
    m_limit = limit;
    // Counts applied steps only, and a limit of 0 means no limit.
    while (m_limit && m_index > m_limit)
        DropOldest();
}

void CEditHistory::Push(std::unique_ptr<CEditStep> step)
{
    DropUndone();
    m_steps.push_back(std::move(step));
    ++m_index;
    SetLimit(m_limit);
}

void CEditHistory::DropUndone()
{
    while (m_steps.size() > m_index) {
        if (m_onDrop)
            m_onDrop(m_steps.back().get());
        m_steps.pop_back();
    }
}

void CEditHistory::DropOldest()
{
    if (m_onDrop)
        m_onDrop(m_steps.front().get());
    m_steps.erase(m_steps.begin());
    --m_index;
}

void CEditHistory::Clear()
{
    // Leaves only applied steps, so m_index equals the size and both reach 0 together.
    DropUndone();
    while (!m_steps.empty())
        DropOldest();
}

std::size_t CEditHistory::Bytes() const
{
    std::size_t bytes = 0;
    for (const auto& step : m_steps)
        bytes += step->Bytes();
    return bytes;
}
