#pragma once

#include <vector>

#include "ui/dialogs/FMElementProppage.h"

class CFMFeatureReference;
class QTreeWidget;

// The "General" page of a reference: which concept it places here. It lists
// the document's concepts and refuses a choice that would make a concept
// contain itself, or that gives the reference a sibling's name.
class CFMFeatureReferenceOptionsProppage : public CFMElementProppage {
    Q_OBJECT

public:
    explicit CFMFeatureReferenceOptionsProppage(QWidget* parent = nullptr);

    void SetReference(CFMFeatureReference* reference);

    CApplyResult Apply() override;

    // The list of concepts, once the page is created, and the concept of a row.
    QTreeWidget* ConceptList() const { return m_list; }
    CFMElement* ConceptAt(int row) const;

protected:
    void CreateControls(QWidget& body) override;
    void InitPage() override;

private:
    CFMFeatureReference* m_pReference = nullptr;
    QTreeWidget* m_list = nullptr;
    std::vector<CFMElement*> m_concepts;  // by row
};
