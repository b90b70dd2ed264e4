#pragma once

#include <memory>

#include "core/aiitems/AIItemEditor.h"

class CAIItem;
class CFMElement;
class QWidget;

// Makes the editor of each kind of value, as a child of the given window.
class CAIItemValueEditorFactory : public CAIItemEditorFactory {
public:
    explicit CAIItemValueEditorFactory(QWidget* parent) : m_pParent(parent) {}

    std::unique_ptr<CAIItemEditor> CreateTextualEditor(Binding value) override;
    std::unique_ptr<CAIItemEditor> CreateNumericEditor(Binding value) override;
    std::unique_ptr<CAIItemEditor> CreateBooleanEditor(Binding value) override;
    std::unique_ptr<CAIItemEditor> CreateIntegerEditor(Binding value) override;
    std::unique_ptr<CAIItemEditor> CreateSelectableEditor(Binding value) override;

    // The editor the item makes for the element's value, as the model tree
    // asks for it.
    static std::unique_ptr<CAIItemEditor> MakeEditor(CAIItem& item, CFMElement& element, QWidget* parent);

private:
    QWidget* m_pParent;
};
