// Where the methods' texts go as they are made: stdout in UTF-8, the text
// report (Windows-1251 or UTF-8), and the lines a later step reads back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/linesink.h"
#include "cli/output.h"
#include "files/report.h"

namespace qv::cli {

// The texts printed: stdout in large pieces (a text comes a line at a time).
class Printed {
public:
    ~Printed() { flush(); }
    void line(std::string_view cp1251);
    void flush();
    // A write failed otherwise than by the reader going away.
    bool failed() const { return failed_; }

private:
    std::string buffer_;
    bool failed_ = false;
    bool readerGone_ = false;
};

// One method's lines: printed when it was asked for, into the report as it
// is saved, and kept where a later step reads them (the primary analysis'
// sets). Any of the three may be null.
class MethodOutput final : public LineSink {
public:
    MethodOutput(Printed* print, OutputFile* report, bool reportUtf8, std::vector<std::string>* keep)
        : print_(print), report_(report), reportUtf8_(reportUtf8), keep_(keep) {}
    void push_back(std::string line) override;

private:
    Printed* print_;
    OutputFile* report_;
    bool reportUtf8_;
    std::vector<std::string>* keep_;
    std::string utf8_;
};

// One line of the report, with its CR LF.
void writeReportLine(OutputFile& report, bool utf8, const std::string& line);

// The report's section of one method: its text as `run` makes it, or the
// line that says it was not done; then the separator.
template <typename Run>
void reportSection(OutputFile* report, bool utf8, ReportResult which, bool done, Run&& run) {
    if (done) run();
    if (!report) return;
    if (!done) writeReportLine(*report, utf8, reportNotDoneLine(which));
    writeReportLine(*report, utf8, reportSeparator());
}

}  // namespace qv::cli
