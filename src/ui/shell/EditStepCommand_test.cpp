// Edit > Undo and Redo of the main window on the document's history, with the
// platform's keys pressed in a model-tree window.

#include "ui/shell/EditStepCommand.h"

#include "ui/testing/UiTest.h"

#include <QAction>
#include <QMdiArea>
#include <QTest>
#include <QUndoStack>

#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/testing/ModelBuilder.h"
#include "ui/framework/ChildFrame.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"
#include "ui/testing/ModelTreeWindow.h"

// Each test starts a whole application and drives it through the main window's actions or through
// keys, then checks the documents, the menu texts and the stacks.
class EditStepCommandTest : public QObject {
    Q_OBJECT

private slots:
    // Delete 'Engine' in the tree, then the keys: Ctrl+Z brings it back and
    // leaves the document as saved, Ctrl+Y and Ctrl+Shift+Z delete it again.
    void keysUndoAndRedoADeletion()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        // Shortcuts are matched in the active window, so the key clicks further down need the main
        // window to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CFMDoc& doc = *app.GetActiveDocument();
        auto* root = doc.GetConcepts().front();
        CFMFeature* engine = AddFeature(doc, root, "Engine");
        // The tree lists the new feature after the views have been told of it; without this update
        // the search for its row could fail.
        CFMDocUpdateContext inserted;
        inserted.m_bTreeChanged = true;
        doc.UpdateAllViews(inserted);
        // The insertion stays on the stack, below the clean mark. Undoing the deletion therefore
        // leads back to the clean state with the insertion still there to undo, as the texts
        // checked later show.
        app.GetUndoStack(doc)->setClean();  // as a save leaves it
        QVERIFY(!doc.IsModified());

        auto* view = qobject_cast<CFMMainView*>(app.GetActiveFrame()->GetViewWidget());
        QVERIFY(view);
        CFMMainViewTreeCtrl& tree = *view->GetTreeCtrl();
        const QModelIndex row = Find(*view->GetTreeModel(), engine);
        QVERIFY(row.isValid());
        // The delete command works on the tree's current row, so the row is made current as well
        // as selected.
        tree.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        tree.setFocus();
        view->GetCommands().Action(ID_MODEL_DELETE)->trigger();
        QVERIFY(root->GetOwnChildren().empty());
        QVERIFY(doc.IsModified());
        QCOMPARE(frame.Action(ID_EDIT_UNDO)->text(), QStringLiteral("Undo Delete 'Engine'"));
        QVERIFY(!frame.Action(ID_EDIT_REDO)->isEnabled());

        QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(root->GetOwnChildren().size(), std::size_t(1));
        // Compared by address: undo brings back the object itself, not a copy, so engine can be
        // looked up again in the steps that follow.
        QCOMPARE(root->GetOwnChildren().front(), static_cast<CFMElement*>(engine));
        QVERIFY(Find(*view->GetTreeModel(), engine).isValid());
        QVERIFY(!doc.IsModified());
        QCOMPARE(frame.Action(ID_EDIT_REDO)->text(), QStringLiteral("Redo Delete 'Engine'"));
        QCOMPARE(frame.Action(ID_EDIT_UNDO)->text(), QStringLiteral("Undo Insert feature"));

        QTest::keyClick(&tree, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(root->GetOwnChildren().empty());
        QVERIFY(doc.IsModified());
        // Undone once more, so that the second redo key has a step to redo.
        QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!root->GetOwnChildren().empty());
        QTest::keyClick(&tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(root->GetOwnChildren().empty());
        QVERIFY(!Find(*view->GetTreeModel(), engine).isValid());
        doc.SetModifiedFlag(false);
    }

    // Each document has its own history; the menu follows the active one.
    void eachDocumentHasItsOwnHistory()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        CFMDoc& first = *app.GetActiveDocument();
        AddFeature(first, first.GetConcepts().front(), "Engine");
        QCOMPARE(frame.Action(ID_EDIT_UNDO)->text(), QStringLiteral("Undo Insert feature"));
        // The new document's window becomes the active one, and its empty history disables Undo
        // although the first document still has a step.
        CFMDoc& second = *app.OnFileNew();
        QVERIFY(!frame.Action(ID_EDIT_UNDO)->isEnabled());
        AddConcept(second, "Wheel");
        QCOMPARE(frame.Action(ID_EDIT_UNDO)->text(), QStringLiteral("Undo Insert concept"));
        frame.Action(ID_EDIT_UNDO)->trigger();
        // A new document starts with one concept, so one is left once the insertion of 'Wheel' is
        // undone.
        QCOMPARE(second.GetConcepts().size(), std::size_t(1));
        // An index of 1 means that the first document's single step is still applied: the undo
        // went to the active document alone.
        QCOMPARE(app.GetUndoStack(first)->index(), 1);
        QVERIFY(app.GetHistoryBytes(first) > 0);
        first.SetModifiedFlag(false);
        second.SetModifiedFlag(false);
    }
};

TESSEL_UI_TEST(EditStepCommandTest)
#include "EditStepCommand_test.moc"
