#pragma once
// A conversion of a FASTA text with the table in a chosen format, for the
// tests of table/: the input is a file, so that the table names it.

#include <filesystem>
#include <memory>
#include <string>

#include "convert/byte_source.h"
#include "convert/conversion_run.h"
#include "table/table_writers.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_support.h"

namespace rozideve_test {

struct TableRun {
    bool converted = false;
    RecordingMessages messages;
};

// `writer` null writes the .xls.
inline void ConvertInto(TableRun& run, const std::string& fasta, const std::filesystem::path& output,
                        Rozideve::TableWriter* writer, Rozideve::ConversionOptions options = {})
{
    const std::filesystem::path input = output.parent_path() / "input.fasta";
    WriteFileBytes(input, fasta);
    Rozideve::ByteSource source;
    if (!source.Open(input.string())) {
        run.messages.messages.push_back(ErrorMessage("cannot open " + input.string()));
        return;
    }
    options.table = writer;
    run.converted = Rozideve::RunConversionWith(source, output.string(), options, run.messages);
}

inline void ConvertAs(TableRun& run, const std::string& fasta, const std::filesystem::path& output,
                      Rozideve::TableFormat format, Rozideve::ConversionOptions options = {})
{
    const std::unique_ptr<Rozideve::TableWriter> writer = Rozideve::MakeTableWriter(format);
    ConvertInto(run, fasta, output, writer.get(), options);
}

}  // namespace rozideve_test
