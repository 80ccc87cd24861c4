/*
 * Joins the report's content to the general document functions: the content is turned into a
 * document description, which is either laid out as a QTextDocument for preview, printing and PDF,
 * or made directly into OpenDocument bytes. The write functions build the whole file in memory
 * before they touch the disk.
 */
#include "app/report/decision_report.h"

#include <QTextDocument>

#include "platform/file_edge.h"

namespace qv {

std::unique_ptr<QTextDocument> buildDecisionReport(const DecisionReportContent& content, ChartForm charts,
                                                   MethodHost* host) {
    return layOutDocument(decisionReportDocument(content), charts, host);
}

bool printDecisionReport(const QTextDocument& document, QPagedPaintDevice& device,
                         const std::function<bool(int done, int total)>& pageDone) {
    return printDocument(document, device, pageDone);
}

QByteArray decisionPdfBytes(const QTextDocument& document, const std::function<bool(int done, int total)>& pageDone) {
    return documentPdfBytes(document, pageDone);
}

QByteArray decisionOdtBytes(const QTextDocument& document, const std::function<bool(int done, int total)>& rowsDone) {
    return documentOdtBytes(document, rowsDone);
}

bool writeDecisionPdf(const QTextDocument& document, const QString& path,
                      const std::function<bool(int done, int total)>& pageDone) {
    const QByteArray bytes = decisionPdfBytes(document, pageDone);
    // Empty bytes mean the PDF failed or `pageDone` stopped it, say after page 2 of 5; && then
    // skips the write, so a file already at `path` stays as it was.
    return !bytes.isEmpty() && writeFileBytes(path, bytes);
}

bool writeDecisionOdt(const QTextDocument& document, const QString& path,
                      const std::function<bool(int done, int total)>& rowsDone) {
    return writeFileBytes(path, decisionOdtBytes(document, rowsDone));
}

QByteArray decisionOdtBytes(const DecisionReportContent& content,
                            const std::function<bool(int done, int total)>& rowsDone) {
    // No chart form or host is needed here, since no QTextDocument is built; progress and stopping
    // go through `rowsDone` alone.
    return documentOdtBytes(decisionReportDocument(content), rowsDone);
}

bool writeDecisionOdt(const DecisionReportContent& content, const QString& path,
                      const std::function<bool(int done, int total)>& rowsDone) {
    // The type of `content` picks the overload that skips the layout.
    return writeFileBytes(path, decisionOdtBytes(content, rowsDone));
}

}  // namespace qv
