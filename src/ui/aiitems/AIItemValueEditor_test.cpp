/*
 * Drives the value editors with simulated keys and checks the stored value, the messages and
 * whether the dialog stayed open. Nearly all tests build a Model, open an editor on one of its
 * values through OpenEditor and end the edit with Enter, Escape, accept or close. There the editor
 * is only shown, not executed, so the test keeps control; the last test goes through the model
 * tree and a real modal run.
 */
#include "ui/aiitems/AIItemValueEditor.h"

#include "ui/aiitems/AIItemValueEditorFactory.h"
#include "ui/aiitems/BooleanAIItemValueEditor.h"
#include "ui/aiitems/IntegerAIItemValueEditor.h"
#include "ui/aiitems/NumericAIItemValueEditor.h"
#include "ui/aiitems/SelectableAIItemValueEditor.h"
#include "ui/aiitems/TextualAIItemValueEditor.h"
#include "ui/testing/AIItemTestFixture.h"
#include "ui/testing/UiTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "core/document/FMDocUpdateContext.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"

using namespace aitest;

namespace {

// The item's editor for the element, shown as the model tree shows it, with
// its messages recorded.
template <class Editor>
struct OpenEditor {
    // Takes the editor out of its unique_ptr and owns it until the destructor. The cast is
    // unchecked, so Editor must be the class the item really makes, or a base of it such as
    // CAIItemValueEditor.
    OpenEditor(CAIItem& item, CFMElement& element)
        : editor(static_cast<Editor*>(CAIItemValueEditorFactory::MakeEditor(item, element, nullptr).release()))
    {
        // A real message box would wait for a user. The lambda holds this, so an OpenEditor must
        // stay where it was constructed.
        editor->SetMessageShower([this](QWidget*, const QString& text) { messages << text; });
        // The placement has to come before show(), as the editor applies it only on its first
        // showing.
        editor->SetPlacement(QRect(100, 120, 180, 24));
        editor->show();
    }
    ~OpenEditor() { delete editor; }

    Editor* editor;
    QStringList messages;
};

// The value's text converted from the model's encoding for comparison; the value must not be null.
QString Text(CAIItemValue* value)
{
    std::string text;
    value->GetString(text);
    return FromModelText(text);
}

}  // namespace

// Each test builds its own Model, so the default locale set by init is the one thing they have in
// common.
class AIItemValueEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Numbers show and read with a point in any locale.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Qt Test calls init and cleanup around each test function and each data row, so the German
    // default does not outlast a test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Each item makes its kind's editor, placed on the cell with its control
    // filling it.
    void coversTheCell()
    {
        Model m;
        // The order matters for the last check, which picks the instance item by its index 5.
        CAIItem* items[] = {m.AddItem<CTextualAIItem>("T"), m.AddItem<CNumericAIItem>("N"),
                            m.AddItem<CIntegerAIItem>("I"), m.AddItem<CBooleanAIItem>("B"),
                            m.AddSelectable("S", {"x"}),    m.AddInstance("Car")};
        for (CAIItem* item : items) {
            OpenEditor<CAIItemValueEditor> e(*item, *m.root);
            QVERIFY(e.editor->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(e.editor->geometry(), QRect(100, 120, 180, 24));
            QWidget* control = e.editor->focusProxy();
            QVERIFY(control);
            // The control's geometry is relative to the editor, so it is compared with rect(),
            // here 180 by 24 at (0, 0), and not with the screen placement.
            QCOMPARE(control->geometry(), e.editor->rect());
        }
        // An instance item gets the integer editor. Only the qobject_cast proves the class, since
        // OpenEditor's own cast checks nothing.
        QVERIFY(qobject_cast<CIntegerAIItemValueEditor*>(OpenEditor<CAIItemValueEditor>(*items[5], *m.root).editor));
    }

    void textual()
    {
        Model m;
        CAIItem* item = m.AddItem("Note");
        // The model keeps single-byte text, in which 0xE9 is the é that the control must show.
        item->FindValueOf(m.root)->SetString(std::string("caf\xE9"));
        OpenEditor<CTextualAIItemValueEditor> e(*item, *m.root);
        QCOMPARE(e.editor->Edit()->text(), QStringLiteral(u"café"));
        // The single-byte encoding has no Ω, so Enter is refused with one message and the editor
        // stays open.
        e.editor->Edit()->setText(QStringLiteral(u"Ω"));
        QTest::keyClick(e.editor->Edit(), Qt::Key_Return);
        QCOMPARE(e.messages.size(), 1);
        QVERIFY(e.editor->isVisible());
        // An empty text is a valid textual value and closes the editor, whereas the number editors
        // below refuse it.
        e.editor->Edit()->clear();
        QTest::keyClick(e.editor->Edit(), Qt::Key_Return);
        QVERIFY(!e.editor->isVisible());
        QCOMPARE(e.editor->result(), int(QDialog::Accepted));
        QCOMPARE(Text(item->FindValueOf(m.root)), QString());
    }

    void numeric_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        // Refused rows expect 0.1, the value the test sets before the edit, which shows that a
        // refusal stores nothing.
        QTest::addColumn<double>("stored");
        QTest::newRow("decimal") << "2.50" << true << 2.5;
        QTest::newRow("blanks") << "  -3 " << true << -3.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        // German would read this as 2.5; the refusal shows that the default locale plays no part
        // in reading.
        QTest::newRow("comma") << "2,5" << false << 0.1;
        QTest::newRow("letters") << "2.5x" << false << 0.1;
        QTest::newRow("empty") << "" << false << 0.1;
        // A double ends near 1.8e308, so 1e999 has no finite value and is refused like text that
        // is no number.
        QTest::newRow("infinite") << "1e999" << false << 0.1;
    }
    void numeric()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(double, stored);
        Model m;
        auto* item = m.AddItem<CNumericAIItem>("Cost");
        item->FindValueOf(m.root)->SetDouble(0.1);
        OpenEditor<CNumericAIItemValueEditor> e(*item, *m.root);
        // Under the German default a locale-aware conversion would give "0,1" here.
        QCOMPARE(e.editor->Edit()->text(), QStringLiteral("0.1"));
        e.editor->Edit()->setText(typed);
        QTest::keyClick(e.editor->Edit(), Qt::Key_Return);
        QCOMPARE(e.editor->isVisible(), !valid);
        QCOMPARE(e.messages, valid ? QStringList() : QStringList{"Please enter a number."});
        double number = 0;
        item->FindValueOf(m.root)->GetDouble(number);
        QCOMPARE(number, stored);
        // The value's text follows the number and not the typing, so the trailing zero of "2.50"
        // is gone.
        if (valid && typed == "2.50")
            QCOMPARE(Text(item->FindValueOf(m.root)), QStringLiteral("2.5"));
    }

    void integer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("stored");
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("signed, blanks") << " -7 " << true << -7;
        QTest::newRow("plus") << "+3" << true << 3;
        QTest::newRow("trailing letter") << "12a" << false << 5;
        QTest::newRow("fraction") << "1.5" << false << 5;
        // One more than the largest 32-bit integer, 2147483647. The old 5 must remain, not a
        // wrapped or clipped number.
        QTest::newRow("beyond 32 bits") << "2147483648" << false << 5;
        QTest::newRow("empty") << "" << false << 5;
    }
    void integer()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(int, stored);
        Model m;
        auto* item = m.AddItem<CIntegerAIItem>("Count");
        item->FindValueOf(m.root)->SetInt(5);
        OpenEditor<CIntegerAIItemValueEditor> e(*item, *m.root);
        QCOMPARE(e.editor->Edit()->text(), QStringLiteral("5"));
        e.editor->Edit()->setText(typed);
        QTest::keyClick(e.editor->Edit(), Qt::Key_Return);
        QCOMPARE(e.editor->isVisible(), !valid);
        QCOMPARE(e.messages, valid ? QStringList() : QStringList{"Please enter an integer."});
        int number = 0;
        item->FindValueOf(m.root)->GetInt(number);
        QCOMPARE(number, stored);
    }

    void boolean()
    {
        Model m;
        auto* item = m.AddItem<CBooleanAIItem>("Optional");
        item->FindValueOf(m.root)->SetInt(1);
        OpenEditor<CBooleanAIItemValueEditor> e(*item, *m.root);
        // The entries are "0" at index 0 and "1" at index 1, so choosing index 0 below stores "0".
        QCOMPARE(e.editor->ComboBox()->count(), 2);
        QCOMPARE(e.editor->ComboBox()->currentText(), QStringLiteral("1"));
        e.editor->ComboBox()->setCurrentIndex(0);
        QTest::keyClick(e.editor->ComboBox(), Qt::Key_Return);
        QVERIFY(!e.editor->isVisible());
        QCOMPARE(Text(item->FindValueOf(m.root)), QStringLiteral("0"));
    }

    // Options listed alphabetically; an unset value opens on the first.
    void selectable()
    {
        Model m;
        CSelectableAIItem* item = m.AddSelectable("Time", {"zeta", "alpha", "Beta"});
        CFMFeature* set = m.AddFeature(m.root, "Set");
        // The value holds the option's handle, not its text or its place in the list.
        set->FindValue(item->GetId())->SetInt(Handle(*item, "zeta"));
        {
            OpenEditor<CSelectableAIItemValueEditor> e(*item, *set);
            QComboBox* box = e.editor->ComboBox();
            QCOMPARE(box->count(), 3);
            // The order ignores case: comparing character codes would put "Beta" before "alpha".
            QCOMPARE((QStringList{box->itemText(0), box->itemText(1), box->itemText(2)}),
                     (QStringList{"alpha", "Beta", "zeta"}));
            QCOMPARE(box->currentText(), QStringLiteral("zeta"));
            e.editor->accept();
            // Accepting without a change keeps "zeta", although it is third in the box and was
            // first when the options were added. The index must therefore be mapped back to the
            // handle of the option shown there.
            QCOMPARE(ChosenOption(*item, set->FindValue(item->GetId())), QStringLiteral("zeta"));
        }
        OpenEditor<CSelectableAIItemValueEditor> e(*item, *m.root);
        QCOMPARE(e.editor->ComboBox()->currentText(), QStringLiteral("alpha"));
        // The user has chosen nothing, yet Enter stores "alpha", because the box already shows it.
        e.editor->accept();
        QCOMPARE(ChosenOption(*item, m.root->FindValue(item->GetId())), QStringLiteral("alpha"));
    }

    // Without options there is nothing to choose; Enter leaves the value.
    void selectableWithoutOptions()
    {
        Model m;
        CSelectableAIItem* item = m.AddSelectable("Phase", {});
        // With no options, 77 matches none of them; it only has to come through the edit
        // unchanged.
        item->FindValueOf(m.root)->SetInt(77);
        OpenEditor<CSelectableAIItemValueEditor> e(*item, *m.root);
        QCOMPARE(e.editor->ComboBox()->count(), 0);
        e.editor->accept();
        int handle = 0;
        item->FindValueOf(m.root)->GetInt(handle);
        QCOMPARE(handle, 77);
    }

    // Escape destroys a value made for the edit, never one that was there.
    void escapeLeavesTheValueAsItWas()
    {
        Model m;
        CSelectableAIItem* item = m.AddSelectable("Time", {"early", "late"});
        CFMFeature* f = m.AddFeature(m.root, "F");
        // Deleting the value also takes it out of the feature, so the next editor finds none and
        // has to create one.
        delete f->FindValue(item->GetId());
        {
            OpenEditor<CSelectableAIItemValueEditor> e(*item, *f);
            QVERIFY(e.editor->CreatedValue());
            // The created value already belongs to the feature while the edit runs, which is why
            // cancelling has to destroy it.
            QVERIFY(f->FindValue(item->GetId()) != nullptr);
            e.editor->ComboBox()->setCurrentIndex(1);
            QTest::keyClick(e.editor->ComboBox(), Qt::Key_Escape);
            QVERIFY(!e.editor->isVisible());
            QCOMPARE(e.editor->result(), int(QDialog::Rejected));
        }
        QVERIFY(f->FindValue(item->GetId()) == nullptr);
        // Every element except F has a value of this item, so the list is one shorter than the
        // elements. A value left behind by Escape would make the two equal.
        QCOMPARE(item->GetValueList().size(), m.doc.GetElements().size() - 1);

        {
            OpenEditor<CSelectableAIItemValueEditor> e(*item, *f);
            // Accepting keeps the value made for this edit, with the first option, "early", stored
            // in it.
            e.editor->accept();
        }
        CAIItemValue* made = f->FindValue(item->GetId());
        QVERIFY(made != nullptr);
        {
            OpenEditor<CSelectableAIItemValueEditor> e(*item, *f);
            QVERIFY(!e.editor->CreatedValue());
            e.editor->ComboBox()->setCurrentIndex(1);
            // Closing the window must cancel just as Escape does, so the choice of "late" is
            // dropped.
            e.editor->close();
        }
        // The same pointer shows that the value was kept, not destroyed and made anew.
        QCOMPARE(f->FindValue(item->GetId()), made);
        QCOMPARE(ChosenOption(*item, made), QStringLiteral("early"));
    }

    // Through the model tree, as the program wires it: a double-click runs
    // the editor modally over the cell, Enter stores and every view hears.
    void editsACellOfTheModelTree()
    {
        Model m;
        CFMFeature* a = m.AddFeature(m.root, "A");
        auto* cost = m.AddItem<CNumericAIItem>("Cost");
        CFMMainView view;
        m.doc.AddView(&view);
        // Making and running the editor are handed over as a pair: RunOnCell casts to
        // CAIItemValueEditor unchecked, so it relies on MakeEditor having made the editor.
        view.SetCellEditor(&CAIItemValueEditorFactory::MakeEditor, &CAIItemValueEditor::RunOnCell);
        view.resize(600, 300);
        view.OnInitialUpdate();
        view.AddColumn(cost->GetId());
        view.show();
        // The cell's rectangle and its screen position are read below, so the window has to be up
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        CFMMainViewTreeCtrl& tree = *view.GetTreeCtrl();
        // The inner index is the root's row; its first child is feature A.
        const QModelIndex row = view.GetTreeModel()->index(0, 0, view.GetTreeModel()->index(0, 0));
        QCOMPARE(view.GetTreeModel()->ElementAt(row), static_cast<CFMElement*>(a));
        tree.setCurrentIndex(row);
        // Cleared just before the edit, so that the IsModified check below can only be met by the
        // edit.
        m.doc.SetModifiedFlag(false);

        const QRect cell = tree.visualRect(row.siblingAtColumn(1));
        QRect placed;
        // This has to be registered before EditCell, which returns only when the modal dialog has
        // closed. The handler closes it by pressing Return.
        OnNextModalDialog([&placed](QDialog& dialog) {
            placed = dialog.geometry();
            auto& editor = static_cast<CNumericAIItemValueEditor&>(dialog);
            editor.Edit()->setText(QStringLiteral("2.50"));
            QTest::keyClick(editor.Edit(), Qt::Key_Return);
        });
        QVERIFY(view.EditCell(cell.center()));
        // The editor reaches two pixels above and two below the cell: a cell 20 pixels high gets
        // an editor of 24.
        QCOMPARE(placed, QRect(tree.viewport()->mapToGlobal(cell.topLeft() - QPoint(0, 2)),
                               QSize(cell.width(), cell.height() + 4)));
        QCOMPARE(Text(a->FindValue(cost->GetId())), QStringLiteral("2.5"));
        QCOMPARE(view.GetTreeModel()->data(row.siblingAtColumn(1), Qt::DisplayRole).toString(), QStringLiteral("2.5"));
        QVERIFY(m.doc.IsModified());
        // The view is destroyed before the document, which must not keep a pointer to it.
        m.doc.RemoveView(&view);
    }
};

TESSEL_UI_TEST(AIItemValueEditorTest)

#include "AIItemValueEditor_test.moc"
