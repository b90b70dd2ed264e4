#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

// An ordered list of distinct, non-owned pointers with front insertion, tail
// append, membership test and removal. Lists of the model can hold hundreds of
// thousands of entries (a document's elements, an AI item's values), so once a
// list grows past a few entries it keeps a hash index and finding or removing an
// entry no longer walks it. Small lists, the common case, stay plain.
template <class T>
class PtrList {
    using Storage = std::list<T*>;

public:
    using const_iterator = typename Storage::const_iterator;

    PtrList() = default;
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T* front() const { return m_items.empty() ? nullptr : m_items.front(); }
    T* back() const { return m_items.empty() ? nullptr : m_items.back(); }

    bool Contains(const T* p) const { return Find(p) != m_items.end(); }

    // Both insertions ignore an entry that is already present and say so.
    bool AddHead(T* p) { return Insert(m_items.begin(), p); }
    bool AddTail(T* p) { return Insert(m_items.end(), p); }
    // Puts `p` in front of `next`, at the tail when `next` is null; false when
    // `p` is present already or `next` is not.
    bool InsertBefore(const T* next, T* p)
    {
        auto where = next ? Find(next) : m_items.end();
        if (next && where == m_items.end())
            return false;
        return Insert(where, p);
    }

    bool Remove(const T* p)
    {
        auto it = Find(p);
        if (it == m_items.end())
            return false;
        if (m_index)
            m_index->erase(p);
        m_items.erase(it);
        return true;
    }

    void RemoveAll()
    {
        m_items.clear();
        m_index.reset();
    }

    // The entry after `p`, or the first one when `p` is null; null at the end
    // or when `p` is not in the list.
    T* Next(const T* p) const
    {
        auto it = p ? Find(p) : m_items.begin();
        if (p && it != m_items.end())
            ++it;
        return it == m_items.end() ? nullptr : *it;
    }

    // A copy to walk while the walk itself changes the list.
    std::vector<T*> Snapshot() const { return {m_items.begin(), m_items.end()}; }

private:
    static constexpr std::size_t kIndexThreshold = 16;

    using Index = std::unordered_map<const T*, const_iterator>;

    const_iterator Find(const T* p) const
    {
        if (m_index) {
            auto hit = m_index->find(p);
            return hit == m_index->end() ? m_items.end() : hit->second;
        }
        return std::find(m_items.begin(), m_items.end(), p);
    }

    bool Insert(const_iterator where, T* p)
    {
        if (Contains(p))
            return false;
        auto it = m_items.insert(where, p);
        if (m_index)
            m_index->emplace(p, it);
        else if (m_items.size() > kIndexThreshold)
            BuildIndex();
        return true;
    }

    void BuildIndex()
    {
        m_index = std::make_unique<Index>();
        m_index->reserve(m_items.size() * 2);
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            m_index->emplace(*it, it);
    }

    Storage m_items;
    std::unique_ptr<Index> m_index;
};
