/*
 * Saves real files into scratch folders and checks what the disk holds afterwards: contents, mode,
 * owner, inode and the names in the folder. The parameterised tests go through the fixture's Save,
 * which passes on the kind under test, so each runs once per SaveFile value. The refusals are a
 * table, every row of which builds its own target in a fresh folder. The kill test stands outside
 * the fixture, because what it checks holds for the unnamed kind alone; it forks a child that
 * saves until it is killed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/framework/FileIO.h"
#include "core/testing/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!'};

// Both ways of making the new file give the same results.
class WriteFileAtomicallyTest : public ::testing::TestWithParam<SaveFile> {
protected:
    // Clears the error first, so a message that a test sees comes from this save and not from an
    // earlier one in the same test.
    bool Save(const std::string& path, const std::vector<uint8_t>& bytes = kNew)
    {
        error.clear();
        return WriteFileAtomically(path, bytes, error, GetParam());
    }

    ScratchFolder scratch;
    std::string error;
};

INSTANTIATE_TEST_SUITE_P(BothKinds, WriteFileAtomicallyTest, ::testing::Values(SaveFile::Unnamed, SaveFile::Named),
                         [](const auto& info) { return info.param == SaveFile::Unnamed ? "Unnamed" : "Named"; });

// One row of the refusal table: `make` runs inside the row's own folder, and `message` is
// completed only afterwards, when the path is known.
struct Refusal {
    const char* name;
    // Makes what the save is pointed at; returns the path saved to.
    std::function<std::string(const ScratchFolder&)> make;
    std::string message;  // with the saved path for %
};

// Fills in the first '%' only, so a message needs exactly one: in "'%' is read-only" it is found
// at index 1 and the path takes its place. Without a '%' the position would be npos and replace
// would throw.
std::string WithPath(std::string message, const std::string& path)
{
    const auto at = message.find('%');
    return message.replace(at, 1, path);
}

// Every target is something the save must not replace, or cannot reach; each
// stays as it was, and no temporary file is left beside it.
TEST_P(WriteFileAtomicallyTest, RefusesWhatIsNotAWritableRegularFileAndLeavesItAsItWas)
{
    const Refusal refusals[] = {
        {"a named pipe",
         [](const ScratchFolder& s) {
             ::mkfifo(s.PathOf("pipe").c_str(), 0644);
             return s.PathOf("pipe");
         },
         "'%' is not a regular file"},
        {"a folder",
         [](const ScratchFolder& s) {
             fs::create_directory(s.PathOf("folder"));
             ScratchFolder::Write(s.PathOf("folder/inside"), kOld);
             return s.PathOf("folder");
         },
         "'%' is not a regular file"},
        {"a link to a named pipe",
         [](const ScratchFolder& s) {
             ::mkfifo(s.PathOf("pipe").c_str(), 0644);
             // The target is relative, so it counts from the link's own folder, not from the
             // working directory; the link to the locked file below uses an absolute path, which
             // covers the other form.
             fs::create_symlink("pipe", s.PathOf("link"));
             return s.PathOf("link");
         },
         "'%' is not a regular file"},
        {"a file nobody may write",
         [](const ScratchFolder& s) {
             // There is no skip for root here, so the refusal is expected even from a user whom
             // the mode bits alone would not stop.
             ScratchFolder::Write(s.PathOf("locked"), kOld);
             ::chmod(s.PathOf("locked").c_str(), 0444);
             return s.PathOf("locked");
         },
         "'%' is read-only"},
        {"a link to a file nobody may write",
         [](const ScratchFolder& s) {
             ScratchFolder::Write(s.PathOf("locked"), kOld);
             ::chmod(s.PathOf("locked").c_str(), 0400);
             fs::create_symlink(s.PathOf("locked"), s.PathOf("link"));
             return s.PathOf("link");
         },
         "'%' is read-only"},
        {"two links naming each other",
         [](const ScratchFolder& s) {
             // Following a leads to b and back to a, which ends in ELOOP; the expected message
             // carries the system's text for it.
             fs::create_symlink("b", s.PathOf("a"));
             fs::create_symlink("a", s.PathOf("b"));
             return s.PathOf("a");
         },
         "cannot save '%': Too many levels of symbolic links"},
        {"a link naming itself",
         [](const ScratchFolder& s) {
             fs::create_symlink("self", s.PathOf("self"));
             return s.PathOf("self");
         },
         "cannot save '%': Too many levels of symbolic links"},
        {"a file in a folder that does not exist", [](const ScratchFolder& s) { return s.PathOf("nowhere/file"); },
         "cannot save '%': No such file or directory"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // A new folder for every row lets the rows reuse names such as "pipe", "link" and
        // "locked".
        ScratchFolder place;
        const std::string path = r.make(place);
        const auto before = place.Entries();
        // Both records start zeroed, so for the path in the missing folder, where lstat fails
        // before and after, the mode and inode comparisons see 0 on each side.
        struct stat old {};
        // lstat looks at the link itself, so a link that had been replaced by a file would show up
        // as a changed mode.
        const bool existed = ::lstat(path.c_str(), &old) == 0;

        EXPECT_FALSE(Save(path));
        EXPECT_EQ(error, WithPath(r.message, path));
        EXPECT_EQ(place.Entries(), before);
        struct stat now {};
        ASSERT_EQ(::lstat(path.c_str(), &now) == 0, existed);
        EXPECT_EQ(now.st_mode, old.st_mode);
        // A new file renamed over the old one has another inode, so this catches a replacement
        // even if mode and contents agree.
        EXPECT_EQ(now.st_ino, old.st_ino);
        std::error_code ec;
        // This follows links, so the locked file behind a link is compared too. The error code
        // keeps the looping links from throwing.
        if (fs::is_regular_file(path, ec)) {
            EXPECT_EQ(ScratchFolder::Contents(path), kOld);
        }
    }
}

TEST_P(WriteFileAtomicallyTest, ADanglingLinkMakesTheFileItNames)
{
    const std::string link = scratch.PathOf("link");
    fs::create_symlink("made", link);

    ASSERT_TRUE(Save(link)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "made");
    EXPECT_EQ(ScratchFolder::Contents(scratch.PathOf("made")), kNew);
    EXPECT_THAT(scratch.Entries(), ElementsAre("link", "made"));
}

// The name is as long as a file name may be here, so a temporary name that
// is made longer than the target's could not exist.
TEST_P(WriteFileAtomicallyTest, AFileNameOf250CharactersIsSavedAndReplaced)
{
    // Linux file systems commonly allow 255 bytes, so adding more than 5 characters to this name
    // would fail.
    const std::string name(250, 'n');
    const std::string path = scratch.PathOf(name);

    // The first save makes the file and the second replaces it, so both ways to the long name are
    // taken.
    ASSERT_TRUE(Save(path, kOld)) << error;
    ASSERT_TRUE(Save(path)) << error;
    EXPECT_EQ(ScratchFolder::Contents(path), kNew);
    EXPECT_THAT(scratch.Entries(), ElementsAre(name));
}

// Root may give the new file any owner; the replaced file's owner, group and
// mode (set-id bits too) are kept.
TEST_P(WriteFileAtomicallyTest, ReplacingKeepsTheOwnerGroupAndModeOfTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner";
    const std::string path = scratch.PathOf("theirs");
    ScratchFolder::Write(path, kOld);
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    // The mode is set after the owner, since chown can clear set-id bits.
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);

    ASSERT_TRUE(Save(path)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    // The mask drops the file type and keeps the set-id and permission bits; 02640 is set-group-ID
    // with rw-r-----.
    EXPECT_EQ(info.st_mode & 07777, 02640u);
    EXPECT_EQ(ScratchFolder::Contents(path), kNew);
    EXPECT_THAT(scratch.Entries(), ElementsAre("theirs"));
}

// Finds out by trying: O_TMPFILE takes the folder, not a file name, and the nameless file vanishes
// when its descriptor is closed.
bool MakesUnnamedFiles(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A process killed while it saves leaves only complete files under their
// own names: the unnamed file has no name before it is complete.
TEST(WriteFileAtomically, AKilledSaveLeavesNoTemporaryFile)
{
    ScratchFolder scratch;
    if (!MakesUnnamedFiles(scratch.Folder()))
        GTEST_SKIP() << "the file system here makes no unnamed files";
    // 8 MiB a file makes it likely that the kill lands in the middle of a write.
    const std::vector<uint8_t> big(8 << 20, 0x5A);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        // Each round saves to a name not used before, f0, f1 and so on, so no save here replaces a
        // file. A failed save leaves through _exit, which runs no destructors or exit handlers in
        // the forked copy of the test process.
        for (int i = 0;; ++i)
            if (!WriteFileAtomically(scratch.PathOf("f" + std::to_string(i)), big, error))
                ::_exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Killing a child that has already exited but is not yet waited for still succeeds, so only
    // the status tells a child that was stopped in its loop from one whose save failed.
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto entries = scratch.Entries();
    // At least one save must have finished within the 300 ms, or the checks below would pass
    // without looking at anything.
    ASSERT_FALSE(entries.empty());
    for (const std::string& name : entries) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name[0], 'f');
        EXPECT_EQ(fs::file_size(scratch.Folder() / name), big.size());
    }
}

}  // namespace
