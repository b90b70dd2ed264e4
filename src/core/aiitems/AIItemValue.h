#pragma once

#include <string>

#include "core/framework/IntrusiveList.h"
#include "core/framework/Object.h"

class CAIItem;
class CEditStep;
class CFMElement;

// What a value holds, whatever its kind, so that an edit of it can be recorded
// and taken back.
struct CAIItemValueContent {
    std::string text;
    double number = 0.0;
    bool operator==(const CAIItemValueContent&) const = default;
};

// Tags of the intrusive lists of an AI item's values and of an element's.
struct CAIItemValuesTag;
struct CFMElementValuesTag;

// The content of one AI item for one element. A value stands in its owner's
// value list and in its item's, and leaves both when it is destroyed.
// Accessors a kind does not have leave the caller's preset output untouched.
class CAIItemValue : public CObject, public IntrusiveHook<CAIItemValuesTag>, public IntrusiveHook<CFMElementValuesTag> {
    TESSEL_DECLARE_SERIAL(CAIItemValue)

public:
    CAIItemValue() = default;
    // Registers the value with its owner and its item.
    CAIItemValue(CFMElement* owner, CAIItem* item);
    ~CAIItemValue() override;

    virtual void SetString(const std::string&) {}
    virtual void GetString(std::string&) {}
    virtual void SetDouble(double) {}
    virtual void GetDouble(double&) {}
    virtual void SetInt(int) {}
    virtual void GetInt(int&) {}
    virtual void GetDiagramText(std::string& out) { GetString(out); }
    virtual CAIItemValueContent GetContent() const { return {}; }
    virtual void SetContent(const CAIItemValueContent&) {}

    void ForgetLinks() override
    {
        m_pOwner = nullptr;
        m_pItem = nullptr;
    }

    CFMElement* GetOwner() const { return m_pOwner; }
    void SetOwner(CFMElement* owner) { m_pOwner = owner; }
    CAIItem* GetItem() const { return m_pItem; }
    void SetItem(CAIItem* item) { m_pItem = item; }

    // Whether the value stands in its item's list.
    bool IsInItemList() const { return IntrusiveHook<CAIItemValuesTag>::IsLinked(); }
    // Whether the value stands in an element's own list.
    bool IsInElementList() const { return IntrusiveHook<CFMElementValuesTag>::IsLinked(); }

private:
    CFMElement* m_pOwner = nullptr;
    CAIItem* m_pItem = nullptr;
};

// The element whose own list holds the value: a proxy hands an ordinary
// item's value on to the element it stands for.
CFMElement* ListHolderOf(CAIItemValue* value);
// Destroys a value, or, while the document records a step, takes it out of
// both its lists into the step.
void DeleteValue(CAIItemValue* value);
// Records a value that stands in both its lists as made just now.
void RecordValueCreated(CEditStep& step, CAIItemValue* value);
// Records the content of `value` going from `before` to what it holds now.
void RecordValueContent(CEditStep* step, CAIItemValue* value, const CAIItemValueContent& before);
