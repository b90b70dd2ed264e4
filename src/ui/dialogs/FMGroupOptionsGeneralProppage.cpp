/*
 * Shows a group's cardinality in two edit fields and writes it back to the group only when
 * ReadCardinality can make a cardinality of them.
 */
#include "ui/dialogs/FMGroupOptionsGeneralProppage.h"

#include <QFormLayout>
#include <QLineEdit>

#include "core/model/FMElement.h"

CFMGroupOptionsGeneralProppage::CFMGroupOptionsGeneralProppage(QWidget* parent)
    : CFMElementProppage(tr("General"), parent)
{
}

// Guards both directions: with no element, or one that is not a group, InitPage leaves the fields
// as created and Apply accepts without writing.
bool CFMGroupOptionsGeneralProppage::EditsGroup() const
{
    return m_pElement && m_pElement->GetElementType() == kElementGroup;
}

void CFMGroupOptionsGeneralProppage::CreateControls(QWidget& body)
{
    auto* form = new QFormLayout(&body);
    m_cardinality = MakeCardinalityEdits(body, QStringLiteral("group"));
    form->addRow(tr("Cardinality:"), m_cardinality.row);
    m_cardinality.minimum->setFocus();
}

void CFMGroupOptionsGeneralProppage::InitPage()
{
    if (EditsGroup())
        ShowCardinality(m_cardinality, *m_pElement->GetCardinality());
}

CApplyResult CFMGroupOptionsGeneralProppage::Apply()
{
    if (!EditsGroup())
        return CApplyResult::Accept();
    const std::optional<CFMCardinality> cardinality = ReadCardinality(m_cardinality);
    // Returning here, before SetCardinality, leaves the group's old cardinality in place.
    if (!cardinality)
        return InvalidCardinality();
    m_pElement->SetCardinality(*cardinality);
    return CApplyResult::Accept();
}
