/*
 * Runs the model-tree commands as a user would, by actions, keys and mouse, and compares the
 * document, the tree's outline, the hints and the messages afterwards. CommandWindow joins a small
 * model, a recording host and a shown window, and replaces the sheet runner by one that lets
 * `fill` enter values and then confirms; an empty `fill` stands for Cancel. Elements a test adds
 * directly reach the tree through CommandWindow::Select, which also empties the hint log, so a
 * test selects first, runs the command next and checks last. Each test, and each round of a loop
 * over cases, builds its own window.
 */
#include "ui/modeltree/FMMainViewCommands.h"

#include "ui/testing/ModelTreeWindow.h"
#include "ui/testing/TestModel.h"
#include "ui/testing/UiTest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDocHost.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/instances/FMMainInstanceView.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"
#include "ui/testing/PropertyPageTestFixture.h"

namespace {

// Must equal the text RequireSelection shows letter for letter, since whole messages are compared.
const QString kNoSelection = QStringLiteral("You must select en element.");

// Records the window operations the commands ask of the program.
class CRecordingHost : public CFMDocHost {
public:
    // The empty overrides in this class only complete the interface; the tests look at the three
    // lists below.
    void OnDocumentUpdate(CFMDoc&, CFMDocUpdateContext&) override {}
    void OpenDiagram(CFMDoc&, CFDDiagram* diagram) override { openedDiagrams.push_back(diagram); }
    void OpenInstance(CFMDoc&, int instanceId) override { openedInstances.push_back(instanceId); }
    void OpenConstraintSet(CFMDoc&, CConstraint* set) override { openedSets.push_back(set); }
    void CheckConstraintSetSyntax(CFMDoc&, CConstraint*) override {}
    void CheckInstance(CFMDoc&, int) override {}
    void RunAIItemsDialog(CFMDoc&) override {}

    // Each request is appended, even for the same object, so opening one diagram twice gives two
    // entries. The pointers belong to the document.
    std::vector<CFDDiagram*> openedDiagrams;
    std::vector<int> openedInstances;
    std::vector<CConstraint*> openedSets;
};

// What the user does on a sheet: fill its start page, then OK. A refused OK
// is followed by Cancel, as a user who gives up would do.
using SheetFiller = std::function<void(CDynamicPropertySheet& sheet)>;

// A model-tree window whose sheets are filled by the test and whose messages
// are written down instead of shown.
struct CommandWindow : TestModel {
    CommandWindow()
    {
        doc.SetHost(&host);
        // Cleared once the base has built its model, so that IsModified() later tells only what
        // the test did.
        doc.SetModifiedFlag(false);
        window = std::make_unique<ShownView>(doc);
        doc.AddView(&hints);
        // This lambda and the next capture `this`, so a CommandWindow must stay where it was
        // built.
        Commands().SetSheetRunner([this](CDynamicPropertySheet& sheet) { return RunSheet(sheet); });
        window->view.SetMessageShower([this](QWidget*, const QString& text) { messages << text; });
    }

    // The log is a member and goes before `doc`, which belongs to the base. It has to leave the
    // document's views first, or the document would keep a pointer to a destroyed view.
    ~CommandWindow() { doc.RemoveView(&hints); }

    CFMMainViewCommands& Commands() const { return window->view.GetCommands(); }
    // The model built after the window opened is brought into the tree
    // first; the hints heard so far are forgotten.
    void Select(const CFMElement* e)
    {
        CFMDocUpdateContext context;
        context.m_bTreeChanged = true;
        doc.UpdateAllViews(context);
        // Cleared after the update, because the log hears that update too.
        hints.hints.clear();
        ::Select(*window, e);
    }
    // clear() drops the current index along with the selection; clearSelection() would leave the
    // current row in place.
    void Deselect() const { window->Tree().selectionModel()->clear(); }
    // Going through the action also tests the table that ties ids to handlers.
    void Run(int id) { Commands().Action(id)->trigger(); }

    bool RunSheet(CDynamicPropertySheet& sheet)
    {
        // Counted before the outcome is known, so cancelled and refused sheets count as well.
        ++sheetsShown;
        captions << sheet.windowTitle();
        // Every command makes a new sheet, so its messages have to be redirected each time, before
        // Confirm can refuse.
        sheet.SetMessageShower([this](QWidget*, const QString& text) { sheetMessages << text; });
        // show() returns at once, where exec() would wait for a user.
        sheet.show();
        if (!fill)
            return false;
        fill(sheet);
        return sheet.Confirm();
    }

    // Fills the named line edit of the sheet's current page.
    static void Type(CDynamicPropertySheet& sheet, const char* field, const QString& text)
    {
        // The sheet is searched by object name through all levels. A field of a later page is
        // typed into after SetActivePage, as the cancelled reference test does.
        auto* edit = sheet.findChild<QLineEdit*>(QLatin1String(field));
        // A failed check leaves only this function: the test is marked as failed, but the caller
        // goes on and confirms the sheet.
        QVERIFY2(edit, field);
        edit->setText(text);
    }

    static SheetFiller Named(const QString& name, const char* field = "featureName")
    {
        // The name is copied, but `field` is kept as a bare pointer until the sheet runs, so it
        // must be a string literal or live as long.
        return [name, field](CDynamicPropertySheet& sheet) { Type(sheet, field, name); };
    }

    CRecordingHost host;
    std::unique_ptr<ShownView> window;
    CHintLog hints;
    // Stays set until it is replaced, so a second command on the same window fills its sheet the
    // same way.
    SheetFiller fill;
    QStringList messages;
    QStringList sheetMessages;
    QStringList captions;
    int sheetsShown = 0;
};

bool ChooseConcept(CDynamicPropertySheet& sheet, const QString& name)
{
    auto* list = sheet.findChild<QTreeWidget*>(QStringLiteral("modelConcepts"));
    // False when the sheet has no concept list, so a caller's QVERIFY fails there instead of
    // following a null pointer.
    return list && pagetest::ChooseConcept(list, name);
}

// Gives the names in the order the parent stores them. The outline of the tree cannot show that
// order, since its rows are sorted.
std::vector<std::string> ChildNames(CFMElement* e)
{
    std::vector<std::string> names;
    for (CFMElement* child : e->GetOwnChildren())
        names.push_back(child->Name());
    return names;
}

// The windows beside the one that gives a command: a second model-tree
// window and an instance window of the concept, on the same document. They
// learn of an insertion only from the hint it sends.
struct OtherWindows {
    OtherWindows(CFMDoc& doc, CFMElement* concept_) : tree(doc)
    {
        // The instance item has to exist first, as the view is told its id. The view then joins
        // the document, gets its initial update and only after that its instance.
        CIsInSpecializationAIItem* item = AddInstance(doc, "", concept_);
        doc.AddView(&instance);
        instance.OnInitialUpdate();
        instance.SetInstance(item->GetId());
    }

    // The model-tree window comes first and the instance window second; the expected lists keep
    // this order.
    QStringList Outlines() const { return {Outline(tree.Model()), Outline(*instance.GetTreeModel())}; }

    ShownView tree;
    CFMMainInstanceView instance;
};

}  // namespace

class FMMainViewCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // The toolbar and the popup offer the commands in one order, each with
    // its prompt for the status bar.
    void toolbarAndPopupListTheCommandsInOrder()
    {
        CommandWindow w;
        // Separators are written as a bar, so one comparison covers the texts, their order and the
        // grouping.
        QStringList bar;
        for (QAction* action : w.Commands().ToolBarActions())
            bar << (action ? action->text() : QStringLiteral("|"));
        QCOMPARE(bar.join(QLatin1Char(',')),
                 QStringLiteral("Insert concept,Insert feature,Insert group,Insert reference,Delete,|,"
                                "Create/Open diagram,Create Instance,Create constraint set,|,Properties"));
        QStringList popup;
        for (QAction* action : w.Commands().PopupMenu()->actions())
            popup << (action->isSeparator() ? QStringLiteral("|") : action->text());
        // After the toolbar's entries the popup holds six more, separators included, which the
        // commands' constructor does not add.
        QCOMPARE(popup, bar + QStringList({"|", "Cu&t", "&Copy", "&Paste", "|", "Expand Subtree"}));
        QCOMPARE(w.Commands().Action(ID_MODEL_INSERT_FEATURE)->statusTip(),
                 QStringLiteral("Inserts new feature under selected element"));
        QVERIFY(!w.Commands().Action(ID_MODEL_DELETE)->icon().isNull());

        // A right click shows the popup at the pointer.
        QTest::mousePress(w.window->Tree().viewport(), Qt::RightButton, {}, QPoint(20, 8));
        // The window records the popup instead of running it, as a real menu would wait for the
        // user.
        QCOMPARE(w.window->popups.size(), std::size_t(1));
    }

    // Without a selection the commands that need one say so and change
    // nothing; "Create/Open diagram" does nothing and says nothing.
    void commandsWithoutSelectionShowTheMessage()
    {
        for (int id :
             {ID_MODEL_INSERT_FEATURE, ID_MODEL_INSERT_GROUP, ID_MODEL_INSERT_REFERENCE, ID_MODEL_DELETE,
              ID_MODEL_PROPERTIES, ID_MODEL_CREATE_INSTANCE, ID_MODEL_CREATE_CONSTRAINT_SET, ID_MODEL_DIAGRAM}) {
            CommandWindow w;
            w.Deselect();
            // Counted after the selection is gone and just before the command, so a difference can
            // only come from the command.
            const std::size_t elements = w.doc.GetElements().size();
            const std::size_t diagrams = w.doc.GetDiagrams().size();
            w.Run(id);
            const QStringList expected = id == ID_MODEL_DIAGRAM ? QStringList() : QStringList{kNoSelection};
            QCOMPARE(w.messages, expected);
            QCOMPARE(w.sheetsShown, 0);
            QCOMPARE(w.doc.GetElements().size(), elements);
            QVERIFY(w.doc.GetAIItems().empty() && w.doc.GetConstraintSets().empty());
            QCOMPARE(w.doc.GetDiagrams().size(), diagrams);
            // Catches a change that would leave all the counts above alone.
            QVERIFY(!w.doc.IsModified());
        }
    }

    // A new feature goes first among its parent's children; the tree shows
    // siblings sorted.
    void insertFeatureOnOkAddsItFirstUnderTheSelection()
    {
        CommandWindow w;
        w.Select(w.root);
        w.fill = CommandWindow::Named(QStringLiteral("Wheel"));
        w.Run(ID_MODEL_INSERT_FEATURE);
        // The first insertion moved the selection to Wheel. Without selecting the root again, Axle
        // would become a child of Wheel.
        w.Select(w.root);
        w.fill = CommandWindow::Named(QStringLiteral("Axle"));
        w.Run(ID_MODEL_INSERT_FEATURE);

        QCOMPARE(w.captions,
                 (QStringList{QStringLiteral("Model element properties"), QStringLiteral("Model element properties")}));
        // Wheel was inserted first and Axle second, so Axle in front shows that a new child is put
        // before the older ones.
        QCOMPARE(ChildNames(w.root), (std::vector<std::string>{"Axle", "Wheel"}));
        CFMElement* axle = w.root->GetOwnChildren().front();
        QCOMPARE(axle->GetParent(), static_cast<CFMElement*>(w.root));
        // OnInsertFeature sets no cardinality, so this is the value a feature has when the user
        // leaves it alone.
        QCOMPARE(axle->GetCardinality()->ToString(), std::string("[0..1]"));
        QVERIFY(w.doc.GetElements().Contains(axle));
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bTreeChanged));
        QVERIFY(w.doc.IsModified());
        QCOMPARE(Outline(w.window->Model()), QStringLiteral("Root{Axle,Wheel}"));
        // The new row is selected, its parent opened.
        QCOMPARE(w.window->view.GetSelectedElement(), axle);
        QVERIFY(w.window->Tree().isExpanded(Find(w.window->Model(), w.root)));
    }

    // A refused page keeps the sheet open and nothing changes; Cancel then
    // leaves the document as it was.
    void refusedOrCancelledSheetsLeaveTheDocumentAsItWas()
    {
        struct Case {
            int command;
            const char* field;
            const char* text;  // null: the user cancels at once
            QString message;
        };
        // Insert reference is missing here because its Cancel has more to take back;
        // cancelledInsertReferenceLeavesNothingBehind covers it.
        const Case cases[] = {
            {ID_MODEL_INSERT_FEATURE, "featureName", "Bad_name", LoadString(kIdsInvalidFeatureName)},
            {ID_MODEL_INSERT_FEATURE, "featureName", "Root", LoadString(kIdsDuplicateFeatureName)},
            {ID_MODEL_INSERT_FEATURE, nullptr, nullptr, {}},
            {ID_MODEL_INSERT_CONCEPT, "featureName", "Root", LoadString(kIdsDuplicateFeatureName)},
            {ID_MODEL_INSERT_CONCEPT, nullptr, nullptr, {}},
            {ID_MODEL_CREATE_CONSTRAINT_SET, "constraintSetName", "", LoadString(kIdsInvalidConstraintSetName)},
            {ID_MODEL_CREATE_CONSTRAINT_SET, nullptr, nullptr, {}},
        };
        for (const Case& k : cases) {
            CommandWindow w;
            // A child with the concept's own name serves two cases: a new feature "Root" meets
            // this sibling, and a new concept "Root" meets the existing concept.
            w.AddFeature(w.root, "Root");
            w.doc.SetModifiedFlag(false);
            w.Select(w.root);
            const std::size_t elements = w.doc.GetElements().size();
            // Without a field `fill` stays empty, and RunSheet answers as if the user had pressed
            // Cancel.
            if (k.field)
                w.fill = CommandWindow::Named(QString::fromLatin1(k.text), k.field);
            w.Run(k.command);
            // Exactly one sheet: a refused OK must not make the command open another.
            QCOMPARE(w.sheetsShown, 1);
            QCOMPARE(w.sheetMessages, k.message.isEmpty() ? QStringList() : QStringList{k.message});
            QCOMPARE(w.doc.GetElements().size(), elements);
            // The one child is the "Root" added above, so nothing has joined it.
            QCOMPARE(w.root->GetOwnChildren().size(), std::size_t(1));
            QVERIFY(w.doc.GetConstraintSets().empty());
            QVERIFY(!w.doc.IsModified());
        }
    }

    void insertConceptAddsATopLevelConceptAndAnnouncesIt()
    {
        CommandWindow w;
        // Shows that this command, unlike the other insertions, works without a selection.
        w.Deselect();
        w.fill = CommandWindow::Named(QStringLiteral("Engine"));
        w.Run(ID_MODEL_INSERT_CONCEPT);
        QCOMPARE(w.doc.GetConcepts().size(), std::size_t(2));
        // Picks whichever of the two concepts is not the root, so the test does not depend on
        // where the document puts a new one.
        CFMElement* engine =
            w.doc.GetConcepts().front() == w.root ? w.doc.GetConcepts().back() : w.doc.GetConcepts().front();
        QCOMPARE(engine->Name(), std::string("Engine"));
        QCOMPARE(engine->GetParent(), nullptr);
        // The value OnInsertConcept sets itself, unlike the [0..1] of a new feature.
        QCOMPARE(engine->GetCardinality()->ToString(), std::string("[1..1]"));
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bConceptsChanged));
        // Inserting a concept makes no diagram; the diagram command creates it on first use.
        QVERIFY(!w.doc.FindDiagram(engine, nullptr));
        QCOMPARE(Rows(w.window->Model()), (QStringList{QStringLiteral("Engine"), QStringLiteral("Root")}));
    }

    // Groups need no sheet; any element may take one, a group included.
    void insertGroupAddsAnOptionalGroupAtOnce()
    {
        CommandWindow w;
        // The outer group is [1..1] and a new one [0..1], so the outline, which shows groups by
        // cardinality, tells them apart.
        CFMGroup* outer = w.AddGroup(w.root, CFMCardinality(1, 1));
        // Opened before the command runs, so the other windows can show the new group only if its
        // hint reached them.
        OtherWindows others(w.doc, w.root);
        w.Select(outer);
        w.Run(ID_MODEL_INSERT_GROUP);
        QCOMPARE(w.sheetsShown, 0);
        QCOMPARE(outer->GetOwnChildren().size(), std::size_t(1));
        CFMElement* inner = outer->GetOwnChildren().front();
        // QCOMPARE needs both sides to have the same type, hence the int around the enumerator.
        QCOMPARE(inner->GetElementType(), int(kElementGroup));
        QCOMPARE(inner->GetCardinality()->ToString(), std::string("[0..1]"));
        QVERIFY(w.doc.GetElements().Contains(inner));
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bTreeChanged));
        const QString outline = QStringLiteral("Root{[1..1]{[0..1]}}");
        QCOMPARE(Outline(w.window->Model()), outline);
        QCOMPARE(others.Outlines(), (QStringList{outline, outline}));
    }

    void insertReferenceLinksTheChosenConcept()
    {
        CommandWindow w;
        CFMFeature* engine = w.AddConcept("Engine");
        // The child gives the mirror something to hold: with Piston below Engine, the new
        // reference must list exactly one child.
        w.AddFeature(engine, "Piston");
        OtherWindows others(w.doc, w.root);
        w.Select(w.root);
        // No name is typed here; choosing the concept is all the reference's sheet needs.
        w.fill = [](CDynamicPropertySheet& sheet) { QVERIFY(ChooseConcept(sheet, QStringLiteral("Engine"))); };
        w.Run(ID_MODEL_INSERT_REFERENCE);
        QCOMPARE(w.root->GetOwnChildren().size(), std::size_t(1));
        auto* reference = static_cast<CFMFeatureReference*>(w.root->GetOwnChildren().front());
        QCOMPARE(reference->GetElementType(), int(kElementReference));
        QCOMPARE(reference->GetReferencedConcept(), static_cast<CFMElement*>(engine));
        QVERIFY(w.doc.GetElements().Contains(reference));
        QCOMPARE(reference->GetChildren().size(), std::size_t(1));
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bTreeChanged));
        // The instance window lists the reference's mirror too: its rows are
        // occurrences with counts of their own.
        const QString outline = QStringLiteral("Engine{Piston},Root{Engine (R)}");
        // The model tree keeps the reference as a leaf, so Piston appears only below Engine
        // itself.
        QCOMPARE(Outline(w.window->Model()), outline);
        QCOMPARE(others.Outlines(), (QStringList{outline, QStringLiteral("Root{Engine (R){Piston}}")}));
    }

    // Choosing the concept registers its mirror at once; a sheet refused on
    // its other page and then cancelled takes all of it back.
    void cancelledInsertReferenceLeavesNothingBehind()
    {
        CommandWindow w;
        CFMFeature* engine = w.AddConcept("Engine");
        w.AddFeature(engine, "Piston");
        w.AddFeature(engine, "Valve");
        w.doc.SetModifiedFlag(false);
        // Counted before the sheet opens, so a proxy left behind by the cancelled choice would
        // show up in the comparison.
        const std::size_t elements = w.doc.GetElements().size();
        w.Select(w.root);
        // The choice on the first page takes effect at once. The letter typed on the second page
        // is no number, so OK is refused and the runner answers false, which the command treats as
        // Cancel.
        w.fill = [](CDynamicPropertySheet& sheet) {
            QVERIFY(ChooseConcept(sheet, QStringLiteral("Engine")));
            sheet.SetActivePage(1);
            CommandWindow::Type(sheet, "featureMinimum", QStringLiteral("x"));
        };
        w.Run(ID_MODEL_INSERT_REFERENCE);
        QCOMPARE(w.sheetMessages, QStringList{LoadString(kIdsInvalidCardinality)});
        QCOMPARE(w.doc.GetElements().size(), elements);
        QVERIFY(w.root->GetOwnChildren().empty());
        // The concept's side of the link is checked too, since a proxy still listed here would
        // belong to a reference that is gone.
        QVERIFY(engine->GetProxies().empty());
        QVERIFY(!w.doc.IsModified());
    }

    // A reference's children mirror its concept: nothing may be inserted
    // there, since the next listing would drop it.
    void nothingIsInsertedBelowAReference()
    {
        for (int id : {ID_MODEL_INSERT_FEATURE, ID_MODEL_INSERT_GROUP, ID_MODEL_INSERT_REFERENCE}) {
            CommandWindow w;
            CFMFeature* engine = w.AddConcept("Engine");
            CFMFeatureReference* reference = w.AddReference(w.root, engine);
            w.doc.SetModifiedFlag(false);
            w.Select(reference);
            // No sheet is expected, but if one did open it would be filled and confirmed, and the
            // wrong insertion would then show below.
            w.fill = CommandWindow::Named(QStringLiteral("Extra"));
            w.Run(id);
            QCOMPARE(w.messages, QStringList{LoadString(kIdsInsertUnderMirror)});
            QCOMPARE(w.sheetsShown, 0);
            // Engine has no children, so the mirror is empty as well and any entry here would be
            // an inserted one.
            QVERIFY(reference->GetChildren().empty());
            QVERIFY(!w.doc.IsModified());
        }
    }

    void deleteAnnouncesConceptsOnlyForAConcept()
    {
        CommandWindow w;
        CFMFeature* engine = w.AddConcept("Engine");
        CFMFeature* piston = w.AddFeature(engine, "Piston");
        w.AddReference(w.root, engine);
        w.Select(piston);
        w.Run(ID_MODEL_DELETE);
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bTreeChanged));
        // Piston has a parent, so OnDelete sets no second flag.
        QVERIFY(!w.hints.Heard(&CFMDocUpdateContext::m_bConceptsChanged));
        QVERIFY(engine->GetOwnChildren().empty());

        // Starts the second half with an empty log, so the tree hint of the first deletion cannot
        // count for it.
        w.hints.hints.clear();
        w.Select(engine);
        w.Run(ID_MODEL_DELETE);
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bConceptsChanged));
        QCOMPARE(w.doc.GetConcepts().size(), std::size_t(1));
        // The reference to the deleted concept went with it.
        QVERIFY(w.root->GetOwnChildren().empty());
        QCOMPARE(Outline(w.window->Model()), QStringLiteral("Root"));
    }

    // The deleted element's diagram goes in the middle of the deletion, and
    // its hint reaches a window whose selected row stands for a child that
    // is freed already: that window must not read the row before its tree
    // is in step again.
    void deletingWithADiagramLeavesOtherWindowsSound()
    {
        CommandWindow w;
        CFMFeature* body = w.AddFeature(w.root, "Body");
        CFMFeature* door = w.AddFeature(body, "Door");
        // Only with a diagram on Body does the deletion send a hint while it is still under way.
        w.doc.CreateDiagram(body);
        w.Select(body);
        ShownView other(w.doc);
        // The plain helper is enough here: this window opened after the model was complete and
        // needs no update first.
        Select(other, door);
        // Makes sure the setup holds: the other window has to sit on Door, which is deleted along
        // with Body, for the test to mean anything.
        QCOMPARE(other.view.GetSelectedElement(), static_cast<CFMElement*>(door));

        w.Run(ID_MODEL_DELETE);
        QCOMPARE(Outline(other.Model()), QStringLiteral("Root"));
        // Whether the other window now has no selection or has moved to Root, the action must be
        // enabled, so its state was worked out again from the new tree.
        QVERIFY(other.view.GetCommands().Action(ID_MODEL_DIAGRAM)->isEnabled());
    }

    void propertiesAnnounceTheElementWhateverTheSheetSays()
    {
        for (bool bConfirm : {true, false}) {
            CommandWindow w;
            CFMFeature* wheel = w.AddFeature(w.root, "Wheel");
            w.doc.SetModifiedFlag(false);
            w.Select(wheel);
            if (bConfirm)
                w.fill = CommandWindow::Named(QStringLiteral("Tyre"));
            // In the second round `fill` is empty, so this sheet is cancelled.
            w.Run(ID_MODEL_PROPERTIES);
            QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bElementChanged));
            QCOMPARE(wheel->Name(), std::string(bConfirm ? "Tyre" : "Wheel"));
            // A cancelled sheet still sends the hint but must not mark the document as changed.
            QCOMPARE(w.doc.IsModified(), bConfirm);
        }
    }

    // Offered for features and for no selection; the first use makes the
    // diagram, the second opens another window on it.
    void diagramCommandCreatesOnceAndOpensEachTime()
    {
        CommandWindow w;
        CFMGroup* group = w.AddGroup(w.root, CFMCardinality(1, 1));
        CFMFeature* engine = w.AddConcept("Engine");
        CFMFeatureReference* reference = w.AddReference(w.root, engine);
        QAction* diagram = w.Commands().Action(ID_MODEL_DIAGRAM);
        // The type is spelled out so that the three different pointer types all become
        // CFMElement*.
        for (const auto& [element, bEnabled] :
             std::vector<std::pair<CFMElement*, bool>>{{group, false}, {reference, false}, {w.root, true}}) {
            w.Select(element);
            // No popup is opened in between, so the selection alone must have updated the action.
            QCOMPARE(diagram->isEnabled(), bEnabled);
        }
        w.Deselect();
        QVERIFY(diagram->isEnabled());

        // Compared as a difference, so the test does not depend on how many diagrams the model
        // starts with.
        const std::size_t diagrams = w.doc.GetDiagrams().size();
        w.Select(w.AddFeature(w.root, "Wheel"));
        w.Run(ID_MODEL_DIAGRAM);
        w.Run(ID_MODEL_DIAGRAM);
        QCOMPARE(w.doc.GetDiagrams().size(), diagrams + 1);
        // The newest child stands first, so front() is Wheel and not the group or the reference
        // added earlier.
        CFDDiagram* made = w.doc.FindDiagram(w.root->GetOwnChildren().front(), nullptr);
        QCOMPARE(w.host.openedDiagrams, (std::vector<CFDDiagram*>{made, made}));
    }

    // Only a concept gets an instance; the id is spent even on Cancel.
    void createInstanceForAConcept()
    {
        CommandWindow w;
        CFMFeature* wheel = w.AddFeature(w.root, "Wheel");
        w.Select(wheel);
        w.Run(ID_MODEL_CREATE_INSTANCE);
        // Wheel is a feature below a concept, so the command ends before its sheet, and without a
        // message, since something was selected.
        QCOMPARE(w.sheetsShown, 0);
        QVERIFY(w.messages.isEmpty());

        w.Select(w.root);
        // Read before both tries: the cancelled one takes the next id and the confirmed one the id
        // after it, which is the `before + 2` checked below.
        const int32_t before = w.doc.GetLastId();
        w.Run(ID_MODEL_CREATE_INSTANCE);  // cancelled
        QVERIFY(w.doc.GetAIItems().empty());
        QCOMPARE(w.captions, QStringList{QStringLiteral("Instance AI Item properties")});

        w.fill = CommandWindow::Named(QStringLiteral("Basic"), "aiItemName");
        w.Run(ID_MODEL_CREATE_INSTANCE);
        QCOMPARE(w.doc.GetAIItems().size(), std::size_t(1));
        auto* instance = static_cast<CIsInSpecializationAIItem*>(w.doc.GetAIItems().front());
        QVERIFY(instance->IsInstanceItem());
        QCOMPARE(instance->Name(), std::string("Basic"));
        QCOMPARE(instance->GetId(), before + 2);
        QCOMPARE(instance->GetConcept(), static_cast<CFMElement*>(w.root));
        // Giving the instance its concept must also give it a value for Wheel, which lies below
        // that concept.
        QVERIFY(instance->FindValueOf(wheel));
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bInstancesChanged));
        // A single entry, so the cancelled try opened no window.
        QCOMPARE(w.host.openedInstances, std::vector<int>{instance->GetId()});
    }

    void createConstraintSetForAConcept()
    {
        CommandWindow w;
        w.Select(w.root);
        w.fill = CommandWindow::Named(QStringLiteral("Rules"), "constraintSetName");
        w.Run(ID_MODEL_CREATE_CONSTRAINT_SET);
        QCOMPARE(w.captions, QStringList{QStringLiteral("Constraint set properties")});
        QCOMPARE(w.doc.GetConstraintSets().size(), std::size_t(1));
        CConstraint* set = w.doc.GetConstraintSets().front();
        QCOMPARE(set->GetName(), std::string("Rules"));
        // The concept is not entered on the sheet; the command sets it from the selection after
        // the sheet is accepted.
        QCOMPARE(set->GetConcept(), w.root);
        QCOMPARE(w.host.openedSets, std::vector<CConstraint*>{set});
        // One hint carries this flag and the next, through the two arguments of Announce.
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bDiagramsChanged));
        QVERIFY(w.hints.Heard(&CFMDocUpdateContext::m_bConceptsChanged));
    }

    // The real sheet runs modally; the user types a name and presses OK.
    void insertFeatureThroughTheModalSheet()
    {
        CommandWindow w;
        // Puts the modal runner back in place of the recording one, so sheetsShown and `fill` play
        // no part in this test.
        w.Commands().SetSheetRunner(&ExecPropertySheet);
        w.Select(w.root);
        // Has to be queued before the command runs. The modal sheet does not return until it is
        // closed, and the timer fires inside its event loop, where the code below types and
        // confirms.
        QTimer::singleShot(0, [] {
            auto* sheet = qobject_cast<CDynamicPropertySheet*>(QApplication::activeModalWidget());
            QVERIFY(sheet);
            CommandWindow::Type(*sheet, "featureName", QStringLiteral("Door"));
            QTest::keyClick(sheet, Qt::Key_Return);
        });
        w.Run(ID_MODEL_INSERT_FEATURE);
        QCOMPARE(ChildNames(w.root), std::vector<std::string>{"Door"});
    }

    // The keys of the tree: F2 renames in place by the feature page's rules
    // (a refused name is told and the old one stays), Delete deletes the
    // selection, Enter and a double-click on the name open Properties.
    void keysRenameDeleteAndOpenProperties_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("sheets");
        // Siblings are sorted with the group first, whatever the order in which they were added.
        const QString unchanged = QStringLiteral("Root{[0..1]{Manual},Engine,Wheel}");
        // A null `typed` means that no editor may open, a null `message` that nothing may be said.
        QTest::newRow("F2, a new name") << "Engine" << int(Qt::Key_F2) << "Motor 2" << QString()
                                        << "Root{[0..1]{Manual},Motor 2,Wheel}" << 0;
        // The renamed row has to move behind Wheel, which shows that the tree sorts again after a
        // rename.
        QTest::newRow("F2, a name that sorts last")
            << "Engine" << int(Qt::Key_F2) << "Zylinder" << QString() << "Root{[0..1]{Manual},Wheel,Zylinder}" << 0;
        QTest::newRow("F2, a sibling's name")
            << "Engine" << int(Qt::Key_F2) << "Wheel" << LoadString(kIdsDuplicateFeatureName) << unchanged << 0;
        // The literal gives an empty string that is not null: an editor must open, and the user
        // clears it.
        QTest::newRow("F2, no name") << "Engine" << int(Qt::Key_F2) << "" << LoadString(kIdsInvalidFeatureName)
                                     << unchanged << 0;
        QTest::newRow("F2, a dotted name")
            << "Engine" << int(Qt::Key_F2) << "En.gine" << LoadString(kIdsInvalidFeatureName) << unchanged << 0;
        // A group's row is found by its cardinality, which is the text it shows.
        QTest::newRow("F2 on a group") << "[0..1]" << int(Qt::Key_F2) << QString() << LoadString(kIdsNotRenamable)
                                       << unchanged << 0;
        QTest::newRow("Delete") << "Engine" << int(Qt::Key_Delete) << QString() << QString()
                                << "Root{[0..1]{Manual},Wheel}" << 0;
        QTest::newRow("Enter") << "Wheel" << int(Qt::Key_Return) << QString() << QString() << unchanged << 1;
        // Key 0 stands for a double-click instead of a key.
        QTest::newRow("double-click") << "Wheel" << 0 << QString() << QString() << unchanged << 1;
    }

    void keysRenameDeleteAndOpenProperties()
    {
        QFETCH(QString, element);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, tree);
        QFETCH(int, sheets);
        CommandWindow w;
        CFMFeature* engine = w.AddFeature(w.root, "Engine");
        w.AddFeature(w.root, "Wheel");
        w.AddFeature(w.AddGroup(w.root, CFMCardinality(0, 1)), "Manual");
        // Brings the elements added above into the tree. The row under test is selected later, by
        // the click.
        w.Select(w.root);
        // The group's child needs no row, but the three rows below the root must be laid out to
        // have a rectangle to click on.
        w.window->Tree().expandAll();
        // Emptied so that the next undo step at the end can only be the rename.
        w.doc.GetHistory().Clear();
        QModelIndex row;
        // Searched by text because the sorted position of a row differs from the order of
        // insertion.
        for (int r = 0; r < w.window->Model().rowCount(Find(w.window->Model(), w.root)); ++r)
            if (Text(w.window->Model().index(r, 0, Find(w.window->Model(), w.root))) == element)
                row = w.window->Model().index(r, 0, Find(w.window->Model(), w.root));
        QVERIFY(row.isValid());
        const QPoint at = w.window->Tree().visualRect(row).center();
        // Makes the row current and selected; the keys that follow act on that selection.
        QTest::mouseClick(w.window->Tree().viewport(), Qt::LeftButton, {}, at);
        if (key)
            QTest::keyClick(&w.window->Tree(), Qt::Key(key));
        else
            QTest::mouseDClick(w.window->Tree().viewport(), Qt::LeftButton, {}, at);
        // Qt's item views make an in-place editor a child of the viewport, so finding one there
        // means that editing has begun.
        auto* editor = w.window->Tree().viewport()->findChild<QLineEdit*>();
        // Holds in both directions: an editor where a name is to be typed, and none for Delete,
        // Enter, the double-click or F2 on a group.
        QCOMPARE(editor != nullptr, !typed.isNull());
        if (editor) {
            // The rows that expect an editor all rename Engine, so it must start with that name.
            QCOMPARE(editor->text(), QStringLiteral("Engine"));
            editor->selectAll();
            // The old name is removed by keys, so that an empty `typed` really hands in an empty
            // name.
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClicks(editor, typed);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCoreApplication::processEvents();  // the editor hands the name in
        // The message comes once the editor has closed.
        QTRY_COMPARE(w.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Outline(w.window->Model()), tree);
        // Only Enter and the double-click expect a sheet. Its runner has no `fill`, so it is
        // cancelled and the tree stays unchanged.
        QCOMPARE(w.sheetsShown, sheets);
        if (key == Qt::Key_F2 && message.isEmpty()) {
            // The pointer from the setup still holds: a rename changes the element and does not
            // replace it.
            QCOMPARE(engine->Name(), typed.toStdString());
            // The step carries the name from before the change, so renaming Engine to "Motor 2" is
            // undone as "Rename 'Engine'".
            QCOMPARE(w.doc.GetHistory().NextUndo()->GetName(), std::string("Rename 'Engine'"));
        }
    }
};

// The test class is declared in a .cpp file, so its .moc file has to be included here, after the
// class, for Qt to find the slots.
TESSEL_UI_TEST(FMMainViewCommandsTest)
#include "FMMainViewCommands_test.moc"
