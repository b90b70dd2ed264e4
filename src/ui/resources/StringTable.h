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
    // What the model commands say when nothing is selected, and when the
    // selection is a reference or a proxy, whose children mirror a concept.
    kIdsNoElementSelected = 61701,
    kIdsInsertUnderMirror = 61702,
    // What Delete and "Create/Open diagram" say of a row below a reference,
    // which mirrors an element of the referenced concept.
    kIdsDeleteMirror = 61703,
    kIdsDiagramOfMirror = 61704,
    // What moving, copying, pasting and renaming in the tree say when the
    // model's rules refuse them.
    kIdsConceptStaysConcept = 61705,
    kIdsMoveIntoOwnSubtree = 61706,
    kIdsUnknownConcept = 61707,
    kIdsNotRenamable = 61708,
    kIdsDamagedClip = 61709,
    kIdsNothingToPaste = 61710,
    kIdsEditMirror = 61711,

    // AI items: their dialog, pages and in-place editors.
    kIdsAIItemsColumn = 61446,
    kIdsSelectableValues = 61450,
    kIdsNewSelectableOption = 61451,
    kIdsNoBindingItem = 61459,
    kIdsNoSelectableOptions = 61483,
    kIdsInvalidAIItemName = 61484,
    kIdsAIItemTypeColumn = 61488,
    // What an item's General page says of a name another item has.
    kIdsDuplicateAIItemName = 61847,
    // The kinds of AI item, as the dialog's "Type" column names them.
    kIdsTextualKind = 61840,
    kIdsNumericKind = 61841,
    kIdsBooleanKind = 61842,
    kIdsIntegerKind = 61843,
    kIdsSelectableKind = 61844,
    // What an editor says of a text that is no number, no whole number.
    kIdsInvalidNumber = 61845,
    kIdsInvalidWholeNumber = 61846,
    // The navigator's folders and items.
    kIdsDiagramsFolder = 61454,
    kIdsInstancesFolder = 61455,
    kIdsConstraintsFolder = 61457,
    kIdsOpenedDocument = 61465,
    kIdsConceptsFolder = 61474,
};

// The text of a string id; empty for an id the table does not hold.
QString LoadString(int id);
