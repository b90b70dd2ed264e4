#include "ui/instances/FMMainInstanceView.h"
#include "core/document/EditStepScope.h"

#include <vector>

#include "core/aiitems/AIItemValue.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "ui/framework/ChildFrame.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/instances/FMMainInstanceViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"

CFMMainInstanceView::CFMMainInstanceView(QWidget* parent)
    : CFMMainView(parent, [this](CFMMainView&) { return new CFMMainInstanceViewTreeCtrl(*this); })
{
}

void CFMMainInstanceView::SetInstance(int32_t id)
{
    CFMDoc* doc = GetDocument();
    CAIItem* item = doc ? doc->FindAIItemById(id) : nullptr;
    if (!item || !item->IsInstanceItem())
        return;
    m_pInstance = static_cast<CIsInSpecializationAIItem*>(item);
    m_instanceId = id;
    SyncTree(doc->GetRoot(), {});
    RefreshInclusion({});
    AddColumn(id);
}

void CFMMainInstanceView::OnUpdate(CView* sender, long hint, CObject* hintObject)
{
    if (!m_pInstance || !KeepsInstance())
        return;
    const CFMDocUpdateContext context = CFMDocUpdateContext::FromHint(hintObject);
    if (context.m_bValuesChanged)
        RefreshInclusion({});
    CFMMainView::OnUpdate(sender, hint, hintObject);
    // Rows that came or went with the tree take their marks from the counts.
    if (context.m_bTreeChanged)
        RefreshInclusion({});
}

// The instance is deleted before the hint that says so goes out: only its id
// may be looked at, and ids are never handed out twice.
bool CFMMainInstanceView::KeepsInstance()
{
    CFMDoc* doc = GetDocument();
    if (doc && doc->FindAIItemById(m_instanceId) == m_pInstance)
        return true;
    m_pInstance = nullptr;
    m_checked.clear();
    GetTreeModel()->Clear();
    CChildFrame::PostClose(this);
    return false;
}

void CFMMainInstanceView::GetChildrenToShow(CFMElement* e, CFMElementVector& list)
{
    CFMDoc* doc = GetDocument();
    if (!m_pInstance || !e || !doc)
        return;
    if (e == doc->GetRoot() && m_pInstance->GetConcept()) {
        list.push_back(m_pInstance->GetConcept());
        return;
    }
    // References too: the proxies below them are occurrences with counts of
    // their own.
    const CFMElementList& children = e->GetChildren();
    list.insert(list.end(), children.begin(), children.end());
}

void CFMMainInstanceView::RefreshInclusion(const QModelIndex& item)
{
    CFMTreeModel& model = *GetTreeModel();
    if (!item.isValid())
        m_checked.clear();
    std::vector<QModelIndex> pending{item};
    while (!pending.empty()) {
        const QModelIndex next = pending.back();
        pending.pop_back();
        if (CFMElement* e = model.ElementAt(next))
            m_checked[e] = GetCount(e) != 0;
        for (int row = model.rowCount(next) - 1; row >= 0; --row)
            pending.push_back(model.index(row, 0, next));
    }
    Repaint();
}

bool CFMMainInstanceView::IsChecked(const QModelIndex& item) const
{
    CFMElement* e = GetTreeModel()->ElementAt(item);
    return e && IsElementChecked(e);
}

bool CFMMainInstanceView::IsElementChecked(CFMElement* e) const
{
    const auto mark = m_checked.find(e);
    return mark != m_checked.end() ? mark->second : GetCount(e) != 0;
}

void CFMMainInstanceView::SetChecked(const QModelIndex& item, bool bChecked)
{
    if (CFMElement* e = GetTreeModel()->ElementAt(item)) {
        m_checked[e] = bChecked;
        Repaint();
    }
}

int CFMMainInstanceView::GetCount(CFMElement* e) const
{
    int count = -1;
    if (CAIItemValue* value = m_pInstance && e ? e->FindValue(m_instanceId) : nullptr)
        value->GetInt(count);
    return count;
}

// The count is written into the element's own value, made when missing: a
// proxy without one would otherwise pass the write to the element it stands
// for, and with it to every other occurrence.
void CFMMainInstanceView::ApplyCheckMark(const QModelIndex& item)
{
    CFMElement* e = GetTreeModel()->ElementAt(item);
    CFMDoc* doc = GetDocument();
    if (!m_pInstance || !e || !doc)
        return;
    const bool bTicked = IsChecked(item);
    if (bTicked == (GetCount(e) != 0))
        return;
    // The tick with everything it includes or excludes is one step.
    CEditStepScope step(doc, [&] { return (bTicked ? "Check '" : "Uncheck '") + e->Name() + "'"; });
    m_pInstance->SetCount(e, bTicked ? 1 : 0);
    if (bTicked) {
        for (QModelIndex up = item.parent(); up.isValid(); up = up.parent()) {
            SetChecked(up, true);
            m_pInstance->SetCount(GetTreeModel()->ElementAt(up), 1);
        }
    } else {
        const CFMTreeModel& model = *GetTreeModel();
        std::vector<QModelIndex> pending;
        for (int row = model.rowCount(item) - 1; row >= 0; --row)
            pending.push_back(model.index(row, 0, item));
        while (!pending.empty()) {
            const QModelIndex next = pending.back();
            pending.pop_back();
            SetChecked(next, false);
            m_pInstance->SetCount(model.ElementAt(next), 0);
            for (int row = model.rowCount(next) - 1; row >= 0; --row)
                pending.push_back(model.index(row, 0, next));
        }
    }
    doc->ValuesEdited(this);
    Repaint();
}

QVariant CFMMainInstanceView::GetItemData(CFMElement* e, int column, int role) const
{
    if (role == Qt::CheckStateRole && column == 0 && m_pInstance && GetDocument())
        return IsElementChecked(e) ? Qt::Checked : Qt::Unchecked;
    return CFMMainView::GetItemData(e, column, role);
}

Qt::ItemFlags CFMMainInstanceView::GetItemFlags(CFMElement* e, int column) const
{
    Qt::ItemFlags flags = CFMMainView::GetItemFlags(e, column);
    if (column == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QString CFMMainInstanceView::Subject() const
{
    return m_pInstance ? tr("Instance '%1'").arg(FromModelText(m_pInstance->Name())) : QString();
}
