/*
 * Checks MakeCommandAction against the real command table, both for ids it holds and for one it
 * lacks. The expected texts are written out here, so rewording one of these commands in the table
 * means changing its row too.
 */
#include "ui/resources/CommandAction.h"

#include "ui/resources/Commands.h"
#include "ui/testing/UiTest.h"

#include <QAction>
#include <QTest>

class CommandActionTest : public QObject {
    Q_OBJECT

private slots:
    // Each action shows what the table says of its command, and knows its id.
    void actionsFollowTheCommandTable_data()
    {
        // The column names and types must match the QFETCH lines of the test function, which look
        // them up by name.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QKeySequence>("firstKey");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("menu command with accelerator and picture")
            << int(ID_FILE_SAVE) << QStringLiteral("&Save") << QStringLiteral("Save the active document")
            << QKeySequence(QStringLiteral("Ctrl+S")) << true;
        // This command has neither an accelerator nor a standard key, so the expected first key is
        // an empty sequence.
        QTest::newRow("model command with picture")
            << int(ID_MODEL_INSERT_FEATURE) << QStringLiteral("Insert feature")
            << QStringLiteral("Inserts new feature under selected element") << QKeySequence() << true;
        QTest::newRow("popup command") << int(ID_NAVIGATOR_OPEN_DIAGRAM) << QStringLiteral("Open diagram")
                                       << QStringLiteral("Opens a new window on the diagram") << QKeySequence()
                                       << false;
    }
    void actionsFollowTheCommandTable()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QString, prompt);
        QFETCH(QKeySequence, firstKey);
        QFETCH(bool, hasIcon);
        // Owns the action and deletes it when the test function returns.
        QObject owner;
        QAction* action = MakeCommandAction(id, &owner);
        QCOMPARE(action->parent(), &owner);
        QCOMPARE(action->text(), text);
        QCOMPARE(action->statusTip(), prompt);
        // value(0) gives an empty QKeySequence for an empty list, so rows without keys need no
        // case of their own.
        QCOMPARE(action->shortcuts().value(0), firstKey);
        QCOMPARE(!action->icon().isNull(), hasIcon);
        QCOMPARE(action->data().toInt(), id);
        QVERIFY(action->isEnabled());
    }

    // A command the table lacks still gives an action, one that says so and
    // cannot be chosen.
    void unknownCommandGivesADisabledPlaceholder()
    {
        QObject owner;
        // Must come before the call that warns. It also makes the test fail if the warning never
        // comes or its wording differs.
        QTest::ignoreMessage(QtWarningMsg, "MakeCommandAction: command 4242 is not in the command table");
        QAction* action = MakeCommandAction(4242, &owner);
        QCOMPARE(action->text(), QStringLiteral("Unknown command 4242"));
        QVERIFY(!action->isEnabled());
        QVERIFY(action->shortcuts().isEmpty());
        QCOMPARE(action->data().toInt(), 4242);
    }
};

TESSEL_UI_TEST(CommandActionTest)
#include "CommandAction_test.moc"
