#pragma once

#include <string>

#include "core/framework/IntrusiveList.h"
#include "core/framework/Object.h"

class CAIItem;
class CFMElement;

// Tag of the intrusive list of an AI item's values.
struct CAIItemValuesTag;

// The content of one AI item for one element. A value stands in its owner's
// value list and in its item's, and leaves both when it is destroyed.
// Accessors a kind does not have leave the caller's preset output untouched.
class CAIItemValue : public CObject, public IntrusiveHook<CAIItemValuesTag> {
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

    void ForgetLinks() override
    {
        m_pOwner = nullptr;
        m_pItem = nullptr;
    }

    CFMElement* GetOwner() const { return m_pOwner; }
    void SetOwner(CFMElement* owner) { m_pOwner = owner; }
    CAIItem* GetItem() const { return m_pItem; }
    void SetItem(CAIItem* item) { m_pItem = item; }

private:
    CFMElement* m_pOwner = nullptr;
    CAIItem* m_pItem = nullptr;
};
