/*
 * Connects an item with the editor class for its kind of value. MakeEditor lends the item a
 * short-lived factory, the item asks it for an editor, and the Create methods all go through Make,
 * which hands the binding and the parent window to the new editor.
 */
#include "ui/aiitems/AIItemValueEditorFactory.h"

#include "core/aiitems/AIItem.h"
#include "ui/aiitems/BooleanAIItemValueEditor.h"
#include "ui/aiitems/IntegerAIItemValueEditor.h"
#include "ui/aiitems/NumericAIItemValueEditor.h"
#include "ui/aiitems/SelectableAIItemValueEditor.h"
#include "ui/aiitems/TextualAIItemValueEditor.h"

namespace {

template <class Editor>
std::unique_ptr<CAIItemEditor> Make(CAIItemEditorFactory::Binding value, QWidget* parent)
{
    // Without a binding there is no editor, so the result can be null. The binding is tested
    // before it is moved from.
    return value ? std::make_unique<Editor>(std::move(value), parent) : nullptr;
}

}  // namespace

std::unique_ptr<CAIItemEditor> CAIItemValueEditorFactory::CreateTextualEditor(Binding value)
{
    return Make<CTextualAIItemValueEditor>(std::move(value), m_pParent);
}

std::unique_ptr<CAIItemEditor> CAIItemValueEditorFactory::CreateNumericEditor(Binding value)
{
    return Make<CNumericAIItemValueEditor>(std::move(value), m_pParent);
}

std::unique_ptr<CAIItemEditor> CAIItemValueEditorFactory::CreateBooleanEditor(Binding value)
{
    return Make<CBooleanAIItemValueEditor>(std::move(value), m_pParent);
}

std::unique_ptr<CAIItemEditor> CAIItemValueEditorFactory::CreateIntegerEditor(Binding value)
{
    return Make<CIntegerAIItemValueEditor>(std::move(value), m_pParent);
}

std::unique_ptr<CAIItemEditor> CAIItemValueEditorFactory::CreateSelectableEditor(Binding value)
{
    return Make<CSelectableAIItemValueEditor>(std::move(value), m_pParent);
}

std::unique_ptr<CAIItemEditor> CAIItemValueEditorFactory::MakeEditor(CAIItem& item, CFMElement& element,
                                                                     QWidget* parent)
{
    // The factory may die on return, because the editors receive its parent pointer and not the
    // factory.
    CAIItemValueEditorFactory factory(parent);
    return item.CreateEditor(factory, &element);
}
