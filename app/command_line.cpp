/*
 * Handles the command line around the dialog's start. Each function returns an exit status when
 * the program should end there, or nothing when it should carry on. Text goes to the stream passed
 * in, and the environment is read through the passed function, so nothing here depends on global
 * state. The help text takes its list of formats from the table writers' own registry.
 */
#include "app/command_line.h"

#include <string>
#include <string_view>

#include "app/version_info.h"
#include "platform/program_version.h"
#include "table/table_formats.h"

namespace Rozideve {

namespace {

// As rozideve-convert says it, so that scripts read both alike.
void PrintVersion(std::ostream& out)
{
    out << Platform::VersionLine("rozideve") << '\n';
}

void PrintHelp(std::ostream& out)
{
    out << "Usage: rozideve [--version | --help]\n"
           "\n"
        << kFileDescription
        << ": opens the converter dialog, which turns a FASTA file of aligned DNA\n"
           "sequences into a haplotype table, in the format of the output file's extension:\n";
    for (const TableFormatInfo& format : TableFormats()) {
        const std::string extension(format.extension);
        // Pads the extension to a column of six: ".xls" gets two spaces. An extension may have at
        // most six characters, since the unsigned subtraction would wrap on a longer one.
        out << "  " << extension << std::string(6 - extension.size(), ' ') << format.described << '\n';
    }
    out << "\n"
           "  -h, --help         show this help and exit\n"
           "  -V, -v, --version  show the version and exit\n"
           "\n"
           "The dialog needs a display. Without one, use the command-line front end:\n"
           "  rozideve-convert [--id PREFIX] [--reverse-complement] INPUT.fasta OUTPUT.xls\n";
}

}  // namespace

std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::ostream& out)
{
    // Starts past the program name. The first request found wins, so "--help --version" prints
    // only the help.
    for (int i = 1; i < argc; ++i) {
        // A string_view must not be built from a null pointer, so a null entry counts as an empty
        // argument.
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == "--version" || argument == "-v" || argument == "-V") {
            PrintVersion(out);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            PrintHelp(out);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> ExplainMissingDisplay(int argc, const char* const* argv,
                                         const std::function<std::string(const char*)>& environment,
                                         std::ostream& err)
{
    // One non-empty variable is enough to go on; a variable set to nothing counts as unset.
    // QT_QPA_PLATFORM counts because it can choose a Qt platform that needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!environment(name).empty()) return std::nullopt;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == "-platform" || argument == "--platform") return std::nullopt;
    }
    err << "rozideve: no display found; the dialog needs a graphical desktop.\n"
           "Without one, use the command-line front end:\n"
           "  rozideve-convert [--id PREFIX] [--reverse-complement] INPUT.fasta OUTPUT.xls\n";
    return 1;
}

std::optional<int> RejectLeftoverArguments(const std::vector<std::string>& leftovers, std::ostream& err)
{
    if (leftovers.empty()) return std::nullopt;
    // Names only the first leftover, even if there are several.
    err << "rozideve: unexpected argument '" << leftovers.front() << "'\n"
        << "The program takes no files on its command line; choose them in the dialog.\n"
        << "Try 'rozideve --help'.\n";
    // Differs from the 1 for a missing display, so a script can tell the two apart.
    return 2;
}

}  // namespace Rozideve
