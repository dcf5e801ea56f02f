/*
 * Checks the in-memory workbook model through its public fields and methods: a sheet's grid
 * growing on access, cells switching between kinds of value, the naming and removal of sheets, and
 * the index numbers a FormatManager hands out. Each test builds its own objects. Those that need a
 * workbook call CreateNew first, and a FormatManager is then built on that book and adds its fonts
 * and cell formats to the book's globals. Many expected numbers are therefore positions after the
 * entries a new book starts with, and change if those defaults change.
 */
#include <gtest/gtest.h>

#include "xls/model/excel_book.h"
#include "xls/model/format_manager.h"

using namespace Rozideve;

TEST(ExcelSheetGrid, GrowsOnDemand)
{
    ExcelBook book;
    book.CreateNew();
    ExcelSheet& sheet = *book.SheetAt(0);
    EXPECT_EQ(sheet.rowCount, 1);
    EXPECT_EQ(sheet.columnCount, 1);
    EXPECT_EQ(sheet.rows[0][0].type, CellEmpty);

    // Column 255 is the last one a sheet gives out. The refused request for 256 must leave the
    // grid as it was, which the counts below confirm.
    EXPECT_NE(sheet.CellAt(0, 255), nullptr);
    EXPECT_EQ(sheet.CellAt(0, 256), nullptr);
    EXPECT_EQ(sheet.columnCount, 256);
    EXPECT_EQ(sheet.rowCount, 1);

    ExcelBook small;
    small.CreateNew();
    // The call is made only for its side effect: asking for row 5, column 2 (both from 0) leaves 6
    // rows and 3 columns.
    small.SheetAt(0)->CellAt(5, 2);
    EXPECT_EQ(small.SheetAt(0)->rowCount, 6);
    EXPECT_EQ(small.SheetAt(0)->columnCount, 3);
    // The grid stays rectangular: rows passed over on the way to row 5 get the full width too.
    for (const auto& row : small.SheetAt(0)->rows) EXPECT_EQ(row.size(), 3u);
}

TEST(ExcelCellValues, Assignments)
{
    ExcelCell cell;
    cell.AssignText("");
    EXPECT_EQ(cell.type, CellEmpty);
    cell.AssignText("G");
    EXPECT_EQ(cell.type, CellText);
    EXPECT_EQ(cell.Text(), "G");
    // A cell shows either a narrow or a wide text, so assigning one kind must empty the other.
    cell.AssignWideText(u"\u00e9t\u00e9");
    EXPECT_EQ(cell.type, CellWideText);
    EXPECT_TRUE(cell.Text().empty());
    const std::string longText(40, 'x');
    cell.AssignText(longText);
    EXPECT_TRUE(cell.WideText().empty());
    EXPECT_EQ(cell.Text(), longText);
    // The copy is taken while the cell holds a 40-character text, too long to sit inline, so the
    // short assignment that follows would expose storage shared between the two.
    ExcelCell copy = cell;
    cell.AssignText("y");
    EXPECT_EQ(copy.Text(), longText);
    cell.SetXfIndex(21);
    EXPECT_EQ(cell.type, CellText);
    EXPECT_EQ(cell.xfIndex, 21u);
}

TEST(ExcelCellValues, TextsAndFormulaDataShareOneWordWithoutLosingEachOther)
{
    // Inline texts end at 7 bytes; a held formula moves even short texts out.
    const std::string texts[] = {"", "A", "1234567", "12345678", std::string(300, 'q')};
    for (bool withFormula : {false, true}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(text.size());
            ExcelCell cell;
            RurozAreze::FormulaRecord record;
            record.expression = {1, 2, 3};
            if (withFormula) cell.AssignFormula(record);
            // A wide text goes in first so that AssignText has something to clear, even when the
            // new text is empty.
            cell.AssignWideText(u"\u03b1\u03b2");
            cell.AssignText(text);
            EXPECT_EQ(cell.Text(), text);
            EXPECT_TRUE(cell.WideText().empty());
            EXPECT_EQ(cell.type, text.empty() ? CellEmpty : CellText);
            // ASSERT rather than EXPECT, because the formula is dereferenced further down.
            ASSERT_EQ(static_cast<bool>(cell.Formula()), withFormula) << "texts leave the formula data alone";

            ExcelCell copy = cell;
            EXPECT_EQ(copy.Text(), text);
            if (withFormula) {
                EXPECT_EQ(copy.Formula().get(), cell.Formula().get()) << "copies share the formula data";
                // One reference for the cell and one for its copy; the text assignments have added
                // none and dropped none.
                EXPECT_EQ(cell.Formula()->refCount, 2);
                EXPECT_EQ(cell.Formula()->expression, (std::vector<uint8_t>{1, 2, 3}));
            }
            cell.AssignWideText(u"w");
            EXPECT_EQ(copy.Text(), text) << "a copy keeps its own texts";
            EXPECT_TRUE(cell.Text().empty());
            EXPECT_EQ(cell.WideText(), u"w");
            cell.AssignWideText(u"");
            EXPECT_TRUE(cell.Text().empty() && cell.WideText().empty());
            EXPECT_EQ(static_cast<bool>(cell.Formula()), withFormula);
        }
    }
}

TEST(ExcelCellValues, MergeSpansStayThroughEveryAssignmentAndCopy)
{
    const std::string texts[] = {"", "A", "1234567", "12345678"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        ExcelCell cell;
        EXPECT_EQ(cell.MergeRows(), 1);
        EXPECT_EQ(cell.MergeColumns(), 1);
        cell.AssignText(text);
        // The spans are set after the text, so a text already stored inline has to survive the
        // change, at 7 bytes as well as at 8.
        cell.SetMergeRows(3);
        cell.SetMergeColumns(-2);
        EXPECT_EQ(cell.Text(), text);
        // An integer, a short text and a wide text pass through the cell before the first text
        // returns; none of them may reset the spans.
        cell.AssignInteger(4);
        cell.AssignText("G");
        cell.AssignWideText(u"wide text");
        cell.AssignText(text);
        const ExcelCell copy = cell;
        EXPECT_EQ(copy.Text(), text);
        EXPECT_EQ(copy.MergeRows(), 3);
        EXPECT_EQ(copy.MergeColumns(), -2);
        cell.SetMergeRows(1);
        cell.SetMergeColumns(1);
        EXPECT_EQ(cell.Text(), text) << "ending the merge keeps the text";
        EXPECT_EQ(copy.MergeRows(), 3) << "the copy keeps its own spans";
    }
}

TEST(ExcelCellValues, RkDecoding)
{
    struct Case {
        int32_t rk;
        CellType type;
        double value;
    };
    const int32_t one = 0x3FF00000;  // upper bits of 1.0
    // The two low bits of an RK value choose the decoding: bit 1 marks an integer in the upper 30
    // bits, bit 0 a division by 100. 22 is 5 * 4 + 2, so 5; 4939 is 1234 * 4 + 3, so 12.34; 4803
    // is 1200 * 4 + 3, and as 1200 divides evenly it stays the integer 12. With bit 1 clear the
    // value is the top of a double, so one + 1 gives 1.0 / 100.
    const std::vector<Case> cases = {
        {22, CellInteger, 5},   {4939, CellDouble, 12.34}, {4803, CellInteger, 12},
        {-18, CellInteger, -5}, {one, CellDouble, 1.0},    {one + 1, CellDouble, 0.01},
    };
    for (const auto& c : cases) {
        ExcelCell cell;
        cell.AssignRk(c.rk);
        EXPECT_EQ(cell.type, c.type) << c.rk;
        EXPECT_EQ(c.type == CellInteger ? cell.intValue : cell.doubleValue, c.value) << c.rk;
    }
}

TEST(ExcelBookSheets, NewBookAndNaming)
{
    ExcelBook book;
    book.CreateNew();
    EXPECT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(*book.globals.boundSheets[0].name.Narrow(), "Sheet1");
    EXPECT_EQ(book.globals.fonts.size(), 1u);
    EXPECT_EQ(book.globals.xfs.size(), 21u);
    EXPECT_EQ(book.globals.styles.size(), 6u);
    EXPECT_TRUE(book.globals.formats.empty());
    EXPECT_EQ(book.globals.FullSize(), 658u);

    ExcelSheet* second = book.AddSheet();
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(*book.globals.boundSheets[1].name.Narrow(), "Sheet2");
    EXPECT_EQ(book.worksheets[0].window2.options & 0x0200, 0x0200);
    EXPECT_EQ(book.worksheets[1].window2.options & 0x0200, 0);
    book.AddSheet();
    // Three sheets have the indexes 0 to 2, so 3 is refused. Removing the last one frees its name
    // for the next AddSheet.
    EXPECT_FALSE(book.RemoveSheet(3));
    EXPECT_TRUE(book.RemoveSheet(2));
    book.AddSheet();
    EXPECT_EQ(*book.globals.boundSheets[2].name.Narrow(), "Sheet3");

    // Taken names are skipped.
    ExcelBook gaps;
    gaps.CreateNew();
    gaps.AddSheet();
    // With the second sheet renamed, a third would by count be Sheet3, which is taken, so it
    // becomes Sheet4; the free name Sheet2 is not used.
    gaps.globals.boundSheets[1].name.AssignNarrow("Sheet3");
    gaps.AddSheet();
    EXPECT_EQ(*gaps.globals.boundSheets[2].name.Narrow(), "Sheet4");

    // CreateNew returns a grown book to the new state.
    FormatManager formats(book);
    FontSpec bold;
    bold.faceName = u"Arial";
    bold.weight = 700;
    formats.FontIndexFor(bold);
    book.CreateNew();
    EXPECT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(book.globals.fonts.size(), 1u);
    EXPECT_EQ(book.globals.FullSize(), 658u);

    // Counting down keeps the remaining indexes valid while sheets go. Even the last sheet may be
    // removed.
    for (int s = book.SheetCount() - 1; s >= 0; --s) EXPECT_TRUE(book.RemoveSheet(s));
    EXPECT_EQ(book.SheetCount(), 0);
}

TEST(FormatManagerIndexes, Fonts)
{
    ExcelBook book;
    book.CreateNew();
    FormatManager formats(book);
    FontSpec arial;
    arial.faceName = u"Arial";
    EXPECT_EQ(formats.FontIndexFor(arial), 0);
    EXPECT_EQ(book.globals.fonts.size(), 1u);

    FontSpec bold = arial;
    bold.weight = 700;
    EXPECT_EQ(formats.FontIndexFor(bold), 1);
    EXPECT_EQ(formats.FontIndexFor(bold), 1);

    // Face names are compared with case, so "arial" is a new font.
    FontSpec lower = arial;
    lower.faceName = u"arial";
    EXPECT_EQ(formats.FontIndexFor(lower), 2);
    FontSpec big = arial;
    big.height = 400;
    EXPECT_EQ(formats.FontIndexFor(big), 3);
    // The fifth font sits at place 4 of the list but is numbered 5. The repeated request checks
    // that the search for an existing font skips the same number.
    FontSpec fifth = arial;
    fifth.height = 500;
    EXPECT_EQ(formats.FontIndexFor(fifth), 5);  // index 4 does not exist
    EXPECT_EQ(formats.FontIndexFor(fifth), 5);
}

TEST(FormatManagerIndexes, CellFormats)
{
    ExcelBook book;
    book.CreateNew();
    FormatManager formats(book);
    CellStyle plain;
    plain.manager = &formats;
    EXPECT_EQ(formats.XfIndexFor(plain), 0);
    EXPECT_EQ(book.globals.xfs.size(), 21u);

    // A new book has 21 cell formats, 0 to 20, so the first one added gets 21 and an equal style
    // finds it again.
    CellStyle turned = plain;
    turned.rotation = 90;
    EXPECT_EQ(formats.XfIndexFor(turned), 21);
    EXPECT_EQ(formats.XfIndexFor(turned), 21);
    EXPECT_EQ(book.globals.xfs[21].protection, 0x0078);

    CellStyle stacked = plain;
    stacked.rotation = 255;
    stacked.alignment = 0x80;
    EXPECT_EQ(formats.XfIndexFor(stacked), 22);
    EXPECT_EQ(formats.XfIndexFor(stacked), 22);

    CellStyle resolved = turned;
    EXPECT_EQ(resolved.ResolveXfIndex(), 21);
    // A style keeps its first resolved index, so changes made after ResolveXfIndex have no effect
    // on it.
    resolved.rotation = 45;
    EXPECT_EQ(resolved.ResolveXfIndex(), 21);  // asked once, then reused
}

TEST(FormatManagerIndexes, NumberFormats)
{
    ExcelBook book;
    book.CreateNew();
    {
        FormatManager formats(book);
        EXPECT_EQ(formats.formatsByIndex.size(), 36u);
        EXPECT_EQ(formats.nextFormatIndex, 164);
        EXPECT_EQ(formats.formatsByIndex.at(13), u"# ?\?/??");
        EXPECT_EQ(formats.formatsByIndex.at(44), u"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"?\?_);_(@_)");
        EXPECT_EQ(formats.indexesByFormat.at(u"@"), 49);
    }
    RurozAreze::Workbook::Format custom;
    custom.formatIndex = 170;
    custom.code = RurozAreze::LongText::Narrow("0.000");
    book.globals.formats.push_back(custom);
    RurozAreze::Workbook::Format replaced;
    replaced.formatIndex = 5;
    replaced.code = RurozAreze::LongText::Narrow("0.0");
    book.globals.formats.push_back(replaced);
    // Built after the formats are pushed, because the manager takes them in on construction. The
    // next index follows the highest one, 170, not the last one pushed, and the book's format 5
    // replaces the built-in one.
    FormatManager formats(book);
    EXPECT_EQ(formats.nextFormatIndex, 171);
    EXPECT_EQ(formats.formatsByIndex.at(5), u"0.0");
    EXPECT_EQ(formats.formatsByIndex.at(170), u"0.000");
}
