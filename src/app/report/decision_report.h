// The decision report: one document for the people a decision is made for.
// The lists, the outcome in words, every method's result as the result
// windows show its numbers, the decision analysis with its charts and the
// remarks on the data, laid out as a QTextDocument that the report window
// previews, prints and writes as PDF and OpenDocument.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/decision_outcome.h"
#include "analysis/robustness.h"
#include "model/project.h"

class QPagedPaintDevice;
class QTextDocument;

namespace qv {

class MethodHost;

struct DecisionReportContent {
    const Project* project = nullptr;
    // The methods whose completion marks are set; a method without its mark
    // is reported as not done, as the text report does.
    MethodsRun run;
    // The decision analysis for the lists and the page's choices; present
    // whenever a method was run.
    std::optional<DecisionAnalysis> analysis;
    bool primaryMarkMissing = false;
    // The list files as the caption names them ("Noname.dmf" for none).
    QString criteriaFile;
    QString alternativesFile;
    QDateTime when;
    // Every alternative in the tables; without it they hold the optimal
    // alternatives of each method run and the next best by each, and say
    // how many are left out.
    bool fullList = true;
};

// Up to this many alternatives the report lists them all by default.
constexpr int kFullListUpTo = 200;
// Without the full list: the alternatives after the optimal ones each
// method's table keeps.
constexpr int kNextBest = 20;
// ... and of its optimal ones at most these (the first by rank).
constexpr int kOptimalShown = 50;

// How the charts go into the document: as drawings painted by the chart
// module on whatever device prints the document (PDF, printer, preview),
// or as pictures, for a file format that keeps no drawings (OpenDocument).
enum class ChartForm { Drawing, Picture };

// Fills content.analysis and content.primaryMarkMissing for content.run and
// the page's `settings`: the marks are cleared by every change that makes a
// result stale, so the analysis of the lists and choices as they are now
// computes exactly what the marked runs computed. `primaryText`: the
// current primary-analysis text.
void analyseForDecisionReport(DecisionReportContent& content, const AnalysisSettings& settings,
                              const std::vector<std::string>& primaryText, MethodHost& host);

// The document; `host` (may be null) sees the progress over the
// alternatives' rows and is asked to process pending events meanwhile.
std::unique_ptr<QTextDocument> buildDecisionReport(const DecisionReportContent& content, ChartForm charts,
                                                   MethodHost* host = nullptr);

// The pages printed and written are A4 portrait, laid out at 96 dots to the
// inch so that the charts keep the sizes they have in the window.
constexpr int kReportResolution = 96;

// Draws every page of the document onto `device` as the document lays it
// out; `pageDone(done, total)` runs after each page and returns whether to
// go on. False when the device cannot be painted on or `pageDone` stopped.
bool printDecisionReport(const QTextDocument& document, QPagedPaintDevice& device,
                         const std::function<bool(int done, int total)>& pageDone = {});

// The document written to `path` (replaced atomically, as a list file);
// false when it cannot be written.
// Stopped by `pageDone`, it writes nothing.
bool writeDecisionPdf(const QTextDocument& document, const QString& path,
                      const std::function<bool(int done, int total)>& pageDone = {});
bool writeDecisionOdt(const QTextDocument& document, const QString& path);

// The bytes of those files; empty when they cannot be made (or `pageDone` stopped).
QByteArray decisionPdfBytes(const QTextDocument& document,
                            const std::function<bool(int done, int total)>& pageDone = {});
QByteArray decisionOdtBytes(const QTextDocument& document);

}  // namespace qv
