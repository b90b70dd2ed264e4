#include "constraints/Constraint.h"

#include "model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CConstraint, CObject, 1)

void CConstraint::AddPropertyPages(CPropertyPageSink& sheet)
{
    sheet.AddConstraintSetPage(*this);
}
