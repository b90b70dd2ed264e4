/*
 * Follows the base-class links comparing record addresses, so a class counts as derived from
 * itself.
 */
#include "core/framework/RuntimeClass.h"

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}
