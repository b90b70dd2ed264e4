#pragma once

#include "core/CoreInternal.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/Object.h"
#include "core/framework/PointerMap.h"

class CObjectArena;

// A load that cannot go on: what went wrong and, where it applies, at which
// byte of the file ("unknown class 'CFMFoo' at offset 1234").
class CArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A load that failed before the bytes showed anything of the kind of file
// they should be: not a damaged file of ours, but some other file.
class CForeignFileException : public CArchiveException {
public:
    using CArchiveException::CArchiveException;
};

// Our persistent object stream. One class serves both directions, so that each
// class lists its fields once, in file order, in its Serialize: storing writes
// each field, loading reads it back into the same variable.
//
// Objects travel as references: null, a back-reference to an earlier object, or
// a new object (after a class record the first time its class is met) followed
// at once by its body. Class records and objects share one index counter from 1.
//
// Loading trusts nothing in the bytes: counts and lengths are checked against
// what is left, references against the class the field expects, and object
// bodies may nest only so deep.
class CArchive {
public:
    using ClassResolver = const CRuntimeClass* (*)(std::string_view name);

    static constexpr int kMaxNesting = 2000;

    // How a reference starts: null; a word below 0x7FFF, a back-reference by
    // index; the class flag with a class record's index, a new object of that
    // class; 0x7FFF, a 32-bit index (with the class flag in its top bit) after
    // it; 0xFFFF, a class record and then the new object.
    static constexpr uint16_t kNullTag = 0x0000;
    static constexpr uint16_t kBigIndexTag = 0x7FFF;
    static constexpr uint16_t kNewClassTag = 0xFFFF;
    static constexpr uint16_t kClassFlag = 0x8000;
    static constexpr uint32_t kBigClassFlag = 0x80000000u;

    // The stream's forms of a count, a text's length, a back-reference's
    // index and a known class's reference, through `put`, which appends one
    // number: for the storing archive and for writers that make a stream's
    // bytes without one.
    template <class Put>
    static void PutCount(Put put, std::size_t n)
    {
        put(uint16_t(n < 0xFFFF ? n : 0xFFFF));
        if (n >= 0xFFFF)
            put(uint32_t(n));
    }
    template <class Put>
    static void PutTextLength(Put put, std::size_t n)
    {
        put(uint8_t(n < 0xFF ? n : 0xFF));
        if (n >= 0xFF) {
            put(uint16_t(n < 0xFFFE ? n : 0xFFFF));
            if (n >= 0xFFFE)
                put(uint32_t(n));
        }
    }
    template <class Put>
    static void PutIndex(Put put, uint32_t index)
    {
        if (index < kBigIndexTag) {
            put(uint16_t(index));
        } else {
            put(kBigIndexTag);
            put(index);
        }
    }
    template <class Put>
    static void PutClassIndex(Put put, uint32_t classIndex)
    {
        if (classIndex < kBigIndexTag) {
            put(uint16_t(kClassFlag | classIndex));
        } else {
            put(kBigIndexTag);
            put(uint32_t(kBigClassFlag | classIndex));
        }
    }

    // Storing into `out`.
    explicit CArchive(std::vector<uint8_t>& out);
    // Loading from `in`, creating objects of the classes `resolve` knows, in
    // the memory of `arena` when one is given.
    CArchive(std::span<const uint8_t> in, ClassResolver resolve, CObjectArena* arena = nullptr);

    bool IsStoring() const { return m_pOut != nullptr; }
    bool IsLoading() const { return m_pOut == nullptr; }

    // Inline: a load reads millions of these.
    void Int32(int32_t& v) { Primitive(v); }
    void UInt32(uint32_t& v) { Primitive(v); }
    void Float64(double& v) { Primitive(v); }
    void Word(uint16_t& v) { Primitive(v); }
    // A 32-bit truth value; any number but 0 reads as true.
    void Bool32(bool& v);
    void String(std::string& s);
    // Storing writes `n` and returns it; loading returns the count read, which
    // is at most what the bytes left could hold at two bytes an entry.
    std::size_t Count(std::size_t n);

    void WriteObject(const CObject* object);
    // Null, or an object of class `expected` or a class derived from it.
    CObject* ReadObject(const CRuntimeClass* expected);

    template <class T>
    void Object(T*& p)
    {
        if (IsStoring())
            WriteObject(p);
        else
            p = static_cast<T*>(ReadObject(T::StaticClass()));
    }

    // Writes `list` or reads a list into it through `add`, which says whether
    // it took the entry; an entry it refuses (listed twice, or held elsewhere)
    // fails the load with `what` in the message.
    template <class T, class List, class Add>
    void ObjectList(const List& list, Add add, const char* what);

    // Where the next byte is read or written.
    std::size_t Offset() const { return m_pOut ? m_pOut->size() : m_pos; }
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void FailAt(const std::string& message, std::size_t offset) const;

    // Every object this load has created, in stream order, gathered from the
    // index table when asked.
    std::vector<CObject*> GetCreatedObjects() const;
    bool HasCreatedObjects() const;
    // The index a created object was read under, 0 for any other object;
    // every index is below IndexCount, so a table of that length can hold
    // something per object without a map.
    std::size_t IndexOf(const CObject* object) const;
    std::size_t IndexCount() const { return m_objects.size(); }
    // How many of them are of class `c` or a class derived from it; answered
    // from the class records, without touching the objects.
    std::size_t CountCreated(const CRuntimeClass* c) const;
    // Calls `visit` with each created object of class `c` or a class derived
    // from it, in stream order. The walk asks the memory for each object some
    // objects before it reaches it, so that a walk over a large model does not
    // wait for each in turn.
    template <class Visit>
    void ForEachCreated(const CRuntimeClass* c, Visit visit) const;

private:
    template <class T>
    void Primitive(T& v)
    {
        if (IsStoring())
            Put(&v, sizeof v);
        else
            Take(&v, sizeof v);
    }
    void Put(const void* bytes, std::size_t n);
    auto Putter()
    {
        return [this](auto v) { Put(&v, sizeof v); };
    }
    void Take(void* bytes, std::size_t n)
    {
        Need(n);
        std::memcpy(bytes, m_in.data() + m_pos, n);
        m_pos += n;
    }
    void Need(std::size_t n) const
    {
        if (m_in.size() - m_pos < n)
            FailEnd();
    }
    [[noreturn]] void FailEnd() const;
    uint32_t ReadClassRecord(std::size_t at);
    uint32_t ClassAt(uint32_t index, std::size_t at) const;
    CObject* Create(const CRuntimeClass& c);
    CObject* ReadNewObject(uint32_t record, const CRuntimeClass* expected, std::size_t at);
    void AddIndex(CObject* object, uint32_t record);
    CObject* ReadBackReference(uint32_t index, const CRuntimeClass* expected, std::size_t at) const;
    void RefuseClass(const CRuntimeClass* c, const CRuntimeClass* expected, std::size_t at) const;
    // For each class record, whether its class is `c` or derived from it.
    std::vector<bool> RecordsOf(const CRuntimeClass* c) const;

    // A list of references to objects read long before (an AI item's values)
    // touches each far from the last; asking the memory for them some entries
    // ahead of the reader hides most of that wait. It reads ahead over null
    // and back-references only, and stops for good at anything else.
    class ReferenceLookahead {
    public:
        explicit ReferenceLookahead(std::size_t at) : m_at(at) {}
        void Advance(const CArchive& ar, std::size_t reading, std::size_t count)
        {
            while (!m_bStopped && m_entries < count && m_entries < reading + kDistance) {
                m_bStopped = !ar.PrefetchReferenceAt(m_at);
                ++m_entries;
            }
        }

    private:
        static constexpr std::size_t kDistance = 16;
        std::size_t m_at;
        std::size_t m_entries = 0;
        bool m_bStopped = false;
    };
    // Decodes the reference at `at` without reading it, asks for its object and
    // moves `at` past it; false (and `at` unchanged) when it is no null or
    // back-reference.
    bool PrefetchReferenceAt(std::size_t& at) const;

    // Storing.
    std::vector<uint8_t>* m_pOut = nullptr;
    uint32_t m_storingId = 0;
    PointerMap<uint32_t> m_storedClasses;
    uint32_t m_nextIndex = 1;

    // Loading.
    std::span<const uint8_t> m_in;
    std::size_t m_pos = 0;
    ClassResolver m_resolve = nullptr;
    CObjectArena* m_pArena = nullptr;
    // The class records read, with how many objects of each were made.
    struct ClassRecord {
        const CRuntimeClass* c;
        std::size_t created = 0;
        // The class a field expected when an object of this one last came:
        // a long list asks the same of each entry.
        mutable const CRuntimeClass* accepted = nullptr;
    };
    void CheckClass(const ClassRecord& record, const CRuntimeClass* expected, std::size_t at) const;
    static constexpr uint32_t kNoRecord = ~0u;
    std::vector<ClassRecord> m_classes;
    // Each index of the stream, in two tables of the same length: a class
    // record (no object), or an object with the record of its class, so that
    // a back-reference is checked against the class it expects without
    // touching the object. Index 0 is null.
    std::vector<CObject*> m_objects;
    std::vector<uint32_t> m_records;
    int m_depth = 0;
};

template <class Visit>
void CArchive::ForEachCreated(const CRuntimeClass* c, Visit visit) const
{
    const std::vector<bool> wanted = RecordsOf(c);
    auto isWanted = [&](std::size_t i) { return m_objects[i] && wanted[m_records[i]]; };
    constexpr std::size_t kAhead = 24;
    const std::size_t n = m_objects.size();
    for (std::size_t i = 1; i < n; ++i) {
        if (i + kAhead < n && isWanted(i + kAhead))
            __builtin_prefetch(m_objects[i + kAhead], 1);
        if (isWanted(i))
            visit(m_objects[i]);
    }
}

template <class T, class List, class Add>
void CArchive::ObjectList(const List& list, Add add, const char* what)
{
    if (IsStoring()) {
        Count(list.size());
        for (T* p : list)
            WriteObject(p);
        return;
    }
    const std::size_t n = Count(0);
    ReferenceLookahead ahead(m_pos);
    for (std::size_t i = 0; i < n; ++i) {
        ahead.Advance(*this, i, n);
        const std::size_t at = m_pos;
        T* p = static_cast<T*>(ReadObject(T::StaticClass()));
        if (p && !add(p))
            FailAt(std::string(what) + " lists an object twice or one held elsewhere", at);
    }
}
