#pragma once

#include <functional>

#include "core/aiitems/SelectableAIItem.h"
#include "ui/dialogs/AIItemPropertyPage.h"

class CSelectableOptionsListCtrl;
class QComboBox;
class QPushButton;

// The "Selectable options" page of a selectable item: its ordered options,
// each with the shape diagrams draw it with. The page edits copies in a
// working list of its own; only OK hands them to the item (SetOptions), and
// each copy's key names the option it came from, so every value stays on its
// option through renames, moves and shape changes. Cancel throws the copies
// away and leaves the item as it was.
class CAIItemOptionsSelectableValuesProppage : public CAIItemPropertyPage {
    Q_OBJECT

public:
    using MessageShower = std::function<void(QWidget* parent, const QString& text)>;

    explicit CAIItemOptionsSelectableValuesProppage(QWidget* parent = nullptr);
    ~CAIItemOptionsSelectableValuesProppage() override;

    CApplyResult Apply() override;

    // For a label that holds a character the model cannot store.
    void SetMessageShower(MessageShower shower) { m_showMessage = std::move(shower); }

    const CSelectableAIItemOptionList& GetWorkingList() const { return m_working; }
    CSelectableOptionsListCtrl* OptionsList() const { return m_list; }
    QComboBox* ShapeBox() const { return m_shapeBox; }
    QPushButton* NewValueButton() const { return m_newButton; }
    QPushButton* DeleteButton() const { return m_deleteButton; }
    QPushButton* EditButton() const { return m_editButton; }

    void OnNewValue();
    void OnEdit();
    void OnDelete();

protected:
    void CreateControls(QWidget& body) override;
    void InitPage() override;

private:
    CSelectableAIItem* Selectable() const;
    void CopyOptions();
    void OnRowSelected();
    void OnShapeChosen(int shape);
    void OnLabelEditEnded(int row, const QString& text);

    CSelectableAIItemOptionList m_working;
    CSelectableOptionsListCtrl* m_list = nullptr;
    QComboBox* m_shapeBox = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_editButton = nullptr;
    MessageShower m_showMessage;
};
