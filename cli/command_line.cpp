#include "cli/command_line.h"

#include "convert/cell_text.h"
#include "convert/identifier.h"

namespace Rozideve {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            paths.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "-h" || a == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (a == "-V" || a == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (a == "-r" || a == "--reverse-complement") {
            line.reverseComplement = true;
        } else if (a == "-i" || a == "--id") {
            if (i + 1 >= arguments.size()) {
                line.error = "option " + a + " needs a value";
                return line;
            }
            line.identifier = arguments[++i];
        } else if (a.rfind("--id=", 0) == 0) {
            line.identifier = a.substr(5);
        } else if (a.rfind("-i", 0) == 0) {
            line.identifier = a.substr(2);
        } else {
            line.error = "unknown option " + a;
            return line;
        }
    }
    if (paths.size() != 2) {
        line.error = paths.size() < 2 ? "missing input or output file" : "too many arguments";
        return line;
    }
    line.inputPath = paths[0];
    line.outputPath = paths[1];
    line.identifier = CutCharacters(line.identifier, kMaxIdentifierCharacters);
    line.action = CommandLine::Action::Convert;
    return line;
}

std::string UsageText(const std::string& program)
{
    std::string text = "Usage: ";
    text += program;
    text +=
        " [--id PREFIX] [--reverse-complement] INPUT OUTPUT.xls\n"
        "\n"
        "Groups the aligned DNA sequences of a FASTA file into haplotypes (? and N\n"
        "match any base) and writes the haplotype table as an Excel 97 workbook.\n"
        "\n"
        "Options:\n"
        "  -i, --id PREFIX           haplotype identifier: labels are PREFIX1, PREFIX2, ...\n"
        "                            (at most ";
    text += std::to_string(kMaxIdentifierCharacters);
    text +=
        " characters; longer ones are cut)\n"
        "  -r, --reverse-complement  use the reverse complement of every sequence\n"
        "  -h, --help                show this help and exit\n"
        "  -V, --version             show the version and exit\n"
        "\n"
        "Exit status: 0 converted, 1 input refused or file not written, 2 usage error.\n";
    return text;
}

}  // namespace Rozideve
