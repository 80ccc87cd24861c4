/*
 * Builds a text report of the two lists and three calculation results and writes it to a file. The
 * text grows as a vector of lines: reportLines takes the head from reportHeadLines and appends the
 * results in a fixed order, reportBytes joins the lines, and writeReport converts the joined bytes
 * if UTF-8 is asked for. Line ends are added only in the joining step.
 */
#include "files/report.h"

#include "files/listfile.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

const std::string kSeparator(75, '-');

// A node without a parent gets rootPrefix; nodes at every deeper level share childPrefix, so the
// output does not show how deep they sit.
void appendTree(std::vector<std::string>& lines, const Tree& tree, const std::string& rootPrefix,
                const std::string& childPrefix) {
    for (const Node* node = tree.first(); node; node = tree.next(node))
        lines.push_back((node->parent() ? childPrefix : rootPrefix) + node->text());
}

// The separator closes the block in both cases, so a result that is done but has no text still
// leaves its rule.
void appendResult(std::vector<std::string>& lines, bool done, const std::vector<std::string>& text,
                  const std::string& notDoneLine) {
    if (done)
        lines.insert(lines.end(), text.begin(), text.end());
    else
        lines.push_back(notDoneLine);
    lines.push_back(kSeparator);
}

}  // namespace

const std::string& reportSeparator() { return kSeparator; }

const std::string& reportNotDoneLine(ReportResult result) {
    static const std::string lines[] = {"   Первичный анализ не выполнен"_cp, "   Расчёт методом Гурвица не выполнен"_cp,
                                        "   Расчёт методом лингвистических векторных оценок не выполнен"_cp};
    // The enumerator's value is the index, so the order of the lines above must follow
    // ReportResult, and a new enumerator needs its own line here.
    return lines[static_cast<int>(result)];
}

std::vector<std::string> reportHeadLines(const ReportContent& content) {
    std::vector<std::string> lines;
    lines.push_back(kSeparator);
    lines.push_back("Расчёт проектов принятия решений"_cp);
    lines.push_back(kSeparator);
    lines.push_back("");
    lines.push_back(" Список критериев"_cp);
    lines.push_back(kSeparator);
    // A null list leaves its heading and rule in place with no entries under them.
    if (content.criteria) appendTree(lines, *content.criteria, "Критерий: "_cp, "   Значение: "_cp);
    lines.push_back("");
    lines.push_back(" Список альтернатив"_cp);
    lines.push_back(kSeparator);
    if (content.alternatives) appendTree(lines, *content.alternatives, "Альтернатива: "_cp, "   ");
    lines.push_back(kSeparator);
    lines.push_back("Текущии дата и время:"_cp);
    lines.push_back(content.date + "; " + content.time);
    lines.push_back("");
    lines.push_back(" Результаты вычислений"_cp);
    lines.push_back(kSeparator);
    return lines;
}

std::vector<std::string> reportLines(const ReportContent& content) {
    std::vector<std::string> lines = reportHeadLines(content);
    appendResult(lines, content.primaryDone, content.primaryText, reportNotDoneLine(ReportResult::Primary));
    appendResult(lines, content.hurwiczDone, content.hurwiczText, reportNotDoneLine(ReportResult::Hurwicz));
    appendResult(lines, content.linguisticDone, content.linguisticText, reportNotDoneLine(ReportResult::Linguistic));
    return lines;
}

std::string reportBytes(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    // Two extra bytes per line hold the CR LF: the lines "ab" and "" need 4 + 2 = 6 bytes. The
    // last line is ended too.
    for (const std::string& line : lines) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

bool writeReport(const std::string& path, const ReportContent& content, ReportEncoding encoding) {
    const std::string bytes = reportBytes(reportLines(content));
    return writeFileReplacing(path, encoding == ReportEncoding::Utf8 ? toUtf8(bytes) : bytes);
}

const std::string& reportWriteErrorText() {
    static const std::string text = "Ошибка.\nДанные не могут быть сохранены."_cp;
    return text;
}

}  // namespace qv
