#include "constraints/Constraint.h"

#include "framework/Archive.h"
#include "model/FMFeature.h"
#include "model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CConstraint, CObject, 1)

void CConstraint::Serialize(CArchive& ar)
{
    ar.String(m_name);
    ar.String(m_text);
    ar.Object(m_pConcept);
}

void CConstraint::AddPropertyPages(CPropertyPageSink& sheet)
{
    sheet.AddConstraintSetPage(*this);
}
