#include "xls/model/storage_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <system_error>

#include "platform/gsf_library.h"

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
// the path of the file it would create.
bool ResolveTarget(const std::string& path, std::string& target)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            target = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        char buffer[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return false;
        const std::string link(buffer, static_cast<size_t>(n));
        current = link[0] == '/' ? link : Join(Split(current).folder, link);
    }
    return false;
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
// shape the permissions exactly as for any new file.
int CreateTempFile(const SplitName& output, std::string& tempPath)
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
        const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempPath = candidate;
            return fd;
        }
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
    const Platform::GsfFunctions* gsf = nullptr;
    FILE* file = nullptr;
    GsfOutput* sink = nullptr;
    GsfOutfile* root = nullptr;
    GsfOutput* stream = nullptr;  // "Workbook" until it is finished
    size_t appended = 0;          // bytes of it written so far
    size_t flushStarted = 0;      // of those, the ones sent on towards the disk
    bool streamWritten = false;
    bool failed = false;
};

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

    std::string target;
    if (path.empty() || !ResolveTarget(path, target)) return false;
    const Platform::GsfFunctions* const gsf = Platform::Gsf();
    if (!gsf) return false;
    const SplitName output = Split(target);
    if (output.name.empty() || output.name == "." || output.name == "..") return false;

    // A rename would happily replace a device node or an empty directory;
    // only a regular file may be replaced, and only one we could write.
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode) || access(target.c_str(), W_OK) != 0) return false;
    } else if (errno != ENOENT) {
        return false;
    }

    auto fresh = std::make_unique<OpenContainer>();
    const int fd = CreateTempFile(output, fresh->tempPath);
    if (fd < 0) return false;
    // Replacing a file must not widen who may read it. The owner is kept
    // where we may (only root can give a file away); the mode must be kept.
    if (exists) {
        const bool ownerKept = fchown(fd, existing.st_uid, existing.st_gid) == 0;
        (void)ownerKept;
    }
    if (exists && fchmod(fd, existing.st_mode & 07777) != 0) {
        close(fd);
        unlink(fresh->tempPath.c_str());
        return false;
    }
    fresh->file = fdopen(fd, "w+b");
    if (!fresh->file) {
        close(fd);
        unlink(fresh->tempPath.c_str());
        return false;
    }
    fresh->targetPath = target;

    fresh->gsf = gsf;
    fresh->sink = gsf->gsf_output_stdio_new_FILE(fresh->tempPath.c_str(), fresh->file, TRUE);
    if (fresh->sink) fresh->root = gsf->gsf_outfile_msole_new(fresh->sink);
    container = std::move(fresh);
    if (!container->root) {
        Discard();
        container.reset();
        return false;
    }
    return true;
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
    c.stream = c.gsf->gsf_outfile_new_child(c.root, kStreamName, FALSE);
    if (!c.stream) {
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
    if (c.failed || !c.stream || length > kMaxStreamBytes - c.appended || (length > 0 && !data)) {
        c.failed = true;
        return -1;
    }
    if (length > 0 && !c.gsf->gsf_output_write(c.stream, length, data)) {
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
    bool ok = c.gsf->gsf_output_close(c.stream);
    c.gsf->g_object_unref(c.stream);
    c.stream = nullptr;
    // Large streams go straight to the file; a failure there may show only on
    // the sink.
    ok = ok && c.gsf->gsf_output_error(c.sink) == nullptr && !ferror(c.file);
    if (!ok) {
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
    bool ok = c.gsf->gsf_output_close(rootOutput) && c.gsf->gsf_output_error(rootOutput) == nullptr;
    if (!c.gsf->gsf_output_is_closed(c.sink)) ok = c.gsf->gsf_output_close(c.sink) && ok;
    ok = ok && c.gsf->gsf_output_error(c.sink) == nullptr;
    c.gsf->g_object_unref(c.root);
    c.gsf->g_object_unref(c.sink);
    c.root = nullptr;
    c.sink = nullptr;

    // The file must be on disk before its name is, or a crash could leave an
    // empty file where the earlier one was.
    ok = fflush(c.file) == 0 && ok;
    ok = !ferror(c.file) && ok;
    ok = fsync(fileno(c.file)) == 0 && ok;
    ok = fclose(c.file) == 0 && ok;
    c.file = nullptr;

    if (ok) ok = rename(c.tempPath.c_str(), c.targetPath.c_str()) == 0;
    if (!ok) {
        unlink(c.tempPath.c_str());
        return false;
    }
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
    unlink(c.tempPath.c_str());
}

}  // namespace Rozideve
