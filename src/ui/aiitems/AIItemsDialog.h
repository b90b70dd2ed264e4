#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

#include "ui/aiitems/RunAIItemPropertySheet.h"

class CAIItem;
class CFMDoc;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The document's AI items, newest first, without the instances: here the
// user creates items of the five kinds, opens an item's properties and
// removes items, all at once on the document (closing the dialog undoes
// nothing). Closed with OK, the dialog also names the item chosen in the list,
// which is how "Add Column" picks the item of a new column.
class CAIItemsDialog : public QDialog {
    Q_OBJECT

public:
    explicit CAIItemsDialog(QWidget* parent = nullptr);

    void SetDocument(CFMDoc* doc);
    // The item chosen when the dialog was closed with OK; null otherwise.
    CAIItem* GetSelectedItem() const { return m_pSelectedItem; }

    // The sheets of new and existing items run through this.
    void SetSheetRunner(CPropertySheetRunner run) { m_runSheet = std::move(run); }

    QTreeWidget* ItemList() const { return m_list; }
    CAIItem* ItemAt(int row) const;
    QPushButton* NewSelectableButton() const { return m_newSelectable; }
    QPushButton* NewBooleanButton() const { return m_newBoolean; }
    QPushButton* NewIntegerButton() const { return m_newInteger; }
    QPushButton* NewNumericButton() const { return m_newNumeric; }
    QPushButton* NewTextualButton() const { return m_newTextual; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* OkButton() const { return m_ok; }

    void OnNewTextual();
    void OnNewNumeric();
    void OnNewInteger();
    void OnNewBoolean();
    void OnNewSelectable();
    void OnRemove();
    // The properties of the one selected item.
    void OnDoubleClick();

    void accept() override;
    void reject() override;

    // Runs the dialog modally on the document.
    static void Run(CFMDoc& doc, QWidget* parent);
    // Runs it as "Add Column" does: the id of the item chosen with OK.
    static std::optional<int32_t> PickAIItem(CFMDoc& doc, QWidget* parent);

private:
    // The new item's sheet decides whether it enters the document.
    template <class Item>
    void NewItem();
    void FillList();
    QTreeWidgetItem* SelectedRow() const;

    QTreeWidget* m_list;
    QPushButton* m_newSelectable;
    QPushButton* m_newBoolean;
    QPushButton* m_newInteger;
    QPushButton* m_newNumeric;
    QPushButton* m_newTextual;
    QPushButton* m_remove;
    QPushButton* m_ok;
    CFMDoc* m_pDocument = nullptr;
    CAIItem* m_pSelectedItem = nullptr;
    CPropertySheetRunner m_runSheet = &ExecPropertySheet;
};
