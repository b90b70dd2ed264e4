#include "core/framework/Object.h"

#include "core/framework/ObjectArena.h"

const CRuntimeClass CObject::classCObject{"CObject", 0xFFFF, nullptr, nullptr};

void CObject::operator delete(CObject* object, std::destroying_delete_t)
{
    // Only the archive puts objects into an arena, each of the size its class
    // record gives.
    const std::size_t arenaSize = object->m_bInArena ? object->GetRuntimeClass()->m_nObjectSize : 0;
    void* memory = dynamic_cast<void*>(object);
    object->~CObject();
    if (arenaSize)
        CObjectArena::Release(memory, arenaSize);
    else
        ::operator delete(memory);
}
