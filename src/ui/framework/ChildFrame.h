#pragma once

#include <QMdiSubWindow>

class CDocTemplate;
class CFMDoc;
class CView;
class QMainWindow;
class QToolBar;

// What a child frame asks of the program around it when the user closes it.
class CFrameOwner {
public:
    virtual ~CFrameOwner() = default;
    // False keeps the frame open (the user cancelled the save prompt of the
    // document's last window).
    virtual bool CanCloseFrame(class CChildFrame& frame) = 0;
    virtual void OnFrameClosed(class CChildFrame& frame) = 0;
};

// A document window in the MDI area: one view of one document, with room for
// toolbars of its own above the view.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    CChildFrame(const CDocTemplate& kind, CFMDoc& doc, QWidget* viewWidget, CView& view, CFrameOwner& owner);
    ~CChildFrame() override;

    const CDocTemplate& GetTemplate() const { return m_kind; }
    CFMDoc& GetDocument() const { return m_doc; }
    CView& GetActiveView() const { return m_view; }
    QWidget* GetViewWidget() const { return m_viewWidget; }
    QToolBar* AddToolBar(const QString& title);

    // Shows the document's title, then what the view shows (a CTitledView's
    // subject) after ": ", with a window number when the document has
    // several windows that show the same; a view may give a title of its own.
    void UpdateTitle(int number);
    // What the view shows, empty for a model tree.
    QString Subject() const;
    // A title the view chooses (a diagram window names its diagram).
    void SetViewTitle(const QString& title);

    // The frame that hosts a view widget, if any.
    static CChildFrame* FrameOf(const QWidget* viewWidget);
    // Asks the frame hosting `viewWidget` to close once the current event is
    // handled: a view that learns from a hint that its object is gone must
    // not be freed while the hint is still going round. Such a frame closes
    // without the document's save prompt.
    static void PostClose(const QWidget* viewWidget);
    // True once the frame's object has been deleted and the frame is closing.
    bool HasLostItsObject() const { return m_bObjectGone; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const CDocTemplate& m_kind;
    CFMDoc& m_doc;
    QWidget* m_viewWidget;
    CView& m_view;
    CFrameOwner& m_owner;
    QMainWindow* m_body;
    bool m_bAttached = true;  // the view is one of the document's views
    bool m_bObjectGone = false;
    QString m_viewTitle;
};
