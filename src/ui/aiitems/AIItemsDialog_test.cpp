/*
 * Drives the AI items dialog through its own widgets over small models, then checks both what the
 * list shows and what the document holds. Most tests build a Model, wrap its document in the
 * Dialog helper and let a callback play the user on each property sheet. The callback's result
 * goes back to the dialog as the sheet's outcome, while captions and messages collect in the
 * helper for comparison. Two tests go without the helper: one starts the whole program and
 * replaces the dialog runner, the other answers the real modal dialog.
 */
#include "ui/aiitems/AIItemsDialog.h"

#include "ui/dialogs/AIItemOptionsGeneralProppage.h"
#include "ui/dialogs/AIItemOptionsSelectableValuesProppage.h"
#include "ui/dialogs/SelectableOptionsListCtrl.h"
#include "ui/testing/AIItemTestFixture.h"
#include "ui/testing/UiTest.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>

#include "core/document/FMDocUpdateContext.h"
#include "ui/framework/ChildFrame.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

using namespace aitest;

namespace {

// Goes from the top row down, so a comparison checks the order as well as the texts; an empty list
// gives an empty result.
QStringList Column(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// A dialog on the document whose sheets are answered by `answer` instead of
// being run; it records the captions the sheets had.
struct Dialog {
    using Answer = std::function<bool(CDynamicPropertySheet&)>;

    // A null answer suits a test that opens no sheet; calling an empty std::function would throw.
    Dialog(CFMDoc& doc, Answer answer) : m_answer(std::move(answer))
    {
        dialog.SetDocument(&doc);
        dialog.SetSheetRunner([this](CDynamicPropertySheet& sheet) {
            captions << sheet.windowTitle();
            // Attached before the answer runs, so that the messages a refused confirm brings land
            // in the list.
            Sheet::Attach(sheet, messages);
            sheet.show();
            // The answer runs here in place of an event loop. On false the sheet is rejected,
            // which closes it if the answer left it open; on true the answer has confirmed it
            // already.
            const bool confirmed = m_answer(sheet);
            if (!confirmed)
                sheet.reject();
            return confirmed;
        });
        dialog.show();
    }

    // Rows count from the top, so row 0 is the newest item.
    void Select(int row) { dialog.ItemList()->setCurrentItem(dialog.ItemList()->topLevelItem(row)); }

    CAIItemsDialog dialog;
    // One entry for each sheet run, confirmed or not, so the size tells how many were opened.
    QStringList captions;
    // Not cleared between sheets; a test that checks them one by one clears it itself.
    QStringList messages;

private:
    Answer m_answer;
};

// Names the item on its General page and confirms the sheet; a selectable
// item gets one option first.
bool NameAndConfirm(CDynamicPropertySheet& sheet, const QString& name)
{
    // The cast succeeds when the sheet stands on its options page, as a new selectable item's
    // does. This has to come before page 0 is made current, or no option is added and the confirm
    // is refused.
    if (auto* options = qobject_cast<CAIItemOptionsSelectableValuesProppage*>(sheet.CurrentPage()))
        options->OnNewValue();
    // Page 0 of a new selectable item's sheet is not created at first, so it is made current
    // before its name field is used.
    sheet.SetActivePage(0);
    static_cast<CAIItemOptionsGeneralProppage*>(sheet.Page(0))->NameEdit()->setText(name);
    return sheet.Confirm();
}

}  // namespace

class AIItemsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the tests, so they never go on with an unusable
        // settings folder.
        QVERIFY(m_settings.isValid());
        // Set before the program creates its settings, because QSettings objects that exist
        // already keep their path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    // Model > AI Items runs the dialog on the active document over the main
    // window; its model-tree windows pick columns and edit cells with the
    // dialog and the editors.
    void theProgramRunsTheDialog()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc* doc = app.GetActiveDocument();
        QList<QPair<CFMDoc*, QWidget*>> runs;
        // The replacement only records its arguments, so trigger() returns without a dialog to
        // answer.
        app.SetAIItemsDialogRunner([&runs](CFMDoc& d, QWidget* parent) { runs << qMakePair(&d, parent); });
        app.GetMainFrame().Action(ID_MODEL_AI_ITEMS)->trigger();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.front().first, doc);
        // QCOMPARE wants both sides of one type, hence the cast.
        QCOMPARE(runs.front().second, static_cast<QWidget*>(&app.GetMainFrame()));
        // The cast gives null for a view of another class, so the pointer is tested before the
        // picker is asked for.
        auto* view = qobject_cast<CFMMainView*>(app.GetActiveFrame()->GetViewWidget());
        QVERIFY(view && view->HasAIItemPicker());
    }

    // Instances are left out; the newest item comes first, with its kind.
    void listsTheOrdinaryItemsNewestFirst()
    {
        // Car1 is added between Colour and Weight, so leaving it out must not disturb the reversed
        // order of the other five.
        Model m;
        m.AddItem<CTextualAIItem>("Colour");
        m.AddInstance("Car1");
        m.AddItem<CNumericAIItem>("Weight");
        m.AddSelectable("Time", {"early"});
        m.AddItem<CBooleanAIItem>("Optional");
        m.AddItem<CIntegerAIItem>("Count");
        Dialog d(m.doc, nullptr);
        QTreeWidget* list = d.dialog.ItemList();

        QCOMPARE(d.dialog.windowTitle(), QStringLiteral("AI items"));
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("AI Items"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Type"));
        QCOMPARE(list->columnWidth(0), 150);
        QCOMPARE(list->columnWidth(1), 150);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(Column(list, 0), (QStringList{"Count", "Optional", "Time", "Weight", "Colour"}));
        QCOMPARE(Column(list, 1), (QStringList{"Integer", "Boolean", "Selectable", "Numeric", "Textual"}));
        // Return presses the default button, which is how the picker test below confirms the
        // dialog.
        QVERIFY(d.dialog.OkButton()->isDefault());
    }

    // A confirmed sheet gives the item the next id and a value on every
    // element, and puts it at the top of the list.
    void createsAnItemOfEachKind_data()
    {
        // This is an index into the test's buttons array, not an item type: 4 is the last entry
        // there, the textual button.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("kind");
        QTest::newRow("textual") << 4 << int(kAIItemTextual) << "Textual";
        QTest::newRow("numeric") << 3 << int(kAIItemNumeric) << "Numeric";
        QTest::newRow("integer") << 2 << int(kAIItemInteger) << "Integer";
        QTest::newRow("boolean") << 1 << int(kAIItemBoolean) << "Boolean";
        QTest::newRow("selectable") << 0 << int(kAIItemSelectable) << "Selectable";
    }
    // Clicks the same button twice on one dialog, first answered by a cancel and then by a
    // confirm.
    void createsAnItemOfEachKind()
    {
        QFETCH(int, button);
        QFETCH(int, type);
        QFETCH(QString, kind);
        Model m;
        CFMFeature* a = m.AddFeature(m.root, "A");
        m.AddFeature(a, "B");
        // Holds the first id, so the item created below must get 2 although a cancelled sheet came
        // before it.
        m.AddItem("Older");
        m.doc.SetModifiedFlag(false);
        // The answer captures this by reference, so setting it later changes how the same dialog's
        // next sheet ends.
        bool confirm = false;
        Dialog d(m.doc, [&](CDynamicPropertySheet& sheet) {
            return confirm ? NameAndConfirm(sheet, QStringLiteral(u"Größe")) : false;
        });
        // The order must match the button numbers in the data rows.
        QPushButton* buttons[] = {d.dialog.NewSelectableButton(), d.dialog.NewBooleanButton(),
                                  d.dialog.NewIntegerButton(), d.dialog.NewNumericButton(),
                                  d.dialog.NewTextualButton()};

        // Cancelled: no trace, and no id used up.
        buttons[button]->click();
        // One entry proves that the sheet did run before it was cancelled.
        QCOMPARE(d.captions, QStringList{QString()});
        QCOMPARE(m.doc.GetAIItems().size(), std::size_t(1));
        QCOMPARE(d.dialog.ItemList()->topLevelItemCount(), 1);
        QVERIFY(!m.doc.IsModified());

        confirm = true;
        buttons[button]->click();
        QCOMPARE(m.doc.GetAIItems().size(), std::size_t(2));
        // New items go in at the front of the document's list, the same order as the dialog shows.
        CAIItem* item = m.doc.GetAIItems().front();
        QCOMPARE(item->GetType(), type);
        QCOMPARE(item->GetId(), 2);
        QCOMPARE(item->GetDocument(), &m.doc);
        QCOMPARE(FromModelText(item->Name()), QStringLiteral(u"Größe"));
        for (CFMElement* e : m.doc.GetElements())
            QVERIFY(e->FindValue(item->GetId()) != nullptr);
        // Each element has a value by now; equal counts show that the item holds no further ones,
        // such as a second value for one element.
        QCOMPARE(item->GetValueList().size(), m.doc.GetElements().size());
        QCOMPARE(Column(d.dialog.ItemList(), 0), (QStringList{QStringLiteral(u"Größe"), "Older"}));
        QCOMPARE(Column(d.dialog.ItemList(), 1).front(), kind);
        QVERIFY(m.doc.IsModified());
        QVERIFY(d.messages.isEmpty());
    }

    // A new selectable item's sheet opens on its options; confirmed from
    // there it still needs a name, and then at least one option.
    void aNewSelectableItemNeedsANameAndAnOption()
    {
        Model m;
        QList<int> pagesShown;  // the current page after each refusal
        bool openedOnEmptyOptions = false;
        // Confirms one sheet three times. With an option but no name it is refused and turns to
        // page 0; with a name but no option it is refused and turns to page 1; with both it is
        // accepted.
        Dialog d(m.doc, [&](CDynamicPropertySheet& sheet) {
            auto* options = static_cast<CAIItemOptionsSelectableValuesProppage*>(sheet.CurrentPage());
            // Recorded here and verified after the click, because QVERIFY leaves its function by a
            // plain return, which a lambda returning bool cannot have.
            openedOnEmptyOptions = sheet.CurrentPageIndex() == 1 && !sheet.Page(0)->IsCreated() &&
                                   options->OptionsList()->topLevelItemCount() == 0;
            options->OnNewValue();
            // A confirm that succeeds too early ends the answer, and pagesShown then has too few
            // entries to pass.
            if (sheet.Confirm())
                return true;
            pagesShown << sheet.CurrentPageIndex();
            static_cast<CAIItemOptionsGeneralProppage*>(sheet.Page(0))->NameEdit()->setText("Time");
            // The option is made current first, as OnDelete is given no row to delete.
            options->OptionsList()->setCurrentItem(options->OptionsList()->topLevelItem(0));
            options->OnDelete();
            if (sheet.Confirm())
                return true;
            pagesShown << sheet.CurrentPageIndex();
            options->OnNewValue();
            return sheet.Confirm();
        });
        d.dialog.NewSelectableButton()->click();
        QVERIFY(openedOnEmptyOptions);
        QCOMPARE(pagesShown, (QList<int>{0, 1}));
        QCOMPARE(d.messages, (QStringList{kInvalidItemName, kNoOptions}));
        QCOMPARE(m.doc.GetAIItems().size(), std::size_t(1));
        auto* item = static_cast<CSelectableAIItem*>(m.doc.GetAIItems().front());
        QCOMPARE(item->Name(), std::string("Time"));
        // The first option was deleted, so this is the one from the second OnNewValue, under its
        // default name.
        QCOMPARE(OptionNames(item->GetOptions()), QStringLiteral("New selectable option"));
    }

    // Remove takes the item with its values; the columns of it go when the
    // dialog's command tells the views.
    void removeDestroysTheItemItsValuesAndItsColumns()
    {
        Model m;
        CFMFeature* a = m.AddFeature(m.root, "A");
        CAIItem* colour = m.AddItem("Colour");
        CAIItem* weight = m.AddItem<CNumericAIItem>("Weight");
        // Kept as a number because the item is destroyed by the removal, while the id is still
        // looked up afterwards.
        const int32_t colourId = colour->GetId();
        CFMMainView view;
        m.doc.AddView(&view);
        view.OnInitialUpdate();
        // Colour gets columns 1 and 3, on both sides of Weight's, to show that removing an item
        // takes each of its columns and not just the first.
        view.AddColumn(colourId);
        view.AddColumn(weight->GetId());
        view.AddColumn(colourId);
        m.doc.SetModifiedFlag(false);
        Dialog d(m.doc, nullptr);

        // No row has been selected yet, so this click must leave both items.
        d.dialog.RemoveButton()->click();
        QCOMPARE(m.doc.GetAIItems().size(), std::size_t(2));

        // Row 1 is Colour, the older of the two.
        d.Select(1);
        d.dialog.RemoveButton()->click();
        QCOMPARE(Column(d.dialog.ItemList(), 0), QStringList{"Weight"});
        QVERIFY(m.doc.FindAIItemById(colourId) == nullptr);
        QVERIFY(a->FindValue(colourId) == nullptr);
        QVERIFY(m.root->FindValue(colourId) == nullptr);
        QVERIFY(m.doc.IsModified());

        // Removing leaves no row selected, so accepting the dialog has no item to name.
        QVERIFY(d.dialog.ItemList()->selectedItems().isEmpty());
        d.dialog.accept();
        QVERIFY(d.dialog.GetSelectedItem() == nullptr);
        // What the "AI Items" command does after the dialog.
        m.doc.OnAIItems();
        // Column 0 belongs to no item. Of the three added columns Weight's is left, and it moves
        // from 2 to 1.
        QCOMPARE(view.GetColumnCount(), 2);
        QCOMPARE(view.GetColumnItemId(1), weight->GetId());
        // The view is destroyed before the model, being declared after it, so it must leave the
        // document's views first.
        m.doc.RemoveView(&view);
    }

    // A double click opens the item's properties; OK shows the new name.
    void doubleClickEditsTheItemsProperties()
    {
        Model m;
        m.AddItem("Colour");
        CAIItem* weight = m.AddItem<CNumericAIItem>("Weight");
        m.doc.SetModifiedFlag(false);
        bool confirm = false;
        Dialog d(m.doc, [&](CDynamicPropertySheet& sheet) {
            // Typed in the cancelled run too, which shows that text in the field does not reach
            // the item without a confirm.
            static_cast<CAIItemOptionsGeneralProppage*>(sheet.CurrentPage())->NameEdit()->setText("Mass");
            return confirm && sheet.Confirm();
        });
        QTreeWidget* list = d.dialog.ItemList();

        d.Select(0);
        // visualItemRect is in viewport coordinates, so the clicks go to the viewport. The
        // rectangle serves for the later double click as well, since a renamed item keeps its row.
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        // Qt's item views treat a double click on a row that was not the last one pressed as a
        // plain press, so a single click comes first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(d.captions, QStringList{"AI Item properties"});
        QCOMPARE(weight->Name(), std::string("Weight"));
        QVERIFY(!m.doc.IsModified());

        confirm = true;
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(weight->Name(), std::string("Mass"));
        QCOMPARE(Column(list, 0), (QStringList{"Mass", "Colour"}));
        QVERIFY(m.doc.IsModified());

        // With nothing selected a double click opens no sheet, so the count of captions stays at
        // two.
        list->clearSelection();
        d.dialog.OnDoubleClick();
        QCOMPARE(d.captions.size(), 2);
    }

    // A name another ordinary item has is refused, on a new item's sheet and
    // on an existing item's, and the sheet stays open for another name;
    // an item keeps its own name, and instances have names of their own.
    void refusesTheNameOfAnotherItem()
    {
        Model m;
        m.AddItem("Colour");
        CAIItem* weight = m.AddItem<CNumericAIItem>("Weight");
        m.AddInstance("Car1");
        QStringList typing;  // the names the user types, in turn, until the sheet closes
        Dialog d(m.doc, [&](CDynamicPropertySheet& sheet) {
            // The sheets of a new textual item and of an existing one both open on the General
            // page, so the cast fits either.
            QLineEdit* name = static_cast<CAIItemOptionsGeneralProppage*>(sheet.CurrentPage())->NameEdit();
            // Ctrl+A makes each name replace the last, and Return confirms. A sheet that is still
            // visible has refused the name, so the next is tried; one that closed tells by its
            // result whether it was accepted.
            for (const QString& text : typing) {
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, text);
                QTest::keyClick(name, Qt::Key_Return);
                if (!sheet.isVisible())
                    return sheet.result() == QDialog::Accepted;
            }
            // The names ran out with the sheet still open, so it is cancelled.
            QTest::keyClick(name, Qt::Key_Escape);
            return false;
        });
        const QString duplicate = LoadString(kIdsDuplicateAIItemName);
        QTreeWidget* list = d.dialog.ItemList();

        // Colour brings the one message; Car1 is then accepted, though an instance has that name.
        typing = QStringList{"Colour", "Car1"};
        QTest::mouseClick(d.dialog.NewTextualButton(), Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{duplicate});
        QCOMPARE(Column(list, 0), (QStringList{"Car1", "Weight", "Colour"}));

        d.messages.clear();
        m.doc.SetModifiedFlag(false);
        typing = QStringList{"Colour"};
        // Taken after the new item came in, which moved Weight from row 0 to row 1.
        const QRect row = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(d.messages, QStringList{duplicate});
        QCOMPARE(weight->Name(), std::string("Weight"));
        QVERIFY(!m.doc.IsModified());

        d.messages.clear();
        // Typing the name the item has already must close the sheet without a message: an item is
        // no duplicate of itself.
        typing = QStringList{"Weight"};
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(Column(list, 0), (QStringList{"Car1", "Weight", "Colour"}));
    }

    // OK names the selected item; the close box names none.
    void okNamesTheSelectedItem()
    {
        Model m;
        CAIItem* colour = m.AddItem("Colour");
        m.AddItem("Weight");
        Dialog d(m.doc, nullptr);
        d.Select(1);
        d.dialog.OkButton()->click();
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(d.dialog.GetSelectedItem(), colour);

        // The same dialog is used again, so a choice left over from the accepted round would show
        // up here.
        d.dialog.show();
        d.Select(1);
        // Closing a visible QDialog goes through reject(), hence the Rejected result although a
        // row is selected.
        d.dialog.close();
        QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
        QVERIFY(d.dialog.GetSelectedItem() == nullptr);
    }

    // "Add Column" runs the real dialog modally.
    void pickerGivesTheIdOfTheChosenItem()
    {
        Model m;
        CAIItem* colour = m.AddItem("Colour");
        m.AddItem("Weight");
        QString title;
        // Registered beforehand, because PickAIItem returns only after its dialog has closed.
        OnNextModalDialog([&title](QDialog& dialog) {
            title = dialog.windowTitle();
            auto& picker = static_cast<CAIItemsDialog&>(dialog);
            picker.ItemList()->setCurrentItem(picker.ItemList()->topLevelItem(1));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        QCOMPARE(CAIItemsDialog::PickAIItem(m.doc, nullptr), std::optional<int32_t>(colour->GetId()));
        QCOMPARE(title, QStringLiteral("AI items"));

        // OK without a chosen row gives nullopt, which cannot be mistaken for an id.
        OnNextModalDialog([](QDialog& dialog) { static_cast<CAIItemsDialog&>(dialog).OkButton()->click(); });
        QCOMPARE(CAIItemsDialog::PickAIItem(m.doc, nullptr), std::nullopt);
    }

private:
    // Lives as long as the test object, so the folder is there for every test and is deleted with
    // its contents at the end.
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(AIItemsDialogTest)

#include "AIItemsDialog_test.moc"
