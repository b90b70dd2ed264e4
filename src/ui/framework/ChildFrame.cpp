/*
 * Hosts one view of a document in an MDI subwindow. The view is registered with the document on
 * construction and removed once, either in closeEvent or, if the frame is destroyed without
 * closing, in the destructor. Closing asks the owner first, then detaches the view, and finally
 * tells the owner.
 */
#include "ui/framework/ChildFrame.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QToolBar>

#include "core/document/FMDoc.h"
#include "core/framework/View.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/framework/TitledView.h"

CChildFrame::CChildFrame(const CDocTemplate& kind, CFMDoc& doc, QWidget* viewWidget, CView& view, CFrameOwner& owner)
    : m_kind(kind)
    , m_doc(doc)
    , m_viewWidget(viewWidget)
    , m_view(view)
    , m_owner(owner)
    , m_body(new QMainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_body->setCentralWidget(viewWidget);
    // The inner main window supplies the toolbar area; setWidget makes it a child of this frame,
    // and it already owns the view widget.
    setWidget(m_body);
    doc.AddView(&view);
}

CChildFrame::~CChildFrame()
{
    // After closeEvent the document may no longer exist, so the flag must be tested before
    // touching it.
    if (m_bAttached)
        m_doc.RemoveView(&m_view);
}

QToolBar* CChildFrame::AddToolBar(const QString& title)
{
    QToolBar* bar = m_body->addToolBar(title);
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

void CChildFrame::UpdateTitle(int number)
{
    // A title set by the view wins over the document's for as long as it is not empty.
    if (!m_viewTitle.isEmpty()) {
        setWindowTitle(m_viewTitle);
        return;
    }
    // For a document titled Car, number 2 and subject Engine give "Car:2: Engine"; number 0 leaves
    // out ":2".
    QString title = FromModelText(m_doc.GetTitle());
    if (number > 0)
        title += QStringLiteral(":%1").arg(number);
    if (const QString subject = Subject(); !subject.isEmpty())
        title += QStringLiteral(": ") + subject;
    setWindowTitle(title);
}

QString CChildFrame::Subject() const
{
    const auto* titled = dynamic_cast<const CTitledView*>(m_viewWidget);
    return titled ? titled->Subject() : QString();
}

void CChildFrame::SetViewTitle(const QString& title)
{
    m_viewTitle = title;
    setWindowTitle(title);
}

CChildFrame* CChildFrame::FrameOf(const QWidget* viewWidget)
{
    for (QWidget* w = viewWidget ? viewWidget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(w))
            return frame;
    return nullptr;
}

void CChildFrame::PostClose(const QWidget* viewWidget)
{
    if (CChildFrame* frame = FrameOf(viewWidget)) {
        // Set at once, not when the queued close runs, so the owner can see it when asked in
        // CanCloseFrame.
        frame->m_bObjectGone = true;
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
    }
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_owner.CanCloseFrame(*this)) {
        event->ignore();
        return;
    }
    // The document may go with its last window, before this frame is freed.
    m_doc.RemoveView(&m_view);
    m_bAttached = false;
    QMdiSubWindow::closeEvent(event);
    m_owner.OnFrameClosed(*this);
}
