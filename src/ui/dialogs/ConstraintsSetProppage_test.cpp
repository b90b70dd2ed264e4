/*
 * Checks which names the page of a constraint set accepts. Each row types a name over "Old",
 * confirms the sheet and looks at the outcome, the message and the name the set then has.
 */
#include "ui/dialogs/ConstraintsSetProppage.h"

#include "ui/testing/PropertyPageTestFixture.h"
#include "ui/testing/UiTest.h"

#include <QLineEdit>
#include <QTest>

using namespace pagetest;

class ConstraintSetPageTest : public QObject {
    Q_OBJECT

private slots:
    // Any non-empty name the code page holds, even one another set has.
    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::newRow("a single space") << " "
                                        << "";
        QTest::newRow("free text") << "Rules: engine & wheels!"
                                   << "";
        QTest::newRow("another set's name") << "Existing"
                                            << "";
        QTest::newRow("empty") << "" << kInvalidSetName;
        // The capital delta is not in the code page, so the message must name that very character.
        QTest::newRow("outside the code page")
            << QStringLiteral(u"\u0394 rules")
            << QStringLiteral(u"The character '\u0394' cannot be stored in a document.");
    }
    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Model m;
        // A second set already called "Existing", for the row that types the same name.
        AddConstraintSet(m.doc, "Existing", m.root);

        auto set = std::make_unique<CConstraint>();
        set->SetName("Old");
        Sheet s(*set);
        QCOMPARE(s.sheet.windowTitle(), QStringLiteral("Constraint set properties"));
        auto* page = s.Show<CConstraintsSetProppage>(0);
        QVERIFY(page != nullptr);
        QCOMPARE(page->Title(), QStringLiteral("General"));
        QCOMPARE(page->NameEdit()->text(), QStringLiteral("Old"));
        page->NameEdit()->setText(typed);

        // The message column decides all three checks: when it is empty, the sheet closes, nothing
        // is shown and the set has the typed name; otherwise it stays "Old".
        QCOMPARE(s.sheet.Confirm(), message.isEmpty());
        QCOMPARE(s.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QString::fromStdString(set->GetName()), message.isEmpty() ? typed : QStringLiteral("Old"));
    }
};

TESSEL_UI_TEST(ConstraintSetPageTest)

#include "ConstraintsSetProppage_test.moc"
