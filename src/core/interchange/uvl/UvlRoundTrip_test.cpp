/*
 * Sends each UVL model through the document and back: load, import into a CFMDoc, export, load
 * again, then compare the two file sets. Trees are compared as canonical strings, built so that
 * differences without meaning vanish. Purely Boolean constraints are evaluated on both sides under
 * the same assignments, the others compared by source text. The canonical tree also pairs the
 * files of the two sets, so a pair's constraints are looked at only once its trees match.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "core/document/FMDoc.h"
#include "core/interchange/uvl/UvlFileSet.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/interchange/uvl/UvlWriter.h"
#include "core/testing/ModelData.h"
#include "core/testing/ScratchFolder.h"

namespace {

// A feature tree in the terms both files share: imported roots by their
// root's name, blocks of one kind merged, groups by their cardinality, and
// attributes of the default value left out (the model holds every value).
std::string Canonical(const CUvlFileSet& set, int file, const CUvlFeature& f);

// Values of equal meaning give equal strings. Numbers pass through a double, so 5 and 5.0 both
// become 5.000000 and differences beyond the sixth decimal disappear. A key without a value counts
// as true.
std::string CanonicalValue(const CUvlValue& v)
{
    switch (v.kind) {
    case CUvlValue::kNone:
        return "true";
    case CUvlValue::kFloat:
    case CUvlValue::kInteger:
        return std::to_string(std::stod(v.text));
    case CUvlValue::kString:
        return "'" + v.text + "'";
    case CUvlValue::kVector: {
        std::string text = "[";
        for (const CUvlValue& item : v.items)
            text += CanonicalValue(item) + ",";
        return text + "]";
    }
    case CUvlValue::kAttributes: {
        // The set sorts the parts, so the order of attributes does not matter. Vector items are
        // not filtered this way, because their position counts. For example, the attributes b 2,
        // a, c 0 give {a=true,b=2.000000,}.
        std::set<std::string> parts;
        for (const CUvlAttribute& a : v.attributes)
            if (!(a.value.kind == CUvlValue::kBoolean && a.value.text == "false") &&
                !((a.value.kind == CUvlValue::kInteger || a.value.kind == CUvlValue::kFloat) &&
                  std::stod(a.value.text) == 0) &&
                !(a.value.kind == CUvlValue::kString && a.value.text.empty()))
                parts.insert(a.key + "=" + CanonicalValue(a.value));
        std::string text = "{";
        for (const std::string& part : parts)
            text += part + ",";
        return text + "}";
    }
    default:
        return v.text;
    }
}

// Recurses through groups and children in file order, so reordered features count as a difference.
// An untyped feature A with an optional child B gives " A{}( optional: B{}();)".
std::string Canonical(const CUvlFileSet& set, int file, const CUvlFeature& f)
{
    std::string text = f.type + " ";
    const int imported = set.ImportedFile(file, f);
    text += imported >= 0 ? "import:" + set.Files()[static_cast<std::size_t>(imported)].model.root->name : f.name;
    if (f.hasCardinality)
        text += " [" + std::to_string(f.cardMin) + ".." + std::to_string(f.cardMax) + "]";
    CUvlValue attributes;
    attributes.kind = CUvlValue::kAttributes;
    attributes.attributes = f.attributes;
    text += CanonicalValue(attributes) + "(";
    std::string last;
    for (const CUvlGroup& g : f.groups) {
        // A negative maximum means no upper limit, so an "or" group and an explicit [1..*] give
        // the same text, as do "alternative" and [1..1].
        std::string kind = g.kind == CUvlGroup::kMandatory  ? "mandatory"
                           : g.kind == CUvlGroup::kOptional ? "optional"
                           : g.kind == CUvlGroup::kOr       ? "[1..-1]"
                           : g.kind == CUvlGroup::kAlternative
                               ? "[1..1]"
                               : "[" + std::to_string(g.min) + ".." + std::to_string(g.max) + "]";
        // Neighbouring mandatory or optional groups run together under one heading, since
        // splitting them changes nothing. Groups with a cardinality get a heading each: two [1..1]
        // groups of two features differ from one group of four. The test relies on the enumerators
        // after kOptional being the ones with a cardinality.
        if (kind != last || g.kind > CUvlGroup::kOptional)
            text += " " + kind + ":";
        last = kind;
        for (const CUvlFeature& child : g.features)
            text += Canonical(set, file, child) + ";";
    }
    return text + ")";
}

// The names of a constraint's features as the file's tree reaches them.
void CollectReferences(const CUvlExpr& e, std::vector<std::string>& names)
{
    if (e.kind == CUvlExpr::kReference)
        names.push_back(e.text);
    for (const CUvlExpr& operand : e.operands)
        CollectReferences(operand, names);
}

// Binary operators read exactly two operands. The default case hands the text to the callback as a
// feature name, so callers pass only expressions that IsBooleanOnly accepts.
bool Evaluate(const CUvlExpr& e, const std::function<bool(const std::string&)>& value)
{
    auto operand = [&](std::size_t i) { return Evaluate(e.operands[i], value); };
    switch (e.kind) {
    case CUvlExpr::kNot:
        return !operand(0);
    case CUvlExpr::kAnd:
        return operand(0) && operand(1);
    case CUvlExpr::kOr:
        return operand(0) || operand(1);
    case CUvlExpr::kImplies:
        return !operand(0) || operand(1);
    case CUvlExpr::kEquiv:
        return operand(0) == operand(1);
    default:
        return value(e.text);
    }
}

bool IsBooleanOnly(const CUvlExpr& e)
{
    if (e.kind == CUvlExpr::kReference)
        return true;
    // Relies on the Boolean operators being contiguous enumerators from kNot to kEquiv. A
    // comparison, number, string or aggregate anywhere below makes the whole expression fail.
    if (e.kind < CUvlExpr::kNot || e.kind > CUvlExpr::kEquiv)
        return false;
    for (const CUvlExpr& operand : e.operands)
        if (!IsBooleanOnly(operand))
            return false;
    return true;
}

// A feature's name in either file: the last part of its reference, after
// the alias (the aliases differ between the files).
std::string FeatureKey(const CUvlFileSet& set, int file, const std::string& name)
{
    CUvlFileSet::Target target;
    EXPECT_TRUE(set.Resolve(file, name, target)) << name;
    // Without a dot, rfind gives npos and adding 1 wraps to 0, so the whole name is kept. A name
    // that resolves to no feature stands for itself.
    return target.feature ? target.feature->name.substr(target.feature->name.rfind('.') + 1) : name;
}

// Both constraints have the same value under every assignment of their
// features (names compared without aliases).
void ExpectSameMeaning(const CUvlFileSet& a, int fa, const CUvlExpr& ea, const CUvlFileSet& b, int fb,
                       const CUvlExpr& eb)
{
    std::vector<std::string> names;
    CollectReferences(ea, names);
    std::vector<std::string> keys;
    for (const std::string& n : names)
        keys.push_back(FeatureKey(a, fa, n));
    // Sorted and without duplicates, the keys can be searched by lower_bound, and a key's position
    // becomes its bit number in an assignment.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Each side's names by the index of their feature among `keys`.
    auto indexes = [&](const CUvlFileSet& set, int file, const CUvlExpr& e) {
        std::vector<std::string> sideNames;
        CollectReferences(e, sideNames);
        std::map<std::string, std::size_t> index;
        for (const std::string& n : sideNames)
            index[n] = static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), FeatureKey(set, file, n)) -
                                                keys.begin());
        return index;
    };
    const auto indexA = indexes(a, fa, ea);
    const auto indexB = indexes(b, fb, eb);
    // Every assignment of a small constraint; a fixed sample of a large one's.
    const bool all = keys.size() <= 12;
    // The constant seed makes a failure on a large constraint repeatable. With 12 keys the loop
    // runs through all 4096 assignments, with 13 it takes 1024 random ones.
    std::mt19937_64 random(42);
    for (uint64_t round = 0; round < (all ? (1u << keys.size()) : 1024u); ++round) {
        const uint64_t bits = all ? round : random();
        // Both sides read the same bits through their own names, so a feature has one value
        // whatever alias it is reached by. The remainder keeps the shift below the width of the
        // word.
        auto valueIn = [&](const std::map<std::string, std::size_t>& index) {
            return [&](const std::string& name) { return ((bits >> (index.at(name) % 64)) & 1u) != 0; };
        };
        ASSERT_EQ(Evaluate(ea, valueIn(indexA)), Evaluate(eb, valueIn(indexB))) << "assignment " << bits;
    }
}

void ExpectSameFiles(const CUvlFileSet& a, int fa, const CUvlFileSet& b, int fb)
{
    const CUvlModel& ma = a.Files()[static_cast<std::size_t>(fa)].model;
    const CUvlModel& mb = b.Files()[static_cast<std::size_t>(fb)].model;
    EXPECT_EQ(Canonical(a, fa, *ma.root), Canonical(b, fb, *mb.root));
    // Has to stop the function on a mismatch, because the loops below index the second list by
    // counts taken from the first.
    ASSERT_EQ(ma.constraints.size(), mb.constraints.size());
    // Constraints our rules hold come first on export, kept ones after.
    std::vector<const CUvlConstraint*> ordered;
    for (const CUvlConstraint& c : ma.constraints)
        if (IsBooleanOnly(c.expr))
            ordered.push_back(&c);
    // Walks the Boolean constraints in their original order. With A => B, x > 3, C in the
    // original, the written file holds A => B, C, x > 3, so k takes 0 and 1.
    std::size_t k = 0;
    for (const CUvlConstraint& c : ma.constraints) {
        if (!IsBooleanOnly(c.expr))
            continue;
        ExpectSameMeaning(a, fa, c.expr, b, fb, mb.constraints[k++].expr);
    }
    // The kept constraints start right after the Boolean ones, at index 2 in that example, and
    // must match character for character.
    std::size_t j = ordered.size();
    for (const CUvlConstraint& c : ma.constraints) {
        if (!IsBooleanOnly(c.expr)) {
            EXPECT_EQ(c.source, mb.constraints[j++].source);
        }
    }
}

TEST(UvlRoundTrip, UvlToDocumentToUvlKeepsTreeAttributesAndConstraints)
{
    if (!HasModelData())
        GTEST_SKIP() << "no model data";
    ScratchFolder scratch;
    const std::vector<std::filesystem::path> files = EveryDataModel(".uvl", scratch.Folder());
    int n = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        CUvlFileSet original;
        original.Load(path.string());
        CFMDoc doc;
        CInterchangeReport report;
        ImportUvl(path.string(), doc, report);
        // A numbered folder for each model keeps its main.uvl and the files written beside it
        // apart from those of other models.
        const std::filesystem::path folder = scratch.Folder() / std::to_string(n++);
        std::filesystem::create_directory(folder);
        const std::string out = (folder / "main.uvl").string();
        ExportUvl(doc, out, report);
        CUvlFileSet written;
        ASSERT_NO_THROW(written.Load(out));
        // Every file comes back, found by its tree (files may share a root
        // feature's name).
        ASSERT_EQ(original.Files().size(), written.Files().size());
        for (std::size_t i = 0; i < original.Files().size(); ++i) {
            const std::string tree = Canonical(original, static_cast<int>(i), *original.Files()[i].model.root);
            std::size_t j = 0;
            // The order of files may differ between the sets, so the first written file with the
            // same tree is taken. Reaching the end means no match, which the assertion below
            // catches before j is used.
            while (j < written.Files().size() &&
                   Canonical(written, static_cast<int>(j), *written.Files()[j].model.root) != tree)
                ++j;
            ASSERT_LT(j, written.Files().size()) << tree;
            ExpectSameFiles(original, static_cast<int>(i), written, static_cast<int>(j));
        }
    }
}

}  // namespace
