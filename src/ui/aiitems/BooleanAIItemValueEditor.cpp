/*
 * Maps the flag to a combo box of two entries whose index is the number itself: FillControl turns
 * a nonzero value into index 1, and StoreControl writes the index back.
 */
#include "ui/aiitems/BooleanAIItemValueEditor.h"

#include <QComboBox>

#include "core/aiitems/AIItemValue.h"

CBooleanAIItemValueEditor::CBooleanAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent)
    : CAIItemValueEditor(std::move(value), parent)
    , m_combo(new QComboBox(this))
{
    m_combo->setObjectName(QStringLiteral("booleanValue"));
    m_combo->addItems({QStringLiteral("0"), QStringLiteral("1")});
    SetControl(m_combo);
}

void CBooleanAIItemValueEditor::FillControl()
{
    // Shows as "0" if GetInt leaves it untouched.
    int flag = 0;
    GetValue()->GetInt(flag);
    m_combo->setCurrentIndex(flag != 0 ? 1 : 0);
}

// The entry's index is the flag; with no entry chosen (-1) the value is set.
bool CBooleanAIItemValueEditor::StoreControl()
{
    GetValue()->SetInt(m_combo->currentIndex());
    return true;
}
