// The tool's command line: its subcommands and long options, read into one
// plain record, and its help and version texts.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/commonscale.h"

namespace qv::cli {

enum class Command { Help, Version, Check, Run };

struct Options {
    Command command = Command::Help;
    std::string criteriaFile;
    std::string alternativesFile;

    // The methods asked for (run, printed and written in this order).
    bool primary = false;
    bool hurwicz = false;
    bool linguistic = false;

    // The calculation page's controls, from its starting state.
    Conversion conversion = Conversion::MinMax;
    ConsideredChoice considered = ConsideredChoice::All;
    std::string coefficient;  // as typed; empty: none given
    bool importance = false;

    std::string reportFile;
    bool reportUtf8 = false;
    std::string decisionReportFile;
    bool decisionReportOdt = false;
    // Every alternative in the decision report's tables; without it, as the
    // report window starts: all up to 200 alternatives, else the short list.
    bool fullList = false;
    std::string analysisDir;
    std::string jsonFile;

    // ',' or '.'; none: the user's regional one.
    std::optional<char> decimalSeparator;
};

// A command line that cannot be carried out: the message names what is wrong
// (UTF-8).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads argv[1..]. Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

// The texts of --help and --version (UTF-8).
std::string helpText();
std::string versionText();

// The names of the choices as the options spell them.
const char* conversionName(Conversion conversion);
const char* consideredName(ConsideredChoice choice);

}  // namespace qv::cli
