/*
 * Edits a selectable item's options on copies and hands them over in Apply. CopyOptions fills
 * m_working from the item, and the list control shows one row for each copy. Row and option are
 * matched by index alone, so adding and deleting must change both in the same place. The slots
 * find the option of the selected row and change its name or shape in m_working. Apply moves the
 * copies into the item and then makes new ones.
 */
#include "ui/dialogs/AIItemOptionsSelectableValuesProppage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/SelectableOptionsListCtrl.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"

namespace {

constexpr int kColumnWidth = 200;

// In shape code order: the entry's index is the code.
const char* const kShapeNames[] = {
    "NONE", "DIAMOND_FULL", "CIRCLE_FULL", "ARROW_FULL", "DIAMOND_EMPTY", "CIRCLE_EMPTY", "ARROW_EMPTY",
};

}  // namespace

CAIItemOptionsSelectableValuesProppage::CAIItemOptionsSelectableValuesProppage(QWidget* parent)
    : CAIItemPropertyPage(tr("Selectable options"), parent)
{
}

CAIItemOptionsSelectableValuesProppage::~CAIItemOptionsSelectableValuesProppage() = default;

// Null when there is no item or it is of another type; the slots and Apply test this before they
// change anything.
CSelectableAIItem* CAIItemOptionsSelectableValuesProppage::Selectable() const
{
    CAIItem* item = GetItem();
    return item && item->GetType() == kAIItemSelectable ? static_cast<CSelectableAIItem*>(item) : nullptr;
}

void CAIItemOptionsSelectableValuesProppage::CreateControls(QWidget& body)
{
    auto* columns = new QHBoxLayout(&body);
    m_list = new CSelectableOptionsListCtrl(&body);
    m_list->setObjectName(QStringLiteral("selectableValues"));
    m_list->setColumnCount(1);
    m_list->header()->setMinimumSectionSize(kColumnWidth);
    // The frame takes room on both sides: with a frame 1 pixel wide the list gets 200 + 2 * 1 =
    // 202 pixels, and the column keeps its full 200.
    m_list->setMinimumWidth(kColumnWidth + 2 * m_list->frameWidth());
    columns->addWidget(m_list, 1);

    auto* side = new QVBoxLayout;
    m_newButton = new QPushButton(tr("New value"), &body);
    m_deleteButton = new QPushButton(tr("Delete"), &body);
    m_editButton = new QPushButton(tr("Edit"), &body);
    for (QPushButton* button : {m_newButton, m_deleteButton, m_editButton}) {
        // Push buttons in a dialog are auto-default, so Enter could press one of these instead of
        // the dialog's own default button.
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    side->addSpacing(12);
    auto* shapeForm = new QFormLayout;
    shapeForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    shapeForm->setContentsMargins(0, 0, 0, 0);
    m_shapeBox = new QComboBox(&body);
    m_shapeBox->setObjectName(QStringLiteral("diagramShape"));
    for (const char* name : kShapeNames)
        m_shapeBox->addItem(QString::fromLatin1(name));
    shapeForm->addRow(tr("Diagram shape:"), m_shapeBox);
    side->addLayout(shapeForm);
    side->addStretch();
    columns->addLayout(side);

    connect(m_newButton, &QPushButton::clicked, this, &CAIItemOptionsSelectableValuesProppage::OnNewValue);
    connect(m_deleteButton, &QPushButton::clicked, this, &CAIItemOptionsSelectableValuesProppage::OnDelete);
    connect(m_editButton, &QPushButton::clicked, this, &CAIItemOptionsSelectableValuesProppage::OnEdit);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CAIItemOptionsSelectableValuesProppage::OnRowSelected);
    // The activated signal comes only from a choice by the user, so when OnRowSelected sets the
    // box, nothing is written back to the option.
    connect(m_shapeBox, &QComboBox::activated, this, &CAIItemOptionsSelectableValuesProppage::OnShapeChosen);
    connect(m_list, &CSelectableOptionsListCtrl::LabelEditEnded, this,
            &CAIItemOptionsSelectableValuesProppage::OnLabelEditEnded);
}

void CAIItemOptionsSelectableValuesProppage::InitPage()
{
    // No shape is shown until a row is selected.
    m_shapeBox->setCurrentIndex(-1);
    CSelectableAIItem* item = Selectable();
    if (!item)
        return;
    m_list->setHeaderLabels({LoadString(kIdsSelectableValues)});
    // The list gets the item and the working list before CopyOptions, which ends by calling Refill
    // on it.
    m_list->SetItem(item);
    m_list->SetWorkingList(&m_working);
    CopyOptions();
}

// Each copy's key is the handle of the option it copies, which pairs the two
// when the copies go back to the item.
void CAIItemOptionsSelectableValuesProppage::CopyOptions()
{
    // Unsaved edits are dropped here, so this runs only when the page is filled and after Apply
    // has handed the copies over.
    m_working.clear();
    for (const auto& option : Selectable()->GetOptions()) {
        auto copy = std::make_unique<CSelectableAIItemOption>(*option);
        copy->SetKey(option->GetHandle());
        m_working.push_back(std::move(copy));
    }
    m_list->Refill();
}

void CAIItemOptionsSelectableValuesProppage::OnRowSelected()
{
    if (!Selectable())
        return;
    // The shape code is also the entry's index: shape 3 selects ARROW_FULL, the fourth name. With
    // no option at the row the box keeps what it showed.
    if (CSelectableAIItemOption* option = m_list->OptionAt(m_list->SelectedRow()))
        m_shapeBox->setCurrentIndex(option->GetShape());
}

void CAIItemOptionsSelectableValuesProppage::OnShapeChosen(int shape)
{
    if (!Selectable() || shape < 0)
        return;
    // Without a selected row the choice changes no option.
    if (CSelectableAIItemOption* option = m_list->OptionAt(m_list->SelectedRow()))
        option->SetShape(shape);
}

void CAIItemOptionsSelectableValuesProppage::OnNewValue()
{
    if (!Selectable())
        return;
    const QString label = LoadString(kIdsNewSelectableOption);
    // Unlike the copies made by CopyOptions, a new option is given no key here, as it comes from
    // none of the item's options.
    auto option = std::make_unique<CSelectableAIItemOption>();
    option->SetName(*ToModelText(label));
    m_working.push_back(std::move(option));
    // Giving the list as parent appends the row, at the same index as the option just added. After
    // three options the new one is at index 3 in both, and the label edit opens on row 4 - 1 = 3.
    auto* row = new QTreeWidgetItem(m_list, {label});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    m_list->EditLabel(m_list->topLevelItemCount() - 1);
}

void CAIItemOptionsSelectableValuesProppage::OnEdit()
{
    if (Selectable() && m_list->SelectedRow() >= 0)
        m_list->EditLabel(m_list->SelectedRow());
}

void CAIItemOptionsSelectableValuesProppage::OnDelete()
{
    const int row = m_list->SelectedRow();
    if (!Selectable() || !m_list->OptionAt(row))
        return;
    // The option and its row go together, or the rows below would stand for the wrong options.
    // takeTopLevelItem passes ownership of the row to the caller, hence the delete.
    m_working.erase(m_working.begin() + row);
    delete m_list->takeTopLevelItem(row);
}

// An empty label is refused in place: the row keeps its name.
void CAIItemOptionsSelectableValuesProppage::OnLabelEditEnded(int row, const QString& text)
{
    CSelectableAIItemOption* option = m_list->OptionAt(row);
    if (!Selectable() || !option || text.isEmpty())
        return;
    QString unstorable;
    // On failure, unstorable receives what could not be converted, for the message. The label is
    // then dropped, with or without a message shower.
    const std::optional<std::string> name = ToModelText(text, &unstorable);
    if (!name) {
        if (m_showMessage)
            m_showMessage(this, UnstorableCharacterMessage(unstorable));
        return;
    }
    // Option and row take the new name together. The returns above come before both, so a refused
    // label changes neither.
    option->SetName(*name);
    m_list->topLevelItem(row)->setText(0, text);
}

CApplyResult CAIItemOptionsSelectableValuesProppage::Apply()
{
    CSelectableAIItem* item = Selectable();
    if (!item)
        return CApplyResult::Accept();
    // Tested before the move, so a refusal leaves the item's own options in place.
    if (m_working.empty())
        return CApplyResult::Refuse(LoadString(kIdsNoSelectableOptions));
    // The move gives up the page's copies. CopyOptions then takes its keys from the handles the
    // item's options now have, those of newly added options included.
    item->SetOptions(std::move(m_working));
    // Should the sheet stay open after all, the page goes on from what the
    // item now holds.
    CopyOptions();
    return CApplyResult::Accept();
}
