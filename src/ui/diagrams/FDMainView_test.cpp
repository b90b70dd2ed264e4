/*
 * Drives a diagram window with synthetic input, menu commands and document updates, and checks the
 * selection, the elements' boxes, the zoom, the scroll ranges, the messages and the files written.
 * Many cases share a fixture that ties a small model, its document, its diagram and a view
 * together and paints once, because painting is what gives the boxes their size. Events go
 * straight to the view's handlers, so their effect can be checked as soon as the call returns.
 * Modal parts are mostly replaced by callbacks that record or answer; cases about titles,
 * shortcuts and closing windows start the whole program instead.
 */
#include "ui/diagrams/FDMainView.h"

#include "ui/testing/PaintCounter.h"
#include "ui/testing/TestModel.h"
#include "ui/testing/UiTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDDrawingResources.h"
#include "core/diagrams/FDElementFeature.h"
#include "core/document/FMDocUpdateContext.h"
#include "ui/diagrams/FDDiagramExport.h"
#include "ui/diagrams/FDPrintSupport.h"
#include "ui/framework/ChildFrame.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

namespace {

// The event is delivered synchronously: when this returns, the target's handler has run.
void Send(QWidget& target, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    // Qt reports the buttons held after the event, so a release of the left button has none held,
    // while a move during a drag still has it. A move itself is caused by no button, hence
    // NoButton as its own button below.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(target.mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

void SendWheel(QWidget& target, QPoint at, int notches, Qt::KeyboardModifiers modifiers)
{
    // One wheel notch is 120 units of angle, so -3 notches send -360. The pixel delta stays null,
    // as with a plain mouse wheel.
    QWheelEvent event(QPointF(at), QPointF(target.mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
}

// Returns a copy, so a box taken before a drag can be compared with the element's box after it.
FDRect BoxOf(const CFDElement* e)
{
    FDRect box;
    e->GetRect(box);
    return box;
}

// The root "Root" with the features F1 and F2 and the group G of H1 and H2,
// and a view of the new document's diagram, laid out by a first paint: the
// root's box stands at (100, 40).
struct DiagramDoc : TestModel {
    DiagramDoc()
    {
        f1 = AddFeature(root, "F1");
        f2 = AddFeature(root, "F2");
        g = AddGroup(root, CFMCardinality(1, 1));
        h1 = AddFeature(g, "H1");
        h2 = AddFeature(g, "H2");
        diagram = doc.FindDiagram(root, nullptr);
        // Only the left and top matter here; the right and bottom are worked out when the diagram
        // is painted.
        diagram->GetRootElement()->SetRect({100, 40, 0, 0});
        // From here on a set flag comes from what the test does, not from building the model.
        doc.SetModifiedFlag(false);

        doc.AddView(&view);
        view.resize(640, 480);
        // The diagram has to be there before the initial update, which sets the window up to show
        // the whole of it.
        view.SetDiagram(diagram);
        view.OnInitialUpdate();
        // Collecting the texts also keeps a modal box from stopping the test run.
        view.SetMessageShower([this](QWidget*, const QString& text) { messages << text; });
        Paint();
    }
    // The view is a member and the document belongs to the base, so the view is destroyed first;
    // it must leave the document while both still exist.
    ~DiagramDoc() { doc.RemoveView(&view); }

    // Grabbing renders the widget at once, even though it is not shown, and so lays out the boxes
    // and brings the scroll bars up to date. The picture is thrown away.
    void Paint() { view.grab(); }

    // Puts an element for the model element at the box's left and top and paints, so that the
    // returned element already has its real size and can be hit by a click.
    CFDElement* Show(CFMElement* m, FDRect box)
    {
        CFDElement* e = diagram->AddElementFor(m);
        e->SetRect(box);
        Paint();
        return e;
    }

    // One flag per element in the diagram's order: the root first, then the elements in the order
    // they were shown. After showing F1, {false, true} means that only F1 is selected.
    std::vector<bool> Selection() const
    {
        std::vector<bool> selected;
        for (CFDElement* e : diagram->GetElementList())
            selected.push_back(e->IsSelected());
        return selected;
    }

    // There is no move between press and release, so this selects without dragging.
    void Click(QPoint at)
    {
        Send(view, QEvent::MouseButtonPress, Qt::LeftButton, at);
        Send(view, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    }

    // Steps must not be empty: the release happens at the last of them.
    void Drag(QPoint from, std::vector<QPoint> steps)
    {
        Send(view, QEvent::MouseButtonPress, Qt::LeftButton, from);
        for (QPoint step : steps)
            Send(view, QEvent::MouseMove, Qt::LeftButton, step);
        Send(view, QEvent::MouseButtonRelease, Qt::LeftButton, steps.back());
    }

    CFMFeature* f1 = nullptr;
    CFMFeature* f2 = nullptr;
    CFMGroup* g = nullptr;
    CFMFeature* h1 = nullptr;
    CFMFeature* h2 = nullptr;
    CFDDiagram* diagram = nullptr;
    CFDMainView view;
    QStringList messages;
};

}  // namespace

// Qt Test runs the private slots one after another. Each builds its own document and window, so
// none depends on what an earlier one left behind.
class FDMainViewTest : public QObject {
    Q_OBJECT

private slots:
    void clicksSelectWhatTheyHitAndNothingElse()
    {
        DiagramDoc d;
        CFDElement* rootElement = d.diagram->GetRootElement();
        CFDElement* e1 = d.Show(d.f1, {300, 200, 0, 0});
        // One pixel inside the corner of F1's box; the root's box is hit the same way further
        // down.
        d.Click(QPoint(301, 201));
        QCOMPARE(d.Selection(), (std::vector<bool>{false, true}));
        QVERIFY(!d.view.IsPressPending());
        d.Click(QPoint(101, 41));
        QCOMPARE(d.Selection(), (std::vector<bool>{true, false}));
        // Empty space: a click that hits nothing clears the selection.
        d.Click(QPoint(5, 5));
        QCOMPARE(d.Selection(), (std::vector<bool>{false, false}));
        QCOMPARE(d.view.GetSingleSelection(), nullptr);
        // The flag is set on the element itself, without a click, so the single selection has to
        // be read from the elements and not remembered from the last press.
        rootElement->SetSelected(true);
        QCOMPARE(d.view.GetSingleSelection(), rootElement);
        e1->SetSelected(true);
        QCOMPARE(d.view.GetSingleSelection(), nullptr);
        // Selecting is not an edit, so closing must not ask to save because of it.
        QVERIFY(!d.doc.IsModified());
    }

    void pressingAndMovingDragsTheSelectionFromTheFirstMovement()
    {
        DiagramDoc d;
        // The cast gives access to the label's box; it holds because F1 is a feature.
        auto* e1 = static_cast<CFDElementFeature*>(d.Show(d.f1, {300, 200, 0, 0}));
        auto* e2 = d.Show(d.f2, {400, 200, 0, 0});
        const FDRect box = BoxOf(e1);
        const FDRect label = e1->GetLabelRect();
        // F2 starts out selected, so that pressing on F1 has a selection to replace.
        e2->SetSelected(true);

        // A press on an unselected element selects it alone and drags it.
        Send(d.view, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(301, 201));
        QVERIFY(d.view.IsPressPending());
        // The press alone leaves the old selection in place; it is only pending until the pointer
        // moves or the button is released.
        QCOMPARE(d.Selection(), (std::vector<bool>{false, false, true}));
        // A single pixel is enough to turn the pending press into a drag, and that is when the
        // selection changes to F1.
        Send(d.view, QEvent::MouseMove, Qt::LeftButton, QPoint(302, 201));
        QVERIFY(d.view.IsDragging());
        QCOMPARE(d.Selection(), (std::vector<bool>{false, true, false}));
        Send(d.view, QEvent::MouseMove, Qt::LeftButton, QPoint(311, 221));
        Send(d.view, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(311, 221));
        QVERIFY(!d.view.IsDragging() && !d.view.IsPressPending());
        FDRect moved = box;
        // The shift counts from the press, not from the first move: (311, 221) minus (301, 201) is
        // (10, 20). Losing the first pixel would give (9, 20).
        moved.Offset(10, 20);
        QCOMPARE(BoxOf(e1), moved);
        // Dragging the whole element takes its label along by the same amount.
        FDRect movedLabel = label;
        movedLabel.Offset(10, 20);
        QCOMPARE(e1->GetLabelRect(), movedLabel);
        QVERIFY(d.doc.IsModified());

        // Once selected, its label is dragged on its own.
        d.Drag(QPoint(movedLabel.left, movedLabel.top), {QPoint(movedLabel.left + 5, movedLabel.top - 5)});
        QCOMPARE(BoxOf(e1), moved);
        movedLabel.Offset(5, -5);
        QCOMPARE(e1->GetLabelRect(), movedLabel);

        // A drag from empty space deselects and moves nothing.
        d.doc.SetModifiedFlag(false);
        d.Drag(QPoint(5, 5), {QPoint(50, 50)});
        QCOMPARE(d.Selection(), (std::vector<bool>{false, false, false}));
        QCOMPARE(BoxOf(e1), moved);
        QVERIFY(!d.doc.IsModified());
    }

    void aRightClickSelectsBeforeThePopupShows()
    {
        DiagramDoc d;
        CFDElement* e1 = d.Show(d.f1, {300, 200, 0, 0});
        // With the root still selected at the end, deleting would be refused with a message; the
        // right click has to move the selection to F1 first.
        d.diagram->GetRootElement()->SetSelected(true);
        QStringList offered;
        // Stands in for the modal menu and runs while the press is being handled. A check that
        // fails in here leaves only the lambda, but Qt Test still counts the test as failed.
        d.view.SetPopupRunner([&](QMenu& menu, const QPoint&) {
            QCOMPARE(menu.objectName(), QStringLiteral("FDMainView"));
            for (QAction* action : menu.actions())
                offered << action->text();
            QCOMPARE(d.Selection(), (std::vector<bool>{false, true}));
            // The last entry is the deletion, triggered while the popup is still running, as a
            // user's choice would be.
            menu.actions().back()->trigger();
        });
        Send(d.view, QEvent::MouseButtonPress, Qt::RightButton, QPoint(301, 201));
        QCOMPARE(offered, (QStringList{"Add Children", "Add Descendants", "Arrange", "Arrange Left to Right",
                                       "Collapse", "Delete from diagram"}));
        // The element may be gone by now, so its pointer is only compared.
        QVERIFY(!d.diagram->GetElementList().Contains(e1));
        QVERIFY(d.messages.isEmpty());
    }

    void addChildrenBringsAGroupsChildrenAlongLaidOutBelow()
    {
        DiagramDoc d;
        CFDElement* rootElement = d.diagram->GetRootElement();
        d.view.OnAddChildren();
        QCOMPARE(d.diagram->GetElementList().size(), std::size_t(1));  // nothing selected

        rootElement->SetSelected(true);
        d.view.OnAddChildren();
        // The root, the group with its two features, and F2 and F1: the group's children come
        // along although they are not the root's direct children.
        QCOMPARE(d.diagram->GetElementList().size(), std::size_t(6));
        std::vector<CFMElement*> shown;
        for (CFDElement* e : d.diagram->GetElementList())
            shown.push_back(e->GetModelElement());
        // The model's children stand newest first: G, F2, F1; H2 before H1.
        QCOMPARE(shown, (std::vector<CFMElement*>{d.root, d.g, d.h2, d.h1, d.f2, d.f1}));
        // From left to right in that order, below the root.
        const std::vector<CFMElement*> row = {d.h2, d.h1, d.f2, d.f1};
        // The group itself is left out of this row; only the four features are compared, each with
        // its left neighbour.
        for (std::size_t i = 0; i < row.size(); ++i) {
            const FDRect box = BoxOf(d.diagram->FindElementFor(row[i]));
            QVERIFY(box.top > BoxOf(rootElement).bottom);
            if (i > 0)
                QVERIFY(BoxOf(d.diagram->FindElementFor(row[i - 1])).right < box.left);
        }
        QVERIFY(d.doc.IsModified());

        d.doc.SetModifiedFlag(false);
        // The children are already shown, so the second run adds no duplicates and must not mark
        // the document modified.
        d.view.OnAddChildren();
        QCOMPARE(d.diagram->GetElementList().size(), std::size_t(6));
        QVERIFY(!d.doc.IsModified());
    }

    // The layout can move the element a command works on far away (a parent
    // is centred over many children); the window follows it, so that it stays
    // where the user saw it.
    void addingBelowAnElementKeepsItWhereItWasInTheWindow()
    {
        // Both commands must pass the same checks, so they are listed as member function pointers
        // with a name for the failure message.
        const std::pair<const char*, void (CFDMainView::*)()> commands[] = {
            {"Add Children", &CFDMainView::OnAddChildren},
            {"Add Descendants", &CFDMainView::OnAddDescendants},
        };
        for (const auto& [name, command] : commands) {
            DiagramDoc d;
            // Forty more children make the row far wider than the window, which pushes the root,
            // centred above them, a long way to the right.
            for (int i = 0; i < 40; ++i)
                d.AddFeature(d.root, "Wide " + std::to_string(i));
            CFDElement* rootElement = d.diagram->GetRootElement();
            d.Click(QPoint(101, 41));
            QVERIFY(rootElement->IsSelected());
            // Reads the box and the scroll position anew at each call, so the same expression
            // gives the place before and after the command.
            const auto shownAt = [&] { return d.view.ToWindow({BoxOf(rootElement).left, BoxOf(rootElement).top}); };
            const QPoint before = shownAt();
            (d.view.*command)();
            // 1 root, 5 elements of the fixture and 40 wide ones. Both commands reach the same
            // number because the only deeper level is the group's, which Add Children brings along
            // anyway.
            QCOMPARE(d.diagram->GetElementList().size(), std::size_t(46));
            // Shows that the next checks mean something: with the scroll position unchanged, the
            // root would now lie outside the window, which is 640 wide.
            QVERIFY2(BoxOf(rootElement).left > 100 + 640, name);  // moved beyond the window
            // The diagram is as high as the window: nothing to scroll down there.
            QCOMPARE(shownAt().x(), before.x());
            QVERIFY(d.view.Viewport().contains(shownAt()));
        }
    }

    void deleteFromDiagramKeepsTheRootAndTakesTheRestWithItsSubtree()
    {
        DiagramDoc d;
        CFDElement* rootElement = d.diagram->GetRootElement();
        rootElement->SetSelected(true);
        d.view.OnAddChildren();
        CFDElement* group = d.diagram->FindElementFor(d.g);
        // H1 stands below the group that is selected too, so removing the group already takes H1
        // away. The command has to cope with a selected element that is gone by the time its turn
        // comes.
        d.diagram->FindElementFor(d.h1)->SetSelected(true);
        group->SetSelected(true);  // as a loaded file may have it
        d.view.OnDeleteFromDiagram();

        // The refusal concerns the root alone and comes once; the other selected elements are
        // deleted all the same.
        QCOMPARE(d.messages, QStringList{"Can not delete root element of the diagram"});
        std::vector<CFMElement*> shown;
        for (CFDElement* e : d.diagram->GetElementList())
            shown.push_back(e->GetModelElement());
        // H2 was not selected but went with its group.
        QCOMPARE(shown, (std::vector<CFMElement*>{d.root, d.f2, d.f1}));
        QVERIFY(rootElement->IsSelected());
        QVERIFY(d.doc.IsModified());

        d.messages.clear();
        d.doc.SetModifiedFlag(false);
        // Only the root is selected now: another refusal, no deletion and no modified flag.
        d.view.OnDeleteFromDiagram();
        QCOMPARE(d.messages.size(), 1);
        QCOMPARE(d.diagram->GetElementList().size(), std::size_t(3));
        QVERIFY(!d.doc.IsModified());
    }

    void theRefusalIsARealMessageBox()
    {
        // A plain model without the fixture, whose recorder would replace the message box tested
        // here.
        TestModel m;
        CFDMainView view;
        CFDDiagram* diagram = m.doc.FindDiagram(m.root, nullptr);
        view.SetDiagram(diagram);
        diagram->GetRootElement()->SetSelected(true);
        QString shown;
        // Has to be set up before the command, which does not return until the box is closed. The
        // timer fires inside the box's own event loop, when the box is the active modal widget.
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        view.OnDeleteFromDiagram();
        QCOMPARE(shown, QStringLiteral("Can not delete root element of the diagram"));
        QCOMPARE(diagram->GetElementList().size(), std::size_t(1));
    }

    void updatesRepaintOnTheirFlagsAndADeletedDiagramIsDropped()
    {
        DiagramDoc d;
        d.view.show();
        // A window that is not exposed gets no paint events, and the counts below would stay at
        // zero.
        QVERIFY(QTest::qWaitForWindowExposed(&d.view));
        PaintCounter paints(d.view);
        // One case per flag: changes to items, values, elements and the tree can alter what is
        // drawn, while changes to the lists of concepts, diagrams and instances cannot.
        const struct {
            bool CFMDocUpdateContext::*flag;
            bool bRepaints;
        } cases[] = {
            {&CFMDocUpdateContext::m_bAIItemsChanged, true},    {&CFMDocUpdateContext::m_bValuesChanged, true},
            {&CFMDocUpdateContext::m_bElementChanged, true},    {&CFMDocUpdateContext::m_bTreeChanged, true},
            {&CFMDocUpdateContext::m_bConceptsChanged, false},  {&CFMDocUpdateContext::m_bDiagramsChanged, false},
            {&CFMDocUpdateContext::m_bInstancesChanged, false},
        };
        for (const auto& c : cases) {
            // Delivers paints still waiting from the case before, so they are not counted for this
            // one.
            QApplication::processEvents();
            paints.count = 0;
            CFMDocUpdateContext hint;
            hint.*c.flag = true;
            d.doc.UpdateAllViews(hint);
            // An update only schedules a paint; it arrives when the events are processed.
            QApplication::processEvents();
            QCOMPARE(paints.count > 0, c.bRepaints);
        }
        paints.count = 0;
        // An update without a hint says nothing about what changed, so the window must repaint.
        d.doc.UpdateAllViews(nullptr, 0, nullptr);
        QApplication::processEvents();
        QVERIFY(paints.count > 0);

        CFMDocUpdateContext deleted;
        // Only the announcement is sent and the diagram itself stays in the document; the view
        // must let go of its pointer on the hint alone.
        deleted.m_pDeletedDiagram = d.diagram;
        d.doc.UpdateAllViews(deleted);
        QCOMPARE(d.view.GetDiagram(), nullptr);
        // Without a diagram the view draws nothing and does nothing.
        d.Paint();
        d.view.OnUpdate(nullptr, 0, nullptr);
        d.view.OnAddChildren();
        d.view.OnDeleteFromDiagram();
        d.Click(QPoint(101, 41));
    }

    // Ctrl+wheel zooms around the pointer; clicks and drags then work on the
    // diagram's points under the pointer, which the zoom never changes.
    void zoomedClicksAndDragsHitWhatIsUnderThePointer()
    {
        DiagramDoc d;
        CFDElement* e1 = d.Show(d.f1, {1000, 800, 0, 0});
        // F2 stands far out to give the scroll bars room to keep F1 under the pointer at the
        // different zooms.
        d.Show(d.f2, {2500, 2000, 0, 0});
        // The point stays under the pointer while the window can scroll so far.
        d.view.HorizontalScrollBar()->setValue(1010 - 320);
        // Puts the point (1010, 810), ten units inside F1's corner, under the middle of the
        // window: at zoom 1, 690 + 320 is 1010 and 570 + 240 is 810.
        d.view.VerticalScrollBar()->setValue(810 - 240);
        const QPoint pointer(320, 240);
        qreal zoom = 1;
        // The notches add up: 1.25 to the power of 2, -1 and -3 gives zooms of 1.5625, 0.8 and
        // 0.512.
        for (int notches : {2, -3, -2}) {
            SendWheel(d.view, pointer, notches, Qt::ControlModifier);
            zoom *= std::pow(CFDMainView::kZoomStep, notches);
            QVERIFY(std::abs(d.view.GetZoom() - zoom) < 1e-9);
            const FDPoint under = d.view.ToDiagram(pointer);
            // Scroll bars hold whole pixels, so the point may be off by one unit.
            QVERIFY2(std::abs(under.x - 1010) <= 1 && std::abs(under.y - 810) <= 1,
                     qPrintable(QString::number(notches)));

            d.Click(d.view.ToWindow({e1->Rect().left + 2, e1->Rect().top + 2}));
            QCOMPARE(d.Selection(), (std::vector<bool>{false, true, false}));
            const FDRect box = BoxOf(e1);
            const QPoint from = d.view.ToWindow({box.left + 4, box.top + 4});
            d.Drag(from, {from + QPoint(10, 5), from + QPoint(50, 25)});
            FDRect moved = box;
            // The expected shift is the difference of the two converted end points, because each
            // is rounded on its own. The two steps of the drag must add up to just that.
            moved.Offset(d.view.ToDiagram(from + QPoint(50, 25)).x - d.view.ToDiagram(from).x,
                         d.view.ToDiagram(from + QPoint(50, 25)).y - d.view.ToDiagram(from).y);
            QCOMPARE(BoxOf(e1), moved);
            // Checks the size independently of the conversion: 50 pixels are 32 units at zoom
            // 1.5625 and 62.5 at 0.8.
            QVERIFY(std::abs((moved.left - box.left) - 50 / zoom) <= 1);
            // Back where it was, so that the next zoom finds it under the pointer.
            e1->SetRect(box);
        }
        // The wheel alone scrolls.
        d.view.OnActualSize();
        // Read after going back to actual size, which may itself move the scroll bar.
        const int top = d.view.VerticalScrollBar()->value();
        SendWheel(d.view, QPoint(100, 100), -1, Qt::NoModifier);
        QVERIFY(d.view.VerticalScrollBar()->value() > top);
        QCOMPARE(d.view.GetZoom(), 1.0);
    }

    void scrollBarsReachTheDrawnExtentWithAMargin()
    {
        DiagramDoc d;
        QScrollBar* h = d.view.HorizontalScrollBar();
        QScrollBar* v = d.view.VerticalScrollBar();
        // The view is not shown, so plain visibility would be false in any case; this asks whether
        // the bars would show along with it.
        QVERIFY(!h->isVisibleTo(&d.view) && !v->isVisibleTo(&d.view));
        QCOMPARE(d.view.Viewport(), d.view.rect());

        CFDElement* far = d.Show(d.f1, {1500, 1200, 0, 0});
        const FDRect bounds = d.diagram->GetDrawnBounds();
        QVERIFY(h->isVisibleTo(&d.view) && v->isVisibleTo(&d.view));
        // The root's box starts at 100, but the range includes the origin and so begins at 0, not
        // at 80.
        QCOMPARE(h->minimum(), 0);
        QCOMPARE(v->minimum(), 0);
        // The value is the left edge of what is shown, so the maximum is the extent less the
        // viewport. With a right bound of 1600 and a viewport 600 wide it is 1620 - 600 = 1020.
        QCOMPARE(h->maximum(), bounds.right + 20 - d.view.Viewport().width());
        QCOMPARE(v->maximum(), bounds.bottom + 20 - d.view.Viewport().height());
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        const QPoint corner = d.view.ToWindow({far->Rect().right, far->Rect().bottom});
        QVERIFY(d.view.Viewport().contains(corner));
        // Two pixels in from the far corner, to be inside the box. It also shows that hits take
        // the scroll position into account.
        d.Click(corner - QPoint(2, 2));
        QCOMPARE(d.Selection(), (std::vector<bool>{false, true}));

        // Before the origin the range starts earlier.
        d.Show(d.f2, {-300, -200, 0, 0});
        // Asked again because showing F2 enlarged the extent; a left bound of -300 gives a minimum
        // of -320.
        const FDRect grown = d.diagram->GetDrawnBounds();
        QCOMPARE(h->minimum(), grown.left - 20);
        QCOMPARE(v->minimum(), grown.top - 20);
    }

    // A window opens on the whole diagram, shrunk when it must be; Actual
    // Size and Fit to Window go between the two.
    void theFirstViewShowsTheWholeDiagram()
    {
        DiagramDoc d;
        d.Show(d.f1, {-500, 100, 0, 0});
        d.Show(d.f2, {2500, 1800, 0, 0});
        // A second view is needed: the fixture's own had its initial update while the diagram held
        // only the root.
        CFDMainView other;
        other.resize(640, 480);
        d.doc.AddView(&other);
        other.SetDiagram(d.diagram);
        other.OnInitialUpdate();
        other.grab();
        const FDRect bounds = d.diagram->GetDrawnBounds();
        // More than 3000 units have to fit into 640 pixels, which gives less than 0.22.
        QVERIFY(other.GetZoom() < 0.25);
        QVERIFY(!other.HorizontalScrollBar()->isVisibleTo(&other));
        QVERIFY(!other.VerticalScrollBar()->isVisibleTo(&other));
        QVERIFY(other.Viewport().contains(other.ToWindow({bounds.left, bounds.top})));
        // Right and bottom lie just past the last drawn unit, hence the 1 taken off.
        QVERIFY(other.Viewport().contains(other.ToWindow({bounds.right - 1, bounds.bottom - 1})));
        const qreal fitted = other.GetZoom();

        other.OnActualSize();
        QCOMPARE(other.GetZoom(), 1.0);
        QVERIFY(other.HorizontalScrollBar()->isVisibleTo(&other));
        other.OnFitToWindow();
        QCOMPARE(other.GetZoom(), fitted);
        // The zoom is the window's own.
        QCOMPARE(d.view.GetZoom(), 1.0);
        // This view dies before the document does, so it must be taken off the document's list
        // first.
        d.doc.RemoveView(&other);
    }

    // The marker left of a box with children hides its subtree in this
    // window: not drawn, not hit, not scrolled to; the diagram keeps it.
    void aCollapsedSubtreeIsHiddenInItsWindowOnly()
    {
        DiagramDoc d;
        CFDElement* rootElement = d.diagram->GetRootElement();
        rootElement->SetRect({300, 40, 0, 0});
        // The paint in here also sizes the root's box at its new place, which the marker's
        // position is taken from.
        CFDElement* e1 = d.Show(d.f1, {300, 200, 0, 0});
        const FDRect marker = CFDMainView::CollapseMarker(rootElement->Rect());
        d.Click(d.view.ToWindow({marker.left + 2, marker.top + 2}));
        QVERIFY(d.view.IsCollapsed(rootElement));
        QVERIFY(d.view.IsHidden(e1));
        // The collapsed element stays visible, or there would be no marker left to expand it with.
        QVERIFY(!d.view.IsHidden(rootElement));
        // A click on the marker only collapses; it selects nothing.
        QCOMPARE(d.Selection(), (std::vector<bool>{false, false}));
        d.Click(QPoint(301, 201));
        QCOMPARE(d.Selection(), (std::vector<bool>{false, false}));
        QCOMPARE(d.diagram->GetElementList().size(), std::size_t(2));
        // Collapsing belongs to the window, so it does not count as a change of the document.
        QVERIFY(!d.doc.IsModified());

        CFDMainView other;
        other.SetDiagram(d.diagram);
        QVERIFY(!other.IsHidden(e1));

        // The popup's Collapse shows it again.
        rootElement->SetSelected(true);
        // The command toggles: the root is already collapsed, so it expands.
        d.view.OnCollapse();
        QVERIFY(!d.view.IsHidden(e1));
        d.Click(QPoint(301, 201));
        QCOMPARE(d.Selection(), (std::vector<bool>{false, true}));
    }

    // The View menu's keys act on the active diagram window.
    void theZoomKeysZoomTheActiveDiagramWindow()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        // Shortcuts only work in the active window, so the keys must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&app.GetMainFrame()));
        CFMDoc& doc = *app.GetActiveDocument();
        doc.OpenDiagram(doc.FindDiagram(doc.GetConcepts().front(), nullptr));
        auto* view = qobject_cast<CFDMainView*>(app.GetActiveFrame()->GetViewWidget());
        QVERIFY(view);
        // Each step starts from the zoom the one before left: 1 to 1.25, back to 1, down to 0.8,
        // and Ctrl+0 resets it.
        const struct {
            QKeySequence key;
            qreal zoom;
        } steps[] = {{QKeySequence(Qt::CTRL | Qt::Key_Plus), 1.25},
                     {QKeySequence(Qt::CTRL | Qt::Key_Minus), 1.0},
                     {QKeySequence(Qt::CTRL | Qt::Key_Minus), 0.8},
                     {QKeySequence(Qt::CTRL | Qt::Key_0), 1.0}};
        for (const auto& step : steps) {
            QTest::keySequence(&app.GetMainFrame(), step.key);
            QVERIFY2(std::abs(view->GetZoom() - step.zoom) < 1e-9, qPrintable(step.key.toString()));
        }
        // Keeps the program from asking to save when it closes at the end of the test.
        doc.SetModifiedFlag(false);
    }

    // Through the program: the document opens the window, which names its
    // diagram, and closes it when the diagram goes.
    void openDiagramOpensAWindowPerCallTitledByItsRoot()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        CFMElement* root = doc.GetConcepts().front();
        CFDDiagram* diagram = doc.FindDiagram(root, nullptr);
        QMdiArea* area = app.GetMainFrame().mdiArea();

        doc.OpenDiagram(diagram);
        // The model tree's window, which the program starts with, and the new one.
        QCOMPARE(area->subWindowList().size(), 2);
        CChildFrame* frame = app.GetActiveFrame();
        QCOMPARE(frame->windowTitle(), QStringLiteral("Diagram for Root"));
        // The model tree shows something else, so it gets no number.
        QCOMPARE(area->subWindowList().front()->windowTitle(), QStringLiteral("Tessel1"));
        auto* view = qobject_cast<CFDMainView*>(frame->GetViewWidget());
        QVERIFY(view);
        QCOMPARE(view->GetDiagram(), diagram);

        // A diagram that has a window already gets another one.
        doc.OpenDiagram(diagram);
        QCOMPARE(area->subWindowList().size(), 3);
        CChildFrame* other = app.GetActiveFrame();
        QVERIFY(other != frame);
        QCOMPARE(qobject_cast<CFDMainView*>(other->GetViewWidget())->GetDiagram(), diagram);
        delete other;
        QCOMPARE(area->subWindowList().size(), 2);

        root->SetName("Car");
        CFMDocUpdateContext renamed;
        // The hint is sent by hand after the name is set, to tell the windows to take up the new
        // title.
        renamed.m_bElementChanged = true;
        doc.UpdateAllViews(renamed);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Diagram for Car"));

        app.OpenNewWindow(*frame);
        QCOMPARE(area->subWindowList().size(), 3);
        auto* second = qobject_cast<CFDMainView*>(app.GetActiveFrame()->GetViewWidget());
        QCOMPARE(second->GetDiagram(), diagram);
        QCOMPARE(app.GetActiveFrame()->windowTitle(), QStringLiteral("Diagram for Car"));

        CFMFeature* feature = doc.AddConcept(std::make_unique<CFMFeature>("Wheel"));
        doc.OpenDiagram(doc.CreateDiagram(feature));
        // The model tree, the two windows of the first diagram and the one of the new concept.
        QCOMPARE(area->subWindowList().size(), 4);
        QCOMPARE(app.GetActiveFrame()->windowTitle(), QStringLiteral("Diagram for Wheel"));

        doc.DeleteDiagram(diagram);
        // Both windows let go of the diagram during the call, while their frames close a little
        // later; that is why the window count is waited for.
        QCOMPARE(view->GetDiagram(), nullptr);
        QCOMPARE(second->GetDiagram(), nullptr);
        QTRY_COMPARE(area->subWindowList().size(), 2);
        // Deleting the concept takes its diagram with it, and so closes that window too.
        doc.DeleteElement(feature, false);
        QTRY_COMPARE(area->subWindowList().size(), 1);
        // The model tree's window is still open, so the document is as well.
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
    }

    void printCommandsNeedADiagramWindow()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        CFMDoc& doc = *app.GetActiveDocument();
        auto enabled = [&frame] {
            QList<bool> states;
            for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_EXPORT_DIAGRAM, ID_FILE_PRINT_SETUP})
                states << frame.Action(id)->isEnabled();
            return states;
        };
        // With the model tree active only the print setup is available, since it needs no diagram.
        QCOMPARE(enabled(), (QList<bool>{false, false, false, true}));
        doc.OpenDiagram(doc.GetDiagrams().front());
        // The actions are not brought up to date at once when the active window changes, so the
        // states are waited for.
        QTRY_COMPARE(enabled(), (QList<bool>{true, true, true, true}));
        // There are just two windows, so the next one is the model tree again.
        frame.mdiArea()->activateNextSubWindow();
        QTRY_COMPARE(enabled(), (QList<bool>{false, false, false, true}));
    }

    void printingDrawsTheDiagramOnOnePage()
    {
        QTemporaryDir folder;
        DiagramDoc d;
        CFDPrintSupport printing;
        d.view.SetPrintSupport(&printing);
        const QString path = folder.filePath(QStringLiteral("page.pdf"));
        int dialogs = 0;
        // Answers in place of the user: the first print dialog is cancelled, the second accepted.
        // The third dialog, from the print setup, only has to be counted.
        printing.SetDialogRunner([&](QDialog& dialog) {
            ++dialogs;
            if (!qobject_cast<QPrintDialog*>(&dialog))
                return int(QDialog::Rejected);
            // Sends the output to a PDF file, so the test needs no real printer.
            printing.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
            printing.GetPrinter().setOutputFileName(path);
            return dialogs == 1 ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
        d.view.OnFilePrint();
        // Cancelling the dialog must print nothing.
        QVERIFY(!QFile::exists(path));
        d.view.OnFilePrint();
        QFile page(path);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.read(5) == "%PDF-");
        printing.PrintSetup(&d.view);
        QCOMPARE(dialogs, 3);
    }

    void aPageShowsTheDiagramAtScreenSizeOrShrunkToFit()
    {
        DiagramDoc d;
        // Scaled down, the box's thin corner may fall on a neighbouring pixel.
        auto blackAt = [](const QImage& page, QPoint p) {
            // Looks at the point and its eight neighbours, so the point must be at least one pixel
            // inside the page. The threshold also accepts the grey that a thin black line turns
            // into when it is scaled down.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (qGray(page.pixel(p + QPoint(dx, dy))) < 224)
                        return true;
            return false;
        };
        QImage page(400, 300, QImage::Format_RGB32);
        page.setDotsPerMeterX(3780);  // 96 dots per inch, as the view
        page.setDotsPerMeterY(3780);
        page.fill(Qt::white);
        CFDPrintSupport::DrawPage(page, *d.diagram, d.view.NameFont(), 96);
        // The diagram fits, so it keeps its size, and the root's corner is found at its own
        // coordinates.
        QVERIFY(blackAt(page, QPoint(100, 40)));

        // Twice as wide as the page: everything at half size.
        d.Show(d.f1, {760, 40, 0, 0});
        const FDRect drawn = d.diagram->GetDrawnBounds();
        page.fill(Qt::white);
        CFDPrintSupport::DrawPage(page, *d.diagram, d.view.NameFont(), 96);
        // The page starts at the diagram's origin, so the right bound sets the scale. A bound of
        // 800 gives 0.5, which puts the root's corner at (50, 20) and F1's at (380, 20).
        const qreal fit = 400.0 / drawn.right;
        QVERIFY(blackAt(page, QPoint(qRound(100 * fit), qRound(40 * fit))));
        QVERIFY(blackAt(page, QPoint(qRound(760 * fit), qRound(40 * fit))));
        // At full size the root's corner would still be here.
        QVERIFY(!blackAt(page, QPoint(100, 40)));
    }

    // The selection belongs to the window: an exported picture shows every
    // box with its ordinary fill, and the window keeps its selection.
    void exportLeavesTheSelectionOut()
    {
        QTemporaryDir folder;
        DiagramDoc d;
        d.Show(d.f1, {300, 200, 0, 0});
        d.Click(QPoint(101, 41));
        QCOMPARE(d.Selection(), (std::vector<bool>{true, false}));
        const bool bModified = d.doc.IsModified();
        QString asked;
        // The lambda refers to the variable, so each export writes to the name assigned last.
        d.view.SetFileNameAsker([&](QWidget*, const QString&) { return asked; });

        asked = folder.filePath(QStringLiteral("d.png"));
        d.view.OnExportDiagram();
        const QImage image(asked);
        const FDRect bounds = d.diagram->GetDrawnBounds();
        // The picture starts at the drawn bounds with a margin of 10: a left bound of 100 puts the
        // root's corner at x = 10, and 2 more lead past the outline into the fill.
        const QPoint inRoot(10 + 100 - bounds.left + 2, 10 + 40 - bounds.top + 2);
        QCOMPARE(image.pixelColor(inRoot), QColor(Qt::white));

        asked = folder.filePath(QStringLiteral("d.svg"));
        d.view.OnExportDiagram();
        QFile svg(asked);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const FDColor selected = CFDDrawingResources::Get().GetSelectedFillColor();
        // SVG is text and holds colours as #rrggbb, the form that name() gives, so searching the
        // file for it is enough.
        const QByteArray selectedFill = QColor(selected.r, selected.g, selected.b).name().toLatin1();
        QVERIFY(!svg.readAll().contains(selectedFill));

        QVERIFY(d.messages.isEmpty());
        // The export has to leave the window's selection and the modified flag as they were.
        QCOMPARE(d.Selection(), (std::vector<bool>{true, false}));
        QCOMPARE(d.doc.IsModified(), bModified);
    }

    void exportWritesTheDrawnDiagramInTheFormatOfItsSuffix()
    {
        QTemporaryDir folder;
        DiagramDoc d;
        CFDElement* box = d.Show(d.f1, {300, 200, 0, 0});
        QString asked;
        d.view.SetFileNameAsker([&](QWidget*, const QString&) { return asked; });

        asked = folder.filePath(QStringLiteral("d.png"));
        d.view.OnExportDiagram();
        QImage image(asked);
        // From the root's label above (100, 40) to F1's box at (300, 200), with
        // a margin of 10 all round.
        const FDRect bounds = d.diagram->GetDrawnBounds();
        // The 20 is the margin of 10 on both sides.
        QCOMPARE(image.size(), QSize(bounds.right - bounds.left + 20, bounds.bottom - bounds.top + 20));
        QVERIFY(bounds.left == 100 && bounds.right > 300);
        const QPoint rootCorner(10 + 100 - bounds.left, 10 + 40 - bounds.top);
        // The corner pixel belongs to the black outline, and two pixels further in the white fill
        // begins.
        QCOMPARE(image.pixelColor(rootCorner), QColor(Qt::black));
        QCOMPARE(image.pixelColor(rootCorner + QPoint(2, 2)), QColor(Qt::white));

        // The files are told apart by their first bytes, so a wrong format under the right suffix
        // would be noticed.
        const QList<QPair<QString, QByteArray>> files = {{"d.svg", "<?xml"}, {"d.pdf", "%PDF-"}};
        for (const auto& [name, start] : files) {
            asked = folder.filePath(name);
            d.view.OnExportDiagram();
            QFile file(asked);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.read(start.size()), start);
        }
        QVERIFY(d.messages.isEmpty());

        asked = folder.filePath(QStringLiteral("d.bmp"));
        d.view.OnExportDiagram();
        QCOMPARE(d.messages, QStringList{"Choose a file name ending in .png, .svg or .pdf."});
        QVERIFY(!QFile::exists(asked));
        // The suffix is fine but the folder does not exist, so this time it is the writing that
        // fails.
        asked = folder.filePath(QStringLiteral("missing/d.png"));
        d.view.OnExportDiagram();
        QCOMPARE(d.messages.size(), 2);
        QVERIFY(d.messages.back().startsWith(QStringLiteral("The diagram could not be written")));

        // A picture the image reader would refuse to open is not drawn at
        // all; SVG and PDF have no such limit.
        box->SetRect({900, 700, 0, 0});
        const int readerLimit = QImageReader::allocationLimit();
        // The limit is in megabytes and holds for the whole process. The picture is over 820 by
        // 680 pixels, which at 4 bytes each is more than 2 MB. No check stands before the limit is
        // put back, because a failing one would return and leave it changed for later tests.
        QImageReader::setAllocationLimit(1);
        asked = folder.filePath(QStringLiteral("wide.png"));
        d.view.OnExportDiagram();
        asked = folder.filePath(QStringLiteral("wide.svg"));
        d.view.OnExportDiagram();
        QImageReader::setAllocationLimit(readerLimit);
        // Only the PNG adds a message to the two from before; the SVG export adds none.
        QCOMPARE(d.messages.size(), 3);
        QVERIFY2(d.messages.back().contains(QStringLiteral("too large for a PNG image")),
                 qPrintable(d.messages.back()));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("wide.png"))));
        QVERIFY(QFile::exists(asked));
    }
};

// The include below is needed because the class with Q_OBJECT is defined in this source and not in
// a header, so its meta-object code has to be compiled in here.
TESSEL_UI_TEST(FDMainViewTest)

#include "FDMainView_test.moc"
