/*
 * Checks the FeatureIDE reader and writer against real models and small faulty files. The round
 * trip compares meaning rather than text: trees are brought to a canonical string, and rules are
 * compiled to terms and compared by their truth values. This lets a rule come back in another but
 * equivalent form. The import tests check that a bad file is refused at the right line and leaves
 * the document empty.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <random>

#include "core/document/FMDoc.h"
#include "core/interchange/featureide/FeatureIdeFormat.h"
#include "core/testing/ModelData.h"
#include "core/testing/ScratchFolder.h"

namespace {

// A feature tree as FeatureIDE means it: an <and> without children is a
// leaf, and "mandatory" counts only below an <and>.
std::string Canonical(pugi::xml_node n, bool belowAnd)
{
    std::string kind = n.name();
    // Child elements that are not features are set aside, or a leaf with a description would not
    // be seen as a leaf.
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : n.children())
        if (child.type() == pugi::node_element && std::string(child.name()) != "description" &&
            std::string(child.name()) != "attribute" && std::string(child.name()) != "graphics")
            children.push_back(child);
    if (children.empty())
        kind = "feature";
    // An <and> named A with one mandatory leaf B gives "and A(feature B mandatory();)". Below an
    // <alt> or <or> the same attribute is dropped, so a file that sets it there still compares
    // equal to one that does not.
    std::string text = kind + " " + n.attribute("name").value();
    if (belowAnd && n.attribute("mandatory").as_bool())
        text += " mandatory";
    for (const char* flag : {"abstract", "hidden"})
        if (n.attribute(flag).as_bool())
            text += std::string(" ") + flag;
    const std::string description = n.child_value("description");
    if (!description.empty())
        text += " '" + description + "'";
    text += "(";
    for (pugi::xml_node child : children)
        text += Canonical(child, kind == "and") + ";";
    return text + ")";
}

// A rule read once into a tree whose variables are numbers (in the order
// they first appear), so that it is evaluated under a thousand assignments
// without going through the XML and its names each time.
struct RuleTerm {
    enum Kind { kVar, kNot, kImp, kEq, kConj, kDisj, kAtMost1, kRule };
    // Also the kind of any element whose name is not in the table, so an unknown element is
    // evaluated like a <rule>.
    Kind kind = kRule;
    std::size_t var = 0;
    std::vector<RuleTerm> operands;
};

RuleTerm Compile(pugi::xml_node n, std::map<std::string, std::size_t>& vars)
{
    // std::less<> allows the look-up by string_view without making a string for each node.
    static const std::map<std::string, RuleTerm::Kind, std::less<>> kKinds = {
        {"var", RuleTerm::kVar},   {"not", RuleTerm::kNot},   {"imp", RuleTerm::kImp},         {"eq", RuleTerm::kEq},
        {"conj", RuleTerm::kConj}, {"disj", RuleTerm::kDisj}, {"atmost1", RuleTerm::kAtMost1},
    };
    RuleTerm term;
    const auto kind = kKinds.find(std::string_view(n.name()));
    term.kind = kind == kKinds.end() ? RuleTerm::kRule : kind->second;
    if (term.kind == RuleTerm::kVar) {
        // A new name gets the number of names seen before it; a known one keeps its number, as
        // emplace does not overwrite. The names A, B, A give 0, 1, 0.
        term.var = vars.emplace(n.child_value(), vars.size()).first->second;
        return term;
    }
    for (pugi::xml_node child : n.children())
        if (child.type() == pugi::node_element)
            term.operands.push_back(Compile(child, vars));
    return term;
}

// Variable i takes bit i % 64 of `bits`.
bool Evaluate(const RuleTerm& t, uint64_t bits)
{
    // Evaluates one operand under the same assignment; `count` uses it to tell how many operands
    // are true.
    auto operand = [&](std::size_t i) { return Evaluate(t.operands[i], bits); };
    auto count = [&] {
        std::size_t n = 0;
        for (std::size_t i = 0; i < t.operands.size(); ++i)
            n += operand(i);
        return n;
    };
    switch (t.kind) {
    case RuleTerm::kVar:
        // With bits = 2, variable 0 is false and variable 1 is true.
        return ((bits >> (t.var % 64)) & 1u) != 0;
    case RuleTerm::kNot:
        return !operand(0);
    case RuleTerm::kImp:
        return !operand(0) || operand(1);
    case RuleTerm::kEq:
        return operand(0) == operand(1);
    case RuleTerm::kConj:
        // Without operands this is true and the disjunction below is false, as is usual for empty
        // ones.
        return count() == t.operands.size();
    case RuleTerm::kDisj:
        return count() > 0;
    case RuleTerm::kAtMost1:
        return count() <= 1;
    case RuleTerm::kRule:
        break;
    }
    // A <rule> has the value of its single operand; with none or several it is false.
    return t.operands.size() == 1 && operand(0);
}

void ExpectSameRule(pugi::xml_node a, pugi::xml_node b)
{
    // Shared by both rules, so that a name has the same number in each. Both must be compiled
    // before the size is used below.
    std::map<std::string, std::size_t> vars;
    const RuleTerm ta = Compile(a, vars);
    const RuleTerm tb = Compile(b, vars);
    // Up to ten variables, every assignment is tried, at most 1024 of them. Beyond that 512 random
    // ones are a sample, not a proof.
    const bool all = vars.size() <= 10;
    // The fixed seed makes a failure come back on the next run.
    std::mt19937_64 random(3);
    for (uint64_t round = 0; round < (all ? (1u << vars.size()) : 512u); ++round) {
        const uint64_t bits = all ? round : random();
        ASSERT_EQ(Evaluate(ta, bits), Evaluate(tb, bits));
    }
}

pugi::xml_node ModelOf(const pugi::xml_document& xml)
{
    // The root's name may change on the way, since the writer picks it by the attribute items in
    // the document, so either is accepted.
    pugi::xml_node model = xml.child("featureModel");
    return model ? model : xml.child("extendedFeatureModel");
}

TEST(FeatureIdeRoundTrip, XmlToDocumentToXmlKeepsTreeAndRules)
{
    if (!HasModelData())
        GTEST_SKIP() << "no model data";
    ScratchFolder scratch;
    for (const auto& path : EveryDataModel(".xml", scratch.Folder())) {
        SCOPED_TRACE(path.string());
        CFMDoc doc;
        CInterchangeReport report;
        ImportFeatureIdeModel(path.string(), doc, report);
        const std::string out = (scratch.Folder() / "out.xml").string();
        ExportFeatureIdeModel(doc, out, report);
        pugi::xml_document original;
        pugi::xml_document written;
        ASSERT_TRUE(original.load_file(path.c_str()));
        ASSERT_TRUE(written.load_file(out.c_str()));
        const pugi::xml_node a = ModelOf(original);
        const pugi::xml_node b = ModelOf(written);
        EXPECT_EQ(
            Canonical(a.child("struct").find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }),
                      false),
            Canonical(b.child("struct").find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }),
                      false));
        // Rules are paired by position, so their number and order must survive too. The size is
        // asserted first because the loop indexes both lists.
        std::vector<pugi::xml_node> ra(a.child("constraints").children("rule").begin(),
                                       a.child("constraints").children("rule").end());
        std::vector<pugi::xml_node> rb(b.child("constraints").children("rule").begin(),
                                       b.child("constraints").children("rule").end());
        ASSERT_EQ(ra.size(), rb.size());
        for (std::size_t i = 0; i < ra.size(); ++i)
            ExpectSameRule(ra[i], rb[i]);
    }
}

// Small files as FeatureIDE writes them, each with a fault a reader must
// refuse, and the line it is on.
TEST(FeatureIdeImport, RefusesWhatIsNoModelWithItsLine)
{
    // In order: a tag closed by the wrong one, another kind of file, two root features (reported
    // at <struct>), a name used twice, a rule about an unknown feature, and an implication with
    // one operand.
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"<featureModel>\n<struct>\n<and name=\"A\">\n</struct>\n</featureModel>\n", 4},
        {"<configuration/>\n", 1},
        {"<featureModel>\n<struct>\n<feature name=\"A\"/>\n<feature name=\"B\"/>\n</struct>\n</featureModel>\n", 2},
        {"<featureModel>\n<struct>\n<and name=\"A\">\n<feature name=\"A\"/>\n</and>\n</struct>\n</featureModel>\n", 4},
        {"<featureModel>\n<struct>\n<feature name=\"A\"/>\n</struct>\n<constraints>\n<rule>\n<var>B</var>\n"
         "</rule>\n</constraints>\n</featureModel>\n",
         7},
        {"<featureModel>\n<struct>\n<feature name=\"A\"/>\n</struct>\n<constraints>\n<rule>\n<imp>\n<var>A</var>\n"
         "</imp>\n</rule>\n</constraints>\n</featureModel>\n",
         7},
    };
    ScratchFolder scratch;
    std::string deep = "<featureModel>\n<struct>\n";
    for (int i = 0; i < 5000; ++i)
        deep += "<and name=\"F" + std::to_string(i) + "\">";
    for (int i = 0; i < 5000; ++i)
        deep += "</and>";
    deep += "\n</struct>\n</featureModel>\n";
    std::vector<std::pair<std::string, int>> all = {{deep, 3}};
    for (const auto& c : cases)
        all.emplace_back(c.text, c.line);
    for (const auto& c : all) {
        // Cut to 200 characters, or the deep case would flood the output.
        SCOPED_TRACE(c.first.substr(0, 200));
        const std::string path = (scratch.Folder() / "bad.xml").string();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the import opens the file.
        std::ofstream(path) << c.first;
        CFMDoc doc;
        CInterchangeReport report;
        try {
            ImportFeatureIdeModel(path, doc, report);
            ADD_FAILURE() << "accepted";
        } catch (const CInterchangeError& e) {
            EXPECT_EQ(e.GetLine(), c.second) << e.what();
            // Works both ways: the deep file must be refused for its depth, and no other file may
            // be.
            EXPECT_EQ(c.first == deep, std::string(e.what()).find("nested too deeply") != std::string::npos);
        }
        // A refused file must leave no half-read concept behind.
        EXPECT_TRUE(doc.GetConcepts().empty());
    }
}

TEST(FeatureIdeImport, RecognisesItsFilesByTheirFirstElement)
{
    // A declaration and a comment may come before the element that decides.
    EXPECT_TRUE(LooksLikeFeatureIdeModel("<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<featureModel>"));
    EXPECT_TRUE(LooksLikeFeatureIdeModel("<extendedFeatureModel>"));
    // Being XML is not enough, as a configuration file starts the same way.
    EXPECT_FALSE(LooksLikeFeatureIdeModel("<?xml version=\"1.0\"?><configuration>"));
    EXPECT_FALSE(LooksLikeFeatureIdeModel("features\n\tA\n"));
}

}  // namespace
