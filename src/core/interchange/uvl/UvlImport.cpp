/*
 * Turns a loaded set of UVL files into an imported model and builds the document from it, one
 * concept per file that has features. CUvlImporter works in passes whose order matters: it gathers
 * the kinds of value of each attribute key over the whole set, builds the concepts and their
 * elements, has them named, maps feature lines to elements, and translates constraints last.
 * Constraints that cannot become rules are kept as text with a warning. ImportUvl fills the
 * document only after these passes are done; LooksLikeUvl is separate and looks just at the start
 * of a text.
 */
#include <map>
#include <optional>

#include "core/aiitems/AIItem.h"
#include "core/document/FMDoc.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/PointerMap.h"
#include "core/interchange/Formula.h"
#include "core/interchange/ModelAssembly.h"
#include "core/interchange/RuleNames.h"
#include "core/interchange/uvl/UvlFileSet.h"
#include "core/interchange/uvl/UvlFormat.h"

namespace {

// The kinds of literal one attribute key was seen with, over every file.
struct CKeyKinds {
    bool boolean = false;
    bool integer = false;
    bool real = false;
    bool text = false;
    bool other = false;  // vectors, integers beyond 32 bits

    // Returns 0 when no single kind of item can hold all values of the key. Integers and reals
    // together are numeric, so 2 and 2.5 share an item, but a boolean beside a number, or a text
    // beside anything else, gives 0.
    int ItemKind() const
    {
        if (other || (text && (boolean || integer || real)) || (boolean && (integer || real)))
            return 0;
        if (boolean)
            return kAIItemBoolean;
        if (real)
            return kAIItemNumeric;
        if (integer)
            return kAIItemInteger;
        return kAIItemTextual;
    }
};

// stoll throws for numbers beyond 64 bits, so these end in the handler and count as not fitting,
// just as 2147483648 does by the comparison.
bool FitsInt32(const std::string& text)
{
    try {
        const long long v = std::stoll(text);
        return v >= INT32_MIN && v <= INT32_MAX;
    } catch (const std::exception&) {
        return false;
    }
}

// A value as UVL spells it, for a key whose values our items cannot hold.
std::string LiteralText(const CUvlValue& v);

// Reached for attribute lists inside a vector; SetValues unfolds other nested lists into dotted
// keys instead. A size above 1 means that something follows the opening brace, so a comma is due.
std::string AttributesText(const std::vector<CUvlAttribute>& attributes)
{
    std::string text = "{";
    for (const CUvlAttribute& a : attributes) {
        if (text.size() > 1)
            text += ", ";
        text += a.key;
        if (a.value.kind != CUvlValue::kNone)
            text += " " + LiteralText(a.value);
    }
    return text + "}";
}

// Strings get their quotes back, so that in a textual item the text 'true' stays distinct from the
// boolean true. A vector of 1 and the string a becomes [1, 'a'].
std::string LiteralText(const CUvlValue& v)
{
    switch (v.kind) {
    case CUvlValue::kString:
        return "'" + v.text + "'";
    case CUvlValue::kAttributes:
        return AttributesText(v.attributes);
    case CUvlValue::kVector: {
        std::string text = "[";
        for (const CUvlValue& item : v.items) {
            if (text.size() > 1)
                text += ", ";
            text += LiteralText(item);
        }
        return text + "]";
    }
    // An attribute without a value counts as a boolean that is true, here as in SeeKinds and
    // SetValues.
    case CUvlValue::kNone:
        return "true";
    default:
        return v.text;
    }
}

// The cardinality of a group member that the export marked as always
// there; none for a member without the flag, or with a cardinality that no
// such member has.
std::optional<CFMCardinality> MandatoryMemberCardinality(const CUvlFeature& f)
{
    // With the flag, a member without a cardinality gives [1..1] and one with [2..5] gives [2..5].
    // With [0..3] the flag is not honoured, and SetValues then imports it like an ordinary
    // attribute.
    for (const CUvlAttribute& a : f.attributes)
        if (a.key == kMandatoryMemberAttribute &&
            (a.value.kind == CUvlValue::kNone || (a.value.kind == CUvlValue::kBoolean && a.value.text == "true"))) {
            if (!f.hasCardinality)
                return CFMCardinality(1, 1);
            if (f.cardMin >= 1)
                return CFMCardinality(f.cardMin, f.cardMax);
        }
    return std::nullopt;
}

class CUvlImporter {
public:
    CUvlImporter(const CUvlFileSet& files, CInterchangeReport& report) : m_files(files), m_report(report) {}

    // Meant to be called once, as it moves the model out at the end.
    CImportedModel Run()
    {
        // This pass covers every file before any value is stored, because a key that is an integer
        // in one file and a text in another needs an item that suits both.
        for (const CUvlFileSet::File& file : m_files.Files())
            if (file.model.root)
                SeeKinds(*file.model.root);
        const auto& files = m_files.Files();
        m_conceptOf.assign(files.size(), -1);
        // Files come after their imports, so the concept index of an imported file is already
        // known when Element makes a reference to it.
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i].model.root)
                AddConcept(static_cast<int>(i));
        NameImportedModel(m_model);
        // Mapping waits until all concepts are in place: it stores addresses of elements inside
        // vectors, which further growth would invalidate.
        for (std::size_t i = 0; i < files.size(); ++i)
            if (m_conceptOf[i] >= 0)
                Map(*files[i].model.root, m_model.concepts[static_cast<std::size_t>(m_conceptOf[i])].root);
        // Needs the elements of all files mapped, since a constraint may name a feature of an
        // imported one.
        for (std::size_t i = 0; i < files.size(); ++i)
            if (m_conceptOf[i] >= 0)
                TranslateConstraints(static_cast<int>(i));
        return std::move(m_model);
    }

private:
    void SeeKinds(const CUvlFeature& f)
    {
        SeeKinds(f.attributes, "");
        for (const CUvlGroup& g : f.groups)
            for (const CUvlFeature& child : g.features)
                SeeKinds(child);
    }

    // Records keys under their full dotted path, so Name inside Package counts as "Package.Name".
    // SetValues must build its keys and skip constraints in the same way, or it would look up a
    // key with no kinds recorded.
    void SeeKinds(const std::vector<CUvlAttribute>& attributes, const std::string& prefix)
    {
        for (const CUvlAttribute& a : attributes) {
            if (a.isConstraint)
                continue;
            CKeyKinds& kinds = m_kinds[prefix + a.key];
            switch (a.value.kind) {
            case CUvlValue::kNone:
            case CUvlValue::kBoolean:
                kinds.boolean = true;
                break;
            // One integer too large for 32 bits sets `other`, which sends all values of this key
            // to a textual item.
            case CUvlValue::kInteger:
                (FitsInt32(a.value.text) ? kinds.integer : kinds.other) = true;
                break;
            case CUvlValue::kFloat:
                kinds.real = true;
                break;
            case CUvlValue::kString:
                kinds.text = true;
                break;
            case CUvlValue::kAttributes:
                SeeKinds(a.value.attributes, prefix + a.key + ".");
                break;
            case CUvlValue::kVector:
                kinds.other = true;
                break;
            }
        }
    }

    // The index is recorded before the push, when the size of the list is the index of the new
    // concept. The reference to the root stays valid below because AddGroups adds no concepts.
    void AddConcept(int file)
    {
        const CUvlFeature& root = *m_files.Files()[static_cast<std::size_t>(file)].model.root;
        CImportedConcept c;
        c.root.originalName = root.name;
        c.root.cardinality = root.hasCardinality ? CFMCardinality(root.cardMin, root.cardMax) : CFMCardinality(1, 1);
        m_conceptOf[static_cast<std::size_t>(file)] = static_cast<int>(m_model.concepts.size());
        m_model.concepts.push_back(std::move(c));
        CImportedElement& e = m_model.concepts.back().root;
        SetValues(e, root);
        AddGroups(file, e, root);
    }

    // Mandatory and optional blocks leave no group behind: their features become direct children,
    // and the block shows only in each child's cardinality. The other kinds become a group element
    // with the members below it. Map repeats this walk, so the two must change together.
    void AddGroups(int file, CImportedElement& e, const CUvlFeature& f)
    {
        for (const CUvlGroup& g : f.groups) {
            if (g.kind == CUvlGroup::kMandatory || g.kind == CUvlGroup::kOptional) {
                for (const CUvlFeature& child : g.features)
                    e.children.push_back(Element(file, child, g.kind));
                continue;
            }
            CImportedElement group;
            group.kind = CImportedElement::kGroup;
            if (g.kind == CUvlGroup::kOr)
                group.cardinality = CFMCardinality(1, CFMCardinality::kStar);
            else if (g.kind == CUvlGroup::kAlternative)
                group.cardinality = CFMCardinality(1, 1);
            else
                group.cardinality = CFMCardinality(g.min, g.max);
            for (const CUvlFeature& child : g.features)
                group.children.push_back(Element(file, child, g.kind));
            e.children.push_back(std::move(group));
        }
    }

    // Builds the element for a feature line and, through AddGroups, everything below it. `in` is
    // the kind of block the line stands in, which decides whether the feature may be absent.
    CImportedElement Element(int file, const CUvlFeature& f, CUvlGroup::Kind in)
    {
        const bool mandatory = in == CUvlGroup::kMandatory;
        CImportedElement e;
        e.originalName = f.name;
        e.cardinality = mandatory ? CFMCardinality(1, 1) : CFMCardinality(0, 1);
        const bool inGroup = !mandatory && in != CUvlGroup::kOptional;
        // The flag is read only for members of a real group. Outside one the block already says
        // whether the child is mandatory, so the flag is then an ordinary attribute.
        const std::optional<CFMCardinality> marked = inGroup ? MandatoryMemberCardinality(f) : std::nullopt;
        if (marked) {
            e.cardinality = *marked;
        } else if (f.hasCardinality) {
            // Absence is allowed here, so the minimum becomes 0: [1..3] turns into [0..3] without
            // loss, being absent or there 1 to 3 times. [2..5] turns into [0..5], which also
            // admits a single one, hence the warning.
            if (!mandatory && f.cardMin >= 2)
                m_report.warnings.push_back(QuotedForMessage(f.name) + ": the cardinality [" +
                                            std::to_string(f.cardMin) + ".." + CardMax(f.cardMax) +
                                            "] is read as [0.." + CardMax(f.cardMax) +
                                            "], as an optional feature's must start at 0");
            e.cardinality = CFMCardinality(mandatory ? std::max(f.cardMin, 1) : 0, f.cardMax);
        }
        // A line that stands for an imported root becomes a reference to the concept of that file,
        // not a copy of its features.
        const int imported = m_files.ImportedFile(file, f);
        if (imported >= 0) {
            e.kind = CImportedElement::kReference;
            // An alias of its own is kept; the file's name is not, as the
            // export names the files after their concepts.
            const std::string alias = f.name.substr(0, f.name.size() - RootName(imported).size() - 1);
            // "Wheel_2.Wheel" with the root Wheel leaves the alias "Wheel_2" once the root's name
            // and the dot are cut off. It is kept as the name unless it equals the import's own
            // name.
            e.originalName = IsDefaultAlias(file, alias) ? std::string() : alias;
            e.referencedConcept = m_conceptOf[static_cast<std::size_t>(imported)];
        }
        SetValues(e, f, marked.has_value());
        AddGroups(file, e, f);
        return e;
    }

    const std::string& RootName(int file) const
    {
        return m_files.Files()[static_cast<std::size_t>(file)].model.root->name;
    }

    bool IsDefaultAlias(int file, const std::string& alias) const
    {
        for (const CUvlImport& import : m_files.Files()[static_cast<std::size_t>(file)].model.imports)
            if (import.alias == alias)
                return import.alias == import.ns;
        return false;
    }

    // A negative maximum stands for no upper limit.
    static std::string CardMax(int32_t max) { return max < 0 ? "*" : std::to_string(max); }

    // The flag that gave the element its cardinality is no value.
    void SetValues(CImportedElement& e, const CUvlFeature& f, bool markedMandatory = false)
    {
        if (!f.type.empty())
            e.values.emplace_back(m_model.Item(kFeatureTypeItem, kAIItemTextual), CImportedValue{f.type, 0});
        SetValues(e, f.attributes, "", markedMandatory);
    }

    // Nested lists are flattened into one value per dotted key. The flag is dropped only at the
    // top level, where MandatoryMemberCardinality looks for it, so the recursion does not pass
    // markedMandatory on.
    void SetValues(CImportedElement& e, const std::vector<CUvlAttribute>& attributes, const std::string& prefix,
                   bool markedMandatory = false)
    {
        for (const CUvlAttribute& a : attributes) {
            if (a.isConstraint || (markedMandatory && a.key == kMandatoryMemberAttribute))
                continue;
            const std::string key = prefix + a.key;
            if (a.value.kind == CUvlValue::kAttributes) {
                SetValues(e, a.value.attributes, key + ".");
                continue;
            }
            bool lossy = false;
            const std::string name = ToModelText(key, lossy);
            // The kind belongs to the key over all files, not to this value: an integer 2 is
            // stored as a number when the same key holds 2.5 elsewhere.
            const int kind = m_kinds[key].ItemKind();
            CImportedValue value;
            // If Size is 2 on one feature and 'big' on another, both go as text into the item
            // "Size [uvl]", the number too, though it would fit an integer item alone.
            if (kind == 0) {
                value.text = ToModelText(LiteralText(a.value), lossy);
                e.values.emplace_back(m_model.Item(name + " [uvl]", kAIItemTextual), value);
                continue;
            }
            // Booleans are handed over as "1" or "0", and an attribute without a value as "1".
            if (kind == kAIItemBoolean)
                value.text = a.value.kind == CUvlValue::kNone || a.value.text == "true" ? "1" : "0";
            else if (kind == kAIItemNumeric)
                value.number = std::stod(a.value.text);
            else
                value.text = kind == kAIItemTextual ? ToModelText(a.value.text, lossy) : a.value.text;
            if (lossy)
                m_report.warnings.push_back("the value of " + QuotedForMessage(key) +
                                            " holds characters that the model's code page cannot hold");
            e.values.emplace_back(m_model.Item(name, kind), value);
        }
    }

    // Valid only after Run has mapped the files, as the result of Find is dereferenced at once.
    const CImportedElement* ElementOf(const CUvlFeature* feature) const { return *m_elementOf.Find(feature); }

    // Which imported element each feature line became, found along the same
    // groups as in the file.
    void Map(const CUvlFeature& f, const CImportedElement& e)
    {
        m_elementOf[&f] = &e;
        // `next` counts the children of `e` across all blocks: one step per feature of a mandatory
        // or optional block, one step for a whole group.
        std::size_t next = 0;
        for (const CUvlGroup& g : f.groups) {
            if (g.kind == CUvlGroup::kMandatory || g.kind == CUvlGroup::kOptional) {
                for (const CUvlFeature& child : g.features)
                    Map(child, e.children[next++]);
                continue;
            }
            const CImportedElement& group = e.children[next++];
            for (std::size_t i = 0; i < g.features.size(); ++i)
                Map(g.features[i], group.children[i]);
        }
    }

    // Why a constraint is no rule of ours, or null when it can be one; then
    // m_targets holds what its names stand for, in the order ToFormula meets
    // them.
    const char* Untranslatable(int file, const CUvlExpr& e)
    {
        switch (e.kind) {
        case CUvlExpr::kReference: {
            // Resolve's result needs no test, because loading the files already refused
            // constraints with names that do not resolve. The target is new for each name, as
            // Resolve does not reset one.
            CUvlFileSet::Target& target = m_targets.emplace_back();
            m_files.Resolve(file, e.text, target);
            if (!target.attribute.empty())
                return "they name attributes";
            if (!target.reachable)
                return "they name features of imported models that are not in the tree";
            return nullptr;
        }
        case CUvlExpr::kNot:
        case CUvlExpr::kAnd:
        case CUvlExpr::kOr:
        case CUvlExpr::kImplies:
        case CUvlExpr::kEquiv:
            // Stops at the first reason found, which may leave m_targets partly filled;
            // TranslateConstraints clears it before the next constraint.
            for (const CUvlExpr& operand : e.operands)
                if (const char* why = Untranslatable(file, operand))
                    return why;
            return nullptr;
        default:
            return "they compare values, compute or aggregate";
        }
    }

    // Call it only after Untranslatable returned null for the same constraint. It takes one target
    // per name, so it must visit the operands in the same order, left to right.
    CFormula ToFormula(int file, const CUvlExpr& e)
    {
        switch (e.kind) {
        case CUvlExpr::kNot:
            return CFormula::Unary(CFormula::kNot, ToFormula(file, e.operands[0]));
        case CUvlExpr::kAnd:
            return Binary(CFormula::kAnd, file, e);
        case CUvlExpr::kOr:
            return Binary(CFormula::kOr, file, e);
        case CUvlExpr::kImplies:
            return Binary(CFormula::kImplies, file, e);
        case CUvlExpr::kEquiv:
            return Binary(CFormula::kEquiv, file, e);
        default:
            break;
        }
        // Only a name can get here, since Untranslatable turned away the other kinds of
        // expression.
        const CUvlFileSet::Target& target = m_targets[m_nextTarget++];
        if (target.through.empty())
            return CFormula::Var(RulePath(m_model, *ElementOf(target.feature)));
        // A feature of an imported file may occur several times in the tree, so its path lists the
        // references that lead to it. In Car, "Wheel_2.Rim" gives the reference below Spare and
        // then Rim, which makes the rule name "Car.Spare.Wheel.Rim".
        std::vector<const CImportedElement*> chain;
        int at = file;
        for (const CUvlFeature* rootLine : target.through) {
            chain.push_back(ElementOf(rootLine));
            at = m_files.ImportedFile(at, *rootLine);
        }
        chain.push_back(ElementOf(target.feature));
        return CFormula::Var(RulePath(m_model, m_conceptOf[static_cast<std::size_t>(file)], chain));
    }

    // The operands in their order: the targets are taken in it.
    CFormula Binary(CFormula::Op op, int file, const CUvlExpr& e)
    {
        // Two statements rather than two arguments of one call, whose order of evaluation C++
        // leaves open: the right side could then take the target of the left.
        CFormula left = ToFormula(file, e.operands[0]);
        CFormula right = ToFormula(file, e.operands[1]);
        return CFormula::Binary(op, std::move(left), std::move(right));
    }

    void TranslateConstraints(int file)
    {
        const CUvlFileSet::File& f = m_files.Files()[static_cast<std::size_t>(file)];
        CImportedConcept& c = m_model.concepts[static_cast<std::size_t>(m_conceptOf[static_cast<std::size_t>(file)])];
        // Counts the constraints per reason, so a file gets one warning for each reason and not
        // one for each constraint.
        std::map<std::string, int> kept;
        for (const CUvlConstraint& constraint : f.model.constraints) {
            m_targets.clear();
            m_nextTarget = 0;
            if (const char* why = Untranslatable(file, constraint.expr)) {
                ++kept[why];
                bool lossy = false;
                // Kept as its source text, since no formula was made from it.
                c.keptAside.push_back(ToModelText(constraint.source, lossy));
                continue;
            }
            c.rules.push_back(ToRuleText(ToFormula(file, constraint.expr)));
        }
        for (const auto& [why, count] : kept)
            m_report.warnings.push_back(QuotedForMessage(f.path) + ": " + std::to_string(count) +
                                        " constraint(s) kept aside in the item \"" + kKeptConstraintsItem +
                                        "\", not checked: " + why);
    }

    const CUvlFileSet& m_files;
    CInterchangeReport& m_report;
    CImportedModel m_model;
    // By full dotted key; complete once the first pass of Run is done.
    std::map<std::string, CKeyKinds> m_kinds;
    // Per file index the index of its concept, or -1 for a file without features.
    std::vector<int> m_conceptOf;
    // Points into m_model, so its concepts and elements must not be added or moved while this is
    // in use.
    PointerMap<const CImportedElement*> m_elementOf;
    // The names of the constraint being translated, resolved.
    std::vector<CUvlFileSet::Target> m_targets;
    // Index of the target that the next name met by ToFormula takes.
    std::size_t m_nextTarget = 0;
};

}  // namespace

void ImportUvl(const std::string& path, CFMDoc& doc, CInterchangeReport& report)
{
    CUvlFileSet files;
    files.Load(path);
    // The last file is the one given by `path`. It must have features, while an imported file
    // without them merely adds no concept.
    if (!files.Files().back().model.root)
        throw CInterchangeError(QuotedForMessage(path) + " has no features");
    // Warnings are gathered apart and reach the caller's report only after the document is built,
    // so an import that throws adds none.
    CInterchangeReport found;
    CImportedModel model = CUvlImporter(files, found).Run();
    BuildDocument(model, doc);
    report.warnings.insert(report.warnings.end(), found.warnings.begin(), found.warnings.end());
}

bool LooksLikeUvl(std::string_view head)
{
    std::size_t p = 0;
    for (;;) {
        while (p < head.size() && std::isspace(static_cast<unsigned char>(head[p])))
            ++p;
        if (head.substr(p, 2) == "//") {
            p = head.find('\n', p);
            // The comment runs past the end of `head`, so no first word is in sight and the answer
            // is no.
            if (p == std::string_view::npos)
                return false;
            continue;
        }
        break;
    }
    for (const char* word : {"namespace", "include", "imports", "features"}) {
        const std::string_view w(word);
        // The word must end at white space or at the end of `head`: "features" matches and
        // "features2" does not.
        if (head.substr(p, w.size()) == w &&
            (p + w.size() == head.size() || std::isspace(static_cast<unsigned char>(head[p + w.size()]))))
            return true;
    }
    return false;
}
