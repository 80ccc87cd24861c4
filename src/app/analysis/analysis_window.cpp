/*
 * Presents one finished decision analysis in a tabbed dialog and writes its tables and charts to
 * files. The constructor makes the three save dialogs, builds the pages from the stored analysis
 * and fits the window to the screen. A save button hands its table or chart to a save method,
 * which asks for a name first and writes nothing if the user cancels. The window size makes a
 * round trip through the settings: it is stored on closing and read at the next opening. The chart
 * view at the top paints its movable marker in a separate pass over the finished chart.
 */
#include "app/analysis/analysis_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QSettings>
#include <QSplitter>

#include <algorithm>

#include "app/analysis/analysis_texts.h"
#include "app/analysis/analysis_widgets.h"
#include "app/icons.h"
#include "platform/boxes.h"
#include "platform/chart_export.h"
#include "platform/filedialogs.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;
using namespace analysis_parts;

// ---- the chart with a movable marker -------------------------------------------

void MarkedChartView::setMarker(std::optional<ChartMarker> marker) {
    // An empty value takes the line away at the next repaint.
    marker_ = std::move(marker);
    update();
}

// The marker goes into a copy, so the view's own chart never gains it and repeated saves do not
// pile markers up.
Chart MarkedChartView::markedChart() const {
    Chart c = chart();
    c.spareTopRow = false;  // the marker's label takes its place among the others
    if (marker_) c.markers.push_back(*marker_);
    return c;
}

// The base class paints first and the marker goes on top. Its position comes from the same chart
// and widget rectangle on each paint, so it follows a resize without being set again.
void MarkedChartView::paintEvent(QPaintEvent* event) {
    ChartView::paintEvent(event);
    if (!marker_ || !std::isfinite(marker_->x)) return;
    QPainter painter(this);
    painter.setFont(chartFont());
    const QRectF plot = plotRect(chart(), QRectF(rect()));
    const double x = xMapping(chart(), plot).toPixel(marker_->x);
    // Half a pixel of tolerance keeps a marker at the very end of the axis visible despite
    // rounding. Further out, neither line nor label is drawn.
    if (x < plot.left() - 0.5 || x > plot.right() + 0.5) return;
    painter.setPen(QPen(chartColour(marker_->colour), 2.0));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    const QFontMetricsF fm(painter.font());
    const double w = fm.horizontalAdvance(marker_->label) + 2;
    // In the row the chart keeps empty above the others, centred on the
    // line: over no line and no other label.
    const QRectF row = spareRowRect(chart(), QRectF(rect()));
    if (!row.isEmpty()) {
        // The label is centred on the line but kept inside the row: with a row from 40 to 340, a
        // label 80 wide and the line at 330, it starts at 260 instead of 290. The inner max
        // matters for a label wider than the row, since std::clamp needs an upper bound not below
        // the lower one; the label then starts at the row's left edge.
        const double left = std::clamp(x - w / 2, row.left(), std::max(row.right() - w, row.left()));
        painter.drawText(QRectF(left, row.top(), w, row.height()), Qt::AlignLeft | Qt::AlignTop, marker_->label);
        return;
    }
    // One line below the chart's own marker labels, so that both stay readable.
    const double left = x + 3 + w <= plot.right() ? x + 3 : x - 3 - w;
    // The label stands 3 pixels right of the line unless it would cross the plot's right edge.
    // With the edge at 500, the line at 450 and a width of 60, it would end at 513, so it starts
    // at 387 on the other side.
    painter.drawText(QRectF(left, plot.top() + 1 + fm.height(), w, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                     marker_->label);
}

// ---- the window ----------------------------------------------------------------------

TAnalysisWindow::TAnalysisWindow(DecisionAnalysis analysis, bool primaryMarkMissing, QWidget* parent)
    : QDialog(parent, Qt::Window), analysis_(std::move(analysis)), primaryMarkMissing_(primaryMarkMissing) {
    setObjectName(QStringLiteral("AnalysisWindow"));
    setWindowTitle(ui("Анализ устойчивости решения"));
    setWindowIcon(programIcon());
    setSizeGripEnabled(true);

    // Each dialog lives as long as the window, which lets askFileName take the folder of the
    // previous save from it.
    auto make = [this](const char* name, const char* filter, const char* ext) {
        auto* d = new FileDialog(name, FileDialog::Kind::Save, this);
        d->SetFilter(ui(filter));
        d->SetDefaultExt(QString::fromLatin1(ext));
        // Saving over another file asks first, as saving the lists does.
        d->OnAccept = [](const QString& name) {
            const QFileInfo info(name);
            // A new name, or one that belongs to a folder, passes without the question.
            if (!info.exists() || info.isDir()) return true;
            return askQuestion(applicationTitle(),
                               "Файл «"_cp + fromQString(info.fileName()) + "» уже существует. Заменить его?"_cp, true);
        };
        return d;
    };
    pngDialog_ = make("SavePngDialog", "Рисунок PNG, (*.png)|*.png|Любой файл, (*.*)|*.*", "png");
    pdfDialog_ = make("SavePdfDialog", "Документ PDF, (*.pdf)|*.pdf|Любой файл, (*.*)|*.*", "pdf");
    csvDialog_ = make("SaveCsvDialog", "Таблица CSV, (*.csv)|*.csv|Любой файл, (*.*)|*.*", "csv");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    pages_ = named(new QTabWidget(this), "AnalysisPages");
    // Each builder must return a page that already has its object name and layout: scrolled()
    // derives the area's name from the one and sets the least size through the other.
    pages_->addTab(scrolled(buildSummaryPage()), ui("Сводка"));
    pages_->addTab(scrolled(buildCoefficientPage()), ui("Коэффициент Гурвица"));
    pages_->addTab(scrolled(buildImportancePage()), ui("Важность критериев"));
    pages_->addTab(scrolled(buildProfilePage()), ui("Профили"));
    layout->addWidget(pages_, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    auto* close = named(new QPushButton(ui("Закрыть"), this), "CloseButton");
    // Buttons in a QDialog are auto-default, so Enter pressed in an input field could otherwise
    // close the window.
    close->setAutoDefault(false);
    // Reject ends in done(), where the size is stored.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    foot->addWidget(close);
    layout->addLayout(foot);
    fitToScreen();
}

namespace {
const char* const kSizeKey = "AnalysisWindow/size";
// Room the window manager takes around the window: the caption bar and the
// frame, which the window's own geometry does not include.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
}  // namespace

// Example: an available area of 1366 by 728 leaves room for 1350 by 680, so a wanted 1000 by 700
// opens as 1000 by 680. It is placed 183 from the left, and 40 from the top because the centred 24
// would be too little for the caption bar.
void TAnalysisWindow::fitToScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(1000, 700);
        return;
    }
    const QRect available = screen->availableGeometry();
    QSize wanted = QSettings().value(QString::fromLatin1(kSizeKey), QSize(1000, 700)).toSize();
    // A stored value that does not convert to a size comes back invalid.
    if (!wanted.isValid()) wanted = QSize(1000, 700);
    // The floor of 200 keeps the room positive on a very small screen.
    const QSize room(std::max(available.width() - kFrameWidth, 200), std::max(available.height() - kFrameHeight, 200));
    // An explicit minimum: the layout would otherwise impose its own, which
    // the scrolling pages keep small anyway.
    setMinimumSize(QSize(400, 300).boundedTo(room));
    const QSize size = wanted.boundedTo(room);
    resize(size);
    // Centred in the available area, the caption bar below its top edge.
    const int x = available.left() + std::max((available.width() - size.width()) / 2, kFrameWidth / 2);
    const int y = available.top() + std::max((available.height() - size.height()) / 2, kFrameHeight - kFrameWidth / 2);
    move(x, y);
}

// Checked again here because the layout takes effect on showing, and the window may be on another
// screen than the one fitToScreen measured. Only the dimension that is too large shrinks.
void TAnalysisWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A layout whose minimum exceeds the screen would have grown the window
    // beyond it: the pages scroll instead.
    if (QScreen* s = screen()) {
        const QRect available = s->availableGeometry();
        const QSize room(available.width() - kFrameWidth, available.height() - kFrameHeight);
        if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
    }
}

// The button and the caption bar's close both pass through here, so the size is kept however the
// window is closed.
void TAnalysisWindow::done(int result) {
    QSettings().setValue(QString::fromLatin1(kSizeKey), size());
    QDialog::done(result);
}

// The names are read at each save, so they may be set after construction but must be set before
// the first table is saved.
void TAnalysisWindow::setListNames(QString criteria, QString alternatives) {
    criteriaList_ = std::move(criteria);
    alternativesList_ = std::move(alternatives);
}

std::vector<std::vector<std::string>> TAnalysisWindow::exportContext() const {
    return analysisExportContext(analysis_.settings, fromQString(criteriaList_), fromQString(alternativesList_));
}

// The page has no parent until scrolled() puts it into its area. Models and views hang below the
// page, and so do the buttons whose actions capture them, so they all go together.
QWidget* TAnalysisWindow::buildSummaryPage() {
    auto* page = named(new QWidget, "SummaryPage");
    auto* v = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Vertical, page);

    auto* summaryModel = new AnalysisTableModel(summaryTable(analysis_), page);
    auto* summary = tableView(summaryModel, "SummaryTable", true, split);
    summary->resizeColumnsToContents();
    summary->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    // Works on the width just fitted to the contents: 400 becomes 260, while 180 stays. The
    // interactive mode still lets the user widen the column.
    summary->setColumnWidth(1, std::min(summary->columnWidth(1), 260));
    split->addWidget(summary);

    auto* lower = new QWidget(split);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wrappedLabel(toQString(paretoNoteText(analysis_)), "ParetoNote", lower));
    lv->addWidget(new QLabel(ui("Оптимальные альтернативы при каждом методе перевода шкал:"), lower));
    auto* gridModel = new AnalysisTableModel(gridTable(analysis_), page);
    auto* grid = tableView(gridModel, "ConversionGrid", false, lower);
    // The call for all sections has to come first, as it would override the mode of column 0.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Three rows of two lines each: several optimal alternatives wrap; the
    // whole text is in the cell's tool tip.
    grid->setWordWrap(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The height is fixed to header, three rows and frame. With a font height of 16 a row takes 40
    // and the three take 120; the stretched rows share exactly this space, so no scroll bar is
    // needed.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + 3 * (2 * grid->fontMetrics().height() + 8) +
                         2 * grid->frameWidth() + 2);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lv->addWidget(grid);
    lv->addWidget(wrappedLabel(toQString(gridVerdictText(analysis_)), "GridVerdict", lower));
    lv->addWidget(new QLabel(ui("Замечания к данным:"), lower));
    auto* remarks = named(new QPlainTextEdit(lower), "Remarks");
    remarks->setReadOnly(true);
    remarks->setPlainText(joinLines(remarkTexts(analysis_, primaryMarkMissing_)));
    remarks->setMinimumHeight(50);
    // Grows to about six lines, 108 pixels at a font height of 16; longer remarks scroll inside
    // the field.
    remarks->setMaximumHeight(6 * remarks->fontMetrics().height() + 12);
    lv->addWidget(remarks, 1);
    split->addWidget(lower);
    // Extra height goes to the summary table, which also cannot be dragged shut.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setCollapsible(0, false);
    v->addWidget(split, 1);

    // The summary passes its view so that the file follows the sorting on screen; the grid cannot
    // be sorted and passes none.
    v->addLayout(exportRow(page, {
        {"ExportSummaryCsv", "Сводка: CSV…", [this, summaryModel, summary] { saveTable(summaryModel->table(), ui("Сводка"), summary); }},
        {"ExportGridCsv", "Методы перевода шкал: CSV…",
         [this, gridModel] { saveTable(gridModel->table(), ui("Методы перевода шкал")); }},
    }));
    return page;
}

// ---- saving ------------------------------------------------------------------------------

bool TAnalysisWindow::askFileName(FileDialog* dialog, const QString& baseName) {
    // The folder of the last file saved, the name of this page's table or chart.
    const QFileInfo last(dialog->FileName());
    // After a save to /data/a.csv, the base name "x" is proposed as /data/x.csv. Before any save
    // there is no absolute path, and the bare x.csv is proposed.
    const QString name = baseName + QLatin1Char('.') + dialog->DefaultExt();
    dialog->SetFileName(last.isAbsolute() ? last.dir().filePath(name) : name);
    return dialog->Execute();
}

void TAnalysisWindow::saveChart(const Chart& shown, const QString& baseName, bool pdf) {
    FileDialog* dialog = pdf ? pdfDialog_ : pngDialog_;
    if (!askFileName(dialog, baseName)) return;
    // A file shows no tool tips: its texts are whole.
    Chart chart = shown;
    // Set on the copy, so the chart on screen keeps its shortened texts.
    chart.wholeTexts = true;
    bool written = false;
    {
        // Exactly 20000 points still show no progress window, 20001 do if one was set; with null
        // each step does nothing. The enclosing block closes the progress window before a failure
        // message can appear.
        ExportProgress progress(pointsOf(chart) > kDenseChartPoints ? progress_ : nullptr, 2);
        if (pdf) {
            written = writeChartPdf(dialog->FileName(), chart);
        } else {
            const QImage image = renderChart(chart, pictureSize());
            progress.step();
            written = writePngImage(dialog->FileName(), image);
        }
    }
    if (!written) showMessage("Ошибка.\nФайл не может быть сохранён."_cp);
}

// The table holds its rows in the model's order, so the view's order is passed along as row
// numbers of the source. If the view shows source rows 2, 0, 1 from top to bottom, the order is
// {2, 0, 1}; a view without a proxy gives 0, 1, 2.
void TAnalysisWindow::saveTable(const AnalysisTable& table, const QString& baseName, const QTableView* shownIn) {
    if (!askFileName(csvDialog_, baseName)) return;
    std::vector<int> order;
    if (shownIn && shownIn->model()) {
        const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(shownIn->model());
        for (int r = 0; r < shownIn->model()->rowCount(); ++r)
            order.push_back(proxy ? proxy->mapToSource(proxy->index(r, 0)).row() : r);
    }
    if (!writeCsvFile(QFile::encodeName(csvDialog_->FileName()).toStdString(), table.toCsv(exportContext(), order)))
        showMessage("Ошибка.\nФайл не может быть сохранён."_cp);
}

}  // namespace qv
