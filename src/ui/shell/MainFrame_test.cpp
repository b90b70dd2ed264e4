#include "shell/MainFrame.h"

#include "testing/UiTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QFileInfo>
#include <QTimer>

#include <functional>

#include "constraints/Constraint.h"
#include "constraints/FMMainConstraintsView.h"
#include "diagrams/FDMainView.h"
#include "framework/ChildFrame.h"
#include "instances/FMMainInstanceView.h"
#include "instances/IsInSpecializationAIItem.h"
#include "model/FMDoc.h"
#include "model/FMFeature.h"
#include "resources/Commands.h"
#include "shell/FMApp.h"

namespace {

// Answers the next modal message box with `button` once it shows.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    QTimer::singleShot(0, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextMessageBox(button, text);
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

QStringList MenuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* menu : bar->actions())
        titles << menu->text();
    return titles;
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
        QCoreApplication::setApplicationName(QStringLiteral("TesselMDI"));
    }

    void startsWithANewDocumentInOneWindow()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QCOMPARE(frame.windowTitle(), QStringLiteral("TesselMDI"));
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
        CFMDoc* doc = app.GetDocuments().front().get();
        QCOMPARE(QString::fromStdString(doc->GetTitle()), QStringLiteral("Tessel1"));
        QCOMPARE(doc->GetConcepts().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(doc->GetConcepts().front()->Name()), QStringLiteral("Root"));
        QCOMPARE(frame.mdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("Tessel1"));
        QVERIFY(!doc->IsModified());
    }

    void statusBarSaysReadyWhenIdle()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        QVERIFY(QTest::qWaitForWindowExposed(&app.GetMainFrame()));
        QStatusBar* bar = app.GetMainFrame().statusBar();
        QCOMPARE(bar->currentMessage(), QStringLiteral("Ready"));

        // A menu entry's status tip replaces it while the pointer is on it.
        QStatusTipEvent enter(QStringLiteral("Opens a document"));
        QCoreApplication::sendEvent(&app.GetMainFrame(), &enter);
        QCOMPARE(bar->currentMessage(), QStringLiteral("Opens a document"));
        QStatusTipEvent leave{QString()};
        QCoreApplication::sendEvent(&app.GetMainFrame(), &leave);
        QCOMPARE(bar->currentMessage(), QStringLiteral("Ready"));

        bar->showMessage(QStringLiteral("Saved"), 20);
        QTRY_COMPARE(bar->currentMessage(), QStringLiteral("Ready"));
    }

    void menusFollowWhetherADocumentWindowIsActive()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QCOMPARE(frame.CurrentMenuId(), 129);
        QCOMPARE(MenuTitles(frame.menuBar()),
                 (QStringList{"&File", "&Edit", "&View", "Model", "&Window", "&Help"}));
        QVERIFY(frame.Action(ID_FILE_SAVE)->isEnabled());

        frame.Action(ID_FILE_CLOSE)->trigger();
        QVERIFY(app.GetDocuments().empty());
        QTRY_COMPARE(frame.CurrentMenuId(), 128);
        QCOMPARE(MenuTitles(frame.menuBar()), (QStringList{"&File", "&View", "&Help"}));
        QVERIFY(!frame.Action(ID_FILE_SAVE)->isEnabled());

        frame.Action(ID_FILE_NEW)->trigger();
        QCOMPARE(QString::fromStdString(app.GetActiveDocument()->GetTitle()), QStringLiteral("Tessel2"));
        QTRY_COMPARE(frame.CurrentMenuId(), 129);
    }

    void savingAndReopeningGivesTheSameDocument()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cars"));
        {
            CFMApp app;
            QVERIFY(app.InitInstance({}));
            CFMDoc& doc = *app.GetActiveDocument();
            auto* car = new CFMFeature("Car");
            doc.AddConcept(car);
            doc.SetPathName(path.toStdString());
            QVERIFY(app.SaveDocument(doc, false));
            QVERIFY(!doc.IsModified());
            QCOMPARE(QString::fromStdString(doc.GetTitle()), QStringLiteral("cars"));
            QCOMPARE(app.GetMainFrame().RecentFiles().front(), QFileInfo(path).absoluteFilePath());
        }
        CFMApp app;
        QVERIFY(app.InitInstance({path}));
        CFMDoc& doc = *app.GetActiveDocument();
        QCOMPARE(doc.GetConcepts().size(), std::size_t(2));
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("cars"));
    }

    void aFileThatCannotBeOpenedEndsTheStartUp()
    {
        QTemporaryDir folder;
        CFMApp app;
        QString message;
        AnswerNextMessageBox(QMessageBox::Ok, &message);
        QVERIFY(!app.InitInstance({folder.filePath(QStringLiteral("missing"))}));
        QVERIFY(message.contains(QStringLiteral("No such file or directory")));
        QVERIFY(app.GetDocuments().empty());
    }

    // Closing a modified document's last window asks; Cancel keeps it open.
    void closingAModifiedDocumentAsksToSaveIt()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        doc.AddConcept(new CFMFeature("Car"));
        QMdiSubWindow* window = app.GetMainFrame().mdiArea()->subWindowList().front();

        QString question;
        AnswerNextMessageBox(QMessageBox::Cancel, &question);
        QVERIFY(!window->close());
        QCOMPARE(question, QStringLiteral("Save changes to Tessel1?"));
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));

        // A second window closes without a question; the last one asks.
        app.OpenNewWindow(*app.GetActiveFrame());
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().size(), 2);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessel1:1"));
        QVERIFY(window->close());
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
        QTRY_COMPARE(app.GetMainFrame().mdiArea()->subWindowList().size(), 1);
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("Tessel1"));

        AnswerNextMessageBox(QMessageBox::No);
        QVERIFY(app.GetMainFrame().mdiArea()->subWindowList().front()->close());
        QVERIFY(app.GetDocuments().empty());
    }

    // Window > New Window on a window of one object shows that object again.
    void newWindowShowsTheSameObject()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        CFMElement* root = doc.GetConcepts().front();
        auto* instance = new CIsInSpecializationAIItem;
        instance->SetId(doc.NextId());
        doc.AddAIItem(instance);
        instance->SetConcept(root);
        auto* set = new CConstraint;
        doc.AddConstraintSet(set);

        const auto shown = [](CChildFrame* frame) -> const void* {
            QWidget* view = frame->GetViewWidget();
            if (auto* diagram = qobject_cast<CFDMainView*>(view))
                return diagram->GetDiagram();
            if (auto* instanceView = qobject_cast<CFMMainInstanceView*>(view))
                return instanceView->GetInstance();
            if (auto* editor = qobject_cast<CFMMainConstraintsView*>(view))
                return editor->GetConstraintSet();
            return nullptr;
        };
        const std::function<void()> opens[] = {
            [&] { doc.OpenDiagram(doc.FindDiagram(root, nullptr)); },
            [&] { doc.OpenInstance(instance->GetId()); },
            [&] { doc.OpenConstraintSet(set); },
        };
        for (const auto& open : opens) {
            open();
            CChildFrame* first = app.GetActiveFrame();
            QVERIFY(shown(first));
            app.GetMainFrame().Action(ID_WINDOW_NEW)->trigger();
            CChildFrame* second = app.GetActiveFrame();
            QVERIFY(second != first);
            QCOMPARE(&second->GetTemplate(), &first->GetTemplate());
            QCOMPARE(shown(second), shown(first));
        }
        doc.SetModifiedFlag(false);
    }

    void exitAsksForEveryModifiedDocumentAndCancelKeepsAll()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        app.GetActiveDocument()->AddConcept(new CFMFeature("Car"));
        app.OnFileNew();
        app.GetActiveDocument()->AddConcept(new CFMFeature("Bike"));

        AnswerNextMessageBox(QMessageBox::Cancel);
        QVERIFY(!app.GetMainFrame().close());
        QCOMPARE(app.GetDocuments().size(), std::size_t(2));

        AnswerNextMessageBox(QMessageBox::No);
        QTimer::singleShot(50, [] { AnswerNextMessageBox(QMessageBox::No); });
        QVERIFY(app.GetMainFrame().close());
        QVERIFY(app.GetDocuments().empty());
    }

private:
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(MainFrameTest)

#include "MainFrame_test.moc"
