#pragma once
// A conversion of a FASTA text with the table in a chosen format, for the
// tests of table/: the input is a file, so that the table names it.

#include <filesystem>
#include <string>

#include "input/byte_source.h"
#include "run/conversion_run.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_support.h"

namespace rozideve_test {

struct TableRun {
    bool converted = false;
    RecordingMessages messages;
};

inline void ConvertAs(TableRun& run, const std::string& fasta, const std::filesystem::path& output,
                      Rozideve::TableFormat format, Rozideve::ConversionOptions options = {})
{
    const std::filesystem::path input = output.parent_path() / "input.fasta";
    WriteFileBytes(input, fasta);
    Rozideve::ByteSource source;
    if (!source.Open(input.string())) {
        run.messages.messages.push_back(ErrorMessage("cannot open " + input.string()));
        return;
    }
    options.outputPath = output.string();
    options.format = format;
    run.converted = Rozideve::RunConversion(source, options, run.messages).converted;
}

}  // namespace rozideve_test
