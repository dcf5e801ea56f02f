#include "xls/model/storage_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/gsf_library.h"

namespace Rozideve {

namespace {

constexpr char kStreamName[] = "Workbook";

// A compound file's root storage is a GsfOutput too (a GObject subclass,
// whose first member is its parent).
GsfOutput* AsOutput(GsfOutfile* outfile)
{
    return reinterpret_cast<GsfOutput*>(outfile);
}

}  // namespace

struct StorageFile::OpenContainer {
    const Platform::GsfFunctions* gsf = nullptr;
    GsfOutput* sink = nullptr;
    GsfOutfile* root = nullptr;
    GsfOutput* stream = nullptr;  // "Workbook" until it is finished
    size_t appended = 0;          // bytes of it written so far
    bool streamWritten = false;
    bool failed = false;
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
    return Start(file.Create(path));
}

bool StorageFile::CreateUnnamedContainer()
{
    Close();
    return Start(file.CreateUnnamed());
}

bool StorageFile::Start(bool created)
{
    if (!created) return false;
    const Platform::GsfFunctions* const gsf = Platform::Gsf();
    if (!gsf) {
        file.Fail("The library that writes .xls files could not be loaded: " + Platform::GsfProblem(),
                  file.TargetPath());
        file.Discard();
        return false;
    }

    auto fresh = std::make_unique<OpenContainer>();
    fresh->gsf = gsf;
    errno = 0;
    // The library is given the file to write through but not to close: the
    // file is flushed, synced and renamed into place by `file`.
    fresh->sink = gsf->gsf_output_stdio_new_FILE(file.TargetPath().c_str(), file.File(), TRUE);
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

void StorageFile::FailInLibrary(int callError)
{
    const OpenContainer& c = *container;
    file.Fail(LibraryError(*c.gsf, c.sink, callError), file.TargetPath(), false);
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
        file.Fail("Larger than an .xls file can hold (2 GB)", file.TargetPath());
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
    file.Written(c.appended);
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
    ok = ok && c.gsf->gsf_output_error(c.sink) == nullptr && !ferror(file.File());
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
        done = Complete(nullptr, {}, {});
    else
        Discard();
    container.reset();
    return done;
}

bool StorageFile::Finish(Platform::OutputSet& set, const std::string& path, const std::string& what)
{
    if (!container) return false;
    bool done = false;
    if (!container->failed && container->streamWritten)
        done = Complete(&set, path, what);
    else
        Discard();
    container.reset();
    return done;
}

bool StorageFile::Complete(Platform::OutputSet* set, const std::string& path, const std::string& what)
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

    if (!ok) {
        file.Discard();
        return false;
    }
    if (!set) return file.Commit();
    if (!file.Finish()) return false;
    set->Add(std::move(file), path, what);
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
    file.Discard();
}

}  // namespace Rozideve
