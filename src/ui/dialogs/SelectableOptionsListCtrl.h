#pragma once

#include "core/aiitems/SelectableAIItem.h"
#include "ui/dialogs/DragListCtrl.h"

// The options list of the "Selectable options" page: one row per option of
// the page's working list, in its order, labelled with the option's name and
// renamed in place. Dropping a row on another moves its option: onto the row
// just below, the two change places; onto any other row, the option goes
// before the target's. The list shows the working list; the page owns it.
class CSelectableOptionsListCtrl : public CDragListCtrl {
    Q_OBJECT

public:
    explicit CSelectableOptionsListCtrl(QWidget* parent = nullptr);

    void SetItem(CSelectableAIItem* item) { m_pItem = item; }
    void SetWorkingList(CSelectableAIItemOptionList* options) { m_pOptions = options; }
    // Rows anew from the working list.
    void Refill();
    CSelectableAIItemOption* OptionAt(int row) const;
    // The one selected row, or -1.
    int SelectedRow() const;
    // Starts editing the row's label.
    void EditLabel(int row);

    void OnItemMoved(int source, int target) override;

signals:
    // The user confirmed a label edit with `text`; the row shows it only
    // once the page has taken it.
    void LabelEditEnded(int row, const QString& text);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;

private:
    CSelectableAIItem* m_pItem = nullptr;
    CSelectableAIItemOptionList* m_pOptions = nullptr;
    int m_editedRow = -1;
};
