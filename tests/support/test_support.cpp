/*
 * Gives the tests scratch folders, file access, text helpers and a way to run other programs.
 * RunPython quotes its parts with Quote and goes through RunCommand, which hands the line to the
 * shell and gathers its output. Reading and listing report a missing path as an empty result, not
 * as an error.
 */
#include "tests/support/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace rozideve_test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rozideve-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real
    // folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
}

TempDir::~TempDir()
{
    // A destructor must not throw, so the calls below report to this code and failures are passed
    // over.
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable again first.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator enters a folder only when it is incremented, so the rights added here are
        // in place by then. `add` keeps the bits already set.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(dir, ignored);
}

std::string Quote(const std::string& argument)
{
    // Within single quotes the shell takes everything literally except the quote itself, which has
    // to close the string, appear escaped and open it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : argument) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

CommandResult RunCommand(const std::string& commandLine)
{
    CommandResult result;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    // The exit code is still -1 here, which no normal exit gives.
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    // Called after the output is read to its end; closing earlier could cut off a program still
    // writing. The status packs exit code and signal together, so it is unpacked below.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

CommandResult RunPython(const std::string& script, const std::vector<std::string>& arguments)
{
    // Appended piece by piece: GCC 12 at -O3 takes "a" + b + c chains for overlapping copies.
    std::string scriptPath = ROZIDEVE_TEST_PYTHON_DIR;
    scriptPath += '/';
    scriptPath += script;
    std::string line = Quote(ROZIDEVE_PYTHON);
    line += ' ';
    line += Quote(scriptPath);
    for (const auto& a : arguments) {
        line += ' ';
        line += Quote(a);
    }
    return RunCommand(line);
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> ListFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // With an error code a missing folder gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename());
    // The order of a directory listing is unspecified, so tests could not compare it unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    // getline yields no field after a final separator, so it is added here: "," gives two empty
    // fields. An empty line gives none.
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

std::string Hex(const uint8_t* data, size_t size)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (i) out += ' ';
        // High half first, in capitals: bytes 10 and 255 give "0A FF".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    return Hex(bytes.data(), bytes.size());
}

}  // namespace rozideve_test
