/*
 * Feeds UVL text through ImportUvl into a CFMDoc and compares what comes out: the tree as outline
 * text, the constraints as rule lines, or the position carried by the thrown CInterchangeError.
 * Two tests walk a collection of model files and skip themselves when it is absent. The UvlText
 * fixture writes its own files to a scratch folder first, since the importer reads from disk. The
 * last test checks LooksLikeUvl on short strings alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelData.h"
#include "core/testing/ModelOutline.h"
#include "core/testing/ScratchFolder.h"

namespace {

// The choice goes by folder name within the path, so a file added under another folder joins the
// import test by itself.
std::vector<std::filesystem::path> AcceptedFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& path : ModelFiles("uvl-models", ".uvl"))
        if (path.string().find("/faulty/") == std::string::npos &&
            path.string().find("/conversion/") == std::string::npos)
            files.push_back(path);
    return files;
}

TEST(UvlImport, EveryFileOfTheCollectionImports)
{
    if (!HasModelData())
        GTEST_SKIP() << "no model data";
    for (const auto& path : AcceptedFiles()) {
        SCOPED_TRACE(path.string());
        // A document for each file; with a shared one, concepts of an earlier file would satisfy
        // the check for a non-empty result.
        CFMDoc doc;
        CInterchangeReport report;
        EXPECT_NO_THROW(ImportUvl(path.string(), doc, report));
        EXPECT_FALSE(doc.GetConcepts().empty());
    }
}

TEST(UvlImport, FaultyFilesAreRefusedWithTheirLine)
{
    if (!HasModelData())
        GTEST_SKIP() << "no model data";
    const struct {
        const char* file;
        int line;
    } cases[] = {
        {"illegalname.uvl", 4},          {"missingreference.uvl", 7}, {"same_feature_names.uvl", 22},
        {"wrong_attribute_name.uvl", 2}, {"wrongindent.uvl", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CFMDoc doc;
        CInterchangeReport report;
        const auto path = ModelDataFolder() / "uvl-models/test_resources/parsing/faulty" / c.file;
        try {
            ImportUvl(path.string(), doc, report);
            // Reached when ImportUvl returns normally. An exception of another type passes the
            // handler below and fails the test through the framework.
            ADD_FAILURE() << "accepted";
        } catch (const CInterchangeError& e) {
            EXPECT_EQ(e.GetLine(), c.line) << e.what();
        }
        EXPECT_TRUE(doc.GetConcepts().empty());
    }
}

// Reads `text` as the file main.uvl of a scratch folder, with `others`
// (name, text) beside it.
class UvlText : public ::testing::Test {
protected:
    void Read(const std::string& text, std::vector<std::pair<std::string, std::string>> others = {})
    {
        for (const auto& [name, body] : others)
            Write(name, body);
        Write("main.uvl", text);
        ImportUvl((scratch.Folder() / "main.uvl").string(), doc, report);
    }

    void Write(const std::string& name, const std::string& body)
    {
        // Binary mode keeps "\r\n" and "\n" as the test gives them. The temporary stream closes at
        // the end of the statement, so the file is complete before ImportUvl opens it.
        std::ofstream(scratch.Folder() / name, std::ios::binary) << body;
    }

    ScratchFolder scratch;
    CFMDoc doc;
    CInterchangeReport report;
};

TEST_F(UvlText, MapsTreeAttributesAndConstraints)
{
    Read(
        "features\n"
        "\tCar {Price 3, Eco, Label 'x'}\n"
        "\t\tmandatory\n"
        "\t\t\t\"Engine-1\" {Price 1.5}\n"
        "\t\toptional\n"
        "\t\t\tRadio cardinality [1..3]\n"
        "\t\tor\n"
        "\t\t\tA\n"
        "\t\t\tB\n"
        "\t\t[2..3]\n"
        "\t\t\tC\n"
        "\t\t\tD\n"
        "\t\t\tString E\n"
        "constraints\n"
        "\t\"Engine-1\" => Radio\n"
        "\tA <=> B\n"
        "\t(A => B) | !C\n"
        "\tCar.Price > 2\n");
    // Radio asks for [1..3], but its optional group lowers the minimum to 0. "Engine-1" becomes
    // "Engine 1" and keeps its first spelling as an attribute. The attributes of Car come out in a
    // different order from the one written.
    EXPECT_EQ(ModelOutline(doc),
              "Car [1..1] {Eco=1} {Label=x} {Price=3} {UVL constraints=Car.Price > 2}\n"
              "  Engine 1 [1..1] {Price=1.5} {UVL name=Engine-1}\n"
              "  Radio [0..3]\n"
              "  group[1..*] [1..*]\n"
              "    A [0..1]\n"
              "    B [0..1]\n"
              "  group[2..3] [2..3]\n"
              "    C [0..1]\n"
              "    D [0..1]\n"
              "    E [0..1] {UVL type=String}\n");
    // Equivalence and implication come out rewritten: "A => B" inside the disjunction becomes "!A
    // | B". "Car.Price > 2" has no line here; it stays as text on the root and accounts for the
    // one warning.
    EXPECT_EQ(RuleLines(doc, "Car"), (std::vector<std::string>{"Engine 1 > Radio", "!(A + B)", "(!A | B) | !C"}));
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("1 constraint(s) kept aside"), std::string::npos) << report.warnings[0];
}

// A group member marked as always there keeps its UVL cardinality as it
// stands; the flag on a cardinality from 0, and outside groups, is an
// attribute like any other.
TEST_F(UvlText, GivesAMemberMarkedAsAlwaysThereItsCardinality)
{
    Read(
        "features\n"
        "\tCar\n"
        "\t\tor\n"
        "\t\t\tA cardinality [2..5] {\"tessel:mandatory\"}\n"
        "\t\t\tB {\"tessel:mandatory\" true}\n"
        "\t\t\tC cardinality [0..4] {\"tessel:mandatory\"}\n"
        "\t\t\tE {\"tessel:mandatory\" false}\n"
        "\t\toptional\n"
        "\t\t\tD cardinality [1..3] {\"tessel:mandatory\"}\n");
    // A keeps [2..5] and loses the flag, and B, with no cardinality of its own, becomes [1..1]. C
    // starts at 0 and D is outside a group, so both keep the flag as an attribute. On E the value
    // false leaves a plain [0..1].
    EXPECT_EQ(ModelOutline(doc),
              "Car [1..1]\n"
              "  group[1..*] [1..*]\n"
              "    A [2..5]\n"
              "    B [1..1]\n"
              "    C [0..4] {tessel:mandatory=1}\n"
              "    E [0..1]\n"
              "  D [0..3] {tessel:mandatory=1}\n");
}

TEST_F(UvlText, ReadsSpacesCarriageReturnsAndCommentsAsTheLanguageDoes)
{
    Read(
        "// a model\r\nfeatures\r\n  Root /* the root */\r\n    optional\r\n\r\n      \"a b\"\r\n"
        "      // a comment alone\r\n      c\r\n");
    EXPECT_EQ(ModelOutline(doc), "Root [1..1]\n  a b [0..1]\n  c [0..1]\n");
}

TEST_F(UvlText, NamesImportedFeaturesByTheirPathThroughTheReference)
{
    Read(
        "imports\n\tsub as s\nfeatures\n\tTop\n\t\toptional\n\t\t\ts.Sub\n"
        "constraints\n\ts.Leaf => Top\n\ts.Sub\n",
        {{"sub.uvl", "features\n\tSub\n\t\toptional\n\t\t\tLeaf\n"}});
    // The imported tree stands beside Top as a root of its own, and the place where it is used
    // becomes a reference that keeps the alias s.
    EXPECT_EQ(ModelOutline(doc), "Sub [1..1]\n  Leaf [0..1]\nTop [1..1]\n  reference to Sub [0..1] {UVL name=s}\n");
    EXPECT_EQ(RuleLines(doc, "Top"), (std::vector<std::string>{"Top.Sub.Leaf > Top", "Sub"}));
}

TEST_F(UvlText, RefusesWhatTheLanguageDoesNotAllowWithLineAndColumn)
{
    // Columns count characters from 1, a tab as one, while indentation counts tabs in steps of 8.
    // In the third case the last line has width 26 between open depths 24 and 32, and its C is the
    // sixth character.
    const struct {
        const char* text;
        int line;
        int column;
    } cases[] = {
        {"features\n\tA\n\t\toptional\n\t\t\t\"B\n", 4, 4},
        {"features\n\tA\n\tB\n", 3, 2},
        {"features\n\t\tA\n\t\t\toptional\n\t\t\t\tB\n\t\t\t  C\n", 5, 6},
        {"features\n\tA\nconstraints\n\tA + 1\n", 4, 2},
        {"features\n\tA\nconstraints\n\tA & (A == 1\n", 4, 6},
        {"imports\n\tmissing\nfeatures\n\tA\n", 2, 2},
        {"features\n\tA\n\t\toptional\n\t\t\toptional\n", 4, 4},
        {"features\n\tA {x 1,}\n", 2, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CFMDoc fresh;
        Write("main.uvl", c.text);
        try {
            ImportUvl((scratch.Folder() / "main.uvl").string(), fresh, report);
            ADD_FAILURE() << "accepted";
        } catch (const CInterchangeError& e) {
            EXPECT_EQ(e.GetLine(), c.line) << e.what();
            EXPECT_EQ(e.GetColumn(), c.column) << e.what();
        }
        EXPECT_TRUE(fresh.GetConcepts().empty());
    }
}

// Nesting beyond the parser's bound is refused where it goes too deep, not
// read on until the stack runs out.
TEST_F(UvlText, RefusesNestingBeyondItsBound)
{
    // The brackets are balanced, so depth is the one thing to refuse.
    const std::string deep =
        "features\n\tA\nconstraints\n\t" + std::string(5000, '(') + "A" + std::string(5000, ')') + "\n";
    Write("main.uvl", deep);
    try {
        ImportUvl((scratch.Folder() / "main.uvl").string(), doc, report);
        ADD_FAILURE() << "accepted";
    } catch (const CInterchangeError& e) {
        EXPECT_EQ(e.GetLine(), 4);
        EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
    }
}

TEST(UvlSniffing, RecognisesUvlByItsFirstSection)
{
    EXPECT_TRUE(LooksLikeUvl("// comment\nnamespace x\n"));
    EXPECT_TRUE(LooksLikeUvl("\n\nfeatures\n\tA"));
    EXPECT_FALSE(LooksLikeUvl("<?xml version=\"1.0\"?>"));
    // The section word must end where it is expected to; a longer name that begins with it does
    // not count.
    EXPECT_FALSE(LooksLikeUvl("featuresX"));
}

}  // namespace
