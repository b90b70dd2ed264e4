#include "framework/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

std::string Reason(const std::string& what, const std::string& path, int err)
{
    return "cannot " + what + " '" + path + "': " + std::strerror(err);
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

std::string ResolvedTarget(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec)
            return resolved.string();
    }
    return path;
}

mode_t ModeForNewFile(const std::string& target)
{
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += std::size_t(n);
    }
    return 0;
}

void SyncFolder(const std::string& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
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
        error = "cannot open '" + path + "': not a regular file";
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

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string target = ResolvedTarget(path);
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty())
        folder = ".";
    std::string temporary = (folder / ("." + std::filesystem::path(target).filename().string() + ".XXXXXX")).string();

    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.Get() < 0) {
        error = Reason("save", path, errno);
        return false;
    }
    auto fail = [&](int err) {
        ::unlink(temporary.c_str());
        error = Reason("save", path, err);
        return false;
    };
    if (int err = WriteAll(fd.Get(), bytes))
        return fail(err);
    if (::fchmod(fd.Get(), ModeForNewFile(target)) != 0 || ::fsync(fd.Get()) != 0)
        return fail(errno);
    if (int err = fd.Close())
        return fail(err);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(errno);
    SyncFolder(folder.string());
    return true;
}
