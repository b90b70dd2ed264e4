/*
 * Builds the values and editors of the four plain item kinds from one macro, so the kinds differ
 * here only in the value class they make and the factory method they call. CreateEditor first
 * binds the element's value, which may create it, and then moves the binding into the factory
 * call. When there is no binding, the factory is not called and the result is null.
 */
#include "core/aiitems/AIItemKinds.h"

#include "core/aiitems/AIItemEditor.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/aiitems/AIItemValueKinds.h"

// Each registration pairs with the TESSEL_DECLARE_SERIAL in the class and names its direct base; a
// new kind needs both.
TESSEL_IMPLEMENT_SERIAL(CTextualAIItem, CAIItem, 1)
TESSEL_IMPLEMENT_SERIAL(CNumericAIItem, CAIItem, 1)
TESSEL_IMPLEMENT_SERIAL(CBooleanAIItem, CAIItem, 1)
TESSEL_IMPLEMENT_SERIAL(CIntegerAIItem, CAIItem, 1)

#define TESSEL_PLAIN_KIND(Item, Value, Editor)                                                            \
    CAIItemValue* Item::CreateValue(CFMElement* element)                                                  \
    {                                                                                                     \
        return CreateSharedValue<Value>(element);                                                         \
    }                                                                                                     \
    std::unique_ptr<CAIItemEditor> Item::CreateEditor(CAIItemEditorFactory& factory, CFMElement* element) \
    {                                                                                                     \
        auto binding = BindValue(element);                                                                \
        return binding ? factory.Editor(std::move(binding)) : nullptr;                                    \
    }

TESSEL_PLAIN_KIND(CTextualAIItem, CTextualAIItemValue, CreateTextualEditor)
TESSEL_PLAIN_KIND(CNumericAIItem, CNumericAIItemValue, CreateNumericEditor)
TESSEL_PLAIN_KIND(CBooleanAIItem, CBooleanAIItemValue, CreateBooleanEditor)
TESSEL_PLAIN_KIND(CIntegerAIItem, CIntegerAIItemValue, CreateIntegerEditor)
