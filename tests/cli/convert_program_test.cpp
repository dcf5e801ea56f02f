// rozideve-convert started as a user would: its exit status, what it prints on
// stdout and stderr (a pipe, or a terminal), and the workbook it writes, read
// back by python3-xlrd.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/expected_workbook.h"
#include "tests/support/test_support.h"

using rozideve_test::DifferencesFromXlrd;
using rozideve_test::ExpectedSheet;
using rozideve_test::ExpectedWorkbook;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// Keeps stdout and stderr apart, so that a test can say on which of them a text belongs. The exit
// code stays -1 when the pipes or the terminal cannot be set up, and is -1 too for a program ended
// by a signal, so it never equals a status that the program returned.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with stdin from /dev/null and stdout on a pipe; stderr on a
// pipe, or on a pseudo-terminal when `stderrIsTerminal`. With `killAfterSeconds`
// a program still running then is killed, and its exit code is -1: a net for
// a test whose fault is a program that never ends.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const fs::path& workingFolder = {},
                      bool stderrIsTerminal = false, unsigned killAfterSeconds = 0)
{
    ProgramRun run;
    // execv wants the program as the first word and a null pointer after the last. The pointers in
    // `argv` lead into the strings of `words`, so `words` must not change once they are taken.
    std::vector<std::string> words = {ROZIDEVE_CONVERT_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // With a terminal errPipe stays unused; errRead and errWrite name the two ends in either case,
    // so the code below need not tell them apart except when closing.
    int outPipe[2], errPipe[2] = {-1, -1};
    if (pipe(outPipe) != 0) return run;
    int errRead, errWrite;
    if (stderrIsTerminal) {
        // This opens the master side, from which the test reads what the program prints. O_NOCTTY
        // keeps the terminal from becoming the controlling one of the test process, and grantpt
        // and unlockpt must come before the other side is opened by its name.
        errRead = posix_openpt(O_RDWR | O_NOCTTY);
        if (errRead < 0 || grantpt(errRead) != 0 || unlockpt(errRead) != 0) return run;
        // Held open here too until the program has ended: a terminal with no
        // open end reads as closed, even before the program has started.
        errWrite = open(ptsname(errRead), O_RDWR | O_NOCTTY);
        if (errWrite < 0) return run;
    } else {
        if (pipe(errPipe) != 0) return run;
        errRead = errPipe[0];
        errWrite = errPipe[1];
    }
    // Made before the fork, so that the child has a ready string to hand to chdir. An empty one
    // leaves it in the folder of the test.
    const std::string folder = workingFolder.string();

    const pid_t pid = fork();
    if (pid == 0) {
        // The codes 126 here and 127 after execv tell a failed start from the program's own 0, 1
        // and 2. _exit rather than exit, because exit would run the test process's exit handlers
        // in the child and flush its copy of buffered output a second time.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        // A program that reads standard input meets its end at once instead of waiting for the
        // terminal of whoever runs the tests.
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errWrite, STDERR_FILENO);
        close(outPipe[0]);
        close(errRead);
        // The benchmark's stage report would add lines to stderr.
        unsetenv("ROZIDEVE_STAGE_TIMES");
        // Both settings outlast execv: a pending alarm goes on counting in the new program, and an
        // ignored signal would stay ignored, so SIGALRM is put back to its default, which ends the
        // process.
        if (killAfterSeconds > 0) {
            signal(SIGALRM, SIG_DFL);
            alarm(killAfterSeconds);
        }
        // execv returns only when it has failed.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // A pipe reads as ended when its last write end is closed. Were the parent to keep its copies,
    // the reads below would never see the end, even after the program had gone.
    close(outPipe[1]);
    if (!stderrIsTerminal) close(errWrite);

    // Both streams are watched at once. Reading stdout to its end first could lock up: a program
    // that fills the stderr pipe waits for a reader, while the test waits for stdout.
    pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errRead, POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    // Takes one piece of at most 4096 bytes from stream k. Data is appended; an interrupted read
    // changes nothing and is tried again by the caller's loop; an end or another error closes the
    // stream and sets its descriptor to -1, which the loops take for ended and poll skips.
    const auto readSome = [&](int k) {
        char buffer[4096];
        const ssize_t n = read(streams[k].fd, buffer, sizeof buffer);
        if (n > 0) {
            texts[k]->append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(streams[k].fd);  // ended; a terminal's reads fail with EIO once closed
            streams[k].fd = -1;
        }
    };
    // stdout ends when the program does; then stderr is drained.
    while (streams[0].fd >= 0) {
        // Stops when neither stream has had anything for 60000 milliseconds, or when poll fails.
        if (poll(streams, 2, 60000) <= 0) break;
        // POLLHUP and POLLERR count as well as POLLIN: a closed pipe may report a hang-up alone,
        // and it takes a read to find the end and mark the stream. Without that the loop would
        // spin on the same event.
        for (int k = 0; k < 2; ++k)
            if (streams[k].fd >= 0 && (streams[k].revents & (POLLIN | POLLHUP | POLLERR))) readSome(k);
    }
    // Collects the program's status and leaves no zombie process behind. What it last wrote to
    // stderr is still held by the pipe or the terminal and is read below.
    int status = 0;
    waitpid(pid, &status, 0);
    // The terminal's end was held open up to here. It must be closed before the loop below, which
    // otherwise would wait for more output from a terminal that nobody writes to.
    if (stderrIsTerminal) close(errWrite);
    while (streams[1].fd >= 0) readSome(1);
    // Still open only if the wait in poll gave up before stdout had ended.
    if (streams[0].fd >= 0) close(streams[0].fd);
    // A program killed by a signal, the alarm's for one, has no exit status of its own and gives
    // -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// These constants build on one another, which is sound because the globals of one source file are
// set up in the order they are written. The usage line also begins the help text.
const std::string kUsageLine = "Usage: rozideve-convert [OPTIONS] INPUT OUTPUT\n";
const std::string kUsageHint = kUsageLine + "Try 'rozideve-convert --help' for more information.\n";
const std::string kConverted = "Complete: File sucessfully converted\n";

// Two haplotypes that differ at the last of four positions.
const std::string kTwoHaplotypes = ">a\nAACG\n>b\nAACC\n>c\nAACG\n";
// What a run on kTwoHaplotypes prints on stdout.
std::string TwoHaplotypesSummary(const std::string& output)
{
    // The counts of one take the singular, "1 variable position" and "1 sheet", so this line
    // checks the wording for one and for many.
    return "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: " + output + "\n";
}

// The table of kTwoHaplotypes, read forwards or reversed and complemented.
ExpectedWorkbook TwoHaplotypeTable(const std::u16string& identifier, bool reversed)
{
    // AACG and AACC differ at position 4. Reversed and complemented they are CGTT and GGTT, which
    // differ at position 1, with C for the records a and c and G for b. The order of the rows and
    // the counts stay as they were.
    ExpectedWorkbook book;
    ExpectedSheet& sheet = book.Sheet("Sheet1");
    sheet.Text(0, 0, u"Haplotype").Text(0, 1, u"Number of haplotype individuals").Text(0, 2, u"ID");
    sheet.Number(0, 3, reversed ? 1 : 4);
    sheet.Text(1, 0, identifier + u"1")
        .Number(1, 1, 2)
        .Text(1, 2, u"a, c")
        .Text(1, 3, reversed ? u"C" : u"G");
    sheet.Text(2, 0, identifier + u"2").Number(2, 1, 1).Text(2, 2, u"b").Text(2, 3, reversed ? u"G" : u"C");
    return book;
}

// Googletest makes a new object of this class for each test, so each starts with a folder of its
// own, and the checks on a folder's contents see the files of one test alone.
class ConvertProgram : public ::testing::Test {
protected:
    // Writes an alignment into the test's folder and returns its full path. A second call with the
    // same name replaces the file, so tests that need several inputs at once give names.
    fs::path Input(const std::string& fasta, const std::string& name = "input.fasta")
    {
        WriteFileBytes(dir / name, fasta);
        return dir / name;
    }
    // Gives the name alone and creates nothing: a file found there was written by the program.
    std::string Output() const { return (dir / "table.xls").string(); }

    TempDir dir;
};

// stderr must hold the completion line and nothing else: no stages and no control sequences, which
// would clutter a log. The summary goes to stdout, where a script can take it without the rest.
TEST_F(ConvertProgram, ConvertsQuietlyWhenStderrIsNotATerminal)
{
    const ProgramRun run = RunProgram({"--id", "H", Input(kTwoHaplotypes).string(), Output()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, TwoHaplotypesSummary(Output()));
    EXPECT_EQ(run.err, kConverted);
    EXPECT_EQ(DifferencesFromXlrd(Output(), TwoHaplotypeTable(u"H", false)), "");
}

// Run with a pseudo-terminal on stderr, so that the program finds a terminal there and shows its
// stages; stdout is still a pipe and gets the same summary as in a quiet run.
TEST_F(ConvertProgram, ShowsTheStagesAsAProgressLineOnATerminal)
{
    const ProgramRun run = RunProgram({Input(kTwoHaplotypes).string(), Output()}, {}, true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, TwoHaplotypesSummary(Output()));
    size_t at = 0;
    for (const char* stage : {"Reading...", "Processing...", "Writing...", "Done!"}) {
        // The carriage return goes to the start of the line and the escape sequence erases it, so
        // each stage overwrites the one before. Each search begins where the previous stage was
        // found, which makes the order of the stages part of the check.
        at = run.err.find(std::string("\r\033[K") + stage, at);
        ASSERT_NE(at, std::string::npos) << stage << " missing or out of order in: " << run.err;
    }
    // The terminal turns the line end into CR LF.
    EXPECT_NE(run.err.find("\r\033[KComplete: File sucessfully converted\r\n"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(Output()));
}

// Runs in an empty folder with relative names. in.fasta does not exist there, so a program that
// looked at its input before the whole command line would report a missing file and exit with 1
// instead of 2.
TEST_F(ConvertProgram, UsageErrorsExitWithTwoAndNameTheArgument)
{
    // `problem` is the text between the program's name and the usage hint; the loop adds both and
    // compares all of stderr.
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // Numbers have two messages. A text that is no whole number, or is below the least one, is
    // answered with the lower bound alone; digits past the upper bound are answered with both.
    // 18446744073709551616 is one more than 64 unsigned bits hold, and 99999999999 is beyond
    // 2147483647, the largest signed 32-bit value. In a group such as -ri the letter that lacks
    // its value is named, as -i.
    const std::vector<Case> cases = {
        {{}, "missing input or output file"},
        {{"in.fasta"}, "missing input or output file"},
        {{"-r", "--", "in.fasta"}, "missing input or output file"},
        {{"in.fasta", "out.xls", "more.xls"}, "too many arguments"},
        {{"in.fasta", "out.xls", "--", "more.xls"}, "too many arguments"},
        {{"--frobnicate", "in.fasta", "out.xls"}, "unknown option --frobnicate"},
        {{"--frobnicate=3", "in.fasta", "out.xls"}, "unknown option --frobnicate"},
        // A long option near one of ours is named: a letter missing, added,
        // changed or two swapped, another case, or the beginning of one.
        {{"--gap", "state", "in.fasta", "out.xls"}, "unknown option --gap; did you mean --gaps?"},
        {{"--mapp=m.tsv", "in.fasta", "out.xls"}, "unknown option --mapp; did you mean --map?"},
        {{"--stsat", "s.tsv", "in.fasta", "out.xls"}, "unknown option --stsat; did you mean --stats?"},
        {{"--ordre", "frequency", "in.fasta", "out.xls"}, "unknown option --ordre; did you mean --order?"},
        {{"--ID", "H", "in.fasta", "out.xls"}, "unknown option --ID; did you mean --id?"},
        {{"--arlequn", "a.arp", "in.fasta", "out.xls"}, "unknown option --arlequn; did you mean --arlequin?"},
        {{"--population-fields", "2", "in.fasta", "out.xls"},
         "unknown option --population-fields; did you mean --population-field?"},
        {{"--population", "2", "in.fasta", "out.xls"},
         "unknown option --population; did you mean --population-field or --populations?"},
        {{"--h", "in.fasta", "out.xls"}, "unknown option --h; did you mean --haplotypes or --help?"},
        // Three edits away, or as many as the name has letters: no guess.
        {{"--fromage", "in.fasta", "out.xls"}, "unknown option --fromage"},
        {{"--xy", "in.fasta", "out.xls"}, "unknown option --xy"},
        {{"--gapsss", "in.fasta", "out.xls"}, "unknown option --gapsss; did you mean --gaps?"},
        {{"--gapssss", "in.fasta", "out.xls"}, "unknown option --gapssss"},
        {{"in.fasta", "out.xls", "-x"}, "unknown option -x"},
        // Each short option of a group is known or not on its own.
        {{"-rx", "in.fasta", "out.xls"}, "unknown option -x"},
        // Unknown options are named before extra paths.
        {{"in.fasta", "out.xls", "more.xls", "--frobnicate"}, "unknown option --frobnicate"},
        {{"--rev", "in.fasta", "out.xls"}, "unknown option --rev; did you mean --reverse-complement?"},
        {{"in.fasta", "out.xls", "--id"}, "option --id needs a value"},
        {{"in.fasta", "out.xls", "-i"}, "option -i needs a value"},
        {{"in.fasta", "out.xls", "-ri"}, "option -i needs a value"},
        {{"--format", "ods", "in.fasta", "out.xls"}, "option --format takes xls, xlsx or tsv, not \"ods\""},
        {{"--format=XLSX", "in.fasta", "out.xls"}, "option --format takes xls, xlsx or tsv, not \"XLSX\""},
        {{"in.fasta", "out.xls", "--format"}, "option --format needs a value"},
        {{"in.fasta", ""}, "the output file name is empty"},
        {{"-r", "--", "in.fasta", ""}, "the output file name is empty"},
        {{"--format", "tsv", "in.fasta", ""}, "the output file name is empty"},
        // The field is counted from 1, in digits alone.
        {{"--population-field", "two", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1, not \"two\""},
        {{"--population-field=0", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1, not \"0\""},
        {{"--population-field", "-1", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1, not \"-1\""},
        {{"--population-field", "2.0", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1, not \"2.0\""},
        {{"--population-field", "+2", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1, not \"+2\""},
        {{"--population-field", "0x2", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1, not \"0x2\""},
        {{"--population-field=", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1, not \"\""},
        // The network's file names its format, or the format is given.
        {{"--network", "net.txt", "in.fasta", "out.xls"},
         "the network file net.txt does not end in .svg, .pdf, .png, .graphml or .dot: give a name with one "
         "of "
         "them, or --network-format svg|pdf|png|graphml|dot"},
        {{"--network", "network", "in.fasta", "out.xls"},
         "the network file network does not end in .svg, .pdf, .png, .graphml or .dot: give a name with one "
         "of "
         "them, or --network-format svg|pdf|png|graphml|dot"},
        {{"--network", "n.dot", "--network-format", "gml", "in.fasta", "out.xls"},
         "option --network-format takes svg|pdf|png|graphml|dot, not \"gml\""},
        {{"--network", "n.dot", "--network-method", "nj", "in.fasta", "out.xls"},
         "option --network-method takes mjn or msn, not \"nj\""},
        {{"--network", "n.dot", "--network-method", "msn", "--epsilon", "1", "in.fasta", "out.xls"},
         "option --epsilon needs --network-method mjn"},
        {{"--network", "n.dot", "--epsilon", "-1", "in.fasta", "out.xls"},
         "option --epsilon takes a whole number from 0, not \"-1\""},
        {{"--network", "n.dot", "--epsilon", "1.5", "in.fasta", "out.xls"},
         "option --epsilon takes a whole number from 0, not \"1.5\""},
        {{"--network", "n.dot", "--epsilon=", "in.fasta", "out.xls"},
         "option --epsilon takes a whole number from 0, not \"\""},
        {{"--network", "n.dot", "--epsilon", "99999999999", "in.fasta", "out.xls"},
         "option --epsilon takes a whole number from 0 to 2147483647, not \"99999999999\""},
        {{"--network-method", "msn", "in.fasta", "out.xls"}, "option --network-method needs --network"},
        {{"--network-format", "dot", "in.fasta", "out.xls"}, "option --network-format needs --network"},
        {{"--epsilon", "2", "in.fasta", "out.xls"}, "option --epsilon needs --network"},
        {{"--network=", "in.fasta", "out.xls"}, "option --network needs a file name"},
        {{"--population-field", "18446744073709551616", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1 to 18446744073709551615, not "
         "\"18446744073709551616\""},
        {{"--population-field", "99999999999999999999", "in.fasta", "out.xls"},
         "option --population-field takes a whole number from 1 to 18446744073709551615, not "
         "\"99999999999999999999\""},
        {{"--max-record-length", "99999999999999999999", "in.fasta", "out.xls"},
         "option --max-record-length takes a whole number from 1 to 18446744073709551615, not "
         "\"99999999999999999999\""},
        {{"--max-record-length", "0", "in.fasta", "out.xls"},
         "option --max-record-length takes a whole number from 1, not \"0\""},
        {{"--max-record-length=1e9", "in.fasta", "out.xls"},
         "option --max-record-length takes a whole number from 1, not \"1e9\""},
        {{"in.fasta", "out.xls", "--max-record-length"}, "option --max-record-length needs a value"},
    };
    // The arguments go into the trace, as many cases expect the same message and would be hard to
    // tell apart in a failure.
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments) shown += " " + a;
        SCOPED_TRACE("arguments:" + shown);
        const ProgramRun run = RunProgram(c.arguments, dir.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "rozideve-convert: " + c.problem + "\n" + kUsageHint);
    }
    // After all the cases the folder is still empty: no table, no further file such as the s.tsv
    // of --stsat, and no temporary file.
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{});
}

// Compares the whole help text, so any change of an option, a default or the layout has to be made
// here as well.
TEST_F(ConvertProgram, HelpListsTheOptionsByGroup)
{
    // The first line is the same constant that begins the usage hint; the rest is one string,
    // joined by the compiler from the literals, with every line end written out.
    const std::string help =
        kUsageLine +
        "\n"
        "Groups the aligned DNA sequences of a FASTA, NEXUS, PHYLIP or Clustal\n"
        "file into haplotypes (? and N match any base) and writes the haplotype\n"
        "table as an Excel 97 workbook (.xls), an Excel workbook laid out for\n"
        "reading (.xlsx) or tab-separated text (.tsv).\n"
        "\n"
        "Input:\n"
        "  INPUT                             the aligned sequences: FASTA, NEXUS, PHYLIP or\n"
        "                                    Clustal, told by the content, plain or compressed;\n"
        "                                    - reads standard input\n"
        "  --input-format FORMAT             read INPUT as fasta, nexus, phylip or clustal,\n"
        "                                    whatever its content looks like\n"
        "  -r, --reverse-complement          use the reverse complement of every sequence\n"
        "  --max-record-length N             refuse a record whose name or sequence, or a line\n"
        "                                    of the list of populations, is longer than N\n"
        "                                    bytes (default 1000000000)\n"
        "\n"
        "Table:\n"
        "  -i, --id PREFIX                   haplotype identifier: labels are PREFIX1, PREFIX2,\n"
        "                                    ... (at most 29 characters; longer ones are cut)\n"
        "  --ambiguity literal|match         literal: only N and ? match any base (default);\n"
        "                                    match: each IUPAC code matches the bases it\n"
        "                                    stands for\n"
        "  --gaps state|missing|end-missing  state: a gap is a state like a base (default);\n"
        "                                    missing: a gap matches anything; end-missing: only\n"
        "                                    the gaps that begin or end a sequence do\n"
        "  --dots base|missing|gap           how a . of the input is read: base: as a base of\n"
        "                                    its own (default); missing: as N; gap: as -\n"
        "  --order first-seen|frequency      first-seen: the most common haplotype first, the\n"
        "                                    others in order of appearance (default);\n"
        "                                    frequency: all by count, ties in order of appearance\n"
        "\n"
        "Output:\n"
        "  OUTPUT                            the table to write, in the format its extension\n"
        "                                    names: .xlsx, .tsv, else .xls (Excel 97); a file\n"
        "                                    there is replaced only once the new one, and\n"
        "                                    every further file, is complete\n"
        "  --no-table                        write no table, only the further outputs and\n"
        "                                    statistics asked for; OUTPUT is then not given\n"
        "  --format xls|xlsx|tsv             write the table as xls (Excel 97, up to 65535\n"
        "                                    haplotypes), xlsx (Excel, laid out for reading,\n"
        "                                    up to 1048575 haplotypes) or tsv (tab-separated,\n"
        "                                    no limits), whatever the extension of OUTPUT\n"
        "\n"
        "Further outputs:\n"
        "  --map FILE                        write which haplotype each record joined\n"
        "                                    (tab-separated, one line per record, input order)\n"
        "  --haplotypes FILE                 write the haplotype sequences as FASTA\n"
        "  --counts FILE                     write the counts of each haplotype by population\n"
        "                                    (tab-separated)\n"
        "  --nexus FILE                      write NEXUS for haplotype networks (PopART), with\n"
        "                                    the counts by population as traits\n"
        "  --arlequin FILE                   write an Arlequin project (.arp), one sample per\n"
        "                                    population\n"
        "\n"
        "Statistics:\n"
        "  --stats FILE                      write diversity statistics and tests of\n"
        "                                    neutrality (tab-separated), for all records and\n"
        "                                    by population; - prints them as a table, and the\n"
        "                                    summary line goes to stderr\n"
        "  --mismatch FILE                   write the mismatch distributions (tab-separated):\n"
        "                                    pairs by number of differences, for all records\n"
        "                                    and by population, beside those expected under\n"
        "                                    a constant size and a sudden expansion\n"
        "  --sites complete|pairwise         the sites of --stats and --mismatch: complete:\n"
        "                                    only sites where every sequence holds A, C, G or\n"
        "                                    T (default); pairwise: each pair at the sites\n"
        "                                    where both do\n"
        "\n"
        "Network:\n"
        "  --network FILE                    write the haplotype network: a figure (.svg,\n"
        "                                    .pdf, .png) or the graph (.graphml, .dot), as\n"
        "                                    the extension of FILE names\n"
        "  --network-format FORMAT           write the network as svg|pdf|png|graphml|dot,\n"
        "                                    whatever the extension of FILE\n"
        "  --network-method mjn|msn          mjn: median-joining, which infers missing\n"
        "                                    ancestors (median vectors; default); msn:\n"
        "                                    minimum spanning network of the haplotypes alone.\n"
        "                                    mjn gives up past 10000 median vectors\n"
        "  --epsilon N                       median-joining tolerance, a whole number from 0\n"
        "                                    (default 0); a larger one adds more median vectors\n"
        "\n"
        "Between populations:\n"
        "  --differentiation FILE            write Dxy, Da, Fst, PhiST, Snn and Nm for all\n"
        "                                    populations and each pair (tab-separated)\n"
        "  --amova FILE                      write the AMOVA (tab-separated), over groups too\n"
        "                                    when the --populations list gives them\n"
        "  --permutations N                  permutations of each test (default 1000); 0 leaves\n"
        "                                    the p-values empty\n"
        "  --seed S                          seed of the permutations (default 1): the same\n"
        "                                    seed gives the same p-values\n"
        "\n"
        "Populations:\n"
        "  --population-field K              the population is field K (from 1) of each record\n"
        "                                    name\n"
        "  --field-separator C               the character between the fields of a name\n"
        "                                    (default |)\n"
        "  --populations FILE                read the populations from FILE: lines of record\n"
        "                                    name, tab, population, and for the AMOVA's\n"
        "                                    groups tab, group (no header line)\n"
        "  --trim-names                      compare the names of the list and the records\n"
        "                                    without the spaces and tabs at either end\n"
        "\n"
        "Many loci:\n"
        "  --loci OUTDIR                     instead of INPUT OUTPUT, FILE...: convert each\n"
        "                                    FILE as one locus into OUTDIR (a folder gives\n"
        "                                    its alignment files in name order):\n"
        "                                    OUTDIR/LOCUS.tsv, or in the --format,\n"
        "                                    each further file asked for as OUTDIR/LOCUS\n"
        "                                    plus its suffix (.map.tsv, .stats.tsv, ...; the\n"
        "                                    FILE of its option is not used), then\n"
        "                                    OUTDIR/summary.tsv, one row per locus and\n"
        "                                    population, and OUTDIR/differentiation.tsv\n"
        "                                    with --differentiation. A locus that fails gets\n"
        "                                    a row with the reason and the others go on\n"
        "\n"
        "Information:\n"
        "  -h, --help                        show this help and exit\n"
        "  -V, -v, --version                 show the version and exit\n"
        "\n"
        "Short options combine (-ri PREFIX); -- ends the options, for paths that\n"
        "begin with -. After a conversion one line on standard output sums it up:\n"
        "  40 sequences, 6 haplotypes, 15 variable positions, 1 sheet: OUTPUT\n"
        "OUTPUT or one FILE given as - (or /dev/stdout) goes to standard output,\n"
        "the table there with --format; the summary line then goes to stderr.\n"
        "\n"
        "Exit status: 0 converted, 1 input refused or file not written, 2 usage error,\n"
        "128+N killed by signal N.\n";
    // Help wins over everything else on the line, even a mistake.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"-rh"}, {"in.fasta", "out.xls", "--help"}, {"--frobnicate", "-h"}}) {
        SCOPED_TRACE(arguments.front());
        // None of these runs has an input file: in.fasta is not in the folder, and --frobnicate
        // alone would be a usage error. Help still has to come out whole and with status 0.
        const ProgramRun run = RunProgram(arguments, dir.path());
        EXPECT_EQ(run.exitCode, 0);
        // Help that was asked for goes to stdout, so it can be piped into a pager; stderr stays
        // empty, unlike after a usage error.
        EXPECT_EQ(run.out, help);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{});
}

TEST_F(ConvertProgram, VersionGoesToStdoutAndSucceeds)
{
    // The version is found in all its spellings, at the end of a group (-rV), and after a path
    // with no output given, which without it would be the error of a missing file.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--version"}, {"-V"}, {"-v"}, {"-rV"}, {"in.fasta", "-v"}}) {
        SCOPED_TRACE(arguments.back());
        const ProgramRun run = RunProgram(arguments, dir.path());
        EXPECT_EQ(run.exitCode, 0);
        // ROZIDEVE_VERSION must be a string literal, since it is joined to its neighbours by
        // standing between them.
        EXPECT_EQ(run.out, "rozideve-convert " ROZIDEVE_VERSION "\n");
        EXPECT_EQ(run.err, "");
    }
}

// These runs pass the check of the command line and fail on the files, so they end with 1 and
// without the usage hint. Each message names the file concerned and gives the cause.
TEST_F(ConvertProgram, FailuresExitWithOneAndShowTheErrorOnStderr)
{
    // The folder `missing` is never made, so the output has nowhere to go; the expected message
    // must name that folder as well as the file.
    const fs::path folderOutput = dir / "missing" / "table.xls";
    fs::create_directory(dir / "a folder");
    const std::string input = Input(kTwoHaplotypes).string();
    // A relative link is resolved from the folder it lies in, so link.xls leads to the input.fasta
    // beside it. Its name passes for a table, and only a look at the file behind the name shows
    // that it is the input.
    fs::create_symlink("input.fasta", dir / "link.xls");
    // A name that the command line takes for a table, so that the run's own
    // check is the one that refuses it.
    const std::string unnamed = Input(kTwoHaplotypes, "alignment").string();
    struct Case {
        const char* what;
        std::string input;
        std::string output;
        std::string err;
    };
    // Input() writes its files while this list is being built, so they are all in the folder
    // before the first run. Records count from 1 in the messages: in the first case the second
    // one, b, has 3 characters against the 4 of a.
    const std::vector<Case> cases = {
        {"unequal lengths", Input(">a\nACGT\n>b\nACG\n", "unequal.fasta").string(), Output(),
         "Error: Sequences are not the same length, cannot continue.\n"
         "  Record 2 (\"b\") has 3 characters; the first record has 4 characters.\n"},
        {"empty input", Input("", "empty.fasta").string(), Output(),
         "Error: No sequences found in input file " + (dir / "empty.fasta").string() +
             ", cannot continue.\n"},
        {"missing input", (dir / "absent.fasta").string(), Output(),
         "Error: Unable to open input file\n  " + (dir / "absent.fasta").string() +
             ": No such file or directory\n"},
        {"input is a folder", (dir / "a folder").string(), Output(),
         "Error: Unable to open input file\n  " + (dir / "a folder").string() + ": Is a directory\n"},
        {"output folder missing", input, folderOutput.string(),
         "Error: Error writing file at " + folderOutput.string() + "\n  Folder " +
             (dir / "missing").string() +
             ": No such file or directory\n  Make sure the folder exists, and is not currently open.\n"},
        {"output is a folder", input, (dir / "a folder").string(),
         "Error: Error writing file at " + (dir / "a folder").string() + "\n  File " +
             (dir / "a folder").string() +
             ": Is a directory\n  A folder has this name: choose another name for the output file.\n"},
        {"output is the input", unnamed, unnamed,
         "Error: The output file is the input file, cannot continue.\n  Writing the table to " + unnamed +
             " would replace the sequences it is made from; choose another output file.\n"},
        {"output is a link to the input", input, (dir / "link.xls").string(),
         "Error: The output file is the input file, cannot continue.\n  Writing the table to " +
             (dir / "link.xls").string() +
             " would replace the sequences it is made from; choose another output file.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case and compared after the run, which shows a stray output or
        // temporary file next to the case that left it.
        const auto before = rozideve_test::ListFolder(dir.path());
        const ProgramRun run = RunProgram({c.input, c.output});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(rozideve_test::ListFolder(dir.path()), before);
    }
    // The two inputs that were also given as outputs must come through all the runs byte for byte.
    for (const std::string& path : {input, unnamed})
        EXPECT_EQ(rozideve_test::ReadFileBytes(path),
                  std::vector<uint8_t>(kTwoHaplotypes.begin(), kTwoHaplotypes.end()));
}

// Text without a ">" at its start is converted, not refused: the status is 0 and the warning comes
// before the completion line. The summary also shows that a count of zero takes the plural, "0
// variable positions".
TEST_F(ConvertProgram, InputThatIsNotFastaIsConvertedAfterAWarning)
{
    const ProgramRun run = RunProgram({Input("hello world\nACGT\n").string(), Output()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "Warning: The input file does not look like FASTA: it does not begin with \">\".\n"
              "  It is converted all the same; check that this is the file you meant.\n" +
                  kConverted);
    EXPECT_EQ(run.out, "1 sequence, 1 haplotype, 0 variable positions, 1 sheet: " + Output() + "\n");
}

TEST_F(ConvertProgram, IdentifierIsTakenInEveryFormAndCutTo29CharactersWithAWarning)
{
    // In UTF-8 each ü takes two bytes, so 40 of them are 80 bytes and the 29 that are kept are 58.
    // A cut counted in bytes would keep too few and split the fifteenth in half.
    std::string umlauts;
    for (int i = 0; i < 40; ++i) umlauts += "ü";
    std::string cutUmlauts;
    for (int i = 0; i < 29; ++i) cutUmlauts += "ü";
    const std::string longer = "Warning: The haplotype identifier is longer than 29 characters; using ";
    // `warning` and `reversed` have defaults, so that most cases need to give only the options and
    // the label they lead to.
    struct Case {
        std::vector<std::string> options;
        std::u16string labelPrefix;
        std::string warning = "";
        bool reversed = false;
    };
    // The limit is tested from both sides. The long identifier has 40 characters, 26 letters, 10
    // digits and 4 letters, and is cut after the 012 that make up 29; exactly 29 times x is kept
    // without a warning. In -riH the r stands alone and i takes the rest of the word as its value.
    const std::vector<Case> cases = {
        {{"-i", "H"}, u"H"},
        {{"-iH"}, u"H"},
        {{"--id", "Hap-"}, u"Hap-"},
        {{"--id=Hap-"}, u"Hap-"},
        {{"--id="}, u""},
        {{"--id", ""}, u""},
        {{}, u""},
        // The last one given counts.
        {{"--id", "A", "-i", "B"}, u"B"},
        // A value may begin with a dash.
        {{"--id", "-x-"}, u"-x-"},
        {{"-ri", "H"}, u"H", "", true},
        {{"-riH"}, u"H", "", true},
        {{"--id", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"},
         u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012",
         longer + "\"ABCDEFGHIJKLMNOPQRSTUVWXYZ012\".\n"},
        {{"--id", umlauts}, std::u16string(29, u'ü'), longer + "\"" + cutUmlauts + "\".\n"},
        {{"--id", std::string(29, 'x')}, std::u16string(29, u'x')},
    };
    const std::string input = Input(kTwoHaplotypes).string();
    for (const Case& c : cases) {
        // The options are copied and the two paths put after them, so an option that failed to
        // take its value would turn that value into an extra path and the run would end with a
        // usage error.
        std::vector<std::string> arguments = c.options;
        std::string shown;
        for (const auto& a : c.options) shown += " " + a;
        SCOPED_TRACE("options:" + shown);
        arguments.push_back(input);
        arguments.push_back(Output());
        const ProgramRun run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.warning + kConverted);
        // All the cases write to the same file, so each also replaces the table of the one before;
        // the labels or bases read back tell whether the new one is there.
        EXPECT_EQ(DifferencesFromXlrd(Output(), TwoHaplotypeTable(c.labelPrefix, c.reversed)), "");
    }
}

// The short and the long form must give the same table: the variable position moves from 4 to 1
// and the bases G and C become C and G.
TEST_F(ConvertProgram, ReverseComplementInBothForms)
{
    const std::string input = Input(kTwoHaplotypes).string();
    for (const std::string option : {"-r", "--reverse-complement"}) {
        SCOPED_TRACE(option);
        const ProgramRun run = RunProgram({option, input, Output()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(DifferencesFromXlrd(Output(), TwoHaplotypeTable(u"", true)), "");
    }
}

// The table's format follows the output's extension, in any case, unless
// --format names one; the .xls is written for any other extension.
TEST_F(ConvertProgram, FormatFollowsTheExtensionOrTheFormatOption)
{
    const std::string input = Input(kTwoHaplotypes).string();
    // The first bytes tell the formats apart whatever the name: an .xls file is an OLE compound
    // file, an .xlsx file a ZIP archive. The text table is known by its header line, where 4 is
    // the variable position.
    const std::string xls("\xD0\xCF\x11\xE0", 4), xlsx("PK\x03\x04", 4),
        tsv = "Haplotype\tCount\t4\tSamples\n";
    // `begins` refers to one of the three strings above, which live as long as the array does. The
    // last extension decides, as t.xlsx.old gives xls, and so does the last of two --format
    // options.
    const struct {
        std::vector<std::string> options;
        const char* name;
        const std::string& begins;
    } cases[] = {
        {{}, "t.xls", xls},
        {{}, "t.xlsx", xlsx},
        {{}, "T.XLSX", xlsx},
        {{}, "t.tsv", tsv},
        {{}, "t", xls},
        {{}, "t.bak", xls},
        {{}, "t.xlsx.old", xls},
        {{"--format", "xlsx"}, "t.xls", xlsx},
        {{"--format=tsv"}, "t.xlsx", tsv},
        {{"--format", "xls"}, "t.tsv", xls},
        // An extension of another kind of file, when --format says to.
        {{"--format", "xls"}, "t.csv", xls},
        {{"--format=tsv"}, "t.TXT", tsv},
        {{"--format", "xlsx"}, "t.ods", xlsx},
        {{"--format", "tsv", "--format", "xlsx"}, "t.out", xlsx},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        std::string shown;
        for (const auto& a : arguments) shown += a + " ";
        SCOPED_TRACE(shown + c.name);
        const fs::path output = dir / c.name;
        // Several cases share a name such as t.xls; without the removal a table left by an earlier
        // run could pass for the new one.
        fs::remove(output);
        arguments.push_back(input);
        arguments.push_back(output.string());
        const ProgramRun run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, kConverted);
        const std::vector<uint8_t> bytes = rozideve_test::ReadFileBytes(output);
        // substr stops at the end of a short file, so a cut table shows up as a difference and
        // throws nothing.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).substr(0, c.begins.size()), c.begins);
    }
    // The header was checked above; this run compares a text table whole. The columns are label,
    // count, the base at position 4 and the samples, with "a, c" in a single field.
    const ProgramRun run = RunProgram({"--id", "H", input, (dir / "t.tsv").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<uint8_t> bytes = rozideve_test::ReadFileBytes(dir / "t.tsv");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), tsv + "H1\t2\tG\ta, c\nH2\t1\tC\tb\n");
}

// An output named like a file of another kind is refused unless --format
// says what to write: the .xls would replace the alignment given twice, or
// stand where text or another spreadsheet was expected.
TEST_F(ConvertProgram, RefusesAnOutputNamedForAnotherKindOfFile)
{
    // The same two records go into a file of each name below, .pdf and .gz among them, so it is
    // the name of the output that leads to the refusal and not what the file holds.
    const std::string louse = ">louse_1\nACGTACGT\n>louse_2\nACGTACGA\n";
    const std::string advice =
        ", not one of the table's formats: give a name ending in .xls, .xlsx or .tsv, or --format xls to "
        "write the table there anyway\n";
    // `ending` is the extension as the message must show it, in the letter case the user typed,
    // while the kind is found in any case: .FA and .Fas are both FASTA sequences. For table.xls.gz
    // the last extension counts, and the .xls before it does not help.
    const struct {
        const char* name;
        const char* ending;
        const char* names;
    } cases[] = {
        {"louse.fasta", ".fasta", "FASTA sequences"},
        {"louse.FA", ".FA", "FASTA sequences"},
        {"louse.Fas", ".Fas", "FASTA sequences"},
        {"louse.fna", ".fna", "FASTA sequences"},
        {"table.csv", ".csv", "comma-separated text"},
        {"table.txt", ".txt", "plain text"},
        {"table.ods", ".ods", "an OpenDocument spreadsheet"},
        {"network.nex", ".nex", "NEXUS data"},
        {"network.NEXUS", ".NEXUS", "NEXUS data"},
        {"louse.phy", ".phy", "PHYLIP data"},
        {"table.json", ".json", "JSON data"},
        {"table.html", ".html", "a web page"},
        {"table.pdf", ".pdf", "a PDF document"},
        {"table.xls.gz", ".gz", "a gzip-compressed file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As the user had it: the alignment piped in, and given again as the output.
        WriteFileBytes(dir / c.name, louse);
        // The refusal must not depend on how the line is written: without options, with an
        // unrelated one, and with the options ended by "--".
        for (const std::vector<std::string>& options :
             std::vector<std::vector<std::string>>{{}, {"--id", "H"}, {"--", "-"}}) {
            std::vector<std::string> arguments = options;
            // The third form already holds its "-" after the "--", so the input is added for the
            // other two only.
            if (options.empty() || options.front() != "--") arguments.push_back("-");
            arguments.push_back(c.name);
            const ProgramRun run = RunProgram(arguments, dir.path());
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, std::string("rozideve-convert: the output ") + c.name + " ends in " +
                                   c.ending + ", which names " + c.names + advice + kUsageHint);
        }
        // The file that stood under the output's name still has its bytes after the three runs.
        EXPECT_EQ(rozideve_test::ReadFileBytes(dir / c.name),
                  std::vector<uint8_t>(louse.begin(), louse.end()));
        // Cleared away so that the check after the loop can ask for an empty folder, in which any
        // file a run left behind would show.
        fs::remove(dir / c.name);
    }
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{});

    // With --format the name is taken as given, and the table written there.
    const std::string input = Input(kTwoHaplotypes).string();
    WriteFileBytes(dir / "louse.fasta", louse);
    // The name that was refused in the loop is accepted once --format says what to write. The
    // alignment that was there is replaced by a real workbook, as reading it back shows.
    const ProgramRun run = RunProgram({"--format", "xls", "--id", "H", input, "louse.fasta"}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, kConverted);
    EXPECT_EQ(DifferencesFromXlrd(dir / "louse.fasta", TwoHaplotypeTable(u"H", false)), "");
}

// Every usage error is told before the input is opened: opening a pipe that
// nobody writes to waits for ever, so a program that opened it first would
// never answer (and be killed by the net, failing the test).
TEST_F(ConvertProgram, UsageErrorsAreToldWithoutOpeningTheInput)
{
    // The input is a named pipe that no process ever writes to, so opening it to read would block;
    // an answer with status 2 proves that the input was left alone.
    const fs::path fifo = dir / "never-written";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string in = fifo.string();
    // One case for each kind of mistake: an empty output, an output named for another kind of
    // file, an unknown option, a bad number, a bad choice and a further file without a name. Each
    // has the pipe as its input.
    const struct {
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        {{in, ""}, "the output file name is empty"},
        {{in, "louse.fasta"},
         "the output louse.fasta ends in .fasta, which names FASTA sequences, not one of the table's "
         "formats: "
         "give a name ending in .xls, .xlsx or .tsv, or --format xls to write the table there anyway"},
        {{"--gap", "missing", in, "out.xls"}, "unknown option --gap; did you mean --gaps?"},
        {{"--population-field", "two", in, "out.xls"},
         "option --population-field takes a whole number from 1, not \"two\""},
        {{"--format", "ods", in, "out.xls"}, "option --format takes xls, xlsx or tsv, not \"ods\""},
        {{"--map=", in, "out.xls"}, "option --map needs a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // A program still waiting after 20 seconds is killed and gives -1, which fails the check
        // on the status below instead of holding up the tests.
        const ProgramRun run = RunProgram(c.arguments, dir.path(), false, 20);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "rozideve-convert: " + c.problem + "\n" + kUsageHint);
    }
    // The pipe is still there and nothing was put beside it.
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{"never-written"});
}

// The names have to begin with the dash itself, so they are given relative to the test's folder; a
// full path would begin with the folder. Read as options, -input.fasta would be -i with the value
// nput.fasta.
TEST_F(ConvertProgram, DoubleDashEndsOptionsForPathsStartingWithADash)
{
    Input(kTwoHaplotypes, "-input.fasta");
    const ProgramRun run = RunProgram({"--id", "H", "--", "-input.fasta", "-table.xls"}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, kConverted);
    // The summary repeats the output as it was typed, without the folder.
    EXPECT_EQ(run.out, TwoHaplotypesSummary("-table.xls"));
    EXPECT_EQ(DifferencesFromXlrd(dir / "-table.xls", TwoHaplotypeTable(u"H", false)), "");
}

// Ties the files in examples/ to the script that makes them and to the table they lead to. A
// change to the script or to the examples alone fails the first part; a change in how haplotypes
// are formed fails the second.
TEST_F(ConvertProgram, ExampleOfTheReadmeIsReproducibleAndConverts)
{
    // Goes up two levels from the folder of the Python test scripts. The macro must not end in a
    // slash, as parent_path would then take away that slash and no folder.
    const fs::path examples = fs::path(ROZIDEVE_TEST_PYTHON_DIR).parent_path().parent_path() / "examples";
    // The script gets one path, that of the FASTA file, and the loop below expects the other three
    // formats beside it in the same folder.
    const auto made =
        rozideve_test::RunCommand(rozideve_test::Quote(ROZIDEVE_PYTHON) + " " +
                                  rozideve_test::Quote((examples / "make_example.py").string()) + " " +
                                  rozideve_test::Quote((dir / "example.fasta").string()));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    for (const char* name : {"example.fasta", "example.nex", "example.phy", "example.aln"})
        EXPECT_EQ(rozideve_test::ReadFileBytes(dir / name), rozideve_test::ReadFileBytes(examples / name))
            << "examples/" << name << " is not what examples/make_example.py makes";

    // Converts the file kept in examples/, not the copy just made; the comparison above has shown
    // whether the two are equal.
    const ProgramRun run = RunProgram({"--id", "H", (examples / "example.fasta").string(), Output()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, kConverted);
    EXPECT_EQ(run.out, "40 sequences, 6 haplotypes, 15 variable positions, 1 sheet: " + Output() + "\n");

    // As the README describes it: six haplotypes over 15 variable positions.
    ExpectedWorkbook book;
    ExpectedSheet& sheet = book.Sheet("Sheet1");
    sheet.Text(0, 0, u"Haplotype").Text(0, 1, u"Number of haplotype individuals").Text(0, 2, u"ID");
    // Positions count from 1 along the alignment. Their 15 columns begin at column 3, after the
    // label, the count and the samples.
    const std::vector<int> positions = {8,   65,  83,  116, 194, 201, 202, 203,
                                        249, 263, 276, 301, 318, 321, 335};
    for (size_t k = 0; k < positions.size(); ++k) sheet.Number(0, 3 + static_cast<int>(k), positions[k]);
    // `samples` leaves out the "sample_" that each name begins with, and `bases` has one character
    // per variable position.
    struct Row {
        std::vector<std::u16string> samples;
        std::u16string bases;
    };
    // The first row spells out its bases; in the others a dot means the same base as in the first.
    // Row two, A........A.G..C, thus differs at positions 8, 263, 301 and 335. The rows hold 15,
    // 11, 4, 5, 3 and 2 samples, 40 in all. The most common haplotype comes first and the rest
    // follow by their first sample, 003, 008, 011, 019 and 020, which is why 4 stands before 5.
    const std::vector<Row> rows = {
        {{u"001|Peru|2024-02-23", u"002|Vietnam|2024-01-18", u"004|Vietnam|2024-09-09",
          u"009|Peru|2024-05-16", u"010|Peru|2024-05-26", u"014|Kenya|2024-07-02", u"016|Norway|2024-11-01",
          u"022|Kenya|2024-12-23", u"023|Kenya|2024-01-12", u"024|Norway|2024-11-03", u"027|Ghana|2024-04-21",
          u"029|Norway|2024-07-27", u"030|Vietnam|2024-02-07", u"031|Peru|2024-11-28",
          u"035|Vietnam|2024-12-04"},
         u"CACCGGTTGTGATTT"},
        {{u"003|Norway|2024-02-24", u"005|Norway|2024-03-13", u"006|Peru|2024-09-18", u"007|Peru|2024-01-04",
          u"028|Norway|2024-08-03", u"032|Norway|2024-09-25", u"034|Norway|2024-09-19",
          u"036|Norway|2024-08-01", u"038|Norway|2024-12-15", u"039|Norway|2024-02-20",
          u"040|Kenya|2024-12-02"},
         u"A........A.G..C"},
        {{u"008|Norway|2024-01-08", u"012|Norway|2024-08-20", u"015|Vietnam|2024-07-03",
          u"017|Kenya|2024-05-21"},
         u"....A---....C.."},
        {{u"011|Vietnam|2024-12-11", u"013|Peru|2024-12-28", u"018|Kenya|2024-10-15",
          u"026|Vietnam|2024-05-18", u"037|Peru|2024-07-01"},
         u".GA.......C...."},
        {{u"019|Ghana|2024-02-05", u"021|Ghana|2024-03-03", u"033|Ghana|2024-09-18"}, u".GAG....A.C...."},
        {{u"020|Ghana|2024-01-15", u"025|Kenya|2024-04-06"}, u"A........A.G.CC"},
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        // Row 0 holds the header, so haplotype n is in row n.
        const int n = static_cast<int>(r) + 1;
        // Joins the names as the table does, with a comma and a space between two of them and none
        // before the first.
        std::u16string ids;
        for (const auto& sample : rows[r].samples) {
            ids += ids.empty() ? u"sample_" : u", sample_";
            ids += sample;
        }
        // The label is H and one digit made from n, which holds for up to nine rows; there are
        // six.
        sheet.Text(n, 0, std::u16string{u'H', static_cast<char16_t>(u'0' + n)})
            .Number(n, 1, static_cast<double>(rows[r].samples.size()))
            .Text(n, 2, ids);
        // Each base has a cell of its own, the dots included, so a base that was written out where
        // a dot belongs is found as a difference.
        for (size_t k = 0; k < rows[r].bases.size(); ++k)
            sheet.Text(n, 3 + static_cast<int>(k), std::u16string(1, rows[r].bases[k]));
    }
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

}  // namespace
