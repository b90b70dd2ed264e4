#include "ui/diagrams/FDMainView.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "ui/diagrams/FDDiagramExport.h"
#include "ui/diagrams/FDPainterCanvas.h"
#include "ui/diagrams/FDPrintSupport.h"
#include "ui/framework/ChildFrame.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"

namespace {

FDPoint ToFDPoint(const QPoint& p)
{
    return {p.x(), p.y()};
}

QString AskExportFileName(QWidget* parent, const QString& filters)
{
    QFileDialog dialog(parent, CFDMainView::tr("Export diagram"), QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const auto match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
        if (match.hasMatch())
            dialog.setDefaultSuffix(match.captured(1));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

}  // namespace

CFDMainView::CFDMainView(QWidget* parent)
    : QWidget(parent)
    , m_pPopup(new QMenu(this))
    , m_showMessage([](QWidget* owner, const QString& text) {
        QMessageBox::warning(owner, QStringLiteral("TesselMDI"), text, QMessageBox::Ok);
    })
    , m_runPopup([](QMenu& menu, const QPoint& globalPos) { menu.exec(globalPos); })
    , m_askFileName(AskExportFileName)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_pPopup->setObjectName(QStringLiteral("FDMainView"));
    auto add = [this](int id, void (CFDMainView::*handler)()) {
        QAction* action = MakeCommandAction(id, m_pPopup);
        m_pPopup->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    };
    add(ID_DIAGRAM_ADD_CHILDREN, &CFDMainView::OnAddChildren);
    add(ID_DIAGRAM_DELETE_FROM_DIAGRAM, &CFDMainView::OnDeleteFromDiagram);
}

CFDMainView::~CFDMainView() = default;

CFMDoc* CFDMainView::GetDocument() const
{
    return static_cast<CFMDoc*>(CView::GetDocument());
}

CChildFrame* CFDMainView::GetFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(w))
            return frame;
    return nullptr;
}

void CFDMainView::OnInitialUpdate()
{
    if (m_pDiagram)
        OnUpdate(nullptr, 0, nullptr);
}

void CFDMainView::OnUpdate(CView*, long, CObject* hintObject)
{
    if (!m_pDiagram)
        return;
    const CFMDocUpdateContext hint = CFMDocUpdateContext::FromHint(hintObject);
    if (hint.m_pDeletedDiagram == m_pDiagram) {
        m_pDiagram = nullptr;
        CChildFrame::PostClose(this);
        return;
    }
    if (hint.m_bAIItemsChanged || hint.m_bValuesChanged || hint.m_bElementChanged || hint.m_bTreeChanged) {
        UpdateTitle();
        Repaint();
    }
}

void CFDMainView::UpdateTitle()
{
    CChildFrame* frame = GetFrame();
    if (!frame || !m_pDiagram || !m_pDiagram->GetRootElement())
        return;
    CFMElement* shown = m_pDiagram->GetRootElement()->GetModelElement();
    if (!shown)
        return;
    frame->SetViewTitle(LoadString(kIdsDiagramTitle).arg(FromModelText(shown->FullName())));
}

QFont CFDMainView::NameFont() const
{
    return font();
}

qreal CFDMainView::FontDpi() const
{
    return logicalDpiY();
}

void CFDMainView::OnDraw(CFDCanvas& canvas)
{
    if (m_pDiagram)
        m_pDiagram->Draw(canvas);
}

// The diagram is paper: white under the drawing's black pen, in any palette.
// A group draws before its children, with their boxes of the drawing before;
// when a box changed while drawing (a child just added or renamed), one more
// paint shows the group's mark on the boxes as they are now.
void CFDMainView::paintEvent(QPaintEvent* event)
{
    const std::vector<FDRect> before = ElementBoxes();
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        CFDPainterCanvas canvas(painter, NameFont(), FontDpi(), &m_textCache);
        OnDraw(canvas);
    }
    if (ElementBoxes() != before)
        Repaint();
}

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
        const bool bSelect = !bHit && element->HitTest(p);
        bHit = bHit || bSelect;
        element->SetSelected(bSelect);
    }
    Repaint();
}

void CFDMainView::PrepareDrag(FDPoint p)
{
    if (!m_pDiagram)
        return;
    const auto& elements = m_pDiagram->GetElementList();
    const bool bOnSelection =
        std::any_of(elements.begin(), elements.end(), [p](CFDElement* e) { return e->IsSelected() && e->HitTest(p); });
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
    const FDPoint p = ToFDPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_lastPoint = p;
        m_bPressPending = true;
    } else if (event->button() == Qt::RightButton) {
        SelectAt(p);
        m_runPopup(*m_pPopup, event->globalPosition().toPoint());
    }
}

// Any movement after a press starts a drag; there is no threshold.
void CFDMainView::mouseMoveEvent(QMouseEvent* event)
{
    const FDPoint q = ToFDPoint(event->position().toPoint());
    if (m_bPressPending) {
        m_bPressPending = false;
        m_bDragging = true;
        PrepareDrag(m_lastPoint);
    }
    if (m_bDragging) {
        DragSelection(m_lastPoint, q);
        m_lastPoint = q;
    }
}

void CFDMainView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_bPressPending)
        SelectAt(ToFDPoint(event->position().toPoint()));
    m_bPressPending = false;
    m_bDragging = false;
}

void CFDMainView::OnAddChildren()
{
    CFDElement* selected = GetSingleSelection();
    if (!selected || !selected->GetModelElement())
        return;
    m_pDiagram->AddChildrenOf(*selected);
    Repaint();
}

// The root stays, with a message.
void CFDMainView::OnDeleteFromDiagram()
{
    if (!m_pDiagram)
        return;
    CFDElement* root = m_pDiagram->GetRootElement();
    if (root && root->IsSelected())
        m_showMessage(this, LoadString(kIdsCannotDeleteDiagramRoot));
    m_pDiagram->RemoveSelected();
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
    QString error;
    if (!CFDDiagramExport::Export(*m_pDiagram, path, NameFont(), FontDpi(), error))
        m_showMessage(this, error);
    Repaint();
}
