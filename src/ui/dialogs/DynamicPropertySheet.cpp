/*
 * Runs a tabbed dialog whose pages are built late and applied together. AddPage only puts a page
 * in a tab; setVisible builds the start page, and later tab changes build the others through
 * CreateCurrentPageIfShown. OK goes through accept to Confirm, which asks the pages in order and
 * closes the sheet only when none refuses. The Add...Page methods each make one kind of page, give
 * it its object and pass it to AddPage.
 */
#include "ui/dialogs/DynamicPropertySheet.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/instances/IsInSpecializationAIItem.h"
#include "ui/dialogs/AIItemOptionsBindingTimeProppage.h"
#include "ui/dialogs/AIItemOptionsGeneralProppage.h"
#include "ui/dialogs/AIItemOptionsSelectableValuesProppage.h"
#include "ui/dialogs/ConstraintsSetProppage.h"
#include "ui/dialogs/FMFeatureOptionsGeneralProppage.h"
#include "ui/dialogs/FMFeatureReferenceOptionsProppage.h"
#include "ui/dialogs/FMGroupOptionsGeneralProppage.h"
#include "ui/dialogs/PropertyPage.h"
#include "ui/resources/StringTable.h"

// Caption id 0 means no caption, and the title stays empty.
CDynamicPropertySheet::CDynamicPropertySheet() : CDynamicPropertySheet(0, nullptr, 0) {}

CDynamicPropertySheet::CDynamicPropertySheet(int captionId, QWidget* parent, int startPage)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    , m_startPage(startPage)
    , m_showMessage(&CDynamicPropertySheet::ShowMessageBox)
{
    setWindowTitle(captionId ? LoadString(captionId) : QString());
    setModal(true);
    setSizeGripEnabled(true);
    // Pages are built only when first shown, after the sheet has taken its
    // size, so the sheet leaves room for the largest of them from the start.
    setMinimumSize(420, 320);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &CDynamicPropertySheet::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CDynamicPropertySheet::reject);
    // Adding the first page already emits currentChanged. CreateCurrentPageIfShown ignores it
    // until the sheet has started.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CDynamicPropertySheet::CreateCurrentPageIfShown);
}

CDynamicPropertySheet::~CDynamicPropertySheet() = default;

void CDynamicPropertySheet::AddPage(std::unique_ptr<CPropertyPage> page)
{
    if (!page)
        return;
    // The tab widget becomes the page's owner in addTab; m_pages keeps a plain pointer for the
    // order and must not delete it.
    CPropertyPage* raw = page.release();
    m_pages.push_back(raw);
    m_tabs->addTab(raw, raw->Title());
}

CPropertyPage* CDynamicPropertySheet::Page(int index) const
{
    // Any index out of range gives null, including the -1 that the tab widget reports when it has
    // no tabs.
    return index >= 0 && index < PageCount() ? m_pages[std::size_t(index)] : nullptr;
}

CPropertyPage* CDynamicPropertySheet::CurrentPage() const
{
    return Page(CurrentPageIndex());
}

int CDynamicPropertySheet::CurrentPageIndex() const
{
    return m_tabs->currentIndex();
}

void CDynamicPropertySheet::SetActivePage(int index)
{
    // The index is stored unchecked, since the pages may be added later; setVisible checks it.
    if (!m_bStarted) {
        m_startPage = index;
        return;
    }
    if (Page(index))
        m_tabs->setCurrentIndex(index);
}

void CDynamicPropertySheet::setVisible(bool visible)
{
    // The start page is built before the sheet appears, so that it takes part
    // in the sheet's first layout and gets the focus.
    if (visible && !m_bStarted) {
        // Set before the tab is changed, so that currentChanged builds the start page. If that
        // page is already current no signal comes, hence the direct Create below. Create may thus
        // be called twice for one page and must build it only once.
        m_bStarted = true;
        if (Page(m_startPage))
            m_tabs->setCurrentIndex(m_startPage);
        if (CPropertyPage* page = CurrentPage())
            page->Create();
    }
    QDialog::setVisible(visible);
}

void CDynamicPropertySheet::CreateCurrentPageIfShown()
{
    if (!m_bStarted)
        return;
    if (CPropertyPage* page = CurrentPage())
        page->Create();
}

bool CDynamicPropertySheet::Confirm()
{
    for (int i = 0; i < PageCount(); ++i) {
        CPropertyPage* page = m_pages[std::size_t(i)];
        const CApplyResult result = page->IsCreated() ? page->Apply() : page->CheckWhenNotShown();
        if (result.accepted)
            continue;
        // Changing the tab also builds a page that was never shown, so the user sees its controls
        // before the message appears.
        m_tabs->setCurrentIndex(i);
        // A refusal without a text still keeps the sheet open, only silently.
        if (!result.message.isEmpty() && m_showMessage)
            m_showMessage(this, result.message);
        return false;
    }
    // Calls the base class on purpose: this class's accept would lead back into Confirm without
    // end.
    QDialog::accept();
    return true;
}

void CDynamicPropertySheet::accept()
{
    Confirm();
}

void CDynamicPropertySheet::SetMessageShower(MessageShower shower)
{
    m_showMessage = std::move(shower);
}

void CDynamicPropertySheet::ShowMessageBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("TesselMDI"), text, QMessageBox::Ok, parent);
    box.exec();
}

void CDynamicPropertySheet::AddFeatureGeneralPage(CFMElement& element)
{
    auto page = std::make_unique<CFMFeatureOptionsGeneralProppage>();
    page->SetElement(&element);
    AddPage(std::move(page));
}

void CDynamicPropertySheet::AddGroupGeneralPage(CFMElement& group)
{
    auto page = std::make_unique<CFMGroupOptionsGeneralProppage>();
    page->SetElement(&group);
    AddPage(std::move(page));
}

void CDynamicPropertySheet::AddFeatureReferencePage(CFMFeatureReference& reference)
{
    auto page = std::make_unique<CFMFeatureReferenceOptionsProppage>();
    page->SetReference(&reference);
    AddPage(std::move(page));
}

void CDynamicPropertySheet::AddConstraintSetPage(CConstraint& set)
{
    auto page = std::make_unique<CConstraintsSetProppage>();
    page->SetConstraintSet(&set);
    AddPage(std::move(page));
}

void CDynamicPropertySheet::AddAIItemGeneralPage(CAIItem& item)
{
    auto page = std::make_unique<CAIItemOptionsGeneralProppage>();
    page->SetItem(&item);
    AddPage(std::move(page));
}

void CDynamicPropertySheet::AddSelectableOptionsPage(CSelectableAIItem& item)
{
    auto page = std::make_unique<CAIItemOptionsSelectableValuesProppage>();
    page->SetItem(&item);
    // The page gets a function that looks up m_showMessage on each call, so a shower set after the
    // page was added is used as well.
    page->SetMessageShower([this](QWidget* parent, const QString& text) {
        if (m_showMessage)
            m_showMessage(parent, text);
    });
    AddPage(std::move(page));
}

void CDynamicPropertySheet::AddBindingTimePage(CIsInSpecializationAIItem& instance)
{
    auto page = std::make_unique<CAIItemOptionsBindingTimeProppage>();
    page->SetItem(&instance);
    AddPage(std::move(page));
}

void CDynamicPropertySheet::MakeLastPageStartPage()
{
    // With three pages this chooses index 2. Pages added afterwards do not shift the choice, so it
    // has to be called straight after the page that is meant.
    if (PageCount() > 0)
        SetActivePage(PageCount() - 1);
}

bool ExecPropertySheet(CDynamicPropertySheet& sheet)
{
    // exec shows the sheet, which builds the start page, and returns once it is confirmed or
    // cancelled.
    return sheet.exec() == QDialog::Accepted;
}
