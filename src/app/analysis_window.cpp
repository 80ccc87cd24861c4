/*
 * Presents a finished decision analysis in a window of four tabs and writes its charts and tables
 * to PNG, PDF and CSV files. The constructor takes over the analysis first and then builds the
 * pages from it; helper functions turn it into tables, charts and texts, which the widgets
 * display. Later input exchanges a table, a chart or a marker and leaves the analysis as it came.
 * The trial of another importance shares a criterion index and its sweep, which must be set before
 * the slider reports a value. A save runs from a guarded button action through a file dialog to a
 * writer.
 */
#include "app/analysis_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "analysis/optimum.h"
#include "app/analysis_charts.h"
#include "app/analysis_texts.h"
#include "app/icons.h"
#include "files/csv.h"
#include "platform/boxes.h"
#include "platform/chart_export.h"
#include "platform/filedialogs.h"
#include "platform/guard.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// Captions are UTF-8 literals and must be decoded as UTF-8; the object names are plain ASCII, so
// named() can use Latin-1.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// Hands back the same pointer with its own type, so that a widget can be created, named and stored
// in one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A table view over a model, sorted by any column through the proxy.
QTableView* tableView(AnalysisTableModel* model, const char* name, bool sortable, QWidget* parent) {
    auto* view = named(new QTableView(parent), name);
    if (sortable) {
        // The proxy belongs to the view and reorders only what the view shows. The model
        // underneath keeps its row order, and the saving buttons read the table from that model.
        auto* proxy = new AnalysisSortModel(view);
        proxy->setSourceModel(model);
        view->setModel(proxy);
        // Before sorting is enabled: Qt would sort by the first column descending.
        view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        view->setSortingEnabled(true);
    } else {
        // Without a proxy the rows stay in the order of the table, which matters for the intervals
        // of the coefficient and for the grid of conversion methods.
        view->setModel(model);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    // Rows follow the font: with a text height of 16 pixels each row is 22 pixels high. The
    // summary page replaces this for its grid, whose rows hold two lines.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
    return view;
}

// The two strings are read while the button is being made; only the action has to live on, and
// exportRow() copies it into the connection.
struct ExportButton {
    const char* name;
    const char* caption;
    std::function<void()> action;
};

// The row of saving buttons at the foot of a page.
QHBoxLayout* exportRow(QWidget* parent, const std::vector<ExportButton>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const ExportButton& b : buttons) {
        auto* button = named(new QPushButton(ui(b.caption), parent), b.name);
        // Push buttons in a QDialog are auto-default, so without this the Enter key could press a
        // saving button while the focus is elsewhere.
        button->setAutoDefault(false);
        // The action is captured by value because the vector is usually a temporary that is gone
        // when the click comes. The page is the context object, so the connection ends with it,
        // and runGuarded() keeps an exception from leaving through Qt's signal code.
        QObject::connect(button, &QPushButton::clicked, parent, [action = b.action] { runGuarded(action); });
        row->addWidget(button);
    }
    return row;
}

QString joinLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines) out << toQString(l);
    return out.join(QLatin1Char('\n'));
}

}  // namespace

// ---- the chart with a movable marker -------------------------------------------

void MarkedChartView::setMarker(std::optional<ChartMarker> marker) {
    // An empty optional takes the marker away. Only a repaint is requested; the chart itself is
    // not set again, which keeps a slider step cheap.
    marker_ = std::move(marker);
    update();
}

// The chart for saving: a copy with the marker added to its own markers. On the screen the marker
// is painted separately, so chart() alone would give a file without it.
Chart MarkedChartView::markedChart() const {
    Chart c = chart();
    if (marker_) c.markers.push_back(*marker_);
    return c;
}

// Paints the marker over the finished chart. The plot rectangle and the mapping are computed from
// the same chart and widget rectangle, so the line stands at its value on the axis after a resize
// too. Without a marker, or with a position that is not finite, the chart remains as painted.
void MarkedChartView::paintEvent(QPaintEvent* event) {
    ChartView::paintEvent(event);
    if (!marker_ || !std::isfinite(marker_->x)) return;
    QPainter painter(this);
    painter.setFont(chartFont());
    const QRectF plot = plotRect(chart(), QRectF(rect()));
    const double x = xMapping(chart(), plot).toPixel(marker_->x);
    // Half a pixel of tolerance keeps a marker that stands exactly on the border from vanishing
    // through rounding: with the left edge at 50, a line at 49.6 is drawn and one at 49.4 is not.
    if (x < plot.left() - 0.5 || x > plot.right() + 0.5) return;
    painter.setPen(QPen(chartColour(marker_->colour), 2.0));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    // One line below the chart's own marker labels, so that both stay readable.
    const QFontMetricsF fm(painter.font());
    const double w = fm.horizontalAdvance(marker_->label) + 2;
    // The label stands to the right of the line, or to the left when it would pass the plot's
    // edge. With the edge at 500, x = 480 and w = 30, the right side would end at 513, so the
    // label starts at 447.
    const double left = x + 3 + w <= plot.right() ? x + 3 : x - 3 - w;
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

    // Makes one saving dialog per file type, owned by the window. They live as long as it does, so
    // each remembers the folder of its own last file for askFileName().
    auto make = [this](const char* name, const char* filter, const char* ext) {
        auto* d = new FileDialog(name, FileDialog::Kind::Save, this);
        d->SetFilter(ui(filter));
        d->SetDefaultExt(QString::fromLatin1(ext));
        // Saving over another file asks first, as saving the lists does.
        d->OnAccept = [](const QString& name) {
            const QFileInfo info(name);
            // Only an existing file needs the question; a new name or the name of a folder is
            // passed on without one.
            if (!info.exists() || info.isDir()) return true;
            return askQuestion(applicationTitle(),
                               "Файл «"_cp + fromQString(info.fileName()) + "» уже существует. Заменить его?"_cp);
        };
        return d;
    };
    pngDialog_ = make("SavePngDialog", "Рисунок PNG, (*.png)|*.png|Любой файл, (*.*)|*.*", "png");
    pdfDialog_ = make("SavePdfDialog", "Документ PDF, (*.pdf)|*.pdf|Любой файл, (*.*)|*.*", "pdf");
    csvDialog_ = make("SaveCsvDialog", "Таблица CSV, (*.csv)|*.csv|Любой файл, (*.*)|*.*", "csv");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    pages_ = named(new QTabWidget(this), "AnalysisPages");
    // The pages are built without a parent and the tab widget takes ownership of them. They read
    // analysis_ and primaryMarkMissing_, which the initialiser list has already filled.
    pages_->addTab(buildSummaryPage(), ui("Сводка"));
    pages_->addTab(buildCoefficientPage(), ui("Коэффициент Гурвица"));
    pages_->addTab(buildImportancePage(), ui("Важность критериев"));
    pages_->addTab(buildProfilePage(), ui("Профили"));
    layout->addWidget(pages_);
    resize(1000, 700);
}

QWidget* TAnalysisWindow::buildSummaryPage() {
    auto* page = named(new QWidget, "SummaryPage");
    auto* v = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Vertical, page);

    // The page owns the models, so they live as long as the buttons whose actions capture them.
    auto* summaryModel = new AnalysisTableModel(summaryTable(analysis_), page);
    auto* summary = tableView(summaryModel, "SummaryTable", true, split);
    summary->resizeColumnsToContents();
    summary->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    // The columns must be fitted to their contents first, since the limit works on the resulting
    // width: 400 pixels become 260, while 180 stay 180.
    summary->setColumnWidth(1, std::min(summary->columnWidth(1), 260));
    split->addWidget(summary);

    auto* lower = new QWidget(split);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(ui("Оптимальные альтернативы при каждом методе перевода шкал:"), lower));
    auto* gridModel = new AnalysisTableModel(gridTable(analysis_), page);
    auto* grid = tableView(gridModel, "ConversionGrid", false, lower);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Three rows of two lines each: several optimal alternatives wrap; the
    // whole text is in the cell's tool tip.
    grid->setWordWrap(true);
    // The rows share the fixed height set below, instead of the default section size given by
    // tableView().
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Header, three rows of two text lines with 8 pixels to spare, and the frame. With a header of
    // 24, a text height of 16 and a frame of 1 this gives 24 + 3 * 40 + 2 + 2 = 148 pixels. The
    // vertical scroll bar is off, so another number of rows has to change the factor 3.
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
    remarks->setMaximumHeight(6 * remarks->fontMetrics().height() + 12);
    lv->addWidget(remarks, 1);
    split->addWidget(lower);
    // Extra height goes to the summary table; the lower part keeps its size when the window grows,
    // and the table cannot be dragged shut.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setCollapsible(0, false);
    v->addWidget(split, 1);

    v->addLayout(exportRow(page, {
        {"ExportSummaryCsv", "Сводка: CSV…", [this, summaryModel] { saveTable(summaryModel->table(), ui("Сводка")); }},
        {"ExportGridCsv", "Методы перевода шкал: CSV…",
         [this, gridModel] { saveTable(gridModel->table(), ui("Методы перевода шкал")); }},
    }));
    return page;
}

QWidget* TAnalysisWindow::buildCoefficientPage() {
    auto* page = named(new QWidget, "CoefficientPage");
    auto* v = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Horizontal, page);

    auto* chart = new ChartView(QStringLiteral("CoefficientChart"), split);
    chart->setChart(coefficientChart(analysis_));
    split->addWidget(chart);

    auto* side = new QWidget(split);
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(new QLabel(ui("Интервалы коэффициента и оптимальные альтернативы:"), side));
    const AnalysisTable exact = coefficientTable(analysis_);
    AnalysisTable grouped = groupedCoefficientTable(analysis_);
    // Compared before grouped is moved into the model. The check box is shown only if grouping has
    // merged something: 9 intervals in 5 groups show it, 5 in 5 hide it, as both tables would have
    // the same rows.
    const bool isGrouped = grouped.rows.size() != exact.rows.size();
    coefficientModel_ = new AnalysisTableModel(std::move(grouped), page);
    auto* table = tableView(coefficientModel_, "CoefficientTable", false, side);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->resizeColumnsToContents();
    sv->addWidget(table, 1);
    auto* allRows = named(new QCheckBox(ui("Каждый интервал отдельно"), side), "CoefficientAllRows");
    allRows->setVisible(isGrouped);
    connect(allRows, &QCheckBox::toggled, this, [this, table](bool every) {
        // The model is kept and only its table is exchanged, so the view stays attached; the
        // columns are then fitted again because the texts differ in length.
        coefficientModel_->setTable(every ? coefficientTable(analysis_) : groupedCoefficientTable(analysis_));
        table->resizeColumnsToContents();
    });
    sv->addWidget(allRows);
    sv->addWidget(wrappedLabel(toQString(standingText(analysis_)), "CoefficientStanding", side));
    split->addWidget(side);
    split->setSizes({560, 420});
    v->addWidget(split, 1);

    // The CSV file gets every interval, whatever the check box shows, because its table is
    // computed anew from the analysis.
    v->addLayout(exportRow(page, {
        {"ExportCoefficientPng", "График: PNG…", [this, chart] { saveChart(chart->chart(), ui("Коэффициент Гурвица"), false); }},
        {"ExportCoefficientPdf", "График: PDF…", [this, chart] { saveChart(chart->chart(), ui("Коэффициент Гурвица"), true); }},
        {"ExportCoefficientCsv", "Интервалы: CSV…",
         [this] { saveTable(coefficientTable(analysis_), ui("Интервалы коэффициента Гурвица")); }},
    }));
    return page;
}

QWidget* TAnalysisWindow::buildImportancePage() {
    auto* page = named(new QWidget, "ImportancePage");
    auto* v = new QVBoxLayout(page);
    // Without importances in the calculation, or without a result for them, the page holds just a
    // note. The unused flag is tested first, so it gives the reason even if the coefficient is
    // missing as well. The trial's widgets do not exist on this path, and neither do the
    // connections and buttons that use them.
    if (!analysis_.settings.useImportance || !analysis_.importance) {
        const char* note = !analysis_.settings.useImportance
                               ? "Важность критериев не учитывается в текущем расчёте: флажок «Учитывать данные о "
                                 "важности критериев» на странице расчёта не установлен."
                               : "Коэффициент Гурвица не задан (поле на странице расчёта пусто или значение "
                                 "недопустимо): устойчивость к важности критериев определяется при допустимом "
                                 "коэффициенте.";
        v->addWidget(wrappedLabel(ui(note), "ImportanceNote", page));
        v->addStretch(1);
        return page;
    }

    auto* split = new QSplitter(Qt::Vertical, page);
    auto* top = new QSplitter(Qt::Horizontal, split);
    auto* stability = new ChartView(QStringLiteral("StabilityChart"), top);
    stability->setChart(stabilityChart(analysis_));
    auto* stabilityModel = new AnalysisTableModel(stabilityTable(analysis_), page);
    auto* table = tableView(stabilityModel, "StabilityTable", true, top);
    table->resizeColumnsToContents();
    top->addWidget(stability);
    top->addWidget(table);
    top->setSizes({580, 400});
    split->addWidget(top);

    auto* lower = new QWidget(split);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wrappedLabel(toQString(criticalCriterionText(analysis_)), "CriticalCriterion", lower));
    auto* tryRow = new QHBoxLayout;
    tryRow->addWidget(new QLabel(ui("Проба другой важности (список критериев не изменяется):"), lower));
    whatIfCriterion_ = named(new QComboBox(lower), "WhatIfCriterion");
    // Items are added in criterion order, so the index of the combo box is the criterion's index
    // in the analysis; only the caption counts from 1.
    for (std::size_t c = 0; c < analysis_.criterionNames.size(); ++c)
        whatIfCriterion_->addItem(QStringLiteral("%1. ").arg(c + 1) + toQString(analysis_.criterionNames[c]));
    whatIfCriterion_->setMaximumWidth(260);
    tryRow->addWidget(whatIfCriterion_);
    whatIfSlider_ = named(new QSlider(Qt::Horizontal, lower), "WhatIfSlider");
    whatIfSlider_->setRange(0, 100);
    whatIfSlider_->setPageStep(10);
    tryRow->addWidget(whatIfSlider_, 1);
    whatIfValue_ = named(new QLabel(lower), "WhatIfValue");
    // Room for three digits, so that the slider does not change its length between 9 and 100.
    whatIfValue_->setMinimumWidth(whatIfValue_->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 4);
    tryRow->addWidget(whatIfValue_);
    lv->addLayout(tryRow);
    whatIfChart_ = new MarkedChartView(QStringLiteral("WhatIfChart"), lower);
    lv->addWidget(whatIfChart_, 1);
    whatIfOptimum_ = wrappedLabel(QString(), "WhatIfOptimum", lower);
    lv->addWidget(whatIfOptimum_);
    split->addWidget(lower);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    v->addWidget(split, 1);

    // Connected after the list is filled: the first addItem() of an empty combo box already
    // reports index 0, when the slider and the chart do not exist yet. The first criterion is
    // therefore chosen by the direct call below.
    connect(whatIfCriterion_, &QComboBox::currentIndexChanged, this,
            [this](int index) { runGuarded([&] { chooseWhatIfCriterion(index); }); });
    connect(whatIfSlider_, &QSlider::valueChanged, this,
            [this](int value) { runGuarded([&] { tryImportance(value); }); });
    chooseWhatIfCriterion(0);

    // The trial is saved through markedChart(), so its file shows the importance being tried; the
    // stability chart has no marker to add.
    v->addLayout(exportRow(page, {
        {"ExportStabilityPng", "Устойчивость: PNG…",
         [this, stability] { saveChart(stability->chart(), ui("Устойчивость к важности"), false); }},
        {"ExportStabilityPdf", "Устойчивость: PDF…",
         [this, stability] { saveChart(stability->chart(), ui("Устойчивость к важности"), true); }},
        {"ExportStabilityCsv", "Устойчивость: CSV…",
         [this, stabilityModel] { saveTable(stabilityModel->table(), ui("Устойчивость к важности")); }},
        {"ExportWhatIfPng", "Проба: PNG…", [this] { saveChart(whatIfChart_->markedChart(), ui("Проба важности"), false); }},
        {"ExportWhatIfPdf", "Проба: PDF…", [this] { saveChart(whatIfChart_->markedChart(), ui("Проба важности"), true); }},
    }));
    return page;
}

// Starts the trial for one criterion at its present importance. An index out of range, such as the
// -1 of an empty combo box, changes nothing.
void TAnalysisWindow::chooseWhatIfCriterion(int criterion) {
    const ImportanceWhatIf& whatIf = analysis_.whatIf;
    if (criterion < 0 || criterion >= whatIf.criteria()) return;
    // The index and the sweep come before the slider is moved, because setValue() calls
    // tryImportance() at once through the signal and that reads both.
    whatIfCriterionIndex_ = criterion;
    sweep_ = whatIf.sweep(criterion);
    whatIfChart_->setChart(whatIfChart(analysis_, criterion, sweep_));
    const int now = whatIf.importances()[static_cast<std::size_t>(criterion)];
    // QSlider reports only a change. If it already stands at 50 and the new criterion's importance
    // is 50 too, no signal comes, and the text and marker would still belong to the previous
    // criterion.
    if (whatIfSlider_->value() == now)
        tryImportance(now);
    else
        whatIfSlider_->setValue(now);  // tries it
}

// One slider step: the estimates of one importance, read from the sweep of
// the chosen criterion, and a marker over the kept picture.
void TAnalysisWindow::tryImportance(int importance) {
    // Keeps the row read below inside the sweep.
    importance = std::clamp(importance, 0, kImportanceSteps - 1);
    const std::size_t n = static_cast<std::size_t>(std::max(analysis_.whatIf.alternatives(), 0));
    std::vector<double> estimates;
    // The sweep holds n estimates for importance 0, then n for importance 1, and so on. With 4
    // alternatives, importance 30 is read from elements 120 to 123. A sweep of any other size
    // cannot be indexed this way, so the estimates are then computed for this one value.
    if (sweep_.size() == n * kImportanceSteps) {
        const auto from = sweep_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(importance) * n);
        estimates.assign(from, from + static_cast<std::ptrdiff_t>(n));
    } else {
        estimates = analysis_.whatIf.estimatesWith(whatIfCriterionIndex_, importance);
    }
    whatIfValue_->setText(QString::number(importance));
    whatIfOptimum_->setText(toQString(whatIfText(analysis_, whatIfCriterionIndex_, importance, estimates)));
    whatIfChart_->setMarker(triedImportanceMarker(importance));
}

QWidget* TAnalysisWindow::buildProfilePage() {
    auto* page = named(new QWidget, "ProfilePage");
    auto* v = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Horizontal, page);

    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wrappedLabel(ui("Выделить альтернативы на графике (Ctrl, Shift — несколько):"), "ProfileHint", left));
    profileList_ = named(new QListWidget(left), "ProfileList");
    profileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    profileList_->setUniformItemSizes(true);
    // The items have to stay in the order of the summary, because updateProfiles() turns a row
    // into an alternative's number by its position.
    for (const AlternativeSummary& s : analysis_.summary)
        profileList_->addItem(QStringLiteral("%1. ").arg(s.ordinal) + toQString(trim(s.name)));
    lv->addWidget(profileList_, 1);
    split->addWidget(left);

    auto* charts = new QSplitter(Qt::Vertical, split);
    profileChart_ = new ChartView(QStringLiteral("ProfileChart"), charts);
    auto* degrees = new ChartView(QStringLiteral("DegreeChart"), charts);
    degrees->setChart(degreeChart(analysis_));
    charts->addWidget(profileChart_);
    charts->addWidget(degrees);
    split->addWidget(charts);
    split->setSizes({220, 760});
    v->addWidget(split, 1);
    // Called once directly, before the connection, to fill the chart while nothing is selected.
    // The chart of degrees does not depend on the selection and is set only once.
    updateProfiles();
    connect(profileList_, &QListWidget::itemSelectionChanged, this, [this] { runGuarded([&] { updateProfiles(); }); });

    v->addLayout(exportRow(page, {
        {"ExportProfilePng", "Профили: PNG…", [this] { saveChart(profileChart_->chart(), ui("Профили"), false); }},
        {"ExportProfilePdf", "Профили: PDF…", [this] { saveChart(profileChart_->chart(), ui("Профили"), true); }},
        {"ExportProfileCsv", "Профили: CSV…", [this] { saveTable(profileTable(analysis_), ui("Профили")); }},
        {"ExportDegreePng", "Степени: PNG…",
         [this, degrees] { saveChart(degrees->chart(), ui("Степени предпочтительности"), false); }},
        {"ExportDegreePdf", "Степени: PDF…",
         [this, degrees] { saveChart(degrees->chart(), ui("Степени предпочтительности"), true); }},
        {"ExportDegreeCsv", "Степени: CSV…",
         [this] { saveTable(degreeTable(analysis_), ui("Степени предпочтительности")); }},
    }));
    return page;
}

// Rebuilds the profile chart for the current selection. Rows count from 0 and the chart's numbers
// from 1, so selected rows 0 and 2 become 1 and 3; with no selection the list is empty.
void TAnalysisWindow::updateProfiles() {
    std::vector<int> selected;
    for (int row = 0; row < profileList_->count(); ++row)
        if (profileList_->item(row)->isSelected()) selected.push_back(row + 1);
    profileChart_->setChart(profileChart(analysis_, selected));
}

// ---- saving ------------------------------------------------------------------------------

bool TAnalysisWindow::askFileName(FileDialog* dialog, const QString& baseName) {
    // The folder of the last file saved, the name of this page's table or chart.
    const QFileInfo last(dialog->FileName());
    const QString name = baseName + QLatin1Char('.') + dialog->DefaultExt();
    // A last file /data/a.csv and the base name "Профили" give /data/Профили.csv. Before the first
    // save there is no absolute name, so the bare file name is proposed.
    dialog->SetFileName(last.isAbsolute() ? last.dir().filePath(name) : name);
    return dialog->Execute();
}

// The chart may be a temporary, as from markedChart(); it lives until this call returns, which
// includes the time the dialog is open. A cancelled dialog writes nothing and shows no message.
void TAnalysisWindow::saveChart(const Chart& chart, const QString& baseName, bool pdf) {
    FileDialog* dialog = pdf ? pdfDialog_ : pngDialog_;
    if (!askFileName(dialog, baseName)) return;
    const bool written = pdf ? writeChartPdf(dialog->FileName(), chart)
                             : writeChartPng(dialog->FileName(), chart, pictureSize());
    if (!written) showMessage("Ошибка.\nФайл не может быть сохранён."_cp);
}

// The writer takes a byte string, so the name is first put into the file system's encoding;
// passing it as UTF-8 could miss names with Cyrillic letters on some systems.
void TAnalysisWindow::saveTable(const AnalysisTable& table, const QString& baseName) {
    if (!askFileName(csvDialog_, baseName)) return;
    if (!writeCsvFile(QFile::encodeName(csvDialog_->FileName()).toStdString(), table.toCsv()))
        showMessage("Ошибка.\nФайл не может быть сохранён."_cp);
}

}  // namespace qv
