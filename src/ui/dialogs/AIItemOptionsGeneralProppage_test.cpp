/*
 * Tests the General page in a property sheet: what it shows, what a confirmed sheet writes to the
 * item, and what is refused. Refusals are seen in the messages the sheet collects, and each one is
 * checked to have left the item unchanged.
 */
#include "ui/dialogs/AIItemOptionsGeneralProppage.h"

#include "ui/dialogs/AIItemOptionsSelectableValuesProppage.h"
#include "ui/testing/AIItemTestFixture.h"
#include "ui/testing/UiTest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace aitest;

class AIItemGeneralPageTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheItem()
    {
        Model m;
        // The literal is split before the final e, which would otherwise be read as a further
        // digit of the escape \xDF.
        CAIItem* item =
            m.AddItem<CNumericAIItem>(std::string("Gr\xF6\xDF"
                                                  "e"));
        item->GetDiagramFlags().m_bShowValueAtGroup = true;
        Sheet s(*item);
        auto* page = s.Show<CAIItemOptionsGeneralProppage>(0);
        QCOMPARE(page->Title(), QStringLiteral("General"));
        QCOMPARE(page->NameEdit()->text(), QStringLiteral(u"Größe"));
        QCOMPARE(page->IdEdit()->text(), QStringLiteral("1"));
        QVERIFY(page->IdEdit()->isReadOnly());
        QVERIFY(!page->NearFeatureBox()->isChecked());
        QVERIFY(page->AtGroupBox()->isChecked());

        // A new item has no id yet.
        CTextualAIItem fresh;
        // Its id is below 0, so InitPage leaves the id field empty.
        Sheet s2(fresh);
        QCOMPARE(s2.Show<CAIItemOptionsGeneralProppage>(0)->IdEdit()->text(), QString());
    }

    void appliesNameAndFlags()
    {
        Model m;
        CAIItem* item = m.AddItem("Colour");
        Sheet s(*item);
        auto* page = s.Show<CAIItemOptionsGeneralProppage>(0);
        // The box is ticked along with the cleared name, to show that a refused name holds back
        // the flags too.
        page->NameEdit()->clear();
        page->NearFeatureBox()->setChecked(true);
        QVERIFY(!s.sheet.Confirm());
        QCOMPARE(s.messages, QStringList{kInvalidItemName});
        QCOMPARE(item->Name(), std::string("Colour"));
        QVERIFY(!item->GetDiagramFlags().m_bShowValueNearFeature);

        // A space is a name, since only an empty text is refused. The box is still ticked from
        // before, so this time the flag is stored as well.
        page->NameEdit()->setText(QStringLiteral(" "));
        QVERIFY(s.sheet.Confirm());
        QCOMPARE(item->Name(), std::string(" "));
        QVERIFY(item->GetDiagramFlags().m_bShowValueNearFeature);
        QVERIFY(!item->GetDiagramFlags().m_bShowValueAtGroup);
        QCOMPARE(item->GetId(), 1);
    }

    // Confirmed without the General page ever shown, a selectable item must
    // already have a name; one that has keeps it.
    void anUnshownPageStillWantsAName()
    {
        Model m;
        CSelectableAIItem fresh;
        Sheet s(fresh);
        // The new value keeps the options page from refusing an empty list, so the missing name is
        // the one reason left.
        s.Show<CAIItemOptionsSelectableValuesProppage>(1)->OnNewValue();
        QVERIFY(!s.sheet.Confirm());
        QCOMPARE(s.messages, QStringList{kInvalidItemName});
        // The refusal brings up the General page, whose controls are created for it, so the user
        // can enter the name there.
        QCOMPARE(s.sheet.CurrentPageIndex(), 0);
        QVERIFY(s.sheet.Page(0)->IsCreated());
        // The new value stayed in the page's working list and did not reach the item.
        QVERIFY(fresh.GetOptions().empty());

        CSelectableAIItem* named = m.AddSelectable("Time", {"early"});
        Sheet s2(*named);
        QVERIFY(s2.sheet.Confirm());
        QVERIFY(s2.messages.isEmpty());
        QCOMPARE(named->Name(), std::string("Time"));
    }
};

TESSEL_UI_TEST(AIItemGeneralPageTest)

#include "AIItemOptionsGeneralProppage_test.moc"
