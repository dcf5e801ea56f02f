// What `rozideve` answers on its command line before any window exists.

#include "app/command_line.h"

#include <QTest>
#include <sstream>

#include "tests/app/support/qt_test_registry.h"

using namespace Rozideve;

// Calls the start-up checks directly with an argument array and a string stream. No QApplication
// or process is needed, so the display variables can be simulated.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void InformationRequests_data()
    {
        // Each row gives the arguments after the program's name. The lines expected have to appear
        // whole, but others may stand around them, so the help rows name just two lines of the
        // text.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");  // -1: the dialog opens
        QTest::addColumn<QStringList>("expectedLines");
        // As rozideve-convert shows it.
        const QStringList version{QStringLiteral("rozideve " ROZIDEVE_PROJECT_VERSION)};
        const QStringList help{
            "Usage: rozideve [--version | --help]",
            "  rozideve-convert [--id PREFIX] [--reverse-complement] INPUT.fasta OUTPUT.xls"};
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version;
        QTest::newRow("-V") << QStringList{"-V"} << 0 << version;
        // "offscreen" is the value of -platform; the search has to go on past both to find -v.
        QTest::newRow("-v after a toolkit option")
            << QStringList{"-platform", "offscreen", "-v"} << 0 << version;
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help;
        QTest::newRow("nothing") << QStringList{} << -1 << QStringList{};
        // -reverse stands alone while -style takes "fusion" as its value. Neither is a question to
        // answer, so the dialog opens.
        QTest::newRow("toolkit options only")
            << QStringList{"-reverse", "-style", "fusion"} << -1 << QStringList{};
    }

    void InformationRequests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, expectedLines);
        // All strings are stored before the first c_str() is taken, because a growing vector moves
        // its strings and would leave earlier pointers dangling. The first entry is the program's
        // name, as in a real argv.
        std::vector<std::string> storage{"rozideve"};
        for (const QString& a : arguments) storage.push_back(a.toStdString());
        std::vector<const char*> argv;
        for (const auto& s : storage) argv.push_back(s.c_str());
        std::ostringstream out;

        const auto answer = AnswerInformationRequest(int(argv.size()), argv.data(), out);

        // An empty answer means that start-up goes on; value_or turns it into the -1 of the table.
        QCOMPARE(answer.value_or(-1), status);
        const QStringList lines = QString::fromStdString(out.str()).split(QLatin1Char('\n'));
        for (const QString& line : expectedLines) QVERIFY2(lines.contains(line), qPrintable(line));
        // When the dialog is to open, nothing may have been printed.
        if (status < 0) QCOMPARE(out.str(), std::string());
    }

    void MissingDisplayIsExplained_data()
    {
        // One row has no display hint at all and is refused; each of the others gives a single
        // hint, which has to be enough by itself.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");  // the one set, to ":0"
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing at all") << QStringList{} << QString() << true;
        QTest::newRow("X11") << QStringList{} << QStringLiteral("DISPLAY") << false;
        QTest::newRow("Wayland") << QStringList{} << QStringLiteral("WAYLAND_DISPLAY") << false;
        QTest::newRow("platform chosen by variable")
            << QStringList{} << QStringLiteral("QT_QPA_PLATFORM") << false;
        QTest::newRow("platform chosen by option")
            << QStringList{"-platform", "offscreen"} << QString() << false;
    }

    void MissingDisplayIsExplained()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(bool, refused);
        std::vector<std::string> storage{"rozideve"};
        for (const QString& a : arguments) storage.push_back(a.toStdString());
        std::vector<const char*> argv;
        for (const auto& s : storage) argv.push_back(s.c_str());
        // Stands in for the process environment: the row's variable reads ":0" and the others read
        // as empty, which counts as not set. The result therefore doesn't depend on the machine's
        // own display.
        const auto environment = [&](const char* name) {
            return variable == QLatin1String(name) ? std::string(":0") : std::string();
        };
        std::ostringstream err;

        const auto answer = ExplainMissingDisplay(int(argv.size()), argv.data(), environment, err);

        QCOMPARE(answer.has_value(), refused);
        if (refused) {
            // The same code that the whole program exits with in ProgramTest. The text is compared
            // in full, so any change of wording has to be made here too.
            QCOMPARE(*answer, 1);
            QCOMPARE(QString::fromStdString(err.str()),
                     QStringLiteral(
                         "rozideve: no display found; the dialog needs a graphical desktop.\n"
                         "Without one, use the command-line front end:\n"
                         "  rozideve-convert [--id PREFIX] [--reverse-complement] INPUT.fasta OUTPUT.xls\n"));
        } else {
            // A start that may go on has to stay silent.
            QCOMPARE(err.str(), std::string());
        }
    }

    void LeftoverArgumentsAreRefused()
    {
        std::ostringstream err;
        // Both calls share one stream, so the exact text compared below also proves that the call
        // without arguments wrote nothing.
        QCOMPARE(RejectLeftoverArguments({}, err).has_value(), false);
        // An empty answer would turn into 0 here and fail the comparison with 2.
        QCOMPARE(RejectLeftoverArguments({"sample.fasta"}, err).value_or(0), 2);
        QCOMPARE(QString::fromStdString(err.str()),
                 QStringLiteral("rozideve: unexpected argument 'sample.fasta'\n"
                                "The program takes no files on its command line; choose them in the dialog.\n"
                                "Try 'rozideve --help'.\n"));
    }
};

ROZIDEVE_REGISTER_QT_TEST(CommandLineTest)

#include "command_line_test.moc"
