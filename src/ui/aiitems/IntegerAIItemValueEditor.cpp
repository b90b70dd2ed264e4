/*
 * Shows the value as decimal text and parses it back on storing. Text that does not parse brings a
 * message and a false result, with the value left alone and the field selected for retyping.
 */
#include "ui/aiitems/IntegerAIItemValueEditor.h"

#include <QLineEdit>

#include "core/aiitems/AIItemValue.h"
#include "ui/resources/StringTable.h"

CIntegerAIItemValueEditor::CIntegerAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent)
    : CAIItemValueEditor(std::move(value), parent)
    , m_edit(new QLineEdit(this))
{
    m_edit->setObjectName(QStringLiteral("integerValue"));
    SetControl(m_edit);
}

void CIntegerAIItemValueEditor::FillControl()
{
    int number = 0;
    GetValue()->GetInt(number);
    m_edit->setText(QString::number(number));
    m_edit->selectAll();
}

// QString's number conversions use the C locale.
bool CIntegerAIItemValueEditor::StoreControl()
{
    bool ok = false;
    // Fails on empty text and on numbers past 32 bits, such as 2147483648.
    const int number = m_edit->text().trimmed().toInt(&ok, 10);
    if (!ok) {
        ShowMessage(LoadString(kIdsInvalidWholeNumber));
        m_edit->setFocus();
        m_edit->selectAll();
        return false;
    }
    GetValue()->SetInt(number);
    return true;
}
