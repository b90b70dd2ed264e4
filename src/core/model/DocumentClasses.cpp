/*
 * Maps a class name to its runtime class through one fixed table of model, AI item, constraint,
 * diagram and specialization classes. The table is filled on the first call and then searched from
 * the front.
 */
#include "model/DocumentClasses.h"

#include <array>

#include "aiitems/AIItemKinds.h"
#include "aiitems/AIItemValueKinds.h"
#include "aiitems/SelectableAIItem.h"
#include "constraints/Constraint.h"
#include "diagrams/FDDiagram.h"
#include "diagrams/FDElementFeature.h"
#include "diagrams/FDElementGroup.h"
#include "instances/FMSpecialization.h"
#include "instances/IsInSpecializationAIItem.h"
#include "model/FMFeature.h"
#include "model/FMFeatureReference.h"
#include "model/FMGroup.h"

const CRuntimeClass* FindDocumentClass(std::string_view name)
{
    // A class that is not listed here is not found, even if it has a runtime class of its own, so
    // a new document class needs its entry.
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
    // Compares the characters, case included, and not the pointers. A name without an entry gives
    // null, which the caller has to expect.
    for (const CRuntimeClass* c : kClasses)
        if (name == c->m_lpszClassName)
            return c;
    return nullptr;
}
