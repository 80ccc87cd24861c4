// Room app/report: the decision report, one document for the people a
// decision is made for. This file says what the report holds (which
// sections, tables, numbers and sentences), built as plain data from the
// core's results; decision_report.h lays it out and writes it, the window
// previews and saves it. It uses the core, the analysis window's texts and
// charts, and the paged document of platform/.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "analysis/decision_outcome.h"
#include "analysis/robustness.h"
#include "model/project.h"
#include "platform/document.h"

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

// Fills content.analysis and content.primaryMarkMissing for content.run and
// the page's `settings`: the marks are cleared by every change that makes a
// result stale, so the analysis of the lists and choices as they are now
// computes exactly what the marked runs computed. `primaryText`: the
// current primary-analysis text.
void analyseForDecisionReport(DecisionReportContent& content, const AnalysisSettings& settings,
                              const std::vector<std::string>& primaryText, MethodHost& host);

// What the report says: its headings, paragraphs, tables and charts, in order.
PagedDocument decisionReportDocument(const DecisionReportContent& content);

}  // namespace qv
