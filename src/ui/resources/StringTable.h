#pragma once

#include <QString>

// Ids of the string table. The texts are those the program has always shown,
// spelling included, since users and their documentation quote them.
enum : int {
    kIdsInvalidCardinality = 61447,
    kIdsModelElementProperties = 61448,
    kIdsAIItemProperties = 61449,
    kIdsCannotDeleteDiagramRoot = 61452,
    kIdsDiagramTitle = 61453,
    kIdsInstanceAIItemProperties = 61456,
    kIdsConstraintSetProperties = 61458,
    kIdsModelConcepts = 61473,
    kIdsInvalidFeatureName = 61482,
    kIdsInvalidConstraintSetName = 61485,
    kIdsReferenceLoop = 61486,
    kIdsDuplicateFeatureName = 61487,
    kIdsMainColumn = 61491,
    // What "Add Column" says when every column is in use.
    kIdsTooManyColumns = 61700,
};

// The text of a string id; empty for an id the table does not hold.
QString LoadString(int id);
