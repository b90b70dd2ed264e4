/*
 * Turns mouse events on a list into the dragging of a row. A press notes the row and position, a
 * move far enough away starts the drag, further moves shift the image and update the target, and
 * the release ends it. The rows themselves are not reordered here: OnItemMoved is told the source
 * and the target, and a derived class does the rest.
 */
#include "ui/dialogs/DragListCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The dragged row shows through, so the rows below it stay readable.
constexpr qreal kDragImageOpacity = 0.6;

}  // namespace

CDragListCtrl::CDragListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own drag and drop stays off, as the mouse handlers below do the dragging.
    setDragEnabled(false);
}

CDragListCtrl::~CDragListCtrl() = default;

void CDragListCtrl::OnItemMoved(int, int) {}

int CDragListCtrl::RowAt(const QPoint& viewportPos) const
{
    // While the button is held, moves arrive from outside the viewport too. They give -1, which
    // DragTo ignores, so the last target stands.
    if (!viewport()->rect().contains(viewportPos))
        return -1;
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
}

void CDragListCtrl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->position().toPoint();
        m_pressedRow = RowAt(m_pressPos);
    }
}

// While the left button holds a row, the mouse drags it; it does not carry
// the selection along as the list would.
void CDragListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || m_pressedRow < 0) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    // The distance is horizontal plus vertical, so 6 right and 4 down count as 10. The drag begins
    // at the press position, which keeps the image under the point where the row was taken.
    if (!m_bDragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        BeginDrag(m_pressedRow, m_pressPos);
    if (m_bDragging)
        DragTo(pos);
}

void CDragListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedRow = -1;
    if (event->button() == Qt::LeftButton && m_bDragging) {
        EndDrag();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CDragListCtrl::BeginDrag(int row, const QPoint& viewportPos)
{
    // Joins the first and last columns' rectangles, so that the image shows the whole row.
    const QRect rowRect = visualRect(model()->index(row, 0)).united(visualRect(model()->index(row, columnCount() - 1)));
    const QPixmap grabbed = viewport()->grab(rowRect);
    QPixmap faded(grabbed.size());
    faded.setDevicePixelRatio(grabbed.devicePixelRatio());
    faded.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter painter(&faded);
        painter.setOpacity(kDragImageOpacity);
        painter.drawPixmap(0, 0, grabbed);
    }

    m_bDragging = true;
    // Target equals source until another row is reached, so a release before that moves nothing.
    m_source = m_target = row;
    m_grabOffset = viewportPos - rowRect.topLeft();
    m_pImage = new QLabel(viewport());
    // The label lies under the mouse and would otherwise take the events that the list needs.
    m_pImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pImage->setPixmap(faded);
    m_pImage->resize(rowRect.size());
    m_pImage->move(rowRect.topLeft());
    m_pImage->show();
    viewport()->update();
}

void CDragListCtrl::DragTo(const QPoint& viewportPos)
{
    m_pImage->move(viewportPos - m_grabOffset);
    const int row = RowAt(viewportPos);
    if (row >= 0 && row != m_target) {
        m_target = row;
        viewport()->update();
    }
}

void CDragListCtrl::EndDrag()
{
    // The drag is fully over before OnItemMoved is called, so the handler sees IsDragging as false
    // and can change the rows.
    delete m_pImage;
    m_pImage = nullptr;
    m_bDragging = false;
    viewport()->update();
    if (m_target != m_source)
        OnItemMoved(m_source, m_target);
}

// The drop target is framed in the highlight colour; the selection keeps
// showing the dragged row.
void CDragListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!m_bDragging || index.parent().isValid() || index.row() != m_target || m_target == m_source)
        return;
    painter->save();
    painter->setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its line, so an inset of 1 keeps the frame within the row.
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}
