/*
 * Shows an item's name, id and two diagram flags, and writes the name and flags back when the
 * sheet is confirmed. CreateControls builds the fields, InitPage fills them from the item, and
 * Apply checks the name before it stores anything. CheckWhenNotShown stands in for Apply when the
 * page was never opened and looks at the item's own name instead of the field.
 */
#include "ui/dialogs/AIItemOptionsGeneralProppage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/aiitems/AIItem.h"
#include "core/document/EditRules.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"

CAIItemOptionsGeneralProppage::CAIItemOptionsGeneralProppage(QWidget* parent)
    : CAIItemPropertyPage(tr("General"), parent)
{
}

void CAIItemOptionsGeneralProppage::CreateControls(QWidget& body)
{
    auto* form = new QFormLayout(&body);
    m_nameEdit = new QLineEdit(&body);
    m_nameEdit->setObjectName(QStringLiteral("aiItemName"));
    form->addRow(tr("Name:"), m_nameEdit);

    m_idEdit = new QLineEdit(&body);
    m_idEdit->setObjectName(QStringLiteral("aiItemId"));
    m_idEdit->setReadOnly(true);
    form->addRow(tr("Unique ID:"), m_idEdit);

    auto* flags = new QVBoxLayout;
    m_nearFeature = new QCheckBox(tr("Show value near feature"), &body);
    m_atGroup = new QCheckBox(tr("Show value at group"), &body);
    flags->addWidget(m_nearFeature);
    flags->addWidget(m_atGroup);
    form->addRow(tr("Diagram behavior:"), flags);
    m_nameEdit->setFocus();
}

void CAIItemOptionsGeneralProppage::InitPage()
{
    CAIItem* item = GetItem();
    if (!item)
        return;
    m_nameEdit->setText(FromModelText(item->Name()));
    // A new item has no id until its sheet is confirmed.
    if (item->GetId() >= 0)
        m_idEdit->setText(QString::number(static_cast<uint32_t>(item->GetId())));
    const CAIItemDiagramFlags& flags = item->GetDiagramFlags();
    m_nearFeature->setChecked(flags.m_bShowValueNearFeature);
    m_atGroup->setChecked(flags.m_bShowValueAtGroup);
}

CApplyResult CAIItemOptionsGeneralProppage::Apply()
{
    const QString text = m_nameEdit->text();
    // The text is not trimmed, so a single space passes as a name.
    if (text.isEmpty())
        return CApplyResult::Refuse(LoadString(kIdsInvalidAIItemName));
    CApplyResult refusal;
    // Without a result, ModelText has put the reason into refusal, which goes back to the sheet.
    std::optional<std::string> name = ModelText(text, refusal);
    if (!name)
        return refusal;
    if (CAIItem* item = GetItem()) {
        // Instances may share a name, and an item outside a document has none to compare with. The
        // item is passed along so that keeping its own name does not count as a duplicate.
        if (!item->IsInstanceItem() && item->GetDocument() && HasAIItemNamed(*item->GetDocument(), *name, item))
            return CApplyResult::Refuse(LoadString(kIdsDuplicateAIItemName));
        // The checks are all done by now, so a refusal leaves both name and flags as they were.
        item->SetName(*name);
        CAIItemDiagramFlags& flags = item->GetDiagramFlags();
        flags.m_bShowValueNearFeature = m_nearFeature->isChecked();
        flags.m_bShowValueAtGroup = m_atGroup->isChecked();
    }
    return CApplyResult::Accept();
}

// A new selectable item's sheet opens on its options; confirmed from there,
// the item would enter the document without a name.
CApplyResult CAIItemOptionsGeneralProppage::CheckWhenNotShown()
{
    // Reads the item and not m_nameEdit, which is null until the page's controls are created.
    if (GetItem() && GetItem()->Name().empty())
        return CApplyResult::Refuse(LoadString(kIdsInvalidAIItemName));
    return CApplyResult::Accept();
}
