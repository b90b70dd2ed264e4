#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/model/FMElement.h"

class CFMMainView;
struct CFindQuery;

// The rows and columns of a model tree. Each row stands for one shown element
// and keeps, beside the element, the item text siblings are sorted by: the
// element's name when its row was made or last re-sorted. Rows are made once
// and then only added, moved and removed, so what is unchanged keeps its rows
// (and every QPersistentModelIndex on them) across a synchronisation.
//
// The columns are the main column and up to 31 AI item columns; each keeps
// the id of the item it shows (the main column 0). What a cell shows comes
// from the view, which knows the elements and the items.
class CFMTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // The most columns a model tree holds, the main column included.
    static constexpr int kMaxColumns = 32;

    enum Role : int {
        ElementRole = Qt::UserRole + 1,  // CFMElement*, as a void* variant
        ItemTextRole,                    // the sorting text kept for the row
    };
    // Header role: the AI item id of a column (0 for the main column).
    static constexpr int ColumnItemIdRole = Qt::UserRole;

    explicit CFMTreeModel(CFMMainView& view, QObject* parent = nullptr);
    ~CFMTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A name typed in place goes to the view's rename command.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Drag and drop of subtrees, which the view's clipboard carries out: a
    // drop on a row goes below its element, one between rows below their
    // parent's, one below every row to the top level.
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    CFMElement* ElementAt(const QModelIndex& index) const;
    QString ItemTextAt(const QModelIndex& index) const;

    // Rows of `e`'s subtree (as the view's children hook lists it) under
    // `parentItem` (invalid: the top level), at its sorted place. The
    // document's hidden root, `hiddenRoot`, gets no row: its children go
    // under `parentItem` themselves. Returns the row made for `e`, or
    // `parentItem` for the hidden root.
    QModelIndex InsertElementItem(CFMElement* e, const QModelIndex& parentItem, const CFMElement* hiddenRoot);
    // Brings the rows below `item` in line with the children of `e`: rows of
    // elements that are no longer children go, rows for new children come,
    // and the rows that stay are synchronised in turn.
    void SyncTree(CFMElement* e, const QModelIndex& item);
    // No rows at all (the elements are gone).
    void Clear();
    // Each row whose element was renamed since takes the new name as its
    // sorting text and moves to the place that gives it among its siblings.
    // True when a row moved.
    bool ResortRenamedRows();

    // Find. Marks the rows that match `query` (they show highlighted; an
    // empty query unmarks them all) and gives them in the order of the tree,
    // from the top down as if every row were expanded.
    std::vector<QModelIndex> MarkMatches(const CFindQuery& query);
    // The rows the filter hides after MarkMatches: each row without a match
    // in its subtree whose parent has one (its own rows go with it).
    std::vector<QModelIndex> RowsWithoutMatches() const;
    // The first row, from the top down, that stands for `e`; invalid when
    // none does.
    QModelIndex RowOfElement(const CFMElement* e) const;

    // Columns.
    int ColumnItemId(int column) const;
    bool AppendColumn(int32_t itemId, const QString& title);
    // False when the model is full or `at` lies outside 0..columnCount().
    bool InsertColumn(int at, int32_t itemId, const QString& title);
    // Column 0, the main column, stays.
    bool RemoveColumn(int column);
    void SetColumnTitle(int column, const QString& title);
    QString ColumnTitle(int column) const;

    // How deep a subtree may go: a children relation that loops (which only
    // a damaged document could hold) then ends instead of growing forever.
    void SetDepthLimit(std::size_t limit) { m_depthLimit = limit; }

    // A row; only the model itself sees inside.
    struct Node;

private:
    struct Column {
        int32_t itemId;
        QString title;
    };

    // What a synchronisation changes below one row: its rows that go
    // (ascending) and the children that get a row.
    struct LevelChange {
        Node* node;
        std::size_t depth;
        std::vector<int> gone;
        CFMElementVector added;
    };

    Node* NodeAt(const QModelIndex& index) const;
    // The element a drop below `parent` goes to: the hidden root for none.
    CFMElement* DropTarget(const QModelIndex& parent) const;
    // The changes below `start` that bring it in line with `e`'s children,
    // from the top down. The rows that go lose their elements already.
    std::vector<LevelChange> CompareSubtree(Node& start, CFMElement* e);
    void ApplyChanges(std::vector<LevelChange> changes);
    QModelIndex IndexOf(const Node* node) const;
    std::unique_ptr<Node> MakeNode(CFMElement* e) const;
    std::unique_ptr<Node> BuildSubtree(CFMElement* e, std::size_t depth) const;
    void BuildChildren(Node& node, std::size_t depth) const;
    void InsertSubtrees(Node& parent, std::vector<std::unique_ptr<Node>> subtrees);
    void RemoveRows(Node& parent, const std::vector<int>& ascendingRows);
    bool MoveToSortedPlace(Node& parent, int row);
    static void ForgetElements(Node& top);
    std::size_t DepthOf(const Node* node) const;

    CFMMainView& m_view;
    std::unique_ptr<Node> m_root;
    std::vector<Column> m_columns;
    std::size_t m_depthLimit = std::size_t(-1);
};
