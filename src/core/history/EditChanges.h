#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/history/EditStep.h"

// The primitive changes every edit is recorded with. The record helpers take
// a null step (nothing is being recorded) and then only make the change.

// An object linked into a list, or unlinked from it, in front of `next` (null:
// at the tail). Replayed in order, the list holds exactly the entries it held
// when the change was made, so `next` is there again.
template <class List, class T>
class CListChange : public CEditChange {
public:
    CListChange(List& list, T* object, const T* next, bool bLinks)
        : m_list(list)
        , m_pObject(object)
        , m_pNext(next)
        , m_bLinks(bLinks)
    {
    }
    void Undo() override { m_bLinks ? Unlink() : Link(); }
    void Redo() override { m_bLinks ? Link() : Unlink(); }
    std::size_t Bytes() const override { return sizeof(*this); }

private:
    void Link() { m_list.InsertBefore(m_pNext, m_pObject); }
    void Unlink() { m_list.Remove(m_pObject); }

    List& m_list;
    T* m_pObject;
    const T* m_pNext;
    bool m_bLinks;
};

template <class List>
using ListEntry = std::remove_pointer_t<decltype(std::declval<List&>().front())>;

// Records `object`, linked into `list` just now.
template <class List>
void RecordLinked(CEditStep* step, List& list, ListEntry<List>* object)
{
    if (step)
        step->Add(std::make_unique<CListChange<List, ListEntry<List>>>(list, object, list.Next(object), true));
}

// Unlinks `object` from `list` and records where it stood.
template <class List>
bool RemoveRecorded(CEditStep* step, List& list, ListEntry<List>* object)
{
    const ListEntry<List>* next = step ? list.Next(object) : nullptr;
    if (!list.Remove(object))
        return false;
    if (step)
        step->Add(std::make_unique<CListChange<List, ListEntry<List>>>(list, object, next, false));
    return true;
}

// A field set from one value to another through its setter.
template <class T>
class CFieldChange : public CEditChange {
public:
    using Setter = std::function<void(const T&)>;
    CFieldChange(Setter set, T before, T after)
        : m_set(std::move(set))
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void Undo() override { m_set(m_before); }
    void Redo() override { m_set(m_after); }
    std::size_t Bytes() const override { return sizeof(*this) + ExtraBytes(m_before) + ExtraBytes(m_after); }

private:
    template <class U>
    static std::size_t ExtraBytes(const U& value)
    {
        if constexpr (requires { value.capacity(); })
            return value.capacity();
        else
            return 0;
    }

    Setter m_set;
    T m_before;
    T m_after;
};

template <class T>
void RecordField(CEditStep* step, typename CFieldChange<T>::Setter set, T before, T after)
{
    if (step && !(before == after))
        step->Add(std::make_unique<CFieldChange<T>>(std::move(set), std::move(before), std::move(after)));
}

// Fields an outside writer (a property sheet) may change: taken when the
// change is recorded, compared once the step closes.
template <class T>
class CCapturedFields : public CEditChange {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    CCapturedFields(Getter get, Setter set) : m_get(std::move(get)), m_set(std::move(set)), m_before(m_get()) {}
    void Undo() override { m_set(m_before); }
    void Redo() override { m_set(m_after); }
    bool Finish() override
    {
        m_after = m_get();
        return !(m_before == m_after);
    }
    std::size_t Bytes() const override { return sizeof(*this) + m_before.Bytes() + m_after.Bytes(); }

private:
    Getter m_get;
    Setter m_set;
    T m_before;
    T m_after;
};

// An object no list owns while the step is in one of its states: removed by
// the step (kept while it is applied) or made by it (kept once undone).
class COwnedObject : public CEditChange {
public:
    enum class When { Applied, Undone };
    COwnedObject(std::function<void()> free, When when) : m_free(std::move(free)), m_when(when) {}
    void Undo() override {}
    void Redo() override {}
    std::size_t Bytes() const override { return sizeof(*this); }
    void Release(bool bApplied) override
    {
        if (bApplied == (m_when == When::Applied))
            m_free();
    }

private:
    std::function<void()> m_free;
    When m_when;
};

inline void RecordOwned(CEditStep& step, std::function<void()> free, COwnedObject::When when)
{
    step.Add(std::make_unique<COwnedObject>(std::move(free), when));
}
