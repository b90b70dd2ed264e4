#pragma once

#include <QPoint>
#include <QTreeWidget>

class QLabel;

// A one-level list whose rows the user reorders by dragging one onto
// another. While a row is dragged its image follows the mouse and the row
// under the mouse is marked as the drop target; releasing the button on a
// row other than the dragged one calls OnItemMoved. Releasing outside the
// list drops on the last row the mouse was over.
class CDragListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CDragListCtrl(QWidget* parent = nullptr);
    ~CDragListCtrl() override;

    bool IsDragging() const { return m_bDragging; }
    int GetDropTarget() const { return m_bDragging ? m_target : -1; }
    // The image that follows the mouse, while a row is dragged.
    const QLabel* GetDragImage() const { return m_pImage; }

protected:
    // Rows are numbered from 0; source differs from target.
    virtual void OnItemMoved(int source, int target);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int RowAt(const QPoint& viewportPos) const;
    void BeginDrag(int row, const QPoint& viewportPos);
    void DragTo(const QPoint& viewportPos);
    void EndDrag();

    bool m_bDragging = false;
    int m_source = -1;
    int m_target = -1;
    QLabel* m_pImage = nullptr;
    QPoint m_grabOffset;  // where in the row the mouse took hold of it
    int m_pressedRow = -1;
    QPoint m_pressPos;
};
