#include "shell/MainFrame.h"

#include "testing/UiTest.h"

#include <QMdiArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithAnEmptyMdiArea()
    {
        CMainFrame frame;
        auto* area = qobject_cast<QMdiArea*>(frame.centralWidget());
        QVERIFY(area != nullptr);
        QCOMPARE(frame.mdiArea(), area);
        QVERIFY(area->subWindowList().isEmpty());
        QCOMPARE(frame.windowTitle(), QStringLiteral("TesselMDI"));
    }

    void statusBarSaysReadyWhenIdle()
    {
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.statusBar()->isVisible());
        QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));
    }

    // A menu entry's status tip comes as a QStatusTipEvent on entering it
    // and an empty one on leaving it.
    void readyComesBackAfterAStatusTip()
    {
        CMainFrame frame;
        QStatusTipEvent enter(QStringLiteral("Opens a document"));
        QCoreApplication::sendEvent(&frame, &enter);
        QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Opens a document"));

        QStatusTipEvent leave{QString()};
        QCoreApplication::sendEvent(&frame, &leave);
        QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));
    }

    void readyComesBackAfterAMessageIsClearedOrExpires()
    {
        CMainFrame frame;
        frame.statusBar()->showMessage(QStringLiteral("Saving"));
        frame.statusBar()->clearMessage();
        QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));

        frame.statusBar()->showMessage(QStringLiteral("Saved"), 20);
        QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Saved"));
        QTRY_COMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));
    }
};

TESSEL_UI_TEST(MainFrameTest)

#include "MainFrame_test.moc"
