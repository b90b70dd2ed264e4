#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "core/model/PropertyPageSink.h"

class CPropertyPage;
class QDialogButtonBox;
class QTabWidget;

// The modal property sheet through which model elements, constraint sets and
// AI items are created and edited. The edited object adds its pages
// (AddPropertyPages) through the CPropertyPageSink side; the sheet owns them.
//
// Protocol: the start page is created when the sheet is first shown, every
// other page when its tab is first selected. OK runs the apply step of every
// created page in page order (a page never shown only checks what its object
// cannot do without); the first page that refuses becomes the current
// tab, its message is shown, and the sheet stays open (pages before it keep
// what they applied). Cancel closes the sheet and applies nothing. The caller
// reads the outcome from exec()'s result.
class CDynamicPropertySheet : public QDialog, public CPropertyPageSink {
    Q_OBJECT

public:
    // Shows a refusal's message to the user; modal, OK only, in production.
    using MessageShower = std::function<void(QWidget* parent, const QString& text)>;

    // Without a caption, as for a new AI item.
    CDynamicPropertySheet();
    // The caption is a string-table text; `startPage` is the tab shown first.
    explicit CDynamicPropertySheet(int captionId, QWidget* parent = nullptr, int startPage = 0);
    ~CDynamicPropertySheet() override;

    // Takes the page; its tab shows the page's title.
    void AddPage(std::unique_ptr<CPropertyPage> page);
    int PageCount() const { return int(m_pages.size()); }
    CPropertyPage* Page(int index) const;
    CPropertyPage* CurrentPage() const;
    int CurrentPageIndex() const;
    // Before the sheet is shown this chooses the start page; afterwards it
    // switches tabs (creating the page if it is new).
    void SetActivePage(int index);

    // Runs the apply steps as OK does; closes the sheet with Accepted and
    // returns true when every created page accepted.
    bool Confirm();
    void accept() override;

    // Replaces the message box, for tests and for embedding.
    void SetMessageShower(MessageShower shower);
    static void ShowMessageBox(QWidget* parent, const QString& text);

    void setVisible(bool visible) override;

    // CPropertyPageSink
    void AddFeatureGeneralPage(CFMElement& element) override;
    void AddGroupGeneralPage(CFMElement& group) override;
    void AddFeatureReferencePage(CFMFeatureReference& reference) override;
    void AddConstraintSetPage(CConstraint& set) override;
    void AddAIItemGeneralPage(CAIItem& item) override;
    void AddSelectableOptionsPage(CSelectableAIItem& item) override;
    void AddBindingTimePage(CIsInSpecializationAIItem& instance) override;
    void MakeLastPageStartPage() override;

private:
    void CreateCurrentPageIfShown();

    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    std::vector<CPropertyPage*> m_pages;  // in tab order; the tab widget owns them
    int m_startPage = 0;
    bool m_bStarted = false;  // the start page has been chosen
    MessageShower m_showMessage;
};

// Runs a sheet modally and says whether it was confirmed; tests put a runner
// of their own in its place and fill the pages without a nested event loop.
using CPropertySheetRunner = std::function<bool(CDynamicPropertySheet& sheet)>;
bool ExecPropertySheet(CDynamicPropertySheet& sheet);
