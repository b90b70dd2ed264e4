/*
 * Lets the user pick a selectable item as an instance's scale and one of its options as the
 * binding time. InitPage lists the document's selectable items, marks the bound one and has
 * FillValueBox list its options; a later change of item runs FillValueBox again. The boxes carry
 * item ids and option handles as their data, and Apply writes these to the instance. Nothing
 * reaches the instance before Apply.
 */
#include "ui/dialogs/AIItemOptionsBindingTimeProppage.h"

#include <QComboBox>
#include <QFormLayout>

#include "core/aiitems/SelectableAIItem.h"
#include "core/document/FMDoc.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"

namespace {

// Negative, so FillValueBox looks up no item for it. Apply stores it like any other id when "None"
// is chosen.
constexpr int32_t kNoItem = -1;

}  // namespace

CAIItemOptionsBindingTimeProppage::CAIItemOptionsBindingTimeProppage(QWidget* parent)
    : CAIItemPropertyPage(tr("Binding Time AI"), parent)
{
}

CIsInSpecializationAIItem* CAIItemOptionsBindingTimeProppage::Instance() const
{
    // The type and the instance flag are both tested before the cast. The callers do nothing on
    // null, and Apply then accepts.
    CAIItem* item = GetItem();
    return item && item->GetType() == kAIItemInteger && item->IsInstanceItem()
               ? static_cast<CIsInSpecializationAIItem*>(item)
               : nullptr;
}

void CAIItemOptionsBindingTimeProppage::CreateControls(QWidget& body)
{
    auto* form = new QFormLayout(&body);
    m_itemBox = new QComboBox(&body);
    m_itemBox->setObjectName(QStringLiteral("bindingItem"));
    m_valueBox = new QComboBox(&body);
    m_valueBox->setObjectName(QStringLiteral("bindingValue"));
    form->addRow(tr("Binding time AI Item:"), m_itemBox);
    form->addRow(tr("Binding time value:"), m_valueBox);
}

void CAIItemOptionsBindingTimeProppage::InitPage()
{
    CIsInSpecializationAIItem* instance = Instance();
    if (!instance)
        return;
    m_itemBox->addItem(LoadString(kIdsNoBindingItem), kNoItem);
    // Stays at 0, the "None" entry, when no selectable item has the instance's binding id, as
    // after that item's removal.
    int marked = 0;
    if (CFMDoc* doc = instance->GetDocument()) {
        for (CAIItem* item : doc->GetAIItems()) {
            if (item->GetType() != kAIItemSelectable)
                continue;
            m_itemBox->addItem(FromModelText(item->Name()), item->GetId());
            if (item->GetId() == instance->GetBindingItemId())
                marked = m_itemBox->count() - 1;
        }
    }
    m_itemBox->setCurrentIndex(marked);
    FillValueBox();
    // Connected last: adding the first entry to an empty combo box already changes its current
    // index, which would run FillValueBox before the list is complete.
    connect(m_itemBox, &QComboBox::currentIndexChanged, this, &CAIItemOptionsBindingTimeProppage::FillValueBox);
}

void CAIItemOptionsBindingTimeProppage::FillValueBox()
{
    CIsInSpecializationAIItem* instance = Instance();
    if (!instance)
        return;
    m_valueBox->clear();
    const int32_t id = m_itemBox->currentData().toInt();
    CFMDoc* doc = instance->GetDocument();
    CAIItem* item = id >= 0 && doc ? doc->FindAIItemById(id) : nullptr;
    if (!item || item->GetType() != kAIItemSelectable)
        return;
    int bound = 0;
    if (CAIItemValue* value = instance->GetBindingValue())
        value->GetInt(bound);
    // The first option is chosen when none has the bound handle, for example after a change to
    // another scale.
    int chosen = 0;
    for (const auto& option : static_cast<CSelectableAIItem*>(item)->GetOptions()) {
        std::string name;
        option->GetName(name);
        m_valueBox->addItem(FromModelText(name), option->GetHandle());
        if (option->GetHandle() == static_cast<uint32_t>(bound))
            chosen = m_valueBox->count() - 1;
    }
    // With no options the index is -1, which Apply takes as no binding time.
    m_valueBox->setCurrentIndex(m_valueBox->count() > 0 ? chosen : -1);
}

CApplyResult CAIItemOptionsBindingTimeProppage::Apply()
{
    CIsInSpecializationAIItem* instance = Instance();
    if (!instance)
        return CApplyResult::Accept();
    if (m_itemBox->currentIndex() >= 0)
        instance->SetBindingItemId(m_itemBox->currentData().toInt());
    if (m_valueBox->currentIndex() >= 0)
        instance->SetBindingTime(m_valueBox->currentData().toUInt());
    else
        instance->ClearBindingTime();
    return CApplyResult::Accept();
}
