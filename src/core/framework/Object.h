#pragma once

#include <cstdint>
#include <new>

#include "core/framework/RuntimeClass.h"

class CArchive;

// Root of every run-time class. Kinds are told apart by virtual type codes; the
// class records serve the file reader and the one test that recognises the
// document's update hint.
class CObject {
public:
    static const CRuntimeClass classCObject;
    static const CRuntimeClass* StaticClass() { return &classCObject; }

    CObject() = default;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
    bool IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }

    // The persistent form: the fields in file order, through the archive.
    virtual void Serialize(CArchive&) {}
    // Drops every link to other objects without touching them: a load that
    // fails frees every object it made itself, each exactly once, in any order.
    virtual void ForgetLinks() {}

    // Frees the memory where it came from: the heap, or the arena of the
    // load that read the object (CObjectArena).
    static void operator delete(CObject* object, std::destroying_delete_t);

private:
    friend class CArchive;
    // Where the archive that is storing this object wrote it: saving looks up
    // every object it meets, and a field of the object (which the writer
    // touches anyway) answers that faster than any table. A load keeps the
    // index it read the object under there, for the checks after it.
    mutable uint32_t m_storingArchive : 31 = 0;
    uint32_t m_bInArena : 1 = 0;
    mutable uint32_t m_storedIndex = 0;

protected:
    // Only plain records (the update hint) are copied; model objects are not.
    // A copy is a new object, which no archive has stored yet.
    CObject(const CObject&) {}
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define TESSEL_DECLARE_DYNAMIC(cls)                       \
public:                                                   \
    static const CRuntimeClass class##cls;                \
    static const CRuntimeClass* StaticClass()             \
    {                                                     \
        return &class##cls;                               \
    }                                                     \
    const CRuntimeClass* GetRuntimeClass() const override \
    {                                                     \
        return &class##cls;                               \
    }

#define TESSEL_DECLARE_SERIAL(cls)  \
    TESSEL_DECLARE_DYNAMIC(cls)     \
    static CObject* CreateObject(); \
    static CObject* ConstructAt(void* memory);

#define TESSEL_IMPLEMENT_DYNAMIC(cls, base)        \
    const CRuntimeClass cls::class##cls {          \
#cls, 0xFFFF, RUNTIME_CLASS(base), nullptr \
    };

#define TESSEL_IMPLEMENT_SERIAL(cls, base, schema)                                            \
    CObject* cls::CreateObject()                                                              \
    {                                                                                         \
        return new cls;                                                                       \
    }                                                                                         \
    CObject* cls::ConstructAt(void* memory)                                                   \
    {                                                                                         \
        return new (memory) cls;                                                              \
    }                                                                                         \
    const CRuntimeClass cls::class##cls {                                                     \
#cls, schema, RUNTIME_CLASS(base), &cls::CreateObject, sizeof(cls), &cls::ConstructAt \
    };
