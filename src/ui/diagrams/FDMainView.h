#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "core/diagrams/FDGeometry.h"
#include "core/framework/View.h"
#include "ui/diagrams/FDTextCache.h"

class CChildFrame;
class CFDCanvas;
class CFDDiagram;
class CFDElement;
class CFDPrintSupport;
class CFMDoc;
class QMenu;

// The window of one feature diagram. It draws the diagram in its client
// pixels, selects what a click hits, drags the selection (or only a label or
// values box, by where the press was), and holds the "FDMainView" popup with
// "Add Children" and "Delete from diagram". Every change of the diagram marks
// the document modified, so that closing asks to save it.
//
// The document's OpenDiagram makes the window, gives it its diagram and runs
// the initial update once more; from then on it repaints on the hints that
// can change what it draws and closes when its diagram is deleted.
class CFDMainView : public QWidget, public CView {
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

    // The font names are drawn in, and the resolution diagram fonts are sized
    // for; printing and export draw with the same, so they lay out alike.
    QFont NameFont() const;
    qreal FontDpi() const;

    void SelectAt(FDPoint p);
    void PrepareDrag(FDPoint p);
    void DragSelection(FDPoint from, FDPoint to);
    // The selected element when exactly one is selected.
    CFDElement* GetSingleSelection() const;
    bool IsDragging() const { return m_bDragging; }
    bool IsPressPending() const { return m_bPressPending; }

    void OnAddChildren();
    void OnDeleteFromDiagram();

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

private:
    CChildFrame* GetFrame() const;
    std::vector<FDRect> ElementBoxes() const;
    void Repaint() { update(); }

    CFDDiagram* m_pDiagram = nullptr;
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
