/*
 * Turns the find bar's signals into highlights and moves in a tree view. A changed query rebuilds
 * the list of matches, and next and previous move a position through it, which is -1 while there
 * is none. The highlights are written into the tree's own model, so they must be cleared before
 * the list that remembers them is dropped.
 */
#include "ui/navigator/NavigatorFinder.h"

#include <QColor>
#include <QTreeView>

#include "ui/find/FindBar.h"

namespace {

// The background of the matches, as in the model trees.
constexpr QRgb kFoundColour = 0xFFF0C040;

}  // namespace

CNavigatorFinder::CNavigatorFinder(QWidget& page, QTreeView& tree)
    : QObject(&page)
    , m_tree(tree)
    , m_pBar(new CFindBar(CFindBar::kTextOnly, &page))
{
    m_pBar->AddCommandsTo(page);
    connect(m_pBar, &CFindBar::QueryChanged, this, &CNavigatorFinder::Refresh);
    connect(m_pBar, &CFindBar::NextRequested, this, [this] { Step(1); });
    connect(m_pBar, &CFindBar::PreviousRequested, this, [this] { Step(-1); });
    connect(m_pBar, &CFindBar::Closed, this, [this] {
        Unmark();
        m_tree.setFocus(Qt::OtherFocusReason);
    });
}

void CNavigatorFinder::Unmark()
{
    // A match whose item was deleted since the search has become invalid and is skipped.
    for (const QPersistentModelIndex& match : m_matches)
        if (match.isValid())
            m_tree.model()->setData(match, QVariant(), Qt::BackgroundRole);
    m_matches.clear();
    m_position = -1;
}

void CNavigatorFinder::Refresh()
{
    Unmark();
    QAbstractItemModel& model = *m_tree.model();
    const QString text = m_pBar->Query().text;
    // An empty text would match every item, and an empty model has no first index to start from.
    // The -1 below asks for all hits.
    if (!text.isEmpty() && model.rowCount() > 0) {
        for (const QModelIndex& match :
             model.match(model.index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchContains | Qt::MatchRecursive)) {
            model.setData(match, QColor(kFoundColour), Qt::BackgroundRole);
            m_matches.append(match);
        }
    }
    if (!m_matches.isEmpty())
        GoTo(0);
    m_pBar->ShowPosition(m_position, MatchCount());
}

void CNavigatorFinder::Step(int by)
{
    // Adding the size keeps the sum from going negative: back from 0 of 3 is (0 - 1 + 3) % 3 = 2.
    if (!m_matches.isEmpty())
        GoTo(int((m_position + by + m_matches.size()) % m_matches.size()));
}

void CNavigatorFinder::GoTo(int position)
{
    m_position = position;
    const QModelIndex match = m_matches[position];
    for (QModelIndex up = match.parent(); up.isValid(); up = up.parent())
        m_tree.expand(up);
    m_tree.setCurrentIndex(match);
    m_tree.scrollTo(match);
    m_pBar->ShowPosition(m_position, MatchCount());
}
