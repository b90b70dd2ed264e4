#pragma once

#include <cstddef>

class CObject;

// The record the file reader uses to create objects by class name and to check
// that a stored reference has the class a field expects.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_wSchema;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();  // null for classes that are not created by name
    // Where the reader gives the memory: the object's size and a factory that
    // makes it in memory of that size (null where there is no factory).
    std::size_t m_nObjectSize = 0;
    CObject* (*m_pfnConstructAt)(void* memory) = nullptr;

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};
