/*
 * Steps through the matches of a find query in a tree view, hides the rows that hold none, and
 * opens or closes branches. A changed query leads to Refresh, which has the model mark its rows
 * and list the matches from the top down, then filters and goes to the first match. Next and
 * Previous search that list by tree position. The matches are plain indexes, good only until rows
 * go; the hidden rows are kept as persistent ones.
 */
#include "ui/modeltree/FMTreeFinder.h"

#include <QAction>
#include <QItemSelectionModel>

#include <algorithm>
#include <unordered_set>

#include "ui/find/FindBar.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"

namespace {

// The row numbers from the top down to `index`: compared as sequences, they
// put rows in the order of the tree, a parent before its rows.
std::vector<int> RowPath(QModelIndex index)
{
    std::vector<int> path;
    for (; index.isValid(); index = index.parent())
        path.push_back(index.row());
    std::reverse(path.begin(), path.end());
    return path;
}

// {0,1} comes before {0,1,0}, and that before {0,1,1} and {1}. MarkMatches lists its rows in this
// same order, which the binary searches below depend on.
bool Precedes(const QModelIndex& a, const QModelIndex& b)
{
    return RowPath(a) < RowPath(b);
}

}  // namespace

CFMTreeFinder::CFMTreeFinder(CFMMainView& view)
    : QObject(&view)
    , m_view(view)
    , m_pBar(new CFindBar(CFindBar::kNameOptions | CFindBar::kFilterOption, &view))
{
    m_pBar->AddCommandsTo(view);
    connect(m_pBar, &CFindBar::QueryChanged, this, [this] { Refresh(true); });
    connect(m_pBar, &CFindBar::NextRequested, this, &CFMTreeFinder::GoToNext);
    connect(m_pBar, &CFindBar::PreviousRequested, this, &CFMTreeFinder::GoToPrevious);
    connect(m_pBar, &CFindBar::Closed, this, &CFMTreeFinder::OnBarClosed);
    connect(MakeWindowCommandAction(ID_VIEW_EXPAND_ALL, view), &QAction::triggered, this, &CFMTreeFinder::ExpandAll);
    connect(MakeWindowCommandAction(ID_VIEW_COLLAPSE_ALL, view), &QAction::triggered, this,
            &CFMTreeFinder::CollapseAll);
    CFMTreeModel* model = view.GetTreeModel();
    // Both signals come before the rows are freed, so the list never keeps an index into a freed
    // row.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CFMTreeFinder::ForgetMatches);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &CFMTreeFinder::ForgetMatches);
    m_pExpandSubtree = MakeCommandAction(ID_MODEL_EXPAND_SUBTREE, this);
    connect(m_pExpandSubtree, &QAction::triggered, this, &CFMTreeFinder::ExpandSubtree);
}

void CFMTreeFinder::Refresh(bool selectFirst)
{
    const CFindQuery query = m_pBar->Query();
    // Marking comes first: the filter reads the marks this call leaves in the rows.
    m_matches = m_view.GetTreeModel()->MarkMatches(query);
    m_position = -1;
    // An empty query matches nothing, so filtering by it would hide the whole tree.
    ApplyFilter(query.filter && !query.IsEmpty());
    if (selectFirst && !m_matches.empty())
        GoTo(0);
    m_pBar->ShowPosition(m_position, MatchCount());
    // MarkMatches changes the rows' background without a dataChanged signal, so the view is told
    // to paint again.
    m_view.GetTreeCtrl()->viewport()->update();
}

void CFMTreeFinder::OnRowsChanged()
{
    if (!m_pBar->isHidden())
        Refresh(false);
}

void CFMTreeFinder::ForgetMatches()
{
    m_matches.clear();
    m_position = -1;
}

void CFMTreeFinder::OnBarClosed()
{
    Refresh(false);
    m_view.GetTreeCtrl()->setFocus(Qt::OtherFocusReason);
}

// From the selected row: the user may have gone elsewhere since the last
// match.
void CFMTreeFinder::GoToNext()
{
    if (m_matches.empty())
        return;
    const QModelIndex from = m_view.GetSelectedItem();
    int next = m_position + 1;
    // With matches at {0,1,0} and {1,0} and the row {0,1,1} selected, the upper bound is 1, the
    // second match. A selected row that is itself a match is passed over.
    if (from.isValid() && (m_position < 0 || from != m_matches[std::size_t(m_position)]))
        next = int(std::upper_bound(m_matches.begin(), m_matches.end(), from, Precedes) - m_matches.begin());
    GoTo(next < MatchCount() ? next : 0);
}

void CFMTreeFinder::GoToPrevious()
{
    if (m_matches.empty())
        return;
    const QModelIndex from = m_view.GetSelectedItem();
    int previous = m_position - 1;
    // The last match before the selected row; -1 when there is none, which wraps to the last match
    // of all.
    if (from.isValid() && (m_position < 0 || from != m_matches[std::size_t(m_position)]))
        previous = int(std::lower_bound(m_matches.begin(), m_matches.end(), from, Precedes) - m_matches.begin()) - 1;
    GoTo(previous >= 0 ? previous : MatchCount() - 1);
}

void CFMTreeFinder::GoTo(int position)
{
    m_position = position;
    const QModelIndex match = m_matches[std::size_t(position)];
    CFMMainViewTreeCtrl* tree = m_view.GetTreeCtrl();
    ExpandAncestors(match);
    tree->selectionModel()->setCurrentIndex(match, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->scrollTo(match);
    m_pBar->ShowPosition(m_position, MatchCount());
}

void CFMTreeFinder::ExpandAncestors(const QModelIndex& index)
{
    CFMMainViewTreeCtrl* tree = m_view.GetTreeCtrl();
    for (QModelIndex up = index.parent(); up.isValid() && !tree->isExpanded(up); up = up.parent())
        tree->expand(up);
}

// The rows are hidden before the matches' ancestors are expanded: a hidden
// row asks for a full layout later, and an expansion that waits for one only
// notes the row instead of laying out the rows below it each time.
void CFMTreeFinder::ApplyFilter(bool filter)
{
    CFMMainViewTreeCtrl* tree = m_view.GetTreeCtrl();
    // A row removed since has an invalid index here; one that moved is found at its new place.
    for (const QPersistentModelIndex& row : m_hidden)
        if (row.isValid())
            tree->setRowHidden(row.row(), row.parent(), false);
    m_hidden.clear();
    if (!filter)
        return;
    // Only the topmost row of each subtree without a match is listed; hiding it hides the rows
    // below.
    for (const QModelIndex& row : m_view.GetTreeModel()->RowsWithoutMatches()) {
        tree->setRowHidden(row.row(), row.parent(), true);
        m_hidden.emplace_back(row);
    }
    // The internal pointer identifies a row. A climb stops at a row already in the set, since an
    // earlier match opened everything above it.
    std::unordered_set<const void*> expanded;
    for (const QModelIndex& match : m_matches)
        for (QModelIndex up = match.parent(); up.isValid() && expanded.insert(up.internalPointer()).second;
             up = up.parent())
            tree->expand(up);
}

void CFMTreeFinder::ExpandAll()
{
    m_view.GetTreeCtrl()->expandAll();
}

void CFMTreeFinder::CollapseAll()
{
    m_view.GetTreeCtrl()->collapseAll();
}

void CFMTreeFinder::ExpandSubtree()
{
    const QModelIndex selected = m_view.GetSelectedItem();
    if (selected.isValid())
        m_view.GetTreeCtrl()->expandRecursively(selected);
}
