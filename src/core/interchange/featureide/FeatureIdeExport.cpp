/*
 * Turns a document's main concept into a FeatureIDE XML model. The exporter first sorts the
 * document's items by the part they play, then builds the XML in memory: the feature tree, the
 * rules, the comments. The tree has to come first, because writing it gives each feature its
 * unique name, and the rules refer to features by those names. What the format cannot express is
 * written in the nearest form or left out, with a warning in the report.
 */
#include <pugixml.hpp>

#include <set>
#include <sstream>
#include <unordered_map>

#include "core/aiitems/AIItem.h"
#include "core/constraints/FeaturePathIndex.h"
#include "core/document/FMDoc.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/Progress.h"
#include "core/interchange/ExportFiles.h"
#include "core/interchange/Formula.h"
#include "core/interchange/ImportedModel.h"
#include "core/interchange/UncarriedParts.h"
#include "core/interchange/featureide/FeatureIdeFormat.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"
#include "core/text/Windows1252.h"

namespace {

// A negative maximum means no upper limit: 1 and -1 give "[1..*]", 2 and 3 give "[2..3]".
std::string CardinalityText(const CFMCardinality& c)
{
    return "[" + std::to_string(c.GetMin()) + ".." + (c.GetMax() < 0 ? std::string("*") : std::to_string(c.GetMax())) +
           "]";
}

// Good for a single Write: the names given out pile up in m_names, and a second run would find
// every one of them taken.
class CFeatureIdeExporter {
public:
    CFeatureIdeExporter(CFMDoc& doc, CInterchangeReport& report) : m_doc(doc), m_report(report)
    {
        // Each item is put in one place by its name; the tests on its kind matter only for the
        // rest. Those become FeatureIDE attributes if they hold a value per element and do not
        // belong to instances. The feature type item is named in the last test to keep it from
        // being exported as an attribute.
        for (CAIItem* item : doc.GetAIItems()) {
            const std::string name = item->Name();
            if (name == kOriginalNameItem)
                m_nameItem = item;
            else if (name == "abstract" || name == "hidden")
                m_flags.push_back(item);
            else if (name == "description")
                m_descriptionItem = item;
            else if (name == "comments")
                m_commentsItem = item;
            else if (name == kKeptConstraintsItem)
                m_keptItem = item;
            else if (!item->IsInstanceItem() && item->HasValuePerElement() && name != kFeatureTypeItem)
                m_attributeItems.push_back(item);
        }
    }

    std::string Write(CFMElement* pConcept)
    {
        pugi::xml_document xml;
        pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        // Decided by the items of the document, not by their values: an attribute item that is
        // empty everywhere still gives the extended form.
        pugi::xml_node model = xml.append_child(m_attributeItems.empty() ? "featureModel" : "extendedFeatureModel");
        model.append_child("properties");
        pugi::xml_node structure = model.append_child("struct");
        // Must run before Rules, as it fills m_nameOf. The concept itself is the root and is
        // written as mandatory.
        Feature(structure, pConcept, true);
        Rules(model.append_child("constraints"), pConcept);
        Comments(model, pConcept);
        std::ostringstream out;
        xml.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
        return out.str();
    }

private:
    // Gives an empty text for a null item as well as for a missing value, so callers need not
    // check whether the document has the item.
    std::string Text(CAIItem* item, CFMElement* e)
    {
        std::string text;
        if (item)
            if (CAIItemValue* v = e->FindValue(item->GetId()))
                v->GetString(text);
        return text;
    }

    // FeatureIDE names every feature once; a concept that is referenced
    // twice gives its names twice, and the later ones are told apart.
    std::string UniqueName(CFMElement* e)
    {
        // The name is taken from the end of the reference chain, so a reference is written under
        // the name of what it stands for.
        std::string name = Text(m_nameItem, CFMElementCommonProxy::EndOfChain(e));
        if (name.empty())
            name = CFMElementCommonProxy::EndOfChain(e)->Name();
        name = Cp1252ToUtf8(name);
        std::string unique = name;
        // Tries names until one is free: a third Hitch finds "Hitch" and "Hitch (2)" taken and
        // becomes "Hitch (3)". An element really named "Hitch (2)" is avoided in the same way.
        for (int n = 2; !m_names.insert(unique).second; ++n)
            unique = name + " (" + std::to_string(n) + ")";
        if (unique != name)
            m_report.warnings.push_back("the feature " + QuotedForMessage(name) +
                                        " occurs more than once and is written as " + QuotedForMessage(unique) +
                                        " as well");
        // Keyed by the element in the tree, not by the end of its chain, so that a rule about one
        // of several copies finds that copy's name.
        m_nameOf[e] = unique;
        return unique;
    }

    void Feature(pugi::xml_node parent, CFMElement* e, bool mandatory)
    {
        // Used only to choose the kind of element; the children are written from the original list
        // further down.
        std::vector<CFMElement*> direct;
        std::vector<CFMElement*> groups;
        for (CFMElement* child : e->GetChildren())
            (child->GetElementType() == kElementGroup ? groups : direct).push_back(child);
        const char* kind = "and";
        bool asGroup = false;
        // FeatureIDE puts the choice on the parent, so this works only if one group is all the
        // element has. With three members, [1..1] gives "alt", and [1..3] or [1..*] gives "or".
        // [1..2] or [2..3] fits neither, so the parent stays "and" and the group gets a helper
        // feature.
        if (direct.empty() && groups.size() == 1) {
            const CFMCardinality c = *groups.front()->GetCardinality();
            const int members = static_cast<int>(groups.front()->GetChildren().size());
            if (c == CFMCardinality(1, 1) && members > 0) {
                kind = "alt";
                asGroup = true;
            } else if (c.GetMin() == 1 && (c.GetMax() == CFMCardinality::kStar || c.GetMax() == members) &&
                       members > 0) {
                kind = "or";
                asGroup = true;
            }
        }
        if (e->GetChildren().empty())
            kind = "feature";
        ProgressTick();
        pugi::xml_node n = parent.append_child(kind);
        if (mandatory)
            n.append_attribute("mandatory") = "true";
        // The name is taken before the children are visited, so of several features with one name
        // the first in tree order keeps it unchanged.
        n.append_attribute("name") = UniqueName(e).c_str();
        for (CAIItem* flag : m_flags)
            if (Flag(flag, e))
                n.append_attribute(flag->Name().c_str()) = "true";
        const std::string description = Text(m_descriptionItem, CFMElementCommonProxy::EndOfChain(e));
        if (!description.empty())
            n.append_child("description").text() = Cp1252ToUtf8(description).c_str();
        Attributes(n, e);
        CardinalityWarning(e);
        // The group leaves no element of its own here: its members go directly below the feature
        // that has taken on its kind.
        if (asGroup) {
            for (CFMElement* member : groups.front()->GetChildren())
                Member(n, member);
            return;
        }
        // Numbers the groups below this feature from 1, to give their helpers different names.
        int helper = 0;
        // Goes through the children as they stand rather than through `direct` and `groups`, which
        // would lose the order between features and groups.
        for (CFMElement* child : e->GetChildren()) {
            if (child->GetElementType() == kElementGroup)
                GroupHelper(n, child, e, ++helper);
            else
                Feature(n, child, child->GetCardinality()->GetMin() >= 1);
        }
    }

    void Member(pugi::xml_node parent, CFMElement* member)
    {
        // A group directly inside a group has no feature to take on its kind, so it always gets a
        // helper. The number 0 leaves the number out of the helper's name.
        if (member->GetElementType() == kElementGroup) {
            GroupHelper(parent, member, member->GetParent(), 0);
            return;
        }
        // Never mandatory: which members are chosen is a matter for the group.
        Feature(parent, member, false);
    }

    // A group FeatureIDE cannot write as its parent's kind: an abstract
    // feature of its own whose description holds the cardinality.
    void GroupHelper(pugi::xml_node parent, CFMElement* group, CFMElement* owner, int number)
    {
        pugi::xml_node n = parent.append_child("and");
        n.append_attribute("abstract") = "true";
        // The first group below Car becomes "Car group 1". The name is drawn from the same set as
        // the features' names, so if a feature is already called that, the helper becomes "Car
        // group 1 (2)". Helpers are not entered in m_nameOf, so a rule cannot refer to one.
        const std::string base = Cp1252ToUtf8(owner->Name()) + " group" + (number ? " " + std::to_string(number) : "");
        std::string name = base;
        for (int k = 2; !m_names.insert(name).second; ++k)
            name = base + " (" + std::to_string(k) + ")";
        n.append_attribute("name") = name.c_str();
        // A group of two to three is described as "tessel:group [2..3]": the mark tells the helper
        // from an ordinary abstract feature, and the text after it preserves the cardinality.
        n.append_child("description").text() = (kGroupHelperMark + CardinalityText(*group->GetCardinality())).c_str();
        for (CFMElement* member : group->GetChildren())
            Member(n, member);
        m_report.warnings.push_back("the group " + CardinalityText(*group->GetCardinality()) + " below " +
                                    QuotedForMessage(owner->Name()) +
                                    " is written as an abstract feature; FeatureIDE does not check its cardinality");
    }

    void CardinalityWarning(CFMElement* e)
    {
        // A maximum of 1 needs no warning, as optional and mandatory express it fully. Elements
        // with fewer than two ancestors are passed over too, the root among them.
        const CFMCardinality c = *e->GetCardinality();
        if (c.GetMax() != 1 && e->GetParent() && e->GetParent()->GetParent())
            m_report.warnings.push_back(QuotedForMessage(e->Name()) + ": FeatureIDE has no cardinality " +
                                        CardinalityText(c) + "; written as " +
                                        (c.GetMin() >= 1 ? "mandatory" : "optional"));
    }

    bool Flag(CAIItem* item, CFMElement* e)
    {
        // An element without a value counts as not flagged.
        int flag = 0;
        if (CAIItemValue* v = CFMElementCommonProxy::EndOfChain(e)->FindValue(item->GetId()))
            v->GetInt(flag);
        return flag != 0;
    }

    void Attributes(pugi::xml_node n, CFMElement* e)
    {
        // False, 0 and empty text all become an empty value, which is skipped below. An integer 5
        // is written as a "long" with the value "5", an integer 0 not at all.
        for (CAIItem* item : m_attributeItems) {
            CAIItemValue* v = CFMElementCommonProxy::EndOfChain(e)->FindValue(item->GetId());
            if (!v)
                continue;
            std::string type = "string";
            std::string value;
            switch (item->GetType()) {
            case kAIItemBoolean: {
                int flag = 0;
                v->GetInt(flag);
                type = "boolean";
                value = flag ? "true" : "";
                break;
            }
            case kAIItemInteger: {
                int i = 0;
                v->GetInt(i);
                type = "long";
                value = i ? std::to_string(i) : "";
                break;
            }
            case kAIItemNumeric: {
                double d = 0;
                v->GetDouble(d);
                type = "double";
                std::ostringstream text;
                // Seventeen significant digits are enough to read back the same double. The price
                // is that 0.1 is written as 0.10000000000000001.
                text.precision(17);
                text << d;
                value = d != 0 ? text.str() : "";
                break;
            }
            default:
                v->GetString(value);
                value = Cp1252ToUtf8(value);
                break;
            }
            if (value.empty())
                continue;
            pugi::xml_node a = n.append_child("attribute");
            a.append_attribute("name") = Cp1252ToUtf8(item->Name()).c_str();
            a.append_attribute("type") = type.c_str();
            a.append_attribute("value") = value.c_str();
        }
    }

    void Comments(pugi::xml_node model, CFMElement* pConcept)
    {
        const std::string text = Text(m_commentsItem, pConcept);
        if (text.empty())
            return;
        pugi::xml_node comments = model.append_child("comments");
        // Writes one <c> for each line, empty ones included. The bound is <= so that a final line
        // break still yields its empty last line: "a\n" gives "a" and "". After the last line
        // `start` is size + 1, which ends the loop.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            comments.append_child("c").text() = Cp1252ToUtf8(text.substr(start, end - start)).c_str();
            start = end + 1;
        }
    }

    // Adds exactly one element below `parent` for each formula and calls itself for the operands.
    void Formula(pugi::xml_node parent, const CFormula& f, CFMElement* pConcept)
    {
        switch (f.op) {
        case CFormula::kVar: {
            CFMElement* e = m_paths.Find(pConcept, f.name);
            auto it = m_nameOf.find(e);
            // Also reached for elements that exist but have no written name, such as groups. The
            // exception drops the whole rule and is caught in Rules.
            if (it == m_nameOf.end())
                throw CInterchangeError("names no element: " + QuotedForMessage(f.name));
            parent.append_child("var").text() = it->second.c_str();
            return;
        }
        case CFormula::kNot:
            // The format is given no exclusive or, so it is written as a negated "eq". Its
            // negation is then simply "eq", which saves a double "not".
            if (f.operands[0].op == CFormula::kXor) {
                Binary(parent.append_child("eq"), f.operands[0], pConcept);
                return;
            }
            Formula(parent.append_child("not"), f.operands[0], pConcept);
            return;
        case CFormula::kXor:
            Binary(parent.append_child("not").append_child("eq"), f, pConcept);
            return;
        case CFormula::kAnd:
            Binary(parent.append_child("conj"), f, pConcept);
            return;
        case CFormula::kOr:
            Binary(parent.append_child("disj"), f, pConcept);
            return;
        case CFormula::kImplies:
            Binary(parent.append_child("imp"), f, pConcept);
            return;
        case CFormula::kEquiv:
            Binary(parent.append_child("eq"), f, pConcept);
            return;
        }
    }

    // Expects two operands and keeps their order, which matters for "imp".
    void Binary(pugi::xml_node n, const CFormula& f, CFMElement* pConcept)
    {
        Formula(n, f.operands[0], pConcept);
        Formula(n, f.operands[1], pConcept);
    }

    void Rules(pugi::xml_node constraints, CFMElement* pConcept)
    {
        ForEachExportedRule(m_doc, pConcept, [&](const std::string& line, const std::string& place) {
            // Added before the formula is known to be good, so that a failure halfway removes the
            // parts already built together with the rule. One bad rule costs a warning, not the
            // export.
            pugi::xml_node rule = constraints.append_child("rule");
            try {
                Formula(rule, ParseRuleText(line), pConcept);
            } catch (const CInterchangeError& e) {
                constraints.remove_child(rule);
                m_report.warnings.push_back(place + " is left out: " + e.what());
            }
        });
        const std::string kept = Text(m_keptItem, pConcept);
        if (!kept.empty())
            m_report.warnings.push_back("the constraints kept aside in " + QuotedForMessage(kKeptConstraintsItem) +
                                        " are not written: FeatureIDE's rules are Boolean");
    }

    CFMDoc& m_doc;
    CInterchangeReport& m_report;
    // This and the next three stay null when the document has no item of that name.
    CAIItem* m_nameItem = nullptr;
    CAIItem* m_descriptionItem = nullptr;
    CAIItem* m_commentsItem = nullptr;
    CAIItem* m_keptItem = nullptr;
    std::vector<CAIItem*> m_flags;
    std::vector<CAIItem*> m_attributeItems;
    // Every name in the file so far, of features and of group helpers alike, in UTF-8.
    std::set<std::string> m_names;
    // Filled by UniqueName for features only, and read by Formula.
    std::unordered_map<CFMElement*, std::string> m_nameOf;
    CFeaturePathIndex m_paths;
};

}  // namespace

std::string ExportFeatureIdeText(CFMDoc& doc, CInterchangeReport& report)
{
    CFMElement* main = MainConcept(doc);
    if (!main)
        throw CInterchangeError("the document has no concept to write");
    // The exporter's own warnings come before those about parts the format has no place for.
    std::string text = CFeatureIdeExporter(doc, report).Write(main);
    ReportUncarriedParts(doc, "FeatureIDE XML", report);
    return text;
}

void ExportFeatureIdeModel(CFMDoc& doc, const std::string& path, CInterchangeReport& report)
{
    // The text is finished before writing starts, so an export that throws leaves the file at
    // `path` alone.
    WriteExportedText(path, ExportFeatureIdeText(doc, report));
}
