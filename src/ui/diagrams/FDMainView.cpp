/*
 * Shows one diagram in a child window with zoom, scrolling and collapsible branches, and turns
 * mouse, wheel and menu input into changes of it. Mouse positions pass through ToDiagram, which
 * undoes the scroll and zoom that paintEvent applies; the scroll offset is kept in the two bars
 * alone, in zoomed pixels. Boxes are known after a drawing, so edits and the first display draw on
 * a scratch image before they scroll. m_collapsed holds what the user folded, and UpdateHidden
 * derives m_hidden from it after each change of either the folding or the elements.
 */
#include "ui/diagrams/FDMainView.h"

#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "ui/diagrams/FDDiagramExport.h"
#include "ui/diagrams/FDPainterCanvas.h"
#include "ui/diagrams/FDPrintSupport.h"
#include "ui/framework/ChildFrame.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/framework/LastFolder.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"

namespace {

// Around the diagram's drawn extent, as in an export.
constexpr int32_t kScrollMargin = 20;

QString AskExportFileName(QWidget* parent, const QString& filters)
{
    QFileDialog dialog(parent, CFDMainView::tr("Export diagram"), LastFolder(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // Export picks the format by the suffix, so a name typed without one must get that of the
    // chosen filter: "SVG drawing (*.svg)" captures "svg". Without this, such a name would become
    // a .png whatever filter is shown.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const auto match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
        if (match.hasMatch())
            dialog.setDefaultSuffix(match.captured(1));
    });
    // A cancelled dialog gives an empty name, which OnExportDiagram takes as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

}  // namespace

// The handlers reach the message box, the popup and the file question through three callable
// members, which get their defaults here.
CFDMainView::CFDMainView(QWidget* parent)
    : QWidget(parent)
    , m_pPopup(new QMenu(this))
    , m_showMessage([](QWidget* owner, const QString& text) {
        QMessageBox::warning(owner, QStringLiteral("TesselMDI"), text, QMessageBox::Ok);
    })
    , m_runPopup([](QMenu& menu, const QPoint& globalPos) { menu.exec(globalPos); })
    , m_askFileName(AskExportFileName)
{
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Right presses then arrive in mousePressEvent, which selects the element under the pointer
    // before it runs the popup.
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_pHorizontal = new QScrollBar(Qt::Horizontal, this);
    m_pVertical = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_pHorizontal, m_pVertical}) {
        bar->hide();
        bar->setSingleStep(20);
        // The bars' values are the scroll offset itself and paintEvent reads them, so a new value
        // needs no more than a repaint.
        connect(bar, &QScrollBar::valueChanged, this, [this] { Repaint(); });
    }
    m_pPopup->setObjectName(QStringLiteral("FDMainView"));
    auto add = [this](int id, void (CFDMainView::*handler)()) {
        QAction* action = MakeCommandAction(id, m_pPopup);
        m_pPopup->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    };
    add(ID_DIAGRAM_ADD_CHILDREN, &CFDMainView::OnAddChildren);
    add(ID_DIAGRAM_ADD_DESCENDANTS, &CFDMainView::OnAddDescendants);
    add(ID_DIAGRAM_ARRANGE, &CFDMainView::OnArrange);
    add(ID_DIAGRAM_ARRANGE_LEFT_TO_RIGHT, &CFDMainView::OnArrangeLeftToRight);
    add(ID_DIAGRAM_COLLAPSE, &CFDMainView::OnCollapse);
    add(ID_DIAGRAM_DELETE_FROM_DIAGRAM, &CFDMainView::OnDeleteFromDiagram);
}

CFDMainView::~CFDMainView() = default;

// The cast is unchecked: this view must be attached to a CFMDoc.
CFMDoc* CFDMainView::GetDocument() const
{
    return static_cast<CFMDoc*>(CView::GetDocument());
}

// The frame need not be the direct parent. Null when the view stands in no frame, which
// UpdateTitle allows for.
CChildFrame* CFDMainView::GetFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(w))
            return frame;
    return nullptr;
}

// ShowWhole compares the drawn bounds with the window, so the boxes must have been measured by
// LayOutOffscreen first.
void CFDMainView::OnInitialUpdate()
{
    if (!m_pDiagram)
        return;
    OnUpdate(nullptr, 0, nullptr);
    LayOutOffscreen();
    ShowWhole();
}

void CFDMainView::OnUpdate(CView*, long, CObject* hintObject)
{
    if (!m_pDiagram)
        return;
    const CFMDocUpdateContext hint = CFMDocUpdateContext::FromHint(hintObject);
    // The pointer is compared, not followed. Once it is null, the null checks in the other methods
    // keep paints and commands off the deleted diagram until the view closes, and the next
    // UpdateHidden forgets the collapsed elements.
    if (hint.m_pDeletedDiagram == m_pDiagram) {
        m_pDiagram = nullptr;
        CChildFrame::PostClose(this);
        return;
    }
    if (hint.m_bAIItemsChanged || hint.m_bValuesChanged || hint.m_bElementChanged || hint.m_bTreeChanged) {
        UpdateHidden();
        UpdateTitle();
        Repaint();
    }
}

void CFDMainView::UpdateTitle()
{
    CChildFrame* frame = GetFrame();
    // With an empty subject the frame keeps the title it has.
    if (const QString subject = Subject(); frame && !subject.isEmpty())
        frame->SetViewTitle(subject);
}

QString CFDMainView::Subject() const
{
    if (!m_pDiagram || !m_pDiagram->GetRootElement())
        return {};
    CFMElement* shown = m_pDiagram->GetRootElement()->GetModelElement();
    return shown ? LoadString(kIdsDiagramTitle).arg(FromModelText(shown->FullName())) : QString();
}

QFont CFDMainView::NameFont() const
{
    return font();
}

// Screen, scratch drawings, export and print are all given this value together with NameFont(), so
// that they measure text from the same font and resolution.
qreal CFDMainView::FontDpi() const
{
    return logicalDpiY();
}

// The hidden set is passed here for the window; LayOutOffscreen and the export draw without it.
void CFDMainView::OnDraw(CFDCanvas& canvas)
{
    if (m_pDiagram)
        m_pDiagram->Draw(canvas, &m_hidden);
}

// The diagram is paper: white under the drawing's black pen, in any palette.
// A group draws before its children, with their boxes of the drawing before;
// when a box changed while drawing (a child just added or renamed), one more
// paint shows the group's mark on the boxes as they are now.
void CFDMainView::paintEvent(QPaintEvent* event)
{
    // Another window of the diagram may have added below a collapsed element.
    UpdateHidden();
    // Taken before drawing, because drawing itself may set the boxes.
    const std::vector<FDRect> before = ElementBoxes();
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        // Keeps the diagram out of the strips that the scroll bars take.
        painter.setClipRect(Viewport());
        // Moving before scaling keeps the offset in window pixels. With the bar at 100 and zoom 2,
        // diagram x 80 lands at 80 * 2 - 100 = 60, as in ToWindow.
        painter.translate(-m_pHorizontal->value(), -m_pVertical->value());
        painter.scale(m_zoom, m_zoom);
        CFDPainterCanvas canvas(painter, NameFont(), FontDpi(), &m_textCache);
        canvas.DrawOnScreenAt(m_zoom);
        OnDraw(canvas);
        DrawCollapseMarkers(painter);
    }
    // The comparison ends the cycle: a paint that leaves the boxes alone asks for no other. An
    // unconditional repaint here would go on without end.
    if (ElementBoxes() != before)
        Repaint();
    // Comes after drawing, since changed boxes change the extent that the bars cover.
    UpdateScrollBars();
}

// The boxes are in the order of the element list, so comparing two results also shows a change in
// the number of elements.
std::vector<FDRect> CFDMainView::ElementBoxes() const
{
    std::vector<FDRect> boxes;
    if (!m_pDiagram)
        return boxes;
    boxes.reserve(m_pDiagram->GetElementList().size());
    for (CFDElement* element : m_pDiagram->GetElementList()) {
        FDRect box;
        element->GetRect(box);
        boxes.push_back(box);
    }
    return boxes;
}

void CFDMainView::SelectAt(FDPoint p)
{
    if (!m_pDiagram)
        return;
    bool bHit = false;
    for (CFDElement* element : m_pDiagram->GetElementList()) {
        // The first element hit in list order wins. Every other one is deselected in the same
        // pass, so a point on nothing clears the selection.
        const bool bSelect = !bHit && !IsHidden(element) && element->HitTest(p);
        bHit = bHit || bSelect;
        element->SetSelected(bSelect);
    }
    Repaint();
}

// A press on an element already selected keeps the whole selection for the drag. Anywhere else
// SelectAt replaces it first, with nothing if the point hits no element.
void CFDMainView::PrepareDrag(FDPoint p)
{
    if (!m_pDiagram)
        return;
    const auto& elements = m_pDiagram->GetElementList();
    const bool bOnSelection = std::any_of(elements.begin(), elements.end(), [this, p](CFDElement* e) {
        return e->IsSelected() && !IsHidden(e) && e->HitTest(p);
    });
    if (!bOnSelection)
        SelectAt(p);
}

void CFDMainView::DragSelection(FDPoint from, FDPoint to)
{
    if (!m_pDiagram)
        return;
    m_pDiagram->MoveSelected(from, to);
    Repaint();
}

// Null for several selected elements as well as for none, so commands on one element do nothing in
// either case.
CFDElement* CFDMainView::GetSingleSelection() const
{
    if (!m_pDiagram)
        return nullptr;
    CFDElement* single = nullptr;
    for (CFDElement* element : m_pDiagram->GetElementList()) {
        if (!element->IsSelected())
            continue;
        if (single)
            return nullptr;
        single = element;
    }
    return single;
}

void CFDMainView::mousePressEvent(QMouseEvent* event)
{
    const FDPoint p = ToDiagram(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        // Markers come before selection. Returning here leaves m_bPressPending unset, so the
        // release that follows does not select at the marker.
        if (ToggleCollapseAt(p))
            return;
        // Nothing is selected yet: a move will make this press a drag, a release a click.
        m_lastPoint = p;
        m_bPressPending = true;
    } else if (event->button() == Qt::RightButton) {
        // The popup's commands work on the selection, so it has to be set before the menu runs.
        SelectAt(p);
        m_runPopup(*m_pPopup, event->globalPosition().toPoint());
    }
}

// Any movement after a press starts a drag; there is no threshold. The
// points are the diagram's, so a drag follows the pointer at every zoom.
void CFDMainView::mouseMoveEvent(QMouseEvent* event)
{
    const FDPoint q = ToDiagram(event->position().toPoint());
    if (m_bPressPending) {
        m_bPressPending = false;
        m_bDragging = true;
        // Uses the point of the press, not the current one: the pointer may already have left the
        // element it pressed.
        PrepareDrag(m_lastPoint);
    }
    if (m_bDragging) {
        DragSelection(m_lastPoint, q);
        // Each step starts where the last one ended. A press at 10 followed by moves to 13 and 15
        // gives steps 10 to 13 and 13 to 15; keeping the first point would count the first step
        // twice.
        m_lastPoint = q;
    }
}

void CFDMainView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press still pending here never moved, so it was a click.
    if (m_bPressPending)
        SelectAt(ToDiagram(event->position().toPoint()));
    m_bPressPending = false;
    m_bDragging = false;
}

// Ctrl+wheel zooms around the pointer; the wheel alone scrolls, with Shift
// sideways.
void CFDMainView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Qt reports 120 for one notch of a common wheel. The power makes parts add up: two deltas
        // of 60 zoom as far as one of 120.
        const qreal notches = event->angleDelta().y() / 120.0;
        ZoomAt(m_zoom * std::pow(kZoomStep, notches), event->position().toPoint());
        event->accept();
        return;
    }
    // Three steps a notch; a touchpad's smaller deltas scroll their share.
    QScrollBar* bar = (event->modifiers() & Qt::ShiftModifier) ? m_pHorizontal : m_pVertical;
    // Turning the wheel up gives a positive delta but must lower the bar's value. A delta of -120
    // scrolls 1 * 3 * 20 = 60 pixels down, one of -30 scrolls 15.
    const qreal notches = -event->angleDelta().y() / 120.0;
    bar->setValue(bar->value() + int(std::lround(notches * 3 * bar->singleStep())));
    event->accept();
}

void CFDMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateScrollBars();
}

// Rounds down rather than toward zero, because the extent can start below zero. At zoom 2 a
// scrolled position of -1 gives -0.5 and so -1; cutting off the fraction would give 0 and make
// that unit twice as wide.
FDPoint CFDMainView::ToDiagram(QPoint p) const
{
    return {int32_t(std::floor((p.x() + m_pHorizontal->value()) / m_zoom)),
            int32_t(std::floor((p.y() + m_pVertical->value()) / m_zoom))};
}

QPoint CFDMainView::ToWindow(FDPoint p) const
{
    return {int(std::lround(p.x * m_zoom)) - m_pHorizontal->value(),
            int(std::lround(p.y * m_zoom)) - m_pVertical->value()};
}

QRect CFDMainView::Viewport() const
{
    QRect area = rect();
    // isVisibleTo tells whether the bar would show within this view, which holds even while the
    // window itself is not shown yet.
    if (m_pVertical->isVisibleTo(this))
        area.setRight(area.right() - m_pVertical->sizeHint().width());
    if (m_pHorizontal->isVisibleTo(this))
        area.setBottom(area.bottom() - m_pHorizontal->sizeHint().height());
    return area;
}

FDRect CFDMainView::ScrollExtent() const
{
    FDRect extent = m_pDiagram ? m_pDiagram->GetDrawnBounds(&m_hidden) : FDRect();
    // The origin stays in the extent even when the diagram starts far from it: a left edge at 50
    // gives 0, one at 5 gives -15.
    extent = {std::min(0, extent.left - kScrollMargin), std::min(0, extent.top - kScrollMargin),
              extent.right + kScrollMargin, extent.bottom + kScrollMargin};
    return extent;
}

// A bar shows when the zoomed extent does not fit beside the other bar.
void CFDMainView::UpdateScrollBars()
{
    const FDRect extent = ScrollExtent();
    // Rounded outward at both ends, so that no part of a zoomed edge falls outside the range.
    const int left = int(std::floor(extent.left * m_zoom));
    const int top = int(std::floor(extent.top * m_zoom));
    const int width = int(std::ceil(extent.right * m_zoom)) - left;
    const int height = int(std::ceil(extent.bottom * m_zoom)) - top;
    const int barWidth = m_pVertical->sizeHint().width();
    const int barHeight = m_pHorizontal->sizeHint().height();
    // Each bar takes room from the other, so the horizontal one is decided twice. With a 400 x 300
    // window, bars of 16 and an extent of 390 x 320, the width fits at first, the height does not,
    // and then 390 exceeds 384, so both show. No third look is needed: the second can newly show
    // the horizontal bar only when the vertical one shows already.
    bool bHorizontal = width > this->width();
    const bool bVertical = height > this->height() - (bHorizontal ? barHeight : 0);
    bHorizontal = width > this->width() - (bVertical ? barWidth : 0);
    const int viewWidth = this->width() - (bVertical ? barWidth : 0);
    const int viewHeight = this->height() - (bHorizontal ? barHeight : 0);
    m_pHorizontal->setGeometry(0, this->height() - barHeight, viewWidth, barHeight);
    m_pVertical->setGeometry(this->width() - barWidth, 0, barWidth, viewHeight);
    m_pHorizontal->setVisible(bHorizontal);
    m_pVertical->setVisible(bVertical);
    // In zoomed pixels, possibly from a negative start: left -20, width 1000 and a view of 400
    // give -20 to 580. When the extent fits, the range shrinks to its start.
    m_pHorizontal->setRange(left, std::max(left, left + width - viewWidth));
    m_pVertical->setRange(top, std::max(top, top + height - viewHeight));
    m_pHorizontal->setPageStep(std::max(1, viewWidth));
    m_pVertical->setPageStep(std::max(1, viewHeight));
}

// The ranges must be renewed for the current m_zoom first, because a bar limits a new value to the
// range it has.
void CFDMainView::ScrollTo(QPoint zoomedTopLeft)
{
    UpdateScrollBars();
    m_pHorizontal->setValue(zoomedTopLeft.x());
    m_pVertical->setValue(zoomedTopLeft.y());
}

void CFDMainView::ZoomAt(qreal zoom, QPoint anchor)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The diagram point under the anchor, taken with the old zoom and so before m_zoom changes.
    // From zoom 1 to 2 with anchor 100 and the bar at 50, the point is 150 and the new offset 300
    // - 100 = 200, which shows it at 100 again. Near the ends of the extent the bars' range may
    // still shift it.
    const QPointF fixed((anchor.x() + m_pHorizontal->value()) / m_zoom, (anchor.y() + m_pVertical->value()) / m_zoom);
    m_zoom = zoom;
    ScrollTo(QPoint(int(std::lround(fixed.x() * zoom)) - anchor.x(), int(std::lround(fixed.y() * zoom)) - anchor.y()));
    Repaint();
}

// With the pointer outside the view, as after a choice in a menu, the middle of the view stays in
// place.
QPoint CFDMainView::ZoomAnchor() const
{
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    return Viewport().contains(pointer) ? pointer : Viewport().center();
}

void CFDMainView::OnZoomIn()
{
    ZoomAt(m_zoom * kZoomStep, ZoomAnchor());
}

void CFDMainView::OnZoomOut()
{
    ZoomAt(m_zoom / kZoomStep, ZoomAnchor());
}

// The whole extent in the window, the bars hidden: the zoomed extent may
// round to a pixel more at either end.
void CFDMainView::OnFitToWindow()
{
    const FDRect extent = ScrollExtent();
    // Measured against the whole widget, since the bars are to go. A window of 402 x 302 and an
    // extent of 800 x 300 give 0.5 and 1, and the smaller one fits both ways.
    const qreal fit = std::min(qreal(width() - 2) / std::max(1, extent.right - extent.left),
                               qreal(height() - 2) / std::max(1, extent.bottom - extent.top));
    // At the lower limit a large diagram may still not fit; the bars then return and the view
    // starts at its top-left.
    m_zoom = std::clamp(fit, kMinZoom, kMaxZoom);
    ScrollTo(QPoint(int(std::floor(extent.left * m_zoom)), int(std::floor(extent.top * m_zoom))));
    Repaint();
}

void CFDMainView::OnActualSize()
{
    ZoomAt(1, Viewport().center());
}

// At its own size when it fits, else fitted; the top-left of the extent at
// the window's.
void CFDMainView::ShowWhole()
{
    const FDRect extent = ScrollExtent();
    // Before the window has a real size nothing can be compared with it, so the diagram is shown
    // at its own size.
    const bool bSized = width() > 1 && height() > 1;
    if (bSized && (extent.right - extent.left > width() || extent.bottom - extent.top > height())) {
        OnFitToWindow();
        return;
    }
    m_zoom = 1;
    ScrollTo(QPoint(extent.left, extent.top));
}

// Drawing on a scratch image sets every box as the window will draw it.
void CFDMainView::LayOutOffscreen()
{
    if (!m_pDiagram)
        return;
    // One pixel is enough, as the picture is thrown away. No hidden set is passed, so elements
    // below collapsed ones are drawn here too.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    CFDPainterCanvas canvas(painter, NameFont(), FontDpi(), &m_textCache);
    m_pDiagram->Draw(canvas);
}

// Runs an edit that needs a canvas for measuring, then scrolls so that `kept` stays where it was
// in the window, as far as the bars allow. The edit must leave `kept` in existence, as its box is
// read again afterwards.
void CFDMainView::EditWithMeasure(const CFDElement& kept, const std::function<void(CFDCanvas&)>& edit)
{
    const auto topLeft = [&kept] {
        FDRect box;
        kept.GetRect(box);
        return FDPoint{box.left, box.top};
    };
    const QPoint shownAt = ToWindow(topLeft());
    {
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        CFDPainterCanvas canvas(painter, NameFont(), FontDpi(), &m_textCache);
        edit(canvas);
    }
    // Both must come before ScrollTo, whose ranges depend on the hidden elements and on the new
    // boxes.
    UpdateHidden();
    LayOutOffscreen();
    const FDPoint movedTo = topLeft();
    // An element shown at 100 that the edit moves to 250 needs, at zoom 1, an offset of 150 to
    // show at 100 again.
    ScrollTo(
        QPoint(int(std::lround(movedTo.x * m_zoom)) - shownAt.x(), int(std::lround(movedTo.y * m_zoom)) - shownAt.y()));
    Repaint();
}

// A square of 9 units, 2 left of the box and centred on its height: a box with left 100, top 40
// and bottom 60 gives 89 to 98 across and 46 to 55 down. Drawing and hit test both use it, in
// diagram units.
FDRect CFDMainView::CollapseMarker(const FDRect& box)
{
    const int32_t middle = (box.top + box.bottom) / 2;
    return {box.left - 11, middle - 4, box.left - 2, middle + 5};
}

// Markers are the window's, not the diagram's: exports and prints have none.
// Below a readable size they are left out, like texts.
void CFDMainView::DrawCollapseMarkers(QPainter& painter) const
{
    if (!m_pDiagram || m_zoom < 0.5)
        return;
    // Width 0 is Qt's cosmetic pen: one pixel wide at any zoom.
    painter.setPen(QPen(Qt::gray, 0));
    painter.setBrush(Qt::white);
    for (CFDElement* element : m_pDiagram->GetElementList()) {
        // This condition and the zoom limit above must match ToggleCollapseAt, or clicks would act
        // on markers that are not drawn.
        if (element->IsGroup() || element->GetChildElements().empty() || IsHidden(element))
            continue;
        const FDRect m = CollapseMarker(element->Rect());
        // One less each way, because the outline of drawRect reaches one pixel beyond the given
        // size.
        const QRect marker(m.left, m.top, m.right - m.left - 1, m.bottom - m.top - 1);
        painter.drawRect(marker);
        const int middleY = (m.top + m.bottom) / 2;
        const int middleX = (m.left + m.right) / 2;
        painter.drawLine(m.left + 2, middleY, m.right - 3, middleY);
        // The horizontal line alone is a minus for an open branch; this stroke makes it a plus for
        // a collapsed one.
        if (IsCollapsed(element))
            painter.drawLine(middleX, m.top + 2, middleX, m.bottom - 3);
    }
}

// True means the press was used up by a marker, and the caller then starts neither a click nor a
// drag.
bool CFDMainView::ToggleCollapseAt(FDPoint p)
{
    if (!m_pDiagram || m_zoom < 0.5)
        return false;
    for (CFDElement* element : m_pDiagram->GetElementList()) {
        if (element->IsGroup() || element->GetChildElements().empty() || IsHidden(element))
            continue;
        if (!CollapseMarker(element->Rect()).Contains(p))
            continue;
        // erase returns 0 when the element was not collapsed, so the pair of lines toggles it.
        if (!m_collapsed.erase(element))
            m_collapsed.insert(element);
        UpdateHidden();
        UpdateScrollBars();
        Repaint();
        return true;
    }
    return false;
}

// Elements that left the diagram leave the collapsed ones too.
void CFDMainView::UpdateHidden()
{
    m_hidden.clear();
    // Without a diagram the stored pointers have nothing to refer to.
    if (!m_pDiagram)
        m_collapsed.clear();
    if (m_collapsed.empty())
        return;
    // Walks the diagram's own list and looks its elements up, so a pointer to a removed element is
    // dropped without being followed.
    CFDElementSet shown;
    for (CFDElement* element : m_pDiagram->GetElementList())
        if (m_collapsed.contains(element))
            shown.insert(element);
    m_collapsed = std::move(shown);
    // Hides what lies below each collapsed element, not the element itself: with A collapsed, B
    // its child and C below B, the hidden ones are B and C. A child goes on the waiting list just
    // once, when first inserted, so the walk ends even if it is reached by two ways.
    std::vector<const CFDElement*> waiting(m_collapsed.begin(), m_collapsed.end());
    while (!waiting.empty()) {
        const CFDElement* e = waiting.back();
        waiting.pop_back();
        for (CFDElement* child : e->GetChildElements())
            if (m_hidden.insert(child).second)
                waiting.push_back(child);
    }
}

// Unlike the markers, this accepts a group as well, and at any zoom.
void CFDMainView::OnCollapse()
{
    CFDElement* selected = GetSingleSelection();
    if (!selected || selected->GetChildElements().empty())
        return;
    if (!m_collapsed.erase(selected))
        m_collapsed.insert(selected);
    UpdateHidden();
    UpdateScrollBars();
    Repaint();
}

// An element without a model element, which has no model children to look up, is left alone.
void CFDMainView::OnAddChildren()
{
    CFDElement* selected = GetSingleSelection();
    if (!selected || !selected->GetModelElement())
        return;
    EditWithMeasure(*selected,
                    [this, selected](CFDCanvas& measure) { m_pDiagram->AddChildrenOf(*selected, &measure); });
}

void CFDMainView::OnAddDescendants()
{
    CFDElement* selected = GetSingleSelection();
    if (!selected || !selected->GetModelElement())
        return;
    EditWithMeasure(*selected,
                    [this, selected](CFDCanvas& measure) { m_pDiagram->AddDescendantsOf(*selected, measure); });
}

void CFDMainView::OnArrange()
{
    Arrange(FDLayoutDirection::TopDown);
}

void CFDMainView::OnArrangeLeftToRight()
{
    Arrange(FDLayoutDirection::LeftToRight);
}

void CFDMainView::Arrange(FDLayoutDirection direction)
{
    if (!m_pDiagram)
        return;
    CFDElement* selected = GetSingleSelection();
    // A group, several selected elements or none lead to arranging from the root.
    CFDElement* top = selected && !selected->IsGroup() ? selected : m_pDiagram->GetRootElement();
    if (!top)
        return;
    EditWithMeasure(*top,
                    [this, top, direction](CFDCanvas& measure) { m_pDiagram->Arrange(*top, direction, measure); });
}

// The root stays, with a message.
void CFDMainView::OnDeleteFromDiagram()
{
    if (!m_pDiagram)
        return;
    CFDElement* root = m_pDiagram->GetRootElement();
    // The message does not end the command: the other selected elements are still removed.
    if (root && root->IsSelected())
        m_showMessage(this, LoadString(kIdsCannotDeleteDiagramRoot));
    m_pDiagram->RemoveSelected();
    // Must follow the removal at once, as m_collapsed may still point to removed elements.
    UpdateHidden();
    Repaint();
}

void CFDMainView::OnFilePrint()
{
    if (m_pDiagram && m_pPrinting)
        m_pPrinting->Print(*m_pDiagram, NameFont(), FontDpi(), this);
}

void CFDMainView::OnFilePrintPreview()
{
    if (m_pDiagram && m_pPrinting)
        m_pPrinting->PrintPreview(*m_pDiagram, NameFont(), FontDpi(), this);
}

void CFDMainView::OnExportDiagram()
{
    if (!m_pDiagram)
        return;
    const QString path = m_askFileName(this, CFDDiagramExport::FileFilters());
    if (path.isEmpty())
        return;
    // The folder is remembered even if the export then fails.
    RememberFolderOf(path);
    QString error;
    if (!CFDDiagramExport::Export(*m_pDiagram, path, NameFont(), FontDpi(), error))
        m_showMessage(this, error);
    // The export draws the same diagram with its own canvas, which may place labels anew, so the
    // window is painted again whether or not it succeeded.
    Repaint();
}
