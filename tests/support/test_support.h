#pragma once
// Helpers shared by the test suites: scratch folders, files, and running the
// independent Python readers (python3-xlrd, python3-olefile).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rozideve_test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return dir; }
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }

private:
    std::filesystem::path dir;
};

struct CommandResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs a shell command line; arguments must already be quoted (see Quote).
CommandResult RunCommand(const std::string& commandLine);
std::string Quote(const std::string& argument);

// Runs tests/python/<script> with the system interpreter.
CommandResult RunPython(const std::string& script, const std::vector<std::string>& arguments);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Files (names only) directly inside a folder, sorted.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

// The fields of a line between each `separator`, an empty last one when the
// line ends with it ("a\tb\t" gives "a", "b", "").
std::vector<std::string> Split(const std::string& line, char separator);

// Hex dump "01 02 ff" for readable byte comparisons.
std::string Hex(const uint8_t* data, size_t size);
std::string Hex(const std::vector<uint8_t>& bytes);

}  // namespace rozideve_test
