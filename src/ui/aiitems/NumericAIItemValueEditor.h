#pragma once

#include "ui/aiitems/AIItemValueEditor.h"

class QLineEdit;

// Edits a numeric value. Numbers are shown and read with a decimal point
// whatever the user's locale, as the value texts are: up to 15 significant
// digits, blanks around the number allowed.
class CNumericAIItemValueEditor : public CAIItemValueEditor {
    Q_OBJECT

public:
    CNumericAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent);

    QLineEdit* Edit() const { return m_edit; }

protected:
    void FillControl() override;
    bool StoreControl() override;

private:
    QLineEdit* m_edit;
};
