// Long work that the user stops (COperationCancelled, core/framework/Progress)
// at any of the moments it asks: every reading and writing of the format
// table, the save and the checks leave the files and the documents as they
// were, and nothing half-made behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/constraints/ConstraintChecker.h"
#include "core/document/FMDoc.h"
#include "core/framework/FileIO.h"
#include "core/framework/Progress.h"
#include "core/interchange/ModelFormats.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/ScratchFolder.h"

namespace {

// Stops the work at its ask number `stopAt` (from 0); -1 never stops it.
class CStoppingProgress : public IProgress {
public:
    explicit CStoppingProgress(int stopAt) : m_stopAt(stopAt) {}
    void SetDone(std::size_t done, std::size_t total) override
    {
        if (total != 0) {
            EXPECT_LE(done, total);
        }
    }
    bool Cancelled() override { return m_asks++ == m_stopAt; }
    int Asks() const { return m_asks; }

private:
    int m_stopAt;
    int m_asks = 0;
};

// Runs `work` once to the end, then stopped at each of the asks that run
// made, with `unchanged` checking after each stop.
void StopAtEveryAsk(const std::function<void()>& work, const std::function<void()>& unchanged)
{
    CStoppingProgress counting(-1);
    {
        const CProgressScope scope(counting);
        work();
    }
    ASSERT_GT(counting.Asks(), 0);
    for (int stopAt = 0; stopAt < counting.Asks(); ++stopAt) {
        CStoppingProgress stopping(stopAt);
        const CProgressScope scope(stopping);
        EXPECT_THROW(work(), COperationCancelled) << "stopped at ask " << stopAt;
        unchanged();
    }
}

// A concept of many features, a set of many rules: long enough that every
// loop asks, most of them several times.
void BuildLargeModel(CFMDoc& doc)
{
    constexpr int kFeatures = 9000;
    constexpr int kRules = 5000;
    CFMFeature* root = AddConcept(doc, "Root");
    for (int i = 0; i < kFeatures; ++i)
        AddFeature(doc, root, "F" + std::to_string(i));
    std::string rules;
    for (int i = 0; i < kRules; ++i)
        rules += "F" + std::to_string(i) + " & F" + std::to_string(i + 1) + "\n";
    AddConstraintSet(doc, "Rules", root, rules);
}

class CancelledWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildLargeModel(doc);
        before = doc.SaveToBytes();
        ScratchFolder::Write(target, oldFile);
    }

    void ExpectNothingChanged()
    {
        EXPECT_EQ(ScratchFolder::Contents(target), oldFile);
        EXPECT_EQ(ScratchFolder::Entries(folder.Folder()), (std::vector<std::string>{"count", "target"}));
        EXPECT_EQ(doc.SaveToBytes(), before);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), "");
    }

    ScratchFolder folder;
    const std::string target = folder.PathOf("target");
    const std::string count = folder.PathOf("count");
    const std::vector<uint8_t> oldFile{'o', 'l', 'd'};
    CFMDoc doc;
    std::vector<uint8_t> before;
};

// The first run writes "count", the stopped ones the old file "target".
TEST_F(CancelledWorkTest, AStoppedSaveKeepsTheOldFileAndTheModifiedDocument)
{
    std::string path = count;
    StopAtEveryAsk(
        [&] {
            const std::string into = path;
            path = target;
            ASSERT_TRUE(doc.OnSaveDocument(into));
            doc.SetPathName("");
            doc.SetModifiedFlag(true);
        },
        [&] { ExpectNothingChanged(); });
}

// Both kinds of new file: neither stays when the write is stopped.
TEST_F(CancelledWorkTest, AStoppedWriteLeavesNoNewFile)
{
    for (const SaveFile kind : {SaveFile::Unnamed, SaveFile::Named}) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(count, before, error, kind));
        CStoppingProgress stopping(0);
        const CProgressScope scope(stopping);
        EXPECT_THROW(WriteFileAtomically(target, before, error, kind), COperationCancelled);
        ExpectNothingChanged();
    }
}

TEST_F(CancelledWorkTest, AStoppedExportWritesNothingInEveryFormat)
{
    for (const CModelFormat& format : ModelFormats()) {
        SCOPED_TRACE(std::string(format.name));
        std::string path = count;
        StopAtEveryAsk(
            [&] {
                CInterchangeReport report;
                const std::string into = path;
                path = target;
                format.exportTo(doc, into, report);
            },
            [&] { ExpectNothingChanged(); });
    }
}

TEST_F(CancelledWorkTest, AStoppedImportLeavesTheDocumentEmptyInEveryFormat)
{
    for (const CModelFormat& format : ModelFormats()) {
        if (!format.import)
            continue;
        SCOPED_TRACE(std::string(format.name));
        CInterchangeReport written;
        format.exportTo(doc, count, written);
        CFMDoc read;
        StopAtEveryAsk(
            [&] {
                CInterchangeReport report;
                ImportModel(count, read, report, &format);
            },
            [&] {
                EXPECT_TRUE(read.GetConcepts().empty());
                EXPECT_TRUE(read.GetConstraintSets().empty());
                EXPECT_TRUE(read.GetAIItems().empty());
            });
        // What was read is whole when nothing stops it.
        ImportModel(count, read, written, &format);
        EXPECT_EQ(read.GetConcepts().size(), 1u);
    }
}

class CCountingSink : public CReportSink {
public:
    void AppendLine(const std::string&) override { ++lines; }
    std::size_t lines = 0;
};

TEST_F(CancelledWorkTest, AStoppedCheckLeavesTheDocumentAsItWas)
{
    CCountingSink sink;
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    checker.SetConstraintSet(doc.GetConstraintSets().front());
    StopAtEveryAsk([&] { checker.RunSyntaxCheck(); }, [&] { EXPECT_EQ(doc.SaveToBytes(), before); });
}

}  // namespace
