#include "ui/dialogs/FMFeatureReferenceOptionsProppage.h"

#include "ui/dialogs/FMFeatureOptionsGeneralProppage.h"
#include "ui/testing/PropertyPageTestFixture.h"
#include "ui/testing/UiTest.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace pagetest;

class ReferencePageTest : public QObject {
    Q_OBJECT

private slots:
    // One column of the document's concepts, in the document's order, with
    // the current target chosen, or the first row for a new reference.
    void listsTheConcepts()
    {
        Model m;
        CFMFeature* a = m.AddConcept("A");
        CFMFeature* b = m.AddConcept("B");
        m.AddConcept(
            std::string("Gr\xF6\xDF"
                        "e"));

        std::unique_ptr<CFMFeatureReference> fresh = m.NewReference(m.root);
        CFMFeatureReference* existing = m.AddReference(b, a);
        for (CFMFeatureReference* r : {fresh.get(), existing}) {
            Sheet s(*r);
            QCOMPARE(s.sheet.PageCount(), 2);
            auto* page = s.Show<CFMFeatureReferenceOptionsProppage>(0);
            QVERIFY(page != nullptr);
            QTreeWidget* list = page->ConceptList();
            QCOMPARE(list->columnCount(), 1);
            QCOMPARE(list->headerItem()->text(0), QStringLiteral("Model concepts"));
            QVERIFY(list->columnWidth(0) >= 300);
            QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
            QCOMPARE(Rows(list), (QStringList{QStringLiteral(u"Größe"), "B", "A", "Root"}));
            QCOMPARE(list->selectedItems().size(), 1);
            const int chosen = list->indexOfTopLevelItem(list->selectedItems().front());
            QCOMPARE(page->ConceptAt(chosen),
                     r == existing ? static_cast<CFMElement*>(a) : m.doc.GetConcepts().front());
        }
    }

    // B's tree holds a reference to A, C's a reference to B. A reference in
    // A's tree can point neither to A nor to anything that leads back to A,
    // however deep it stands in A's tree.
    void refusesLoops()
    {
        const struct {
            const char* placedIn;
            const char* chosen;
            bool accepted;
        } cases[] = {
            {"A.F", "A", false}, {"A.F", "B", false}, {"A.F", "C", false}, {"A.F", "D", true}, {"A.F", "Root", true},
            {"D", "A", true},    {"D", "C", true},    {"A", "A", false},   {"B", "C", false},
        };
        for (const auto& k : cases) {
            const QString label = QStringLiteral("in %1 to %2").arg(k.placedIn, k.chosen);
            Model m;
            CFMFeature* a = m.AddConcept("A");
            CFMFeature* b = m.AddConcept("B");
            CFMFeature* c = m.AddConcept("C");
            CFMFeature* d = m.AddConcept("D");
            CFMFeature* f = m.AddFeature(m.AddGroup(a, CFMCardinality(1, 1)), "F");
            m.AddReference(b, a);
            m.AddReference(c, b);
            const std::map<std::string, CFMElement*> parents{{"A.F", f}, {"A", a}, {"B", b}, {"D", d}};

            std::unique_ptr<CFMFeatureReference> r = m.NewReference(parents.at(k.placedIn));
            Sheet s(*r);
            auto* page = s.Show<CFMFeatureReferenceOptionsProppage>(0);
            QVERIFY(ChooseConcept(page->ConceptList(), QString::fromLatin1(k.chosen)));
            QVERIFY2(s.sheet.Confirm() == k.accepted, qPrintable(label));
            if (!k.accepted) {
                QCOMPARE(s.messages, QStringList{kReferenceLoop});
                QVERIFY(r->GetReferencedConcept() == nullptr);
                continue;
            }
            QVERIFY(s.messages.isEmpty());
            QCOMPARE(Name(r->GetReferencedConcept()), QString::fromLatin1(k.chosen));
            CFMFeatureReference* placed = m.Insert(std::move(r));
            QCOMPARE(Name(placed), QString::fromLatin1(k.chosen));
        }
    }

    // The reference takes the concept's name, which must not be a sibling's.
    void refusesASiblingsName()
    {
        Model m;
        CFMFeature* engine = m.AddConcept("Engine");
        m.AddFeature(m.root, "Engine");
        CFMFeature* wheel = m.AddConcept("Wheel");
        std::unique_ptr<CFMFeatureReference> r = m.NewReference(m.root);
        Sheet s(*r);
        auto* page = s.Show<CFMFeatureReferenceOptionsProppage>(0);

        QVERIFY(ChooseConcept(page->ConceptList(), "Engine"));
        QVERIFY(!s.sheet.Confirm());
        QCOMPARE(s.messages, QStringList{kDuplicateName});
        QVERIFY(r->GetReferencedConcept() == nullptr);

        QVERIFY(ChooseConcept(page->ConceptList(), "Wheel"));
        QVERIFY(s.sheet.Confirm());
        QCOMPARE(r->GetReferencedConcept(), wheel);
        QCOMPARE(Name(engine), QStringLiteral("Engine"));
        m.Insert(std::move(r));
    }

    void withoutAChoiceOnlyCancelCloses()
    {
        Model m;
        std::unique_ptr<CFMFeatureReference> r = m.NewReference(m.AddConcept("A"));
        Sheet s(*r);
        auto* page = s.Show<CFMFeatureReferenceOptionsProppage>(0);
        s.Show<CFMFeatureOptionsGeneralProppage>(1);
        page->ConceptList()->clearSelection();
        QVERIFY(!s.sheet.Confirm());
        QVERIFY(s.messages.isEmpty());
        QCOMPARE(s.sheet.CurrentPageIndex(), 0);
        QVERIFY(s.sheet.isVisible());
        s.sheet.reject();
        QVERIFY(r->GetReferencedConcept() == nullptr);
    }

    // Insert reference: both pages seen, the name left alone. The empty name
    // the feature page showed (there was no concept yet) is not a name the
    // user gave, so the chosen concept keeps its own.
    void newReferenceTakesTheChosenConcept()
    {
        Model m;
        CFMFeature* wheel = m.AddConcept("Wheel");
        m.AddFeature(wheel, "Rim");
        std::unique_ptr<CFMFeatureReference> r = m.NewReference(m.root);
        Sheet s(*r);
        auto* general = s.Show<CFMFeatureOptionsGeneralProppage>(1);
        QVERIFY(general->NameEdit()->text().isEmpty());
        general->MinimumEdit()->setText(QStringLiteral("2"));
        general->MaximumEdit()->setText(QStringLiteral("4"));
        auto* page = s.Show<CFMFeatureReferenceOptionsProppage>(0);
        QVERIFY(ChooseConcept(page->ConceptList(), "Wheel"));

        QVERIFY(s.sheet.Confirm());
        QVERIFY(s.messages.isEmpty());
        QCOMPARE(Name(wheel), QStringLiteral("Wheel"));
        QCOMPARE(CardinalityText(r.get()), QStringLiteral("[2..4]"));
        QCOMPARE(CardinalityText(wheel), QStringLiteral("[1..1]"));
        CFMFeatureReference* placed = m.Insert(std::move(r));
        QCOMPARE(Name(placed), QStringLiteral("Wheel"));
        QCOMPARE(placed->GetChildren().size(), std::size_t(1));
        QCOMPARE(Name(placed->GetChildren().front()), QStringLiteral("Rim"));
    }

    // On an existing reference the feature page shows the current concept's
    // name. Choosing another concept must not carry that name over to it;
    // a name the user typed goes to the newly chosen concept.
    void changingTheConceptKeepsNamesUnlessOneWasTyped_data()
    {
        QTest::addColumn<QString>("typed");  // empty: the name is left alone
        QTest::addColumn<QString>("newConceptName");
        QTest::newRow("name left alone") << QString() << "Wheel";
        QTest::newRow("name typed") << "Tyre"
                                    << "Tyre";
    }
    void changingTheConceptKeepsNamesUnlessOneWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, newConceptName);
        Model m;
        CFMFeature* engine = m.AddConcept("Engine");
        CFMFeature* wheel = m.AddConcept("Wheel");
        CFMFeatureReference* r = m.AddReference(m.root, engine);
        Sheet s(*r);
        auto* general = s.Show<CFMFeatureOptionsGeneralProppage>(1);
        QCOMPARE(general->NameEdit()->text(), QStringLiteral("Engine"));
        QVERIFY(general->MinimumEdit()->isEnabled());
        if (!typed.isEmpty())
            general->NameEdit()->setText(typed);
        auto* page = s.Show<CFMFeatureReferenceOptionsProppage>(0);
        QVERIFY(ChooseConcept(page->ConceptList(), "Wheel"));

        QVERIFY(s.sheet.Confirm());
        QCOMPARE(r->GetReferencedConcept(), wheel);
        QCOMPARE(Name(wheel), newConceptName);
        QCOMPARE(Name(engine), QStringLiteral("Engine"));
        QCOMPARE(Name(r), newConceptName);
    }

    // A later page that refuses becomes current; the reference page before
    // it has already applied its choice, as the protocol has it, and a
    // command that then cancels must throw the reference away through the
    // document, which also removes the proxies the choice registered.
    void aRefusingFeaturePageComesForwardAfterTheChoiceApplied()
    {
        Model m;
        CFMFeature* wheel = m.AddConcept("Wheel");
        m.AddFeature(wheel, "Rim");
        const std::size_t elements = m.doc.GetElements().size();
        std::unique_ptr<CFMFeatureReference> r = m.NewReference(m.root);
        Sheet s(*r);
        auto* general = s.Show<CFMFeatureOptionsGeneralProppage>(1);
        general->MinimumEdit()->setText(QStringLiteral("2"));
        general->MaximumEdit()->setText(QStringLiteral("1"));
        auto* page = s.Show<CFMFeatureReferenceOptionsProppage>(0);
        QVERIFY(ChooseConcept(page->ConceptList(), "Wheel"));

        QVERIFY(!s.sheet.Confirm());
        QCOMPARE(s.messages, QStringList{kInvalidCardinality});
        QCOMPARE(s.sheet.CurrentPageIndex(), 1);
        QCOMPARE(r->GetReferencedConcept(), wheel);
        QCOMPARE(CardinalityText(r.get()), QStringLiteral("[0..1]"));

        s.sheet.reject();
        m.doc.DeleteElement(r.release(), false);
        QCOMPARE(m.doc.GetElements().size(), elements);
    }
};

TESSEL_UI_TEST(ReferencePageTest)

#include "FMFeatureReferenceOptionsProppage_test.moc"
