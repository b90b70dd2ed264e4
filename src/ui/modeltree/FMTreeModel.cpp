#include "ui/modeltree/FMTreeModel.h"

#include <QColor>
#include <QMimeData>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/document/FMDoc.h"
#include "ui/find/FindQuery.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMTreeClipboard.h"

struct CFMTreeModel::Node {
    CFMElement* element = nullptr;
    Node* parent = nullptr;
    int row = 0;
    QString text;
    std::vector<std::unique_ptr<Node>> children;
    // Find: the row matches; the row or one below it does.
    bool matched = false;
    bool holdsMatch = false;

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Frees the subtree one row at a time: a model can be deeper than the
    // call stack.
    ~Node()
    {
        std::vector<std::unique_ptr<Node>> doomed = std::move(children);
        while (!doomed.empty()) {
            std::unique_ptr<Node> next = std::move(doomed.back());
            doomed.pop_back();
            for (std::unique_ptr<Node>& child : next->children)
                doomed.push_back(std::move(child));
            next->children.clear();
        }
    }
};

namespace {

using NodePtr = std::unique_ptr<CFMTreeModel::Node>;

char16_t Folded(char16_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
    return QChar::toCaseFolded(c);
}

// Siblings are sorted as the tree control of the platform sorts them: by the
// item text, alphabetically, ignoring case. Equal texts keep their order.
// (QString::compare ignoring case says the same, for texts of the model's
// code page, at several times the cost, which shows when a level holds tens
// of thousands of rows.)
bool TextLess(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = pa[i].unicode();
        const char16_t cb = pb[i].unicode();
        if (ca == cb)
            continue;
        const char16_t fa = Folded(ca);
        const char16_t fb = Folded(cb);
        if (fa != fb)
            return fa < fb;
    }
    return a.size() < b.size();
}

template <class Children>
void Renumber(Children& children, std::size_t from)
{
    for (std::size_t i = from; i < children.size(); ++i)
        children[i]->row = int(i);
}

// The background of the rows the find bar found: a marker's yellow, which
// reads in light and dark palettes alike.
constexpr QRgb kFoundColour = 0xFFF0C040;

// Up to this many pairs of (row, wanted child) a level is matched by walking
// both lists; beyond it through a hash of the wanted children.
constexpr std::size_t kLinearMatchLimit = 256;

// One level's rows set against the children the view shows there. The walk
// over the tree keeps one of these and reuses its buffers from level to level.
struct LevelMatch {
    CFMElementVector wanted;   // filled by the caller
    std::vector<char> hasRow;  // per wanted child
    std::vector<int> gone;     // ascending
    std::vector<CFMTreeModel::Node*> staying;
    std::unordered_map<const CFMElement*, std::size_t> wantedAt;

    // Row `row` of `node` stands for wanted child `w`, unless an earlier row does.
    void Keep(CFMTreeModel::Node& node, std::size_t row, std::size_t w)
    {
        if (hasRow[w]) {
            gone.push_back(int(row));  // a second row for the same element
            return;
        }
        hasRow[w] = 1;
        staying.push_back(node.children[row].get());
    }

    // The wanted children that no row stands for, in the view's order.
    CFMElementVector Added() const
    {
        CFMElementVector added;
        for (std::size_t w = 0; w < wanted.size(); ++w)
            if (!hasRow[w])
                added.push_back(wanted[w]);
        return added;
    }
};

void MatchByWalking(CFMTreeModel::Node& node, LevelMatch& match)
{
    for (std::size_t row = 0; row < node.children.size(); ++row) {
        const auto hit = std::find(match.wanted.begin(), match.wanted.end(), node.children[row]->element);
        if (hit == match.wanted.end())
            match.gone.push_back(int(row));
        else
            match.Keep(node, row, std::size_t(hit - match.wanted.begin()));
    }
}

void MatchByHash(CFMTreeModel::Node& node, LevelMatch& match)
{
    match.wantedAt.clear();
    match.wantedAt.reserve(match.wanted.size());
    for (std::size_t w = 0; w < match.wanted.size(); ++w)
        match.wantedAt.emplace(match.wanted[w], w);
    for (std::size_t row = 0; row < node.children.size(); ++row) {
        const auto hit = match.wantedAt.find(node.children[row]->element);
        if (hit == match.wantedAt.end())
            match.gone.push_back(int(row));
        else
            match.Keep(node, row, hit->second);
    }
}

// Sorts the rows of `node` into those that stay and those that go, by the
// children in `match.wanted`.
void MatchLevel(CFMTreeModel::Node& node, LevelMatch& match)
{
    match.hasRow.assign(match.wanted.size(), 0);
    match.gone.clear();
    match.staying.clear();
    if (match.wanted.size() * node.children.size() <= kLinearMatchLimit)
        MatchByWalking(node, match);
    else
        MatchByHash(node, match);
}

}  // namespace

CFMTreeModel::CFMTreeModel(CFMMainView& view, QObject* parent)
    : QAbstractItemModel(parent)
    , m_view(view)
    , m_root(std::make_unique<Node>())
{
}

CFMTreeModel::~CFMTreeModel() = default;

CFMTreeModel::Node* CFMTreeModel::NodeAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex CFMTreeModel::IndexOf(const Node* node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex CFMTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= int(m_columns.size()) || (parent.isValid() && parent.model() != this))
        return {};
    const Node* node = NodeAt(parent);
    if (row < 0 || row >= int(node->children.size()))
        return {};
    return createIndex(row, column, node->children[std::size_t(row)].get());
}

QModelIndex CFMTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return IndexOf(NodeAt(child)->parent);
}

int CFMTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(NodeAt(parent)->children.size());
}

int CFMTreeModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

bool CFMTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    return !NodeAt(parent)->children.empty();
}

QVariant CFMTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = NodeAt(index);
    switch (role) {
    case ElementRole:
        return QVariant::fromValue(static_cast<void*>(node->element));
    case ItemTextRole:
        return node->text;
    case Qt::BackgroundRole:
        if (node->matched)
            return QColor(kFoundColour);
        return m_view.GetItemData(node->element, index.column(), role);
    default:
        return m_view.GetItemData(node->element, index.column(), role);
    }
}

QVariant CFMTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    const Column& column = m_columns[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case ColumnItemIdRole:
        return column.itemId;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

// The space below the rows takes drops too: a concept copied there.
Qt::ItemFlags CFMTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return m_view.GetItemFlags(NodeAt(index)->element, index.column());
}

bool CFMTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CFMElement* e = ElementAt(index);
    if (role != Qt::EditRole || index.column() != 0 || !e)
        return false;
    return m_view.GetCommands().RenameTo(*e, value.toString());
}

QStringList CFMTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(CFMTreeClipboard::kMimeType)};
}

QMimeData* CFMTreeModel::mimeData(const QModelIndexList& indexes) const
{
    CFMElement* e = indexes.isEmpty() ? nullptr : ElementAt(indexes.front());
    return e ? m_view.GetClipboard().MakeData(*e) : nullptr;
}

CFMElement* CFMTreeModel::DropTarget(const QModelIndex& parent) const
{
    if (parent.isValid())
        return ElementAt(parent);
    CFMDoc* doc = m_view.GetDocument();
    return doc ? doc->GetRoot() : nullptr;
}

bool CFMTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                   const QModelIndex& parent) const
{
    return data && m_view.GetClipboard().CanDrop(*data, action == Qt::CopyAction, DropTarget(parent));
}

bool CFMTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex& parent)
{
    return data && m_view.GetClipboard().Drop(*data, action == Qt::CopyAction, DropTarget(parent));
}

CFMElement* CFMTreeModel::ElementAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return NodeAt(index)->element;
}

QString CFMTreeModel::ItemTextAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    return NodeAt(index)->text;
}

std::size_t CFMTreeModel::DepthOf(const Node* node) const
{
    std::size_t depth = 0;
    for (; node && node != m_root.get(); node = node->parent)
        ++depth;
    return depth;
}

NodePtr CFMTreeModel::MakeNode(CFMElement* e) const
{
    auto node = std::make_unique<Node>();
    node->element = e;
    node->text = FromModelText(e->Name());
    return node;
}

// The rows below `node` for the children the view shows of its element,
// sorted, each with its own subtree. Walks with a stack of its own: a deep
// model must not run out of call stack.
void CFMTreeModel::BuildChildren(Node& top, std::size_t depth) const
{
    std::vector<std::pair<Node*, std::size_t>> pending{{&top, depth}};
    CFMElementVector shown;
    while (!pending.empty()) {
        auto [node, nodeDepth] = pending.back();
        pending.pop_back();
        if (nodeDepth >= m_depthLimit)
            continue;
        shown.clear();
        m_view.GetChildrenToShow(node->element, shown);
        node->children.reserve(shown.size());
        for (CFMElement* child : shown) {
            NodePtr childNode = MakeNode(child);
            childNode->parent = node;
            node->children.push_back(std::move(childNode));
        }
        std::stable_sort(node->children.begin(), node->children.end(),
                         [](const NodePtr& a, const NodePtr& b) { return TextLess(a->text, b->text); });
        Renumber(node->children, 0);
        for (const NodePtr& child : node->children)
            pending.emplace_back(child.get(), nodeDepth + 1);
    }
}

NodePtr CFMTreeModel::BuildSubtree(CFMElement* e, std::size_t depth) const
{
    NodePtr node = MakeNode(e);
    BuildChildren(*node, depth);
    return node;
}

// New rows under `parent`: all at once into an empty level, otherwise one by
// one, each at its sorted place among the rows already there.
void CFMTreeModel::InsertSubtrees(Node& parent, std::vector<NodePtr> subtrees)
{
    if (subtrees.empty())
        return;
    const QModelIndex parentIndex = IndexOf(&parent);
    const auto byText = [](const NodePtr& a, const NodePtr& b) { return TextLess(a->text, b->text); };
    for (NodePtr& subtree : subtrees)
        subtree->parent = &parent;

    if (parent.children.empty()) {
        std::stable_sort(subtrees.begin(), subtrees.end(), byText);
        beginInsertRows(parentIndex, 0, int(subtrees.size()) - 1);
        parent.children = std::move(subtrees);
        Renumber(parent.children, 0);
        endInsertRows();
        return;
    }
    for (NodePtr& subtree : subtrees) {
        const auto at = std::upper_bound(parent.children.begin(), parent.children.end(), subtree, byText);
        const int row = int(at - parent.children.begin());
        beginInsertRows(parentIndex, row, row);
        parent.children.insert(at, std::move(subtree));
        Renumber(parent.children, std::size_t(row));
        endInsertRows();
    }
}

QModelIndex CFMTreeModel::InsertElementItem(CFMElement* e, const QModelIndex& parentItem, const CFMElement* hiddenRoot)
{
    if (!e)
        return parentItem;
    Node* parent = NodeAt(parentItem);
    const std::size_t depth = DepthOf(parent);
    if (e != hiddenRoot) {
        std::vector<NodePtr> one;
        one.push_back(BuildSubtree(e, depth + 1));
        Node* made = one.front().get();
        InsertSubtrees(*parent, std::move(one));
        return IndexOf(made);
    }

    // The hidden root's children stand at the level of `parentItem`.
    Node holder;
    holder.element = e;
    BuildChildren(holder, depth);
    InsertSubtrees(*parent, std::move(holder.children));
    return parentItem;
}

bool CFMTreeModel::ResortRenamedRows()
{
    bool moved = false;
    std::vector<Node*> pending{m_root.get()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        std::vector<Node*> renamed;
        for (const NodePtr& child : node->children) {
            pending.push_back(child.get());
            if (!child->element)
                continue;
            QString text = FromModelText(child->element->Name());
            if (text != child->text) {
                child->text = std::move(text);
                renamed.push_back(child.get());
            }
        }
        for (Node* child : renamed)
            moved = MoveToSortedPlace(*node, child->row) || moved;
    }
    return moved;
}

// The row's siblings but itself are in order: it goes after those its text
// does not sort before, as an inserted row would. `to` counts without it.
bool CFMTreeModel::MoveToSortedPlace(Node& parent, int row)
{
    auto& children = parent.children;
    const auto byText = [](const NodePtr& a, const NodePtr& b) { return TextLess(a->text, b->text); };
    const auto self = children.begin() + row;
    int to = int(std::upper_bound(children.begin(), self, *self, byText) - children.begin());
    if (to == row)
        to = int(std::upper_bound(self + 1, children.end(), *self, byText) - children.begin()) - 1;
    if (to == row)
        return false;
    const QModelIndex parentIndex = IndexOf(&parent);
    beginMoveRows(parentIndex, row, row, parentIndex, to > row ? to + 1 : to);
    NodePtr moving = std::move(*self);
    children.erase(self);
    children.insert(children.begin() + to, std::move(moving));
    Renumber(children, std::size_t(std::min(row, to)));
    endMoveRows();
    return true;
}

void CFMTreeModel::RemoveRows(Node& parent, const std::vector<int>& ascendingRows)
{
    const QModelIndex parentIndex = IndexOf(&parent);
    // From the end, one run of neighbouring rows at a time.
    for (std::size_t end = ascendingRows.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && ascendingRows[begin - 1] == ascendingRows[begin] - 1)
            --begin;
        const int first = ascendingRows[begin];
        const int last = ascendingRows[end - 1];
        beginRemoveRows(parentIndex, first, last);
        parent.children.erase(parent.children.begin() + first, parent.children.begin() + last + 1);
        Renumber(parent.children, std::size_t(first));
        endRemoveRows();
        end = begin;
    }
}

// Each level: the rows whose element the view still shows there stay and are
// walked in turn; the other rows go; the children without a row get one.
// Rows are only compared by their element's address here, since the element
// of a row that has to go may already be freed.
//
// The whole tree is compared before any row goes: the views lay out and
// paint rows while rows are removed, and a row below a level not yet reached
// may stand for a freed element. Those rows lose their element first and then
// show nothing until they go.
void CFMTreeModel::SyncTree(CFMElement* e, const QModelIndex& item)
{
    ApplyChanges(CompareSubtree(*NodeAt(item), e));
}

std::vector<CFMTreeModel::LevelChange> CFMTreeModel::CompareSubtree(Node& start, CFMElement* e)
{
    struct Level {
        Node* node;
        CFMElement* element;
        std::size_t depth;
    };
    std::vector<Level> pending{{&start, e, DepthOf(&start)}};
    std::vector<LevelChange> changes;
    LevelMatch match;
    while (!pending.empty()) {
        const Level level = pending.back();
        pending.pop_back();

        match.wanted.clear();
        if (level.depth < m_depthLimit)
            m_view.GetChildrenToShow(level.element, match.wanted);
        if (match.wanted.empty() && level.node->children.empty())
            continue;

        MatchLevel(*level.node, match);
        for (int row : match.gone)
            ForgetElements(*level.node->children[std::size_t(row)]);
        if (CFMElementVector added = match.Added(); !match.gone.empty() || !added.empty())
            changes.push_back({level.node, level.depth, match.gone, std::move(added)});
        for (Node* child : match.staying)
            pending.push_back({child, child->element, level.depth + 1});
    }
    return changes;
}

void CFMTreeModel::ApplyChanges(std::vector<LevelChange> changes)
{
    for (LevelChange& change : changes) {
        RemoveRows(*change.node, change.gone);
        std::vector<NodePtr> subtrees;
        for (CFMElement* x : change.added)
            subtrees.push_back(BuildSubtree(x, change.depth + 1));
        InsertSubtrees(*change.node, std::move(subtrees));
    }
}

// Iterative: a subtree can be deeper than the stack allows.
void CFMTreeModel::ForgetElements(Node& top)
{
    std::vector<Node*> pending{&top};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        node->element = nullptr;
        for (const NodePtr& child : node->children)
            pending.push_back(child.get());
    }
}

void CFMTreeModel::Clear()
{
    if (m_root->children.empty())
        return;
    beginResetModel();
    m_root->children.clear();
    endResetModel();
}

int CFMTreeModel::ColumnItemId(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return 0;
    return m_columns[std::size_t(column)].itemId;
}

bool CFMTreeModel::AppendColumn(int32_t itemId, const QString& title)
{
    return InsertColumn(int(m_columns.size()), itemId, title);
}

bool CFMTreeModel::InsertColumn(int at, int32_t itemId, const QString& title)
{
    if (int(m_columns.size()) >= kMaxColumns || at < 0 || at > int(m_columns.size()))
        return false;
    beginInsertColumns({}, at, at);
    m_columns.insert(m_columns.begin() + at, {itemId, title});
    endInsertColumns();
    return true;
}

bool CFMTreeModel::RemoveColumn(int column)
{
    if (column < 1 || column >= int(m_columns.size()))
        return false;
    beginRemoveColumns({}, column, column);
    m_columns.erase(m_columns.begin() + column);
    endRemoveColumns();
    return true;
}

void CFMTreeModel::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= int(m_columns.size()) || m_columns[std::size_t(column)].title == title)
        return;
    m_columns[std::size_t(column)].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString CFMTreeModel::ColumnTitle(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return {};
    return m_columns[std::size_t(column)].title;
}

// One pass over every row, without recursion (a model can be deeper than the
// call stack). The dotted paths are made only when the query reads them, in
// one buffer: a row's path is the prefix its parent left there, cut back to
// its length, and the row's name.
std::vector<QModelIndex> CFMTreeModel::MarkMatches(const CFindQuery& query)
{
    std::vector<QModelIndex> found;
    std::vector<Node*> matched;
    std::vector<std::pair<Node*, std::size_t>> pending;
    QString path;
    // Per depth, the length of the path the rows below extend: as in an
    // element's full name, groups and references add no name of their own.
    std::vector<qsizetype> prefixes;
    for (auto it = m_root->children.rbegin(); it != m_root->children.rend(); ++it)
        pending.emplace_back(it->get(), 0);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (query.dottedPath) {
            const qsizetype above = depth == 0 ? 0 : prefixes[depth - 1];
            path.truncate(above);
            if (above > 0)
                path += QLatin1Char('.');
            path += node->text;
            prefixes.resize(depth + 1);
            const bool named = node->element && node->element->GetElementType() == kElementFeature;
            prefixes[depth] = named ? path.size() : above;
        }
        node->matched = query.Matches(node->text, path);
        node->holdsMatch = false;
        if (node->matched) {
            found.push_back(IndexOf(node));
            matched.push_back(node);
        }
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.emplace_back(it->get(), depth + 1);
    }
    // Each ancestor is marked once: the climb stops where an earlier one did.
    for (Node* node : matched)
        for (Node* up = node; up && up != m_root.get() && !up->holdsMatch; up = up->parent)
            up->holdsMatch = true;
    return found;
}

std::vector<QModelIndex> CFMTreeModel::RowsWithoutMatches() const
{
    std::vector<QModelIndex> hidden;
    std::vector<const Node*> pending{m_root.get()};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        for (const NodePtr& child : node->children) {
            if (child->holdsMatch)
                pending.push_back(child.get());
            else
                hidden.push_back(IndexOf(child.get()));
        }
    }
    return hidden;
}

QModelIndex CFMTreeModel::RowOfElement(const CFMElement* e) const
{
    std::vector<const Node*> pending;
    for (auto it = m_root->children.rbegin(); it != m_root->children.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->element == e)
            return IndexOf(node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.push_back(it->get());
    }
    return {};
}
