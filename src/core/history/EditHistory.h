#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "core/history/EditStep.h"

// The steps of one document, oldest first, with the place the document
// stands at: the steps before it are applied, those after it are undone. It
// keeps at most `limit` steps; the oldest go first.
class CEditHistory {
public:
    static constexpr std::size_t kDefaultLimit = 100;

    CEditHistory() = default;
    CEditHistory(const CEditHistory&) = delete;
    CEditHistory& operator=(const CEditHistory&) = delete;
    ~CEditHistory() { Clear(); }

    // Told of every step just before the history frees it.
    void SetDropListener(std::function<void(const CEditStep*)> listener) { m_onDrop = std::move(listener); }
    void SetLimit(std::size_t limit);
    std::size_t GetLimit() const { return m_limit; }
    std::size_t size() const { return m_steps.size(); }
    std::size_t GetIndex() const { return m_index; }

    // A new step drops the undone ones, newest first.
    void Push(std::unique_ptr<CEditStep> step);
    // The step the next undo or redo replays; null when there is none.
    CEditStep* NextUndo() const { return m_index ? m_steps[m_index - 1].get() : nullptr; }
    CEditStep* NextRedo() const { return m_index < m_steps.size() ? m_steps[m_index].get() : nullptr; }
    void StepUndone() { --m_index; }
    void StepRedone() { ++m_index; }
    void Clear();
    // The bytes the steps keep.
    std::size_t Bytes() const;

private:
    void DropUndone();
    void DropOldest();

    std::vector<std::unique_ptr<CEditStep>> m_steps;
    std::size_t m_index = 0;
    std::size_t m_limit = kDefaultLimit;
    std::function<void(const CEditStep*)> m_onDrop;
};
