#pragma once

// A document's model as lines of text, for tests that compare two documents
// made in different ways (a model and its round trip through another
// tool's format): concepts by name, each with its tree (a reference by the
// concept it refers to), cardinalities, and every value that is not its
// kind's default, by item name. Rules are left to the caller, who compares
// them by meaning.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"

inline void AppendOutline(CFMElement* e, int depth, std::string& out)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    const int type = e->GetElementType();
    out += type == kElementGroup ? "group" : type == kElementReference ? "reference to " : "";
    if (type == kElementReference)
        out += static_cast<CFMElementCommonProxy*>(e)->GetTarget()->Name();
    else
        out += e->Name();
    out += " " + e->GetCardinality()->ToString();
    std::map<std::string, std::string> values;
    for (CAIItemValue* v : e->GetOwnValues()) {
        std::string text;
        v->GetString(text);
        if (!text.empty() && text != "0")
            values[v->GetItem()->Name()] = text;
    }
    for (const auto& [item, text] : values)
        out += " {" + item + "=" + text + "}";
    out += '\n';
    if (type == kElementReference)
        return;
    for (CFMElement* child : e->GetOwnChildren())
        AppendOutline(child, depth + 1, out);
}

inline std::string ModelOutline(CFMDoc& doc)
{
    std::vector<std::string> concepts;
    for (CFMElement* c : doc.GetConcepts()) {
        std::string text;
        AppendOutline(c, 0, text);
        concepts.push_back(text);
    }
    std::sort(concepts.begin(), concepts.end());
    std::string out;
    for (const std::string& c : concepts)
        out += c;
    return out;
}

// The rule lines of every constraint set of the concept named `name`.
inline std::vector<std::string> RuleLines(CFMDoc& doc, const std::string& name)
{
    std::vector<std::string> lines;
    for (CConstraint* set : doc.GetConstraintSets()) {
        if (!set->GetConcept() || set->GetConcept()->Name() != name)
            continue;
        const std::string& text = set->GetText();
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            if (text.find_first_not_of(" \t\r", start) < end)
                lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return lines;
}
