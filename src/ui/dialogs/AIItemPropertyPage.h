#pragma once

#include "ui/dialogs/PropertyPage.h"

class CAIItem;

// The common base of an AI item's pages: the item the page edits, given by
// the item's AddPropertyPages before the page joins its sheet.
class CAIItemPropertyPage : public CPropertyPage {
    Q_OBJECT

public:
    using CPropertyPage::CPropertyPage;

    void SetItem(CAIItem* item) { m_pItem = item; }
    CAIItem* GetItem() const { return m_pItem; }

private:
    CAIItem* m_pItem = nullptr;
};
