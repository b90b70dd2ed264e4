#include "ui/modeltree/FMTreeClipboard.h"

#include "ui/testing/UiTest.h"

#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/document/FMDoc.h"
#include "core/testing/ModelBuilder.h"
#include "ui/framework/ChildFrame.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"
#include "ui/testing/ModelTreeWindow.h"

namespace {

// The program with two documents, each in its model-tree window. The first
// holds Root with Engine {Piston}, a group [1..1] {Manual} and a reference
// to the concept Wheel {Rim}; Engine has a note. The second holds Truck
// {Cab} and a concept Wheel of its own.
struct TwoDocuments {
    TwoDocuments()
    {
        ready = app.InitInstance({});
        app.OnFileNew();
        ready = ready && QTest::qWaitForWindowActive(&app.GetMainFrame());
        if (!ready)
            return;
        first = app.GetDocuments()[0].get();
        second = app.GetDocuments()[1].get();
        root = static_cast<CFMFeature*>(first->GetConcepts().front());
        engine = AddFeature(*first, root, "Engine");
        piston = AddFeature(*first, engine, "Piston");
        group = AddGroup(*first, root, CFMCardinality(1, 1));
        manual = AddFeature(*first, group, "Manual");
        wheel = AddConcept(*first, "Wheel");
        AddFeature(*first, wheel, "Rim");
        reference = AddReference(*first, root, wheel);
        note = AddAIItem<CTextualAIItem>(*first, "Note");
        CAIItemValueBinding binding(*note, *engine);
        binding.GetValue()->SetString("loud");
        binding.Commit();
        CFMFeature* truck = static_cast<CFMFeature*>(second->GetConcepts().front());
        truck->SetName("Truck");
        cab = AddFeature(*second, truck, "Cab");
        AddConcept(*second, "Wheel");
        for (CFMDoc* doc : {first, second}) {
            CFMDocUpdateContext context;
            context.m_bTreeChanged = true;
            context.m_bElementChanged = true;  // Truck was renamed
            doc->UpdateAllViews(context);
            app.GetUndoStack(*doc)->clear();
            View(*doc).SetMessageShower([this](QWidget*, const QString& text) { messages << text; });
            View(*doc).GetTreeCtrl()->expandAll();
        }
    }
    ~TwoDocuments()
    {
        for (const auto& doc : app.GetDocuments())
            doc->SetModifiedFlag(false);
    }

    CChildFrame& Frame(const CFMDoc& doc) const
    {
        for (QMdiSubWindow* window : app.GetMainFrame().mdiArea()->subWindowList())
            if (auto* frame = qobject_cast<CChildFrame*>(window))
                if (auto* view = qobject_cast<CFMMainView*>(frame->GetViewWidget());
                    view && view->GetDocument() == &doc)
                    return *frame;
        qFatal("no model-tree window");
    }
    CFMMainView& View(const CFMDoc& doc) const { return *qobject_cast<CFMMainView*>(Frame(doc).GetViewWidget()); }

    // The user clicks the element's row in its document's window.
    void Click(const CFMDoc& doc, const CFMElement* e)
    {
        app.GetMainFrame().mdiArea()->setActiveSubWindow(&Frame(doc));
        CFMMainViewTreeCtrl& tree = *View(doc).GetTreeCtrl();
        tree.setFocus();
        const QModelIndex row = Find(*View(doc).GetTreeModel(), e);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(row).center());
    }

    void Keys(const CFMDoc& doc, Qt::Key key)
    {
        QTest::keyClick(View(doc).GetTreeCtrl(), key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    QString Tree(const CFMDoc& doc) const { return Outline(*View(doc).GetTreeModel()); }

    CFMApp app;
    bool ready = false;
    CFMDoc* first = nullptr;
    CFMDoc* second = nullptr;
    CFMFeature* root = nullptr;
    CFMFeature* engine = nullptr;
    CFMFeature* piston = nullptr;
    CFMGroup* group = nullptr;
    CFMFeature* manual = nullptr;
    CFMFeature* wheel = nullptr;
    CFMFeatureReference* reference = nullptr;
    CTextualAIItem* note = nullptr;
    CFMFeature* cab = nullptr;
    QStringList messages;
};

// A drag of `from`'s row that the user lets go on `to`'s row, Ctrl held
// for a copy: the events the view gets when the pointer moves there and
// the button comes up. Offscreen no real drag runs, so the events are sent
// to the viewport as the platform's drag would send them, with the action
// it would give for the keys held. True when the view took the drop.
bool DragOnto(TwoDocuments& t, const CFMDoc& fromDoc, const CFMElement* from, const CFMDoc& toDoc, const CFMElement* to,
              bool bCopy, bool* pMoveAccepted = nullptr)
{
    CFMMainView& source = t.View(fromDoc);
    std::unique_ptr<QMimeData> data(source.GetTreeModel()->mimeData({Find(*source.GetTreeModel(), from)}));
    CFMMainViewTreeCtrl& tree = *t.View(toDoc).GetTreeCtrl();
    const QPoint at = tree.visualRect(Find(*t.View(toDoc).GetTreeModel(), to)).center();
    const Qt::KeyboardModifiers keys = bCopy ? Qt::ControlModifier : Qt::NoModifier;
    const Qt::DropAction action = bCopy ? Qt::CopyAction : Qt::MoveAction;
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, keys);
    enter.setDropAction(action);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, keys);
    move.setDropAction(action);
    QCoreApplication::sendEvent(tree.viewport(), &move);
    if (pMoveAccepted)
        *pMoveAccepted = move.isAccepted();
    QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, keys);
    drop.setDropAction(action);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

struct Edit {
    const char* name;
    std::function<void(TwoDocuments&)> run;
    bool bInSecond;  // the edit changes the second document
    QString tree;    // the changed document's tree afterwards
    QString step;    // the undo step's name
};

}  // namespace

class FMTreeClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    // Each edit by the keys or the mouse is one step, whose undo and redo
    // give the document's bytes before and after it.
    void editsAreStepsThatUndoToTheSameBytes_data()
    {
        QTest::addColumn<int>("edit");
        for (int i = 0; i < int(Edits().size()); ++i)
            QTest::newRow(Edits()[std::size_t(i)].name) << i;
    }

    void editsAreStepsThatUndoToTheSameBytes()
    {
        QFETCH(int, edit);
        const Edit& e = Edits()[std::size_t(edit)];
        TwoDocuments t;
        QVERIFY(t.ready);
        CFMDoc& changed = e.bInSecond ? *t.second : *t.first;
        const std::vector<uint8_t> before = changed.SaveToBytes();
        e.run(t);
        QCOMPARE(t.messages, QStringList());
        QCOMPARE(t.Tree(changed), e.tree);
        QUndoStack& stack = *t.app.GetUndoStack(changed);
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.undoText(), e.step);
        const std::vector<uint8_t> after = changed.SaveToBytes();
        stack.undo();
        QVERIFY(changed.SaveToBytes() == before);
        stack.redo();
        QVERIFY(changed.SaveToBytes() == after);
        QCOMPARE(t.Tree(changed), e.tree);
    }

    // What the rules refuse leaves the document as it was and says why.
    void refusedEditsSayWhyAndChangeNothing_data()
    {
        QTest::addColumn<int>("refusal");
        for (int i = 0; i < int(Refusals().size()); ++i)
            QTest::newRow(Refusals()[std::size_t(i)].name) << i;
    }

    void refusedEditsSayWhyAndChangeNothing()
    {
        QFETCH(int, refusal);
        const Refusal& r = Refusals()[std::size_t(refusal)];
        TwoDocuments t;
        QVERIFY(t.ready);
        const std::vector<uint8_t> before = t.first->SaveToBytes();
        r.run(t);
        QCOMPARE(t.messages.size(), 1);
        QVERIFY2(t.messages.front().startsWith(r.message), qPrintable(t.messages.front()));
        QVERIFY(t.first->SaveToBytes() == before);
        QCOMPARE(t.app.GetUndoStack(*t.first)->count(), 0);
    }

    // Cut and Copy want a selected row, Paste a subtree on the Clipboard;
    // the Edit menu's entries follow the active window's.
    void commandsFollowTheSelectionAndTheClipboard()
    {
        TwoDocuments t;
        QVERIFY(t.ready);
        CMainFrame& frame = t.app.GetMainFrame();
        CFMTreeClipboard& clipboard = t.View(*t.first).GetClipboard();
        auto enabled = [&](int id) {
            return QStringLiteral("%1%2").arg(clipboard.Action(id)->isEnabled()).arg(frame.Action(id)->isEnabled());
        };
        QGuiApplication::clipboard()->setText(QStringLiteral("Engine"));
        t.app.GetMainFrame().mdiArea()->setActiveSubWindow(&t.Frame(*t.first));
        t.View(*t.first).GetTreeCtrl()->selectionModel()->clear();
        for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
            QCOMPARE(enabled(id), QStringLiteral("00"));
        t.Click(*t.first, t.engine);
        QCOMPARE(enabled(ID_EDIT_COPY), QStringLiteral("11"));
        QCOMPARE(enabled(ID_EDIT_PASTE), QStringLiteral("00"));
        t.Keys(*t.first, Qt::Key_C);
        QCOMPARE(enabled(ID_EDIT_PASTE), QStringLiteral("11"));
        QCOMPARE(t.messages, QStringList());
    }

    // A closed window lives on until the event loop frees it, let go by its
    // document and still told of the clipboard: its rows must not be read,
    // they may name elements freed since (the sanitizer run sees it).
    void aClosedWindowLeavesItsRowsAlone()
    {
        TwoDocuments t;
        QVERIFY(t.ready);
        t.app.OpenNewWindow(t.Frame(*t.first));
        auto* closing = qobject_cast<CChildFrame*>(t.app.GetMainFrame().mdiArea()->activeSubWindow());
        QVERIFY(closing && closing != &t.Frame(*t.first));
        auto* view = qobject_cast<CFMMainView*>(closing->GetViewWidget());
        view->GetTreeCtrl()->expandAll();
        view->GetTreeCtrl()->setCurrentIndex(Find(*view->GetTreeModel(), t.piston));
        QVERIFY(view->GetClipboard().Action(ID_EDIT_COPY)->isEnabled());
        closing->close();
        t.first->DeleteElement(t.piston, false);
        QGuiApplication::clipboard()->setText(QStringLiteral("Piston"));
        QVERIFY(!view->GetClipboard().Action(ID_EDIT_COPY)->isEnabled());
    }

    // A drag the rules refuse is not taken where it hovers (the no-drop
    // cursor).
    void dragsTheRulesRefuseAreNotTaken()
    {
        TwoDocuments t;
        QVERIFY(t.ready);
        const std::vector<uint8_t> before = t.first->SaveToBytes();
        bool bTaken = true;
        QVERIFY(!DragOnto(t, *t.first, t.engine, *t.first, t.piston, false, &bTaken));
        QVERIFY(!bTaken);  // into its own subtree
        QVERIFY(!DragOnto(t, *t.first, t.piston, *t.first, t.reference, false, &bTaken));
        QVERIFY(!bTaken);  // below a reference
        QVERIFY(!DragOnto(t, *t.first, t.wheel, *t.first, t.engine, false, &bTaken));
        QVERIFY(!bTaken);  // a concept stays one
        QVERIFY(!DragOnto(t, *t.first, t.piston, *t.first, t.engine, false, &bTaken));
        QVERIFY(!bTaken);  // it stands there already
        QVERIFY(t.first->SaveToBytes() == before);
        // A drop that comes all the same says why; one where the subtree
        // stands already says nothing.
        QCOMPARE(t.messages, QStringList({LoadString(kIdsMoveIntoOwnSubtree), LoadString(kIdsInsertUnderMirror),
                                          LoadString(kIdsConceptStaysConcept)}));
    }

private:
    static const std::vector<Edit>& Edits()
    {
        static const std::vector<Edit> edits = {
            {"copy and paste beside it",
             [](TwoDocuments& t) {
                 t.Click(*t.first, t.engine);
                 t.Keys(*t.first, Qt::Key_C);
                 t.Click(*t.first, t.root);
                 t.Keys(*t.first, Qt::Key_V);
             },
             false, QStringLiteral("Root{[1..1]{Manual},Engine{Piston},Engine 2{Piston},Wheel (R)},Wheel{Rim}"),
             QStringLiteral("Paste 'Engine 2'")},
            {"cut",
             [](TwoDocuments& t) {
                 t.Click(*t.first, t.engine);
                 t.Keys(*t.first, Qt::Key_X);
             },
             false, QStringLiteral("Root{[1..1]{Manual},Wheel (R)},Wheel{Rim}"), QStringLiteral("Cut 'Engine'")},
            {"paste into another document",
             [](TwoDocuments& t) {
                 t.Click(*t.first, t.root);
                 t.Keys(*t.first, Qt::Key_C);
                 t.Click(*t.second, t.cab);
                 t.Keys(*t.second, Qt::Key_V);
             },
             true, QStringLiteral("Root{[1..1]{Manual},Engine{Piston},Wheel (R)},Truck{Cab},Wheel"),
             QStringLiteral("Paste 'Root'")},
            {"drag onto another row",
             [](TwoDocuments& t) { QVERIFY(DragOnto(t, *t.first, t.piston, *t.first, t.manual, false)); }, false,
             QStringLiteral("Root{[1..1]{Manual{Piston}},Engine,Wheel (R)},Wheel{Rim}"),
             QStringLiteral("Move 'Piston'")},
            {"drag with Ctrl",
             [](TwoDocuments& t) { QVERIFY(DragOnto(t, *t.first, t.engine, *t.first, t.manual, true)); }, false,
             QStringLiteral("Root{[1..1]{Manual{Engine{Piston}}},Engine{Piston},Wheel (R)},Wheel{Rim}"),
             QStringLiteral("Paste 'Engine'")},
            {"drag into another document",
             [](TwoDocuments& t) { QVERIFY(DragOnto(t, *t.first, t.group, *t.second, t.cab, false)); }, true,
             QStringLiteral("Truck{Cab{[1..1]{Manual}}},Wheel"), QStringLiteral("Paste '[1..1]'")},
        };
        return edits;
    }

    struct Refusal {
        const char* name;
        std::function<void(TwoDocuments&)> run;
        QString message;
    };

    static const std::vector<Refusal>& Refusals()
    {
        static const std::vector<Refusal> refusals = {
            {"paste below a reference",
             [](TwoDocuments& t) {
                 t.Click(*t.first, t.piston);
                 t.Keys(*t.first, Qt::Key_C);
                 t.Click(*t.first, t.reference);
                 t.Keys(*t.first, Qt::Key_V);
             },
             LoadString(kIdsInsertUnderMirror)},
            {"paste a reference into its own concept",
             [](TwoDocuments& t) {
                 t.Click(*t.first, t.reference);
                 t.Keys(*t.first, Qt::Key_C);
                 t.Click(*t.first, t.wheel);
                 t.Keys(*t.first, Qt::Key_V);
             },
             LoadString(kIdsReferenceLoop)},
            {"paste a reference beside one to its concept",
             [](TwoDocuments& t) {
                 t.Click(*t.first, t.reference);
                 t.Keys(*t.first, Qt::Key_C);
                 t.Click(*t.first, t.root);
                 t.Keys(*t.first, Qt::Key_V);
             },
             LoadString(kIdsDuplicateFeatureName)},
            {"paste damaged bytes",
             [](TwoDocuments& t) {
                 auto* data = new QMimeData;
                 data->setData(QString::fromLatin1(CFMTreeClipboard::kMimeType), QByteArray("\x01\x00", 2));
                 QGuiApplication::clipboard()->setMimeData(data);
                 t.Click(*t.first, t.root);
                 t.Keys(*t.first, Qt::Key_V);
             },
             LoadString(kIdsDamagedClip).section(QLatin1Char('%'), 0, 0)},
        };
        return refusals;
    }

    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(FMTreeClipboardTest)
#include "FMTreeClipboard_test.moc"
