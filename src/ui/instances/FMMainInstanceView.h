#pragma once

#include <cstdint>
#include <unordered_map>

#include "ui/framework/TitledView.h"
#include "ui/modeltree/FMMainView.h"

class CIsInSpecializationAIItem;

// The window that edits one instance: the model tree of the instance's
// concept, with the references opened up so that every occurrence below them
// has a row of its own, a check box before every element (ticked: the element
// is included), and a column with the instance's counts.
//
// Ticking a box includes the element and everything above it; clearing a box
// excludes the element and everything below it. Counts go into the model at
// once and mark the document modified; the other views hear m_bValuesChanged.
// The frame runs the initial update, then SetInstance binds the window to its
// instance for good. When the instance is deleted the window lets go of it
// and asks its frame to close.
class CFMMainInstanceView : public CFMMainView, public CTitledView {
    Q_OBJECT

public:
    explicit CFMMainInstanceView(QWidget* parent = nullptr);

    // Binds the window to the document's instance of that id and fills it.
    // An id that names no instance leaves the tree empty and adds no column.
    void SetInstance(int32_t id);
    CIsInSpecializationAIItem* GetInstance() const { return m_pInstance; }
    QString Subject() const override;

    // Sets the check marks of `item` and of everything below it from the
    // counts; an invalid index stands for the whole tree.
    void RefreshInclusion(const QModelIndex& item);
    bool IsChecked(const QModelIndex& item) const;
    void SetChecked(const QModelIndex& item, bool bChecked);

    // The element's count in the instance; -1 when it cannot be read.
    int GetCount(CFMElement* e) const;

    // After a left click on the row of `item` (its box toggled already when
    // the click hit it): brings the counts in line with the box, including
    // the ancestors or excluding the subtree, and tells the other views.
    void ApplyCheckMark(const QModelIndex& item);

    // The tree stays empty until SetInstance: the children hook lists
    // nothing without an instance.
    void OnUpdate(CView* sender, long hint, CObject* hintObject) override;
    void GetChildrenToShow(CFMElement* e, CFMElementVector& list) override;
    QVariant GetItemData(CFMElement* e, int column, int role) const override;
    Qt::ItemFlags GetItemFlags(CFMElement* e, int column) const override;

private:
    bool IsElementChecked(CFMElement* e) const;
    // False when the instance has gone; the window then lets go of it.
    bool KeepsInstance();

    CIsInSpecializationAIItem* m_pInstance = nullptr;
    int32_t m_instanceId = 0;
    // The check marks as last set; each row shows one element, so the
    // element stands for its row. A row without an entry shows its count.
    std::unordered_map<const CFMElement*, bool> m_checked;
};
