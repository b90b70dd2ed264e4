#pragma once

#include <string>
#include <utility>

#include "core/document/FMDoc.h"

// One operation of the document as a step of its own, or as part of the step
// that is open already (then the name is never made). Without a document
// nothing is recorded.
class CEditStepScope {
public:
    template <class MakeName>
    CEditStepScope(CFMDoc* doc, MakeName&& makeName) : m_pDoc(doc)
    {
        if (m_pDoc)
            m_pDoc->BeginStep(m_pDoc->IsStepOpen() ? std::string() : std::string(makeName()));
    }
    template <class MakeName>
    CEditStepScope(CFMDoc& doc, MakeName&& makeName) : CEditStepScope(&doc, std::forward<MakeName>(makeName))
    {
    }
    ~CEditStepScope()
    {
        if (m_pDoc && m_bDiscard)
            m_pDoc->DiscardStep();
        else if (m_pDoc)
            m_pDoc->EndStep();
    }
    // The command was cancelled: what it recorded is forgotten.
    void Discard() { m_bDiscard = true; }
    // The command was cancelled, but what it changed stays.
    void KeepWithLastStep()
    {
        if (m_pDoc)
            m_pDoc->KeepWithLastStep();
    }
    CEditStepScope(const CEditStepScope&) = delete;
    CEditStepScope& operator=(const CEditStepScope&) = delete;

private:
    CFMDoc* m_pDoc;
    bool m_bDiscard = false;
};
