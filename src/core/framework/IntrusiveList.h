#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

// An ordered list whose links live in the listed objects themselves (they derive
// from IntrusiveHook<Tag>). The long lists of a model (a document's elements, an
// AI item's values, the proxies of a concept referenced many times) insert and
// remove in constant time without a node or index entry per object, and an
// object that is destroyed while listed leaves its list on its own. An object
// stands in at most one list of a given tag.
template <class Tag>
class IntrusiveListBase;

template <class Tag>
class IntrusiveHook {
public:
    IntrusiveHook() = default;
    // A copy is a new object: it is in no list.
    IntrusiveHook(const IntrusiveHook&) {}
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): each keeps its own links, so nothing is copied
    IntrusiveHook& operator=(const IntrusiveHook&) { return *this; }
    ~IntrusiveHook()
    {
        if (m_pOwner)
            m_pOwner->Unlink(this);
    }

protected:
    bool IsLinked() const { return m_pOwner != nullptr; }

private:
    friend class IntrusiveListBase<Tag>;
    IntrusiveHook* m_pPrev = nullptr;
    IntrusiveHook* m_pNext = nullptr;
    IntrusiveListBase<Tag>* m_pOwner = nullptr;
};

template <class Tag>
class IntrusiveListBase {
public:
    using Hook = IntrusiveHook<Tag>;

    IntrusiveListBase() = default;
    IntrusiveListBase(const IntrusiveListBase&) = delete;
    IntrusiveListBase& operator=(const IntrusiveListBase&) = delete;
    ~IntrusiveListBase() { RemoveAll(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    void RemoveAll()
    {
        for (Hook* h = m_pHead; h;) {
            Hook* next = h->m_pNext;
            h->m_pPrev = h->m_pNext = nullptr;
            h->m_pOwner = nullptr;
            h = next;
        }
        m_pHead = m_pTail = nullptr;
        m_size = 0;
    }

protected:
    bool Holds(const Hook* h) const { return h && h->m_pOwner == this; }
    static bool IsFree(const Hook* h) { return h && !h->m_pOwner; }
    static Hook* NextOf(const Hook* h) { return h->m_pNext; }
    Hook* Head() const { return m_pHead; }
    Hook* Tail() const { return m_pTail; }

    void LinkFront(Hook* h)
    {
        h->m_pOwner = this;
        h->m_pPrev = nullptr;
        h->m_pNext = m_pHead;
        (m_pHead ? m_pHead->m_pPrev : m_pTail) = h;
        m_pHead = h;
        ++m_size;
    }

    void LinkBack(Hook* h)
    {
        h->m_pOwner = this;
        h->m_pNext = nullptr;
        h->m_pPrev = m_pTail;
        (m_pTail ? m_pTail->m_pNext : m_pHead) = h;
        m_pTail = h;
        ++m_size;
    }

    void LinkBefore(Hook* next, Hook* h)
    {
        h->m_pOwner = this;
        h->m_pNext = next;
        h->m_pPrev = next->m_pPrev;
        (next->m_pPrev ? next->m_pPrev->m_pNext : m_pHead) = h;
        next->m_pPrev = h;
        ++m_size;
    }

    void Unlink(Hook* h)
    {
        (h->m_pPrev ? h->m_pPrev->m_pNext : m_pHead) = h->m_pNext;
        (h->m_pNext ? h->m_pNext->m_pPrev : m_pTail) = h->m_pPrev;
        h->m_pPrev = h->m_pNext = nullptr;
        h->m_pOwner = nullptr;
        --m_size;
    }

private:
    friend class IntrusiveHook<Tag>;

    Hook* m_pHead = nullptr;
    Hook* m_pTail = nullptr;
    std::size_t m_size = 0;
};

// The same operations as PtrList, over objects of class T (derived from
// IntrusiveHook<Tag>).
template <class T, class Tag>
class IntrusiveList : public IntrusiveListBase<Tag> {
    using Base = IntrusiveListBase<Tag>;
    using Hook = typename Base::Hook;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        const_iterator() = default;
        explicit const_iterator(Hook* h) : m_pHook(h) {}
        T* operator*() const { return static_cast<T*>(m_pHook); }
        const_iterator& operator++()
        {
            m_pHook = Base::NextOf(m_pHook);
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        Hook* m_pHook = nullptr;
    };

    const_iterator begin() const { return const_iterator(Base::Head()); }
    const_iterator end() const { return const_iterator(); }
    T* front() const { return Base::Head() ? static_cast<T*>(Base::Head()) : nullptr; }
    T* back() const { return Base::Tail() ? static_cast<T*>(Base::Tail()) : nullptr; }

    bool Contains(const T* p) const { return p && Base::Holds(HookOf(p)); }

    // Both insertions refuse an object that stands in this or another list of
    // the tag already, and say so.
    bool AddHead(T* p)
    {
        if (!p || !Base::IsFree(HookOf(p)))
            return false;
        Base::LinkFront(HookOf(p));
        return true;
    }

    bool AddTail(T* p)
    {
        if (!p || !Base::IsFree(HookOf(p)))
            return false;
        Base::LinkBack(HookOf(p));
        return true;
    }

    // Puts `p` in front of `next`, at the tail when `next` is null; refused
    // like the other insertions, and when `next` stands elsewhere.
    bool InsertBefore(const T* next, T* p)
    {
        if (!next)
            return AddTail(p);
        if (!p || !Base::IsFree(HookOf(p)) || !Contains(next))
            return false;
        Base::LinkBefore(const_cast<Hook*>(HookOf(next)), HookOf(p));
        return true;
    }

    bool Remove(const T* p)
    {
        if (!Contains(p))
            return false;
        Base::Unlink(const_cast<Hook*>(HookOf(p)));
        return true;
    }

    T* Next(const T* p) const
    {
        if (!p)
            return front();
        if (!Contains(p))
            return nullptr;
        Hook* next = Base::NextOf(HookOf(p));
        return next ? static_cast<T*>(next) : nullptr;
    }

    std::vector<T*> Snapshot() const { return {begin(), end()}; }

private:
    static const Hook* HookOf(const T* p) { return static_cast<const Hook*>(p); }
    static Hook* HookOf(T* p) { return static_cast<Hook*>(p); }
};
