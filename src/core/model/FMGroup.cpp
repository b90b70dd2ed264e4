/*
 * Derives a group's name and image index from its cardinality alone.
 */
#include "core/model/FMGroup.h"

#include "core/model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CFMGroup, CFMElement, 1)

void CFMGroup::GetName(std::string& out)
{
    m_name = m_cardinality.ToString();
    out = m_name;
}

void CFMGroup::AddPropertyPages(CPropertyPageSink& sheet)
{
    sheet.AddGroupGeneralPage(*this);
}

int CFMGroup::GetImageIndex()
{
    const int minimum = m_cardinality.GetMin();
    const int maximum = m_cardinality.GetMax();
    // Ranges 0..1 and 1..1 share image 5; otherwise 1..3 gives 7, while 0..3 or 2..3 gives 8.
    if ((minimum == 0 || minimum == 1) && maximum == 1)
        return 5;
    return minimum == 1 ? 7 : 8;
}
