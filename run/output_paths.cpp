#include "run/output_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "messages/write_error_text.h"
#include "platform/replaced_file.h"
#include "run/further_files.h"

namespace Rozideve {

namespace {

bool IsStandardOutput(const std::string& path)
{
    return path == OutputRequest::kStandardStream;
}

// Whether two paths reach the same file: the same device and inode when both
// exist, else the same absolute path once the folders on the way are resolved.
bool SameFile(const std::string& a, const std::string& b)
{
    // Standard output is no file; two outputs there are refused by the
    // front end, which knows the options' names.
    if (IsStandardOutput(a) || IsStandardOutput(b)) return false;
    struct stat sa, sb;
    const bool aExists = stat(a.c_str(), &sa) == 0;
    const bool bExists = stat(b.c_str(), &sb) == 0;
    if (aExists && bExists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (aExists != bExists) return false;
    std::error_code error;
    const std::filesystem::path pa =
        std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
    const std::filesystem::path pb =
        std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
    return pa == pb;
}

}  // namespace

std::string CheckOutputPaths(ByteSource& input, const ConversionOptions& options)
{
    // Without a table its path is no path: it can clash with nothing.
    const std::string tablePath = options.writeTable ? options.outputPath : std::string();
    if (options.writeTable && tablePath.empty()) {
        return "No output file was given, cannot continue.\nChoose the " +
               std::string(InfoOf(options.TableFormatAsked()).extension) + " file to write the table to.";
    }
    if (!tablePath.empty() && !IsStandardOutput(tablePath) && input.SameFileAs(tablePath)) {
        return "The output file is the input file, cannot continue.\nWriting the table to " + tablePath +
               " would replace the sequences it is made from; choose another output file.";
    }
    const OutputRequest& request = options.outputs;
    const bool fromList = request.rule.kind == PopulationRule::Kind::List;
    const std::vector<FurtherFile> files = FurtherFiles(request);
    for (size_t i = 0; i < files.size(); ++i) {
        const FurtherFile& file = files[i];
        if (!IsStandardOutput(file.path) && input.SameFileAs(file.path)) {
            return "The output file is the input file, cannot continue.\nWriting " + std::string(file.what) +
                   " to " + file.path + " would replace the sequences it is made from; choose another file.";
        }
        if (fromList && SameFile(file.path, request.populationsPath)) {
            return "The output file is the list of populations, cannot continue.\nWriting " +
                   std::string(file.what) + " to " + file.path +
                   " would replace the populations it is made from; choose another file.";
        }
        if (!tablePath.empty() && SameFile(file.path, tablePath)) {
            return "Two outputs name the same file, cannot continue.\nThe table and " +
                   std::string(file.what) + " are both to be written to " + file.path +
                   "; give each output a file of its own.";
        }
        for (size_t j = 0; j < i; ++j) {
            if (SameFile(file.path, files[j].path)) {
                return "Two outputs name the same file, cannot continue.\n" + std::string(files[j].what) +
                       " and " + file.what + " are both to be written to " + file.path +
                       "; give each output a file of its own.";
            }
        }
    }
    if (fromList && !tablePath.empty() && SameFile(tablePath, request.populationsPath)) {
        return "The output file is the list of populations, cannot continue.\nWriting the table to " +
               tablePath + " would replace the populations it is made from; choose another file.";
    }
    // A folder that is missing or may not be written in is found now, as the
    // save would find it, not after the whole input is read.
    ReplacedFile probe;
    if (!tablePath.empty() && !IsStandardOutput(tablePath) && !probe.Check(tablePath))
        return WriteErrorText(tablePath, probe.Failure());
    for (const FurtherFile& file : files)
        if (!IsStandardOutput(file.path) && !probe.Check(file.path))
            return WriteErrorText(file.path, probe.Failure());
    return {};
}

}  // namespace Rozideve
