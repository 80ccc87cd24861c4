// Where the methods' texts go as they are made: stdout in UTF-8, the text
// report (Windows-1251 or UTF-8), and the lines a later step reads back.
#include "cli/texts.h"

#include <unistd.h>

#include <cerrno>

#include "files/listfile.h"
#include "runtime/text.h"

namespace qv::cli {

void Printed::line(std::string_view cp1251) {
    appendAsUtf8(buffer_, cp1251);
    buffer_ += '\n';
    if (buffer_.size() >= (1u << 20)) flush();
}

void Printed::flush() {
    if (!buffer_.empty() && !failed_ && !readerGone_ && !writeAll(STDOUT_FILENO, buffer_)) {
        // A reader that has read enough (`| head`) ends only the printing.
        if (errno == EPIPE)
            readerGone_ = true;
        else
            failed_ = true;
    }
    buffer_.clear();
}

void MethodOutput::push_back(std::string line) {
    if (print_) print_->line(line);
    if (report_) {
        if (reportUtf8_) {
            utf8_.clear();
            appendAsUtf8(utf8_, line);
            report_->write(utf8_);
        } else {
            report_->write(line);
        }
        report_->write("\r\n");
    }
    if (keep_) keep_->push_back(std::move(line));
}

void writeReportLine(OutputFile& report, bool utf8, const std::string& line) {
    report.write(utf8 ? toUtf8(line) : line);
    report.write("\r\n");
}

}  // namespace qv::cli
