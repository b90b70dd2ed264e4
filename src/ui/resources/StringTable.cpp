/*
 * Maps string ids to the texts the program shows, by binary search in a constant table. The search
 * is right only if the table is sorted by id, so a compile-time check guards that order and
 * LoadString can rely on it. Texts are stored as UTF-8 and become a new QString at each call.
 */
#include "ui/resources/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table. A text may hold a %1, which LoadString hands back as it stands, for the
// caller to fill in with QString::arg.
struct Entry {
    int id;
    const char* text;  // UTF-8
};

// Kept sorted by id; new texts go in at their place.
constexpr Entry kStrings[] = {
    {kIdsAIItemsColumn, "AI Items"},
    {kIdsInvalidCardinality, "Enter valid cardinality. This means number or * and minnimum lower or equal to maximum."},
    {kIdsModelElementProperties, "Model element properties"},
    {kIdsAIItemProperties, "AI Item properties"},
    {kIdsSelectableValues, "Selectable values"},
    {kIdsNewSelectableOption, "New selectable option"},
    {kIdsCannotDeleteDiagramRoot, "Can not delete root element of the diagram"},
    {kIdsDiagramTitle, "Diagram for %1"},
    {kIdsDiagramsFolder, "Diagrams"},
    {kIdsInstancesFolder, "Instances"},
    {kIdsInstanceAIItemProperties, "Instance AI Item properties"},
    {kIdsConstraintsFolder, "Constraints"},
    {kIdsConstraintSetProperties, "Constraint set properties"},
    {kIdsNoBindingItem, "None"},
    {kIdsOpenedDocument, "Opened document"},
    {kIdsModelConcepts, "Model concepts"},
    {kIdsConceptsFolder, "Concepts"},
    {kIdsInvalidFeatureName,
     "Entered invalid feature name. Only alpha-numerical characters can be used as feature name."},
    {kIdsNoSelectableOptions, "No selectable options defined. Define at least one!"},
    {kIdsInvalidAIItemName, "Enter valid AI Item name. At least one character."},
    {kIdsInvalidConstraintSetName, "Enter valid constraint set name. At least one character."},
    {kIdsReferenceLoop, "Can not add reference. Adding this reference here causes loop in references tree."},
    {kIdsDuplicateFeatureName, "Allready used feature name. Two subfeatures can not have identical names."},
    {kIdsAIItemTypeColumn, "Type"},
    {kIdsMainColumn, "Main column"},
    {kIdsTooManyColumns, "Can not add column. The model tree shows at most 32 columns, the main column included."},
    {kIdsNoElementSelected, "You must select en element."},
    {kIdsInsertUnderMirror,
     "Can not insert here. A reference shows the features of the concept it refers to; insert into that concept "
     "instead."},
    {kIdsDeleteMirror,
     "Can not delete here. A reference shows the features of the concept it refers to; delete in that concept "
     "instead."},
    {kIdsDiagramOfMirror,
     "Can not open a diagram here. A reference shows the features of the concept it refers to; open the diagram "
     "of that concept instead."},
    {kIdsConceptStaysConcept, "Can not move a concept. A concept stays a concept; copy it to make another one."},
    {kIdsMoveIntoOwnSubtree, "Can not move an element below itself or below one of its own features."},
    {kIdsUnknownConcept,
     "Can not paste. A reference among the pasted elements refers to the concept '%1', which this document does "
     "not hold."},
    {kIdsNotRenamable,
     "Can not rename here. A group is named by its cardinality and a reference by its concept; use Properties."},
    {kIdsDamagedClip, "Can not paste. The Clipboard holds no elements of a model: %1."},
    {kIdsNothingToPaste, "Can not paste. The Clipboard holds no elements of a model."},
    {kIdsEditMirror,
     "Can not change this element here. A reference shows the features of the concept it refers to; change that "
     "concept instead."},
    {kIdsTextualKind, "Textual"},
    {kIdsNumericKind, "Numeric"},
    {kIdsBooleanKind, "Boolean"},
    {kIdsIntegerKind, "Integer"},
    {kIdsSelectableKind, "Selectable"},
    {kIdsInvalidNumber, "Please enter a number."},
    {kIdsInvalidWholeNumber, "Please enter an integer."},
    {kIdsDuplicateAIItemName, "Already used AI Item name. Two AI Items can not have identical names."},
};

// Looks for a neighbouring pair whose first id is not below its second; finding none means the ids
// rise strictly. A row 61451 placed before 61450 stops the build, and so does 61450 listed twice,
// because the comparison is >= and not >.
static_assert(std::adjacent_find(std::begin(kStrings), std::end(kStrings),
                                 [](const Entry& a, const Entry& b) { return a.id >= b.id; }) == std::end(kStrings),
              "the string table must stay sorted by id, each id once");

}  // namespace

QString LoadString(int id)
{
    // Finds the first row whose id is not below the one asked for, which need not be an exact
    // match. The comparison takes a row on the left and a bare id on the right, as lower_bound
    // calls it.
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                      [](const Entry& e, int key) { return e.id < key; });
    // Both tests are needed, and in this order. An id above the last row, such as 61848, gives the
    // end, which must not be read. An id in a gap, such as 61460, lands on the next row, 61465,
    // whose text belongs to another id.
    if (it == std::end(kStrings) || it->id != id)
        return {};
    return QString::fromUtf8(it->text);
}
