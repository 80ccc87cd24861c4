#include "app/report/decision_report.h"

#include <QFile>
#include <QTextDocument>

#include "files/listfile.h"

namespace qv {

namespace {

// The bytes of a complete file replace the old one, as a list file's do.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty() || bytes.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(path);
    return writeFileReplacing(std::string(name.constData(), static_cast<std::size_t>(name.size())),
                              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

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

QByteArray decisionOdtBytes(const QTextDocument& document) { return documentOdtBytes(document); }

bool writeDecisionPdf(const QTextDocument& document, const QString& path,
                      const std::function<bool(int done, int total)>& pageDone) {
    const QByteArray bytes = decisionPdfBytes(document, pageDone);
    return !bytes.isEmpty() && writeBytes(path, bytes);
}

bool writeDecisionOdt(const QTextDocument& document, const QString& path) {
    return writeBytes(path, decisionOdtBytes(document));
}

}  // namespace qv
