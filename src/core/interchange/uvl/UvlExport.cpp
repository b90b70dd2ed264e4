/*
 * Turns the concepts of a document into UVL models and writes each reachable concept to a file of
 * its own. An exporter first sorts the document's items by their role and gives every concept a
 * file stem; its Model call then builds one concept's feature tree, imports and constraints, which
 * WriteUvl makes into text. Imports, feature names and constraints all spell a reference by the
 * same cached alias, so they agree within a file. What UVL cannot say is left out or marked, with
 * a warning in the report. ExportUvl follows references from the main concept and makes every text
 * before it writes a file.
 */
#include <charconv>
#include <filesystem>
#include <map>
#include <set>

#include "core/aiitems/AIItem.h"
#include "core/constraints/FeaturePathIndex.h"
#include "core/document/FMDoc.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/Progress.h"
#include "core/interchange/ExportFiles.h"
#include "core/interchange/Formula.h"
#include "core/interchange/ImportedModel.h"
#include "core/interchange/UncarriedParts.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/interchange/uvl/UvlWriter.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/text/Windows1252.h"

namespace {

// A double as UVL's FLOAT writes it: the shortest text that reads back the
// same, without an exponent, always with a point.
std::string FloatText(double d)
{
    // Fixed notation can run to more than 300 characters at both ends of a double's range, which
    // the buffer has room for. 3 gives "3" and then "3.0"; 1e21 gives a 1, 21 zeros and ".0".
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

// The suffix of a textual item that holds a UVL literal our kinds cannot
// (a vector, mixed kinds), written back as it is.
constexpr std::string_view kRawValueSuffix = " [uvl]";

bool IsRawValueItem(const std::string& name)
{
    // A name that is nothing but the suffix does not count, so cutting the suffix off leaves at
    // least one character: "Sizes [uvl]" becomes "Sizes".
    return name.size() > kRawValueSuffix.size() &&
           name.compare(name.size() - kRawValueSuffix.size(), kRawValueSuffix.size(), kRawValueSuffix) == 0;
}

// Keeps pointers to the document's elements and items as well as names made from them, so the
// document must stay unchanged while an exporter is in use.
class CUvlExporter {
public:
    CUvlExporter(CFMDoc& doc, CInterchangeReport& report) : m_doc(doc), m_report(report)
    {
        // This loop has to come before the stems, which are made from UvlNameOf and so need
        // m_nameItem. CanBeAttribute is asked last because it adds warnings, which only an item
        // otherwise fit to be an attribute should cause.
        for (CAIItem* item : doc.GetAIItems()) {
            const std::string name = item->Name();
            if (name == kOriginalNameItem)
                m_nameItem = item;
            else if (name == kFeatureTypeItem)
                m_typeItem = item;
            else if (name == kKeptConstraintsItem)
                m_keptItem = item;
            else if (!item->IsInstanceItem() && item->HasValuePerElement() && CanBeAttribute(*item))
                m_attributeItems.push_back(item);
        }
        std::set<std::string> stems;
        for (CFMElement* c : doc.GetConcepts()) {
            std::string stem;
            // Works on UTF-8 bytes, so a letter outside ASCII gives one underscore per byte:
            // "Größe" becomes "Gr____e".
            for (char ch : Cp1252ToUtf8(UvlNameOf(c)))
                stem += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '_';
            // A stem begins with a letter: "3D" becomes "M3D", and an empty one "M".
            if (stem.empty() || !((stem[0] >= 'a' && stem[0] <= 'z') || (stem[0] >= 'A' && stem[0] <= 'Z')))
                stem = "M" + stem;
            std::string unique = stem;
            // Different names can fold to one stem: "A b" and "A-b" give "A_b" and "A_b_2". The
            // insertion both tests and reserves the name.
            for (int n = 2; !stems.insert(unique).second; ++n)
                unique = stem + "_" + std::to_string(n);
            m_stems[c] = unique;
        }
    }

    // Takes a concept of the document, not a reference to one: the lookup would add an empty stem
    // for an element it does not know.
    const std::string& Stem(CFMElement* pConcept) { return m_stems[pConcept]; }

    CUvlModel Model(CFMElement* pConcept)
    {
        CUvlModel model;
        model.root = std::make_unique<CUvlFeature>(Feature(pConcept, pConcept, false));
        const CFMCardinality c = *pConcept->GetCardinality();
        // Feature leaves the concept's own cardinality alone, as the rules for optional and
        // mandatory features do not apply to a root. It is written here with its minimum
        // unchanged, and [1..1] goes unsaid.
        if (!(c == CFMCardinality(1, 1))) {
            model.root->hasCardinality = true;
            model.root->cardMin = c.GetMin();
            model.root->cardMax = c.GetMax();
        }
        std::set<CFMElement*> imported;
        CollectReferences(pConcept, imported, model);
        Constraints(pConcept, model);
        return model;
    }

    // The concepts that `pConcept`'s tree refers to.
    std::vector<CFMElement*> Referenced(CFMElement* pConcept)
    {
        // The set holds references, not their targets, so a concept referred to twice is returned
        // twice; ExportUvl drops the repeats.
        std::set<CFMElement*> seen;
        CUvlModel unused;
        CollectReferences(pConcept, seen, unused);
        std::vector<CFMElement*> concepts;
        for (CFMElement* reference : seen)
            concepts.push_back(CFMElementCommonProxy::EndOfChain(reference));
        return concepts;
    }

private:
    // Whether UVL can spell the item's name as an attribute's: a quoted name
    // holds no quote, no line break and no dot (which nests), and none of
    // the parts between dots is empty.
    bool CanBeAttribute(CAIItem& item)
    {
        const std::string name = item.Name();
        std::string key = name;
        // The tests below apply to the name as it will be written, without the suffix.
        // "Package.Name" passes, "Package..Name" does not.
        if (IsRawValueItem(key))
            key.resize(key.size() - kRawValueSuffix.size());
        const bool partEmpty =
            key.empty() || key.front() == '.' || key.back() == '.' || key.find("..") != std::string::npos;
        if (partEmpty || key.find_first_of("\"\r\n") != std::string::npos) {
            m_report.warnings.push_back("the item " + QuotedForMessage(name) +
                                        " is left out: UVL cannot spell its name as an attribute's (it holds a "
                                        "double quote, a line break or an empty part between dots)");
            return false;
        }
        // Only warned about: the item is still exported.
        if (key == "abstract" && item.GetType() != kAIItemBoolean)
            m_report.warnings.push_back("the item " + QuotedForMessage(name) +
                                        " is written as the attribute abstract, which other UVL tools read as the "
                                        "flag of an abstract feature whatever its value");
        return true;
    }

    std::string UvlNameOf(CFMElement* e)
    {
        CFMElement* real = CFMElementCommonProxy::EndOfChain(e);
        if (m_nameItem)
            if (CAIItemValue* v = real->FindValue(m_nameItem->GetId())) {
                std::string name;
                v->GetString(name);
                // An empty value means no original name was kept, and the element's own name
                // serves.
                if (!name.empty())
                    return name;
            }
        return real->Name();
    }

    // The name by which its concept's file imports the concept of a
    // reference (or of the reference a proxy stands for): the one it was
    // imported by, else the file's stem, told apart from the file's other
    // imports.
    std::string AliasOf(CFMElement* reference)
    {
        // Proxies are followed only as far as the feature reference, not on to the concept it
        // stands for, since aliases belong to references. The chain must therefore contain one.
        while (reference && !dynamic_cast<CFMFeatureReference*>(reference))
            reference = static_cast<CFMElementCommonProxy*>(reference)->GetTarget();
        auto it = m_aliases.find(reference);
        if (it == m_aliases.end()) {
            // Climbs to the concept that holds the reference, the element directly below the
            // document's root.
            CFMElement* pConcept = reference;
            while (pConcept->GetParent() && pConcept->GetParent() != m_doc.GetRoot())
                pConcept = pConcept->GetParent();
            std::set<std::string> used;
            // All references of the concept get their aliases at once, in tree order. An alias
            // thus does not depend on which reference is asked for first, and later calls find it
            // in the map.
            AssignAliases(pConcept, used);
            it = m_aliases.find(reference);
        }
        return it->second;
    }

    void AssignAliases(CFMElement* e, std::set<std::string>& used)
    {
        for (CFMElement* child : e->GetOwnChildren()) {
            // The search stops at a reference: what lies below it belongs to the other concept's
            // file, which has aliases of its own.
            if (child->GetElementType() != kElementReference) {
                AssignAliases(child, used);
                continue;
            }
            std::string wanted;
            if (m_nameItem)
                if (CAIItemValue* v = child->FindValue(m_nameItem->GetId()))
                    v->GetString(wanted);
            wanted = wanted.empty() ? Stem(CFMElementCommonProxy::EndOfChain(child)) : Cp1252ToUtf8(wanted);
            std::string alias = wanted;
            // Two references to a concept with the stem Engine become "Engine" and "Engine_2".
            // `used` is shared by the whole recursion, so aliases are unique across the concept,
            // not just among siblings.
            for (int n = 2; !used.insert(alias).second; ++n)
                alias = wanted + "_" + std::to_string(n);
            m_aliases[child] = alias;
        }
    }

    std::string Utf8Name(CFMElement* e) { return Cp1252ToUtf8(UvlNameOf(e)); }

    void CollectReferences(CFMElement* e, std::set<CFMElement*>& seen, CUvlModel& model)
    {
        for (CFMElement* child : e->GetOwnChildren()) {
            if (child->GetElementType() == kElementReference) {
                CFMElement* target = CFMElementCommonProxy::EndOfChain(child);
                // One import per reference, even when two share a target: each has its own alias,
                // by which the features and constraints name it.
                if (seen.insert(child).second) {
                    CUvlImport import;
                    import.ns = Stem(target);
                    import.alias = AliasOf(child);
                    model.imports.push_back(import);
                }
                continue;
            }
            CollectReferences(child, seen, model);
        }
    }

    CUvlFeature Feature(CFMElement* e, CFMElement* pConcept, bool inGroup)
    {
        CUvlFeature f;
        if (e->GetElementType() == kElementReference) {
            CFMElement* target = CFMElementCommonProxy::EndOfChain(e);
            // The imported root is named through the alias, as in "Engine_2.Motor". It gets no
            // type and, further down, no groups, as those are written in the imported concept's
            // file.
            f.name = AliasOf(e) + "." + Utf8Name(target);
        } else {
            f.name = Utf8Name(e);
            f.type = TypeOf(e);
        }
        f.attributes = AttributesOf(e);
        // Model sets the root's cardinality itself.
        if (e != pConcept)
            SetCardinality(e, inGroup, f);
        if (e->GetElementType() != kElementReference)
            AddGroups(e, pConcept, f);
        return f;
    }

    std::string TypeOf(CFMElement* e)
    {
        std::string type;
        if (m_typeItem)
            if (CAIItemValue* v = e->FindValue(m_typeItem->GetId()))
                v->GetString(type);
        return type;
    }

    // A feature that may be absent is, when present, there [1..m] times: UVL
    // says [0..m] as an optional feature, or a group member, of cardinality
    // [1..m]. A member that is always there has no word in UVL; it is written
    // with its cardinality and marked with a flag.
    void SetCardinality(CFMElement* e, bool inGroup, CUvlFeature& f)
    {
        const CFMCardinality c = *e->GetCardinality();
        // [0..1] is already said by an optional group or by membership of a group, and [1..1] by a
        // mandatory group. Within a group [1..1] goes on, because membership alone would make the
        // feature optional.
        if (c == CFMCardinality(0, 1) || (!inGroup && c == CFMCardinality(1, 1)))
            return;
        f.hasCardinality = true;
        // [0..3] is written as [1..3], its absence being said by the group around it. [0..0] keeps
        // its 0, as [1..0] would be an empty range.
        f.cardMin = c.GetMin() == 0 && c.GetMax() != 0 ? 1 : c.GetMin();
        f.cardMax = c.GetMax();
        if (!inGroup || c.GetMin() == 0)
            return;
        f.attributes.emplace_back().key = kMandatoryMemberAttribute;
        m_report.warnings.push_back(QuotedForMessage(e->Name()) + ": UVL has no group member that is always there; " +
                                    "its cardinality " + c.ToString() + " is kept with the flag \"" +
                                    kMandatoryMemberAttribute +
                                    "\", which other UVL tools read as an attribute, not as a rule");
    }

    void AddGroups(CFMElement* e, CFMElement* pConcept, CUvlFeature& f)
    {
        for (CFMElement* child : e->GetChildren()) {
            ProgressTick();
            if (child->GetElementType() == kElementGroup) {
                AddGroup(child, pConcept, f);
                continue;
            }
            const CUvlGroup::Kind kind =
                child->GetCardinality()->GetMin() >= 1 ? CUvlGroup::kMandatory : CUvlGroup::kOptional;
            // Neighbours of one kind share a group, and a change of kind opens a new one, which
            // keeps the children's order: mandatory A and B, optional C, mandatory D give three
            // groups. AddGroup uses neither of these two kinds, so a child that follows a real
            // group never lands in it.
            if (f.groups.empty() || f.groups.back().kind != kind) {
                f.groups.emplace_back();
                f.groups.back().kind = kind;
            }
            f.groups.back().features.push_back(Feature(child, pConcept, false));
        }
    }

    void AddGroup(CFMElement* group, CFMElement* pConcept, CUvlFeature& f)
    {
        CUvlGroup g;
        const CFMCardinality c = *group->GetCardinality();
        // [1..1] and [1..*] have words of their own in UVL; others, such as [2..3], are written by
        // their numbers.
        if (c == CFMCardinality(1, 1)) {
            g.kind = CUvlGroup::kAlternative;
        } else if (c == CFMCardinality(1, CFMCardinality::kStar)) {
            g.kind = CUvlGroup::kOr;
        } else {
            g.kind = CUvlGroup::kCardinality;
            g.min = c.GetMin();
            g.max = c.GetMax();
        }
        for (CFMElement* member : group->GetChildren()) {
            if (member->GetElementType() == kElementGroup) {
                m_report.warnings.push_back("a group directly below a group in " + QuotedForMessage(f.name) +
                                            " is left out: UVL has no such group");
                continue;
            }
            g.features.push_back(Feature(member, pConcept, true));
        }
        // Tested after the loop, since a group can also end up empty when its members were all
        // groups and were left out.
        if (g.features.empty()) {
            m_report.warnings.push_back("an empty group below " + QuotedForMessage(f.name) +
                                        " is left out: a UVL group holds features");
            return;
        }
        f.groups.push_back(std::move(g));
    }

    std::vector<CUvlAttribute> AttributesOf(CFMElement* e)
    {
        std::vector<CUvlAttribute> attributes;
        for (CAIItem* item : m_attributeItems) {
            // A reference has values of its own, apart from those of the concept it names. For
            // other elements the values are read at the end of the proxy chain, so a proxy shows
            // those of its target.
            CAIItemValue* v = e->GetElementType() == kElementReference
                                  ? e->FindValue(item->GetId())
                                  : CFMElementCommonProxy::EndOfChain(e)->FindValue(item->GetId());
            if (!v)
                continue;
            CUvlValue value;
            if (!ValueOf(*item, *v, value))
                continue;
            std::string key = Cp1252ToUtf8(item->Name());
            // The suffix is plain ASCII and so is the same after the conversion to UTF-8.
            if (IsRawValueItem(key))
                key.resize(key.size() - kRawValueSuffix.size());
            AddAttribute(attributes, key, std::move(value));
        }
        return attributes;
    }

    // A value of the kind's default is no attribute: the document gives every
    // element a value of every item.
    bool ValueOf(CAIItem& item, CAIItemValue& v, CUvlValue& value)
    {
        switch (item.GetType()) {
        case kAIItemBoolean: {
            int flag = 0;
            v.GetInt(flag);
            value.kind = CUvlValue::kNone;
            // True is written as the bare key, without a value; false is the default and is not
            // written.
            return flag != 0;
        }
        case kAIItemInteger: {
            int n = 0;
            v.GetInt(n);
            value.kind = CUvlValue::kInteger;
            value.text = std::to_string(n);
            return n != 0;
        }
        case kAIItemNumeric: {
            double d = 0;
            v.GetDouble(d);
            value.kind = CUvlValue::kFloat;
            value.text = FloatText(d);
            // Besides 0 this drops what has no digits to write: NaN is not equal to itself, and
            // infinity minus itself is NaN.
            return d != 0 && d == d && d - d == 0;
        }
        default:
            break;
        }
        std::string text;
        v.GetString(text);
        if (text.empty())
            return false;
        const std::string name = item.Name();
        // Comes before the test for quotes, because a raw literal may hold quoted strings of its
        // own.
        if (IsRawValueItem(name)) {
            value.kind = CUvlValue::kInteger;  // written as it is
            value.text = Cp1252ToUtf8(text);
            return true;
        }
        if (text.find_first_of("'\r\n") != std::string::npos) {
            m_report.warnings.push_back("a value of " + QuotedForMessage(name) +
                                        " holds a quote or a line break, which a UVL string cannot; left out");
            return false;
        }
        value.kind = CUvlValue::kString;
        value.text = Cp1252ToUtf8(text);
        return true;
    }

    // Dotted keys nest: "Package.Name" is Name within Package.
    static void AddAttribute(std::vector<CUvlAttribute>& attributes, const std::string& key, CUvlValue value)
    {
        const std::size_t dot = key.find('.');
        if (dot == std::string::npos) {
            CUvlAttribute a;
            a.key = key;
            a.value = std::move(value);
            attributes.push_back(std::move(a));
            return;
        }
        const std::string outer = key.substr(0, dot);
        // After "Package.Name", the key "Package.Version" finds the Package made for the first and
        // joins it, so both stand in one nested list. Each call takes one part off the key, and
        // CanBeAttribute has ruled out empty parts.
        CUvlAttribute* nest = nullptr;
        for (CUvlAttribute& a : attributes)
            if (a.key == outer && a.value.kind == CUvlValue::kAttributes)
                nest = &a;
        if (!nest) {
            attributes.emplace_back();
            // Taken after the vector has grown, as growth may move its elements.
            nest = &attributes.back();
            nest->key = outer;
            nest->value.kind = CUvlValue::kAttributes;
        }
        AddAttribute(nest->value.attributes, key.substr(dot + 1), std::move(value));
    }

    // How a constraint of `pConcept`'s file names `e`: through the aliases of
    // the references above it.
    std::string ReferenceText(CFMElement* e, CFMElement* pConcept)
    {
        std::vector<CFMElement*> references;
        // Starts at `e` itself, so a constraint on a reference gets its alias too, the same
        // "Engine.Motor" that Feature writes.
        for (CFMElement* up = e; up && up != pConcept; up = up->GetParent())
            if (up->GetElementType() == kElementReference)
                references.push_back(up);
        std::string text;
        // Collected from the inside out, but a UVL name begins with the outermost alias: Valve
        // below Pump below Engine reads "Engine.Pump.Valve".
        for (auto it = references.rbegin(); it != references.rend(); ++it)
            text += AliasOf(*it) + ".";
        return text + Utf8Name(e);
    }

    CUvlExpr ToExpr(const CFormula& f, CFMElement* pConcept)
    {
        CUvlExpr e;
        switch (f.op) {
        case CFormula::kVar: {
            CFMElement* element = m_paths.Find(pConcept, f.name);
            // Constraints catches this and continues its sentence with the message, so the wording
            // has to begin with "names no".
            if (!element)
                throw CInterchangeError("names no element: " + QuotedForMessage(f.name));
            e.kind = CUvlExpr::kReference;
            e.text = ReferenceText(element, pConcept);
            return e;
        }
        case CFormula::kNot:
            // Not (a xor b) is a <=> b. Taking the two steps together avoids a double negation
            // around the equivalence.
            if (f.operands[0].op == CFormula::kXor)
                return Binary(CUvlExpr::kEquiv, f.operands[0], pConcept);
            e.kind = CUvlExpr::kNot;
            e.operands.push_back(ToExpr(f.operands[0], pConcept));
            return e;
        case CFormula::kXor:
            // Exclusive or is written as the negated equivalence: a xor b becomes !(a <=> b).
            e.kind = CUvlExpr::kNot;
            e.operands.push_back(Binary(CUvlExpr::kEquiv, f, pConcept));
            return e;
        case CFormula::kAnd:
            return Binary(CUvlExpr::kAnd, f, pConcept);
        case CFormula::kOr:
            return Binary(CUvlExpr::kOr, f, pConcept);
        case CFormula::kImplies:
            return Binary(CUvlExpr::kImplies, f, pConcept);
        case CFormula::kEquiv:
            return Binary(CUvlExpr::kEquiv, f, pConcept);
        }
        return e;
    }

    // Takes the first two operands of `f` whatever its own operator is, which lets the exclusive
    // or be written as an equivalence. The formula must have both.
    CUvlExpr Binary(CUvlExpr::Kind kind, const CFormula& f, CFMElement* pConcept)
    {
        CUvlExpr e;
        e.kind = kind;
        e.operands.reserve(2);
        e.operands.push_back(ToExpr(f.operands[0], pConcept));
        e.operands.push_back(ToExpr(f.operands[1], pConcept));
        return e;
    }

    void Constraints(CFMElement* pConcept, CUvlModel& model)
    {
        ForEachExportedRule(m_doc, pConcept, [&](const std::string& line, const std::string& place) {
            // Each rule is tried on its own, so one that cannot be parsed or names an unknown
            // element costs only itself and a warning.
            try {
                CUvlConstraint c;
                c.expr = ToExpr(ParseRuleText(line), pConcept);
                model.constraints.push_back(std::move(c));
            } catch (const CInterchangeError& e) {
                // Gives "... is left out, it names no element: ..." for an unknown name, and "...
                // it has an error: ..." before other messages.
                m_report.warnings.push_back(place + " is left out, it " +
                                            (std::string(e.what()).find("names no") == 0 ? "" : "has an error: ") +
                                            e.what());
            }
        });
        if (!m_keptItem)
            return;
        std::string kept;
        if (CAIItemValue* v = pConcept->FindValue(m_keptItem->GetId()))
            v->GetString(kept);
        // One constraint per line, empty lines skipped: "a\n\nb" gives two. Without a final line
        // break the last line ends at the text's end, and the step past it ends the loop.
        for (std::size_t start = 0; start < kept.size();) {
            std::size_t end = kept.find('\n', start);
            if (end == std::string::npos)
                end = kept.size();
            CUvlConstraint c;
            // Only the source text is set: these lines are carried over as they were kept, without
            // being parsed or checked against the tree.
            c.source = Cp1252ToUtf8(kept.substr(start, end - start));
            if (!c.source.empty())
                model.constraints.push_back(std::move(c));
            start = end + 1;
        }
    }

    CFMDoc& m_doc;
    CInterchangeReport& m_report;
    CAIItem* m_nameItem = nullptr;
    CAIItem* m_typeItem = nullptr;
    CAIItem* m_keptItem = nullptr;
    std::vector<CAIItem*> m_attributeItems;
    // Stems by concept, all made in the constructor; aliases by reference, made when a concept's
    // first one is asked for.
    std::map<CFMElement*, std::string> m_stems;
    std::map<CFMElement*, std::string> m_aliases;
    CFeaturePathIndex m_paths;
};

}  // namespace

// Gives the text of this one concept. Its imports name the other concepts by their stems, but
// those are not written, and parts that UVL does not carry are not reported here.
std::string ExportUvlText(CFMDoc& doc, CFMElement* pConcept, CInterchangeReport& report)
{
    CUvlExporter exporter(doc, report);
    return WriteUvl(exporter.Model(pConcept));
}

void ExportUvl(CFMDoc& doc, const std::string& path, CInterchangeReport& report)
{
    CFMElement* main = MainConcept(doc);
    if (!main)
        throw CInterchangeError("the document has no concept to write");
    CUvlExporter exporter(doc, report);
    // The main file first, then the concepts it reaches, each once.
    std::vector<std::pair<CFMElement*, std::string>> files = {{main, path}};
    // Holds the main concept from the start, so that a reference back to it does not add a second
    // file.
    std::set<CFMElement*> written = {main};
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Goes by index because the list grows during the loop: if A refers to B, and B to C and A,
    // the files are A, B and C. The others lie beside the main file under their stems, the names
    // by which the imports refer to them.
    for (std::size_t i = 0; i < files.size(); ++i)
        for (CFMElement* c : exporter.Referenced(files[i].first))
            if (written.insert(c).second)
                files.emplace_back(c, (folder / (exporter.Stem(c) + ".uvl")).string());
    // Starts at 1: the main file's path was given by the caller, while the others are derived, and
    // could hit a file that has nothing to do with the model. A file that cannot be read counts as
    // no UVL file. Checking them all before writing keeps a refusal from leaving half an export.
    for (std::size_t i = 1; i < files.size(); ++i) {
        std::vector<uint8_t> existing;
        std::string error;
        if (std::filesystem::exists(files[i].second) &&
            (!ReadFileBytes(files[i].second, existing, error) ||
             !LooksLikeUvl(std::string_view(reinterpret_cast<const char*>(existing.data()), existing.size()))))
            throw CInterchangeError("the file " + QuotedForMessage(files[i].second) +
                                    " for an imported concept is there already and is no UVL file; nothing written");
    }
    // Every text is made before the first file is written, so that work the
    // user stops writes none of them.
    std::vector<std::string> texts;
    // In the order of `files`, since the writing loop pairs the two by index.
    for (const auto& [c, filePath] : files)
        texts.push_back(WriteUvl(exporter.Model(c)));
    for (std::size_t i = 0; i < files.size(); ++i)
        WriteExportedText(files[i].second, texts[i]);
    ReportUncarriedParts(doc, "UVL", report);
    // `files` has one entry per concept, so the difference is the number left unwritten: 5
    // concepts and 2 files give 3.
    if (files.size() < doc.GetConcepts().size())
        report.warnings.push_back(std::to_string(doc.GetConcepts().size() - files.size()) +
                                  " concept(s) that the written one does not refer to are not written");
}
