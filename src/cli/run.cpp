// The tool's two commands, check and run: thin, every result comes from the
// core functions the calculation page calls, with the page's settings.
#include "cli/run.h"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>

#include "analysis/check.h"
#include "analysis/coefficient_table.h"
#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/primary.h"
#include "analysis/robustness.h"
#include "app/analysis_tables.h"
#include "app/application.h"
#include "app/decision_report.h"
#include "app/report_stamp.h"
#include "cli/json.h"
#include "cli/output.h"
#include "files/csv.h"
#include "files/listfile.h"
#include "files/report.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv::cli {

namespace {

// A box's text on one line: its line breaks become blanks.
std::string oneLine(const std::string& cp1251) {
    std::string text = toUtf8(cp1251);
    for (char& ch : text)
        if (ch == '\n') ch = ' ';
    return text;
}

// ---- progress -------------------------------------------------------------------------

// Progress on stderr once the work has taken longer than a moment, and only
// when stderr is a terminal; nothing else of a method reaches the outside.
class TerminalHost : public MethodHost {
public:
    explicit TerminalHost(bool shown) : shown_(shown) {}
    ~TerminalHost() override { finish(); }

    // The step's name (UTF-8) for the progress line.
    void begin(const char* step) {
        finish();
        step_ = step;
        maximum_ = 0;
        position_ = 0;
    }
    void finish() {
        if (drawn_) std::fputs("\r\033[K", stderr);
        drawn_ = false;
    }

    void progressStart(int maximum) override {
        maximum_ = maximum;
        position_ = 0;
        draw();
    }
    void progressStep() override {
        ++position_;
        draw();
    }
    // For work that counts its own steps (the pages of a report).
    void progressAt(int done, int total) {
        maximum_ = total;
        position_ = done;
        draw();
    }
    void processEvents() override {}
    void algorithmicError() override {
        finish();
        printMessage(oneLine(algorithmicErrorText()));
    }

private:
    using Clock = std::chrono::steady_clock;
    void draw() {
        if (!shown_) return;
        const auto now = Clock::now();
        if (now - start_ < std::chrono::milliseconds(700)) return;
        if (drawn_ && now - drawnAt_ < std::chrono::milliseconds(100)) return;
        drawnAt_ = now;
        drawn_ = true;
        const long long percent = maximum_ > 0 ? 100LL * position_ / maximum_ : 0;
        std::fprintf(stderr, "\r%s: %lld%%\033[K", step_, percent);
        std::fflush(stderr);
    }

    bool shown_;
    const char* step_ = "";
    Clock::time_point start_ = Clock::now();
    Clock::time_point drawnAt_;
    bool drawn_ = false;
    int maximum_ = 0;
    int position_ = 0;
};

// ---- the lists --------------------------------------------------------------------------

std::string fileLabel(const std::string& path) { return "«" + path + "»"; }

// Reads a list file as the "Файл" menu does; false (message printed) when
// it cannot be read or does not hold a list.
bool readList(const std::string& path, Tree& list, const char* listName, const char* notA) {
    const std::string failure = std::string("Ошибка. ") + listName + " не может быть открыт из файла " + fileLabel(path);
    const std::optional<std::string> text = readListText(path);
    if (!text) {
        struct stat st {};
        std::string reason = "файл не может быть прочитан";
        if (::stat(path.c_str(), &st) != 0)
            reason = reasonOf(errno);
        else if (S_ISDIR(st.st_mode))
            reason = reasonOf(EISDIR);
        else if (!S_ISREG(st.st_mode))
            reason = "это не обычный файл";
        else if (::access(path.c_str(), R_OK) != 0)
            reason = reasonOf(errno);
        printToolMessage(failure + ": " + reason + ".");
        return false;
    }
    // The window asks before opening such a file, "Нет" by default; a
    // script cannot answer, so the answer is no.
    if (!looksLikeListText(*text)) {
        printToolMessage(failure + ": файл не похож на " + notA + ".");
        return false;
    }
    if (!replaceFromListText(*text, list)) {
        printToolMessage(failure + ": строка вложена глубже, чем на один уровень.");
        return false;
    }
    return true;
}

int readProject(const Options& o, Project& project) {
    if (!readList(o.criteriaFile, project.criteria, "Список критериев", "список критериев")) return kFileError;
    if (!readList(o.alternativesFile, project.alternatives, "Список альтернатив", "список альтернатив"))
        return kFileError;
    return kSuccess;
}

// The check of the move to the calculation page, each finding on its own
// line; true when the page would open.
bool checkPasses(const Project& project) {
    const CheckOutcome outcome = checkProject(project, Page::Calculation);
    for (const CheckAction& action : outcome.actions) printMessage(oneLine(action.text));
    return outcome.finalPage == Page::Calculation;
}

void applySeparator(const Options& o) {
    setDecimalSeparator(o.decimalSeparator ? *o.decimalSeparator : regionalDecimalSeparator());
    // The math library's reports, a box each in the window, go to stderr.
    setMathReportHandler([](const std::string& text) { printMessage(oneLine(text)); });
}

// The coefficient in either notation: as the window reads it, else with the
// other separator put in place of the user's.
std::optional<double> coefficientOf(const std::string& typed) {
    if (const auto value = parseHurwiczCoefficient(typed)) return value;
    const char own = decimalSeparator();
    const char other = own == ',' ? '.' : ',';
    if (typed.find(own) != std::string::npos || typed.find(other) == std::string::npos) return std::nullopt;
    std::string converted = typed;
    for (char& ch : converted)
        if (ch == other) ch = own;
    return parseHurwiczCoefficient(converted);
}

// ---- where the texts go ----------------------------------------------------------------

// The texts printed: stdout in large pieces (a text comes a line at a time).
class Printed {
public:
    ~Printed() { flush(); }
    void line(std::string_view cp1251) {
        appendAsUtf8(buffer_, cp1251);
        buffer_ += '\n';
        if (buffer_.size() >= (1u << 20)) flush();
    }
    void flush() {
        if (!buffer_.empty() && !failed_ && !readerGone_ && !writeAll(STDOUT_FILENO, buffer_)) {
            // A reader that has read enough (`| head`) ends only the printing.
            if (errno == EPIPE) readerGone_ = true;
            else failed_ = true;
        }
        buffer_.clear();
    }
    bool failed() const { return failed_; }

private:
    std::string buffer_;
    bool failed_ = false;
    bool readerGone_ = false;
};

// One method's lines: to stdout in UTF-8 when it was asked for, into the
// report as it is saved, and kept where a later step reads them (the
// primary analysis' sets).
class MethodOutput final : public LineSink {
public:
    MethodOutput(Printed* print, OutputFile* report, bool reportUtf8, std::vector<std::string>* keep)
        : print_(print), report_(report), reportUtf8_(reportUtf8), keep_(keep) {}

    void push_back(std::string line) override {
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

private:
    Printed* print_;
    OutputFile* report_;
    bool reportUtf8_;
    std::vector<std::string>* keep_;
    std::string utf8_;
};

void writeReportLine(OutputFile& report, bool utf8, const std::string& line) {
    report.write(utf8 ? toUtf8(line) : line);
    report.write("\r\n");
}

// The report's section of one method: its text as the method makes it, or
// the line that says it was not done; then the separator.
template <typename Run>
void reportSection(OutputFile* report, bool utf8, ReportResult which, bool done, Run&& run) {
    if (done) run();
    if (!report) return;
    if (!done) writeReportLine(*report, utf8, reportNotDoneLine(which));
    writeReportLine(*report, utf8, reportSeparator());
}

bool openOutput(OutputFile& file, const std::string& path) {
    if (file.open(path)) return true;
    printToolMessage("Ошибка. Файл " + fileLabel(path) + " не может быть записан: " + file.reason() + ".");
    return false;
}

// ---- the decision analysis' files ------------------------------------------------------

std::string baseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The tables the analysis window saves as CSV, under the names it proposes.
struct NamedTable {
    const char* fileName;
    AnalysisTable table;
};

std::vector<NamedTable> analysisTables(const DecisionAnalysis& analysis) {
    std::vector<NamedTable> tables;
    tables.push_back({"Сводка.csv", summaryTable(analysis)});
    tables.push_back({"Методы перевода шкал.csv", gridTable(analysis)});
    if (analysis.settings.coefficient)
        tables.push_back({"Интервалы коэффициента Гурвица.csv", groupedCoefficientTable(analysis)});
    if (analysis.importance) tables.push_back({"Устойчивость к важности.csv", stabilityTable(analysis)});
    tables.push_back({"Профили.csv", profileTable(analysis)});
    tables.push_back({"Степени предпочтительности.csv", degreeTable(analysis)});
    return tables;
}

}  // namespace

void printMessage(const std::string& utf8) {
    std::fflush(stdout);
    std::fputs(utf8.c_str(), stderr);
    std::fputc('\n', stderr);
}

void printToolMessage(const std::string& utf8) { printMessage("quorvane-cli: " + utf8); }

namespace {
// The lists live until the process ends: the system takes their memory back
// at once, where freeing hundreds of thousands of nodes one by one would
// take a good part of a large run's time.
Project& lastingProject() { return *new Project; }
}  // namespace

int runCheck(const Options& o) {
    applySeparator(o);
    Project& project = lastingProject();
    if (const int status = readProject(o, project); status != kSuccess) return status;
    return checkPasses(project) ? kSuccess : kRefused;
}

int runCalculation(const Options& o, int& argc, char** argv) {
    applySeparator(o);
    // The moment the work started: reading the lists counts too.
    TerminalHost host(::isatty(STDERR_FILENO) == 1);
    std::optional<double> coefficient;
    if (!o.coefficient.empty()) {
        coefficient = coefficientOf(o.coefficient);
        if (!coefficient) {
            printToolMessage(oneLine(invalidHurwiczCoefficientText()) + " (--coefficient=" + o.coefficient + ")");
            return kUsage;
        }
    }
    Project& project = lastingProject();
    if (const int status = readProject(o, project); status != kSuccess) return status;
    if (!checkPasses(project)) return kRefused;

    // Every output is made under a temporary name and appears only when the
    // whole run has succeeded.
    OutputFile report, json, decisionReport;
    if (!o.reportFile.empty() && !openOutput(report, o.reportFile)) return kFileError;
    if (!o.jsonFile.empty() && !openOutput(json, o.jsonFile)) return kFileError;
    if (!o.decisionReportFile.empty() && !openOutput(decisionReport, o.decisionReportFile)) return kFileError;
    OutputFolder tablesFolder;
    if (!o.analysisDir.empty() && !tablesFolder.make(o.analysisDir)) {
        printToolMessage("Ошибка. Папка " + fileLabel(o.analysisDir) + " не может быть создана: " +
                         tablesFolder.reason() + ".");
        return kFileError;
    }
    std::vector<std::unique_ptr<OutputFile>> tables;
    // The report's date and time are those of its saving, after the runs,
    // and its lists come before the results: the results go to a file of
    // their own as the methods make them, and the report is put together at
    // the end (only a device or a pipe takes it in one pass, dated now).
    OutputFile reportResults;
    if (report.isOpen() && !report.direct() && !openOutput(reportResults, o.reportFile)) return kFileError;
    OutputFile* reportOut = report.direct() ? &report : reportResults.isOpen() ? &reportResults : nullptr;
    const bool utf8 = o.reportUtf8;
    const auto writeReportHead = [&] {
        ReportContent head;
        head.criteria = &project.criteria;
        head.alternatives = &project.alternatives;
        stampReport(head, QDateTime::currentDateTime());
        for (const std::string& line : reportHeadLines(head)) writeReportLine(report, utf8, line);
    };

    const bool analysing = !o.analysisDir.empty() || !o.decisionReportFile.empty();
    // The sets of the primary analysis are read back from its text, as the
    // page reads them from its result window.
    const bool needSets = o.considered != ConsideredChoice::All && (o.hurwicz || o.linguistic || analysing);
    const bool runPrimary = o.primary || needSets;

    Printed printed;
    if (report.direct()) writeReportHead();

    RunResults results;
    std::vector<std::string> primaryText;
    try {
        reportSection(reportOut, utf8, ReportResult::Primary, runPrimary, [&] {
            host.begin("Первичный анализ");
            MethodOutput out(o.primary ? &printed : nullptr, reportOut, utf8,
                             o.considered != ConsideredChoice::All ? &primaryText : nullptr);
            results.primary = runPrimaryAnalysis(project, o.conversion, host, out);
        });
        if (o.hurwicz || o.linguistic || analysing)
            results.considered = ConsideredAlternatives(project, o.considered, primaryText);
        reportSection(reportOut, utf8, ReportResult::Hurwicz, o.hurwicz, [&] {
            host.begin("Метод Гурвица");
            HurwiczSettings settings;
            settings.conversion = o.conversion;
            settings.choice = o.considered;
            settings.coefficient = *coefficient;
            settings.useImportance = o.importance;
            MethodOutput out(&printed, reportOut, utf8, nullptr);
            results.hurwicz = runHurwicz(project, settings, results.considered, host, out);
            results.coefficient = coefficient;
        });
        reportSection(reportOut, utf8, ReportResult::Linguistic, o.linguistic, [&] {
            host.begin("Метод лингвистических векторных оценок");
            MethodOutput out(&printed, reportOut, utf8, nullptr);
            results.linguistic = runLinguistic(project, o.conversion, o.considered, results.considered, host, out);
        });
        results.coefficient = coefficient;
        printed.flush();

        if (json.isOpen()) {
            if (results.hurwicz) {
                host.begin("Интервалы коэффициента");
                results.intervals = coefficientIntervals(results.hurwicz->ranges);
            }
            json.write(resultsJson(project, o, decimalSeparator(), results));
        }

        if (analysing) {
            AnalysisSettings settings;
            settings.conversion = o.conversion;
            settings.choice = o.considered;
            settings.coefficient = coefficient;
            settings.useImportance = o.importance;
            // The decision report's charts are drawn by Qt, which needs an
            // application; no display is needed.
            if (!o.decisionReportFile.empty() && !QGuiApplication::instance()) {
                if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
                // Qt's notes on its surroundings (no runtime folder, no
                // display) are not the tool's to print; its faults are.
                qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
                    if (type == QtCriticalMsg || type == QtFatalMsg) printMessage(message.toStdString());
                });
                new QGuiApplication(argc, argv);  // lives until the process ends
            }
            DecisionReportContent content;
            content.project = &project;
            content.run.primary = runPrimary;
            content.run.hurwicz = o.hurwicz;
            content.run.linguistic = o.linguistic;
            content.criteriaFile = QFileInfo(QFile::decodeName(o.criteriaFile.c_str())).absoluteFilePath();
            content.alternativesFile = QFileInfo(QFile::decodeName(o.alternativesFile.c_str())).absoluteFilePath();
            content.when = QDateTime::currentDateTime();
            host.begin("Анализ устойчивости решения");
            // Some method always runs, so the analysis is always made.
            analyseForDecisionReport(content, settings, primaryText, host);
            if (!o.analysisDir.empty()) {
                const std::vector<std::vector<std::string>> context = analysisExportContext(
                    settings, baseName(o.criteriaFile), baseName(o.alternativesFile));
                for (const NamedTable& t : analysisTables(*content.analysis)) {
                    auto file = std::make_unique<OutputFile>();
                    const std::string path = (std::filesystem::path(o.analysisDir) / t.fileName).string();
                    if (!openOutput(*file, path)) return kFileError;
                    file->write(formatCsv(t.table.toCsv(context)));
                    tables.push_back(std::move(file));
                }
            }
            if (decisionReport.isOpen()) {
                host.begin("Отчёт о решении");
                const std::unique_ptr<QTextDocument> document = buildDecisionReport(
                    content, o.decisionReportOdt ? ChartForm::Picture : ChartForm::Drawing, &host);
                host.begin("Отчёт о решении: страницы");
                const QByteArray bytes =
                    o.decisionReportOdt
                        ? decisionOdtBytes(*document)
                        : decisionPdfBytes(*document, [&host](int done, int total) { host.progressAt(done, total); });
                if (bytes.isEmpty()) {
                    printToolMessage("Ошибка. Отчёт о решении не может быть составлен.");
                    return kFileError;
                }
                decisionReport.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            }
        }
    } catch (const std::exception& failure) {
        host.finish();
        printed.flush();
        // The message of the error box; nothing of the run is written.
        printMessage(oneLine(errorBoxText(failure.what())));
        return kRefused;
    }
    host.finish();
    if (reportResults.isOpen()) {
        writeReportHead();
        report.writeFrom(reportResults);
    }

    std::vector<OutputFile*> outputs{&report, &json, &decisionReport};
    for (const auto& table : tables) outputs.push_back(table.get());
    for (OutputFile* file : outputs) {
        if (!file->isOpen()) continue;
        if (!file->commit()) {
            printToolMessage("Ошибка. Файл " + fileLabel(file->path()) + " не может быть записан: " + file->reason() +
                             ".");
            return kFileError;
        }
    }
    tablesFolder.keep();
    if (printed.failed()) {
        printToolMessage("Ошибка. Тексты методов не могут быть выведены.");
        return kFileError;
    }
    return kSuccess;
}

}  // namespace qv::cli
