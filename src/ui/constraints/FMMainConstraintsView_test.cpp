/*
 * Tests the rule editor mostly inside the running program, with real windows whose activation
 * drives the write-back. The App fixture starts the program, adds one set with the text \"Root\"
 * and opens editors through the document, so each view gets its set the way a user's would. The
 * cases type into one editor, change the active window or run a command, and then compare the
 * set's text with what the editors show. The last case needs no windows and attaches an editor to
 * a bare document by hand.
 */
#include "ui/constraints/FMMainConstraintsView.h"

#include "ui/testing/TestModel.h"
#include "ui/testing/UiTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "core/constraints/Constraint.h"
#include "ui/constraints/ConstraintCompletionDlg.h"
#include "ui/constraints/ConstraintCompletionList.h"
#include "ui/constraints/ParserOutputView.h"
#include "ui/framework/ChildFrame.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

namespace {

// The program with its document and one set of rules for Root.
struct App {
    // The document comes from InitInstance, so the set can be added only after it. The pointers
    // belong to the program's document and are valid as long as app lives.
    App()
    {
        app.InitInstance({});
        doc = app.GetActiveDocument();
        set = AddConstraintSet(*doc, "Rules", static_cast<CFMFeature*>(doc->GetConcepts().front()), "Root");
    }

    QMdiArea& Area() const { return *app.GetMainFrame().mdiArea(); }
    CFMMainConstraintsView* Open() { return Open(set); }
    CFMMainConstraintsView* Open(CConstraint* which)
    {
        doc->OpenConstraintSet(which);
        // The document has just opened this window, so it is taken as the last one in the area's
        // list. The qobject_cast gives null if some other kind of view is there.
        return qobject_cast<CFMMainConstraintsView*>(
            static_cast<CChildFrame*>(Area().subWindowList().back())->GetViewWidget());
    }
    void Activate(QWidget* view) const { Area().setActiveSubWindow(CChildFrame::FrameOf(view)); }

    CFMApp app;
    CFMDoc* doc = nullptr;
    CConstraint* set = nullptr;
};

void TypeAtEnd(CFMMainConstraintsView& editor, const QString& text)
{
    // Loading leaves the caret at the start, so it is moved first to make the keys append.
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, text);
}

}  // namespace

// Q_OBJECT stands in a source file here, so the .moc file included at the end must supply its
// meta-object code.
class FMMainConstraintsViewTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test, since setPath() does not affect QSettings objects that already
    // exist.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // What is typed goes into the set when the editor is left, and the other
    // editor of the set shows it.
    void leavingAnEditorWritesBackAndTheOtherReloads()
    {
        App a;
        CFMMainConstraintsView* first = a.Open();
        CFMMainConstraintsView* second = a.Open();
        QVERIFY(first && second && first != second);
        QCOMPARE(first->toPlainText(), QStringLiteral("Root"));
        QCOMPARE(first->GetConstraintSet(), a.set);

        a.Activate(first);
        // Cleared after the set-up, so that the flag checked below can come from the typing alone.
        a.doc->SetModifiedFlag(false);
        TypeAtEnd(*first, QStringLiteral(" |"));
        QTest::keyClick(first, Qt::Key_Return);
        QTest::keyClicks(first, QStringLiteral("!Root"));
        QVERIFY(a.doc->IsModified());
        // Typing has marked the document, but the set still has its old text: the write-back waits
        // until the editor is left.
        QCOMPARE(a.set->GetText(), std::string("Root"));
        // Activating the second editor deactivates the first, which writes back; the resulting
        // update makes the second reload.
        a.Activate(second);
        QCOMPARE(a.set->GetText(), std::string("Root |\n!Root"));
        QCOMPARE(second->toPlainText(), QStringLiteral("Root |\n!Root"));
    }

    // A write-back reloads the editors of its set only: an editor of another
    // set keeps its caret and its undo history.
    void aWriteBackLeavesTheEditorsOfOtherSetsAlone()
    {
        App a;
        CConstraint* other = AddConstraintSet(*a.doc, "Other", a.set->GetConcept(), "Root");
        CFMMainConstraintsView* rules = a.Open();
        CFMMainConstraintsView* writer = a.Open(other);
        CFMMainConstraintsView* reader = a.Open(other);

        a.Activate(rules);
        TypeAtEnd(*rules, QStringLiteral(" | !Root"));
        // Home and Right put the caret at position 1. A reload would set it back to 0, so the
        // position shows later whether one took place.
        QTest::keyClick(rules, Qt::Key_Home);
        QTest::keyClick(rules, Qt::Key_Right);
        a.Activate(writer);
        TypeAtEnd(*writer, QStringLiteral(" & Root"));
        // Leaving the writer triggers its write-back. The reader edits the same set and reloads,
        // while ShowsSetOf turns the update down for the first editor.
        a.Activate(reader);
        QCOMPARE(other->GetText(), std::string("Root & Root"));
        QCOMPARE(reader->toPlainText(), QStringLiteral("Root & Root"));

        QCOMPARE(rules->toPlainText(), QStringLiteral("Root | !Root"));
        QCOMPARE(rules->textCursor().position(), 1);
        // setPlainText() would have emptied the undo history, so a history still there is a second
        // sign that no reload happened.
        QVERIFY(rules->document()->isUndoAvailable());
    }

    // A save, a check and closing the window see the text on screen.
    void savesChecksAndClosingTakeTheTextOnScreen()
    {
        App a;
        CFMMainConstraintsView* editor = a.Open();
        a.Activate(editor);
        TypeAtEnd(*editor, QStringLiteral(" &"));
        // The editor stays active up to this call, so the check itself has to bring the typed text
        // into the set before it reads it.
        a.doc->CheckConstraintSetSyntax(a.set);
        QCOMPARE(a.set->GetText(), std::string("Root &"));
        auto* report = qobject_cast<CParserOutputView*>(
            static_cast<CChildFrame*>(a.Area().subWindowList().back())->GetViewWidget());
        QVERIFY(report->toPlainText().contains(QStringLiteral("Line 0: Root &")));

        // The report window came to the front, so the editor is made active again before more is
        // typed.
        a.Activate(editor);
        TypeAtEnd(*editor, QStringLiteral(" Root"));
        QTemporaryDir dir;
        // The document gets a path first, so that it has a file to be saved to.
        a.doc->SetPathName(dir.filePath(QStringLiteral("car")).toStdString());
        QVERIFY(a.app.SaveDocument(*a.doc, false));
        QCOMPARE(a.set->GetText(), std::string("Root & Root"));
        QVERIFY(!a.doc->IsModified());

        // Typed after the save and not yet written back; closing the window has to carry it into
        // the set.
        TypeAtEnd(*editor, QStringLiteral("!"));
        CChildFrame::FrameOf(editor)->close();
        QCOMPARE(a.set->GetText(), std::string("Root & Root!"));
    }

    // The editors of a deleted set close without writing into it.
    void deletingTheSetClosesItsEditors()
    {
        App a;
        CFMMainConstraintsView* editor = a.Open();
        a.Open();
        a.Activate(editor);
        // Leaves text that differs from the set's, and then an open popup, so that the deletion
        // meets both an unwritten change and a child window to remove.
        TypeAtEnd(*editor, QStringLiteral("x"));
        editor->OnCompletion();
        QVERIFY(editor->GetCompletionDlg());
        a.doc->DeleteConstraintSet(a.set);
        // The editors post their close instead of closing at once, so the test waits for the event
        // loop. Of three windows the model tree's remains.
        QTRY_COMPARE(a.Area().subWindowList().size(), 1);
        QVERIFY(a.doc->GetConstraintSets().empty());
    }

    // Undo, Cut, Copy and Paste act in the active text; a report can only be
    // copied from, and a model tree runs its own.
    void editMenuActsInTheActiveText()
    {
        App a;
        CMainFrame& frame = a.app.GetMainFrame();
        CFMMainConstraintsView* editor = a.Open();
        a.Activate(editor);
        // Nothing is selected in the editor yet, so there is nothing to copy.
        QVERIFY(!frame.Action(ID_EDIT_COPY)->isEnabled());
        TypeAtEnd(*editor, QStringLiteral(" x"));
        QVERIFY(frame.Action(ID_EDIT_UNDO)->isEnabled());
        editor->selectAll();
        QVERIFY(frame.Action(ID_EDIT_CUT)->isEnabled());
        frame.Action(ID_EDIT_CUT)->trigger();
        QCOMPARE(editor->toPlainText(), QString());
        frame.Action(ID_EDIT_PASTE)->trigger();
        // Two pastes of \"Root x\" give \"Root xRoot x\". Each is a step of its own, so one Undo
        // takes back the second and leaves the first.
        frame.Action(ID_EDIT_PASTE)->trigger();
        QCOMPARE(editor->toPlainText(), QStringLiteral("Root xRoot x"));
        frame.Action(ID_EDIT_UNDO)->trigger();
        QCOMPARE(editor->toPlainText(), QStringLiteral("Root x"));

        // The check writes the editor's text back, which gives the document the undo step named
        // further down.
        a.doc->CheckConstraintSetSyntax(a.set);
        auto* report = static_cast<CParserOutputView*>(
            static_cast<CChildFrame*>(a.Area().subWindowList().back())->GetViewWidget());
        a.Activate(report);
        report->selectAll();
        QVERIFY(frame.Action(ID_EDIT_COPY)->isEnabled());
        // The report is read-only, so Cut and Paste stay disabled even with all of its text
        // selected.
        for (int id : {ID_EDIT_CUT, ID_EDIT_PASTE})
            QVERIFY(!frame.Action(id)->isEnabled());
        // Undo there is the document's: the editor's write-back was a step.
        QCOMPARE(frame.Action(ID_EDIT_UNDO)->text(), QStringLiteral("Undo Edit rules of 'Rules'"));
        frame.Action(ID_EDIT_COPY)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), report->toPlainText());

        // The model tree copies its own elements: none is selected.
        a.Activate(a.Area().subWindowList().front()->widget());
        a.Area().setActiveSubWindow(a.Area().subWindowList().front());
        QVERIFY(!frame.Action(ID_EDIT_COPY)->isEnabled());
    }

    // A character the model's code page has no byte for is refused.
    void textTheDocumentCannotHoldIsRefused()
    {
        TestModel m;
        CConstraint set;
        // The set lives on the stack and is in no document. It is declared before the editor, so
        // it is destroyed after it.
        set.SetText("a");
        CFMMainConstraintsView editor;
        m.doc.AddView(&editor);
        editor.SetConstraintSet(&set);
        editor.OnInitialUpdate();
        QString shown;
        // Catches the message in a string; a modal box would wait for a click that never comes.
        editor.SetMessageShower([&shown](QWidget*, const QString& text) { shown = text; });
        editor.moveCursor(QTextCursor::End);
        // Built by hand so that the event carries exactly U+0101, a letter that Windows-1252 has
        // no byte for.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x0101)));
        QApplication::sendEvent(&editor, &press);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(editor.toPlainText(), QStringLiteral("a"));
        // The refused character never reached the text, so the write-back finds it equal to the
        // set's and changes nothing.
        editor.WriteBack();
        QCOMPARE(set.GetText(), std::string("a"));
        // The view is taken out while both it and the document still exist, so the document keeps
        // no pointer to a destroyed editor.
        m.doc.RemoveView(&editor);
    }

private:
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(FMMainConstraintsViewTest)

#include "FMMainConstraintsView_test.moc"
