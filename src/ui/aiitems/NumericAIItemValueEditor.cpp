/*
 * Converts between a double and the text of a line edit. What is no finite number is refused on
 * storing: the value stays as it was, and the field is selected for retyping.
 */
#include "ui/aiitems/NumericAIItemValueEditor.h"

#include <QLineEdit>

#include <cmath>

#include "core/aiitems/AIItemValue.h"
#include "ui/resources/StringTable.h"

namespace {

// With 15 digits 0.1 shows as 0.1; 17 would show 0.10000000000000001.
constexpr int kSignificantDigits = 15;

}  // namespace

CNumericAIItemValueEditor::CNumericAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent)
    : CAIItemValueEditor(std::move(value), parent)
    , m_edit(new QLineEdit(this))
{
    m_edit->setObjectName(QStringLiteral("numericValue"));
    SetControl(m_edit);
}

// QString's number conversions use the C locale.
void CNumericAIItemValueEditor::FillControl()
{
    double number = 0.0;
    GetValue()->GetDouble(number);
    m_edit->setText(QString::number(number, 'g', kSignificantDigits));
    m_edit->selectAll();
}

bool CNumericAIItemValueEditor::StoreControl()
{
    bool ok = false;
    const double number = m_edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        ShowMessage(LoadString(kIdsInvalidNumber));
        m_edit->setFocus();
        m_edit->selectAll();
        return false;
    }
    GetValue()->SetDouble(number);
    return true;
}
