#pragma once

#include "ui/aiitems/AIItemValueEditor.h"

class QComboBox;

// Edits a boolean value by a choice between "0" and "1".
class CBooleanAIItemValueEditor : public CAIItemValueEditor {
    Q_OBJECT

public:
    CBooleanAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent);

    QComboBox* ComboBox() const { return m_combo; }

protected:
    void FillControl() override;
    bool StoreControl() override;

private:
    QComboBox* m_combo;
};
