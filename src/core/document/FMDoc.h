#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/document/EditRules.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/framework/Document.h"
#include "core/framework/ObjectArena.h"
#include "core/history/EditHistory.h"
#include "core/model/FMElement.h"

class CAIItem;
class CConstraint;
class CFDDiagram;
class CFMDocHost;
class CFMElementCommonProxy;
class CFMFeature;
class CEditStep;

using CFDDiagramList = PtrList<CFDDiagram>;
using CAIItemList = PtrList<CAIItem>;
using CConstraintList = PtrList<CConstraint>;

// The feature-model document. It owns every element, AI item, constraint set
// and diagram; every object is created, registered and deleted through it, and
// every change is announced with a CFMDocUpdateContext.
class CFMDoc : public CDocument {
    TESSEL_DECLARE_SERIAL(CFMDoc)

public:
    CFMDoc();
    ~CFMDoc() override;

    void SetHost(CFMDocHost* host) { m_pHost = host; }
    CFMDocHost* GetHost() const { return m_pHost; }

    CFMElement* GetRoot() { return &m_root; }
    const CFMElementList& GetConcepts() const { return m_root.GetOwnChildren(); }
    const CFMDocElementList& GetElements() const { return m_elements; }
    const CFDDiagramList& GetDiagrams() const { return m_diagrams; }
    const CAIItemList& GetAIItems() const { return m_aiItems; }
    const CConstraintList& GetConstraintSets() const { return m_constraintSets; }

    // Changes whenever an element enters or leaves the document, so that
    // indexes over the model can tell they are out of date.
    uint64_t GetStructureVersion() const { return m_structureVersion; }

    // Changes whenever the model's own structure changes: an element enters,
    // leaves or moves, or a reference is pointed elsewhere. Mirrors growing
    // to match do not change it, so a proxy brought up to date at this
    // version needs no further work until it changes.
    uint64_t GetModelVersion() const { return m_modelVersion; }
    void ModelChanged() { ++m_modelVersion; }

    // Changes whenever an element's name may have changed (a rename, a
    // group's cardinality, a confirmed sheet), so that indexes by name can
    // tell they are out of date.
    uint64_t GetNamesVersion() const { return m_namesVersion; }
    void NamesChanged() { ++m_namesVersion; }

    // The most proxies the mirrors of a document's references may hold in
    // all, far above any real model. A document whose references, fully
    // expanded, would hold more keeps its mirrors as they are: listing a
    // reference's children then gives what is already there and counts as a
    // refused listing.
    static constexpr uint64_t kMaxProxies = 20'000'000;
    void SetProxyLimit(uint64_t limit)
    {
        m_proxyLimit = limit;
        m_expansionVersion = 0;  // counted only up to the old limit
    }
    uint64_t GetProxyLimit() const { return m_proxyLimit; }
    // Whether the references, fully expanded, stay within the limit.
    bool MirrorsFitLimit();
    void RefuseListing() { ++m_refusedListings; }
    uint64_t GetRefusedListings() const { return m_refusedListings; }
    // Set while a mirror is being built: a listing from inside the build (a
    // view answering a hint that a deletion sent) gets the children as they
    // stand.
    bool IsBuildingMirrors() const { return m_bBuildingMirrors; }
    void SetBuildingMirrors(bool bBuilding) { m_bBuildingMirrors = bBuilding; }
    // What the checks and windows say when a listing was refused.
    std::string GetMirrorLimitMessage() const;

    int32_t NextId();
    int32_t GetLastId() const { return m_nextId; }
    void SetLastId(int32_t id) { m_nextId = id; }
    CAIItem* FindAIItemById(int32_t id) const;

    // The document takes the new element, links it as the first child of
    // `parent` (a concept: the root), gives it a value of every AI item that
    // has one per element, and marks itself modified.
    CFMFeature* AddConcept(std::unique_ptr<CFMFeature> pConcept);
    CFMElement* InsertElement(CFMElement* parent, std::unique_ptr<CFMElement> element);
    template <class Element>
    Element* InsertElement(CFMElement* parent, std::unique_ptr<Element> element)
    {
        return static_cast<Element*>(InsertElement(parent, std::unique_ptr<CFMElement>(std::move(element))));
    }
    // Registers a proxy that the mirroring made. One below an element that
    // is not in the document yet (`bInDocument` false) leaves the modified
    // flag as it is, so that cancelling the insertion leaves the document as
    // it was.
    void AddMirror(CFMElementCommonProxy* proxy, bool bInDocument);
    // Deletes an element that was made for an insertion the user cancelled,
    // never linked below a parent, with the mirrors its pages registered; the
    // document is left as modified as it was.
    void DiscardElement(std::unique_ptr<CFMElement> element);
    // Deletes the element with its subtree, every proxy that stands for any of
    // them, and their diagram elements. `bParentGoesToo` is true when the call
    // comes from the deletion of the element's parent.
    void DeleteElement(CFMElement* element, bool bParentGoesToo);

    // Moves the element with its subtree to be the first child of
    // `newParent`, by the rules of EditRules (WhyNotPlace), as one step
    // "Move 'Engine'"; a feature whose name a new sibling has gets the first
    // free suffix. The diagrams that show the element below its old parent
    // let go of its boxes. A refused move changes nothing.
    CEditRefusal MoveSubtree(CFMElement& element, CFMElement* newParent);
    // Renames a feature or concept by the rules of the feature page, as one
    // step "Rename 'Engine'"; a refused name changes nothing.
    CEditRefusal RenameElement(CFMElement& element, const std::string& name);

    // Changes the user confirmed to an object's own fields (a sheet's OK,
    // typing in a constraint set), which the document cannot see itself:
    // they are work to keep.
    void ObjectEdited() { SetModifiedFlag(); }
    // A confirmed sheet of `element`, announced to every view. A reference
    // may have been given another concept and dropped its old mirror: the
    // trees that show it must let go of those rows.
    void ElementEdited(const CFMElement& element);
    // A confirmed sheet of an AI item; its name shows in the columns.
    void AIItemEdited();
    // Values set in place or by ticking, announced to every view but `sender`.
    void ValuesEdited(CView* sender = nullptr);
    // The text of a constraint set's editor, announced to every view but
    // `sender`.
    void SetConstraintText(CConstraint& set, std::string text, CView* sender);

    CFDDiagram* CreateDiagram(CFMElement* element);
    CFDDiagram* FindDiagram(const CFMElement* element, const CFDDiagram* after) const;
    void DeleteDiagram(CFDDiagram* diagram);

    template <class Item>
    Item* AddAIItem(std::unique_ptr<Item> item)
    {
        Item* added = item.get();
        AdoptAIItem(item.release());
        return added;
    }
    void RemoveAIItem(CAIItem* item);

    CConstraint* AddConstraintSet(std::unique_ptr<CConstraint> set);
    void DeleteConstraintSet(CConstraint* set);

    // The history of edits. Every operation records what it changes into the
    // open step, opening one of its own when none is open; a command opens
    // the step itself when it makes several changes (or runs a property
    // sheet) as one. Steps nest: only the outermost one counts. A closed
    // step that changed something goes to the host, or to the document's
    // own history when the host keeps none.
    void BeginStep(std::string name);
    void EndStep();
    // Closes the open step and forgets it: the command was cancelled.
    void DiscardStep();
    // Opens a step that records nothing, for building what has no history
    // to undo into (an imported model): the operations inside free what
    // they remove at once instead of keeping it for an undo. Closed with
    // EndStep or DiscardStep alike.
    void BeginUnrecordedStep();
    // Closes a step that changed only what is not in the document yet (the
    // mirror of a reference being prepared for insertion): the next step of
    // a command, the insertion or the discarding, starts with its changes.
    void EndStepBeforeInsertion();
    // The open step is no command of its own (a cancelled command that still
    // drew an id): what it changed goes with the last step. A step opened
    // without a name is such a step from the start.
    void KeepWithLastStep();
    bool IsStepOpen() const { return m_stepDepth > 0; }
    // How many steps have been opened, which names the open one.
    uint64_t GetStepCount() const { return m_stepCount; }
    // The step that changes are recorded into; null when none is open.
    CEditStep* Recording() { return m_bReplaying ? nullptr : m_pOpenStep.get(); }
    // Takes a step back or makes it again, and announces the result.
    void UndoStep(CEditStep& step);
    void RedoStep(CEditStep& step);
    // The history's clean state: the document is as its file is exactly when
    // the history stands where it stood at the last save.
    void HistoryCleanChanged(bool bClean) { SetModifiedFlag(!bClean); }
    // The keeper of a step lets the document know before it frees it.
    void ForgetStep(const CEditStep* step);
    // The document's own history, for a host that keeps none.
    CEditHistory& GetHistory() { return m_history; }
    bool Undo();
    bool Redo();
    // What a property sheet may write into the object, taken into the open
    // step before it runs and compared once the step closes.
    void CaptureFields(CFMElement& element);
    void CaptureFields(CAIItem& item);
    void CaptureFields(CConstraint& set);
    // The name of the step of a confirmed sheet: "Properties of 'Engine'".
    static std::string PropertiesStepName(const std::string& objectName)
    {
        return "Properties of '" + objectName + "'";
    }

    void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr) override;
    void UpdateAllViews(CFMDocUpdateContext& context) { UpdateAllViews(nullptr, 0, &context); }

    // Window operations; they open frames through the host.
    void OpenDiagram(CFDDiagram* diagram);
    void OpenInstance(int32_t instanceId);
    void OpenConstraintSet(CConstraint* set);
    void CheckConstraintSetSyntax(CConstraint* set);
    void CheckInstance(int32_t instanceId);

    // Model > AI Items.
    void OnAIItems();

    bool OnNewDocument() override;
    void DeleteContents() override;
    void OnModifiedFlagChanged() override;
    bool OnOpenDocument(const std::string& path) override;
    // Tells the host and the views that the document holds a model read
    // from a file, as after opening one: an import announces it so.
    void AnnounceNewContents();
    std::string GetFileKind() const override { return "TesselMDI document"; }
    void Serialize(CArchive& ar) override;
    void LoadFromBytes(std::span<const uint8_t> bytes) override;
    std::vector<uint8_t> SaveToBytes() override;

private:
    void AdoptAIItem(CAIItem* item);
    void AddElement(CFMElement* element);
    void Register(CFMElement* element);
    void FreeContents();
    void DiscardFailedLoad(const std::vector<CObject*>& created);
    void FinishLoad(const CArchive& ar, std::size_t valuesOfElements);
    bool HasUnlistedValues(std::size_t valuesRead, std::size_t valuesOfElements) const;
    void DeleteProxiesOf(CFMElement* element);
    void DropMirrorsOfOldPlace(CFMElement& element);
    void RemoveFromDiagrams(CFMElement* element);
    void ForgetConcept(const CFMElement* element);
    void Dispose(CFMElement* element);
    void KeepLooseChanges(std::unique_ptr<CEditStep> changes);
    void DropHistory();
    void Replay(CEditStep& step, bool bRedo);
    void ForgetLookupIndexes();
    void DetachAIItem(CEditStep& step, CAIItem* item);

    // Where the objects of the last load live (declared first, so that it is
    // let go last).
    CObjectArena::Hold m_pLoadArena;
    CFMDocElementList m_elements;
    CFMElement m_root;
    CFDDiagramList m_diagrams;
    CAIItemList m_aiItems;
    int32_t m_nextId = 0;
    CConstraintList m_constraintSets;
    CFMDocHost* m_pHost = nullptr;
    uint64_t m_structureVersion = 1;
    uint64_t m_modelVersion = 1;
    uint64_t m_namesVersion = 1;
    // The AI items by id, made by FindAIItemById again after the list changed.
    mutable std::unordered_map<int32_t, CAIItem*> m_itemsById;
    mutable bool m_bItemsByIdCurrent = false;
    uint64_t m_proxyLimit = kMaxProxies;
    uint64_t m_refusedListings = 0;
    bool m_bBuildingMirrors = false;
    // The full expansion counted at m_expansionVersion (0: not yet).
    uint64_t m_expansion = 0;
    uint64_t m_expansionVersion = 0;
    std::unique_ptr<CEditStep> m_pOpenStep;
    std::unique_ptr<CEditStep> m_pBeforeInsertion;
    int m_stepDepth = 0;
    uint64_t m_stepCount = 0;
    // The applied steps the document knows of, oldest first, and how many
    // undone ones follow them.
    std::vector<CEditStep*> m_appliedSteps;
    std::size_t m_undoneSteps = 0;
    bool m_bReplaying = false;
    CEditHistory m_history;
};
