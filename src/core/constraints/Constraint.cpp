/*
 * Passes name, text and concept to the archive in a fixed order, which is the layout of stored
 * sets.
 */
#include "core/constraints/Constraint.h"

#include "core/framework/Archive.h"
#include "core/model/FMFeature.h"
#include "core/model/PropertyPageSink.h"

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
