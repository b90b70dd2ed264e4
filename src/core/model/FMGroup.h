#pragma once

#include "core/model/FMElement.h"

// A group bundles alternative features under a group cardinality. It has no name
// of its own: its name is always the text of its cardinality.
class CFMGroup : public CFMElement {
    TESSEL_DECLARE_SERIAL(CFMGroup)

public:
    using CFMElement::CFMElement;

    int GetElementType() const override { return kElementGroup; }
    void GetName(std::string& out) override;
    void GetDisplayName(std::string& out) override { GetName(out); }
    void AddPropertyPages(CPropertyPageSink& sheet) override;
    int GetImageIndex() override;
};
