// The decision report window: the document as it will print, and the
// commands that save it as PDF or OpenDocument and print it.
#pragma once

#include <QDialog>
#include <QPrinter>

#include <memory>

#include "app/report/decision_report.h"

class QCheckBox;
class QPrintPreviewWidget;
class QTextDocument;

namespace qv {

class Button;
class FileDialog;
class MethodHost;
class TCalcBox;

class TDecisionReportWindow : public QDialog {
public:
    // `document`: the report with its charts as drawings, built from
    // `content`; `printing`: opened for printing (Ctrl+P), so the print
    // command is the default one.
    TDecisionReportWindow(std::unique_ptr<QTextDocument> document, DecisionReportContent content, bool printing,
                          QWidget* parent = nullptr);
    ~TDecisionReportWindow() override;

    const QTextDocument& document() const { return *document_; }
    // What the document shown was built from.
    const DecisionReportContent& content() const { return content_; }
    // The progress window shown while the document is built again (the
    // full list turned on or off); without it the box is hidden.
    void setProgressWindow(TCalcBox* box);

    QPrintPreviewWidget* Preview;
    Button* SavePdfButton;
    Button* SaveOdtButton;
    Button* PrintButton;
    QCheckBox* FullListBox;  // "Полный список альтернатив"
    FileDialog* PdfDialog;
    FileDialog* OdtDialog;

private:
    void savePdf();
    void saveOdt();
    void print();
    // Builds the document again with or without the full list and draws its
    // pages for the preview; "Отмена" in either keeps the one shown.
    void rebuild(bool fullList);
    // The preview's pages drawn inside that run, counted in its progress
    // window; its Отмена stops them (drawingStopped_).
    void drawPagesInRun(QPrinter& printer);

    std::unique_ptr<QTextDocument> document_;
    DecisionReportContent content_;
    QPrinter printer_;
    TCalcBox* progress_ = nullptr;
    MethodHost* drawingHost_ = nullptr;  // set while a rebuild draws the preview's pages
    bool drawingStopped_ = false;
};

}  // namespace qv
