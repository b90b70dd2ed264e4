#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/framework/View.h"
#include "core/model/FMElement.h"
#include "ui/modeltree/AnalysisMarks.h"
#include "ui/modeltree/ElementImages.h"

class CAIItem;
class CAIItemEditor;
class CFMDoc;
class CFMMainViewCommands;
class CFMMainViewHeaderCtrl;
class CFMMainViewTreeCtrl;
class CFMTreeClipboard;
class CFMTreeFinder;
class CFMTreeModel;
class QLabel;

// The model-tree window of a document: the concepts as a tree whose first
// column ("Main column") shows the elements with their images and whose
// further columns show each element's value of one AI item. The frame that
// hosts it adds it to the document (CDocument::AddView) and then calls
// OnInitialUpdate once; afterwards the tree follows the document's hints.
//
// The editing commands (GetCommands) act on GetSelectedElement(); a right
// click selects the row under the pointer and shows their "FMTree" popup
// (TreeContextMenuRequested goes out first).
//
// The owner connects what the window cannot do itself:
// - SetAIItemPicker: the AI items dialog that "Add Column" runs;
// - SetCellEditor: the in-place value editors that a double-click opens.
class CFMMainView : public QWidget, public CView {
    Q_OBJECT

public:
    explicit CFMMainView(QWidget* parent = nullptr);
    ~CFMMainView() override;

    CFMDoc* GetDocument() const;
    CFMMainViewTreeCtrl* GetTreeCtrl() const { return m_pTree; }
    CFMMainViewHeaderCtrl* GetHeaderCtrl() const { return m_pHeader; }
    CFMTreeModel* GetTreeModel() const { return m_pModel; }
    CFMMainViewCommands& GetCommands() const { return *m_pCommands; }
    // The find bar above the tree, and expanding and collapsing.
    CFMTreeFinder& GetFinder() const { return *m_pFinder; }
    // Cut, Copy, Paste and the tree's drag and drop.
    CFMTreeClipboard& GetClipboard() const { return *m_pClipboard; }

    // CView. The initial update gives the window its main column and fills
    // the tree from the document's hidden root.
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long hint, CObject* hintObject) override;

    // The tree. An invalid index stands for the tree's root.
    QModelIndex InsertElementItem(CFMElement* e, const QModelIndex& parentItem);
    void SyncTree(CFMElement* e, const QModelIndex& item);
    // Appends the children of `e` the tree shows. A reference stays a leaf
    // here; the instance view shows what stands below references as well.
    virtual void GetChildrenToShow(CFMElement* e, CFMElementVector& list);
    CFMElement* GetSelectedElement() const;
    QModelIndex GetSelectedItem() const;
    // Selects the row of `e`, or of its nearest ancestor with a row (an
    // element below a reference has none here), expanding what hides it and
    // scrolling to it; false when there is no such row.
    bool SelectElement(const CFMElement* e);

    // Columns. Column 0 is the main column; the others show AI items.
    // AddColumn appends a column for the document's item of that id (the same
    // item may have several); false when there is no such item or the window
    // holds kMaxColumns columns already.
    static constexpr int kMaxColumns = 32;
    bool AddColumn(int32_t itemId);
    // False for the main column and for an index without a column.
    bool RemoveColumn(int column);
    // Retitles every AI item column with its item's name and removes the
    // columns whose item is gone. An undo or redo (`bReplayed`) that brings
    // such an item back brings its column back where it stood.
    void RefreshColumns(bool bReplayed = false);
    int GetColumnCount() const;
    int32_t GetColumnItemId(int column) const;
    // The main column takes the width its shown names need, within the
    // window, until the user sets its width; then the window keeps that.
    void FitMainColumn();
    bool MainColumnSetByUser() const { return m_bMainColumnSetByUser; }

    // Cells. Points and rectangles are in the tree's viewport coordinates.
    struct CCellHit {
        int column = -1;
        QRect rect;
    };
    // Only on the selected item's row, and only with an AI item column.
    std::optional<CCellHit> HitTestCell(const QPoint& point) const;
    // Opens the in-place editor of the cell at `point`; true when an editor
    // ran (the hint m_bValuesChanged has then gone out).
    bool EditCell(const QPoint& point);

    // What a row shows. Column 0: the element's display name and image;
    // column n: the element's value of the column's item as text, or nothing.
    virtual QString GetCellText(CFMElement* e, int column) const;
    virtual QVariant GetItemData(CFMElement* e, int column, int role) const;
    virtual Qt::ItemFlags GetItemFlags(CFMElement* e, int column) const;
    const CElementImageList& GetImages() const { return m_images; }

    // Runs the AI items dialog for the document and gives the id of the item
    // chosen with OK, if any. Without a picker "Add Column" shows nothing.
    using AIItemPicker = std::function<std::optional<int32_t>(CFMDoc& doc, QWidget* parent)>;
    void SetAIItemPicker(AIItemPicker picker) { m_pickAIItem = std::move(picker); }
    std::optional<int32_t> PickAIItem();
    bool HasAIItemPicker() const { return bool(m_pickAIItem); }

    // The in-place editors: `make` lets the item make its editor for the
    // element (CAIItem::CreateEditor with the editors' factory, the view as
    // their parent); `run` places the editor on the cell's rectangle, in
    // screen coordinates, and runs it modally. Without them no cell is edited.
    using CellEditorMaker =
        std::function<std::unique_ptr<CAIItemEditor>(CAIItem& item, CFMElement& element, QWidget* parent)>;
    using CellEditorRunner = std::function<void(CAIItemEditor& editor, const QRect& screenRect)>;
    void SetCellEditor(CellEditorMaker make, CellEditorRunner run);

    // Messages to the user; a modal box with OK in production.
    using MessageShower = std::function<void(QWidget* parent, const QString& text)>;
    void SetMessageShower(MessageShower shower) { m_showMessage = std::move(shower); }
    void ShowMessage(const QString& text);

    // The document's analysis marks on the rows, with their legend under the
    // tree; none takes them away.
    void ShowAnalysisMarks(const CAnalysisMarks* marks);
    bool ShowsAnalysisMarks() const { return m_pMarks != nullptr; }
    QLabel* GetAnalysisLegend() const { return m_pMarksLegend; }

    // Called by the tree control for a right click or the menu key.
    void RequestTreeContextMenu(const QPoint& globalPos) { emit TreeContextMenuRequested(globalPos); }

signals:
    void TreeContextMenuRequested(const QPoint& globalPos);

protected:
    // For views that bring a tree control of their own (the instance view).
    using TreeCtrlMaker = std::function<CFMMainViewTreeCtrl*(CFMMainView& view)>;
    CFMMainView(QWidget* parent, const TreeCtrlMaker& makeTree);

    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void Repaint();

private:
    // Expanding many rows at once (a filter) asks once, when it is done.
    void FitMainColumnLater();
    // The part of the window that shows the header and the rows, in this
    // widget's coordinates.
    QRect ClientArea() const;
    // The rectangle an editor of the cell (in the rows' coordinates) covers,
    // in this widget's coordinates.
    QRect EditorRectInView(const QRect& cell) const;
    // Tells the user, once, that the tree could not list a reference's
    // children: the document's references expand beyond its limit.
    void ReportRefusedListings(const CFMDoc& doc, uint64_t refusedBefore);
    void RestoreGoneColumns(CFMDoc& doc, bool bReplayed);

    CElementImageList m_images;
    CFMTreeModel* m_pModel = nullptr;
    CFMMainViewTreeCtrl* m_pTree = nullptr;
    CFMMainViewHeaderCtrl* m_pHeader = nullptr;
    CFMMainViewCommands* m_pCommands = nullptr;
    CFMTreeFinder* m_pFinder = nullptr;
    CFMTreeClipboard* m_pClipboard = nullptr;
    AIItemPicker m_pickAIItem;
    CellEditorMaker m_makeEditor;
    CellEditorRunner m_runEditor;
    MessageShower m_showMessage;
    QPointer<const CAnalysisMarks> m_pMarks;
    QLabel* m_pMarksLegend = nullptr;
    // The columns RefreshColumns removed, latest last, for a replay that
    // restores their items.
    struct CGoneColumn {
        int32_t itemId;
        int column;
    };
    std::vector<CGoneColumn> m_goneColumns;
    bool m_bSyncing = false;
    bool m_bSyncAgain = false;
    bool m_bMirrorLimitShown = false;
    bool m_bFitting = false;
    bool m_bFitPending = false;
    bool m_bMainColumnSetByUser = false;
};
