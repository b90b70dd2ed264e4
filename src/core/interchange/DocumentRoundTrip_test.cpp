/*
 * Writes documents as UVL or FeatureIDE files, reads them back and checks that the outline is the
 * same and the rules mean the same. A test either imports model data files or builds a small model
 * in memory, then hands the document to ExpectRoundTrip with an exporter and the matching
 * importer. Rules are compared by truth value and not by text, since ToRuleText may spell the same
 * meaning in another form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "core/document/FMDoc.h"
#include "core/interchange/Formula.h"
#include "core/interchange/featureide/FeatureIdeFormat.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/ModelData.h"
#include "core/testing/ModelOutline.h"
#include "core/testing/ScratchFolder.h"

namespace {

// A name is appended once for each place it stands in; the caller sorts the list and drops the
// repeats.
void CollectNames(const CFormula& f, std::vector<std::string>& names)
{
    if (f.op == CFormula::kVar)
        names.push_back(f.name);
    for (const CFormula& operand : f.operands)
        CollectNames(operand, names);
}

// Two rules of our language mean the same: equal under every assignment of
// their paths (a sample of them for a long rule).
void ExpectSameRule(const std::string& a, const std::string& b)
{
    const CFormula fa = ParseRuleText(a);
    const CFormula fb = ParseRuleText(b);
    std::vector<std::string> names;
    // Both rules feed one list, so a path that stands in one of them alone still gets a value and
    // index.at below finds it.
    CollectNames(fa, names);
    CollectNames(fb, names);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < names.size(); ++i)
        index[names[i]] = i;
    // Up to 10 names give at most 1024 assignments, and all are tried; from 11 names on, 512 drawn
    // ones are. The fixed seed draws the same ones in each run, so a failure can be repeated.
    const bool all = names.size() <= 10;
    std::mt19937_64 random(7);
    for (uint64_t round = 0; round < (all ? (1u << names.size()) : 512u); ++round) {
        // In a full run the round number is the assignment: with names A, B and C, round 5 is
        // binary 101, so A and C are true and B is false.
        const uint64_t bits = all ? round : random();
        // The remainder keeps the shift below the 64 bits; a 65th name would share the value of
        // the first.
        auto value = [&](const CFormula& v) { return ((bits >> (index.at(v.name) % 64)) & 1u) != 0; };
        ASSERT_EQ(EvaluateFormula(fa, value), EvaluateFormula(fb, value)) << a << " / " << b;
    }
}

// Concepts are matched by name, because the two documents hold different element objects.
void ExpectSameDocuments(CFMDoc& a, CFMDoc& b)
{
    EXPECT_EQ(ModelOutline(a), ModelOutline(b));
    for (CFMElement* c : a.GetConcepts()) {
        const std::vector<std::string> ra = RuleLines(a, c->Name());
        const std::vector<std::string> rb = RuleLines(b, c->Name());
        // A failed ASSERT leaves this function, so the loop below never indexes past the end of
        // rb.
        ASSERT_EQ(ra.size(), rb.size()) << c->Name();
        for (std::size_t i = 0; i < ra.size(); ++i)
            ExpectSameRule(ra[i], rb[i]);
    }
}

using Importer = void (*)(const std::string&, CFMDoc&, CInterchangeReport&);
using Exporter = void (*)(CFMDoc&, const std::string&, CInterchangeReport&);

// The document read back from what was written of it.
void ExpectRoundTrip(CFMDoc& doc, Exporter write, Importer read, const std::filesystem::path& file)
{
    CInterchangeReport report;
    write(doc, file.string(), report);
    CFMDoc back;
    read(file.string(), back, report);
    ExpectSameDocuments(doc, back);
}

TEST(DocumentRoundTrip, UvlKeepsEveryElementValueAndRuleOfEveryDataFile)
{
    if (!HasModelData())
        GTEST_SKIP() << "no model data";
    ScratchFolder scratch;
    int n = 0;
    for (const auto& path : EveryDataModel(".uvl", scratch.Folder())) {
        SCOPED_TRACE(path.string());
        CFMDoc doc;
        CInterchangeReport report;
        ImportUvl(path.string(), doc, report);
        // Each model gets a folder of its own (uvl0, uvl1, ...), so files written for one model do
        // not lie beside the next one's main.uvl.
        const std::filesystem::path folder = scratch.Folder() / ("uvl" + std::to_string(n++));
        std::filesystem::create_directory(folder);
        ExpectRoundTrip(doc, ExportUvl, ImportUvl, folder / "main.uvl");
    }
}

TEST(DocumentRoundTrip, FeatureIdeKeepsEveryElementValueAndRuleOfEveryDataFile)
{
    if (!HasModelData())
        GTEST_SKIP() << "no model data";
    ScratchFolder scratch;
    for (const auto& path : EveryDataModel(".xml", scratch.Folder())) {
        SCOPED_TRACE(path.string());
        CFMDoc doc;
        CInterchangeReport report;
        ImportFeatureIdeModel(path.string(), doc, report);
        // Each pass writes back.xml anew before reading it, so one name serves all models.
        ExpectRoundTrip(doc, ExportFeatureIdeModel, ImportFeatureIdeModel, scratch.Folder() / "back.xml");
    }
}

// Shapes of our model that neither format has a word for: groups of other
// cardinalities, a group within a group, values of every kind, a reference
// (for UVL, which has imports).
void BuildShapes(CFMDoc& doc, bool withReference)
{
    CFMFeature* wheel = withReference ? AddConcept(doc, "Wheel") : nullptr;
    if (wheel)
        AddFeature(doc, wheel, "Rim", CFMCardinality(1, 1));
    CFMFeature* car = AddConcept(doc, "Car");
    CFMGroup* some = AddGroup(doc, car, CFMCardinality(0, 3));
    CFMFeature* engine = AddFeature(doc, some, "Engine", CFMCardinality(0, 1));
    AddFeature(doc, some, "Radio", CFMCardinality(0, 1));
    // Engine is itself a member of the group above, which makes this the group within a group; it
    // asks for exactly two of its three features.
    CFMGroup* two = AddGroup(doc, engine, CFMCardinality(2, 2));
    AddFeature(doc, two, "Diesel", CFMCardinality(0, 1));
    AddFeature(doc, two, "Turbo", CFMCardinality(0, 1));
    AddFeature(doc, two, "Hybrid", CFMCardinality(0, 1));
    if (wheel)
        AddReference(doc, car, wheel, CFMCardinality(1, 1));
    AddFeature(doc, car, "Seats", CFMCardinality(1, 1));
    auto* cost = AddAIItem<CNumericAIItem>(doc, "Cost");
    auto* doors = AddAIItem<CIntegerAIItem>(doc, "Doors");
    auto* label = AddAIItem<CTextualAIItem>(doc, "Label");
    cost->CreateValue(engine)->SetDouble(1.5);
    doors->CreateValue(car)->SetInt(4);
    label->CreateValue(engine)->SetString("V8 engine");
    // The last rule has an implication inside a negation, the one place below the top level where
    // the rule grammar takes ">".
    AddConstraintSet(doc, "Car rules", car, "Diesel > !Hybrid\n!(Radio + Turbo)\n!(Engine > Radio) > Seats");
}

TEST(DocumentRoundTrip, UvlKeepsShapesItHasNoWordFor)
{
    ScratchFolder scratch;
    CFMDoc doc;
    BuildShapes(doc, true);
    ExpectRoundTrip(doc, ExportUvl, ImportUvl, scratch.Folder() / "car.uvl");
}

TEST(DocumentRoundTrip, FeatureIdeKeepsGroupsItHasNoWordForAsHelperFeatures)
{
    ScratchFolder scratch;
    CFMDoc doc;
    BuildShapes(doc, false);
    ExpectRoundTrip(doc, ExportFeatureIdeModel, ImportFeatureIdeModel, scratch.Folder() / "car.xml");
}

}  // namespace
