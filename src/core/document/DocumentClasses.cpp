/*
 * Finds the run-time class for a class name by a linear search through a fixed table, comparing
 * with the name that each class carries in its run-time information.
 */
#include "core/document/DocumentClasses.h"

#include <array>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValueKinds.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElementFeature.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/instances/FMSpecialization.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"

const CRuntimeClass* FindDocumentClass(std::string_view name)
{
    // Built on the first call and kept. The names matched are those of the C++ classes themselves,
    // so after renaming a class its old name is no longer found, and a class missing here gives
    // null.
    static const std::array kClasses = {
        RUNTIME_CLASS(CFMElement),
        RUNTIME_CLASS(CFMFeature),
        RUNTIME_CLASS(CFMGroup),
        RUNTIME_CLASS(CFMElementCommonProxy),
        RUNTIME_CLASS(CFMFeatureReference),
        RUNTIME_CLASS(CTextualAIItem),
        RUNTIME_CLASS(CNumericAIItem),
        RUNTIME_CLASS(CBooleanAIItem),
        RUNTIME_CLASS(CIntegerAIItem),
        RUNTIME_CLASS(CSelectableAIItem),
        RUNTIME_CLASS(CIsInSpecializationAIItem),
        RUNTIME_CLASS(CTextualAIItemValue),
        RUNTIME_CLASS(CNumericAIItemValue),
        RUNTIME_CLASS(CBooleanAIItemValue),
        RUNTIME_CLASS(CIntegerAIItemValue),
        RUNTIME_CLASS(CSelectableAIItemValue),
        RUNTIME_CLASS(CSelectableAIItemOption),
        RUNTIME_CLASS(CConstraint),
        RUNTIME_CLASS(CFDDiagram),
        RUNTIME_CLASS(CFDElementFeature),
        RUNTIME_CLASS(CFDElementGroup),
        RUNTIME_CLASS(CFMSpecialization),
    };
    // `name` is a string_view, so the comparison is by characters, in full and case-sensitive, not
    // by pointer.
    for (const CRuntimeClass* c : kClasses)
        if (name == c->m_lpszClassName)
            return c;
    return nullptr;
}
