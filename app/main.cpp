// rozideve: the converter dialog program.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/converter_application.h"
#include "platform/gsf_library.h"
#include "platform/interrupt_cleanup.h"
#include "platform/standard_descriptors.h"
#include "platform/worker_threads.h"

int main(int argc, char** argv)
{
    // Before anything opens a file: no saved file may take the number of a
    // closed stdout or stderr, where messages would be written into it.
    Rozideve::Platform::OpenMissingStandardDescriptors();
    if (const auto status = Rozideve::AnswerInformationRequest(argc, argv, std::cout)) return *status;
    const auto environment = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    if (const auto status = Rozideve::ExplainMissingDisplay(argc, argv, environment, std::cerr))
        return *status;

    // Before any helper thread starts: the handlers are the whole process's.
    Rozideve::Platform::InstallInterruptCleanup();
    Rozideve::Platform::AllowWorkerThreads();
    Rozideve::Platform::PreloadGsf();
    Rozideve::ZEdevuvIri application(argc, argv);
    std::vector<std::string> leftovers;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) leftovers.push_back(arguments[i].toStdString());
    if (const auto status = Rozideve::RejectLeftoverArguments(leftovers, std::cerr)) return *status;

    application.InitInstance();
    return 0;
}
