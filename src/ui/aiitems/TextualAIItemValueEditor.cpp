/*
 * Passes text between the value's std::string and a line edit. Converting back can fail on a
 * character the model text cannot hold; then a message is shown, the field gets the focus and the
 * value is left unchanged.
 */
#include "ui/aiitems/TextualAIItemValueEditor.h"

#include <QLineEdit>

#include "core/aiitems/AIItemValue.h"
#include "ui/framework/Cp1252Text.h"

CTextualAIItemValueEditor::CTextualAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent)
    : CAIItemValueEditor(std::move(value), parent)
    , m_edit(new QLineEdit(this))
{
    m_edit->setObjectName(QStringLiteral("textualValue"));
    SetControl(m_edit);
}

void CTextualAIItemValueEditor::FillControl()
{
    std::string text;
    GetValue()->GetString(text);
    m_edit->setText(FromModelText(text));
    m_edit->selectAll();
}

bool CTextualAIItemValueEditor::StoreControl()
{
    QString unstorable;
    // Failure is nullopt, not an empty string, so emptied text is stored.
    const std::optional<std::string> text = ToModelText(m_edit->text(), &unstorable);
    if (!text) {
        ShowMessage(UnstorableCharacterMessage(unstorable));
        m_edit->setFocus();
        return false;
    }
    GetValue()->SetString(*text);
    return true;
}
