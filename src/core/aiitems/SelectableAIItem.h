#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/aiitems/AIItem.h"
#include "core/aiitems/SelectableAIItemOption.h"

using CSelectableAIItemOptionList = std::vector<std::unique_ptr<CSelectableAIItemOption>>;

// An item whose values choose one of an ordered list of options. The order is
// the user's: it is the order options are offered in, its first option is what
// an unset value shows, and CompareOptions reads it as a scale.
class CSelectableAIItem : public CAIItem {
    TESSEL_DECLARE_SERIAL(CSelectableAIItem)

public:
    using CAIItem::CAIItem;

    int GetType() const override { return kAIItemSelectable; }
    CAIItemValue* CreateValue(CFMElement* element) override;
    std::unique_ptr<CAIItemEditor> CreateEditor(CAIItemEditorFactory& factory, CFMElement* element) override;
    void AddPropertyPages(CPropertyPageSink& sheet) override;

    const CSelectableAIItemOptionList& GetOptions() const { return m_options; }
    const CSelectableAIItemOption* FindOption(uint32_t handle) const;

    // Replaces the options by edited copies. A copy whose key is the handle of a
    // current option takes over that option's values; the values of an option
    // that no copy stands for are destroyed; copies with key 0 are new options.
    void SetOptions(CSelectableAIItemOptionList options);

    // 1 when `a` comes first in the list, -1 when `b` does, 0 when they are the
    // same or neither is there. 0 (none) is never met, so any option is
    // earlier than none.
    int CompareOptions(uint32_t a, uint32_t b) const;

    // Appends an option at the end of the list and gives it its handle.
    CSelectableAIItemOption* AppendOption(std::unique_ptr<CSelectableAIItemOption> option);

    void Serialize(CArchive& ar) override;
    void ForgetLinks() override;
    // Gives every option the key its values write: its handle, which is
    // non-zero and unique within the item. Runs before a save starts, since
    // values are written before their item.
    void PrepareOptionKeys();

private:
    class COptionsSwap;
    void ReadOptions(CArchive& ar);
    // Turns the stored option keys the values hold into option handles.
    void RelinkValues();
    void GiveHandle(CSelectableAIItemOption& option) { option.m_handle = ++m_lastHandle; }
    // Makes the index by handle anew for the options as they stand.
    void IndexOptions();

    CSelectableAIItemOptionList m_options;
    // The options by handle (handles are never 0), kept with the list.
    std::unordered_map<uint32_t, const CSelectableAIItemOption*> m_optionByHandle;
    uint32_t m_lastHandle = 0;
};
