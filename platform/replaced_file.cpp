#include "platform/replaced_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/interrupt_cleanup.h"

namespace Rozideve {

namespace {

// Symbolic links a path may pass through before we give up, as the kernel does.
constexpr int kMaxLinkHops = 40;

// The temporary name repeats the output's name so a leftover from a crash can
// be recognised, but must still fit NAME_MAX with its dot and suffix.
constexpr size_t kMaxNameInTempName = 200;

constexpr int kTempNameAttempts = 100;

// Written data is sent on towards the disk in steps of this size.
constexpr uint64_t kFlushStep = uint64_t{1} << 20;

struct SplitName {
    std::string folder;  // without trailing slash, "." for a bare name
    std::string name;
};

SplitName Split(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    if (slash == 0) return {"/", path.substr(1)};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Where ResolveTarget stopped: `error` (or a `reason` of its own) and the
// path it failed on.
struct Unresolved {
    int error = 0;
    std::string reason;
    std::string path;
};

// Whether a link in `folder` that belongs to `linkOwner` may be followed, as
// the kernel's protected_symlinks allows it: in a sticky folder everyone may
// write in, only a link of our own or of the folder's owner, since anyone
// could have planted any other there to make us overwrite a file of their
// choosing. We resolve the output's links ourselves, so the kernel's check
// would never see them.
bool MayFollowLink(const std::string& folder, uid_t linkOwner)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return true;  // then the rest of the lookup fails anyway
    const bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
    return !shared || linkOwner == geteuid() || linkOwner == st.st_uid;
}

// Follows symbolic links in the last component, so that the file replaced is
// the one that opening `path` for writing would reach. A dangling link is
// refused rather than followed to create a file wherever it points. False
// with `unresolved` filled in when a step failed.
bool ResolveTarget(const std::string& path, std::string& target, Unresolved& unresolved)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT && hop > 0) {
                unresolved.reason = "Symbolic link to a file that does not exist (" + current + ")";
                unresolved.path = path;
                return false;
            }
            unresolved.path = current;
            if (errno != ENOENT) {
                unresolved.error = errno;
                return false;
            }
            target = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        if (!MayFollowLink(Split(current).folder, st.st_uid)) {
            unresolved.reason =
                "Symbolic link of another user in a folder that everyone may write in: not followed";
            unresolved.path = current;
            return false;
        }
        char buffer[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) {
            unresolved.path = current;
            unresolved.error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string link(buffer, static_cast<size_t>(n));
        current = link[0] == '/' ? link : Join(Split(current).folder, link);
    }
    unresolved.path = path;
    unresolved.error = ELOOP;
    return false;
}

// Errors of looking a path up that concern a folder on the way rather than
// the file itself: a folder missing, not searchable, or a file in its place.
bool ConcernsFolder(int error)
{
    return error == ENOENT || error == EACCES || error == ENOTDIR;
}

uint64_t RandomBits()
{
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
    // Uniqueness rests on O_EXCL; this only has to vary between attempts.
    static uint64_t counter = 0;
    bits = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<uint64_t>(getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
    return bits;
}

// The process's umask when it started, before any thread could change it for
// a moment: for a system without /proc, where it cannot be read otherwise.
const mode_t kUmaskAtStart = [] {
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}();

// The umask now. umask(2) can only read it by setting it, which would race
// with files other threads create meanwhile; /proc/self/status shows it
// (since Linux 4.7) without changing it.
mode_t CurrentUmask()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return kUmaskAtStart;
    char line[256];
    mode_t mask = kUmaskAtStart;
    while (std::fgets(line, sizeof line, status)) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value) & 0777;
            break;
        }
    }
    std::fclose(status);
    return mask;
}

// Like mkstemp: mode 0600 while it is written, so that no one else can read
// a private table through it; Commit gives it its final mode just before the
// rename. The file is registered for removal on an interruption as it is
// created (its slot in `registered`, -1 when it could not be); -1 with
// errno set when no name could be created.
int CreateTempFile(const SplitName& output, std::string& tempPath, int& registered)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Built by appending: GCC 12 at -O3 misreads "." + substr(...) as an overlapping copy.
    std::string leaf = ".";
    leaf.append(output.name, 0, kMaxNameInTempName);
    leaf.push_back('.');
    const std::string stem = Join(output.folder, leaf);
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        uint64_t bits = RandomBits();
        std::string candidate = stem;
        for (int i = 0; i < 6; ++i) {
            candidate += alphabet[bits % 62];
            bits /= 62;
        }
        const int claimed = Platform::ClaimTemporaryFile(candidate.c_str());
        const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int openError = errno;
        if (claimed >= 0) Platform::SettleTemporaryFile(claimed, fd >= 0);
        if (fd >= 0) {
            tempPath = candidate;
            registered = claimed;
            return fd;
        }
        errno = openError;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Gives the temporary file `fd` the attributes of the file it replaces, and
// returns the mode to give it with them: `mode`, the replaced file's, unless
// an ACL could not be kept.
mode_t KeepAttributes(int fd, const std::vector<Platform::ExtendedAttribute>& attributes, mode_t mode)
{
    bool aclKept = false;
    for (const auto& attribute : attributes) {
        if (fsetxattr(fd, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0) == 0) {
            aclKept = aclKept || attribute.name == Platform::kAccessAcl;
            continue;
        }
        // Without its ACL the file would give the owning group what the ACL's
        // mask gave everyone it names: the group gets only its own entry's
        // bits, and the users and groups the ACL named are shut out. Any
        // other attribute that cannot be set (a security.* or trusted.* one
        // we lack the privilege for, one the file system does not take) is
        // lost: nothing replaces it, but the mode bits stay the earlier
        // file's, so the file is no more open than it was by them.
        if (attribute.name == Platform::kAccessAcl) mode = Platform::ModeWithoutAcl(attribute.value, mode);
    }
    if (!aclKept && fremovexattr(fd, Platform::kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP) {
        // The temporary file took the folder's default ACL as it was created,
        // and the mode's group bits would become its mask, letting in users
        // the earlier file did not: without the group bits none of them is.
        mode &= ~mode_t{0070};
    }
    return mode;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The file is in place whether or not this succeeds; it only hastens the
    // rename reaching the disk.
    fsync(fd);
    close(fd);
}

}  // namespace

ReplacedFile::~ReplacedFile()
{
    Discard();
}

ReplacedFile::ReplacedFile(ReplacedFile&& other) noexcept
{
    *this = std::move(other);
}

ReplacedFile& ReplacedFile::operator=(ReplacedFile&& other) noexcept
{
    if (this == &other) return *this;
    Discard();
    file = std::exchange(other.file, nullptr);
    targetPath = std::move(other.targetPath);
    tempPath = std::exchange(other.tempPath, std::string());
    tempSlot = std::exchange(other.tempSlot, -1);
    flushStarted = other.flushStarted;
    finalMode = other.finalMode;
    finished = std::exchange(other.finished, false);
    unnamed = std::exchange(other.unnamed, false);
    stream = std::exchange(other.stream, false);
    replacing = std::exchange(other.replacing, false);
    keptAttributes = std::move(other.keptAttributes);
    failure = std::move(other.failure);
    return *this;
}

bool ReplacedFile::Resolve(const std::string& path, std::string& target, struct stat& existing, bool& exists)
{
    Discard();
    failure = StorageFailure();
    targetPath.clear();
    if (path.empty()) {
        Fail(ENOENT, path, false);
        return false;
    }
    Unresolved unresolved;
    if (!ResolveTarget(path, target, unresolved)) {
        if (unresolved.error == 0) {
            Fail(unresolved.reason, unresolved.path);
        } else {
            const bool inFolder = ConcernsFolder(unresolved.error);
            Fail(unresolved.error, inFolder ? Split(unresolved.path).folder : unresolved.path, inFolder);
        }
        return false;
    }
    const SplitName output = Split(target);
    if (output.name.empty() || output.name == "." || output.name == "..") {
        Fail(EISDIR, target, false);
        return false;
    }

    // A rename would happily replace a device node or an empty directory;
    // only a regular file may be replaced, and only one we could write.
    exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            Fail(EISDIR, target, false);
            return false;
        }
        if (!S_ISREG(existing.st_mode)) {
            Fail("Not a regular file", target);
            return false;
        }
        if (access(target.c_str(), W_OK) != 0) {
            Fail(errno, target, false);
            return false;
        }
    } else if (errno != ENOENT) {
        const int error = errno;
        Fail(error, ConcernsFolder(error) ? output.folder : target, ConcernsFolder(error));
        return false;
    }

    return true;
}

bool ReplacedFile::Check(const std::string& path)
{
    std::string target;
    struct stat existing;
    bool exists = false;
    if (!Resolve(path, target, existing, exists)) return false;
    // What creating the temporary file there needs: a folder we may write in.
    const std::string folder = Split(target).folder;
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        Fail(errno, folder, true);
        return false;
    }
    return true;
}

bool ReplacedFile::Create(const std::string& path)
{
    std::string target;
    struct stat existing;
    bool exists = false;
    if (!Resolve(path, target, existing, exists)) return false;
    const SplitName output = Split(target);

    const int fd = CreateTempFile(output, tempPath, tempSlot);
    if (fd < 0) {
        Fail(errno, output.folder, true);
        return false;
    }
    // Replacing a file must not widen who may read it. The owner is kept
    // where we may (only root can give a file away), else its group if we
    // are in it, so that the group bits go to the same group; the mode, ACL
    // and attributes are kept too, but set only once the bytes are on the
    // disk (Commit). A new file gets what a plain creation would give it.
    if (exists && fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        const bool groupKept = fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
        (void)groupKept;
    }
    replacing = exists;
    keptAttributes.clear();
    if (exists) {
        finalMode = existing.st_mode & 07777;
        keptAttributes = Platform::ReadAttributes(target);
    } else if (const auto defaultAcl = Platform::ReadAttribute(output.folder, Platform::kDefaultAcl);
               defaultAcl && Platform::ModeUnderDefaultAcl(*defaultAcl, 0666)) {
        // A folder with a default ACL has its new files take it, and the
        // umask plays no part: the temporary file took the ACL's entries as
        // it was created, private while written, and gets here the mode
        // bits that a plain open(2) with 0666 would have given it.
        finalMode = *Platform::ModeUnderDefaultAcl(*defaultAcl, 0666);
    } else {
        finalMode = 0666 & ~CurrentUmask();
    }
    file = fdopen(fd, "w+b");
    if (!file) {
        Fail(errno, target, false);
        close(fd);
        RemoveTempFile();
        return false;
    }
    targetPath = target;
    flushStarted = 0;
    return true;
}

void ReplacedFile::Written(uint64_t bytes)
{
    if (!file || unnamed || stream || bytes - flushStarted < kFlushStep) return;
    // Only what reached the kernel can be sent on; the rest follows at Commit.
    fflush(file);
    sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
    flushStarted = bytes;
}

bool ReplacedFile::Finish()
{
    if (!file) return false;
    // The file must be on disk before its name is, or a crash could leave an
    // empty file where the earlier one was.
    bool ok = true;
    const auto step = [&](bool succeeded) {
        if (!succeeded) Fail(errno ? errno : EIO, targetPath, false);
        ok = ok && succeeded;
    };
    errno = 0;
    step(fflush(file) == 0);
    errno = 0;
    step(!ferror(file));
    if (stream) {
        // What was written is gone on; there is nothing to put in place.
        errno = 0;
        step(fclose(file) == 0);
        file = nullptr;
        stream = false;
        return ok;
    }
    if (unnamed) {
        // Read back at once and gone with the process: nothing to sync.
        if (!ok) Discard();
        finished = ok;
        return ok;
    }
    errno = 0;
    step(fsync(fileno(file)) == 0);
    // Readable as the replaced file was, to whom its ACL names too, only now
    // that nothing is left to write: the rename follows.
    if (ok) {
        const mode_t mode = replacing ? KeepAttributes(fileno(file), keptAttributes, finalMode) : finalMode;
        errno = 0;
        step(fchmod(fileno(file), mode) == 0);
    }
    errno = 0;
    step(fclose(file) == 0);
    file = nullptr;
    if (!ok) {
        RemoveTempFile();
        return false;
    }
    finished = true;
    return true;
}

bool ReplacedFile::Commit()
{
    if (stream) return Finish();
    if (unnamed) {
        Discard();
        return false;
    }
    if (file && !Finish()) return false;
    if (!finished) return false;
    finished = false;
    // A signal that came meanwhile ends the program before any file is
    // replaced (unless the renames of a whole set are under way).
    Platform::WaitIfEnding();
    if (rename(tempPath.c_str(), targetPath.c_str()) != 0) {
        // Replacing a name is a change to the folder, which may forbid it.
        const int error = errno;
        Fail(error, error == EACCES ? Split(targetPath).folder : targetPath, error == EACCES);
        RemoveTempFile();
        return false;
    }
    if (tempSlot >= 0) Platform::ForgetTemporaryFile(tempSlot);
    tempSlot = -1;
    tempPath.clear();
    SyncFolder(Split(targetPath).folder);
    return true;
}

bool ReplacedFile::CreateUnnamed()
{
    Discard();
    failure = StorageFailure();
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
    targetPath = "The temporary copy in ";
    targetPath += folder;
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && errno != ENOENT && errno != EACCES && errno != ENOTDIR) {
        // A file system without unnamed files: a named one, its name removed
        // at once; the interrupt cleanup covers the moment between.
        fd = CreateTempFile({folder, "rozideve"}, tempPath, tempSlot);
        const int createError = errno;
        if (fd >= 0) RemoveTempFile();
        errno = createError;
    }
    if (fd < 0) {
        Fail(errno, folder, true);
        return false;
    }
    file = fdopen(fd, "w+b");
    if (!file) {
        Fail(errno, folder, true);
        close(fd);
        return false;
    }
    unnamed = true;
    flushStarted = 0;
    return true;
}

bool ReplacedFile::CreateOnStream(int fd, const std::string& shownAs)
{
    Discard();
    failure = StorageFailure();
    targetPath = shownAs;
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) {
        Fail(errno, shownAs, false);
        return false;
    }
    file = fdopen(copy, "wb");
    if (!file) {
        Fail(errno, shownAs, false);
        close(copy);
        return false;
    }
    stream = true;
    flushStarted = 0;
    return true;
}

bool ReplacedFile::CopyTo(int fd, const std::string& shownAs)
{
    if (!file || !unnamed || !finished) return false;
    const int source = fileno(file);
    if (lseek(source, 0, SEEK_SET) != 0) {
        Fail(errno, targetPath, false);
        return false;
    }
    std::vector<char> buffer(size_t{1} << 16);
    for (;;) {
        const ssize_t n = read(source, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(errno, targetPath, false);
            return false;
        }
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(fd, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                Fail(w < 0 ? errno : EIO, shownAs, false);
                return false;
            }
            done += w;
        }
    }
}

void ReplacedFile::Discard()
{
    finished = false;
    unnamed = false;
    stream = false;
    if (file) {
        fclose(file);
        file = nullptr;
    }
    if (!tempPath.empty() || tempSlot >= 0) RemoveTempFile();
}

void ReplacedFile::RemoveTempFile()
{
    unlink(tempPath.c_str());
    if (tempSlot >= 0) Platform::ForgetTemporaryFile(tempSlot);
    tempSlot = -1;
    tempPath.clear();
}

void ReplacedFile::Fail(int error, const std::string& path, bool inFolder)
{
    if (!failure.reason.empty()) return;
    failure.error = error;
    failure.reason = std::strerror(error);
    failure.path = path;
    failure.inFolder = inFolder;
}

void ReplacedFile::Fail(const std::string& reason, const std::string& path)
{
    if (!failure.reason.empty()) return;
    failure.error = 0;
    failure.reason = reason;
    failure.path = path;
    failure.inFolder = false;
}

}  // namespace Rozideve
