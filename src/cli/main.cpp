// quorvane-cli: the consistency check, the methods and the reports of
// Quorvane from the command line, for scripts and machines without a screen.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output.h"
#include "cli/run.h"
#include "cli/terminal.h"

int main(int argc, char** argv) {
    using namespace qv::cli;
    installInterruptHandler();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Options options;
    try {
        options = parseOptions(arguments);
    } catch (const UsageError& error) {
        printToolMessage(error.what());
        printMessage("Подробнее: quorvane-cli --help");
        return kUsage;
    }
    switch (options.command) {
    case Command::Help:
        std::fputs(helpText().c_str(), stdout);
        return kSuccess;
    case Command::Version:
        std::fputs(versionText().c_str(), stdout);
        return kSuccess;
    case Command::Check:
        return runCheck(options);
    case Command::Run:
        return runCalculation(options, argc, argv);
    }
    return kUsage;
}
