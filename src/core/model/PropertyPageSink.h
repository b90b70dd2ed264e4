#pragma once

class CAIItem;
class CConstraint;
class CFMElement;
class CFMFeatureReference;
class CIsInSpecializationAIItem;
class CSelectableAIItem;

// A property sheet as the model sees it. Each object decides which pages it is
// edited through (`AddPropertyPages`) by asking the sheet for them here; the Qt
// layer builds the pages themselves.
class CPropertyPageSink {
public:
    virtual ~CPropertyPageSink() = default;

    virtual void AddFeatureGeneralPage(CFMElement& element) = 0;
    virtual void AddGroupGeneralPage(CFMElement& group) = 0;
    virtual void AddFeatureReferencePage(CFMFeatureReference& reference) = 0;
    virtual void AddConstraintSetPage(CConstraint& set) = 0;
    virtual void AddAIItemGeneralPage(CAIItem& item) = 0;
    virtual void AddSelectableOptionsPage(CSelectableAIItem& item) = 0;
    virtual void AddBindingTimePage(CIsInSpecializationAIItem& instance) = 0;
    // The page added last is the one the sheet opens on.
    virtual void MakeLastPageStartPage() = 0;
};
