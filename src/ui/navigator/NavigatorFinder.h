#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>

class CFindBar;
class QTreeView;
class QWidget;

// The find bar of the navigator: the items whose text holds the bar's text,
// ignoring case, are highlighted, the first is made current, and Find Next and
// Find Previous go round them, expanding the folders that hide them. The
// commands belong to `page`, so their keys work while the navigator has the
// focus.
class CNavigatorFinder : public QObject {
    Q_OBJECT

public:
    CNavigatorFinder(QWidget& page, QTreeView& tree);

    CFindBar& Bar() const { return *m_pBar; }
    int MatchCount() const { return int(m_matches.size()); }

private:
    void Refresh();
    void GoTo(int position);
    void Step(int by);
    void Unmark();

    QTreeView& m_tree;
    CFindBar* m_pBar = nullptr;
    // Persistent: items come and go with the documents' hints.
    QList<QPersistentModelIndex> m_matches;
    int m_position = -1;
};
