#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/framework/IntrusiveList.h"
#include "core/framework/Object.h"
#include "core/framework/PtrList.h"
#include "core/model/Cardinality.h"

class CAIItemValue;
class CEditStep;
class CFMDoc;
class CFMElement;
class CFMElementCommonProxy;
class CPropertyPageSink;

using CFMElementList = PtrList<CFMElement>;
using CFMElementVector = std::vector<CFMElement*>;

// Tags of the intrusive lists an element or proxy can stand in, and of an
// element's own value list, which a value stands in once at most.
struct CFMDocElementsTag;
struct CFMProxyTargetTag;
struct CFMElementValuesTag;
using CAIItemValueList = IntrusiveList<CAIItemValue, CFMElementValuesTag>;
using CFMDocElementList = IntrusiveList<CFMElement, CFMDocElementsTag>;
using CFMProxyList = IntrusiveList<CFMElementCommonProxy, CFMProxyTargetTag>;

// Element type codes of GetElementType.
enum : int { kElementPlain = 0, kElementFeature = 1, kElementGroup = 2, kElementReference = 3 };

// A node of the feature model: parent, children, name, cardinality and the
// values of AI items held for it. The document owns every element; children
// lists do not own their entries.
class CFMElement : public CObject, public IntrusiveHook<CFMDocElementsTag> {
    TESSEL_DECLARE_SERIAL(CFMElement)

public:
    CFMElement() = default;
    explicit CFMElement(std::string name) : m_name(std::move(name)) {}
    // Destroys the values the element holds; each leaves its AI item's list.
    ~CFMElement() override;

    virtual CFMElement* GetParent() const { return m_pParent; }
    virtual const CFMElementList& GetChildren() { return m_children; }
    virtual bool IsRoot() const { return m_pParent == nullptr; }
    virtual bool HasChildren() const { return !m_children.empty(); }
    virtual bool HasChild(const CFMElement* e) const { return m_children.Contains(e); }
    virtual void AddChild(CFMElement* e, bool bSetParent);
    virtual void RemoveChild(CFMElement* e, bool bClearParent);
    virtual void SetParent(CFMElement* p, bool bRegister);
    virtual CFMCardinality* GetCardinality() { return &m_cardinality; }
    // An element of the document records the change into the open step.
    // This and SetName tell the document that names may have changed: a group
    // is named after its cardinality.
    virtual void SetCardinality(const CFMCardinality& c);
    virtual void GetName(std::string& out) { out = m_name; }
    virtual void GetDisplayName(std::string& out) { out = m_name; }
    virtual void SetName(const std::string& text);
    virtual int GetElementType() const { return kElementPlain; }
    virtual void AddPropertyPages(CPropertyPageSink&) {}
    virtual int GetImageIndex() { return 0; }
    virtual void GetPathFromRoot(CFMElementVector& list);
    virtual void GetFullName(std::string& out);
    virtual CAIItemValue* FindValue(int itemId);
    virtual void RemoveValue(CAIItemValue* v) { RemoveOwnValue(v); }
    virtual void AddValue(CAIItemValue* v) { AddOwnValue(v); }
    virtual const CAIItemValueList& GetValues() { return m_values; }
    virtual void CollectDescendantsOfType(CFMElementVector& list, int type);
    virtual void CollectDescendants(CFMElementVector& list);
    virtual CFMElement* FindByPath(const std::string& path, bool bFirstIsSelf);
    // The trimmed parts of a dotted path, as FindByPath reads them.
    static std::vector<std::string> SplitPath(const std::string& path);
    // What a part of a dotted path below this element is matched against, in
    // order: features and references stand for themselves, a group for its
    // children, since groups are transparent in paths.
    void CollectPathCandidates(CFMElementVector& candidates);
    virtual CFMElement* GetValueOwner(int /*itemId*/) { return this; }
    virtual bool IsProxy() const { return false; }
    virtual bool Represents(const CFMElement* e) const { return e == this; }

    void Serialize(CArchive& ar) override { SerializeBody(ar); }
    void ForgetLinks() override;
    // The element's record, which the file also holds inline for the
    // document's hidden root and for an instance's binding-time holder.
    void SerializeBody(CArchive& ar);

    void SetDocument(CFMDoc* doc) { m_pDocument = doc; }
    CFMDoc* GetDocument() const { return m_pDocument; }

    // Conveniences over the output parameters of GetName and GetFullName.
    std::string Name()
    {
        std::string s;
        GetName(s);
        return s;
    }
    std::string FullName()
    {
        std::string s;
        GetFullName(s);
        return s;
    }

    // The stored fields as they are, for the document and the file, which must
    // see them without the forwarding of proxies and the naming of groups.
    const std::string& GetNameField() const { return m_name; }
    const CFMCardinality& GetCardinalityField() const { return m_cardinality; }
    const CFMElementList& GetOwnChildren() const { return m_children; }
    const CAIItemValueList& GetOwnValues() const { return m_values; }
    void ClearOwnChildren() { m_children.RemoveAll(); }
    // The lists themselves, for the recording and replay of edits. Who takes
    // the value list may change it past the index of the values by item, so
    // the index goes, and again once a replay relinked the list
    // (ForgetValueIndex); the next lookup makes it anew.
    CAIItemValueList& EditableOwnValues()
    {
        m_pValueIndex.reset();
        return m_values;
    }
    void ForgetValueIndex() { m_pValueIndex.reset(); }
    CFMElementList& EditableOwnChildren() { return m_children; }
    // The parent field alone, for the replay of edits.
    void SetParentField(CFMElement* p) { m_pParent = p; }
    // Appends a child that is made for a mirror: the model's version stays.
    void AppendMirrorChild(CFMElement* e);
    // The element leaves the model into the open step: its values leave
    // their items' lists, a proxy leaves its target's, and the step keeps it.
    virtual void DetachInto(CEditStep& step);
    // The own values leave their items' lists into the step.
    void DetachValuesFromItems(CEditStep& step);
    // The open step, for an element that the document lists.
    CEditStep* RecordingOfListed() const;
    // Frees the element that a step kept, whose items may be gone.
    virtual void FreeDetached();

    // An AI item tells the value's owner when a value joins or leaves it, so
    // that the owner finds the value by the item's id.
    void ValueJoinedItem(CAIItemValue* v);
    void ValueLeavesItem(const CAIItemValue* v);

    // Proxies whose target is this element; kept by the proxies themselves so
    // that deleting an element finds them without a scan of the document.
    const CFMProxyList& GetProxies() const { return m_proxies; }

protected:
    // Appends the names on the path from the top, keeping features and, when
    // asked, references; the rest (groups above all) is transparent.
    void AppendPathNames(std::string& out, bool bWithReferences);

    // While loading, the element lists a value read for it and becomes its
    // owner; false for one it lists already.
    bool ClaimValue(CArchive& ar, CAIItemValue* v);
    // Every change to the own value list goes through these, which keep the
    // index by item id true.
    bool AddOwnValue(CAIItemValue* v);
    bool RemoveOwnValue(const CAIItemValue* v);

    CFMElement* m_pParent = nullptr;
    CFMElementList m_children;
    std::string m_name;
    CFMCardinality m_cardinality;
    CAIItemValueList m_values;
    // The own values by their item's id, made by FindValue once the list is
    // long (an element holds a value per instance) and dropped when a value
    // leaves: it holds only values of the list, each under the id its item
    // had when it was entered; a value whose item has another id since is
    // found by a scan that makes the index again.
    std::unique_ptr<std::unordered_map<int32_t, CAIItemValue*>> m_pValueIndex;
    CFMDoc* m_pDocument = nullptr;

private:
    friend class CFMElementCommonProxy;
    CFMProxyList m_proxies;
};
