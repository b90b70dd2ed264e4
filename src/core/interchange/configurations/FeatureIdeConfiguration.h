#pragma once

#include <string>
#include <string_view>

#include "core/interchange/InterchangeError.h"

class CFMDoc;
class CIsInSpecializationAIItem;

// FeatureIDE's configuration files and an instance's counts:
//
//   <configuration>  (or <extendedConfiguration>)
//     <feature name="Engine" manual="selected" automatic="undefined"/>
//   </configuration>
//
// A feature that is "selected" (by `manual` or `automatic`, or by the older
// form's `selected="true"`) gets the count 1, one that is "unselected" 0,
// and an "undefined" one no count. A name is an element's "UVL name" value
// where it has one, else its name; an element that stands several times in
// the concept (through references) answers to its name everywhere.

// Sets the instance's counts from the file's features; every named element
// of the concept that the file does not mention is left without a count,
// and the file's names that no element bears are listed in one warning.
// Throws CInterchangeError (with line and column) for text that is not such
// a file; the counts are then left as they were.
void ReadFeatureIdeConfiguration(std::string_view xml, CIsInSpecializationAIItem& instance, CFMDoc& doc,
                                 CInterchangeReport& report);
// Every named element of the instance's concept once, in the tree's order.
std::string WriteFeatureIdeConfiguration(CIsInSpecializationAIItem& instance);

void ImportFeatureIdeConfiguration(const std::string& path, CIsInSpecializationAIItem& instance, CFMDoc& doc,
                                   CInterchangeReport& report);
void ExportFeatureIdeConfiguration(CIsInSpecializationAIItem& instance, const std::string& path);
