/*
 * Builds update hints and reads them back from the plain CObject a view receives. FromHint goes
 * through Cast, so both agree on what counts as a context.
 */
#include "core/document/FMDocUpdateContext.h"

TESSEL_IMPLEMENT_DYNAMIC(CFMDocUpdateContext, CObject)

CFMDocUpdateContext::CFMDocUpdateContext(bool bAll)
    : m_bAIItemsChanged(bAll)
    , m_bValuesChanged(bAll)
    , m_bElementChanged(bAll)
    , m_bTreeChanged(bAll)
    , m_bConceptsChanged(bAll)
    , m_bCleared(false)
    , m_bDiagramsChanged(bAll)
    , m_bInstancesChanged(bAll)
    , m_pDeletedDiagram(nullptr)
    , m_bConstraintTextChanged(bAll)
    , m_pDeletedConstraint(nullptr)
    , m_bReplayed(false)
{
}

const CFMDocUpdateContext* CFMDocUpdateContext::Cast(const CObject* hint)
{
    return hint && hint->IsKindOf(RUNTIME_CLASS(CFMDocUpdateContext)) ? static_cast<const CFMDocUpdateContext*>(hint)
                                                                      : nullptr;
}

CFMDocUpdateContext CFMDocUpdateContext::FromHint(const CObject* hint)
{
    const CFMDocUpdateContext* context = Cast(hint);
    // With true a view refreshes too much rather than too little, but m_bCleared and m_bReplayed
    // stay false.
    return context ? *context : CFMDocUpdateContext(true);
}
