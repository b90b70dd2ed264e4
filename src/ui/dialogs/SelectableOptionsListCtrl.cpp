/*
 * Mirrors a working list of options as editable rows, where row n stands for option n. The list
 * itself is changed only by a drop, which reorders it and then rebuilds the rows with Refill. A
 * label edit passes through edit, which notes the row, and commitData, which reports the new text
 * by signal.
 */
#include "ui/dialogs/SelectableOptionsListCtrl.h"

#include <QMetaProperty>

#include <algorithm>

#include "ui/framework/Cp1252Text.h"

CSelectableOptionsListCtrl::CSelectableOptionsListCtrl(QWidget* parent) : CDragListCtrl(parent)
{
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void CSelectableOptionsListCtrl::Refill()
{
    clear();
    if (!m_pOptions)
        return;
    for (const auto& option : *m_pOptions) {
        std::string name;
        option->GetName(name);
        auto* row = new QTreeWidgetItem(this, {FromModelText(name)});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
}

CSelectableAIItemOption* CSelectableOptionsListCtrl::OptionAt(int row) const
{
    // Rows outside the list give null, so callers can pass -1 or a stale row.
    if (!m_pOptions || row < 0 || row >= int(m_pOptions->size()))
        return nullptr;
    return (*m_pOptions)[std::size_t(row)].get();
}

int CSelectableOptionsListCtrl::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.size() == 1 ? indexOfTopLevelItem(selected.front()) : -1;
}

void CSelectableOptionsListCtrl::EditLabel(int row)
{
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        setFocus();
        setCurrentItem(item);
        editItem(item, 0);
    }
}

void CSelectableOptionsListCtrl::OnItemMoved(int source, int target)
{
    if (!m_pItem || !m_pOptions || !OptionAt(source) || !OptionAt(target))
        return;
    CSelectableAIItemOptionList& options = *m_pOptions;
    const auto at = [&](int row) { return options.begin() + row; };
    // Going before the row just below would change nothing, so these two trade places: A B becomes
    // B A.
    if (target == source + 1) {
        std::iter_swap(at(source), at(target));
    } else {
        // The target is remembered by pointer because the erase shifts later rows. In A B C D,
        // moving row 0 to row 3 leaves B C D, and A goes in before D: B C A D.
        const CSelectableAIItemOption* before = OptionAt(target);
        std::unique_ptr<CSelectableAIItemOption> moved = std::move(*at(source));
        options.erase(at(source));
        const auto place = std::find_if(options.begin(), options.end(),
                                        [before](const auto& option) { return option.get() == before; });
        options.insert(place, std::move(moved));
    }
    Refill();
}

bool CSelectableOptionsListCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = CDragListCtrl::edit(index, trigger, event);
    // commitData receives just the editor, so the row has to be kept from here.
    if (started)
        m_editedRow = index.row();
    return started;
}

// The page decides what a confirmed label becomes; the list writes nothing.
void CSelectableOptionsListCtrl::commitData(QWidget* editor)
{
    // The user property holds an editor's value, whichever widget class the delegate made.
    const QByteArray property = editor->metaObject()->userProperty().name();
    emit LabelEditEnded(m_editedRow, editor->property(property.constData()).toString());
}
