#pragma once

#include "ui/aiitems/AIItemValueEditor.h"

class QComboBox;

// Edits a selectable value by a choice among its item's options, listed
// alphabetically. A value that names no option opens on the first entry.
class CSelectableAIItemValueEditor : public CAIItemValueEditor {
    Q_OBJECT

public:
    CSelectableAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent);

    QComboBox* ComboBox() const { return m_combo; }

protected:
    void FillControl() override;
    bool StoreControl() override;

private:
    QComboBox* m_combo;
};
