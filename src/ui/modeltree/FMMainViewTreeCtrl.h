#pragma once

#include <QTreeView>

class CFMMainView;

// The tree control of a model-tree window: full-row selection of one item.
// A right click selects the item under the pointer and asks the view's owner
// for the "FMTree" popup; a double-click edits the value cell under the
// pointer, and one on the name opens Properties, as Enter does. F2 renames in
// place, Delete deletes; a row dragged moves its subtree (copies it with
// Ctrl held), through the tree model's drop.
class CFMMainViewTreeCtrl : public QTreeView {
    Q_OBJECT

public:
    explicit CFMMainViewTreeCtrl(CFMMainView& view, QWidget* parent = nullptr);

    CFMMainView& GetView() const { return m_view; }
    // The width the main column's shown rows need, from a sample of rows
    // around the visible ones (QHeaderView::resizeContentsPrecision).
    int NamesWidth() const { return sizeHintForColumn(0); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CFMMainView& m_view;
};
