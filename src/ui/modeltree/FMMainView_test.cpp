#include "ui/modeltree/FMMainView.h"

#include "ui/testing/ModelTreeWindow.h"
#include "ui/testing/PaintCounter.h"
#include "ui/testing/TestModel.h"
#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"
#include "ui/aiitems/AIItemValueEditor.h"
#include "ui/aiitems/AIItemValueEditorFactory.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/modeltree/FMMainViewHeaderCtrl.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/StringTable.h"
#include "ui/testing/AIItemTestFixture.h"

namespace {

// The test document, with the AI items and hints the tree reacts to.
struct TreeDoc : TestModel {
    void Announce(bool CFMDocUpdateContext::*flag)
    {
        CFMDocUpdateContext context;
        context.*flag = true;
        doc.UpdateAllViews(context);
    }
};

// The editors as the model sees them: each holds the value it edits.
class CRecordingEditor : public CAIItemEditor {
public:
    explicit CRecordingEditor(CAIItemEditorFactory::Binding binding) : m_binding(std::move(binding)) {}
    CAIItemValueBinding& Binding() { return *m_binding; }

private:
    CAIItemEditorFactory::Binding m_binding;
};

class CRecordingFactory : public CAIItemEditorFactory {
public:
    std::unique_ptr<CAIItemEditor> CreateTextualEditor(Binding b) override { return Make(std::move(b)); }
    std::unique_ptr<CAIItemEditor> CreateNumericEditor(Binding b) override { return Make(std::move(b)); }
    std::unique_ptr<CAIItemEditor> CreateBooleanEditor(Binding b) override { return Make(std::move(b)); }
    std::unique_ptr<CAIItemEditor> CreateIntegerEditor(Binding b) override { return Make(std::move(b)); }
    std::unique_ptr<CAIItemEditor> CreateSelectableEditor(Binding b) override { return Make(std::move(b)); }

private:
    static std::unique_ptr<CAIItemEditor> Make(Binding b)
    {
        return b ? std::make_unique<CRecordingEditor>(std::move(b)) : nullptr;
    }
};

// What the view asked of its editor hooks.
struct EditorLog {
    void Attach(CFMMainView& view)
    {
        view.SetCellEditor(
            [this](CAIItem& item, CFMElement& element, QWidget* parent) {
                made.push_back({&item, &element, parent});
                return item.CreateEditor(factory, &element);
            },
            [this](CAIItemEditor& editor, const QRect& screenRect) {
                auto& recording = static_cast<CRecordingEditor&>(editor);
                ranOn.push_back(screenRect);
                createdValue = recording.Binding().CreatedValue();
                value = recording.Binding().GetValue();
                if (storeText)
                    value->SetString(*storeText);
                recording.Binding().Commit();
            });
    }

    struct Made {
        CAIItem* item;
        CFMElement* element;
        QWidget* parent;
    };
    CRecordingFactory factory;
    std::vector<Made> made;
    std::vector<QRect> ranOn;
    bool createdValue = false;
    CAIItemValue* value = nullptr;
    std::optional<std::string> storeText;
};

// Closes the next modal dialog with `result` once it shows; `caption`, when
// given, receives its title. Only for calls that do open a dialog.
void CloseNextDialog(QDialog::DialogCode result, QString* caption = nullptr)
{
    QTimer::singleShot(0, [result, caption] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return CloseNextDialog(result, caption);
        if (caption)
            *caption = dialog->windowTitle();
        result == QDialog::Accepted ? dialog->accept() : dialog->reject();
    });
}

// Whether a call opens a modal dialog; one that does is cancelled.
template <class Call>
bool OpensADialog(Call call)
{
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    call();
    QApplication::processEvents();
    return opened;
}

// Counts the rows below `parent` without recursing.
int CountRows(const CFMTreeModel& model, const QModelIndex& parent = {})
{
    int n = 0;
    std::vector<QModelIndex> pending{parent};
    while (!pending.empty()) {
        const QModelIndex at = pending.back();
        pending.pop_back();
        for (int r = 0; r < model.rowCount(at); ++r) {
            ++n;
            pending.push_back(model.index(r, 0, at));
        }
    }
    return n;
}

}  // namespace

class FMMainViewTest : public QObject {
    Q_OBJECT

private slots:
    // The main column widens to the names it shows, never beyond the window,
    // until the user drags its edge; the tip of a name is its dotted path.
    void mainColumnFitsItsNamesUntilTheUserSetsIt()
    {
        TreeDoc d;
        CFMElement* parent = d.root;
        for (int depth = 0; depth < 12; ++depth)
            parent = d.AddFeature(parent, "Level " + std::to_string(depth) + " with a rather long name");
        ShownView v(d.doc, QSize(500, 300));
        QVERIFY(v.ready);
        const int collapsed = v.Header().sectionSize(0);
        v.Tree().expandAll();
        QTRY_VERIFY(v.Header().sectionSize(0) > collapsed);
        QVERIFY(v.Header().sectionSize(0) <= v.Tree().viewport()->width());
        const QModelIndex deepest = Find(v.Model(), parent);
        QCOMPARE(deepest.data(Qt::ToolTipRole).toString().count(QLatin1Char('.')), 12);
        QCOMPARE(v.Tree().textElideMode(), Qt::ElideRight);

        const int edge = v.Header().sectionSize(0) - 1;
        const int middle = v.Header().height() / 2;
        QTest::mousePress(v.Header().viewport(), Qt::LeftButton, {}, QPoint(edge, middle));
        QTest::mouseMove(v.Header().viewport(), QPoint(edge - 200, middle));
        QTest::mouseRelease(v.Header().viewport(), Qt::LeftButton, {}, QPoint(edge - 200, middle));
        QVERIFY(v.view.MainColumnSetByUser());
        const int chosen = v.Header().sectionSize(0);
        v.Tree().collapseAll();
        v.view.FitMainColumn();
        QCOMPARE(v.Header().sectionSize(0), chosen);
    }

    // The hidden root has no row: the concepts stand at the top level. The
    // one column is the main column, 200 pixels wide.
    void initialUpdateShowsTheConceptsUnderTheMainColumn()
    {
        TreeDoc d;
        d.AddFeature(d.root, "Wheel");
        CFMFeature* engine = d.AddConcept("Engine");
        d.AddFeature(engine, "Diesel");
        ShownView v(d.doc);
        QVERIFY(v.ready);

        QCOMPARE(Outline(v.Model()), QStringLiteral("Engine{Diesel},Root{Wheel}"));
        QCOMPARE(v.view.GetColumnCount(), 1);
        QCOMPARE(v.Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Main column"));
        QVERIFY(v.Header().sectionSize(0) < 200);  // fitted to the short names
        QCOMPARE(v.view.GetSelectedElement(), nullptr);
        QVERIFY(!v.view.GetSelectedItem().isValid());
    }

    // A reference shows the referenced concept's name with " (R)" and stays
    // a leaf, although it holds the mirrors of the concept's features. Its
    // item text (what it sorts by) is the plain name.
    void referenceIsALeafWithTheConceptsName()
    {
        TreeDoc d;
        CFMFeature* c = d.AddConcept("C");
        d.AddFeature(c, "Inner");
        CFMFeatureReference* r = d.AddReference(d.root, c);
        QVERIFY(!r->GetChildren().empty());
        ShownView v(d.doc);

        const QModelIndex row = Find(v.Model(), r);
        QVERIFY(row.isValid());
        QCOMPARE(Text(row), QStringLiteral("C (R)"));
        QCOMPARE(v.Model().ItemTextAt(row), QStringLiteral("C"));
        QCOMPARE(v.Model().rowCount(row), 0);
        QVERIFY(!v.Model().hasChildren(row));
        QCOMPARE(Outline(v.Model()), QStringLiteral("C{Inner},Root{C (R)}"));

        // Synchronising leaves it a leaf too.
        d.AddFeature(c, "Second");
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        QCOMPARE(v.Model().rowCount(Find(v.Model(), r)), 0);
    }

    void siblingsAreSortedByTheirText_data()
    {
        QTest::addColumn<QStringList>("inserted");  // in insertion order
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("B then A") << QStringList{"A", "B"} << QStringList{"A", "B"};
        QTest::newRow("already in list order") << QStringList{"B", "A"} << QStringList{"A", "B"};
        QTest::newRow("case is ignored") << QStringList{"beta", "Alpha", "alpha2", "Beta1"}
                                         << QStringList{"Alpha", "alpha2", "beta", "Beta1"};
        QTest::newRow("prefix first") << QStringList{"Engine2", "Engine"} << QStringList{"Engine", "Engine2"};
        QTest::newRow("digits before letters") << QStringList{"x", "F2", "F10"} << QStringList{"F10", "F2", "x"};
    }
    // The children list holds the last inserted first; the tree sorts one
    // level at a time, alphabetically.
    void siblingsAreSortedByTheirText()
    {
        QFETCH(QStringList, inserted);
        QFETCH(QStringList, shown);
        TreeDoc d;
        for (const QString& name : inserted)
            d.AddFeature(d.root, name.toStdString());
        QCOMPARE(QString::fromStdString(d.root->GetChildren().front()->Name()), inserted.last());

        ShownView v(d.doc);
        QCOMPARE(Rows(v.Model(), Find(v.Model(), d.root)), shown);

        // A level filled by synchronisation sorts the same way.
        CFMFeature* later = d.AddConcept("Later");
        for (const QString& name : inserted)
            d.AddFeature(later, name.toStdString());
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        QCOMPARE(Rows(v.Model(), Find(v.Model(), later)), shown);
    }

    // A group's item text is its cardinality; groups sort among features.
    void groupsAreNamedByTheirCardinality()
    {
        TreeDoc d;
        d.AddFeature(d.root, "Alpha");
        d.AddGroup(d.root, CFMCardinality(1, CFMCardinality::kStar));
        d.AddGroup(d.root, CFMCardinality(0, 1));
        ShownView v(d.doc);
        QCOMPARE(Rows(v.Model(), Find(v.Model(), d.root)), (QStringList{"[0..1]", "[1..*]", "Alpha"}));
    }

    void imageComesFromTheElement_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("image");
        QTest::newRow("feature [1..1]") << false << 1 << 1 << 1;
        QTest::newRow("feature [1..3]") << false << 1 << 3 << 2;
        QTest::newRow("feature [0..1]") << false << 0 << 1 << 3;
        QTest::newRow("feature [0..*]") << false << 0 << -1 << 4;
        QTest::newRow("group [0..1]") << true << 0 << 1 << 5;
        QTest::newRow("group [1..*]") << true << 1 << -1 << 7;
        QTest::newRow("group [2..3]") << true << 2 << 3 << 8;
    }
    void imageComesFromTheElement()
    {
        QFETCH(bool, group);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, image);
        TreeDoc d;
        const CFMCardinality c(minimum, maximum);
        CFMElement* e = group ? static_cast<CFMElement*>(d.AddGroup(d.root, c)) : d.AddFeature(d.root, "F", c);
        QCOMPARE(e->GetImageIndex(), image);
        ShownView v(d.doc);

        const QModelIndex row = Find(v.Model(), e);
        const auto icon = row.data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(icon.cacheKey(), v.view.GetImages()[std::size_t(image)].cacheKey());
        QVERIFY(!row.siblingAtColumn(0).data(Qt::DecorationRole).isNull());

        // The image follows a change of the cardinality on the next repaint.
        e->SetCardinality(CFMCardinality(1, 1));
        const int now = e->GetImageIndex();
        QCOMPARE(row.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 v.view.GetImages()[std::size_t(now)].cacheKey());
    }

    void renamedRowMovesToItsSortedPlace_data()
    {
        QTest::addColumn<QString>("renamed");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("first to last") << "A"
                                       << "Z" << QStringList{"B", "C", "Z"};
        QTest::newRow("last to first") << "C"
                                       << "0" << QStringList{"0", "A", "B"};
        QTest::newRow("middle, same place") << "B"
                                            << "Bee" << QStringList{"A", "Bee", "C"};
        QTest::newRow("case only") << "B"
                                   << "b" << QStringList{"A", "b", "C"};
        QTest::newRow("equal text goes after") << "C"
                                               << "a" << QStringList{"A", "a", "B"};
    }
    // Siblings stay sorted through a rename; the renamed row keeps its
    // subtree and every persistent index on it.
    void renamedRowMovesToItsSortedPlace()
    {
        QFETCH(QString, renamed);
        QFETCH(QString, to);
        QFETCH(QStringList, shown);
        TreeDoc d;
        CFMFeature* target = nullptr;
        for (const char* name : {"A", "B", "C"}) {
            CFMFeature* f = d.AddFeature(d.root, name);
            d.AddFeature(f, std::string("Below ") + name);
            if (renamed == QLatin1String(name))
                target = f;
        }
        ShownView v(d.doc);
        const QPersistentModelIndex row = Find(v.Model(), target);

        target->SetName(to.toStdString());
        d.Announce(&CFMDocUpdateContext::m_bElementChanged);
        QCOMPARE(Rows(v.Model(), Find(v.Model(), d.root)), shown);
        QVERIFY(row.isValid());
        QCOMPARE(v.Model().ElementAt(row), target);
        QCOMPARE(v.Model().ItemTextAt(row), to);
        QCOMPARE(Rows(v.Model(), row), QStringList{"Below " + renamed});
    }

    void addColumnShowsTheItemsValues()
    {
        TreeDoc d;
        CFMFeature* body = d.AddFeature(d.root, "Body");
        CFMFeature* wheel = d.AddFeature(d.root, "Wheel");
        auto* note = d.AddItem<CTextualAIItem>("Note");
        auto* cost = d.AddItem<CNumericAIItem>("Cost");
        body->FindValue(note->GetId())->SetString("painted");
        body->FindValue(cost->GetId())->SetDouble(2.5);
        // An element that holds no value of the item shows an empty cell.
        delete wheel->FindValue(note->GetId());
        QVERIFY(!wheel->FindValue(note->GetId()));
        ShownView v(d.doc);

        QVERIFY(v.view.AddColumn(note->GetId()));
        QVERIFY(v.view.AddColumn(cost->GetId()));
        QVERIFY(v.view.AddColumn(note->GetId()));  // the same item twice
        QVERIFY(!v.view.AddColumn(cost->GetId() + 100));
        QCOMPARE(v.view.GetColumnCount(), 4);
        QCOMPARE(v.Model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Note"));
        QCOMPARE(v.Model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Cost"));
        QCOMPARE(v.Model().headerData(2, Qt::Horizontal, CFMTreeModel::ColumnItemIdRole).toInt(), cost->GetId());
        QCOMPARE(v.Header().GetColumnItemId(2), cost->GetId());
        QCOMPARE(v.Header().GetColumnItemId(0), 0);
        for (int column = 1; column < 4; ++column)
            QCOMPARE(v.Header().sectionSize(column), 200);

        const QModelIndex bodyRow = Find(v.Model(), body);
        const QModelIndex wheelRow = Find(v.Model(), wheel);
        QCOMPARE(Text(bodyRow, 1), QStringLiteral("painted"));
        QCOMPARE(Text(bodyRow, 2), QStringLiteral("2.5"));
        QCOMPARE(Text(bodyRow, 3), QStringLiteral("painted"));
        QCOMPARE(Text(wheelRow, 1), QString());
        QCOMPARE(Text(wheelRow, 2), QStringLiteral("0"));
        QCOMPARE(Text(Find(v.Model(), d.root), 2), QStringLiteral("0"));
        // Only the main column has images.
        QVERIFY(bodyRow.siblingAtColumn(1).data(Qt::DecorationRole).isNull());
    }

    // Texts of the model are Windows-1252 bytes.
    void textsAreShownFromTheModelsCodePage()
    {
        TreeDoc d;
        CFMFeature* f = d.AddFeature(d.root, "Caf\xe9");
        auto* note = d.AddItem("Pr\x80is");
        f->FindValue(note->GetId())->SetString("\x93quoted\x94");
        ShownView v(d.doc);
        v.view.AddColumn(note->GetId());
        const QModelIndex row = Find(v.Model(), f);
        QCOMPARE(Text(row), QStringLiteral("Caf\u00e9"));
        QCOMPARE(Text(row, 1), QStringLiteral("\u201cquoted\u201d"));
        QCOMPARE(v.Model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Pr\u20acis"));
    }

    // An undo takes an item's column with the item; the redo that brings the
    // item back brings the column back where it stood, as often as asked. A
    // new item given the freed id is another item: it gets no column.
    void redoneItemGetsItsColumnBack()
    {
        TreeDoc d;
        d.AddFeature(d.root, "F");
        CAIItem* first = d.AddItem("First");
        CAIItem* last = d.AddItem("Last");
        CAIItem* added = nullptr;
        {
            CEditStepScope step(d.doc, [] { return "New AI item"; });
            added = d.AddItem("Added");
        }
        const int32_t freedId = added->GetId();
        ShownView v(d.doc);
        for (CAIItem* item : {first, added, last})
            QVERIFY(v.view.AddColumn(item->GetId()));
        const auto titles = [&v] {
            QStringList shown;
            for (int column = 1; column < v.view.GetColumnCount(); ++column)
                shown << v.Model().headerData(column, Qt::Horizontal).toString();
            return shown;
        };

        for (int round = 0; round < 2; ++round) {
            QVERIFY(d.doc.Undo());
            QCOMPARE(titles(), (QStringList{"First", "Last"}));
            QVERIFY(d.doc.Redo());
            QCOMPARE(titles(), (QStringList{"First", "Added", "Last"}));
            QCOMPARE(v.Header().sectionSize(2), v.Header().sectionSize(1));
        }

        QVERIFY(d.doc.Undo());
        {
            CEditStepScope step(d.doc, [] { return "New AI item"; });
            QCOMPARE(d.AddItem("Other")->GetId(), freedId);
        }
        d.Announce(&CFMDocUpdateContext::m_bAIItemsChanged);
        QCOMPARE(titles(), (QStringList{"First", "Last"}));
        QVERIFY(d.doc.Undo());
        QVERIFY(d.doc.Redo());
        QCOMPARE(titles(), (QStringList{"First", "Last"}));
    }

    // Every column is examined: columns whose items are gone are removed,
    // neighbours and far ones alike; the others take their item's new name.
    void refreshColumnsRemovesTheColumnsOfItemsThatWent()
    {
        TreeDoc d;
        CFMFeature* f = d.AddFeature(d.root, "F");
        std::vector<CAIItem*> items;
        for (int i = 0; i < 30; ++i)
            items.push_back(d.AddItem("Item" + std::to_string(i)));
        ShownView v(d.doc);
        for (CAIItem* item : items)
            QVERIFY(v.view.AddColumn(item->GetId()));
        QCOMPARE(v.view.GetColumnCount(), 31);
        f->FindValue(items[4]->GetId())->SetString("four");

        // Two neighbours, and two past the sixteenth column.
        const int32_t gone[] = {items[1]->GetId(), items[2]->GetId(), items[20]->GetId(), items[29]->GetId()};
        for (int32_t id : gone)
            d.doc.RemoveAIItem(d.doc.FindAIItemById(id));
        items[4]->SetName("Renamed");
        d.Announce(&CFMDocUpdateContext::m_bAIItemsChanged);

        QCOMPARE(v.view.GetColumnCount(), 27);
        QStringList titles;
        for (int column = 1; column < v.view.GetColumnCount(); ++column) {
            QVERIFY(d.doc.FindAIItemById(v.view.GetColumnItemId(column)));
            titles << v.Model().headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(titles.first(), QStringLiteral("Item0"));
        QCOMPARE(titles.at(1), QStringLiteral("Item3"));
        QCOMPARE(titles.at(2), QStringLiteral("Renamed"));
        QVERIFY(!titles.contains(QStringLiteral("Item20")));
        QCOMPARE(titles.last(), QStringLiteral("Item28"));
        // The cells moved with their columns.
        QCOMPARE(Text(Find(v.Model(), f), 3), QStringLiteral("four"));
    }

    // An edited option list changes what the cells of its item show: the
    // rows are painted again, not only the column titles.
    void editedOptionsAreRepaintedInTheirCells()
    {
        aitest::Model d;
        CFMFeature* body = d.AddFeature(d.root, "Body");
        CSelectableAIItem* colour = d.AddSelectable("Colour", {"Red", "Blue"});
        body->FindValue(colour->GetId())->SetInt(aitest::Handle(*colour, "Blue"));
        ShownView v(d.doc);
        QVERIFY(v.ready);
        QVERIFY(v.view.AddColumn(colour->GetId()));
        QApplication::processEvents();
        PaintCounter paints(*v.Tree().viewport());

        CSelectableAIItemOptionList edited;
        for (const auto& option : colour->GetOptions()) {
            edited.push_back(std::make_unique<CSelectableAIItemOption>(*option));
            edited.back()->SetKey(option->GetHandle());
        }
        edited.back()->SetName("Navy");
        colour->SetOptions(std::move(edited));
        CFMDocUpdateContext context;
        context.m_bAIItemsChanged = true;
        d.doc.UpdateAllViews(context);

        QApplication::processEvents();
        QVERIFY(paints.count > 0);
        QCOMPARE(Text(Find(v.Model(), body), 1), QStringLiteral("Navy"));
    }

    void removeColumnKeepsTheMainColumn()
    {
        TreeDoc d;
        auto* a = d.AddItem("A");
        auto* b = d.AddItem("B");
        auto* c = d.AddItem("C");
        ShownView v(d.doc);
        for (CAIItem* item : {static_cast<CAIItem*>(a), static_cast<CAIItem*>(b), static_cast<CAIItem*>(c)})
            v.view.AddColumn(item->GetId());

        QVERIFY(!v.view.RemoveColumn(0));
        QVERIFY(!v.view.RemoveColumn(4));
        QVERIFY(v.view.RemoveColumn(2));
        QCOMPARE(v.view.GetColumnCount(), 3);
        QCOMPARE(v.view.GetColumnItemId(1), a->GetId());
        QCOMPARE(v.view.GetColumnItemId(2), c->GetId());

        // The header's command works on the clicked column.
        v.Header().SetClickedColumn(0);
        v.Header().OnRemoveColumn();
        QCOMPARE(v.view.GetColumnCount(), 3);
        v.Header().SetClickedColumn(1);
        v.Header().OnRemoveColumn();
        QCOMPARE(v.view.GetColumnCount(), 2);
        QCOMPARE(v.view.GetColumnItemId(1), c->GetId());
    }

    // 32 columns in all; "Add Column" then says so and neither asks for an
    // item nor adds a column.
    void thirtyTwoColumnsAreTheMost()
    {
        TreeDoc d;
        auto* item = d.AddItem("Item");
        ShownView v(d.doc);
        QStringList messages;
        int picks = 0;
        v.view.SetMessageShower([&messages](QWidget*, const QString& text) { messages << text; });
        v.view.SetAIItemPicker([&picks, item](CFMDoc&, QWidget*) {
            ++picks;
            return std::optional<int32_t>(item->GetId());
        });

        for (int i = 1; i < CFMMainView::kMaxColumns; ++i)
            QVERIFY(v.view.AddColumn(item->GetId()));
        QCOMPARE(v.view.GetColumnCount(), 32);
        QVERIFY(!v.view.AddColumn(item->GetId()));

        v.Header().OnAddColumn();
        QCOMPARE(v.view.GetColumnCount(), 32);
        QCOMPARE(picks, 0);
        QCOMPARE(messages, QStringList{LoadString(kIdsTooManyColumns)});
        QVERIFY(!messages.first().isEmpty());

        // With room again, the picker runs.
        v.view.RemoveColumn(31);
        v.Header().OnAddColumn();
        QCOMPARE(picks, 1);
        QCOMPARE(v.view.GetColumnCount(), 32);
        QCOMPARE(messages.size(), 1);
    }

    void addColumnCommandAddsThePickedItem()
    {
        TreeDoc d;
        auto* kept = d.AddItem("Kept");
        auto* dropped = d.AddItem("Dropped");
        auto* picked = d.AddItem("Picked");
        ShownView v(d.doc);
        CHintLog other;
        d.doc.AddView(&other);

        // Without a picker nothing happens.
        v.Header().OnAddColumn();
        QCOMPARE(v.view.GetColumnCount(), 1);

        v.view.AddColumn(kept->GetId());
        v.view.AddColumn(dropped->GetId());
        const int32_t droppedId = dropped->GetId();
        std::optional<int32_t> answer;
        CFMDoc* pickedFrom = nullptr;
        QWidget* pickerParent = nullptr;
        v.view.SetAIItemPicker([&](CFMDoc& doc, QWidget* parent) {
            pickedFrom = &doc;
            pickerParent = parent;
            // The picker is the AI items dialog, where items can be removed.
            if (CAIItem* item = doc.FindAIItemById(droppedId))
                doc.RemoveAIItem(item);
            return answer;
        });

        v.Header().OnAddColumn();  // cancelled
        QCOMPARE(pickedFrom, &d.doc);
        QCOMPARE(pickerParent, &v.view);
        QCOMPARE(v.view.GetColumnCount(), 2);
        QCOMPARE(v.view.GetColumnItemId(1), kept->GetId());
        QVERIFY(other.Heard(&CFMDocUpdateContext::m_bAIItemsChanged));

        answer = picked->GetId();
        v.Header().OnAddColumn();
        v.Header().OnAddColumn();
        QCOMPARE(v.view.GetColumnCount(), 4);
        QCOMPARE(v.view.GetColumnItemId(2), picked->GetId());
        QCOMPARE(v.view.GetColumnItemId(3), picked->GetId());
    }

    void aiItemPropertiesOpensTheItemsSheet()
    {
        TreeDoc d;
        auto* item = d.AddItem("Cost");
        ShownView v(d.doc);
        v.view.AddColumn(item->GetId());
        CHintLog other;
        d.doc.AddView(&other);

        QString caption;
        CloseNextDialog(QDialog::Rejected, &caption);
        v.Header().SetClickedColumn(1);
        v.Header().OnAIItemProperties();
        QCOMPARE(caption, QStringLiteral("AI Item properties"));
        QVERIFY(other.hints.empty());

        d.doc.SetModifiedFlag(false);
        item->SetName("Price");
        CloseNextDialog(QDialog::Accepted);
        v.Header().OnAIItemProperties();
        QVERIFY(d.doc.IsModified());
        QCOMPARE(other.hints.size(), std::size_t(1));
        QVERIFY(other.hints.front().m_bAIItemsChanged);
        QVERIFY(!other.hints.front().m_bTreeChanged);
        // The view hears its own hint: the column takes the new name.
        QCOMPARE(v.Model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Price"));

        // On the main column, and on a column whose item is gone, no sheet.
        other.hints.clear();
        v.Header().SetClickedColumn(0);
        QVERIFY(!OpensADialog([&] { v.Header().OnAIItemProperties(); }));
        v.Header().SetClickedColumn(1);
        d.doc.RemoveAIItem(item);
        QVERIFY(!OpensADialog([&] { v.Header().OnAIItemProperties(); }));
        QVERIFY(!other.Heard(&CFMDocUpdateContext::m_bAIItemsChanged));
    }

    // A right click on a column remembers it and opens the header's popup.
    void rightClickOnTheHeaderOpensItsPopup()
    {
        TreeDoc d;
        auto* item = d.AddItem("Cost");
        ShownView v(d.doc);
        v.view.AddColumn(item->GetId());
        QMenu* popup = v.Header().GetPopupMenu();
        QStringList texts;
        QList<int> ids;
        for (QAction* action : popup->actions()) {
            texts << action->text();
            ids << action->data().toInt();
        }
        QCOMPARE(texts, (QStringList{"Add Column", "Remove column", "AI Item properties"}));
        QCOMPARE(ids, (QList<int>{32779, 32780, 32781}));

        const QPoint onSecond(v.Header().sectionViewportPosition(1) + 20, v.Header().height() / 2);
        QTest::mousePress(v.Header().viewport(), Qt::RightButton, {}, onSecond);
        QCOMPARE(v.Header().GetClickedColumn(), 1);
        QVERIFY(popup->isVisible());
        popup->hide();

        // Choosing "Remove column" there removes it.
        popup->actions().at(1)->trigger();
        QCOMPARE(v.view.GetColumnCount(), 1);

        // Past the last column there is no column, and no popup.
        v.Header().SetClickedColumn(-1);
        const QPoint pastTheEnd(v.Header().sectionViewportPosition(0) + 250, v.Header().height() / 2);
        QTest::mousePress(v.Header().viewport(), Qt::RightButton, {}, pastTheEnd);
        QCOMPARE(v.Header().GetClickedColumn(), -1);
        QVERIFY(!popup->isVisible());
    }

    // A right click selects the item under the pointer, then asks the owner
    // for the "FMTree" popup there.
    void rightClickOnTheTreeSelectsAndAsksForThePopup()
    {
        TreeDoc d;
        CFMFeature* a = d.AddFeature(d.root, "A");
        CFMFeature* b = d.AddFeature(d.root, "B");
        ShownView v(d.doc);
        QSignalSpy asked(&v.view, &CFMMainView::TreeContextMenuRequested);
        Select(v, a);
        QCOMPARE(v.view.GetSelectedElement(), a);

        const QPoint onB = CellCentre(v, b, 0);
        QTest::mousePress(v.Tree().viewport(), Qt::RightButton, {}, onB);
        QCOMPARE(v.view.GetSelectedElement(), b);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toPoint(), v.Tree().viewport()->mapToGlobal(onB));
        QTest::mouseRelease(v.Tree().viewport(), Qt::RightButton, {}, onB);
        QCOMPARE(asked.count(), 1);

        // Below the last row: the selection stays, the popup is asked for.
        QTest::mousePress(v.Tree().viewport(), Qt::RightButton, {}, QPoint(30, v.Tree().viewport()->height() - 5));
        QCOMPARE(v.view.GetSelectedElement(), b);
        QCOMPARE(asked.count(), 2);
    }

    // After "Insert feature" the new row stands at its sorted place, and the
    // rest of the tree is left as it was: no row is made again.
    void insertFeatureAddsOneRowAndKeepsTheOthers()
    {
        TreeDoc d;
        CFMFeature* body = d.AddFeature(d.root, "Body");
        for (const char* name : {"Door", "Axle", "Roof"})
            d.AddFeature(body, name);
        CFMFeature* other = d.AddConcept("Other");
        d.AddFeature(other, "Thing");
        ShownView v(d.doc);
        Select(v, body);

        std::vector<QPersistentModelIndex> before;
        std::vector<CFMElement*> elements;
        for (CFMElement* e : d.doc.GetElements())
            if (QModelIndex row = Find(v.Model(), e); row.isValid()) {
                before.emplace_back(row);
                elements.push_back(e);
            }
        QCOMPARE(before.size(), std::size_t(7));
        QSignalSpy inserted(&v.Model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&v.Model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&v.Model(), &QAbstractItemModel::modelReset);
        QSignalSpy moved(&v.Model(), &QAbstractItemModel::layoutChanged);

        CFMFeature* added = d.AddFeature(body, "Brake");
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);

        QCOMPARE(Rows(v.Model(), Find(v.Model(), body)), (QStringList{"Axle", "Brake", "Door", "Roof"}));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(0).value<QModelIndex>(), Find(v.Model(), body));
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(inserted.first().at(2).toInt(), 1);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(moved.count(), 0);
        for (std::size_t i = 0; i < before.size(); ++i) {
            QVERIFY(before[i].isValid());
            QCOMPARE(v.Model().ElementAt(before[i]), elements[i]);
        }
        QCOMPARE(v.view.GetSelectedElement(), body);
        QCOMPARE(v.Model().ElementAt(Find(v.Model(), added)), added);

        // A second sync with nothing new changes nothing.
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 0);

        // A new concept goes to the top level, in its place.
        d.AddConcept("Middle");
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        QCOMPARE(Rows(v.Model()), (QStringList{"Middle", "Other", "Root"}));
        QCOMPARE(inserted.count(), 2);
    }

    // Deleting goes through the document; the hint then removes the rows of
    // what went: the subtree, and references to a deleted concept elsewhere.
    void syncTreeAfterDeletions()
    {
        TreeDoc d;
        CFMFeature* body = d.AddFeature(d.root, "Body");
        d.AddFeature(body, "Door");
        CFMFeature* wheel = d.AddFeature(d.root, "Wheel");
        CFMFeature* engine = d.AddConcept("Engine");
        d.AddFeature(engine, "Piston");
        d.AddReference(wheel, engine);
        d.AddReference(d.root, engine);
        ShownView v(d.doc);
        QCOMPARE(Outline(v.Model()), QStringLiteral("Engine{Piston},Root{Body{Door},Engine (R),Wheel{Engine (R)}}"));
        const QPersistentModelIndex wheelRow = Find(v.Model(), wheel);
        Select(v, wheel);

        d.doc.DeleteElement(body, false);
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        QCOMPARE(Outline(v.Model()), QStringLiteral("Engine{Piston},Root{Engine (R),Wheel{Engine (R)}}"));
        QVERIFY(wheelRow.isValid());
        QCOMPARE(v.view.GetSelectedElement(), wheel);

        CFMDocUpdateContext concepts;
        concepts.m_bTreeChanged = true;
        concepts.m_bConceptsChanged = true;
        d.doc.DeleteElement(engine, false);
        d.doc.UpdateAllViews(concepts);
        QCOMPARE(Outline(v.Model()), QStringLiteral("Root{Wheel}"));
        QCOMPARE(v.Model().ElementAt(wheelRow), wheel);
        QCOMPARE(CountRows(v.Model()), 2);
    }

    // Levels with many rows are matched through a hash; the outcome is the
    // same as for small ones.
    void syncTreeOnAWideLevel()
    {
        TreeDoc d;
        std::vector<CFMFeature*> features;
        for (int i = 0; i < 60; ++i)
            features.push_back(d.AddFeature(d.root, "F" + std::to_string(100 + i)));
        ShownView v(d.doc);
        std::vector<QPersistentModelIndex> rows;
        for (CFMFeature* f : features)
            rows.emplace_back(Find(v.Model(), f));

        for (int i = 0; i < 60; i += 3)
            d.doc.DeleteElement(features[std::size_t(i)], false);
        d.AddFeature(d.root, "F1305");
        d.AddFeature(d.root, "A");
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);

        QStringList expected;
        for (int i = 0; i < 60; ++i)
            if (i % 3 != 0)
                expected << QStringLiteral("F%1").arg(100 + i);
        expected << QStringLiteral("F1305") << QStringLiteral("A");
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(Rows(v.Model(), Find(v.Model(), d.root)), expected);
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(rows[std::size_t(i)].isValid(), i % 3 != 0);
            if (i % 3 != 0)
                QCOMPARE(v.Model().ElementAt(rows[std::size_t(i)]), features[std::size_t(i)]);
        }
    }

    // A model deeper than any call stack could walk is filled and
    // synchronised all the same.
    void aVeryDeepModel()
    {
        TreeDoc d;
        CFMElement* deepest = d.root;
        constexpr int kDepth = 100000;
        for (int i = 0; i < kDepth; ++i)
            deepest = d.AddFeature(deepest, "D");
        ShownView v(d.doc);
        QCOMPARE(CountRows(v.Model(), Find(v.Model(), d.root)), kDepth);

        CFMFeature* leaf = d.AddFeature(deepest, "Leaf");
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        QModelIndex row = v.Model().index(0, 0);
        while (v.Model().rowCount(row) > 0)
            row = v.Model().index(0, 0, row);
        QCOMPARE(v.Model().ElementAt(row), leaf);
    }

    // Each flag has its own work: only m_bTreeChanged synchronises, only
    // m_bAIItemsChanged refreshes the columns; a hint without a context is
    // taken as one with every flag set.
    void updateFollowsTheHintsFlags_data()
    {
        QTest::addColumn<int>("flag");  // -1: no context at all
        QTest::addColumn<bool>("synced");
        QTest::addColumn<bool>("columnsRefreshed");
        QTest::newRow("tree") << 0 << true << false;
        QTest::newRow("element") << 1 << false << false;
        QTest::newRow("values") << 2 << false << false;
        QTest::newRow("AI items") << 3 << false << true;
        QTest::newRow("concepts") << 4 << false << false;
        QTest::newRow("no context") << -1 << true << true;
    }
    void updateFollowsTheHintsFlags()
    {
        QFETCH(int, flag);
        QFETCH(bool, synced);
        QFETCH(bool, columnsRefreshed);
        TreeDoc d;
        auto* item = d.AddItem("Item");
        ShownView v(d.doc);
        v.view.AddColumn(item->GetId());

        d.AddFeature(d.root, "New");
        d.doc.RemoveAIItem(item);
        if (flag < 0) {
            d.doc.UpdateAllViews(nullptr, 0, nullptr);
        } else {
            bool CFMDocUpdateContext::*const flags[] = {
                &CFMDocUpdateContext::m_bTreeChanged, &CFMDocUpdateContext::m_bElementChanged,
                &CFMDocUpdateContext::m_bValuesChanged, &CFMDocUpdateContext::m_bAIItemsChanged,
                &CFMDocUpdateContext::m_bConceptsChanged};
            d.Announce(flags[flag]);
        }
        QCOMPARE(v.Model().rowCount(Find(v.Model(), d.root)), synced ? 1 : 0);
        QCOMPARE(v.view.GetColumnCount(), columnsRefreshed ? 1 : 2);
    }

    // When the document lets go of its elements, no row keeps one.
    void clearedDocumentLeavesNoRows()
    {
        TreeDoc d;
        d.AddFeature(d.root, "F");
        ShownView v(d.doc);
        QVERIFY(v.Model().rowCount() > 0);
        d.doc.DeleteContents();
        QCOMPARE(v.Model().rowCount(), 0);
        QTest::qWait(1);  // a repaint meets no freed element
    }

    void hitTestCell()
    {
        TreeDoc d;
        CFMFeature* a = d.AddFeature(d.root, "A");
        CFMFeature* b = d.AddFeature(d.root, "B");
        auto* item = d.AddItem("Item");
        ShownView v(d.doc);

        Select(v, a);
        QVERIFY2(!v.view.HitTestCell(CellCentre(v, a, 0)), "one column only");
        v.view.AddColumn(item->GetId());
        v.view.AddColumn(item->GetId());
        v.Tree().selectionModel()->clear();
        QVERIFY2(!v.view.HitTestCell(CellCentre(v, a, 1)), "no selection");

        Select(v, a);
        for (int column : {0, 1, 2}) {
            const QRect cell = v.Tree().visualRect(Find(v.Model(), a).siblingAtColumn(column));
            for (QPoint point : {cell.center(), cell.topLeft(), cell.bottomRight()}) {
                const auto hit = v.view.HitTestCell(point);
                QVERIFY(hit);
                QCOMPARE(hit->column, column);
                QCOMPARE(hit->rect, cell);
            }
        }
        QVERIFY2(!v.view.HitTestCell(CellCentre(v, b, 1)), "another row");
        const QRect first = v.Tree().visualRect(Find(v.Model(), a));
        QVERIFY2(!v.view.HitTestCell(QPoint(first.left() - 1, first.center().y())), "left of the item");
        const int rowEnd = v.Header().sectionViewportPosition(2) + v.Header().sectionSize(2);
        QVERIFY(rowEnd < v.Tree().viewport()->width());
        QVERIFY2(!v.view.HitTestCell(QPoint(rowEnd, first.center().y())), "past the last column");
        QVERIFY(v.view.HitTestCell(QPoint(rowEnd - 1, first.center().y())));
    }

    // A double-click on a value cell lets the column's item make its editor,
    // runs it on the cell, then tells every view and marks the document.
    void doubleClickEditsTheValueCell()
    {
        TreeDoc d;
        CFMFeature* a = d.AddFeature(d.root, "A");
        auto* note = d.AddItem("Note");
        auto* cost = d.AddItem<CNumericAIItem>("Cost");
        ShownView v(d.doc);
        v.view.AddColumn(note->GetId());
        v.view.AddColumn(cost->GetId());
        EditorLog log;
        log.Attach(v.view);
        CHintLog other;
        d.doc.AddView(&other);
        d.doc.SetModifiedFlag(false);
        // The cell is empty: the element holds no value of the item.
        delete a->FindValue(note->GetId());

        Select(v, a);
        log.storeText = "typed";
        const QPoint point = CellCentre(v, a, 1);
        QTest::mouseDClick(v.Tree().viewport(), Qt::LeftButton, {}, point);

        QCOMPARE(log.made.size(), std::size_t(1));
        QCOMPARE(log.made[0].item, note);
        QCOMPARE(log.made[0].element, a);
        QCOMPARE(log.made[0].parent, &v.view);
        QCOMPARE(log.ranOn.size(), std::size_t(1));
        const QRect cell = v.Tree().visualRect(Find(v.Model(), a).siblingAtColumn(1));
        const QRect expected(v.Tree().viewport()->mapToGlobal(cell.topLeft() - QPoint(0, 2)),
                             QSize(cell.width(), cell.height() + 4));
        QCOMPARE(log.ranOn[0], expected);
        QVERIFY(log.createdValue);
        QCOMPARE(a->FindValue(note->GetId()), log.value);
        QVERIFY(other.Heard(&CFMDocUpdateContext::m_bValuesChanged));
        QVERIFY(d.doc.IsModified());
        QCOMPARE(Text(Find(v.Model(), a), 1), QStringLiteral("typed"));

        // The main column is not edited.
        QTest::mouseDClick(v.Tree().viewport(), Qt::LeftButton, {}, CellCentre(v, a, 0));
        QCOMPARE(log.made.size(), std::size_t(1));

        // An editor that runs for nothing still goes with the hint.
        other.hints.clear();
        log.storeText.reset();
        QVERIFY(v.view.EditCell(CellCentre(v, a, 2)));
        QCOMPARE(log.made.back().item, cost);
        QVERIFY(!log.createdValue);
        QVERIFY(other.Heard(&CFMDocUpdateContext::m_bValuesChanged));
    }

    void editorStaysOverItsCellWhileItRuns_data()
    {
        QTest::addColumn<int>("cutOff");  // how much of the cell lies right of the rows
        QTest::newRow("cell in view") << 0;
        QTest::newRow("cell cut at the right") << 30;
    }
    // The editor waits for the user far longer than a double-click takes;
    // all the while the tree keeps its place and the editor covers the whole
    // cell.
    void editorStaysOverItsCellWhileItRuns()
    {
        QFETCH(int, cutOff);
        TreeDoc d;
        CFMFeature* a = d.AddFeature(d.root, "A");
        auto* note = d.AddItem("Note");
        ShownView v(d.doc, QSize(500, 300));
        QVERIFY(v.ready);
        v.view.AddColumn(note->GetId());
        v.Tree().expandAll();
        v.Header().resizeSection(0, 450);
        QScrollBar& sideways = *v.Tree().horizontalScrollBar();
        QTRY_VERIFY(sideways.maximum() > cutOff);
        sideways.setValue(sideways.maximum() - cutOff);
        const int scrolled = sideways.value();

        // The program's own editor, looked at once the user could have typed.
        v.view.SetCellEditor(&CAIItemValueEditorFactory::MakeEditor, &CAIItemValueEditor::RunOnCell);
        std::optional<QRect> editorRect;
        QRect cellMeanwhile;
        QTimer::singleShot(QApplication::doubleClickInterval() + 300, [&] {
            auto* editor = qobject_cast<CAIItemValueEditor*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            editorRect = editor->geometry();
            const QRect cell = v.Tree().visualRect(Find(v.Model(), a).siblingAtColumn(1));
            cellMeanwhile = QRect(v.Tree().viewport()->mapToGlobal(cell.topLeft() - QPoint(0, 2)),
                                  QSize(cell.width(), cell.height() + 4));
            editor->reject();
        });

        // Both clicks of a double-click, as the user makes them.
        const QPoint point = CellCentre(v, a, 1) - QPoint(cutOff, 0);
        QTest::mouseClick(v.Tree().viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(v.Tree().viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(v.Tree().viewport(), Qt::LeftButton, {}, point);
        QTRY_VERIFY(editorRect);
        QCOMPARE(*editorRect, cellMeanwhile);
        // A cut cell is brought just into sight.
        QCOMPARE(sideways.value(), scrolled + cutOff);
    }

    // Only a cell at least 50 pixels wide as far as it shows, and not cut at
    // the top or the bottom, is edited; otherwise nothing at all happens.
    void narrowOrHiddenCellsAreNotEdited()
    {
        TreeDoc d;
        CFMFeature* a = d.AddFeature(d.root, "A");
        auto* note = d.AddItem("Note");
        ShownView v(d.doc, QSize(500, 300));
        v.view.AddColumn(note->GetId());
        v.view.AddColumn(note->GetId());
        EditorLog log;
        log.Attach(v.view);
        CHintLog other;
        d.doc.AddView(&other);
        d.doc.SetModifiedFlag(false);
        Select(v, a);

        v.Header().resizeSection(1, 49);
        QVERIFY(!v.view.EditCell(CellCentre(v, a, 1)));
        v.Header().resizeSection(1, 50);
        QVERIFY(v.view.EditCell(CellCentre(v, a, 1)));
        QCOMPARE(log.made.size(), std::size_t(1));

        // Column 2 runs past the right edge: 30 pixels of it show.
        const int viewportWidth = v.Tree().viewport()->width();
        v.Header().resizeSection(0, viewportWidth - 50 - 30);
        QApplication::processEvents();
        const QRect third = v.Tree().visualRect(Find(v.Model(), a).siblingAtColumn(2));
        QCOMPARE(viewportWidth - third.left(), 30);
        QVERIFY(!v.view.EditCell(QPoint(third.left() + 10, third.center().y())));
        QCOMPARE(log.made.size(), std::size_t(1));

        // The row at the bottom edge: its editor would reach below the rows.
        v.Header().resizeSection(0, 200);
        for (int i = 0; i < 40; ++i)
            d.AddFeature(d.root, "Z" + std::to_string(i));
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        other.hints.clear();
        v.Tree().expandAll();
        QApplication::processEvents();
        const int bottom = v.Tree().viewport()->height() - 1;
        QModelIndex cut;
        const QModelIndex rootRow = Find(v.Model(), d.root);
        for (int r = 0; r < v.Model().rowCount(rootRow) && !cut.isValid(); ++r) {
            const QModelIndex row = v.Model().index(r, 0, rootRow);
            const QRect rect = v.Tree().visualRect(row);
            if (rect.top() <= bottom && rect.bottom() >= bottom)
                cut = row;
        }
        QVERIFY(cut.isValid());
        // (Selecting would scroll the row into sight.)
        v.Tree().setAutoScroll(false);
        v.Tree().selectionModel()->setCurrentIndex(cut,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QRect cutCell = v.Tree().visualRect(cut.siblingAtColumn(1));
        QVERIFY(!v.view.EditCell(QPoint(cutCell.center().x(), cutCell.top() + 1)));
        QCOMPARE(log.made.size(), std::size_t(1));
        QVERIFY(other.hints.empty());

        // The first row is whole, though its editor reaches into the header.
        v.Tree().scrollToTop();
        QApplication::processEvents();
        Select(v, d.root);
        QVERIFY(v.view.EditCell(CellCentre(v, d.root, 1)));
    }

    // A view with its own children hook, as the instance view has, fills and
    // synchronises through it: here references show their mirrors.
    void derivedViewChoosesTheChildren()
    {
        class CExpandingView : public CFMMainView {
        public:
            void GetChildrenToShow(CFMElement* e, CFMElementVector& list) override
            {
                const CFMElementList& children = e->GetChildren();
                list.insert(list.end(), children.begin(), children.end());
            }
        };
        TreeDoc d;
        CFMFeature* engine = d.AddConcept("Engine");
        CFMFeature* piston = d.AddFeature(engine, "Piston");
        d.AddReference(d.root, engine);
        CExpandingView view;
        d.doc.AddView(&view);
        view.OnInitialUpdate();
        QCOMPARE(Outline(*view.GetTreeModel()), QStringLiteral("Engine{Piston},Root{Engine (R){Piston}}"));

        d.AddFeature(engine, "Crank");
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        QCOMPARE(Outline(*view.GetTreeModel()), QStringLiteral("Engine{Crank,Piston},Root{Engine (R){Crank,Piston}}"));
        d.doc.DeleteElement(piston, false);
        d.Announce(&CFMDocUpdateContext::m_bTreeChanged);
        QCOMPARE(Outline(*view.GetTreeModel()), QStringLiteral("Engine{Crank},Root{Engine (R){Crank}}"));
    }
};

TESSEL_UI_TEST(FMMainViewTest)
#include "FMMainView_test.moc"
