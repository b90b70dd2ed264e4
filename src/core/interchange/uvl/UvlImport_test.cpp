#include <gtest/gtest.h>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelData.h"

namespace {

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
            ADD_FAILURE() << "accepted";
        } catch (const CInterchangeError& e) {
            EXPECT_EQ(e.GetLine(), c.line) << e.what();
        }
        EXPECT_TRUE(doc.GetConcepts().empty());
    }
}

}  // namespace
