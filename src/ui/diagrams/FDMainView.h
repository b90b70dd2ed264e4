#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDDiagramLayout.h"
#include "core/diagrams/FDGeometry.h"
#include "core/framework/View.h"
#include "ui/diagrams/FDTextCache.h"
#include "ui/framework/TitledView.h"

class CChildFrame;
class CFDCanvas;
class CFDElement;
class CFDPrintSupport;
class CFMDoc;
class QMenu;
class QScrollBar;

// The window of one feature diagram. It draws the diagram at its own zoom,
// scrolled over the drawn extent, selects what a click hits, drags the
// selection (or only a label or values box, by where the press was), and
// holds the "FDMainView" popup with the diagram's edits. Every change of the
// diagram marks the document modified, so that closing asks to save it.
// Zoom, scrolling and collapsed subtrees are the window's own: the diagram's
// coordinates never change by them.
//
// The document's OpenDiagram makes the window, gives it its diagram and runs
// the initial update once more; from then on it repaints on the hints that
// can change what it draws and closes when its diagram is deleted.
class CFDMainView : public QWidget, public CView, public CTitledView {
    Q_OBJECT

public:
    explicit CFDMainView(QWidget* parent = nullptr);
    ~CFDMainView() override;

    CFMDoc* GetDocument() const;
    void SetDiagram(CFDDiagram* diagram) { m_pDiagram = diagram; }
    CFDDiagram* GetDiagram() const { return m_pDiagram; }

    // CView
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long hint, CObject* hintObject) override;

    // Draws every element, front to back; nothing without a diagram.
    void OnDraw(CFDCanvas& canvas);
    // "Diagram for <path of the root's feature>" on the frame.
    void UpdateTitle();
    // CTitledView: the same text, so that the document's other windows are
    // not numbered as if they showed what this one shows.
    QString Subject() const override;

    // The font names are drawn in, and the resolution diagram fonts are sized
    // for; printing and export draw with the same, so they lay out alike.
    QFont NameFont() const;
    qreal FontDpi() const;

    // Diagram coordinates of a point of the window, and back.
    FDPoint ToDiagram(QPoint p) const;
    QPoint ToWindow(FDPoint p) const;
    // The part of the window the diagram is drawn in: all but the scroll bars.
    QRect Viewport() const;
    QScrollBar* HorizontalScrollBar() const { return m_pHorizontal; }
    QScrollBar* VerticalScrollBar() const { return m_pVertical; }
    qreal GetZoom() const { return m_zoom; }
    // The diagram point under `anchor` stays there.
    void ZoomAt(qreal zoom, QPoint anchor);
    static constexpr qreal kMinZoom = 0.001;
    static constexpr qreal kMaxZoom = 8;
    static constexpr qreal kZoomStep = 1.25;
    // What the scroll bars reach: the drawn extent with a margin, and the
    // origin.
    FDRect ScrollExtent() const;

    // A collapsed element hides its diagram subtree in this window only.
    bool IsCollapsed(const CFDElement* element) const { return m_collapsed.contains(element); }
    bool IsHidden(const CFDElement* element) const { return m_hidden.contains(element); }
    // The marker that collapses and expands, left of a box with children.
    static FDRect CollapseMarker(const FDRect& box);

    void SelectAt(FDPoint p);
    void PrepareDrag(FDPoint p);
    void DragSelection(FDPoint from, FDPoint to);
    // The selected element when exactly one is selected.
    CFDElement* GetSingleSelection() const;
    bool IsDragging() const { return m_bDragging; }
    bool IsPressPending() const { return m_bPressPending; }

    void OnAddChildren();
    void OnAddDescendants();
    // The selected element's subtree, or without one the whole diagram.
    void OnArrange();
    void OnArrangeLeftToRight();
    void OnCollapse();
    void OnDeleteFromDiagram();
    // Around the pointer when it is over the diagram, else around the middle.
    void OnZoomIn();
    void OnZoomOut();
    void OnFitToWindow();
    void OnActualSize();

    // Printing goes through the program's printer; without print support the
    // print commands do nothing.
    void SetPrintSupport(CFDPrintSupport* printing) { m_pPrinting = printing; }
    void OnFilePrint();
    void OnFilePrintPreview();
    // Asks for a file name and writes the diagram there.
    void OnExportDiagram();

    QMenu* GetPopupMenu() const { return m_pPopup; }

    // Modal parts, replaceable in tests: a message box with OK, the popup
    // menu run at a screen position, the file dialog of Export.
    using MessageShower = std::function<void(QWidget* parent, const QString& text)>;
    using PopupRunner = std::function<void(QMenu& menu, const QPoint& globalPos)>;
    using FileNameAsker = std::function<QString(QWidget* parent, const QString& filters)>;
    void SetMessageShower(MessageShower shower) { m_showMessage = std::move(shower); }
    void SetPopupRunner(PopupRunner runner) { m_runPopup = std::move(runner); }
    void SetFileNameAsker(FileNameAsker asker) { m_askFileName = std::move(asker); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CChildFrame* GetFrame() const;
    std::vector<FDRect> ElementBoxes() const;
    void Repaint() { update(); }
    // Runs an edit with a canvas that measures as this window draws, then
    // brings the boxes and the scroll bars up to date, scrolled so that
    // `kept`, which the layout may have moved, stays where it was shown.
    void EditWithMeasure(const CFDElement& kept, const std::function<void(CFDCanvas&)>& edit);
    void Arrange(FDLayoutDirection direction);
    void LayOutOffscreen();
    void UpdateScrollBars();
    void ScrollTo(QPoint zoomedTopLeft);
    QPoint ZoomAnchor() const;
    void ShowWhole();
    void UpdateHidden();
    void DrawCollapseMarkers(QPainter& painter) const;
    bool ToggleCollapseAt(FDPoint p);

    CFDDiagram* m_pDiagram = nullptr;
    QScrollBar* m_pHorizontal = nullptr;
    QScrollBar* m_pVertical = nullptr;
    qreal m_zoom = 1;
    CFDElementSet m_collapsed;
    // Everything below a collapsed element.
    CFDElementSet m_hidden;
    bool m_bDragging = false;
    bool m_bPressPending = false;
    FDPoint m_lastPoint;

    CFDTextCache m_textCache;
    CFDPrintSupport* m_pPrinting = nullptr;
    QMenu* m_pPopup = nullptr;
    MessageShower m_showMessage;
    PopupRunner m_runPopup;
    FileNameAsker m_askFileName;
};
