#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>

#include <vector>

class CFindBar;
class CFMMainView;
class QAction;

// Find and the opening up of a model tree: the window's find bar, with the
// matches kept in the tree model's rows; Find Next and Find Previous, which
// go through collapsed rows too and expand what hides them; the filter,
// which hides every row without a match in its subtree; Expand All, Collapse
// All and Expand Subtree (on the "FMTree" popup). The commands are the
// window's own (Commands: ID_EDIT_FIND...), so each window answers its keys.
class CFMTreeFinder : public QObject {
    Q_OBJECT

public:
    explicit CFMTreeFinder(CFMMainView& view);

    CFindBar& Bar() const { return *m_pBar; }
    int MatchCount() const { return int(m_matches.size()); }
    QAction* ExpandSubtreeAction() const { return m_pExpandSubtree; }

    // Looks again with the bar's query: marks the matches, filters, and
    // selects the first match when `selectFirst`.
    void Refresh(bool selectFirst);
    void GoToNext();
    void GoToPrevious();
    // After the tree's rows changed: the matches are found again, the
    // selection stays.
    void OnRowsChanged();

    void ExpandAll();
    void CollapseAll();
    void ExpandSubtree();

private:
    void GoTo(int position);
    void ApplyFilter(bool filter);
    void ExpandAncestors(const QModelIndex& index);
    void OnBarClosed();
    // Rows about to go take their matches with them.
    void ForgetMatches();

    CFMMainView& m_view;
    CFindBar* m_pBar = nullptr;
    QAction* m_pExpandSubtree = nullptr;
    std::vector<QModelIndex> m_matches;
    std::vector<QPersistentModelIndex> m_hidden;
    int m_position = -1;
};
