/*
 * Declares item kinds that add only a type code, a value class and a choice of editor to the
 * common item. Code that holds a plain CAIItem tells the kinds apart by the type code.
 */
#pragma once

#include "core/aiitems/AIItem.h"

// The four kinds whose values are a plain text, number, flag or integer.

class CTextualAIItem : public CAIItem {
    TESSEL_DECLARE_SERIAL(CTextualAIItem)

public:
    using CAIItem::CAIItem;

    int GetType() const override { return kAIItemTextual; }
    // Hands back the value the element already holds for this item, so a second call makes no
    // second value. A null element gives null.
    CAIItemValue* CreateValue(CFMElement* element) override;
    // Makes the element's value if it is missing; the binding passed to the editor remembers that,
    // so a cancelled edit can remove it.
    std::unique_ptr<CAIItemEditor> CreateEditor(CAIItemEditorFactory& factory, CFMElement* element) override;
};

class CNumericAIItem : public CAIItem {
    TESSEL_DECLARE_SERIAL(CNumericAIItem)

public:
    using CAIItem::CAIItem;

    int GetType() const override { return kAIItemNumeric; }
    CAIItemValue* CreateValue(CFMElement* element) override;
    std::unique_ptr<CAIItemEditor> CreateEditor(CAIItemEditorFactory& factory, CFMElement* element) override;
};

class CBooleanAIItem : public CAIItem {
    TESSEL_DECLARE_SERIAL(CBooleanAIItem)

public:
    using CAIItem::CAIItem;

    int GetType() const override { return kAIItemBoolean; }
    CAIItemValue* CreateValue(CFMElement* element) override;
    std::unique_ptr<CAIItemEditor> CreateEditor(CAIItemEditorFactory& factory, CFMElement* element) override;
};

class CIntegerAIItem : public CAIItem {
    TESSEL_DECLARE_SERIAL(CIntegerAIItem)

public:
    using CAIItem::CAIItem;

    int GetType() const override { return kAIItemInteger; }
    CAIItemValue* CreateValue(CFMElement* element) override;
    std::unique_ptr<CAIItemEditor> CreateEditor(CAIItemEditorFactory& factory, CFMElement* element) override;
};
