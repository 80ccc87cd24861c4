#include "app/report/decision_report_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

#include "app/method_runs.h"
#include "files/report.h"
#include "platform/boxes.h"
#include "platform/controls.h"
#include "platform/filedialogs.h"

namespace qv {

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// The folder of the criteria list, where the report is proposed to go.
QString folderOf(const QString& listFile) {
    const QFileInfo info(listFile);
    return info.isAbsolute() ? info.absolutePath() : QString();
}

}  // namespace

namespace {

// The pages written (or drawn for the preview) so far, shown when that takes
// longer than a moment.
class PageProgress {
public:
    // `cancellable`: with "Отмена", which stops at the next page.
    explicit PageProgress(QWidget* parent, const QString& label = QString::fromUtf8("Запись страниц отчёта…"),
                          bool cancellable = true)
        : dialog_(label, cancellable ? QString::fromUtf8("Отмена") : QString(), 0, 1, parent) {
        dialog_.setObjectName(QStringLiteral("ReportProgress"));
        dialog_.setWindowTitle(QString::fromUtf8("Отчёт о решении"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(700);
        dialog_.setAutoClose(false);
        dialog_.setValue(0);
    }
    std::function<bool(int, int)> step() {
        return [this](int done, int total) {
            dialog_.setMaximum(total);
            dialog_.setValue(done);
            return !dialog_.wasCanceled();
        };
    }
    bool cancelled() const { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
};

// The steps of a long drawing or writing inside a run (a page, a row), for
// the callback of a document's writer: counted in the progress window, with
// its Отмена, which sets `stopped` and stops the writer at that step rather
// than being thrown through it. A cancel pressed as the work starts is seen
// at once.
std::function<bool(int, int)> stepsInRun(MethodHost& host, TCalcBox* box, bool& stopped) {
    stopped = false;
    return [&host, box, &stopped](int done, int total) {
        if (done == 1) {
            host.progressStart(total);
            QCoreApplication::processEvents();
            if (box->cancelRequested()) {
                stopped = true;
                return false;
            }
        }
        host.progressStep();
        try {
            host.processEvents();
        } catch (const RunCancelled&) {
            stopped = true;
            return false;
        }
        return true;
    };
}

}  // namespace

TDecisionReportWindow::TDecisionReportWindow(std::unique_ptr<QTextDocument> document, DecisionReportContent content,
                                             bool printing, QWidget* parent)
    : QDialog(parent),
      document_(std::move(document)),
      content_(std::move(content)),
      printer_(QPrinter::ScreenResolution) {
    setObjectName(QStringLiteral("DecisionReportWindow"));
    setWindowTitle(ui("Отчёт о решении"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    printer_.setResolution(kReportResolution);
    printer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                       QPageLayout::Millimeter));
    printer_.setDocName(ui("Отчёт о решении"));

    auto* layout = new QVBoxLayout(this);
    Preview = new QPrintPreviewWidget(&printer_, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    layout->addWidget(Preview, 1);
    QObject::connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        // While the pages are drawn the preview holds the old ones no longer:
        // it must not paint until it has the new ones.
        Preview->setUpdatesEnabled(false);
        if (drawingHost_) {
            drawPagesInRun(*printer);
        } else {
            // A long document takes its time to draw: the pages are counted
            // for the user rather than a still window. The first preview
            // shows every page: its drawing has no Отмена.
            PageProgress progress(this, QString::fromUtf8("Подготовка страниц отчёта…"), false);
            printDecisionReport(*document_, *printer, progress.step());
        }
        Preview->setUpdatesEnabled(true);
    });

    auto* buttons = new QHBoxLayout;
    SavePdfButton = new Button("SavePdfButton", ui("Сохранить в PDF…"), this);
    SaveOdtButton = new Button("SaveOdtButton", ui("Сохранить в OpenDocument…"), this);
    PrintButton = new Button("PrintButton", ui("Печать…"), this);
    auto* close = new Button("CloseButton", ui("Закрыть"), this);
    buttons->addWidget(SavePdfButton);
    buttons->addWidget(SaveOdtButton);
    buttons->addWidget(PrintButton);
    FullListBox = new QCheckBox(ui("Полный список альтернатив"), this);
    FullListBox->setObjectName(QStringLiteral("FullListBox"));
    FullListBox->setChecked(content_.fullList);
    FullListBox->setToolTip(ui("Без отметки таблицы альтернатив содержат оптимальные по каждому выполненному методу "
                               "(не больше %1) и по %2 следующих за ними").arg(kOptimalShown).arg(kNextBest));
    FullListBox->setVisible(false);
    buttons->addWidget(FullListBox);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    SavePdfButton->OnClick = [this] { PdfDialog->Execute(); };
    SaveOdtButton->OnClick = [this] { OdtDialog->Execute(); };
    PrintButton->OnClick = [this] { print(); };
    close->OnClick = [this] { reject(); };

    const QString folder = folderOf(content_.criteriaFile);
    PdfDialog = new FileDialog("PdfDialog", FileDialog::Kind::Save, this);
    PdfDialog->SetDefaultExt(QStringLiteral("pdf"));
    PdfDialog->SetFilter(ui("Документ PDF, (*.pdf)|*.pdf|Любой файл, (*.*)|*.*"));
    PdfDialog->SetFileName(QStringLiteral("Decision.pdf"));
    PdfDialog->OnConfirm = [this] { savePdf(); };
    OdtDialog = new FileDialog("OdtDialog", FileDialog::Kind::Save, this);
    OdtDialog->SetDefaultExt(QStringLiteral("odt"));
    OdtDialog->SetFilter(ui("Документ OpenDocument, (*.odt)|*.odt|Любой файл, (*.*)|*.*"));
    OdtDialog->SetFileName(QStringLiteral("Decision.odt"));
    OdtDialog->OnConfirm = [this] { saveOdt(); };
    if (!folder.isEmpty()) {
        PdfDialog->StartFolder = [folder] { return folder; };
        OdtDialog->StartFolder = [folder] { return folder; };
    }

    QPushButton* first = printing ? static_cast<QPushButton*>(PrintButton) : static_cast<QPushButton*>(SavePdfButton);
    first->setDefault(true);
    first->setFocus();
    resize(900, 700);
    // On a small or scaled screen the window takes what the screen has (less
    // the caption bar and frame the window manager adds), centred on it.
    if (const QScreen* s = parent ? parent->screen() : screen()) {
        const QRect available = s->availableGeometry();
        resize(size().boundedTo(QSize(available.width() - 16, available.height() - 48)));
        move(available.center() - rect().center());
    }
}

TDecisionReportWindow::~TDecisionReportWindow() = default;

void TDecisionReportWindow::setProgressWindow(TCalcBox* box) {
    progress_ = box;
    FullListBox->setVisible(box != nullptr && content_.analysis.has_value());
    QObject::connect(FullListBox, &QCheckBox::toggled, this, [this](bool full) { rebuild(full); });
}

void TDecisionReportWindow::rebuild(bool fullList) {
    if (!progress_ || drawingHost_) return;
    DecisionReportContent content = content_;
    content.fullList = fullList;
    std::unique_ptr<QTextDocument> previous;
    // The window's commands wait for the new document (its input is not
    // held back during the run: it is the modal window).
    const std::vector<QWidget*> commands{SavePdfButton, SaveOdtButton, PrintButton, FullListBox};
    for (QWidget* w : commands) w->setEnabled(false);
    // The document is built and its pages drawn for the preview in one run,
    // with the progress window and its Отмена in both.
    const bool completed = runWithProgress(progress_, [&](MethodHost& host) {
        std::unique_ptr<QTextDocument> document = buildDecisionReport(content, ChartForm::Drawing, &host);
        previous = std::exchange(document_, std::move(document));
        drawingHost_ = &host;
        drawingStopped_ = false;
        Preview->updatePreview();
        drawingHost_ = nullptr;
        if (drawingStopped_) throw RunCancelled();
    });
    drawingHost_ = nullptr;
    for (QWidget* w : commands) w->setEnabled(true);
    if (!completed) {
        // "Отмена": the document shown before, as it was.
        const QSignalBlocker quiet(FullListBox);
        FullListBox->setChecked(content_.fullList);
        if (previous) {
            document_ = std::move(previous);
            Preview->updatePreview();
        }
        return;
    }
    progress_->close();
    content_ = std::move(content);
}

void TDecisionReportWindow::drawPagesInRun(QPrinter& printer) {
    QProgressBar* bar = progress_->ProgressBar1;
    const QString format = bar->format();
    bar->setFormat(ui("Страница %v из %m"));
    printDecisionReport(*document_, printer, stepsInRun(*drawingHost_, progress_, drawingStopped_));
    bar->setFormat(format);
}

void TDecisionReportWindow::savePdf() {
    PageProgress progress(this);
    // "Отмена" writes nothing and says nothing.
    if (!writeDecisionPdf(*document_, PdfDialog->FileName(), progress.step()) && !progress.cancelled())
        showMessage(reportWriteErrorText());
}

// An OpenDocument file keeps no drawings: its charts go in as pictures.
void TDecisionReportWindow::saveOdt() {
    if (!progress_) {
        if (!writeDecisionOdt(content_, OdtDialog->FileName())) showMessage(reportWriteErrorText());
        return;
    }
    // Written with the progress window and its Отмена, as the report is
    // built: the rows are counted as they are written.
    bool written = false;
    const bool completed = runWithProgress(progress_, [&](MethodHost& host) {
        bool stopped = false;
        written = writeDecisionOdt(content_, OdtDialog->FileName(), stepsInRun(host, progress_, stopped));
        if (stopped) throw RunCancelled();
    });
    if (!completed) return;  // "Отмена": nothing written
    progress_->close();
    if (!written) showMessage(reportWriteErrorText());
}

void TDecisionReportWindow::print() {
    QPrintDialog dialog(&printer_, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    PageProgress progress(this);
    printDecisionReport(*document_, printer_, progress.step());
}

}  // namespace qv
