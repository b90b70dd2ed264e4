#pragma once

#include <string>
#include <vector>

#include "core/model/Cardinality.h"

// A model read from another tool's files, in the shape of ours but not yet
// in a document: what the readers of every format make, and what
// BuildDocument turns into concepts, elements, AI items and rules.

struct CImportedValue {
    std::string text;   // textual; the number for integer and boolean ("0", "1") items
    double number = 0;  // numeric
};

struct CImportedElement {
    enum Kind { kFeature, kGroup, kReference };
    Kind kind = kFeature;
    std::string originalName;  // as the file spells it (UTF-8); features only
    std::string name;          // the rule name, given by NameImportedModel
    CFMCardinality cardinality;
    int referencedConcept = -1;                          // kReference: an index of CImportedModel::concepts
    std::vector<std::pair<int, CImportedValue>> values;  // an index of CImportedModel::items, the value
    std::vector<CImportedElement> children;
};

struct CImportedItem {
    std::string name;  // in the model's code page
    int kind = 0;      // kAIItemTextual, kAIItemNumeric, kAIItemBoolean or kAIItemInteger
};

struct CImportedConcept {
    CImportedElement root;
    std::vector<std::string> rules;      // in our rule language
    std::vector<std::string> keptAside;  // constraints our rules cannot say, as the file spells them
};

struct CImportedModel {
    std::vector<CImportedItem> items;
    // Each concept after the concepts it refers to.
    std::vector<CImportedConcept> concepts;

    // The index of the item of that name, added with `kind` if there is none.
    int Item(const std::string& name, int kind);
};

// The textual AI items of imported concepts that keep what the rule language
// cannot say: a feature's type, and constraints beyond Boolean logic.
inline constexpr const char* kFeatureTypeItem = "UVL type";
inline constexpr const char* kKeptConstraintsItem = "UVL constraints";
