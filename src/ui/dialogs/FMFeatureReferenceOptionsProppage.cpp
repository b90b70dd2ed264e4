#include "ui/dialogs/FMFeatureReferenceOptionsProppage.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"

CFMFeatureReferenceOptionsProppage::CFMFeatureReferenceOptionsProppage(QWidget* parent)
    : CFMElementProppage(tr("General"), parent)
{
}

void CFMFeatureReferenceOptionsProppage::SetReference(CFMFeatureReference* reference)
{
    m_pReference = reference;
    SetElement(reference);
}

CFMElement* CFMFeatureReferenceOptionsProppage::ConceptAt(int row) const
{
    return row >= 0 && row < int(m_concepts.size()) ? m_concepts[std::size_t(row)] : nullptr;
}

void CFMFeatureReferenceOptionsProppage::CreateControls(QWidget& body)
{
    auto* layout = new QVBoxLayout(&body);
    m_list = new QTreeWidget(&body);
    m_list->setObjectName(QStringLiteral("modelConcepts"));
    m_list->setColumnCount(1);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setSectionsMovable(false);
    // The one column fills the list and is never narrower than 300 pixels,
    // room for long concept names.
    m_list->header()->setMinimumSectionSize(300);
    m_list->setMinimumWidth(300 + 2 * m_list->frameWidth());
    layout->addWidget(m_list);
}

void CFMFeatureReferenceOptionsProppage::InitPage()
{
    if (!m_pReference)
        return;
    m_list->setHeaderLabels({LoadString(kIdsModelConcepts)});

    QTreeWidgetItem* current = nullptr;
    if (CFMDoc* doc = m_pReference->GetDocument()) {
        for (CFMElement* concept_ : doc->GetConcepts()) {
            auto* row = new QTreeWidgetItem(m_list, {FromModelText(concept_->Name())});
            m_concepts.push_back(concept_);
            if (concept_ == m_pReference->GetReferencedConcept())
                current = row;
        }
    }
    if (!current)
        current = m_list->topLevelItem(0);
    if (current) {
        m_list->setCurrentItem(current);
        m_list->scrollToItem(current);
    }
    m_list->setFocus();
}

CApplyResult CFMFeatureReferenceOptionsProppage::Apply()
{
    if (!m_pReference)
        return CApplyResult::Accept();
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    CFMElement* chosen = selected.isEmpty() ? nullptr : ConceptAt(m_list->indexOfTopLevelItem(selected.front()));
    // Nothing chosen (a document without concepts, say): only Cancel closes
    // the sheet, and there is nothing to tell the user.
    if (!chosen)
        return CApplyResult::Refuse();

    // The concept must not come to contain itself: it may be placed in the
    // tree of concept `top` only if nothing it references, at any depth,
    // leads back to `top`.
    CFMElement* parent = m_pReference->GetParent();
    bool bNoLoop = false;
    if (parent && chosen->GetElementType() == kElementFeature) {
        CFMElementVector path;
        parent->GetPathFromRoot(path);
        bNoLoop = static_cast<CFMFeature*>(chosen)->CanBeReferencedIn(path.front());
    }
    if (!bNoLoop)
        return CApplyResult::Refuse(LoadString(kIdsReferenceLoop));

    if (CApplyResult duplicate = DuplicateNameTest(chosen->Name()); !duplicate.accepted)
        return duplicate;
    m_pReference->SetReferencedConcept(chosen);
    return CApplyResult::Accept();
}
