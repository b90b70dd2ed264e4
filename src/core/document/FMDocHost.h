#pragma once

#include <memory>

class CConstraint;
class CEditStep;
class CFDDiagram;
class CFMDoc;
class CFMDocUpdateContext;

// What a document needs of the program around it: the main frame sees every
// update hint before the views do (and passes it to the navigator), and the
// document's window operations open frames there. The Qt layer implements it;
// without a host (the command line) the operations do nothing.
class CFMDocHost {
public:
    virtual ~CFMDocHost() = default;

    virtual void OnDocumentUpdate(CFMDoc& doc, CFMDocUpdateContext& context) = 0;
    virtual void OpenDiagram(CFMDoc& doc, CFDDiagram* diagram) = 0;
    virtual void OpenInstance(CFMDoc& doc, int instanceId) = 0;
    virtual void OpenConstraintSet(CFMDoc& doc, CConstraint* set) = 0;
    virtual void CheckConstraintSetSyntax(CFMDoc& doc, CConstraint* set) = 0;
    virtual void CheckInstance(CFMDoc& doc, int instanceId) = 0;
    // Runs the AI items dialog modally.
    virtual void RunAIItemsDialog(CFMDoc& doc) = 0;
    // The document's modified flag has changed.
    virtual void OnModifiedFlagChanged(CFMDoc&) {}
    // A step the document recorded; a host that keeps the history takes it
    // (and returns true).
    virtual bool TakeEditStep(CFMDoc&, std::unique_ptr<CEditStep>&) { return false; }
    // The document changed outside a step: the history it keeps no longer
    // fits the document.
    virtual void DropEditHistory(CFMDoc&) {}
};
