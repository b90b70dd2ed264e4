/*
 * Lists the options of the value's item in a combo box and stores the handle of the chosen one.
 * Each entry carries its handle as item data, so sorting by name does not affect what StoreControl
 * writes.
 */
#include "ui/aiitems/SelectableAIItemValueEditor.h"

#include <QComboBox>

#include <algorithm>
#include <vector>

#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/SelectableAIItem.h"
#include "ui/framework/Cp1252Text.h"

CSelectableAIItemValueEditor::CSelectableAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent)
    : CAIItemValueEditor(std::move(value), parent)
    , m_combo(new QComboBox(this))
{
    m_combo->setObjectName(QStringLiteral("selectableValue"));
    SetControl(m_combo);
}

void CSelectableAIItemValueEditor::FillControl()
{
    const CAIItem* item = GetValue()->GetItem();
    // The type is checked before the downcast below. On this return nothing is added, and
    // StoreControl leaves the value alone if the box is empty.
    if (!item || item->GetType() != kAIItemSelectable)
        return;
    int chosen = 0;
    GetValue()->GetInt(chosen);

    struct Entry {
        QString name;
        uint32_t handle;
    };
    std::vector<Entry> entries;
    for (const auto& option : static_cast<const CSelectableAIItem*>(item)->GetOptions()) {
        std::string name;
        option->GetName(name);
        entries.push_back({FromModelText(name), option->GetHandle()});
    }
    // As a sorted list box sorts: by name, case aside.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    // The count before addItem is the index the entry is about to get; without a match this stays
    // 0, the first entry.
    int current = 0;
    for (const Entry& entry : entries) {
        if (entry.handle == static_cast<uint32_t>(chosen))
            current = m_combo->count();
        m_combo->addItem(entry.name, entry.handle);
    }
    m_combo->setCurrentIndex(m_combo->count() > 0 ? current : -1);
}

// With no option to choose from, the value stays as it was.
bool CSelectableAIItemValueEditor::StoreControl()
{
    if (m_combo->currentIndex() >= 0)
        GetValue()->SetInt(static_cast<int>(m_combo->currentData().toUInt()));
    return true;
}
