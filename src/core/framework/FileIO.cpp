#include "core/framework/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>

#include "core/framework/MessageQuoting.h"
#include "core/framework/Progress.h"

namespace {

std::string Reason(const std::string& what, const std::string& path, int err)
{
    return "cannot " + what + " " + QuotedForMessage(path, kWholeText) + ": " + std::strerror(err);
}

// Closes on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now, so that a failing close is seen; returns errno or 0.
    int Close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

namespace fs = std::filesystem;

// Symbolic links on the way to a file, as many as the system follows itself.
constexpr int kMaxLinksFollowed = 40;

// Not an errno: the file system cannot make an unnamed file, or not give it
// a name, so the save goes the named way.
constexpr int kUnnamedUnsupported = -1;

// `path` with the symbolic links of its last part followed, also when the
// last link names a file that does not exist yet (which the save then makes).
// Returns errno, ELOOP for links that lead round in a loop.
int FollowLinks(const std::string& path, std::string& target)
{
    std::string current = path;
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return errno;
            target = current;
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = current;
            return 0;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(current, ec);
        if (ec)
            return ec.value();
        current = link.is_absolute() ? link.string() : (fs::path(current).parent_path() / link).string();
    }
    return ELOOP;
}

// What the new file takes over from the file it replaces.
struct Inherited {
    mode_t mode = 0;
    std::optional<std::pair<uid_t, gid_t>> owner;
};

Inherited ForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return Inherited{0666 & ~mask, std::nullopt};
}

// Root may write any file, so for root the mode bits decide: a file that
// nobody may write is not silently replaced. For anyone else the system
// decides, as it would for opening the file to write.
bool IsReadOnly(const std::string& target, const struct stat& info)
{
    if (::geteuid() == 0)
        return (info.st_mode & 0222) == 0;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Whether a save may replace what is at `target`, and what the new file
// takes over from it; `exists` says whether there is anything.
bool CheckTarget(const std::string& path, const std::string& target, Inherited& inherited, bool& exists,
                 std::string& error)
{
    struct stat info {};
    exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        error = Reason("save", path, errno);
        return false;
    }
    if (!exists) {
        inherited = ForNewFile();
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        error = QuotedForMessage(path, kWholeText) + " is not a regular file";
        return false;
    }
    if (IsReadOnly(target, info)) {
        error = QuotedForMessage(path, kWholeText) + " is read-only";
        return false;
    }
    inherited = Inherited{mode_t(info.st_mode & 07777), std::pair(info.st_uid, info.st_gid)};
    return true;
}

// In pieces, so that the user may stop a long write; ECANCELED then.
int WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    constexpr std::size_t kPiece = std::size_t(1) << 22;
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (ProgressCancelled(done, bytes.size()))
            return ECANCELED;
        const ssize_t n = ::write(fd, bytes.data() + done, std::min(bytes.size() - done, kPiece));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += std::size_t(n);
    }
    return 0;
}

// Writes the bytes, hands on owner and mode, and waits until the file is on
// disk. An owner the process may not give is left as it is; the owner goes
// first because changing it clears the set-id bits of the mode.
int Fill(int fd, const std::vector<uint8_t>& bytes, const Inherited& inherited)
{
    if (int err = WriteAll(fd, bytes))
        return err;
    if (inherited.owner && ::fchown(fd, inherited.owner->first, inherited.owner->second) != 0 && errno != EPERM)
        return errno;
    if (::fchmod(fd, inherited.mode) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}

// A name of fixed length, short enough beside any target name.
std::string TemporaryName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random(std::random_device{}());
    std::string name = ".tessel-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Gives the unnamed file `fd` the name `name` in `folder`; errno, EEXIST when
// the name is taken.
int LinkUnnamed(int fd, int folder, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    // Without /proc, only a process that may read any folder can link.
    return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Moves the complete file `temporary` over `name`, or takes it away again.
int Replace(int folder, const std::string& temporary, const std::string& name)
{
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0)
        return 0;
    const int err = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return err;
}

// A file that does not exist is linked in its place at once. Linking cannot
// replace a file, so an existing one is replaced by a rename from a
// temporary name, which exists only between the two calls.
int SaveUnnamed(int folder, const std::string& name, bool exists, const std::vector<uint8_t>& bytes,
                const Inherited& inherited)
{
    FileDescriptor fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.Get() < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? kUnnamedUnsupported : errno;
    if (int err = Fill(fd.Get(), bytes, inherited))
        return err;
    if (!exists) {
        const int err = LinkUnnamed(fd.Get(), folder, name);
        if (err != EEXIST)
            return err == 0 ? 0 : kUnnamedUnsupported;
    }
    for (;;) {
        const std::string temporary = TemporaryName();
        const int err = LinkUnnamed(fd.Get(), folder, temporary);
        if (err == EEXIST)
            continue;
        if (err)
            return kUnnamedUnsupported;
        return Replace(folder, temporary, name);
    }
}

int SaveNamed(int folder, const std::string& name, const std::vector<uint8_t>& bytes, const Inherited& inherited)
{
    std::string temporary;
    int opened = -1;
    do {
        temporary = TemporaryName();
        opened = ::openat(folder, temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    } while (opened < 0 && errno == EEXIST);
    FileDescriptor fd(opened);
    if (fd.Get() < 0)
        return errno;
    int err = Fill(fd.Get(), bytes, inherited);
    if (!err)
        err = fd.Close();
    if (err) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return err;
    }
    return Replace(folder, temporary, name);
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    // Not blocking on open: a named pipe would wait for a writer for ever.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        error = Reason("open", path, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        error = Reason("open", path, errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = Reason("open", path, EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot open " + QuotedForMessage(path, kWholeText) + ": not a regular file";
        return false;
    }
    bytes.reserve(std::size_t(info.st_size));
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Reason("read", path, errno);
            return false;
        }
        if (n == 0)
            return true;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error, SaveFile kind)
{
    std::string target;
    if (int err = FollowLinks(path, target)) {
        error = Reason("save", path, err);
        return false;
    }
    Inherited inherited;
    bool exists = false;
    if (!CheckTarget(path, target, inherited, exists, error))
        return false;
    const fs::path parent = fs::path(target).parent_path();
    const std::string name = fs::path(target).filename().string();
    FileDescriptor folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) {
        error = Reason("save", path, errno);
        return false;
    }
    int err =
        kind == SaveFile::Unnamed ? SaveUnnamed(folder.Get(), name, exists, bytes, inherited) : kUnnamedUnsupported;
    if (err == kUnnamedUnsupported)
        err = SaveNamed(folder.Get(), name, bytes, inherited);
    if (err == ECANCELED)
        throw COperationCancelled();
    if (err) {
        error = Reason("save", path, err);
        return false;
    }
    ::fsync(folder.Get());
    return true;
}
