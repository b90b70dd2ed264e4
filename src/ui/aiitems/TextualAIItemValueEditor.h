#pragma once

#include "ui/aiitems/AIItemValueEditor.h"

class QLineEdit;

// Edits a textual value in a single-line field that scrolls sideways; an
// empty text is a text like any other.
class CTextualAIItemValueEditor : public CAIItemValueEditor {
    Q_OBJECT

public:
    CTextualAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent);

    QLineEdit* Edit() const { return m_edit; }

protected:
    void FillControl() override;
    bool StoreControl() override;

private:
    QLineEdit* m_edit;
};
