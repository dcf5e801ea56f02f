#include "xls/model/storage_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/gsf_library.h"
#include "platform/interrupt_cleanup.h"

namespace Rozideve {

namespace {

// Symbolic links a path may pass through before we give up, as the kernel does.
constexpr int kMaxLinkHops = 40;

// The temporary name repeats the output's name so a leftover from a crash can
// be recognised, but must still fit NAME_MAX with its dot and suffix.
constexpr size_t kMaxNameInTempName = 200;

constexpr int kTempNameAttempts = 100;

constexpr char kStreamName[] = "Workbook";

constexpr size_t kFlushStep = size_t{1} << 20;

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

// Follows symbolic links in the last component, so that the file replaced is
// the one that opening `path` for writing would reach. A dangling link yields
// the path of the file it would create. 0, or the error of the step that
// failed with the path it failed on in `failedAt`.
int ResolveTarget(const std::string& path, std::string& target, std::string& failedAt)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0) {
            failedAt = current;
            if (errno != ENOENT) return errno;
            target = current;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = current;
            return 0;
        }
        char buffer[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) {
            failedAt = current;
            return n < 0 ? errno : ENAMETOOLONG;
        }
        const std::string link(buffer, static_cast<size_t>(n));
        current = link[0] == '/' ? link : Join(Split(current).folder, link);
    }
    failedAt = path;
    return ELOOP;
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

// Like mkstemp, but created with mode 0666 so the umask (and a default ACL)
// shape the permissions exactly as for any new file. The file is registered
// for removal on an interruption as it is created (`registered`); -1 with
// errno set when no name could be created.
int CreateTempFile(const SplitName& output, std::string& tempPath, bool& registered)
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
        const bool claimed = Platform::ClaimTemporaryFile(candidate.c_str());
        const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const int openError = errno;
        if (claimed) Platform::SettleTemporaryFile(fd >= 0);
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

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The file is in place whether or not this succeeds; it only hastens the
    // rename reaching the disk.
    fsync(fd);
    close(fd);
}

// A compound file's root storage is a GsfOutput too (a GObject subclass,
// whose first member is its parent).
GsfOutput* AsOutput(GsfOutfile* outfile)
{
    return reinterpret_cast<GsfOutput*>(outfile);
}

}  // namespace

struct StorageFile::OpenContainer {
    std::string targetPath;
    std::string tempPath;
    bool tempRegistered = false;  // with the interrupt cleanup
    const Platform::GsfFunctions* gsf = nullptr;
    FILE* file = nullptr;
    GsfOutput* sink = nullptr;
    GsfOutfile* root = nullptr;
    GsfOutput* stream = nullptr;  // "Workbook" until it is finished
    size_t appended = 0;          // bytes of it written so far
    size_t flushStarted = 0;      // of those, the ones sent on towards the disk
    bool streamWritten = false;
    bool failed = false;

    // The temporary file is gone (renamed into place or removed).
    void TempFileGone()
    {
        if (tempRegistered) Platform::ForgetTemporaryFile();
        tempRegistered = false;
    }
    void RemoveTempFile()
    {
        unlink(tempPath.c_str());
        TempFileGone();
    }
};

namespace {

// The error a library call left on an output: its code is the system's error
// number for the stdio outputs used here. `callError` is errno right after the
// call, for when the library noted nothing.
int LibraryError(const Platform::GsfFunctions& gsf, GsfOutput* output, int callError)
{
    const GError* error = output ? gsf.gsf_output_error(output) : nullptr;
    if (error && error->code > 0) return error->code;
    return callError > 0 ? callError : EIO;
}

}  // namespace

StorageFile::StorageFile() = default;

StorageFile::~StorageFile()
{
    Close();
}

bool StorageFile::IsOpen() const
{
    return container != nullptr;
}

bool StorageFile::CreateContainer(const std::string& path)
{
    Close();
    failure = StorageFailure();

    if (path.empty()) {
        Fail(ENOENT, path, false);
        return false;
    }
    std::string target, failedAt;
    if (const int error = ResolveTarget(path, target, failedAt)) {
        const bool inFolder = ConcernsFolder(error);
        Fail(error, inFolder ? Split(failedAt).folder : failedAt, inFolder);
        return false;
    }
    const Platform::GsfFunctions* const gsf = Platform::Gsf();
    if (!gsf) {
        Fail("The library that writes .xls files could not be loaded: " + Platform::GsfProblem(), target);
        return false;
    }
    const SplitName output = Split(target);
    if (output.name.empty() || output.name == "." || output.name == "..") {
        Fail(EISDIR, target, false);
        return false;
    }

    // A rename would happily replace a device node or an empty directory;
    // only a regular file may be replaced, and only one we could write.
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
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

    auto fresh = std::make_unique<OpenContainer>();
    const int fd = CreateTempFile(output, fresh->tempPath, fresh->tempRegistered);
    if (fd < 0) {
        Fail(errno, output.folder, true);
        return false;
    }
    // Replacing a file must not widen who may read it. The owner is kept
    // where we may (only root can give a file away); the mode must be kept.
    if (exists) {
        const bool ownerKept = fchown(fd, existing.st_uid, existing.st_gid) == 0;
        (void)ownerKept;
    }
    if (exists && fchmod(fd, existing.st_mode & 07777) != 0) {
        Fail(errno, target, false);
        close(fd);
        fresh->RemoveTempFile();
        return false;
    }
    fresh->file = fdopen(fd, "w+b");
    if (!fresh->file) {
        Fail(errno, target, false);
        close(fd);
        fresh->RemoveTempFile();
        return false;
    }
    fresh->targetPath = target;

    fresh->gsf = gsf;
    errno = 0;
    fresh->sink = gsf->gsf_output_stdio_new_FILE(fresh->tempPath.c_str(), fresh->file, TRUE);
    if (fresh->sink) fresh->root = gsf->gsf_outfile_msole_new(fresh->sink);
    const int callError = errno;
    container = std::move(fresh);
    if (!container->root) {
        FailInLibrary(callError);
        Discard();
        container.reset();
        return false;
    }
    return true;
}

void StorageFile::Fail(int error, const std::string& path, bool inFolder)
{
    if (!failure.reason.empty()) return;
    failure.error = error;
    failure.reason = std::strerror(error);
    failure.path = path;
    failure.inFolder = inFolder;
}

void StorageFile::Fail(const std::string& reason, const std::string& path)
{
    if (!failure.reason.empty()) return;
    failure.error = 0;
    failure.reason = reason;
    failure.path = path;
    failure.inFolder = false;
}

void StorageFile::FailInLibrary(int callError)
{
    const OpenContainer& c = *container;
    Fail(LibraryError(*c.gsf, c.sink, callError), c.targetPath, false);
}

int StorageFile::AddStream()
{
    if (!container) return -1;
    OpenContainer& c = *container;
    if (c.failed || c.streamWritten) {
        // The stream cannot be made empty again once written.
        c.failed = true;
        return -1;
    }
    if (c.stream && c.appended == 0) return 1;  // still empty, as a fresh one would be
    if (c.stream) {
        c.failed = true;
        return -1;
    }
    errno = 0;
    c.stream = c.gsf->gsf_outfile_new_child(c.root, kStreamName, FALSE);
    if (!c.stream) {
        FailInLibrary(errno);
        c.failed = true;
        return -1;
    }
    return 1;
}

int StorageFile::WriteStream(const uint8_t* data, size_t length)
{
    if (AppendToStream(data, length) != 1) return -1;
    return FinishStream();
}

int StorageFile::AppendToStream(const uint8_t* data, size_t length)
{
    if (!container) return -1;
    OpenContainer& c = *container;
    if (c.failed || !c.stream || (length > 0 && !data)) {
        c.failed = true;
        return -1;
    }
    if (length > kMaxStreamBytes - c.appended) {
        Fail("Larger than an .xls file can hold (2 GB)", c.targetPath);
        c.failed = true;
        return -1;
    }
    errno = 0;
    if (length > 0 && !c.gsf->gsf_output_write(c.stream, length, data)) {
        FailInLibrary(errno);
        c.failed = true;
        return -1;
    }
    c.appended += length;
    // Start writing a large file out while the rest of it is still being
    // made, so that the flush at Close has only the tail left to wait for.
    if (c.appended - c.flushStarted >= kFlushStep) {
        sync_file_range(fileno(c.file), 0, 0, SYNC_FILE_RANGE_WRITE);
        c.flushStarted = c.appended;
    }
    return 1;
}

int StorageFile::FinishStream()
{
    if (!container) return -1;
    OpenContainer& c = *container;
    if (c.failed || !c.stream) {
        c.failed = true;
        return -1;
    }
    errno = 0;
    bool ok = c.gsf->gsf_output_close(c.stream);
    const int callError = errno;
    c.gsf->g_object_unref(c.stream);
    c.stream = nullptr;
    // Large streams go straight to the file; a failure there may show only on
    // the sink.
    ok = ok && c.gsf->gsf_output_error(c.sink) == nullptr && !ferror(c.file);
    if (!ok) {
        FailInLibrary(callError);
        c.failed = true;
        return -1;
    }
    c.streamWritten = true;
    return 1;
}

bool StorageFile::Close()
{
    if (!container) return true;
    bool done = false;
    if (!container->failed && container->streamWritten)
        done = Commit();
    else
        Discard();
    container.reset();
    return done;
}

bool StorageFile::Commit()
{
    OpenContainer& c = *container;
    GsfOutput* rootOutput = AsOutput(c.root);
    errno = 0;
    bool ok = c.gsf->gsf_output_close(rootOutput) && c.gsf->gsf_output_error(rootOutput) == nullptr;
    if (!c.gsf->gsf_output_is_closed(c.sink)) ok = c.gsf->gsf_output_close(c.sink) && ok;
    ok = ok && c.gsf->gsf_output_error(c.sink) == nullptr;
    if (!ok) {
        // The library notes a failed write on the output that made it.
        const GError* rootError = c.gsf->gsf_output_error(rootOutput);
        FailInLibrary(rootError && rootError->code > 0 ? rootError->code : errno);
    }
    c.gsf->g_object_unref(c.root);
    c.gsf->g_object_unref(c.sink);
    c.root = nullptr;
    c.sink = nullptr;

    // The file must be on disk before its name is, or a crash could leave an
    // empty file where the earlier one was.
    const auto step = [&](bool succeeded) {
        if (!succeeded) Fail(errno ? errno : EIO, c.targetPath, false);
        ok = ok && succeeded;
    };
    errno = 0;
    step(fflush(c.file) == 0);
    errno = 0;
    step(!ferror(c.file));
    errno = 0;
    step(fsync(fileno(c.file)) == 0);
    errno = 0;
    step(fclose(c.file) == 0);
    c.file = nullptr;

    if (ok && rename(c.tempPath.c_str(), c.targetPath.c_str()) != 0) {
        // Replacing a name is a change to the folder, which may forbid it.
        const int error = errno;
        Fail(error, error == EACCES ? Split(c.targetPath).folder : c.targetPath, error == EACCES);
        ok = false;
    }
    if (!ok) {
        c.RemoveTempFile();
        return false;
    }
    c.TempFileGone();
    SyncFolder(Split(c.targetPath).folder);
    return true;
}

void StorageFile::Discard()
{
    OpenContainer& c = *container;
    // Closed explicitly so that nothing is written behind the file's back
    // once it is gone; what they write lands in the file about to be removed.
    if (c.stream) {
        c.gsf->gsf_output_close(c.stream);
        c.gsf->g_object_unref(c.stream);
        c.stream = nullptr;
    }
    if (c.root) {
        c.gsf->gsf_output_close(AsOutput(c.root));
        c.gsf->g_object_unref(c.root);
        c.root = nullptr;
    }
    if (c.sink) {
        if (!c.gsf->gsf_output_is_closed(c.sink)) c.gsf->gsf_output_close(c.sink);
        c.gsf->g_object_unref(c.sink);
        c.sink = nullptr;
    }
    if (c.file) {
        fclose(c.file);
        c.file = nullptr;
    }
    c.RemoveTempFile();
}

}  // namespace Rozideve
