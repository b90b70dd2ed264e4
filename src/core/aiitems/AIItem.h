#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/aiitems/AIItemDiagramFlags.h"
#include "core/aiitems/AIItemEditor.h"
#include "core/aiitems/AIItemValue.h"
#include "core/framework/Object.h"
#include "core/framework/PtrList.h"
#include "core/model/FMElement.h"

class CAIItemEditor;
class CAIItemEditorFactory;
class CAIItemValueBinding;
class CFMDoc;
class CPropertyPageSink;

using CAIItemValueChain = IntrusiveList<CAIItemValue, CAIItemValuesTag>;

// AI item type codes of GetType.
enum : int {
    kAIItemBase = 1,
    kAIItemTextual = 2,
    kAIItemNumeric = 3,
    kAIItemBoolean = 4,
    kAIItemSelectable = 5,
    kAIItemInteger = 6,
};

// A named, typed piece of information that every model element carries a value
// of. The item owns its values: destroying it destroys each of them, and each
// then leaves its element.
class CAIItem : public CObject {
    TESSEL_DECLARE_SERIAL(CAIItem)

public:
    CAIItem() = default;
    explicit CAIItem(int32_t id) : m_id(id) {}
    ~CAIItem() override;

    virtual int GetType() const { return kAIItemBase; }
    // The element's value of this item, made with the kind's default when the
    // element holds none yet.
    virtual CAIItemValue* CreateValue(CFMElement*) { return nullptr; }
    // The value of this item that `element` holds, if any.
    virtual CAIItemValue* FindValueOf(CFMElement* element) { return element ? element->FindValue(m_id) : nullptr; }
    virtual const CAIItemValueChain& GetValueList() const { return m_values; }
    virtual void GetName(std::string& out) const { out = m_name; }
    virtual void SetName(const std::string& text) { m_name = text; }
    // Both tell the value's owner, which finds its values by their item's id.
    virtual void AddValue(CAIItemValue* value);
    virtual void RemoveValue(CAIItemValue* value);
    // The in-place editor for the element's value, bound to the value it edits.
    virtual std::unique_ptr<CAIItemEditor> CreateEditor(CAIItemEditorFactory&, CFMElement*) { return nullptr; }
    virtual void AddPropertyPages(CPropertyPageSink& sheet);
    virtual bool IsInstanceItem() const { return false; }
    virtual bool HasValuePerElement() const { return true; }
    // CreateValue for each of `elements`, as the document does for a new item.
    // An item without values yet remembers the owners it has given one, so it
    // need not search each element's values for one of its own: with many
    // items in the document, that search is what a new item's cost grew with.
    void CreateValues(const std::vector<CFMElement*>& elements);
    void Serialize(CArchive& ar) override;
    void ForgetLinks() override { m_values.RemoveAll(); }
    // The list itself, for the recording and replay of edits.
    CAIItemValueChain& EditableValueChain() { return m_values; }

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    CAIItemDiagramFlags& GetDiagramFlags() { return m_diagramFlags; }
    void SetDocument(CFMDoc* doc) { m_pDocument = doc; }
    CFMDoc* GetDocument() const { return m_pDocument; }

    std::string Name() const
    {
        std::string s;
        GetName(s);
        return s;
    }

protected:
    // The body shared by every kind's CreateValue.
    template <class Value>
    CAIItemValue* FindOrCreateValue(CFMElement* element, CFMElement* owner);
    // Ordinary items keep a proxy's value on the element at the end of its
    // chain, so every occurrence of a referenced feature shares one value.
    template <class Value>
    CAIItemValue* CreateSharedValue(CFMElement* element)
    {
        return FindOrCreateValue<Value>(element, element ? element->GetValueOwner(-1) : nullptr);
    }

    // The body shared by every kind's CreateEditor.
    std::unique_ptr<CAIItemValueBinding> BindValue(CFMElement* element);

private:
    CAIItemValueChain m_values;
    // While CreateValues runs on an item that had no values: the owners served.
    std::unordered_set<const CFMElement*>* m_pServedOwners = nullptr;
    int32_t m_id = -1;
    std::string m_name;
    CAIItemDiagramFlags m_diagramFlags;
    CFMDoc* m_pDocument = nullptr;
};

template <class Value>
CAIItemValue* CAIItem::FindOrCreateValue(CFMElement* element, CFMElement* owner)
{
    if (!element || !owner)
        return nullptr;
    // An owner no proxy stands for is reached through no other element, so
    // the served ones are only remembered among those that proxies reach.
    if (m_pServedOwners && owner == element && owner->GetProxies().empty())
        return new Value(owner, this);
    if (m_pServedOwners && m_pServedOwners->insert(owner).second)
        return new Value(owner, this);
    if (CAIItemValue* existing = FindValueOf(element))
        return existing;
    return new Value(owner, this);
}
