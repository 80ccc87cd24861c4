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
#include "app/analysis/analysis_tables.h"
#include "app/application.h"
#include "app/report/decision_report.h"
#include "app/report_stamp.h"
#include "cli/json.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "cli/texts.h"
#include "files/csv.h"
#include "files/listfile.h"
#include "files/report.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv::cli {

namespace {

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
        tables.push_back({"Интервалы коэффициента Гурвица.csv", foldedCoefficientTable(analysis)});
    if (analysis.importance) tables.push_back({"Устойчивость к важности.csv", stabilityTable(analysis)});
    tables.push_back({"Профили.csv", profileTable(analysis)});
    tables.push_back({"Степени предпочтительности.csv", degreeTable(analysis)});
    return tables;
}

}  // namespace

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

namespace {

// One `run` after the check: its outputs, the methods in their order, the
// files made from their results, everything made complete at the end.
class Calculation {
public:
    Calculation(const Options& o, Project& project, std::optional<double> coefficient, TerminalHost& host)
        : o_(o), project_(project), coefficient_(coefficient), host_(host) {
        analysing_ = !o.analysisDir.empty() || !o.decisionReportFile.empty();
        // The sets of the primary analysis are read back from its text, as
        // the page reads them from its result window.
        const bool needSets = o.considered != ConsideredChoice::All && (o.hurwicz || o.linguistic || analysing_);
        runPrimary_ = o.primary || needSets;
    }

    // Every output is made under a temporary name and appears only when the
    // whole run has succeeded (commit()).
    int openOutputs();
    // The methods asked for; a failure of one propagates.
    void runMethods();
    void writeJson();
    // The analysis window's tables and the decision report.
    int writeAnalysis(int& argc, char** argv);
    int commit();

    Printed printed;

private:
    void writeReportHead();
    void makeQtApplication(int& argc, char** argv);

    const Options& o_;
    Project& project_;
    std::optional<double> coefficient_;
    TerminalHost& host_;
    bool analysing_ = false;
    bool runPrimary_ = false;

    OutputFile report_, json_, decisionReport_;
    // The report's date and time are those of its saving, after the runs,
    // and its lists come before the results: the results go to a file of
    // their own as the methods make them, and the report is put together at
    // the end (only a device or a pipe takes it in one pass, dated at once).
    OutputFile reportResults_;
    OutputFile* reportOut_ = nullptr;
    OutputFolder tablesFolder_;
    std::vector<std::unique_ptr<OutputFile>> tables_;

    RunResults results_;
    std::vector<std::string> primaryText_;
};

int Calculation::openOutputs() {
    if (!o_.reportFile.empty() && !openOutput(report_, o_.reportFile)) return kFileError;
    if (!o_.jsonFile.empty() && !openOutput(json_, o_.jsonFile)) return kFileError;
    if (!o_.decisionReportFile.empty() && !openOutput(decisionReport_, o_.decisionReportFile)) return kFileError;
    if (!o_.analysisDir.empty() && !tablesFolder_.make(o_.analysisDir)) {
        printToolMessage("Ошибка. Папка " + fileLabel(o_.analysisDir) + " не может быть создана: " +
                         tablesFolder_.reason() + ".");
        return kFileError;
    }
    if (report_.isOpen() && !report_.direct() && !openOutput(reportResults_, o_.reportFile)) return kFileError;
    reportOut_ = report_.direct() ? &report_ : reportResults_.isOpen() ? &reportResults_ : nullptr;
    if (report_.direct()) writeReportHead();
    return kSuccess;
}

void Calculation::writeReportHead() {
    ReportContent head;
    head.criteria = &project_.criteria;
    head.alternatives = &project_.alternatives;
    stampReport(head, QDateTime::currentDateTime());
    for (const std::string& line : reportHeadLines(head)) writeReportLine(report_, o_.reportUtf8, line);
}

void Calculation::runMethods() {
    const bool utf8 = o_.reportUtf8;
    results_.coefficient = coefficient_;
    reportSection(reportOut_, utf8, ReportResult::Primary, runPrimary_, [&] {
        host_.begin("Первичный анализ");
        MethodOutput out(o_.primary ? &printed : nullptr, reportOut_, utf8,
                         o_.considered != ConsideredChoice::All ? &primaryText_ : nullptr);
        results_.primary = runPrimaryAnalysis(project_, o_.conversion, host_, out);
    });
    if (o_.hurwicz || o_.linguistic || analysing_)
        results_.considered = ConsideredAlternatives(project_, o_.considered, primaryText_);
    reportSection(reportOut_, utf8, ReportResult::Hurwicz, o_.hurwicz, [&] {
        host_.begin("Метод Гурвица");
        HurwiczSettings settings;
        settings.conversion = o_.conversion;
        settings.choice = o_.considered;
        settings.coefficient = *coefficient_;
        settings.useImportance = o_.importance;
        MethodOutput out(&printed, reportOut_, utf8, nullptr);
        results_.hurwicz = runHurwicz(project_, settings, results_.considered, host_, out);
    });
    reportSection(reportOut_, utf8, ReportResult::Linguistic, o_.linguistic, [&] {
        host_.begin("Метод лингвистических векторных оценок");
        MethodOutput out(&printed, reportOut_, utf8, nullptr);
        results_.linguistic = runLinguistic(project_, o_.conversion, o_.considered, results_.considered, host_, out);
    });
    printed.flush();
}

void Calculation::writeJson() {
    if (!json_.isOpen()) return;
    if (results_.hurwicz) {
        host_.begin("Интервалы коэффициента");
        results_.intervals = coefficientIntervals(results_.hurwicz->ranges);
    }
    json_.write(resultsJson(project_, o_, decimalSeparator(), results_));
}

// The decision report's charts are drawn by Qt, which needs an application;
// no display is needed.
void Calculation::makeQtApplication(int& argc, char** argv) {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes on its surroundings (no runtime folder, no display) are not
    // the tool's to print; its faults are.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) printMessage(message.toStdString());
    });
    new QGuiApplication(argc, argv);  // lives until the process ends
}

int Calculation::writeAnalysis(int& argc, char** argv) {
    if (!analysing_) return kSuccess;
    AnalysisSettings settings;
    settings.conversion = o_.conversion;
    settings.choice = o_.considered;
    settings.coefficient = coefficient_;
    settings.useImportance = o_.importance;
    if (decisionReport_.isOpen()) makeQtApplication(argc, argv);
    DecisionReportContent content;
    content.project = &project_;
    content.run.primary = runPrimary_;
    content.run.hurwicz = o_.hurwicz;
    content.run.linguistic = o_.linguistic;
    content.criteriaFile = QFileInfo(QFile::decodeName(o_.criteriaFile.c_str())).absoluteFilePath();
    content.alternativesFile = QFileInfo(QFile::decodeName(o_.alternativesFile.c_str())).absoluteFilePath();
    content.when = QDateTime::currentDateTime();
    content.fullList = o_.fullList || project_.AlternativesCount() <= kFullListUpTo;
    host_.begin("Анализ устойчивости решения");
    // Some method always runs, so the analysis is always made.
    analyseForDecisionReport(content, settings, primaryText_, host_);

    if (!o_.analysisDir.empty()) {
        const std::vector<std::vector<std::string>> context =
            analysisExportContext(settings, baseName(o_.criteriaFile), baseName(o_.alternativesFile));
        for (const NamedTable& t : analysisTables(*content.analysis)) {
            auto file = std::make_unique<OutputFile>();
            if (!openOutput(*file, (std::filesystem::path(o_.analysisDir) / t.fileName).string())) return kFileError;
            file->write(formatCsv(t.table.toCsv(context)));
            tables_.push_back(std::move(file));
        }
    }
    if (decisionReport_.isOpen()) {
        // The pages written, or the OpenDocument tables' rows.
        const auto progress = [this](int done, int total) {
            host_.progressAt(done, total);
            return true;  // Ctrl+C ends the tool itself
        };
        QByteArray bytes;
        if (o_.decisionReportOdt) {
            host_.begin("Отчёт о решении: строки таблиц");
            bytes = decisionOdtBytes(content, progress);
        } else {
            host_.begin("Отчёт о решении");
            const std::unique_ptr<QTextDocument> document = buildDecisionReport(content, ChartForm::Drawing, &host_);
            host_.begin("Отчёт о решении: страницы");
            bytes = decisionPdfBytes(*document, progress);
        }
        if (bytes.isEmpty()) {
            printToolMessage("Ошибка. Отчёт о решении не может быть составлен.");
            return kFileError;
        }
        decisionReport_.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    return kSuccess;
}

int Calculation::commit() {
    if (reportResults_.isOpen()) {
        writeReportHead();
        report_.writeFrom(reportResults_);
    }
    std::vector<OutputFile*> outputs{&report_, &json_, &decisionReport_};
    for (const auto& table : tables_) outputs.push_back(table.get());
    for (OutputFile* file : outputs) {
        if (!file->isOpen()) continue;
        if (!file->commit()) {
            printToolMessage("Ошибка. Файл " + fileLabel(file->path()) + " не может быть записан: " + file->reason() +
                             ".");
            return kFileError;
        }
    }
    tablesFolder_.keep();
    if (printed.failed()) {
        printToolMessage("Ошибка. Тексты методов не могут быть выведены.");
        return kFileError;
    }
    return kSuccess;
}

}  // namespace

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

    Calculation run(o, project, coefficient, host);
    if (const int status = run.openOutputs(); status != kSuccess) return status;
    try {
        run.runMethods();
        run.writeJson();
        if (const int status = run.writeAnalysis(argc, argv); status != kSuccess) return status;
    } catch (const std::exception& failure) {
        host.finish();
        run.printed.flush();
        // The message of the error box; nothing of the run is written.
        printMessage(oneLine(errorBoxText(failure.what())));
        return kRefused;
    }
    host.finish();
    return run.commit();
}

}  // namespace qv::cli
