#pragma once
// Saving a workbook: its globals records and its sheets, each read through a
// SheetSource, become the Workbook stream.
//
// The save keeps no more than a few row blocks' records at a time. A first
// pass sizes every row block and fills the shared string table without making
// the records; the stream plan then places every piece; a second pass makes
// each block's records again and writes them on. A large book's passes run on
// more threads: the first on the two halves of its cells (split at a row
// block), the second on chunks of the stream laid out side by side.

#include <cstdint>
#include <functional>
#include <vector>

#include "xls/records/workbook.h"
#include "xls/writer/chunked_stream_writer.h"
#include "xls/writer/sheet_source.h"

namespace Rozideve {

class ExcelBook;
class StorageFile;

struct SaveThreads {
    // Threads each pass may use; books of fewer than `fromCells` cells use one.
    unsigned count = 1;
    uint64_t fromCells = uint64_t{1} << 18;

    // As many as the process was allowed (Platform::WorkerThreads).
    static SaveThreads Allowed();
};

// Follows a save and may stop it. The save goes through every row twice, to
// size it and then to write it; after each row block of either pass it tells
// `rows` how many rows it has gone through and how many it will (twice the
// rows of all sheets). Returning false stops the save, which then fails as if
// its sink had. Calls come one at a time, though not always from the same
// thread; with `rows` empty the save checks nothing.
struct SaveObserver {
    std::function<bool(uint64_t done, uint64_t total)> rows;
};

// What a save reads: the globals records every sheet shares (fonts, number
// formats, XFs, styles and one BOUNDSHEET per sheet, in order; its SST is not
// read) and the sheets.
struct WorkbookContent {
    const RurozAreze::Workbook* globals = nullptr;
    std::vector<const SheetSource*> sheets;
};

// Hands the stream to `sink` in order. False, with nothing handed on, when the
// sheets do not match the BOUNDSHEETs or the stream would be longer than a
// Workbook stream can be; false as well when the sink fails.
bool WriteWorkbookStream(const WorkbookContent& content, const ChunkedStreamWriter::Sink& sink,
                         SaveThreads threads = SaveThreads::Allowed(), const SaveObserver& observer = {});
// The same into the stream "Workbook" of an open container (AddStream done),
// finished on success. A stream cut short is never finished, so the
// container discards it.
bool SaveWorkbookStream(const WorkbookContent& content, StorageFile& storage,
                        SaveThreads threads = SaveThreads::Allowed(), const SaveObserver& observer = {});
// The same stream in memory, for checks; empty when it cannot be written.
std::vector<uint8_t> RenderWorkbookStream(const WorkbookContent& content,
                                          SaveThreads threads = SaveThreads::Allowed());

// The content of a model book as it stands; reads the book, which must
// outlive it and stay unchanged meanwhile.
class ModelBookContent {
public:
    explicit ModelBookContent(const ExcelBook& book);
    ModelBookContent(const ModelBookContent&) = delete;
    ModelBookContent& operator=(const ModelBookContent&) = delete;

    const WorkbookContent& Content() const { return content; }

private:
    std::vector<ModelSheetSource> sources;
    WorkbookContent content;
};

}  // namespace Rozideve
