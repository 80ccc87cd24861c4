// The decision report laid out as a document that the report window
// previews, prints and writes as PDF and OpenDocument (see report_content.h
// for what it holds).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "app/report/report_content.h"
#include "platform/document.h"

class QPagedPaintDevice;
class QTextDocument;

namespace qv {

// The document; `host` (may be null) sees the progress over the
// alternatives' rows and is asked to process pending events meanwhile.
std::unique_ptr<QTextDocument> buildDecisionReport(const DecisionReportContent& content, ChartForm charts,
                                                   MethodHost* host = nullptr);

// The pages printed and written are A4 portrait, laid out at 96 dots to the
// inch so that the charts keep the sizes they have in the window.
constexpr int kReportResolution = kDocumentResolution;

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
// `rowsDone(done, total)` runs after each table row of the OpenDocument file
// and returns whether to go on.
bool writeDecisionOdt(const QTextDocument& document, const QString& path,
                      const std::function<bool(int done, int total)>& rowsDone = {});

// The bytes of those files; empty when they cannot be made (or `pageDone` stopped).
QByteArray decisionPdfBytes(const QTextDocument& document,
                            const std::function<bool(int done, int total)>& pageDone = {});
QByteArray decisionOdtBytes(const QTextDocument& document,
                            const std::function<bool(int done, int total)>& rowsDone = {});

// The OpenDocument file straight from the content, with nothing laid out
// (the file is written from the report's content either way).
QByteArray decisionOdtBytes(const DecisionReportContent& content,
                            const std::function<bool(int done, int total)>& rowsDone = {});
bool writeDecisionOdt(const DecisionReportContent& content, const QString& path,
                      const std::function<bool(int done, int total)>& rowsDone = {});

}  // namespace qv
