#include "ui/constraints/ConstraintCompletionDlg.h"

#include "ui/testing/TestModel.h"
#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "core/constraints/Constraint.h"
#include "ui/constraints/ConstraintCompletionList.h"
#include "ui/constraints/FMMainConstraintsView.h"

namespace {

// An editor on a set of a document whose features are Brake, abs and ABS,
// with Brake in a second concept as well and a reference that is not listed.
struct Editing {
    explicit Editing(const std::string& text = {})
    {
        m.AddFeature(m.root, "Brake");
        m.AddFeature(m.root, "abs");
        m.AddFeature(m.root, "ABS");
        CFMFeature* other = m.AddConcept("Trailer");
        m.AddFeature(other, "Brake");
        m.AddReference(m.root, other);
        set.SetText(text);
        m.doc.AddView(&editor);
        editor.SetConstraintSet(&set);
        editor.OnInitialUpdate();
        editor.resize(400, 300);
        editor.show();
        editor.activateWindow();
        ready = QTest::qWaitForWindowActive(&editor);
        editor.moveCursor(QTextCursor::End);
    }
    ~Editing() { m.doc.RemoveView(&editor); }

    CConstraintCompletionDlg* Open()
    {
        editor.OnCompletion();
        return editor.GetCompletionDlg();
    }
    QStringList Names(CConstraintCompletionDlg& dlg) const
    {
        QStringList names;
        for (int row = 0; row < dlg.GetList().count(); ++row)
            names << dlg.GetList().item(row)->text();
        return names;
    }
    static QString Highlighted(CConstraintCompletionDlg& dlg)
    {
        const auto chosen = dlg.GetList().selectedItems();
        return chosen.isEmpty() ? QString() : chosen.front()->text();
    }

    TestModel m;
    CConstraint set;
    CFMMainConstraintsView editor;
    bool ready = false;
};

}  // namespace

class ConstraintCompletionDlgTest : public QObject {
    Q_OBJECT

private slots:
    void listsFeatureNamesOnceInByteOrder()
    {
        Editing e;
        QVERIFY(e.ready);
        CConstraintCompletionDlg* dlg = e.Open();
        QVERIFY(dlg && dlg->isVisible());
        QCOMPARE(e.Names(*dlg), (QStringList{"ABS", "Brake", "Root", "Trailer", "abs"}));
        QCOMPARE(Editing::Highlighted(*dlg), QString());
    }

    // Opens at the caret, below its line; Ctrl+Space is the editor's key.
    void ctrlSpaceOpensThePopupBelowTheCaret()
    {
        Editing e("Root");
        QVERIFY(e.ready);
        const QPoint caretTop = e.editor.viewport()->mapToGlobal(e.editor.cursorRect().topLeft());
        QTest::keyClick(&e.editor, Qt::Key_Space, Qt::ControlModifier);
        CConstraintCompletionDlg* dlg = e.editor.GetCompletionDlg();
        QVERIFY(dlg);
        // Test platforms may place a window by up to a frame margin off.
        const QPoint offset = dlg->pos() - caretTop;
        QVERIFY(offset.x() >= 0 && offset.x() <= 2);
        QVERIFY(offset.y() >= 15 && offset.y() <= e.editor.cursorRect().height() + 2);
        QVERIFY(dlg->width() > 100 && dlg->height() > 100);
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("Root"));
    }

    // The open list has the keyboard: what is typed after Ctrl+Space goes to
    // the focus, which is the list, and reaches the editor through it; Down
    // and Enter work without a click.
    void ctrlSpaceGivesTheListTheKeyboard()
    {
        Editing e("Root & ");
        QVERIFY(e.ready);
        QTest::keyClick(&e.editor, Qt::Key_Space, Qt::ControlModifier);
        QPointer<CConstraintCompletionDlg> dlg = e.editor.GetCompletionDlg();
        QVERIFY(dlg);
        QTRY_COMPARE(QApplication::focusWidget(), &dlg->GetList());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("Root & a"));
        QCOMPARE(Editing::Highlighted(*dlg), QStringLiteral("ABS"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(Editing::Highlighted(*dlg), QStringLiteral("Brake"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("Root & Brake"));
    }

    // Where there is no room below the caret the popup opens above its line,
    // and it never reaches past the screen's edges.
    void thePopupStaysOnTheScreen_data()
    {
        QTest::addColumn<QPoint>("fromBottomRight");  // the editor's top left
        QTest::addColumn<bool>("above");
        QTest::newRow("room below") << QPoint(600, 500) << false;
        QTest::newRow("at the bottom") << QPoint(600, 60) << true;
        QTest::newRow("at the right") << QPoint(60, 500) << false;
        QTest::newRow("bottom right corner") << QPoint(60, 60) << true;
    }
    void thePopupStaysOnTheScreen()
    {
        QFETCH(QPoint, fromBottomRight);
        QFETCH(bool, above);
        Editing e("Root");
        QVERIFY(e.ready);
        const QRect screen = e.editor.screen()->availableGeometry();
        e.editor.move(screen.bottomRight() + QPoint(1, 1) - fromBottomRight);
        QTRY_COMPARE(e.editor.frameGeometry().topLeft(), screen.bottomRight() + QPoint(1, 1) - fromBottomRight);
        QTest::keyClick(&e.editor, Qt::Key_Space, Qt::ControlModifier);
        CConstraintCompletionDlg* dlg = e.editor.GetCompletionDlg();
        QVERIFY(dlg);
        QVERIFY(screen.contains(dlg->frameGeometry()));
        const QRect caret(e.editor.viewport()->mapToGlobal(e.editor.cursorRect().topLeft()),
                          e.editor.cursorRect().size());
        if (above)
            QVERIFY(dlg->frameGeometry().bottom() < caret.top());
        else
            QVERIFY(dlg->frameGeometry().top() > caret.bottom());
    }

    void typingNarrowsTheHighlightIgnoringCase()
    {
        Editing e;
        QVERIFY(e.ready);
        CConstraintCompletionDlg* dlg = e.Open();
        struct Step {
            Qt::Key key;
            const char* prefix;
            const char* highlighted;
        };
        for (const Step& step :
             {Step{Qt::Key_B, "b", "Brake"}, Step{Qt::Key_R, "br", "Brake"}, Step{Qt::Key_X, "brx", ""},
              Step{Qt::Key_Backspace, "br", "Brake"}, Step{Qt::Key_Backspace, "b", "Brake"},
              Step{Qt::Key_Backspace, "", "ABS"}, Step{Qt::Key_Backspace, "", "ABS"}}) {
            QTest::keyClick(&dlg->GetList(), step.key);
            QCOMPARE(dlg->GetPrefix(), QString::fromLatin1(step.prefix));
            QCOMPARE(Editing::Highlighted(*dlg), QString::fromLatin1(step.highlighted));
        }
    }

    // Navigation stays in the list; Delete goes on to the editor and the
    // popup stays; Escape closes without inserting.
    void theKeysGoWhereTheyBelong()
    {
        Editing e("xy");
        QVERIFY(e.ready);
        e.editor.moveCursor(QTextCursor::Start);
        QPointer<CConstraintCompletionDlg> dlg = e.Open();
        QTest::keyClick(&dlg->GetList(), Qt::Key_A);
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("axy"));
        QTest::keyClick(&dlg->GetList(), Qt::Key_Down);
        QTest::keyClick(&dlg->GetList(), Qt::Key_End);
        QCOMPARE(Editing::Highlighted(*dlg), QStringLiteral("abs"));
        QCOMPARE(e.editor.textCursor().position(), 1);
        QTest::keyClick(&dlg->GetList(), Qt::Key_Delete);
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("ay"));
        QVERIFY(dlg->isVisible());
        QTest::keyClick(&dlg->GetList(), Qt::Key_Escape);
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("ay"));
    }

    // Br, then Enter: Br becomes Brake, and one undo brings Br back.
    void enterReplacesWhatWasTypedAsOneUndoableEdit()
    {
        Editing e("Root & ");
        QVERIFY(e.ready);
        QPointer<CConstraintCompletionDlg> dlg = e.Open();
        QTest::keyClicks(&dlg->GetList(), QStringLiteral("Br"));
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("Root & Br"));
        QTest::keyClick(&dlg->GetList(), Qt::Key_Return);
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("Root & Brake"));
        QCOMPARE(e.editor.textCursor().position(), 12);
        e.editor.undo();
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("Root & Br"));
    }

    // What was typed before Ctrl+Space stays: the prefix starts empty.
    void aPrefixTypedBeforeOpeningStays()
    {
        Editing e("Br");
        QVERIFY(e.ready);
        CConstraintCompletionDlg* dlg = e.Open();
        QCOMPARE(dlg->GetStartPosition(), 2);
        QTest::keyClick(&dlg->GetList(), Qt::Key_A);
        QCOMPARE(Editing::Highlighted(*dlg), QStringLiteral("ABS"));
        QTest::keyClick(&dlg->GetList(), Qt::Key_Enter);
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("BrABS"));
    }

    void enterWithoutAHighlightOnlyCloses()
    {
        Editing e;
        QVERIFY(e.ready);
        QPointer<CConstraintCompletionDlg> dlg = e.Open();
        QTest::keyClick(&dlg->GetList(), Qt::Key_Q);
        QTest::keyClick(&dlg->GetList(), Qt::Key_Return);
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("q"));
    }

    // A character that is no part of a name goes to the editor and closes the
    // popup; so does a click elsewhere.
    void otherCharactersAndClicksElsewhereClose()
    {
        Editing e("Root ");
        QVERIFY(e.ready);
        QPointer<CConstraintCompletionDlg> dlg = e.Open();
        QTest::keyClick(&dlg->GetList(), Qt::Key_B);
        QTest::keyClick(&dlg->GetList(), '&');
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("Root b&"));

        dlg = e.Open();
        QVERIFY(dlg);
        dlg->close();
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("Root b&"));
    }
};

TESSEL_UI_TEST(ConstraintCompletionDlgTest)

#include "ConstraintCompletionDlg_test.moc"
