/*
 * Shows a document's items in a list and applies each creation, property change and removal to the
 * document at once. Rows carry raw pointers to items the document owns. FillList rebuilds all rows
 * when the document is set or an item is added, while a removal or a rename touches only its own
 * row. SetDocument has to come first, since without a document the list is empty and the handlers
 * return early. OK turns the selected row into the chosen item, from which PickAIItem takes the
 * id.
 */
#include "ui/aiitems/AIItemsDialog.h"
#include "core/document/EditStepScope.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/document/FMDoc.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"

namespace {

constexpr int kColumnWidth = 150;
// Column 0 of each row keeps its CAIItem pointer under this role.
constexpr int kItemRole = Qt::UserRole;

// What the "Type" column says of an item.
QString KindName(const CAIItem& item)
{
    switch (item.GetType()) {
    case kAIItemTextual:
        return LoadString(kIdsTextualKind);
    case kAIItemNumeric:
        return LoadString(kIdsNumericKind);
    case kAIItemBoolean:
        return LoadString(kIdsBooleanKind);
    case kAIItemSelectable:
        return LoadString(kIdsSelectableKind);
    case kAIItemInteger:
        return LoadString(kIdsIntegerKind);
    default:
        // A type outside the five kinds leaves the column empty.
        return {};
    }
}

}  // namespace

CAIItemsDialog::CAIItemsDialog(QWidget* parent)
    : QDialog(parent)
    , m_list(new QTreeWidget(this))
    , m_newSelectable(new QPushButton(tr("New selectable"), this))
    , m_newBoolean(new QPushButton(tr("New boolean"), this))
    , m_newInteger(new QPushButton(tr("New integer"), this))
    , m_newNumeric(new QPushButton(tr("New numeric"), this))
    , m_newTextual(new QPushButton(tr("New textual"), this))
    , m_remove(new QPushButton(tr("Remove"), this))
    , m_ok(new QPushButton(tr("OK"), this))
{
    setWindowTitle(tr("AI items"));
    setModal(true);

    m_list->setObjectName(QStringLiteral("aiItems"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({LoadString(kIdsAIItemsColumn), LoadString(kIdsAIItemTypeColumn)});
    m_list->header()->setSectionsMovable(false);
    m_list->header()->setStretchLastSection(false);
    for (int column = 0; column < 2; ++column)
        m_list->header()->resizeSection(column, kColumnWidth);
    // Two columns of 150 make 300; the frame is added for both sides so that it does not cut into
    // them.
    m_list->setMinimumSize(2 * kColumnWidth + 2 * m_list->frameWidth(), 220);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_newSelectable, m_newBoolean, m_newInteger, m_newNumeric, m_newTextual, m_remove}) {
        // Push buttons in a dialog are auto-default, so the focused one would take Enter.
        // Switching that off leaves Enter to OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_newSelectable, &QPushButton::clicked, this, &CAIItemsDialog::OnNewSelectable);
    connect(m_newBoolean, &QPushButton::clicked, this, &CAIItemsDialog::OnNewBoolean);
    connect(m_newInteger, &QPushButton::clicked, this, &CAIItemsDialog::OnNewInteger);
    connect(m_newNumeric, &QPushButton::clicked, this, &CAIItemsDialog::OnNewNumeric);
    connect(m_newTextual, &QPushButton::clicked, this, &CAIItemsDialog::OnNewTextual);
    connect(m_remove, &QPushButton::clicked, this, &CAIItemsDialog::OnRemove);
    connect(m_ok, &QPushButton::clicked, this, &CAIItemsDialog::accept);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CAIItemsDialog::OnDoubleClick);
}

void CAIItemsDialog::SetDocument(CFMDoc* doc)
{
    m_pDocument = doc;
    FillList();
}

CAIItem* CAIItemsDialog::ItemAt(int row) const
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // A row number outside the list gives null.
    return item ? static_cast<CAIItem*>(item->data(0, kItemRole).value<void*>()) : nullptr;
}

// Instances are listed by the navigator, not here.
void CAIItemsDialog::FillList()
{
    m_list->clear();
    if (!m_pDocument)
        return;
    for (CAIItem* item : m_pDocument->GetAIItems()) {
        if (item->IsInstanceItem())
            continue;
        // Constructing the row with the list as parent appends it and makes the list its owner.
        auto* row = new QTreeWidgetItem(m_list, {FromModelText(item->Name()), KindName(*item)});
        // The pointer is stored as a CAIItem turned into void*, and ItemAt must cast it back to
        // exactly that type.
        row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(item)));
    }
}

QTreeWidgetItem* CAIItemsDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Null when nothing is selected, so callers have to test it.
    return selected.size() == 1 ? selected.front() : nullptr;
}

// Builds the item outside the document, lets the user fill in its sheet and adds it only when the
// sheet is confirmed. On cancel the unique_ptr destroys it and the document's list stays as it
// was.
template <class Item>
void CAIItemsDialog::NewItem()
{
    if (!m_pDocument)
        return;
    auto item = std::make_unique<Item>();
    // Its General page compares the name with the document's items.
    item->SetDocument(m_pDocument);
    // Declared after the item, so on cancel the sheet goes before the item that supplied its
    // pages.
    CDynamicPropertySheet sheet(0, this);
    item->AddPropertyPages(sheet);
    if (!m_runSheet(sheet))
        return;
    // The step and the id are taken only after the confirmation, so a cancelled sheet uses up
    // neither.
    CEditStepScope step(m_pDocument, [] { return "New AI item"; });
    // The id is set first, so the item enters the document already carrying it.
    item->SetId(m_pDocument->NextId());
    m_pDocument->AddAIItem(std::move(item));
    FillList();
}

void CAIItemsDialog::OnNewTextual()
{
    NewItem<CTextualAIItem>();
}
void CAIItemsDialog::OnNewNumeric()
{
    NewItem<CNumericAIItem>();
}
void CAIItemsDialog::OnNewInteger()
{
    NewItem<CIntegerAIItem>();
}
void CAIItemsDialog::OnNewBoolean()
{
    NewItem<CBooleanAIItem>();
}
void CAIItemsDialog::OnNewSelectable()
{
    NewItem<CSelectableAIItem>();
}

void CAIItemsDialog::OnRemove()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!m_pDocument || !row)
        return;
    // The pointer is read while the row still exists; deleting the row discards it.
    CAIItem* item = ItemAt(m_list->indexOfTopLevelItem(row));
    m_pSelectedItem = nullptr;
    delete row;
    // The list would pass the selection on to a neighbour; nothing is chosen
    // until the user chooses again.
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    // The item goes last, when no row refers to it any longer.
    m_pDocument->RemoveAIItem(item);
}

// The document counts a confirmed change of an item's properties as a change
// of the document.
void CAIItemsDialog::OnDoubleClick()
{
    QTreeWidgetItem* row = SelectedRow();
    CAIItem* item = row ? ItemAt(m_list->indexOfTopLevelItem(row)) : nullptr;
    if (!m_pDocument || !item)
        return;
    // A cancelled sheet leaves the row's text alone and does not report a change.
    if (!RunAIItemPropertySheet(*item, *m_pDocument, this, m_runSheet))
        return;
    // Renaming the row in place keeps the selection, which FillList would drop.
    row->setText(0, FromModelText(item->Name()));
    m_pDocument->ObjectEdited();
}

void CAIItemsDialog::accept()
{
    QTreeWidgetItem* row = SelectedRow();
    // The choice is fixed only here; OK with no row selected leaves it null.
    m_pSelectedItem = row ? ItemAt(m_list->indexOfTopLevelItem(row)) : nullptr;
    QDialog::accept();
}

void CAIItemsDialog::reject()
{
    // Cancelling discards the choice even if a row is still selected.
    m_pSelectedItem = nullptr;
    QDialog::reject();
}

void CAIItemsDialog::Run(CFMDoc& doc, QWidget* parent)
{
    CAIItemsDialog dialog(parent);
    dialog.SetDocument(&doc);
    dialog.exec();
}

std::optional<int32_t> CAIItemsDialog::PickAIItem(CFMDoc& doc, QWidget* parent)
{
    CAIItemsDialog dialog(parent);
    dialog.SetDocument(&doc);
    // Cancelling and pressing OK with nothing selected both come out as no id.
    if (dialog.exec() != QDialog::Accepted || !dialog.GetSelectedItem())
        return std::nullopt;
    return dialog.GetSelectedItem()->GetId();
}
