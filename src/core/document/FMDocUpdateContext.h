#pragma once

#include "core/framework/Object.h"

class CConstraint;
class CFDDiagram;

// The update hint: which parts of the document changed, and which diagram or
// constraint set is about to be deleted. Views react only to their flags.
class CFMDocUpdateContext : public CObject {
    TESSEL_DECLARE_DYNAMIC(CFMDocUpdateContext)

public:
    // Every change flag starts as `bAll`; nothing is cleared or deleted.
    explicit CFMDocUpdateContext(bool bAll = false);

    // What a view acts on for a hint: the context itself, or, for a hint that is
    // absent or of another class, a context in which everything changed.
    static CFMDocUpdateContext FromHint(const CObject* hint);
    static const CFMDocUpdateContext* Cast(const CObject* hint);

    CFMDocUpdateContext(const CFMDocUpdateContext&) = default;

    bool m_bAIItemsChanged;
    bool m_bValuesChanged;
    bool m_bElementChanged;
    bool m_bTreeChanged;
    bool m_bConceptsChanged;
    bool m_bCleared;
    bool m_bDiagramsChanged;
    bool m_bInstancesChanged;
    CFDDiagram* m_pDeletedDiagram;
    bool m_bConstraintTextChanged;
    CConstraint* m_pDeletedConstraint;
    // Sent by an undo or a redo: what went may come back as it was, so a
    // view can restore what it showed of it (an AI item's column).
    bool m_bReplayed;
};
