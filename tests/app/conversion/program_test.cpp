// The `rozideve` program itself, started as a user would.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "tests/app/support/qt_test_registry.h"

namespace {

// As long as exitCode is -1 the program crashed, didn't start or was killed after a minute. Both
// texts are kept untrimmed, so tests can check the newlines.
struct Outcome {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the program with no display of any kind.
Outcome RunWithoutDisplay(const QStringList& arguments)
{
    // Starts from the full environment, so that library and search paths stay as they are.
    // QT_QPA_PLATFORM has to go as well: a platform chosen there would let the program start
    // without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ROZIDEVE_APP_PROGRAM), arguments);
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

}  // namespace

// Checks exit codes and output of the built program as a separate process, which covers the order
// of its start-up checks as well as their texts.
class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    // Runs with every display variable removed, so it passes only if these options are answered
    // before a display is looked for.
    void VersionAndHelpNeedNoDisplay()
    {
        for (const char* option : {"--version", "-V", "-v"}) {
            const Outcome version = RunWithoutDisplay({QString::fromLatin1(option)});
            QCOMPARE(version.exitCode, 0);
            QCOMPARE(version.output, QStringLiteral("rozideve " ROZIDEVE_PROJECT_VERSION "\n"));
        }

        const Outcome help = RunWithoutDisplay({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.output.startsWith(QStringLiteral("Usage: rozideve [--version | --help]\n")),
                 qPrintable(help.output));
        QVERIFY(help.output.contains(QStringLiteral("rozideve-convert")));
    }

    // Exit code 1 stands for the missing display; a refused argument gives 2.
    void WithoutADisplayItPointsToTheCommandLine()
    {
        const Outcome outcome = RunWithoutDisplay({});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.errors.contains(QStringLiteral("no display found")), qPrintable(outcome.errors));
        QVERIFY(outcome.errors.contains(QStringLiteral("rozideve-convert")));
    }

    void FileArgumentsAreRefused()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform gets the program past the display check, so that the argument
        // check is reached even on a machine without a desktop.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ROZIDEVE_APP_PROGRAM), {QStringLiteral("sample.fasta")});
        // If the argument were accepted, the dialog would stay open and this wait would run out.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(QString::fromUtf8(program.readAllStandardError())
                    .contains(QStringLiteral("rozideve: unexpected argument 'sample.fasta'")));
    }
};

ROZIDEVE_REGISTER_QT_TEST(ProgramTest)

#include "program_test.moc"
