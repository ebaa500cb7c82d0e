#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct TAtomicFile::TState {
    std::string Target;
    std::string Temp; // empty when writing straight into the target
    int Fd = -1;
    int Error = 0;
    bool Done = false;

    void Fail(int error)
    {
        if (Error == 0)
            Error = error;
    }
};

namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is followed, so the file it points to is replaced and the link stays.
std::string Resolved(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string result(real);
    std::free(real);
    return result;
}

// Opens a new file next to target under a name of its own; the mode goes through the umask.
int OpenTemporary(const std::string& target, mode_t mode, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    const std::string stem = FolderOf(target) + "/." + NameOf(target) + '.' + std::to_string(::getpid()) + '.';
    for (int tries = 0; tries < 100; ++tries) {
        name = stem + std::to_string(counter++) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

TAtomicFile::TAtomicFile(const std::string& path) : F(std::make_unique<TState>())
{
    F->Target = path;
    struct stat info {};
    mode_t mode = 0666;
    bool existing = false;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            F->Fail(EISDIR);
            return;
        }
        if (!S_ISREG(info.st_mode)) {
            F->Fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (F->Fd < 0)
                F->Fail(errno);
            return;
        }
        F->Target = Resolved(path);
        mode = info.st_mode & 07777;
        existing = true;
    }
    F->Fd = OpenTemporary(F->Target, mode, F->Temp);
    if (F->Fd < 0) {
        F->Fail(errno);
        F->Temp.clear();
        return;
    }
    // The replacement keeps the old file's permissions, which the umask may have narrowed.
    if (existing)
        ::fchmod(F->Fd, mode);
}

TAtomicFile::~TAtomicFile()
{
    if (!F->Done)
        Discard();
}

bool TAtomicFile::Write(std::string_view bytes)
{
    while (F->Error == 0 && !bytes.empty()) {
        const ssize_t written = ::write(F->Fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            F->Fail(written < 0 ? errno : EIO);
        else
            bytes.remove_prefix(static_cast<size_t>(written));
    }
    return F->Error == 0;
}

bool TAtomicFile::Commit()
{
    if (F->Error != 0 || F->Done) {
        Discard();
        return false;
    }
    // Flushed to the disk before the rename, so a crash leaves the old file or the new one.
    if (!F->Temp.empty() && ::fsync(F->Fd) != 0)
        F->Fail(errno);
    if (::close(F->Fd) != 0)
        F->Fail(errno);
    F->Fd = -1;
    if (F->Error == 0 && !F->Temp.empty() && ::rename(F->Temp.c_str(), F->Target.c_str()) != 0)
        F->Fail(errno);
    if (F->Error != 0) {
        Discard();
        return false;
    }
    F->Done = true;
    return true;
}

void TAtomicFile::Discard()
{
    if (F->Fd >= 0)
        ::close(F->Fd);
    F->Fd = -1;
    if (!F->Temp.empty())
        ::unlink(F->Temp.c_str());
    F->Temp.clear();
    F->Done = true;
}

int TAtomicFile::Error() const { return F->Error; }
