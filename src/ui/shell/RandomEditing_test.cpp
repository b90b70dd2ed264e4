// Random editing across every kind of window on one document, from fixed
// seeds. Each step is followed by checks that no window holds a row or a box
// of an element the document no longer has, and that the document survives
// a save and a load unchanged. Deletions announce their hints in the middle
// of the work, so this is where windows meet elements that are being freed;
// the sanitizer run of the tests turns any such read into a failure.
//
// A second run takes every step back and makes it again through the
// document's history, and mixes undo and redo with new edits: each time the
// saved bytes must be exactly those the document had at that place.

#include "ui/shell/FMApp.h"

#include "ui/testing/UiTest.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElement.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/testing/FDRecordingCanvas.h"
#include "core/testing/ModelBuilder.h"
#include "ui/constraints/FMMainConstraintsView.h"
#include "ui/diagrams/FDMainView.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/framework/ChildFrame.h"
#include "ui/instances/FMMainInstanceView.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeClipboard.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/Commands.h"
#include "ui/shell/MainFrame.h"

namespace {

// Makes random edits on the application's first document and checks the windows against it. Each
// choice draws from the one generator through Pick, so the seed decides the run, and a Pick added,
// removed or moved changes what every seed does from there on. The caller alternates Step with
// StrayReference, or takes Bytes to compare states of the document.
class CRandomEditor {
public:
    CRandomEditor(CFMApp& app, unsigned seed) : m_app(app), m_rng(seed) {}

    CFMDoc& Doc() const { return *m_app.GetDocuments().front(); }

    // The saved bytes without the diagrams' selection, which the file keeps
    // but which is no edit: clicking in a diagram changes it between steps.
    // Every diagram is drawn first, as its window would: the first drawing
    // places the boxes, and the file keeps the places.
    std::vector<uint8_t> Bytes() const
    {
        // The boxes are deselected only for the time of the save, and each gets its own state back
        // below. The pointers stay good because nothing edits the document in between.
        std::vector<std::pair<CFDElement*, bool>> selection;
        for (CFDDiagram* diagram : Doc().GetDiagrams()) {
            // What the canvas records is thrown away; the drawing is done for the places it gives
            // the boxes.
            CFDRecordingCanvas canvas;
            diagram->Draw(canvas);
        }
        for (CFDDiagram* diagram : Doc().GetDiagrams())
            for (CFDElement* box : diagram->GetElementList()) {
                selection.emplace_back(box, box->IsSelected());
                box->SetSelected(false);
            }
        std::vector<uint8_t> bytes = Doc().SaveToBytes();
        for (auto [box, bSelected] : selection)
            box->SetSelected(bSelected);
        return bytes;
    }

    // Lets a test draw from the same generator, so that the seed covers the test's own choices
    // too.
    std::size_t PickBelow(std::size_t n) { return Pick(n); }

    void Step()
    {
        // The steps before may have opened windows that still have their own message boxes and
        // popups, so the windows are equipped anew each time.
        Equip();
        // Each entry is equally likely. ModelCommand stands here three times, so it gets 3 of 12
        // steps, and every other operation gets 1 of 12.
        const std::function<void()> operations[] = {
            [this] { ModelCommand(); },
            [this] { ModelCommand(); },
            [this] { ModelCommand(); },
            [this] { DiagramEdit(); },
            [this] { InstanceWindowOrDeletion(); },
            [this] { TickInInstanceWindow(); },
            [this] { ConstraintSetOperation(); },
            [this] { TypeInEditor(); },
            [this] { DiagramOpenOrDeletion(); },
            [this] { AddOrRemoveAIItem(); },
            [this] { NewOrCloseWindow(); },
            [this] { DragOrRename(); },
        };
        operations[Pick(std::size(operations))]();
        // Calls the step has queued are delivered now, so that the checks see the windows after
        // their updates.
        QCoreApplication::processEvents();
    }

    // Every row and box stands for an element of the document.
    QString StrayReference() const
    {
        // The set holds addresses, and the checks look up pointers in it without reading what they
        // point to: an element already freed can be asked about this way.
        std::unordered_set<const CFMElement*> live(Doc().GetElements().begin(), Doc().GetElements().end());
        // An instance window's view is a CFMMainView as well, so its rows are checked here too.
        for (CFMMainView* view : Views<CFMMainView>())
            if (const QString stray = StrayRow(*view->GetTreeModel(), {}, live); !stray.isEmpty())
                return stray;
        for (CFDDiagram* diagram : Doc().GetDiagrams())
            for (CFDElement* box : diagram->GetElementList())
                if (!live.count(box->GetModelElement()))
                    return QStringLiteral("a diagram box of a freed element");
        return {};
    }

private:
    // The result lies in 0 to n - 1: a draw of 17 with n = 12 gives 5. For n = 0 it is 0 and
    // nothing is drawn, which avoids a division by zero.
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : std::size_t(m_rng() % n); }

    // The list must not be empty, since the first place of an empty list holds nothing to return;
    // callers test that first. The result can be a reference into the list, so callers copy the
    // pointer out at once.
    template <class List>
    auto PickFrom(const List& list) -> decltype(*std::begin(list))
    {
        auto it = std::begin(list);
        std::advance(it, Pick(std::size(list)));
        return *it;
    }

    // Goes through the open windows at the time of the call. A view of a class derived from View
    // counts as well, and windows that are no child frames are passed over. The result is a copy,
    // so opening or closing windows later does not change it.
    template <class View>
    std::vector<View*> Views() const
    {
        std::vector<View*> views;
        for (QMdiSubWindow* window : m_app.GetMainFrame().mdiArea()->subWindowList())
            if (auto* frame = qobject_cast<CChildFrame*>(window))
                if (auto* view = qobject_cast<View*>(frame->GetViewWidget()))
                    views.push_back(view);
        return views;
    }

    // Goes through the tree depth first and stops at the first stray row. A row is checked before
    // its children, so the walk does not go below an element that is gone. An empty result means
    // that there is none.
    static QString StrayRow(const CFMTreeModel& model, const QModelIndex& parent,
                            const std::unordered_set<const CFMElement*>& live)
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex child = model.index(row, 0, parent);
            if (!live.count(model.ElementAt(child)))
                return QStringLiteral("a tree row of a freed element");
            if (const QString stray = StrayRow(model, child, live); !stray.isEmpty())
                return stray;
        }
        return {};
    }

    // The sheets are filled with fresh names and a random concept, and
    // confirmed or cancelled; no message box or popup waits for a user.
    void Equip()
    {
        for (CFMMainView* view : Views<CFMMainView>()) {
            // The runner takes the place of showing the sheet to a user: FillSheet fills it at
            // once, and its result says whether it was confirmed.
            view->GetCommands().SetSheetRunner([this](CDynamicPropertySheet& sheet) { return FillSheet(sheet); });
            view->GetCommands().SetPopupRunner([](QMenu&, const QPoint&) {});
            view->SetMessageShower([](QWidget*, const QString&) {});
        }
        for (CFDMainView* view : Views<CFDMainView>()) {
            view->SetMessageShower([](QWidget*, const QString&) {});
            view->SetPopupRunner([](QMenu&, const QPoint&) {});
        }
        for (CFMMainConstraintsView* editor : Views<CFMMainConstraintsView>())
            editor->SetMessageShower([](QWidget*, const QString&) {});
    }

    bool FillSheet(CDynamicPropertySheet& sheet)
    {
        // A sheet that refuses its input would report it in a message box, and that would wait for
        // a user.
        sheet.SetMessageShower([](QWidget*, const QString&) {});
        // Shown without a modal loop, so that the filling below goes on at once.
        sheet.show();
        for (int page = 0; page < sheet.PageCount(); ++page) {
            sheet.SetActivePage(page);
            // The search covers the whole sheet, so a field can be found again on a later page; it
            // then takes the newer name. The counter makes the names N1, N2 and so on, with no
            // number used twice by one editor.
            for (const char* field : {"featureName", "constraintSetName", "aiItemName"})
                if (auto* edit = sheet.findChild<QLineEdit*>(QLatin1String(field)))
                    edit->setText(QStringLiteral("N%1").arg(++m_names));
            // A list without rows is left alone, as there would be no item to make current.
            if (auto* list = sheet.findChild<QTreeWidget*>(QStringLiteral("modelConcepts"));
                list && list->topLevelItemCount())
                list->setCurrentItem(list->topLevelItem(int(Pick(std::size_t(list->topLevelItemCount())))));
        }
        // One sheet in four is cancelled without a call to Confirm. Of the others, one whose input
        // Confirm refuses counts as cancelled too.
        return Pick(4) != 0 && sheet.Confirm();
    }

    // Walks down from the root, taking a random row at each level, and stops after each with a
    // chance of one in three, at the latest after eight levels. The index is invalid only when the
    // model has no rows, and callers must be ready for that.
    QModelIndex PickRow(QAbstractItemModel& model)
    {
        QModelIndex at;
        for (int depth = 0; depth < 8 && model.rowCount(at) > 0; ++depth) {
            at = model.index(int(Pick(std::size_t(model.rowCount(at)))), 0, at);
            if (Pick(3) == 0)
                break;
        }
        return at;
    }

    void ModelCommand()
    {
        const auto views = Views<CFMMainView>();
        if (views.empty())
            return;
        CFMMainView* view = PickFrom(views);
        // The row is made both current and selected, as a click on it would do, before the command
        // is triggered on it.
        view->GetTreeCtrl()->selectionModel()->setCurrentIndex(
            PickRow(*view->GetTreeModel()), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Inserting a feature is listed twice, so it gets 2 of 13 draws and helps the tree to grow
        // against the deletions and cuts.
        const int commands[] = {ID_MODEL_INSERT_CONCEPT,
                                ID_MODEL_INSERT_FEATURE,
                                ID_MODEL_INSERT_FEATURE,
                                ID_MODEL_INSERT_GROUP,
                                ID_MODEL_INSERT_REFERENCE,
                                ID_MODEL_DELETE,
                                ID_MODEL_PROPERTIES,
                                ID_MODEL_DIAGRAM,
                                ID_MODEL_CREATE_INSTANCE,
                                ID_MODEL_CREATE_CONSTRAINT_SET,
                                ID_EDIT_CUT,
                                ID_EDIT_COPY,
                                ID_EDIT_PASTE};
        const int command = PickFrom(commands);
        // Commands that the view's own set does not know are looked up in its clipboard.
        QAction* action = view->GetCommands().Action(command);
        (action ? action : view->GetClipboard().Action(command))->trigger();
    }

    // A row dragged onto another, moved or (as with Ctrl) copied, whatever
    // the rules say of it; or a name typed in place.
    void DragOrRename()
    {
        const auto views = Views<CFMMainView>();
        if (views.empty())
            return;
        CFMTreeModel& model = *PickFrom(views)->GetTreeModel();
        const QModelIndex from = PickRow(model);
        // Null when the tree has no row to pick.
        CFMElement* e = model.ElementAt(from);
        if (!e)
            return;
        // One time in three the row is renamed in place; otherwise it is dragged.
        if (Pick(3) == 0) {
            model.setData(from, QStringLiteral("N%1").arg(++m_names), Qt::EditRole);
            return;
        }
        // Qt leaves the data to the caller, so it is held here and freed at the end.
        std::unique_ptr<QMimeData> data(model.mimeData({from}));
        // Row and column -1 mean a drop onto the target itself, not between its children. The
        // target is picked freely, so it may be the dragged row or lie below it.
        if (data)
            model.dropMimeData(data.get(), Pick(2) ? Qt::MoveAction : Qt::CopyAction, -1, -1, PickRow(model));
    }

    void DiagramEdit()
    {
        const auto views = Views<CFDMainView>();
        // Without a diagram in the first window the step does nothing; the one picked below is
        // tested on its own.
        if (views.empty() || !views.front()->GetDiagram())
            return;
        CFDMainView* view = PickFrom(views);
        CFDDiagram* diagram = view->GetDiagram();
        if (!diagram || diagram->GetElementList().empty())
            return;
        FDRect box;
        PickFrom(diagram->GetElementList())->GetRect(box);
        // The middle of the box, so that the selection goes by position as a click does: a box
        // from 10 to 50 is hit at 30.
        view->SelectAt(FDPoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
        if (Pick(3) == 0)
            view->OnDeleteFromDiagram();
        else
            view->OnAddChildren();
        // The drag goes 0 to 39 units right and down. It also follows a deletion, when the
        // selected box may be gone.
        view->DragSelection(FDPoint{0, 0}, FDPoint{int(Pick(40)), int(Pick(40))});
        // repaint draws at once, where update would wait for the event loop, so the painting meets
        // the boxes just as the edit left them.
        view->repaint();
    }

    // Splits the document's items into instances and the rest. The copy stays as it is when one of
    // the items is then removed from the document.
    std::vector<CAIItem*> Items(bool bInstances) const
    {
        std::vector<CAIItem*> items;
        for (CAIItem* item : Doc().GetAIItems())
            if (item->IsInstanceItem() == bInstances)
                items.push_back(item);
        return items;
    }

    void InstanceWindowOrDeletion()
    {
        const auto instances = Items(true);
        if (instances.empty())
            return;
        CAIItem* instance = PickFrom(instances);
        // One time in three the instance is removed, with whatever windows are open on it;
        // otherwise its window is opened.
        if (Pick(3) == 0)
            Doc().RemoveAIItem(instance);
        else
            Doc().OpenInstance(instance->GetId());
    }

    void TickInInstanceWindow()
    {
        const auto views = Views<CFMMainInstanceView>();
        if (views.empty())
            return;
        CFMMainInstanceView* view = PickFrom(views);
        view->GetTreeCtrl()->expandAll();
        // An empty tree gives an invalid index, and nothing is ticked. The new state is drawn
        // without regard to the old, so a tick may change nothing.
        if (const QModelIndex row = PickRow(*view->GetTreeModel()); row.isValid())
            view->SetChecked(row, Pick(2) == 0);
    }

    void ConstraintSetOperation()
    {
        if (Doc().GetConstraintSets().empty())
            return;
        CConstraint* set = PickFrom(Doc().GetConstraintSets());
        switch (Pick(4)) {
        case 0:
            Doc().OpenConstraintSet(set);
            break;
        case 1:
            Doc().DeleteConstraintSet(set);
            break;
        case 2:
            Doc().CheckConstraintSetSyntax(set);
            break;
        // The set picked above plays no part here: an instance is checked instead, if there is
        // one. This case is still reached only while the document has a constraint set.
        default:
            if (const auto instances = Items(true); !instances.empty())
                Doc().CheckInstance(PickFrom(instances)->GetId());
        }
    }

    void TypeInEditor()
    {
        const auto editors = Views<CFMMainConstraintsView>();
        if (editors.empty())
            return;
        CFMMainConstraintsView* editor = PickFrom(editors);
        // The first text leaves a rule unfinished when nothing follows it; the second starts a new
        // line and uses names that sheets and renames give out, which may or may not exist by
        // then.
        editor->insertPlainText(Pick(2) ? QStringLiteral("Root & ") : QStringLiteral("\n!N1 | N2"));
        // Half of the insertions are taken back in the editor, so WriteBack also runs after an
        // edit that came to nothing.
        if (Pick(2))
            editor->undo();
        editor->WriteBack();
    }

    void DiagramOpenOrDeletion()
    {
        if (Doc().GetDiagrams().empty())
            return;
        CFDDiagram* diagram = PickFrom(Doc().GetDiagrams());
        if (Pick(3) == 0)
            Doc().DeleteDiagram(diagram);
        else
            Doc().OpenDiagram(diagram);
    }

    void AddOrRemoveAIItem()
    {
        CFMDocUpdateContext changed;
        changed.m_bAIItemsChanged = true;
        changed.m_bValuesChanged = true;
        // With no such items in the document an item is added without a further draw; otherwise
        // adding and removing are equally likely.
        if (const auto items = Items(false); !items.empty() && Pick(2) == 0) {
            Doc().RemoveAIItem(PickFrom(items));
            Doc().UpdateAllViews(changed);
            return;
        }
        const std::string name = "I" + std::to_string(++m_names);
        Doc().BeginStep("New AI item");  // as the AI items dialog does
        // The two calls give pointers to different classes, so one is cast to the common base to
        // let the conditional have a single type.
        CAIItem* item = Pick(2) ? static_cast<CAIItem*>(AddAIItem<CTextualAIItem>(Doc(), name))
                                : AddAIItem<CIntegerAIItem>(Doc(), name);
        Doc().EndStep();
        Doc().UpdateAllViews(changed);
        // The column comes after the update of the views and goes to every tree window, so that a
        // later removal of the item meets columns that show it.
        for (CFMMainView* view : Views<CFMMainView>())
            view->AddColumn(item->GetId());
    }

    void NewOrCloseWindow()
    {
        const auto windows = m_app.GetMainFrame().mdiArea()->subWindowList();
        // Keeps the number of windows in bounds: with more than three one may be closed, with
        // three or fewer another is opened for the active frame.
        if (windows.size() > 3) {
            // Model-tree windows stay, so that the document keeps one.
            auto* frame = qobject_cast<CChildFrame*>(PickFrom(windows));
            QWidget* view = frame ? frame->GetViewWidget() : nullptr;
            // An instance view passes the first cast too, so the second one is needed to let
            // instance windows be closed.
            const bool bModelTree = qobject_cast<CFMMainView*>(view) && !qobject_cast<CFMMainInstanceView*>(view);
            if (frame && !bModelTree)
                frame->close();
        } else if (CChildFrame* frame = m_app.GetActiveFrame()) {
            m_app.OpenNewWindow(*frame);
        }
    }

    CFMApp& m_app;
    std::mt19937 m_rng;
    int m_names = 0;
};

}  // namespace

// Both tests run over the same eight seeds. The first checks the windows and the saved form during
// one long run; the second records the bytes at each place of the undo history and compares them
// as it moves back and forth.
class RandomEditingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Done before any application starts, so that where native settings are files the tests
        // keep theirs in the temporary folder, apart from the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void windowsStayInStepWithTheDocument_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 8; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void windowsStayInStepWithTheDocument()
    {
        QFETCH(unsigned, seed);
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CRandomEditor editor(app, seed);
        for (int step = 0; step < 400; ++step) {
            editor.Step();
            const QString stray = editor.StrayReference();
            QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(stray)));
            // The save and load are checked at steps 0, 25 and so on to 375, 16 times in a run.
            // The loaded copy is a document of its own, outside the application.
            if (step % 25 == 0) {
                const std::vector<uint8_t> bytes = editor.Doc().SaveToBytes();
                CFMDoc loaded;
                loaded.LoadFromBytes(bytes);
                QVERIFY2(loaded.SaveToBytes() == bytes, qPrintable(QStringLiteral("step %1").arg(step)));
            }
        }
        editor.Doc().SetModifiedFlag(false);
    }

    void undoAndRedoGiveBackTheBytes_data() { windowsStayInStepWithTheDocument_data(); }

    void undoAndRedoGiveBackTheBytes()
    {
        QFETCH(unsigned, seed);
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CRandomEditor editor(app, seed);
        QUndoStack& stack = *app.GetUndoStack(editor.Doc());
        // Qt takes a new limit only while the stack is empty, so this must come before the first
        // step. With a limit the oldest steps would drop out, and the indexes would no longer
        // match the recorded places.
        stack.setUndoLimit(0);  // the whole run, however long
        // Records the bytes of place 0, so it has to be made before the first edit.
        HistoryStates states(editor, stack);

        for (int step = 0; step < 120; ++step) {
            editor.Step();
            QVERIFY2(editor.StrayReference().isEmpty(), qPrintable(QStringLiteral("step %1").arg(step)));
            states.Took();
        }
        // Taken at the end of the history; redoing everything must lead back to exactly this.
        const std::vector<uint8_t> last = editor.Bytes();
        while (stack.canUndo())
            QVERIFY2(states.Replayed(editor, [&] { stack.undo(); }), qPrintable(states.Where()));
        QVERIFY(states.AtFirst());
        while (stack.canRedo())
            QVERIFY2(states.Replayed(editor, [&] { stack.redo(); }), qPrintable(states.Where()));
        QVERIFY(editor.Bytes() == last);

        for (int round = 0; round < 200; ++round) {
            // 0 undoes, 1 redoes, and 2 to 4 edit. An undo or redo that is not possible falls
            // through to an edit, so each round does something.
            const std::size_t choice = editor.PickBelow(5);
            if (choice == 0 && stack.canUndo())
                QVERIFY2(states.Replayed(editor, [&] { stack.undo(); }), qPrintable(states.Where()));
            else if (choice == 1 && stack.canRedo())
                QVERIFY2(states.Replayed(editor, [&] { stack.redo(); }), qPrintable(states.Where()));
            else {
                editor.Step();
                states.Took();
            }
            QVERIFY2(editor.StrayReference().isEmpty(), qPrintable(QStringLiteral("round %1").arg(round)));
        }
        editor.Doc().SetModifiedFlag(false);
    }

private:
    // The bytes at every place of the history, as the edits left them.
    class HistoryStates {
    public:
        HistoryStates(const CRandomEditor& editor, const QUndoStack& stack)
            : m_editor(editor)
            , m_stack(stack)
            , m_states{editor.Bytes()}
        {
        }
        // After an edit: a new step is a new place; what changed without one
        // (a window opened, an id drawn by a cancelled sheet) belongs to the
        // place the history stands at. An edit of two steps (add children,
        // then drag) passes a place whose bytes were not taken.
        void Took()
        {
            QCoreApplication::processEvents();
            // With no steps in the history there is only place 0, and what was recorded for later
            // places is dropped.
            if (m_stack.count() == 0)
                m_states.resize(1);
            const std::size_t at = std::size_t(m_stack.index());
            // The list is cut or extended to end at the present place when that is the end of the
            // history. With places 0 to 2 recorded, an edit of two steps leads to index 4: the
            // list grows to five, place 3 stays empty and place 4 is filled. While steps remain to
            // be redone, the places after this one are kept for them.
            if (at + 1 > m_states.size() || m_stack.index() == m_stack.count())
                m_states.resize(at + 1);
            m_states[at] = m_editor.Bytes();
        }
        // After an undo or a redo the bytes are those of the place reached,
        // unless the windows' listings made the history go.
        template <class Replay>
        bool Replayed(const CRandomEditor& editor, Replay replay)
        {
            replay();
            QCoreApplication::processEvents();
            // The history has gone, so there is nothing to compare with: the present bytes become
            // the new place 0.
            if (m_stack.count() == 0) {
                m_states = {editor.Bytes()};
                return true;
            }
            const std::size_t at = std::size_t(m_stack.index());
            if (at >= m_states.size())
                return false;
            // An empty entry marks a place passed within an edit. Its bytes are taken on this
            // first visit, which therefore passes, and later visits are held to them.
            if (m_states[at].empty())
                m_states[at] = editor.Bytes();
            return editor.Bytes() == m_states[at];
        }
        bool AtFirst() const { return m_stack.index() == 0; }
        // Read after a failed replay, so it names the place reached, as in "at 3 of 7", with the
        // text of the step that would be undone next.
        QString Where() const
        {
            return QStringLiteral("at %1 of %2 (%3)").arg(m_stack.index()).arg(m_stack.count()).arg(m_stack.undoText());
        }

    private:
        const CRandomEditor& m_editor;
        const QUndoStack& m_stack;
        // Entry i holds the document's bytes with the first i steps of the history done, so the
        // stack's index serves directly as the place.
        std::vector<std::vector<uint8_t>> m_states;
    };

    // A member, so that the folder lasts as long as the test object and outlives the application
    // of each test.
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(RandomEditingTest)
#include "RandomEditing_test.moc"
