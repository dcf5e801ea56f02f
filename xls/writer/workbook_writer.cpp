#include "xls/writer/workbook_writer.h"

#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/worker_threads.h"
#include "xls/model/excel_book.h"
#include "xls/model/storage_file.h"
#include "xls/writer/ordered_parallel_writer.h"
#include "xls/writer/row_blocks.h"
#include "xls/writer/stream_plan.h"
#include "xls/writer/string_table_builder.h"

namespace Rozideve {

namespace {

using RurozAreze::Worksheet;

// A row block of the book: blocks are taken sheet by sheet, in stream order.
struct BlockPosition {
    size_t sheet;
    size_t block;
};

// What the first pass learns of a book.
struct FirstPass {
    RurozAreze::Workbook globals;
    // Each sheet's records but its row blocks.
    std::vector<Worksheet> sheets;
    std::vector<SheetSizes> sizes;
    // Where each block's texts start among those the string table noted.
    std::vector<std::vector<size_t>> blockNotes;
};

class Save {
public:
    Save(const WorkbookContent& book, SaveThreads allowed, const SaveObserver& observer)
        : content(book), threads(allowed), observer(observer)
    {
    }

    bool WriteTo(const ChunkedStreamWriter::Sink& sink)
    {
        if (!content.globals || content.globals->boundSheets.size() != content.sheets.size()) return false;
        const uint64_t cells = CellCount();
        const unsigned passThreads = threads.count >= 2 && cells >= threads.fromCells ? threads.count : 1;
        for (const SheetSource* sheet : content.sheets)
            rowsTotal += 2 * static_cast<uint64_t>(sheet->RowCount());
        pass.globals = *content.globals;
        StringTableBuilder strings(pass.globals.sst);
        if (!SizeBook(strings, passThreads, cells)) return false;
        const StreamPlan plan(pass.globals.FullSize(), std::move(pass.sizes));
        if (!plan.Fits()) return false;
        plan.FillSheetPositions(pass.globals);
        plan.FillDbCellPositions(pass.sheets);
        return Render(plan, strings, sink, passThreads);
    }

private:
    // Tells the observer of a row block gone through; false once the save is
    // to stop.
    bool Advance(const SheetSource& sheet, size_t block)
    {
        if (!observer.rows) return true;
        const BlockRows rows = RowsOfBlock(sheet.RowCount(), block);
        std::lock_guard<std::mutex> lock(observerMutex);
        if (stopped) return false;
        rowsDone += static_cast<uint64_t>(rows.end - rows.first);
        stopped = !observer.rows(rowsDone, rowsTotal);
        return !stopped;
    }

    uint64_t CellCount() const
    {
        uint64_t total = 0;
        for (const SheetSource* sheet : content.sheets)
            total += static_cast<uint64_t>(sheet->RowCount()) * static_cast<uint64_t>(sheet->ColumnCount());
        return total;
    }

    // The row block where the second half of the book's `total` cells starts.
    BlockPosition SecondHalfStart(uint64_t total) const
    {
        uint64_t sum = 0;
        for (size_t i = 0; i < content.sheets.size(); ++i) {
            const SheetSource& sheet = *content.sheets[i];
            for (size_t k = 0; k < RowBlockCount(sheet.RowCount()); ++k) {
                if (2 * sum >= total) return {i, k};
                const BlockRows rows = RowsOfBlock(sheet.RowCount(), k);
                sum +=
                    static_cast<uint64_t>(rows.end - rows.first) * static_cast<uint64_t>(sheet.ColumnCount());
            }
        }
        return {content.sheets.size(), 0};
    }

    // Sizes the row blocks from `from` up to `to`, noting the texts met in
    // order, and builds the head and tail records of each sheet whose first
    // block is among them. Merged ranges go to their sheet's records, or to
    // `splitRanges` for a sheet whose head another part builds. False when the
    // save is to stop.
    bool SizeBlocks(BlockPosition from, BlockPosition to, StringTableBuilder& strings,
                    std::vector<MergedRange>& splitRanges)
    {
        for (size_t i = from.sheet; i < content.sheets.size() && i <= to.sheet; ++i) {
            const SheetSource& sheet = *content.sheets[i];
            std::vector<uint32_t>& blocks = pass.sizes[i].blocks;
            const size_t first = i == from.sheet ? from.block : 0;
            const size_t end = i == to.sheet ? to.block : blocks.size();
            if (first == 0 && (end > 0 || i < to.sheet)) BuildSheetHead(sheet, i, pass.sheets[i]);
            std::vector<MergedRange>& ranges = first == 0 ? pass.sheets[i].mergedCells.ranges : splitRanges;
            for (size_t k = first; k < end; ++k) {
                pass.blockNotes[i][k] = strings.NotedCount();
                blocks[k] = SizeRowBlock(sheet, k, strings, ranges);
                if (!Advance(sheet, k)) return false;
            }
        }
        return true;
    }

    bool SizeBook(StringTableBuilder& strings, unsigned passThreads, uint64_t cells)
    {
        const size_t sheetCount = content.sheets.size();
        pass.sheets.resize(sheetCount);
        pass.sizes.resize(sheetCount);
        pass.blockNotes.resize(sheetCount);
        for (size_t i = 0; i < sheetCount; ++i) {
            pass.sizes[i].rowCount = content.sheets[i]->RowCount();
            pass.sizes[i].blocks.resize(RowBlockCount(pass.sizes[i].rowCount));
            pass.blockNotes[i].resize(pass.sizes[i].blocks.size());
        }
        const BlockPosition start{0, 0}, end{sheetCount, 0};
        // The first part starts at a sheet's start, so it has no ranges to hand over.
        std::vector<MergedRange> none;
        const bool sized = passThreads < 2 ? SizeBlocks(start, end, strings, none)
                                           : SizeHalves(strings, SecondHalfStart(cells), none);
        if (!sized) return false;
        for (size_t i = 0; i < sheetCount; ++i) {
            pass.sizes[i].head = pass.sheets[i].HeadSize();
            pass.sizes[i].tail = pass.sheets[i].TailSize();
        }
        return true;
    }

    // The second half meets its texts in a table of its own, which then joins
    // the first's as if the first had gone on to meet them.
    bool SizeHalves(StringTableBuilder& strings, BlockPosition split, std::vector<MergedRange>& none)
    {
        const BlockPosition start{0, 0}, end{content.sheets.size(), 0};
        RurozAreze::SharedStringTable laterTable;
        StringTableBuilder later(laterTable);
        std::vector<MergedRange> laterRanges;
        std::exception_ptr thrown;
        bool laterSized = false;
        std::thread helper([&] {
            try {
                laterSized = SizeBlocks(split, end, later, laterRanges);
            } catch (...) {
                thrown = std::current_exception();
            }
        });
        bool firstSized = false;
        try {
            firstSized = SizeBlocks(start, split, strings, none);
        } catch (...) {
            helper.join();
            throw;
        }
        helper.join();
        if (thrown) std::rethrow_exception(thrown);
        if (!firstSized || !laterSized) return false;
        // A sheet cut in two: the ranges of its second part follow the first's.
        if (split.sheet < content.sheets.size()) {
            auto& ranges = pass.sheets[split.sheet].mergedCells.ranges;
            ranges.insert(ranges.end(), laterRanges.begin(), laterRanges.end());
        }
        const size_t base = strings.NotedCount();
        strings.Absorb(later);
        for (size_t i = split.sheet; i < content.sheets.size(); ++i) {
            const size_t first = i == split.sheet ? split.block : 0;
            for (size_t k = first; k < pass.blockNotes[i].size(); ++k) pass.blockNotes[i][k] += base;
        }
        return true;
    }

    bool Render(const StreamPlan& plan, const StringTableBuilder& strings,
                const ChunkedStreamWriter::Sink& sink, unsigned passThreads)
    {
        const auto render = [&](size_t index, uint8_t* room) -> uint32_t {
            const StreamPiece& piece = plan.Pieces()[index];
            switch (piece.kind) {
                case StreamPiece::Kind::Globals:
                    return pass.globals.Emit(room);
                case StreamPiece::Kind::SheetHead:
                    return pass.sheets[piece.sheet].EmitHead(room);
                case StreamPiece::Kind::SheetTail:
                    return pass.sheets[piece.sheet].EmitTail(room);
                case StreamPiece::Kind::RowBlock:
                    break;
            }
            const StringReplay replay(strings, pass.blockNotes[piece.sheet][piece.block]);
            const SheetSource& sheet = *content.sheets[piece.sheet];
            const uint32_t written = WriteRowBlock(sheet, piece.block, replay, room);
            // A block that comes out at a size it cannot have fails the write.
            return Advance(sheet, piece.block) ? written : 0;
        };
        return OrderedParallelWriter(plan.PieceSizes(), render).WriteTo(sink, passThreads);
    }

    const WorkbookContent& content;
    const SaveThreads threads;
    const SaveObserver& observer;
    std::mutex observerMutex;
    uint64_t rowsDone = 0;
    uint64_t rowsTotal = 0;
    bool stopped = false;
    FirstPass pass;
};

}  // namespace

SaveThreads SaveThreads::Allowed()
{
    SaveThreads threads;
    threads.count = Platform::WorkerThreads();
    return threads;
}

bool WriteWorkbookStream(const WorkbookContent& content, const ChunkedStreamWriter::Sink& sink,
                         SaveThreads threads, const SaveObserver& observer)
{
    return Save(content, threads, observer).WriteTo(sink);
}

bool SaveWorkbookStream(const WorkbookContent& content, StorageFile& storage, SaveThreads threads,
                        const SaveObserver& observer)
{
    if (!storage.IsOpen()) return false;
    const bool written = WriteWorkbookStream(
        content,
        [&](const uint8_t* data, size_t length) { return storage.AppendToStream(data, length) == 1; },
        threads, observer);
    return written && storage.FinishStream() == 1;
}

std::vector<uint8_t> RenderWorkbookStream(const WorkbookContent& content, SaveThreads threads)
{
    std::vector<uint8_t> stream;
    const bool written = WriteWorkbookStream(
        content,
        [&](const uint8_t* data, size_t length) {
            stream.insert(stream.end(), data, data + length);
            return true;
        },
        threads);
    if (!written) stream.clear();
    return stream;
}

ModelBookContent::ModelBookContent(const ExcelBook& book)
{
    content.globals = &book.globals;
    sources.reserve(book.sheets.size());
    for (const SheetRef& sheet : book.sheets) sources.emplace_back(*sheet);
    for (const ModelSheetSource& source : sources) content.sheets.push_back(&source);
}

}  // namespace Rozideve
