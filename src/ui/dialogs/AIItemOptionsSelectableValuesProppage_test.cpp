/*
 * Checks the page on which the options of a selectable AI item are listed, renamed, reordered,
 * deleted and given a shape. OptionsSheet builds a model, opens the sheet on that page and keeps
 * pointers to its list and to three features whose values choose A, B and C. The tests act on the
 * list, the shape box or the page's handlers, and then compare three things: the rows shown, the
 * page's working list and the item itself. The first two change at once, the item only when the
 * sheet is confirmed.
 */
#include "ui/dialogs/AIItemOptionsSelectableValuesProppage.h"

#include "ui/dialogs/SelectableOptionsListCtrl.h"
#include "ui/testing/AIItemTestFixture.h"
#include "ui/testing/UiTest.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace aitest;

namespace {

// The label editor that is open; closed ones linger until deleted later.
QLineEdit* OpenEditor(QAbstractItemView* list)
{
    for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// A model with the selectable item "Time" (options A, B, C), its sheet shown
// on the options page, and one feature per option whose value names it.
struct OptionsSheet {
    OptionsSheet()
        : item(m.AddSelectable("Time", {"A", "B", "C"}))
        , sheet(*item)
        , page(sheet.Show<CAIItemOptionsSelectableValuesProppage>(1))
        , list(page->OptionsList())
    {
        // FA, FB and FC each store the handle of their option, not its name or row, so a test can
        // tell whether a value still finds its option after a rename or a move.
        for (const char* name : {"A", "B", "C"}) {
            CFMFeature* f = m.AddFeature(m.root, std::string("F") + name);
            f->FindValue(item->GetId())->SetInt(Handle(*item, name));
            features.push_back(f);
        }
    }

    QString Rows() const
    {
        // Reads the widget, not the working list, so that a test can compare the two and notice
        // when they drift apart.
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0);
        return rows.join(QLatin1Char(','));
    }
    QString Chosen(int feature) const
    {
        // There is no value left once the option it chose has been deleted and the sheet
        // confirmed.
        CAIItemValue* value = features[std::size_t(feature)]->FindValue(item->GetId());
        return value ? ChosenOption(*item, value) : QStringLiteral("(no value)");
    }
    void Select(int row) { list->setCurrentItem(list->topLevelItem(row)); }

    // Types `text` into the row's label editor and ends the edit with `key`.
    void EditLabel(int row, const QString& text, Qt::Key key)
    {
        list->EditLabel(row);
        auto* editor = OpenEditor(list);
        // A failed check here returns from EditLabel only. The calling test is marked as failed
        // but runs on.
        QVERIFY(editor);
        editor->setText(text);
        QTest::keyClick(editor, key);
        // The delegate ends the edit from the event loop.
        QApplication::processEvents();
    }

    // The order of these members matters: the item comes from the model, the sheet takes the item,
    // and the page and list come from the sheet. Destruction runs the other way, so the sheet goes
    // before the model it refers to.
    Model m;
    CSelectableAIItem* item;
    Sheet sheet;
    CAIItemOptionsSelectableValuesProppage* page;
    CSelectableOptionsListCtrl* list;
    std::vector<CFMFeature*> features;
};

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test it is named after. Each test builds its own model and sheet, so nothing carries over from
// one to the next.
class SelectableOptionsPageTest : public QObject {
    Q_OBJECT

private slots:
    void showsCopiesOfTheOptions()
    {
        OptionsSheet s;
        QCOMPARE(s.sheet.sheet.CurrentPageIndex(), 1);
        QCOMPARE(s.list->headerItem()->text(0), QStringLiteral("Selectable values"));
        QVERIFY(s.list->columnWidth(0) >= 200);
        QCOMPARE(s.Rows(), QStringLiteral("A,B,C"));
        QCOMPARE(s.page->ShapeBox()->count(), 7);
        QCOMPARE(s.page->ShapeBox()->itemText(6), QStringLiteral("ARROW_EMPTY"));
        // No row is selected yet, so the box shows no shape.
        QCOMPARE(s.page->ShapeBox()->currentIndex(), -1);
        const CSelectableAIItemOptionList& working = s.page->GetWorkingList();
        for (std::size_t i = 0; i < working.size(); ++i) {
            // The working options are separate objects. Each carries as its key the handle of the
            // option it was copied from, which links the two after renames and moves.
            QVERIFY(working[i].get() != s.item->GetOptions()[i].get());
            QCOMPARE(working[i]->GetKey(), s.item->GetOptions()[i]->GetHandle());
        }
    }

    // A new selectable item opens on an empty list and cannot be confirmed
    // without an option.
    void aNewItemNeedsAnOption()
    {
        Model m;
        CSelectableAIItem item;
        item.SetName("Time");
        Sheet s(item);
        // Nobody asks for this page here; for an item without options the sheet must open on it by
        // itself.
        auto* page = qobject_cast<CAIItemOptionsSelectableValuesProppage*>(s.sheet.CurrentPage());
        QVERIFY(page);
        QCOMPARE(page->OptionsList()->topLevelItemCount(), 0);
        // The refusal leaves the sheet open, so the same page can be used for the second attempt
        // below.
        QVERIFY(!s.sheet.Confirm());
        QCOMPARE(s.messages, QStringList{kNoOptions});

        page->OnNewValue();
        QVERIFY(OpenEditor(page->OptionsList()) != nullptr);
        QCOMPARE(page->OptionsList()->topLevelItem(0)->text(0), QStringLiteral("New selectable option"));
        // Key 0 marks an option that was not copied from one of the item's own.
        QCOMPARE(page->GetWorkingList().front()->GetKey(), 0u);
        // The label editor is still open here. Confirming must work all the same and keep the
        // default label.
        QVERIFY(s.sheet.Confirm());
        QCOMPARE(OptionNames(item.GetOptions()), QStringLiteral("New selectable option"));
        QCOMPARE(item.GetOptions().front()->GetShape(), 0);
    }

    // Rows 0, 1, 2 hold A, B, C; a row dropped on another.
    void movesByDropping_data()
    {
        // A dropped row lands before its target, except on the row just below it, where the two
        // change places. For 0 on 2, taking A out leaves B,C, and A goes in before C: B,A,C. For 0
        // on 1, going in before B would change nothing, so A goes after it, which gives B,A,C as
        // well.
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("order");
        QTest::newRow("0 on 1") << 0 << 1 << "B,A,C";
        QTest::newRow("0 on 2") << 0 << 2 << "B,A,C";
        QTest::newRow("2 on 0") << 2 << 0 << "C,A,B";
        QTest::newRow("1 on 2") << 1 << 2 << "A,C,B";
        QTest::newRow("2 on 1") << 2 << 1 << "A,C,B";
        QTest::newRow("1 on 0") << 1 << 0 << "B,A,C";
    }
    void movesByDropping()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, order);
        OptionsSheet s;
        s.list->OnItemMoved(source, target);
        QCOMPARE(OptionNames(s.page->GetWorkingList()), order);
        QCOMPARE(s.Rows(), order);
        // The item keeps its old order until the sheet is confirmed.
        QCOMPARE(OptionNames(s.item->GetOptions()), QStringLiteral("A,B,C"));

        QVERIFY(s.sheet.sheet.Confirm());
        QCOMPARE(OptionNames(s.item->GetOptions()), order);
        // Feature 0 chose A, 1 chose B and 2 chose C. Each must still do so wherever its option
        // now stands.
        for (int f = 0; f < 3; ++f)
            QCOMPARE(s.Chosen(f), QString(QChar('A' + f)));
    }

    // The mouse drags a row; its image follows and the row under the mouse
    // is the target. Released outside the list, the last row it was over is.
    void dragsWithTheMouse()
    {
        OptionsSheet s;
        QWidget* rows = s.list->viewport();
        const auto centre = [&](int row) { return s.list->visualItemRect(s.list->topLevelItem(row)).center(); };
        const auto move = [&](const QPoint& to) {
            // The move has to report the left button as held, because the list takes a move
            // without it for an ordinary one and starts no drag.
            QMouseEvent event(QEvent::MouseMove, to, rows->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(rows, &event);
        };

        QTest::mousePress(rows, Qt::LeftButton, {}, centre(2));
        // A step of 3 pixels first, then one of a whole row, which is far enough from the press to
        // start the drag.
        move(centre(2) - QPoint(0, 3));
        move(centre(1));
        QVERIFY(s.list->IsDragging());
        QVERIFY(s.list->GetDragImage() && s.list->GetDragImage()->isVisible());
        QCOMPARE(s.list->GetDropTarget(), 1);
        move(centre(0));
        QCOMPARE(s.list->GetDropTarget(), 0);
        // Forty pixels above the viewport there is no row under the mouse, so the target stays 0
        // and the release drops C on A.
        move(QPoint(centre(0).x(), -40));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(centre(0).x(), -40));
        QVERIFY(!s.list->IsDragging());
        QVERIFY(s.list->GetDragImage() == nullptr);
        QCOMPARE(s.Rows(), QStringLiteral("C,A,B"));

        // Dropped where it was taken: nothing moves.
        QTest::mousePress(rows, Qt::LeftButton, {}, centre(1));
        // The target goes to row 2 and back to row 1, where the drag began. Source and target are
        // then equal and no move is reported.
        move(centre(2));
        move(centre(1));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, centre(1));
        QCOMPARE(s.Rows(), QStringLiteral("C,A,B"));
    }

    // Renames, moves, shapes and new options reach the item on OK only, and
    // every value stays on its option.
    void editsReachTheItemOnOkOnly_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void editsReachTheItemOnOkOnly()
    {
        QFETCH(bool, confirm);
        OptionsSheet s;
        // The rows go from A,B,C to Early,B,C by the rename, to B,Early,C by the move of row 1
        // onto row 0, and end with the new option added last.
        s.EditLabel(0, QStringLiteral("Early"), Qt::Key_Return);
        s.list->OnItemMoved(1, 0);
        s.Select(2);
        s.page->ShapeBox()->setCurrentIndex(5);
        // A combo box emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the test emits it itself.
        emit s.page->ShapeBox()->activated(5);
        s.page->OnNewValue();
        QCOMPARE(s.Rows(), QStringLiteral("B,Early,C,New selectable option"));

        if (confirm) {
            QVERIFY(s.sheet.sheet.Confirm());
        } else {
            s.sheet.sheet.reject();
        }
        QCOMPARE(OptionNames(s.item->GetOptions()),
                 confirm ? QStringLiteral("B,Early,C,New selectable option") : QStringLiteral("A,B,C"));
        // C is the third option in both outcomes, so index 2 finds it with or without the move.
        QCOMPARE(s.item->GetOptions()[2]->GetShape(), confirm ? 5 : 0);
        // The first feature's value follows its option through both rename and move, and so reads
        // Early after OK.
        QCOMPARE(s.Chosen(0), confirm ? QStringLiteral("Early") : QStringLiteral("A"));
        QCOMPARE(s.Chosen(1), QStringLiteral("B"));
        QCOMPARE(s.Chosen(2), QStringLiteral("C"));
    }

    // A deleted option takes its values with it on OK; Cancel keeps all.
    void deletingAnOption_data() { editsReachTheItemOnOkOnly_data(); }
    void deletingAnOption()
    {
        QFETCH(bool, confirm);
        OptionsSheet s;
        // With no row selected there is nothing to delete, and the list stays as it is.
        s.page->OnDelete();
        QCOMPARE(s.Rows(), QStringLiteral("A,B,C"));
        s.Select(1);
        s.page->OnDelete();
        QCOMPARE(s.Rows(), QStringLiteral("A,C"));
        QCOMPARE(OptionNames(s.page->GetWorkingList()), QStringLiteral("A,C"));
        if (confirm)
            QVERIFY(s.sheet.sheet.Confirm());
        else
            s.sheet.sheet.reject();

        QCOMPARE(OptionNames(s.item->GetOptions()), confirm ? QStringLiteral("A,C") : QStringLiteral("A,B,C"));
        QCOMPARE(s.Chosen(0), QStringLiteral("A"));
        QCOMPARE(s.Chosen(1), confirm ? QStringLiteral("(no value)") : QStringLiteral("B"));
        QCOMPARE(s.Chosen(2), QStringLiteral("C"));
        // The item has as many values as the document has elements. Confirming removes just the
        // one that chose B.
        QCOMPARE(s.item->GetValueList().size(), s.m.doc.GetElements().size() - (confirm ? 1 : 0));
    }

    // The shape box follows the selected row, by mouse or by keyboard, and
    // its choice goes to that row's option.
    void shapeBoxFollowsTheRow()
    {
        OptionsSheet s;
        // The open page has already taken its copies and would not see this shape, so its sheet is
        // cancelled and a second one is opened on the same item.
        s.item->GetOptions()[1]->SetShape(3);
        s.sheet.sheet.reject();
        Sheet again(*s.item);
        auto* page = again.Show<CAIItemOptionsSelectableValuesProppage>(1);
        CSelectableOptionsListCtrl* list = page->OptionsList();

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
        // The index in the box is the shape's number: the option in row 1 has shape 3, ARROW_FULL,
        // and the one in row 0 has shape 0, NONE.
        QCOMPARE(page->ShapeBox()->currentText(), QStringLiteral("ARROW_FULL"));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->SelectedRow(), 0);
        QCOMPARE(page->ShapeBox()->currentText(), QStringLiteral("NONE"));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(page->ShapeBox()->currentText(), QStringLiteral("ARROW_FULL"));

        page->ShapeBox()->setCurrentIndex(5);
        emit page->ShapeBox()->activated(5);
        QCOMPARE(page->GetWorkingList()[1]->GetShape(), 5);
        // The choice has reached the working copy only; the item still holds 3 until the sheet is
        // confirmed.
        QCOMPARE(s.item->GetOptions()[1]->GetShape(), 3);
        QVERIFY(again.sheet.Confirm());
        QCOMPARE(s.item->GetOptions()[1]->GetShape(), 5);
        QCOMPARE(page->ShapeBox()->itemText(5), QStringLiteral("CIRCLE_EMPTY"));
    }

    // A confirmed label renames; an empty one or a cancelled edit does not,
    // and a character the model cannot store is refused with a message.
    void labelEdits()
    {
        OptionsSheet s;
        s.EditLabel(0, QString(), Qt::Key_Return);
        QCOMPARE(s.Rows(), QStringLiteral("A,B,C"));
        s.EditLabel(1, QStringLiteral("Later"), Qt::Key_Escape);
        QCOMPARE(s.Rows(), QStringLiteral("A,B,C"));
        // Omega is not in Windows-1252, the code page of the model's text, while the a-umlaut used
        // further down is.
        s.EditLabel(2, QStringLiteral(u"Ω"), Qt::Key_Return);
        QCOMPARE(s.Rows(), QStringLiteral("A,B,C"));
        // One message after three edits: the empty label and the cancelled edit were dropped
        // silently.
        QCOMPARE(s.sheet.messages.size(), 1);
        s.Select(2);
        // OnEdit opens the editor on the selected row, so the row has to be selected first.
        s.page->OnEdit();
        auto* editor = OpenEditor(s.list);
        QVERIFY(editor);
        editor->setText(QStringLiteral(u"Spät"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(s.Rows(), QStringLiteral(u"A,B,Spät"));
        QCOMPARE(OptionNames(s.page->GetWorkingList()), QStringLiteral(u"A,B,Spät"));
        QCOMPARE(OptionNames(s.item->GetOptions()), QStringLiteral("A,B,C"));
    }
};

TESSEL_UI_TEST(SelectableOptionsPageTest)

#include "AIItemOptionsSelectableValuesProppage_test.moc"
