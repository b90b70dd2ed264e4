/*
 * Checks when the sheet builds, applies and destroys its pages. CLoggingPage writes each creation
 * and each apply step into a log, and LoggedSheet fills a sheet with such pages and collects the
 * messages in a list, so that no box blocks a test. Most checks compare the whole log, which shows
 * the order of the steps and also that nothing else happened. Tests often clear the log first to
 * leave out the creations.
 */
#include "ui/dialogs/DynamicPropertySheet.h"

#include "ui/dialogs/PropertyPage.h"
#include "ui/resources/StringTable.h"
#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// A page that writes what happens to it into a shared log and refuses when
// told to.
class CLoggingPage : public CPropertyPage {
public:
    // The base is initialised before the members, so it gets the name before that is moved into
    // m_name.
    CLoggingPage(QString name, QStringList& log) : CPropertyPage(name), m_name(std::move(name)), m_log(log) {}

    CApplyResult Apply() override
    {
        // Logged before the answer is given, so a refusing page appears in the log too.
        m_log << QStringLiteral("apply ") + m_name;
        return m_bRefuse ? CApplyResult::Refuse(m_refusal) : CApplyResult::Accept();
    }

    void RefuseWith(QString message)
    {
        m_bRefuse = true;
        m_refusal = std::move(message);
    }
    void StopRefusing() { m_bRefuse = false; }

protected:
    void CreateControls(QWidget&) override { m_log << QStringLiteral("create ") + m_name; }

private:
    QString m_name;
    QStringList& m_log;
    bool m_bRefuse = false;
    QString m_refusal;
};

// A sheet of logging pages "a", "b", "c"... whose messages are recorded
// instead of shown.
struct LoggedSheet {
    explicit LoggedSheet(int pages, int startPage = 0) : sheet(kIdsModelElementProperties, nullptr, startPage)
    {
        for (int i = 0; i < pages; ++i) {
            auto page = std::make_unique<CLoggingPage>(QString(QChar('a' + i)), log);
            // The pointer is taken before the page is moved into the sheet. The parameter hides
            // the member of the same name, hence this->.
            this->pages << page.get();
            sheet.AddPage(std::move(page));
        }
        sheet.SetMessageShower([this](QWidget*, const QString& text) { messages << text; });
    }

    // Declared first and so destroyed last, after the log. The pages live as long as the sheet,
    // and must not write to the log while they are being destroyed.
    CDynamicPropertySheet sheet;
    QList<CLoggingPage*> pages;
    QStringList log;
    QStringList messages;
};

}  // namespace

class DynamicPropertySheetTest : public QObject {
    Q_OBJECT

private slots:
    void captionComesFromTheStringTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        QTest::newRow("element") << int(kIdsModelElementProperties) << QStringLiteral("Model element properties");
        QTest::newRow("constraint set") << int(kIdsConstraintSetProperties)
                                        << QStringLiteral("Constraint set properties");
        QTest::newRow("instance") << int(kIdsInstanceAIItemProperties) << QStringLiteral("Instance AI Item properties");
    }
    void captionComesFromTheStringTable()
    {
        QFETCH(int, id);
        QFETCH(QString, caption);
        CDynamicPropertySheet sheet(id);
        QCOMPARE(sheet.windowTitle(), caption);
        // The sheet without a caption id has an empty title.
        QVERIFY(CDynamicPropertySheet().windowTitle().isEmpty());
    }

    // A page exists as soon as it is added, but builds its controls only on
    // its first display, and only once.
    void pagesAreCreatedWhenFirstShown()
    {
        LoggedSheet s(3);
        QCOMPARE(s.sheet.PageCount(), 3);
        // The first tab is current as soon as it is added, yet its page must not be built before
        // the sheet is shown.
        QVERIFY(s.log.isEmpty());

        s.sheet.show();
        QCOMPARE(s.sheet.CurrentPageIndex(), 0);
        QCOMPARE(s.log, QStringList{"create a"});

        // Goes to c, back to a and to c again. The second visits must not build anything, and b is
        // never visited.
        s.sheet.SetActivePage(2);
        s.sheet.SetActivePage(0);
        s.sheet.SetActivePage(2);
        QCOMPARE(s.log, (QStringList{"create a", "create c"}));
        QVERIFY(s.pages[0]->IsCreated());
        QVERIFY(!s.pages[1]->IsCreated());
        QVERIFY(s.pages[2]->IsCreated());
        QCOMPARE(s.sheet.findChild<QTabWidget*>()->tabText(2), QStringLiteral("c"));
    }

    void startPageIsTheOneShownFirst_data()
    {
        QTest::addColumn<int>("constructedWith");
        QTest::addColumn<bool>("lastMadeStart");
        QTest::addColumn<int>("shown");
        QTest::newRow("first by default") << 0 << false << 0;
        QTest::newRow("given to the constructor") << 1 << false << 1;
        QTest::newRow("last page made the start page") << 0 << true << 2;
        // There are three pages, so index 7 matches none and the first tab stays current.
        QTest::newRow("out of range falls back to the first") << 7 << false << 0;
    }
    void startPageIsTheOneShownFirst()
    {
        QFETCH(int, constructedWith);
        QFETCH(bool, lastMadeStart);
        QFETCH(int, shown);
        LoggedSheet s(3, constructedWith);
        // Called before the sheet is shown, so it replaces the start page given to the
        // constructor.
        if (lastMadeStart)
            s.sheet.MakeLastPageStartPage();
        s.sheet.show();
        QCOMPARE(s.sheet.CurrentPageIndex(), shown);
        // Exactly one creation: when the sheet starts on c, page a must not be built on the way.
        QCOMPARE(s.log, QStringList{QStringLiteral("create ") + QChar('a' + shown)});
    }

    // Apply steps follow the page order, not the order the pages were
    // visited in, and skip pages never shown.
    void okAppliesTheShownPagesInPageOrder()
    {
        LoggedSheet s(4);
        s.sheet.show();
        s.sheet.SetActivePage(3);
        s.sheet.SetActivePage(1);
        s.log.clear();

        QVERIFY(s.sheet.Confirm());
        // The tabs were visited in the order a, d, b. Page c was never shown, so Confirm calls its
        // CheckWhenNotShown, which logs nothing, instead of Apply.
        QCOMPARE(s.log, (QStringList{"apply a", "apply b", "apply d"}));
        QCOMPARE(s.sheet.result(), int(QDialog::Accepted));
        QVERIFY(!s.sheet.isVisible());
        QVERIFY(s.messages.isEmpty());
    }

    // The first refusal stops the apply steps: its page becomes current, its
    // message (if any) is shown, and the sheet stays open for another try.
    void aRefusingPageBecomesCurrentAndKeepsTheSheetOpen_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("with a message") << QStringLiteral("No.");
        // An empty message is a refusal too, but the message shower must not be called for it.
        QTest::newRow("silently") << QString();
    }
    void aRefusingPageBecomesCurrentAndKeepsTheSheetOpen()
    {
        QFETCH(QString, message);
        LoggedSheet s(3);
        s.sheet.show();
        s.sheet.SetActivePage(1);
        s.sheet.SetActivePage(2);
        s.pages[1]->RefuseWith(message);
        s.log.clear();

        QVERIFY(!s.sheet.Confirm());
        // Page c was shown as well, but is not reached after the refusal of b.
        QCOMPARE(s.log, (QStringList{"apply a", "apply b"}));
        // The sheet was on tab 2 and has to come back to the page that refused.
        QCOMPARE(s.sheet.CurrentPageIndex(), 1);
        QCOMPARE(s.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(s.sheet.isVisible());
        QVERIFY(s.sheet.result() != QDialog::Accepted);

        s.pages[1]->StopRefusing();
        s.log.clear();
        QVERIFY(s.sheet.Confirm());
        // The second try starts again from a, which is thus applied twice. Apply has to cope with
        // being repeated.
        QCOMPARE(s.log, (QStringList{"apply a", "apply b", "apply c"}));
    }

    void cancelAppliesNothing()
    {
        LoggedSheet s(2);
        s.sheet.show();
        s.sheet.SetActivePage(1);
        s.log.clear();
        // Clicks the real button, so the connection from the button box to reject is tested as
        // well.
        s.sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(s.log.isEmpty());
        QCOMPARE(s.sheet.result(), int(QDialog::Rejected));
        QVERIFY(!s.sheet.isVisible());
    }

    // Shown or not, every page goes with its sheet.
    void theSheetOwnsItsPages()
    {
        QList<QPointer<CPropertyPage>> pages;
        {
            LoggedSheet s(2);
            s.sheet.show();
            // A QPointer turns null when its object is deleted, so it can be checked after the
            // sheet is gone. Only the first of the two pages was ever shown.
            for (CLoggingPage* page : s.pages)
                pages << page;
        }
        for (const QPointer<CPropertyPage>& page : pages)
            QVERIFY(page.isNull());
    }

    // Outside the tests a refusal's message is a modal box with OK only.
    void messagesAreModalBoxesWithOkOnly()
    {
        QString text;
        QMessageBox::StandardButtons buttons;
        // ShowMessageBox does not return until its box is closed. The timer therefore has to be
        // set beforehand; it fires inside the box's own event loop, reads the box and closes it.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                text = box->text();
                buttons = box->standardButtons();
            }
            // Closes whatever modal window is open, even one that is not a message box, so that
            // the test fails on its comparisons and does not hang.
            if (modal)
                modal->close();
        });
        CDynamicPropertySheet::ShowMessageBox(nullptr, QStringLiteral("Something is wrong."));
        QCOMPARE(text, QStringLiteral("Something is wrong."));
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

TESSEL_UI_TEST(DynamicPropertySheetTest)

#include "DynamicPropertySheet_test.moc"
