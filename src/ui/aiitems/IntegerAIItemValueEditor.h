#pragma once

#include "ui/aiitems/AIItemValueEditor.h"

class QLineEdit;

// Edits an integer value (also an instance's inclusion count): a whole
// decimal number within 32 bits, optionally signed, blanks around it allowed.
class CIntegerAIItemValueEditor : public CAIItemValueEditor {
    Q_OBJECT

public:
    CIntegerAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent);

    QLineEdit* Edit() const { return m_edit; }

protected:
    void FillControl() override;
    bool StoreControl() override;

private:
    QLineEdit* m_edit;
};
