// The decision report window: the document as it will print, and the
// commands that save it as PDF or OpenDocument and print it.
#pragma once

#include <QDialog>
#include <QPrinter>

#include <memory>

#include "app/decision_report.h"

class QPrintPreviewWidget;
class QTextDocument;

namespace qv {

class Button;
class FileDialog;

class TDecisionReportWindow : public QDialog {
public:
    // `document`: the report with its charts as drawings, built from
    // `content`; `printing`: opened for printing (Ctrl+P), so the print
    // command is the default one.
    TDecisionReportWindow(std::unique_ptr<QTextDocument> document, DecisionReportContent content, bool printing,
                          QWidget* parent = nullptr);
    ~TDecisionReportWindow() override;

    const QTextDocument& document() const { return *document_; }

    QPrintPreviewWidget* Preview;
    Button* SavePdfButton;
    Button* SaveOdtButton;
    Button* PrintButton;
    FileDialog* PdfDialog;
    FileDialog* OdtDialog;

private:
    void savePdf();
    void saveOdt();
    void print();

    std::unique_ptr<QTextDocument> document_;
    DecisionReportContent content_;
    QPrinter printer_;
};

}  // namespace qv
