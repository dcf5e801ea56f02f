#pragma once
// Shared by the container tests: stream contents, one whole save, reading the
// result back with the Python readers, and running a save in a child process
// (for limits that must not touch the test runner itself).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "xls/model/storage_file.h"

namespace container_test {

// Bytes that differ from sector to sector, so a misplaced sector shows.
inline std::vector<uint8_t> StreamBytes(size_t length, uint32_t seed = 1)
{
    std::vector<uint8_t> bytes(length);
    uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

struct SaveSteps {
    bool created = false;
    int added = 0;
    int written = 0;
    bool closed = false;

    bool operator==(const SaveSteps&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SaveSteps& s)
{
    return out << "{created " << s.created << ", added " << s.added << ", written " << s.written
               << ", closed " << s.closed << "}";
}

inline constexpr SaveSteps kSaved{true, 1, 1, true};

// The caller's order: create, add, write, close; stops at the first failure
// and then only releases the container.
inline SaveSteps Save(Rozideve::StorageFile& storage, const std::string& path,
                      const std::vector<uint8_t>& bytes)
{
    SaveSteps steps;
    storage.Close();
    steps.created = storage.CreateContainer(path);
    if (steps.created) steps.added = storage.AddStream();
    if (steps.added == 1) steps.written = storage.WriteStream(bytes.data(), bytes.size());
    steps.closed = storage.Close();
    return steps;
}

inline SaveSteps Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    Rozideve::StorageFile storage;
    return Save(storage, path, bytes);
}

// What the readers find in the container, see tests/python/olefile_streams.py.
inline std::string ReadBack(const std::filesystem::path& container, const std::vector<uint8_t>& expected)
{
    rozideve_test::TempDir scratch;
    const auto expectedFile = scratch / "expected.bin";
    rozideve_test::WriteFileBytes(expectedFile, expected);
    const auto result =
        rozideve_test::RunPython("olefile_streams.py", {container.string(), expectedFile.string()});
    return result.output + (result.exitCode == 0 ? "" : "exit " + std::to_string(result.exitCode) + "\n");
}

inline std::string ReadBackOk(size_t length)
{
    return "stream Workbook " + std::to_string(length) + "\nolefile same\nxlrd same\n";
}

// Runs `body` in a forked child and returns its result (0..255), or -1 when
// the child did not exit normally.
inline int RunInChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What `body` reports on a pipe, and its result as RunInChild gives it.
struct ChildReport {
    int code = -1;
    std::string report;
};

inline ChildReport RunInChildReporting(const std::function<int(std::string&)>& body)
{
    ChildReport result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return result;
    result.code = RunInChild([&] {
        close(pipeEnds[0]);
        std::string report;
        const int code = body(report);
        const bool sent =
            write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        return sent ? code : 102;
    });
    close(pipeEnds[1]);
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.report.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    return result;
}

// A noted failure as "file out.xls: File too large" or "folder missing: No
// such file or directory", with the path relative to `folder`.
inline std::string Described(const Rozideve::StorageFailure& failure, const std::filesystem::path& folder)
{
    if (failure.reason.empty()) return "";
    const std::string base = folder.string();
    std::string path = failure.path;
    if (path == base)
        path = ".";
    else if (path.rfind(base + "/", 0) == 0)
        path = path.substr(base.size() + 1);
    return (failure.inFolder ? "folder " : "file ") + path + ": " + failure.reason;
}

inline int Encode(const SaveSteps& s)
{
    return (s.created ? 1 : 0) | (s.added == 1 ? 2 : 0) | (s.written == 1 ? 4 : 0) | (s.closed ? 8 : 0);
}

inline SaveSteps Decode(int code)
{
    if (code < 0) return {};
    SaveSteps s;
    s.created = code & 1;
    s.added = s.created ? ((code & 2) ? 1 : -1) : 0;
    s.written = s.added == 1 ? ((code & 4) ? 1 : -1) : 0;
    s.closed = code & 8;
    return s;
}

}  // namespace container_test
