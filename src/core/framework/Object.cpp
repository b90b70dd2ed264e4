#include "core/framework/Object.h"

#include "core/framework/ObjectArena.h"

const CRuntimeClass CObject::classCObject{"CObject", 0xFFFF, nullptr, nullptr};

void CObject::operator delete(CObject* object, std::destroying_delete_t)
{
    const bool bInArena = object->m_bInArena;
    void* memory = dynamic_cast<void*>(object);
    object->~CObject();
    if (bInArena)
        CObjectArena::Release(memory);
    else
        ::operator delete(memory);
}
