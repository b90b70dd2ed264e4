/*
 * Drives the feature and group pages through a property sheet and checks what reaches the model.
 * Typically a test builds a Model, opens a Sheet on one element, types into the page's edits and
 * calls Confirm, then compares its result, the collected messages and the element's name and
 * cardinality. Refusals must leave the element's values untouched, which holds because the feature
 * page runs its checks before it stores anything. The last test uses a real modal event loop with
 * simulated keys and clicks instead of calling Confirm directly.
 */
#include "ui/dialogs/FMFeatureOptionsGeneralProppage.h"

#include "ui/dialogs/FMGroupOptionsGeneralProppage.h"
#include "ui/testing/PropertyPageTestFixture.h"
#include "ui/testing/UiTest.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>

using namespace pagetest;

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for its namesake, which then runs once per row.
class FeaturePagesTest : public QObject {
    Q_OBJECT

private slots:
    // A refused name leaves the feature as it was, cardinality included.
    void featureNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("letters, digits and an inner space")
            << QStringLiteral("Engine 2") << QString() << QByteArray("Engine 2");
        // The letter is typed as one UTF-16 unit and must be stored as the single byte F6. The
        // escape ends there because the following r is no hex digit.
        QTest::newRow("a letter of the code page") << QStringLiteral(u"Motör") << QString() << QByteArray("Mot\xF6r");
        QTest::newRow("underscore") << QStringLiteral("Engine_2") << kInvalidFeatureName << QByteArray("Old");
        // An empty name never counts as a duplicate, so the identifier check is what has to refuse
        // it.
        QTest::newRow("empty") << QString() << kInvalidFeatureName << QByteArray("Old");
        QTest::newRow("leading space") << QStringLiteral(" Engine") << kInvalidFeatureName << QByteArray("Old");
        QTest::newRow("trailing space") << QStringLiteral("Engine ") << kInvalidFeatureName << QByteArray("Old");
        // This text fails in the conversion to model text, which comes before the identifier
        // check, hence a message of its own that names the character.
        QTest::newRow("outside the code page")
            << QStringLiteral(u"Motor \u4E2D")
            << QStringLiteral(u"The character '\u4E2D' cannot be stored in a document.") << QByteArray("Old");
    }
    void featureNames()
    {
        // QFETCH looks a column up by the variable's name and type, so both must match the
        // addColumn calls.
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QByteArray, stored);
        Model m;
        CFMFeature* f = m.AddFeature(m.root, "Old");
        Sheet s(*f);
        auto* page = s.Show<CFMFeatureOptionsGeneralProppage>(0);
        QCOMPARE(page->NameEdit()->text(), QStringLiteral("Old"));
        page->NameEdit()->setText(typed);
        // The cardinality typed is valid and differs from the feature's [0..1]. If Apply stored it
        // before checking the name, the refused rows would end with [1..*] and fail below.
        page->MinimumEdit()->setText(QStringLiteral("1"));
        page->MaximumEdit()->setText(QStringLiteral("*"));

        QCOMPARE(s.sheet.Confirm(), message.isEmpty());
        QCOMPARE(s.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QByteArray::fromStdString(f->Name()), stored);
        QCOMPARE(CardinalityText(f), message.isEmpty() ? QStringLiteral("[1..*]") : QStringLiteral("[0..1]"));
    }

    // Texts are read as "*" or a leading number; the result must have its
    // minimum at or below its maximum, and "*" only as the maximum.
    void cardinalityTexts_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("result");  // empty: refused
        QTest::newRow("one to many") << "1"
                                     << "*"
                                     << "[1..*]";
        // A star is accepted as the minimum when the maximum is a star too.
        QTest::newRow("many to many") << "*"
                                      << "*"
                                      << "[*..*]";
        QTest::newRow("exactly none") << "0"
                                      << "0"
                                      << "[0..0]";
        QTest::newRow("minimum above maximum") << "2"
                                               << "1"
                                               << "";
        // The star is stored as -1, so a plain comparison of -1 with 3 would let this pair
        // through; it has to be refused all the same.
        QTest::newRow("star below a number") << "*"
                                             << "3"
                                             << "";
        // Reading stops at the first character that is no digit: "3x" gives 3, and 3 is not above
        // 5.
        QTest::newRow("trailing text is ignored") << "3x"
                                                  << "5"
                                                  << "[3..5]";
        QTest::newRow("leading space is skipped") << " 2"
                                                  << "4"
                                                  << "[2..4]";
        QTest::newRow("empty minimum") << ""
                                       << "1"
                                       << "";
        QTest::newRow("empty maximum") << "0"
                                       << ""
                                       << "";
        QTest::newRow("no number") << "x"
                                   << "1"
                                   << "";
        // 4294967296 is 2 to the power 32. Cut down to 32 bits it would become 0 and pass as
        // [0..0], so the overflow itself has to be noticed.
        QTest::newRow("beyond 32 bits") << "0"
                                        << "4294967296"
                                        << "";
    }
    void cardinalityTexts()
    {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, result);
        Model m;
        // The new feature has a parent to be checked against but is still owned by the test, and
        // its name is empty.
        std::unique_ptr<CFMFeature> f = m.NewFeature(m.root);
        f->SetCardinality(CFMCardinality(0, 1));
        Sheet s(*f);
        auto* page = s.Show<CFMFeatureOptionsGeneralProppage>(0);
        // A valid, unused name is needed here: the name's spelling is checked before the
        // cardinality, and an empty one would be refused with the wrong message.
        page->NameEdit()->setText(QStringLiteral("Wheel"));
        page->MinimumEdit()->setText(minimum);
        page->MaximumEdit()->setText(maximum);

        QCOMPARE(s.sheet.Confirm(), !result.isEmpty());
        if (result.isEmpty()) {
            QCOMPARE(s.messages, QStringList{kInvalidCardinality});
            QCOMPARE(CardinalityText(f.get()), QStringLiteral("[0..1]"));
            // The valid name must not be stored either when the cardinality is refused; the page
            // stores both or neither.
            QVERIFY(f->Name().empty());
        } else {
            QVERIFY(s.messages.isEmpty());
            QCOMPARE(CardinalityText(f.get()), result);
            QCOMPARE(Name(f.get()), QStringLiteral("Wheel"));
        }
    }

    void pageShowsTheCardinality_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("minimumText");
        QTest::addColumn<QString>("maximumText");
        QTest::newRow("optional") << 0 << 1 << "0"
                                  << "1";
        // The unlimited bound is given as -1 here and has to appear as a star, not as a number.
        QTest::newRow("unbounded") << 2 << -1 << "2"
                                   << "*";
        QTest::newRow("star both") << -1 << -1 << "*"
                                   << "*";
    }
    void pageShowsTheCardinality()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, minimumText);
        QFETCH(QString, maximumText);
        Model m;
        CFMFeature* f = m.AddFeature(m.root, "F", CFMCardinality(minimum, maximum));
        Sheet s(*f);
        auto* page = s.Show<CFMFeatureOptionsGeneralProppage>(0);
        QCOMPARE(page->MinimumEdit()->text(), minimumText);
        QCOMPARE(page->MaximumEdit()->text(), maximumText);
        // The edits are disabled only for an element without a parent, and this feature sits under
        // the root.
        QVERIFY(page->MinimumEdit()->isEnabled());
        QVERIFY(page->MaximumEdit()->isEnabled());

        // Untouched, OK gives the feature what it had.
        QVERIFY(s.sheet.Confirm());
        // The cardinality is written back even when untouched, so this checks the round trip: 2
        // and -1 are shown as "2" and "*", and read again as 2 and -1.
        QCOMPARE(*f->GetCardinality(), CFMCardinality(minimum, maximum));
        QCOMPARE(Name(f), QStringLiteral("F"));
    }

    // A concept's cardinality cannot be edited, and its name must differ
    // from every other concept's.
    void conceptPage()
    {
        Model m;
        CFMFeature* other = m.AddConcept("Other");
        m.AddFeature(other, "Inner");
        {
            // The inner block ends this sheet's life before the sheets for new concepts are
            // opened.
            Sheet s(*other);
            auto* page = s.Show<CFMFeatureOptionsGeneralProppage>(0);
            // The bounds are shown although they are locked. Apply still reads the disabled edits,
            // so they must hold a valid pair for a concept to be renamed at all.
            QCOMPARE(page->MinimumEdit()->text(), QStringLiteral("1"));
            QCOMPARE(page->MaximumEdit()->text(), QStringLiteral("1"));
            QVERIFY(!page->MinimumEdit()->isEnabled());
            QVERIFY(!page->MaximumEdit()->isEnabled());
            QVERIFY(page->NameEdit()->isEnabled());

            page->NameEdit()->setText(QStringLiteral("Root"));
            QVERIFY(!s.sheet.Confirm());
            QCOMPARE(s.messages, QStringList{kDuplicateName});
            QCOMPARE(Name(other), QStringLiteral("Other"));

            // A feature's name elsewhere is no concept's name; case counts.
            for (const QString& name : {QStringLiteral("Inner"), QStringLiteral("root")}) {
                // Both names go through the same open sheet, one after the other. The concept is
                // therefore called "root" when the loop ends, and the cases below rely on that.
                page->NameEdit()->setText(name);
                QVERIFY2(s.sheet.Confirm(), qPrintable(name));
                QCOMPARE(Name(other), name);
            }
        }
        // A new concept, as Insert concept makes it, among "Root" and "root".
        const struct {
            // "root" is refused because the concept above now has that name. "Inner" is free
            // because only a feature bears it; the concept that was briefly called so has been
            // renamed.
            const char* name;
            bool accepted;
        } cases[] = {{"Root", false}, {"root", false}, {"ROOT", true}, {"Inner", true}};
        for (const auto& k : cases) {
            std::unique_ptr<CFMFeature> c = m.NewConcept();
            Sheet s(*c);
            auto* page = s.Show<CFMFeatureOptionsGeneralProppage>(0);
            QVERIFY(!page->MinimumEdit()->isEnabled());
            page->NameEdit()->setText(QString::fromLatin1(k.name));
            QVERIFY2(s.sheet.Confirm() == k.accepted, k.name);
            QCOMPARE(CardinalityText(c.get()), QStringLiteral("[1..1]"));
            // An accepted concept joins the document, so the following cases are checked against
            // it too. A refused one is deleted with its pointer at the end of the round.
            if (k.accepted)
                m.Insert(std::move(c));
        }
        // The two concepts from before the loop, "Root" and "root", plus the accepted "ROOT" and
        // "Inner" make four.
        QCOMPARE(m.doc.GetConcepts().size(), std::size_t(4));
    }

    // Only the other children of the same parent count; the parent's own
    // name, names elsewhere and the element's own name do not.
    void siblingNames()
    {
        // The tree behind the cases is Root with children A, B and a group; X lies under A, and P
        // and Q lie in the group. So B may become "X", which is no sibling, while Q may not become
        // "P".
        const struct {
            const char* edited;  // an existing feature, or "new under X"
            const char* name;
            bool accepted;
        } cases[] = {
            {"B", "A", false},
            {"B", "X", true},
            {"B", "a", true},
            {"X", "X", true},
            {"new under Root", "A", false},
            {"new under Root", "X", true},
            {"new under A", "A", true},
            {"new under A", "X", false},
            {"Q", "P", false},
            {"new under the group", "P", false},
        };
        for (const auto& k : cases) {
            const QString label = QStringLiteral("%1 -> %2").arg(k.edited, k.name);
            // A fresh model for each case keeps an accepted rename from changing the siblings that
            // a later case meets.
            Model m;
            CFMFeature* a = m.AddFeature(m.root, "A");
            CFMFeature* b = m.AddFeature(m.root, "B");
            CFMFeature* x = m.AddFeature(a, "X");
            CFMGroup* g = m.AddGroup(m.root, CFMCardinality(1, 1));
            m.AddFeature(g, "P");
            CFMFeature* q = m.AddFeature(g, "Q");

            // The keys are std::string so that the lookup compares the text; with const char* keys
            // it would compare addresses.
            const std::map<std::string, CFMElement*> existing{{"B", b}, {"X", x}, {"Q", q}};
            const std::map<std::string, CFMElement*> parents{
                {"new under Root", m.root}, {"new under A", a}, {"new under the group", g}};
            // Owns the element only in the "new under" cases; `e` points at the element under test
            // either way. Declared before the sheet, it is destroyed after it.
            std::unique_ptr<CFMFeature> fresh;
            CFMElement* e = nullptr;
            if (auto it = existing.find(k.edited); it != existing.end())
                e = it->second;
            else
                e = (fresh = m.NewFeature(parents.at(k.edited))).get();
            // Kept for the refused cases: "B" or "Q" for an existing feature, whatever name a new
            // one starts with otherwise.
            const std::string before = e->Name();

            Sheet s(*e);
            auto* page = s.Show<CFMFeatureOptionsGeneralProppage>(0);
            page->NameEdit()->setText(QString::fromLatin1(k.name));
            // The maximum goes from 1 to 5, a valid change, so that only the name can cause a
            // refusal. A refused case must still read [0..1], which shows that the duplicate test
            // runs before the cardinality is stored.
            page->MaximumEdit()->setText(QStringLiteral("5"));
            QVERIFY2(s.sheet.Confirm() == k.accepted, qPrintable(label));
            QCOMPARE(s.messages, k.accepted ? QStringList() : QStringList{kDuplicateName});
            QCOMPARE(QString::fromStdString(e->Name()),
                     k.accepted ? QString::fromLatin1(k.name) : QString::fromStdString(before));
            QCOMPARE(CardinalityText(e), k.accepted ? QStringLiteral("[0..5]") : QStringLiteral("[0..1]"));
            if (fresh && k.accepted)
                m.Insert(std::move(fresh));
        }
    }

    void groupPage()
    {
        const struct {
            const char* minimum;
            const char* maximum;
            const char* result;  // null: refused
        } cases[] = {{"1", "*", "[1..*]"}, {"0", "2", "[0..2]"}, {"3", "2", nullptr}, {"", "", nullptr}};
        // The group starts as [1..1], and no case expects that as its accepted result, so a stored
        // change can be told from a refusal.
        for (const auto& k : cases) {
            Model m;
            CFMGroup* g = m.AddGroup(m.root, CFMCardinality(1, 1));
            Sheet s(*g);
            QCOMPARE(s.sheet.PageCount(), 1);
            auto* page = s.Show<CFMGroupOptionsGeneralProppage>(0);
            QVERIFY(page != nullptr);
            QCOMPARE(page->Title(), QStringLiteral("General"));
            QCOMPARE(page->MinimumEdit()->text(), QStringLiteral("1"));
            QCOMPARE(page->MaximumEdit()->text(), QStringLiteral("1"));
            page->MinimumEdit()->setText(QString::fromLatin1(k.minimum));
            page->MaximumEdit()->setText(QString::fromLatin1(k.maximum));
            QVERIFY2(s.sheet.Confirm() == (k.result != nullptr), k.minimum);
            QCOMPARE(CardinalityText(g), QString::fromLatin1(k.result ? k.result : "[1..1]"));
            // A reversed pair such as 3 and 2 and a pair of empty texts are refused with the same
            // message.
            QCOMPARE(s.messages, k.result ? QStringList() : QStringList{kInvalidCardinality});
        }
    }

    // The whole modal round: the sheet runs its own event loop, the user types
    // a bad name and presses OK, reads the message, corrects the name and
    // presses OK again.
    void modalSheetRefusesThenAccepts()
    {
        Model m;
        std::unique_ptr<CFMFeature> f = m.NewFeature(m.root);
        f->SetCardinality(CFMCardinality(0, 1));
        CDynamicPropertySheet sheet(kIdsModelElementProperties);
        f->AddPropertyPages(sheet);
        QStringList messages;
        QStringList visibleAfterRefusal;
        // Recording the text here means no message has to be dismissed while the simulated input
        // runs.
        sheet.SetMessageShower([&](QWidget* parent, const QString& text) {
            QCOMPARE(parent, &sheet);
            messages << text;
        });

        // The timer is set before exec() because exec() blocks. With a delay of 0 the function
        // runs once the sheet's event loop is turning.
        QTimer::singleShot(0, &sheet, [&] {
            auto* page = qobject_cast<CFMFeatureOptionsGeneralProppage*>(sheet.CurrentPage());
            QPushButton* ok = sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            // Without a created page there is nothing to type into. Rejecting ends exec(), so the
            // comparison of its result fails the test.
            if (!page || !page->IsCreated()) {
                sheet.reject();
                return;
            }
            QTest::keyClicks(page->NameEdit(), QStringLiteral("Engine_2"));
            QTest::mouseClick(ok, Qt::LeftButton);
            // Noted right after the first OK, since exec() returns only once the sheet has closed
            // and it would be too late to look then.
            if (sheet.isVisible())
                visibleAfterRefusal << QStringLiteral("open");
            // Key clicks insert at the cursor and do not replace the text, so the refused name has
            // to be removed first.
            page->NameEdit()->clear();
            QTest::keyClicks(page->NameEdit(), QStringLiteral("Engine 2"));
            // The minimum keeps the "0" that the page filled in, which gives the [0..*] expected
            // at the end.
            page->MaximumEdit()->setText(QStringLiteral("*"));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        // Should the sheet not close, the test fails instead of hanging.
        QTimer::singleShot(10000, &sheet, &QDialog::reject);

        QCOMPARE(sheet.exec(), int(QDialog::Accepted));
        QCOMPARE(messages, QStringList{kInvalidFeatureName});
        QCOMPARE(visibleAfterRefusal, QStringList{"open"});
        QCOMPARE(Name(f.get()), QStringLiteral("Engine 2"));
        QCOMPARE(CardinalityText(f.get()), QStringLiteral("[0..*]"));
        // Confirming the sheet only changes the feature. It joins the tree here, and since the
        // move empties `f`, the returned pointer is the one to use from now on.
        CFMFeature* inserted = m.Insert(std::move(f));
        QCOMPARE(m.root->GetChildren().front(), inserted);
    }
};

TESSEL_UI_TEST(FeaturePagesTest)

#include "FMFeatureOptionsGeneralProppage_test.moc"
