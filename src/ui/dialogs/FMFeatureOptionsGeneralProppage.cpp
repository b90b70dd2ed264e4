#include "ui/dialogs/FMFeatureOptionsGeneralProppage.h"

#include <QFormLayout>
#include <QLineEdit>

#include "core/constraints/Identifier.h"
#include "core/model/FMElement.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"

CFMFeatureOptionsGeneralProppage::CFMFeatureOptionsGeneralProppage(QWidget* parent)
    : CFMElementProppage(tr("General"), parent)
{
}

void CFMFeatureOptionsGeneralProppage::CreateControls(QWidget& body)
{
    auto* form = new QFormLayout(&body);
    m_nameEdit = new QLineEdit(&body);
    m_nameEdit->setObjectName(QStringLiteral("featureName"));
    m_cardinality = MakeCardinalityEdits(body, QStringLiteral("feature"));
    form->addRow(tr("Name:"), m_nameEdit);
    form->addRow(tr("Cardinality:"), m_cardinality.row);
    m_nameEdit->setFocus();
}

void CFMFeatureOptionsGeneralProppage::InitPage()
{
    if (!m_pElement)
        return;
    // For a reference without a concept yet this is empty.
    m_shownName = FromModelText(m_pElement->Name());
    m_nameEdit->setText(m_shownName);
    ShowCardinality(m_cardinality, *m_pElement->GetCardinality());
    // A concept occurs exactly where it is; its cardinality is not the user's
    // to change.
    if (!m_pElement->GetParent()) {
        m_cardinality.minimum->setEnabled(false);
        m_cardinality.maximum->setEnabled(false);
    }
}

// A name the user left as it was is not given back: on a reference's sheet
// the reference page, which applies first, may have chosen another concept,
// and the name shown here is the former concept's. The name then stands for
// the element's current one, which the checks below still see.
CApplyResult CFMFeatureOptionsGeneralProppage::Apply()
{
    const QString text = m_nameEdit->text();
    const bool bNameEdited = !m_pElement || text != m_shownName;
    std::string name;
    if (bNameEdited) {
        CApplyResult refusal;
        std::optional<std::string> converted = ModelText(text, refusal);
        if (!converted)
            return refusal;
        name = std::move(*converted);
    } else {
        name = m_pElement->Name();
    }
    if (!IsValidIdentifier(name))
        return CApplyResult::Refuse(LoadString(kIdsInvalidFeatureName));
    if (!m_pElement)
        return CApplyResult::Accept();

    const std::optional<CFMCardinality> cardinality = ReadCardinality(m_cardinality);
    if (!cardinality)
        return InvalidCardinality();
    if (CApplyResult duplicate = DuplicateNameTest(name); !duplicate.accepted)
        return duplicate;

    m_pElement->SetCardinality(*cardinality);
    if (bNameEdited)
        m_pElement->SetName(name);
    return CApplyResult::Accept();
}
