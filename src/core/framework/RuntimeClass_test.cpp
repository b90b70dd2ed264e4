/*
 * Checks lookup of classes by name and the walk up their base classes, using real document and AI
 * item classes.
 */
#include <gtest/gtest.h>

#include "core/aiitems/AIItemKinds.h"
#include "core/document/DocumentClasses.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMFeatureReference.h"

TEST(RuntimeClass, FindsDocumentClassesByExactName)
{
    const CRuntimeClass* c = FindDocumentClass("CFMFeatureReference");
    // Fatal, because the lines below dereference the record.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_wSchema, 1);
    std::unique_ptr<CObject> object(c->CreateObject());
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CFMElementCommonProxy)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CFMElement)));

    EXPECT_EQ(FindDocumentClass("CFMFoo"), nullptr);
    // Lower case throughout, so a lookup that ignored case would be caught here.
    EXPECT_EQ(FindDocumentClass("cfmfeature"), nullptr);
    // The update hint is a run-time class but never stands in a file.
    EXPECT_EQ(FindDocumentClass("CFMDocUpdateContext"), nullptr);
}

TEST(RuntimeClass, DerivationFollowsTheClassTree)
{
    EXPECT_TRUE(RUNTIME_CLASS(CIsInSpecializationAIItem)->IsDerivedFrom(RUNTIME_CLASS(CIntegerAIItem)));
    EXPECT_TRUE(RUNTIME_CLASS(CIsInSpecializationAIItem)->IsDerivedFrom(RUNTIME_CLASS(CAIItem)));
    EXPECT_FALSE(RUNTIME_CLASS(CBooleanAIItem)->IsDerivedFrom(RUNTIME_CLASS(CNumericAIItem)));
    // The walk only goes up: CFMElement is a base of CFMFeatureReference, and that must not hold
    // in reverse.
    EXPECT_FALSE(RUNTIME_CLASS(CFMElement)->IsDerivedFrom(RUNTIME_CLASS(CFMFeatureReference)));
}
