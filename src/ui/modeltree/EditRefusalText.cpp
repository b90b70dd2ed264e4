#include "ui/modeltree/EditRefusalText.h"

#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"

QString EditRefusalText(CEditRefusal refusal, const std::string& detail)
{
    switch (refusal) {
    case CEditRefusal::kNone:
        return {};
    case CEditRefusal::kNoParent:
        return LoadString(kIdsNoElementSelected);
    case CEditRefusal::kBelowMirror:
        return LoadString(kIdsInsertUnderMirror);
    case CEditRefusal::kMirrored:
        return LoadString(kIdsEditMirror);
    case CEditRefusal::kConceptStays:
        return LoadString(kIdsConceptStaysConcept);
    case CEditRefusal::kIntoOwnSubtree:
        return LoadString(kIdsMoveIntoOwnSubtree);
    case CEditRefusal::kReferenceLoop:
        return LoadString(kIdsReferenceLoop);
    case CEditRefusal::kUnknownConcept:
        return LoadString(kIdsUnknownConcept).arg(FromModelText(detail));
    case CEditRefusal::kNameTaken:
        return LoadString(kIdsDuplicateFeatureName);
    case CEditRefusal::kInvalidName:
        return LoadString(kIdsInvalidFeatureName);
    case CEditRefusal::kNotRenamable:
        return LoadString(kIdsNotRenamable);
    case CEditRefusal::kDamagedClip:
        return LoadString(kIdsDamagedClip).arg(FromModelText(detail));
    }
    return {};
}
