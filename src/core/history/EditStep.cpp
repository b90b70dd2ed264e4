#include "core/history/EditStep.h"

#include <algorithm>

// An applied step keeps what its changes removed, in the order they removed
// it; an undone one keeps what they had added, which goes newest first, the
// order a deletion of those objects would take.
CEditStep::~CEditStep()
{
    if (m_bApplied)
        for (auto& change : m_changes)
            change->Release(true);
    else
        for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
            (*it)->Release(false);
}

std::size_t CEditStep::Bytes() const
{
    std::size_t bytes = sizeof(*this) + m_name.capacity() + m_changes.capacity() * sizeof(m_changes[0]);
    for (const auto& change : m_changes)
        bytes += change->Bytes();
    return bytes;
}

void CEditStep::Add(std::unique_ptr<CEditChange> change)
{
    m_changes.push_back(std::move(change));
}

void CEditStep::Append(CEditStep&& later)
{
    for (auto& change : later.m_changes)
        m_changes.push_back(std::move(change));
    later.m_changes.clear();
}

void CEditStep::Finish()
{
    std::erase_if(m_changes, [](const std::unique_ptr<CEditChange>& change) { return !change->Finish(); });
    m_changes.shrink_to_fit();
}

void CEditStep::Undo()
{
    if (!m_bApplied)
        return;
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
        (*it)->Undo();
    m_bApplied = false;
}

void CEditStep::Redo()
{
    if (m_bApplied)
        return;
    for (auto& change : m_changes)
        change->Redo();
    m_bApplied = true;
}
