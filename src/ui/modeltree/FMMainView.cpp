#include "ui/modeltree/FMMainView.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/aiitems/AIItem.h"
#include "core/aiitems/AIItemEditor.h"
#include "core/aiitems/AIItemValue.h"
#include "core/document/EditRules.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/find/FindBar.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/modeltree/AnalysisMarks.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMMainViewHeaderCtrl.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeClipboard.h"
#include "ui/modeltree/FMTreeFinder.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"

namespace {

constexpr int kColumnWidth = 200;
// The main column is never fitted narrower than this.
constexpr int kMinimumMainColumnWidth = 120;
// A cell narrower than this, as far as it can be seen, is not edited.
constexpr int kMinimumEditWidth = 50;
// The editor covers the cell and this much above and below it.
constexpr int kEditorOverhang = 2;

}  // namespace

static_assert(CFMMainView::kMaxColumns == CFMTreeModel::kMaxColumns);

CFMMainView::CFMMainView(QWidget* parent)
    : CFMMainView(parent, [](CFMMainView& view) { return new CFMMainViewTreeCtrl(view); })
{
}

CFMMainView::CFMMainView(QWidget* parent, const TreeCtrlMaker& makeTree)
    : QWidget(parent)
    , m_images(MakeElementImages(palette()))
    , m_showMessage(&CDynamicPropertySheet::ShowMessageBox)
{
    m_pModel = new CFMTreeModel(*this, this);
    m_pTree = makeTree(*this);
    m_pTree->setParent(this);
    m_pHeader = new CFMMainViewHeaderCtrl(*this, m_pTree);
    m_pTree->setHeader(m_pHeader);
    m_pTree->setModel(m_pModel);

    m_pHeader->setStretchLastSection(false);
    m_pHeader->setSectionsMovable(false);
    m_pHeader->setSectionsClickable(false);
    m_pHeader->setDefaultSectionSize(kColumnWidth);
    m_pHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_pCommands = new CFMMainViewCommands(*this);
    m_pFinder = new CFMTreeFinder(*this);
    m_pClipboard = new CFMTreeClipboard(*this);
    m_pCommands->PopupMenu()->addSeparator();
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        m_pCommands->PopupMenu()->addAction(m_pClipboard->Action(id));
    m_pCommands->PopupMenu()->addSeparator();
    m_pCommands->PopupMenu()->addAction(m_pFinder->ExpandSubtreeAction());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_pFinder->Bar());
    layout->addWidget(m_pTree);
    setFocusProxy(m_pTree);

    connect(this, &CFMMainView::TreeContextMenuRequested, m_pCommands, &CFMMainViewCommands::ShowPopup);
    connect(m_pTree->selectionModel(), &QItemSelectionModel::selectionChanged, m_pCommands,
            &CFMMainViewCommands::UpdateActions);
    connect(m_pHeader, &QHeaderView::sectionResized, this, [this](int column) {
        if (column == 0 && !m_bFitting)
            m_bMainColumnSetByUser = true;
    });
    connect(m_pTree, &QTreeView::expanded, this, &CFMMainView::FitMainColumnLater);
    connect(m_pTree, &QTreeView::collapsed, this, &CFMMainView::FitMainColumnLater);
}

// The controls go first, while the view they ask for their rows still is
// one: hiding them on the way out lays the rows out once more.
CFMMainView::~CFMMainView()
{
    delete m_pTree;
    m_pTree = nullptr;
    m_pHeader = nullptr;
    delete m_pModel;
    m_pModel = nullptr;
}

CFMDoc* CFMMainView::GetDocument() const
{
    return static_cast<CFMDoc*>(CView::GetDocument());
}

void CFMMainView::OnInitialUpdate()
{
    m_pModel->Clear();
    if (GetColumnCount() == 0) {
        m_pModel->AppendColumn(0, LoadString(kIdsMainColumn));
        m_bFitting = true;
        m_pHeader->resizeSection(0, kColumnWidth);
        m_bFitting = false;
    }
    if (CFMDoc* doc = GetDocument())
        InsertElementItem(doc->GetRoot(), {});
    m_pFinder->OnRowsChanged();
    FitMainColumn();
}

void CFMMainView::OnUpdate(CView*, long, CObject* hintObject)
{
    CFMDoc* doc = GetDocument();
    if (!doc)
        return;
    const CFMDocUpdateContext context = CFMDocUpdateContext::FromHint(hintObject);
    // The document has let go of every element: no row may keep one.
    if (context.m_bCleared) {
        m_pModel->Clear();
        m_pFinder->OnRowsChanged();
    }
    if (context.m_bTreeChanged) {
        // Listing children can delete and announce (a reference's mirror
        // drops what its concept lost); a tree hint arriving meanwhile runs
        // the synchronisation once more afterwards.
        if (m_bSyncing) {
            m_bSyncAgain = true;
        } else {
            m_bSyncing = true;
            do {
                m_bSyncAgain = false;
                SyncTree(doc->GetRoot(), {});
            } while (m_bSyncAgain);
            m_bSyncing = false;
            FitMainColumnLater();
            // Only a tree in step with the model names live elements: a hint
            // sent in the middle of a deletion finds rows of freed ones.
            m_pCommands->UpdateActions();
            m_pClipboard->UpdateActions();
        }
    }
    // Siblings are sorted by the names their rows were made with: a rename
    // moves its row.
    if (context.m_bElementChanged && !m_bSyncing && m_pModel->ResortRenamedRows())
        m_pFinder->OnRowsChanged();
    if (context.m_bAIItemsChanged)
        RefreshColumns(context.m_bReplayed);
    // An edited item changes its cells' texts too (an option renamed, say).
    if (context.m_bTreeChanged || context.m_bElementChanged || context.m_bValuesChanged || context.m_bAIItemsChanged)
        Repaint();
}

QModelIndex CFMMainView::InsertElementItem(CFMElement* e, const QModelIndex& parentItem)
{
    CFMDoc* doc = GetDocument();
    if (!doc)
        return m_pModel->InsertElementItem(e, parentItem, nullptr);
    m_pModel->SetDepthLimit(doc->GetElements().size() + 2);
    const uint64_t refused = doc->GetRefusedListings();
    const QModelIndex made = m_pModel->InsertElementItem(e, parentItem, doc->GetRoot());
    ReportRefusedListings(*doc, refused);
    return made;
}

void CFMMainView::SyncTree(CFMElement* e, const QModelIndex& item)
{
    CFMDoc* doc = GetDocument();
    if (!doc) {
        m_pModel->SyncTree(e, item);
        return;
    }
    m_pModel->SetDepthLimit(doc->GetElements().size() + 2);
    const uint64_t refused = doc->GetRefusedListings();
    m_pModel->SyncTree(e, item);
    ReportRefusedListings(*doc, refused);
    m_pFinder->OnRowsChanged();
}

// Once for the window: every later listing of the same document is refused
// for the same reason, until the references change.
void CFMMainView::ReportRefusedListings(const CFMDoc& doc, uint64_t refusedBefore)
{
    if (doc.GetRefusedListings() == refusedBefore || m_bMirrorLimitShown)
        return;
    m_bMirrorLimitShown = true;
    ShowMessage(FromModelText(doc.GetMirrorLimitMessage()));
}

void CFMMainView::GetChildrenToShow(CFMElement* e, CFMElementVector& list)
{
    if (!e || e->GetElementType() == kElementReference)
        return;
    const CFMElementList& children = e->GetChildren();
    list.insert(list.end(), children.begin(), children.end());
}

QModelIndex CFMMainView::GetSelectedItem() const
{
    const QModelIndex current = m_pTree->currentIndex();
    if (!current.isValid() || !m_pTree->selectionModel()->isRowSelected(current.row(), current.parent()))
        return {};
    return current.siblingAtColumn(0);
}

bool CFMMainView::SelectElement(const CFMElement* e)
{
    QModelIndex row;
    for (; e && !row.isValid(); e = e->GetParent())
        row = m_pModel->RowOfElement(e);
    if (!row.isValid())
        return false;
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        m_pTree->expand(up);
    m_pTree->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_pTree->scrollTo(row);
    return true;
}

CFMElement* CFMMainView::GetSelectedElement() const
{
    return m_pModel->ElementAt(GetSelectedItem());
}

bool CFMMainView::AddColumn(int32_t itemId)
{
    CFMDoc* doc = GetDocument();
    CAIItem* item = doc ? doc->FindAIItemById(itemId) : nullptr;
    if (!item || !m_pModel->AppendColumn(itemId, FromModelText(item->Name())))
        return false;
    m_pHeader->resizeSection(GetColumnCount() - 1, kColumnWidth);
    return true;
}

bool CFMMainView::RemoveColumn(int column)
{
    if (!m_pModel->RemoveColumn(column))
        return false;
    Repaint();
    return true;
}

// Every column is examined, however many there are, so that no column keeps
// the id of an item that is gone.
void CFMMainView::RefreshColumns(bool bReplayed)
{
    CFMDoc* doc = GetDocument();
    if (!doc)
        return;
    for (int column = GetColumnCount() - 1; column >= 1; --column) {
        const int32_t itemId = GetColumnItemId(column);
        if (CAIItem* item = doc->FindAIItemById(itemId)) {
            m_pModel->SetColumnTitle(column, FromModelText(item->Name()));
        } else {
            m_goneColumns.push_back({itemId, column});
            m_pModel->RemoveColumn(column);
        }
    }
    RestoreGoneColumns(*doc, bReplayed);
}

// Lowest column first, so that each lands where it stood before the ones
// after it. An item that is back without a replay is a new one that was
// given a freed id: its old column stays gone.
void CFMMainView::RestoreGoneColumns(CFMDoc& doc, bool bReplayed)
{
    std::vector<CGoneColumn> stillGone;
    for (auto gone = m_goneColumns.rbegin(); gone != m_goneColumns.rend(); ++gone) {
        CAIItem* item = doc.FindAIItemById(gone->itemId);
        if (!item) {
            stillGone.insert(stillGone.begin(), *gone);
            continue;
        }
        const int at = std::min(gone->column, GetColumnCount());
        if (bReplayed && m_pModel->InsertColumn(at, gone->itemId, FromModelText(item->Name())))
            m_pHeader->resizeSection(at, kColumnWidth);
    }
    m_goneColumns = std::move(stillGone);
}

void CFMMainView::FitMainColumn()
{
    m_bFitPending = false;
    if (m_bMainColumnSetByUser || GetColumnCount() == 0)
        return;
    const int room = std::max(kMinimumMainColumnWidth, m_pTree->viewport()->width());
    const int needed = std::max(kMinimumMainColumnWidth, m_pTree->NamesWidth());
    m_bFitting = true;
    m_pHeader->resizeSection(0, std::min(needed, room));
    m_bFitting = false;
}

void CFMMainView::FitMainColumnLater()
{
    if (m_bFitPending)
        return;
    m_bFitPending = true;
    QTimer::singleShot(0, this, &CFMMainView::FitMainColumn);
}

void CFMMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitMainColumnLater();
}

int CFMMainView::GetColumnCount() const
{
    return m_pModel->columnCount();
}

int32_t CFMMainView::GetColumnItemId(int column) const
{
    return m_pModel->ColumnItemId(column);
}

std::optional<CFMMainView::CCellHit> CFMMainView::HitTestCell(const QPoint& point) const
{
    if (GetColumnCount() < 2)
        return std::nullopt;
    const QModelIndex selected = GetSelectedItem();
    if (!selected.isValid())
        return std::nullopt;
    // Column 0's cell starts at the item's left edge, after the indentation.
    const QRect first = m_pTree->visualRect(selected);
    if (first.isEmpty() || point.y() < first.top() || point.y() > first.bottom())
        return std::nullopt;
    const int rowEnd = m_pHeader->length() - m_pHeader->offset();
    if (point.x() < first.left() || point.x() >= rowEnd)
        return std::nullopt;
    const int column = m_pHeader->logicalIndexAt(point.x());
    if (column < 0)
        return std::nullopt;
    const QRect rect = column == 0 ? first : m_pTree->visualRect(selected.siblingAtColumn(column));
    return CCellHit{column, rect};
}

bool CFMMainView::EditCell(const QPoint& point)
{
    const std::optional<CCellHit> hit = HitTestCell(point);
    if (!hit || hit->column < 1)
        return false;
    CFMDoc* doc = GetDocument();
    CAIItem* item = doc ? doc->FindAIItemById(GetColumnItemId(hit->column)) : nullptr;
    CFMElement* element = GetSelectedElement();
    if (!item || !element || !m_makeEditor)
        return false;

    // The editor needs the cell to be wide enough and wholly in sight from
    // top to bottom. This is settled before the item makes its editor, since
    // making it can make the element's value, which an editor that never
    // runs would leave behind.
    const QRect inView = EditorRectInView(hit->rect);
    const QRect clipped = inView & ClientArea();
    if (clipped.width() < kMinimumEditWidth || clipped.top() != inView.top() || clipped.bottom() != inView.bottom())
        return false;

    std::unique_ptr<CAIItemEditor> editor = m_makeEditor(*item, *element, this);
    if (!editor)
        return false;
    // The click brings a cell cut at the side wholly into sight a moment
    // later, when the editor already runs; the cell goes there first, so that
    // the editor covers it where it then stands.
    const QModelIndex cellIndex = GetSelectedItem().siblingAtColumn(hit->column);
    m_pTree->scrollTo(cellIndex);
    const QRect placement = EditorRectInView(m_pTree->visualRect(cellIndex)) & ClientArea();
    if (m_runEditor)
        m_runEditor(*editor, QRect(mapToGlobal(placement.topLeft()), placement.size()));
    editor.reset();
    doc->ValuesEdited();
    return true;
}

QRect CFMMainView::EditorRectInView(const QRect& cell) const
{
    const QRect covered = cell.adjusted(0, -kEditorOverhang, 0, kEditorOverhang);
    return QRect(m_pTree->viewport()->mapTo(this, covered.topLeft()), covered.size());
}

QRect CFMMainView::ClientArea() const
{
    const QWidget* rows = m_pTree->viewport();
    QRect area(rows->mapTo(this, QPoint(0, 0)), rows->size());
    if (!m_pHeader->isHidden())
        area |= QRect(m_pHeader->mapTo(this, QPoint(0, 0)), m_pHeader->size());
    return area;
}

QString CFMMainView::GetCellText(CFMElement* e, int column) const
{
    if (!e)
        return {};
    std::string text;
    if (column == 0) {
        e->GetDisplayName(text);
        return FromModelText(text);
    }
    CAIItemValue* value = e->FindValue(GetColumnItemId(column));
    if (!value)
        return {};
    value->GetString(text);
    return FromModelText(text);
}

QVariant CFMMainView::GetItemData(CFMElement* e, int column, int role) const
{
    // Without its document (it went before the window) the rows name freed
    // elements: they show nothing until the window closes.
    if (!GetDocument())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return GetCellText(e, column);
    case Qt::EditRole:
        if (column == 0 && e)
            return FromModelText(e->GetNameField());
        return {};
    case Qt::DecorationRole:
        if (column == 0 && e)
            return ElementImage(m_images, e->GetImageIndex());
        return {};
    // A name cut at the column's edge ends in an ellipsis; the tip shows
    // where the element stands.
    case Qt::ToolTipRole:
        if (column == 0 && e)
            return FromModelText(e->FullName());
        return {};
    case Qt::FontRole:
        if (column == 0 && e && m_pMarks)
            return m_pMarks->FontOf(e, m_pTree->font());
        return {};
    default:
        return {};
    }
}

void CFMMainView::ShowAnalysisMarks(const CAnalysisMarks* marks)
{
    if (m_pMarks)
        disconnect(m_pMarks, nullptr, this, nullptr);
    m_pMarks = marks;
    if (!m_pMarksLegend) {
        m_pMarksLegend = new QLabel(CAnalysisMarks::LegendText(), this);
        m_pMarksLegend->setWordWrap(true);
        layout()->addWidget(m_pMarksLegend);
    }
    m_pMarksLegend->setVisible(marks != nullptr);
    if (marks)
        connect(marks, &CAnalysisMarks::MarksChanged, this, [this] { m_pTree->viewport()->update(); });
    m_pTree->viewport()->update();
}

// A row is dragged by its name and takes drops anywhere; what a drop may
// do there is the clipboard's to say. A mirrored row stays where it is.
Qt::ItemFlags CFMMainView::GetItemFlags(CFMElement* e, int column) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (column == 0 && e && !IsMirrored(e))
        flags |= Qt::ItemIsDragEnabled;
    if (column == 0 && IsRenamable(e) && !IsMirrored(e))
        flags |= Qt::ItemIsEditable;
    return flags;
}

std::optional<int32_t> CFMMainView::PickAIItem()
{
    CFMDoc* doc = GetDocument();
    if (!doc || !m_pickAIItem)
        return std::nullopt;
    return m_pickAIItem(*doc, this);
}

void CFMMainView::SetCellEditor(CellEditorMaker make, CellEditorRunner run)
{
    m_makeEditor = std::move(make);
    m_runEditor = std::move(run);
}

void CFMMainView::ShowMessage(const QString& text)
{
    if (m_showMessage)
        m_showMessage(this, text);
}

void CFMMainView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_images = MakeElementImages(palette());
        Repaint();
    }
}

void CFMMainView::Repaint()
{
    m_pTree->viewport()->update();
}
