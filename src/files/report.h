// The results report: both lists and every current result text in one
// text file (CP1251, CR LF after every line).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/tree.h"

namespace qv {

struct ReportContent {
    const Tree* criteria = nullptr;
    const Tree* alternatives = nullptr;
    // A result text is copied only while its method's completion mark is
    // set; otherwise a "не выполнен" line stands in its place.
    bool primaryDone = false;
    bool hurwiczDone = false;
    bool linguisticDone = false;
    std::vector<std::string> primaryText;
    std::vector<std::string> hurwiczText;
    std::vector<std::string> linguisticText;
    // Formatted by the caller in the user's locale: the short date and the
    // long time.
    std::string date;
    std::string time;
};

// The lines of the report, in order.
std::vector<std::string> reportLines(const ReportContent& content);

// The report in its parts, for a writer that passes each result text on as
// its method makes it: the lines before the first result (both lists, the
// date, the results' title), the separator that closes every result, and
// the line that stands for a result not done.
enum class ReportResult { Primary, Hurwicz, Linguistic };
std::vector<std::string> reportHeadLines(const ReportContent& content);
const std::string& reportSeparator();
const std::string& reportNotDoneLine(ReportResult result);

// The lines joined, each followed by CR LF.
std::string reportBytes(const std::vector<std::string>& lines);

// The report's file is CP1251, as the program has always written it; UTF-8
// on request, the same characters for editors that do not know that code page.
enum class ReportEncoding { Windows1251, Utf8 };

// Writes the report to `path`, replacing the file atomically. Returns false
// when the file could not be written.
bool writeReport(const std::string& path, const ReportContent& content,
                 ReportEncoding encoding = ReportEncoding::Windows1251);

// "Ошибка.\nДанные не могут быть сохранены."
const std::string& reportWriteErrorText();

}  // namespace qv
