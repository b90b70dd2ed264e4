#pragma once

#include <string>
#include <vector>

#include "core/document/ElementInsertion.h"
#include "core/interchange/ImportedModel.h"
#include "core/interchange/InterchangeError.h"
#include "core/model/Cardinality.h"

class CFMDoc;
class CFMElement;

// Gives every concept and feature its rule name: concepts unique among the
// concepts, features unique within their concept, where the names of the
// concepts it refers to count as taken (a bare path finds references too).
void NameImportedModel(CImportedModel& model);

// The path by which a rule of concept `conceptIndex` names an element:
// `chain` is the reference in the concept that leads into another concept,
// the reference in that one, ..., and last the element. An element of the
// concept itself (a chain of one) is named bare, one below references by
// its full path from the concept.
std::string RulePath(const CImportedModel& model, int conceptIndex, const std::vector<const CImportedElement*>& chain);
// The bare path of an element of the concept itself (a reference's is the
// name of the concept it refers to).
const std::string& RulePath(const CImportedModel& model, const CImportedElement& element);

// Builds the model in `doc`, which holds no concept yet, through the
// document's operations; an element whose rule name is not its original
// one gets the original in the kOriginalNameItem item.
void BuildDocument(const CImportedModel& model, CFMDoc& doc);
