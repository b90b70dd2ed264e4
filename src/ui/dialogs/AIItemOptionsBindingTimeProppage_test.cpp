/*
 * Tests the binding time page through a real property sheet: what its two boxes offer, and what
 * the instance holds after the sheet is confirmed. BindingModel supplies a document with two
 * scales and an instance, and BindAt gives the instance its starting point. The tests then work
 * the page's boxes and read the result back from the instance. The last test goes through
 * RunAIItemPropertySheet instead, with an instance that was never added to the document.
 */
#include "ui/dialogs/AIItemOptionsBindingTimeProppage.h"

#include "ui/aiitems/RunAIItemPropertySheet.h"
#include "ui/dialogs/AIItemOptionsGeneralProppage.h"
#include "ui/testing/AIItemTestFixture.h"
#include "ui/testing/UiTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace aitest;

namespace {

QStringList Entries(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// An instance with the scale "Time" (early, middle, late) and the
// selectable item "Colour" (red), both offered as binding items.
struct BindingModel : Model {
    // Members are initialised in the order of their declaration, so the items are made as Time,
    // Note, Colour, Car1. Note is there to be left out: it is not selectable, and the item box
    // must not offer it.
    BindingModel()
        : time(AddSelectable("Time", {"early", "middle", "late"}))
        , note(AddItem("Note"))
        , colour(AddSelectable("Colour", {"red"}))
        , instance(AddInstance("Car1"))
    {
    }

    void BindAt(CSelectableAIItem* scale, const char* option)
    {
        // The scale is set before the value is asked for, and the value holds the option's handle,
        // the same number the page keeps as data in its value box.
        instance->SetBindingItemId(scale->GetId());
        instance->GetOrCreateBindingValue()->SetInt(Handle(*scale, option));
    }
    // The option the instance is bound at, or "" with no binding time.
    QString BoundAt() const
    {
        CSelectableAIItem* scale = instance->GetBindingItem();
        CAIItemValue* value = instance->GetBindingValue();
        return scale && value ? ChosenOption(*scale, value) : QString();
    }

    CSelectableAIItem* time;
    CAIItem* note;
    CSelectableAIItem* colour;
    CIsInSpecializationAIItem* instance;
};

}  // namespace

class BindingTimePageTest : public QObject {
    Q_OBJECT

private slots:
    void offersTheSelectableItemsAndTheirOptions()
    {
        BindingModel m;
        // Bound at the second option, so that a page which merely fell back to the first one would
        // fail the test.
        m.BindAt(m.time, "middle");
        Sheet s(*m.instance, kIdsInstanceAIItemProperties);
        // The General page comes first, at index 0, which puts the binding page at 1.
        QCOMPARE(s.sheet.PageCount(), 2);
        auto* page = s.Show<CAIItemOptionsBindingTimeProppage>(1);
        QCOMPARE(page->Title(), QStringLiteral("Binding Time AI"));
        // Colour comes before Time although Time was made first, so the order is not that of
        // creation.
        QCOMPARE(Entries(page->ItemBox()), (QStringList{"None", "Colour", "Time"}));
        QCOMPARE(page->ItemBox()->currentText(), QStringLiteral("Time"));
        QCOMPARE(Entries(page->ValueBox()), (QStringList{"early", "middle", "late"}));
        QCOMPARE(page->ValueBox()->currentText(), QStringLiteral("middle"));

        // Entry 1 is Colour. The change refills the value box at once, and red, its one option,
        // becomes the current one. Entry 0 is "None", which has no options and leaves the value
        // box empty.
        page->ItemBox()->setCurrentIndex(1);
        QCOMPARE(Entries(page->ValueBox()), QStringList{"red"});
        QCOMPARE(page->ValueBox()->currentIndex(), 0);
        page->ItemBox()->setCurrentIndex(0);
        QCOMPARE(page->ValueBox()->count(), 0);
    }

    // A binding item that is gone leaves "None" and no options.
    void aRemovedBindingItemShowsNone()
    {
        BindingModel m;
        m.BindAt(m.time, "late");
        // The item goes before the sheet is made, so InitPage finds no entry to mark and stays on
        // "None".
        m.doc.RemoveAIItem(m.time);
        Sheet s(*m.instance, kIdsInstanceAIItemProperties);
        auto* page = s.Show<CAIItemOptionsBindingTimeProppage>(1);
        QCOMPARE(page->ItemBox()->currentText(), QStringLiteral("None"));
        QCOMPARE(page->ValueBox()->count(), 0);
    }

    // The item and option columns are what the user picks; boundAt is what BoundAt must give
    // afterwards. The rows all start from an instance bound at early.
    void appliesTheChoice_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("option");  // empty: none chosen
        QTest::addColumn<QString>("boundAt");
        QTest::newRow("another option") << "Time"
                                        << "late"
                                        << "late";
        QTest::newRow("another scale") << "Colour"
                                       << "red"
                                       << "red";
        // The scale stays Time and only the option is unchosen: the instance must keep its binding
        // item and lose its binding time.
        QTest::newRow("no option") << "Time"
                                   << ""
                                   << "";
        // Without a scale the value box is empty, so this row also ends with no binding time.
        QTest::newRow("none") << "None"
                              << ""
                              << "";
    }
    void appliesTheChoice()
    {
        QFETCH(QString, item);
        QFETCH(QString, option);
        QFETCH(QString, boundAt);
        BindingModel m;
        m.BindAt(m.time, "early");
        Sheet s(*m.instance, kIdsInstanceAIItemProperties);
        auto* page = s.Show<CAIItemOptionsBindingTimeProppage>(1);
        // The item has to be picked before the option, because a change of item refills the value
        // box and chooses an option anew. In the rows that pick Time the index does not change, so
        // early stays chosen until the next line.
        page->ItemBox()->setCurrentIndex(page->ItemBox()->findText(item));
        page->ValueBox()->setCurrentIndex(option.isEmpty() ? -1 : page->ValueBox()->findText(option));
        QVERIFY(s.sheet.Confirm());

        // For "None" the id must be -1, the data of that entry.
        const int32_t expectedId = item == "Time" ? m.time->GetId() : item == "Colour" ? m.colour->GetId() : -1;
        QCOMPARE(m.instance->GetBindingItemId(), expectedId);
        QCOMPARE(m.BoundAt(), boundAt);
        // The instance holds no binding time of a former scale.
        QCOMPARE(m.instance->GetHolder().FindValue(m.time->GetId()) != nullptr, item == "Time" && !boundAt.isEmpty());
    }

    // Without a page visited nothing changes; with no options the binding
    // time goes.
    void aScaleWithoutOptionsClearsTheBindingTime()
    {
        BindingModel m;
        // Phase has no options, so the value box is left at index -1 and Apply clears the binding
        // time. The scale itself is still stored.
        auto* empty = AddAIItem<CSelectableAIItem>(m.doc, "Phase");
        m.BindAt(m.time, "middle");
        Sheet s(*m.instance, kIdsInstanceAIItemProperties);
        auto* page = s.Show<CAIItemOptionsBindingTimeProppage>(1);
        page->ItemBox()->setCurrentIndex(page->ItemBox()->findText("Phase"));
        QCOMPARE(page->ValueBox()->count(), 0);
        QVERIFY(s.sheet.Confirm());
        QCOMPARE(m.instance->GetBindingItemId(), empty->GetId());
        QVERIFY(m.instance->GetBindingValue() == nullptr);
        QVERIFY(m.instance->GetHolder().FindValue(m.time->GetId()) == nullptr);
    }

    // As "Create Instance" runs the sheet of an instance not yet in the
    // document: by its kind's caption, with the document's items offered.
    void runsTheSheetOfANewInstance()
    {
        BindingModel m;
        // It takes an id from the document but is not added to it, so the document is passed to
        // RunAIItemPropertySheet separately.
        CIsInSpecializationAIItem fresh(m.doc.NextId());
        QString caption;
        QStringList offered;
        // The callback takes the place of the user: it fills in both pages and returns the outcome
        // of Confirm, which the test expects back as true.
        const bool confirmed = RunAIItemPropertySheet(fresh, m.doc, nullptr, [&](CDynamicPropertySheet& sheet) {
            caption = sheet.windowTitle();
            sheet.show();
            static_cast<CAIItemOptionsGeneralProppage*>(sheet.Page(0))->NameEdit()->setText("Car2");
            // The second page's boxes are null until its controls are created, so the page is made
            // active before they are used.
            sheet.SetActivePage(1);
            auto* page = static_cast<CAIItemOptionsBindingTimeProppage*>(sheet.Page(1));
            offered = Entries(page->ItemBox());
            page->ItemBox()->setCurrentIndex(page->ItemBox()->findText("Time"));
            // Entry 1 of early, middle, late is middle, whose handle is compared below.
            page->ValueBox()->setCurrentIndex(1);
            return sheet.Confirm();
        });
        QVERIFY(confirmed);
        QCOMPARE(caption, QStringLiteral("Instance AI Item properties"));
        QCOMPARE(offered, (QStringList{"None", "Colour", "Time"}));
        QCOMPARE(fresh.Name(), std::string("Car2"));
        QCOMPARE(fresh.GetBindingItemId(), m.time->GetId());
        int handle = 0;
        fresh.GetBindingValue()->GetInt(handle);
        QCOMPARE(handle, Handle(*m.time, "middle"));

        // An ordinary item's sheet has another caption than the instance's checked above.
        QCOMPARE(AIItemSheetCaption(*m.time), int(kIdsAIItemProperties));
    }
};

TESSEL_UI_TEST(BindingTimePageTest)

#include "AIItemOptionsBindingTimeProppage_test.moc"
