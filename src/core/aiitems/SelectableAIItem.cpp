/*
 * Keeps a selectable item's options and the values that choose among them in step through edits,
 * undo and loading. A value holds a handle, a number from the item's own counter, and an index
 * leads from it to the option the list owns. Replacing the list gives each incoming option a fresh
 * handle, then moves or deletes the values that held old ones. Loading reads the options first,
 * which gives them handles, and then turns the keys held by the values into those handles.
 */
#include "core/aiitems/SelectableAIItem.h"

#include <unordered_map>

#include "core/aiitems/AIItemEditor.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/aiitems/AIItemValueKinds.h"
#include "core/document/EditStepScope.h"
#include "core/framework/Archive.h"
#include "core/history/EditChanges.h"
#include "core/model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CSelectableAIItemOption, CObject, 1)
TESSEL_IMPLEMENT_SERIAL(CSelectableAIItem, CAIItem, 1)

// NOLINTNEXTLINE(bugprone-copy-constructor-init): a copy is a new object, which no archive has stored yet
CSelectableAIItemOption::CSelectableAIItemOption(const CSelectableAIItemOption& other)
    : CObject()
    , m_name(other.m_name)
    , m_shape(other.m_shape)
{
}

CAIItemValue* CSelectableAIItem::CreateValue(CFMElement* element)
{
    return CreateSharedValue<CSelectableAIItemValue>(element);
}

std::unique_ptr<CAIItemEditor> CSelectableAIItem::CreateEditor(CAIItemEditorFactory& factory, CFMElement* element)
{
    auto binding = BindValue(element);
    return binding ? factory.CreateSelectableEditor(std::move(binding)) : nullptr;
}

void CSelectableAIItem::AddPropertyPages(CPropertyPageSink& sheet)
{
    CAIItem::AddPropertyPages(sheet);
    sheet.AddSelectableOptionsPage(*this);
    sheet.MakeLastPageStartPage();
}

const CSelectableAIItemOption* CSelectableAIItem::FindOption(uint32_t handle) const
{
    auto it = m_optionByHandle.find(handle);
    return it == m_optionByHandle.end() ? nullptr : it->second;
}

// New handles come from the same counter as the old ones, so a value moved to
// its new option can never be taken for a value of another old option, and one
// pass over the values settles every option at once.
// The options a step does not use at the moment, with the counter that gave
// their handles: undo and redo swap them with the item's.
class CSelectableAIItem::COptionsSwap : public CEditChange {
public:
    COptionsSwap(CSelectableAIItem& item, CSelectableAIItemOptionList options, uint32_t lastHandle)
        : m_item(item)
        , m_options(std::move(options))
        , m_lastHandle(lastHandle)
    {
    }
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    std::size_t Bytes() const override
    {
        std::size_t bytes = sizeof(*this) + m_options.capacity() * sizeof(m_options[0]);
        for (const auto& option : m_options)
            bytes += sizeof(*option) + option->m_name.capacity();
        return bytes;
    }

private:
    // Exchanging is its own inverse, so one routine serves both undo and redo. The counter travels
    // with the list whose handles it gave. The index is rebuilt last, since until then it points
    // at options that have just left the item.
    void Swap()
    {
        std::swap(m_item.m_options, m_options);
        std::swap(m_item.m_lastHandle, m_lastHandle);
        m_item.IndexOptions();
    }

    CSelectableAIItem& m_item;
    CSelectableAIItemOptionList m_options;
    uint32_t m_lastHandle;
};

// Example: the options have handles 1, 2 and 3, and the copies carry keys 3 and 1. The copies get
// handles 4 and 5, the map becomes 1 to 5, 2 to 0 and 3 to 4, and a value holding 2 is deleted.
void CSelectableAIItem::SetOptions(CSelectableAIItemOptionList options)
{
    CEditStepScope scope(GetDocument(), [this] { return "Options of '" + Name() + "'"; });
    CEditStep* step = GetDocument() ? GetDocument()->Recording() : nullptr;

    const uint32_t lastBefore = m_lastHandle;
    std::unordered_map<uint32_t, uint32_t> successorOf;  // old handle -> new handle, 0 for gone
    for (const auto& old : m_options)
        successorOf.emplace(old->m_handle, 0);
    for (auto& option : options) {
        GiveHandle(*option);
        // The first copy with a given key takes over the values; a later one finds a non-zero
        // successor and stays without them.
        auto it = successorOf.find(option->m_key);
        if (it != successorOf.end() && it->second == 0)
            it->second = option->m_handle;
    }

    // A snapshot is walked because the loop deletes values of the same list.
    for (CAIItemValue* value : GetValueList().Snapshot()) {
        int chosen = 0;
        value->GetInt(chosen);
        auto it = successorOf.find(static_cast<uint32_t>(chosen));
        if (it == successorOf.end())
            continue;
        if (it->second) {
            const CAIItemValueContent before = value->GetContent();
            value->SetInt(static_cast<int>(it->second));
            RecordValueContent(step, value, before);
        } else {
            DeleteValue(value);
        }
    }
    // From here `options` holds the replaced list, which goes to the undo change or, when no step
    // is recording, is destroyed on return.
    std::swap(m_options, options);
    IndexOptions();
    if (step)
        step->Add(std::make_unique<COptionsSwap>(*this, std::move(options), lastBefore));
}

// Whichever handle the walk meets first decides: in a list of 4, 5, 6, comparing 6 with 4 stops at
// 4 and gives -1.
int CSelectableAIItem::CompareOptions(uint32_t a, uint32_t b) const
{
    if (a == b)
        return 0;
    for (const auto& option : m_options) {
        if (option->m_handle == a)
            return 1;
        if (option->m_handle == b)
            return -1;
    }
    return 0;
}

void CSelectableAIItemOption::Serialize(CArchive& ar)
{
    ar.Int32(m_shape);
    ar.UInt32(m_key);
    ar.String(m_name);
}

void CSelectableAIItem::Serialize(CArchive& ar)
{
    CAIItem::Serialize(ar);
    if (ar.IsLoading()) {
        ReadOptions(ar);
        RelinkValues();
        return;
    }
    ar.Count(m_options.size());
    for (const auto& option : m_options)
        ar.WriteObject(option.get());
}

void CSelectableAIItem::ReadOptions(CArchive& ar)
{
    const std::size_t n = ar.Count(0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = ar.Offset();
        auto* option = static_cast<CSelectableAIItemOption*>(ar.ReadObject(CSelectableAIItemOption::StaticClass()));
        if (!option)
            continue;
        // Handles are not stored, so a non-zero one means this same object was already appended; a
        // second unique_ptr to it would delete it twice.
        if (option->m_handle != 0)
            ar.FailAt("an option is listed twice", at);
        AppendOption(std::unique_ptr<CSelectableAIItemOption>(option));
    }
}

// Each value is matched against the stored keys exactly once, so a handle
// given out here is never taken for a stored key.
void CSelectableAIItem::RelinkValues()
{
    // With stored keys 2 and 1 now at handles 1 and 2, a value holding 2 becomes 1 and is not
    // looked up again. A key without an option becomes 0, and for a repeated key the first option
    // counts.
    std::unordered_map<uint32_t, uint32_t> handleOfKey;
    for (const auto& option : m_options)
        if (option->m_key != 0)
            handleOfKey.emplace(option->m_key, option->m_handle);
    for (CAIItemValue* value : GetValueList()) {
        int key = 0;
        value->GetInt(key);
        auto it = handleOfKey.find(static_cast<uint32_t>(key));
        value->SetInt(it == handleOfKey.end() ? 0 : static_cast<int>(it->second));
    }
}

void CSelectableAIItem::IndexOptions()
{
    m_optionByHandle.clear();
    for (const auto& option : m_options)
        m_optionByHandle.emplace(option->m_handle, option.get());
}

CSelectableAIItemOption* CSelectableAIItem::AppendOption(std::unique_ptr<CSelectableAIItemOption> option)
{
    GiveHandle(*option);
    // Indexed before the move below, which leaves `option` null.
    m_optionByHandle.emplace(option->m_handle, option.get());
    m_options.push_back(std::move(option));
    return m_options.back().get();
}

void CSelectableAIItem::ForgetLinks()
{
    CAIItem::ForgetLinks();
    // Releasing first keeps clear() from deleting the options.
    for (auto& option : m_options)
        (void)option.release();
    m_options.clear();
    m_optionByHandle.clear();
}

void CSelectableAIItem::PrepareOptionKeys()
{
    // After an edit the key still holds the handle of the replaced option, while the values
    // already hold the new one.
    for (const auto& option : m_options)
        option->m_key = option->m_handle;
}
