// Room cli: quorvane-cli, the program without a window. It uses the core,
// the decision report and the analysis window's tables (for the files they
// write) and the application's settings; it opens no window.
//
// The tool's two commands, check and run: thin, every result comes from the
// core functions the calculation page calls, with the page's settings.
#pragma once

#include "cli/options.h"

namespace qv::cli {

// Exit statuses.
enum Status {
    kSuccess = 0,
    kRefused = 1,  // the check refused the lists, or a method failed
    kUsage = 2,    // a command line that cannot be carried out
    kFileError = 3,  // a file that cannot be read or written
};

// The calculation takes argc and argv for the Qt application that the
// decision report needs.
int runCheck(const Options& options);
int runCalculation(const Options& options, int& argc, char** argv);

}  // namespace qv::cli
