/*
 * Lets the user edit the name of a constraint set. The field is filled from the set by InitPage,
 * and Apply writes it back unless the name is empty or cannot be converted, in which case the set
 * keeps its old name.
 */
#include "ui/dialogs/ConstraintsSetProppage.h"

#include <QFormLayout>
#include <QLineEdit>

#include "core/constraints/Constraint.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"

CConstraintsSetProppage::CConstraintsSetProppage(QWidget* parent) : CPropertyPage(tr("General"), parent) {}

void CConstraintsSetProppage::CreateControls(QWidget& body)
{
    auto* form = new QFormLayout(&body);
    m_nameEdit = new QLineEdit(&body);
    m_nameEdit->setObjectName(QStringLiteral("constraintSetName"));
    form->addRow(tr("Name:"), m_nameEdit);
    m_nameEdit->setFocus();
}

void CConstraintsSetProppage::InitPage()
{
    if (m_pSet)
        m_nameEdit->setText(FromModelText(m_pSet->GetName()));
}

CApplyResult CConstraintsSetProppage::Apply()
{
    const QString text = m_nameEdit->text();
    // Only a name of no characters is refused here; a single space passes.
    if (text.isEmpty())
        return CApplyResult::Refuse(LoadString(kIdsInvalidConstraintSetName));
    CApplyResult refusal;
    // When there is no result, ModelText has put the reason into refusal.
    std::optional<std::string> name = ModelText(text, refusal);
    if (!name)
        return refusal;
    if (m_pSet)
        m_pSet->SetName(std::move(*name));
    return CApplyResult::Accept();
}
