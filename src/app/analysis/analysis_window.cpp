#include "app/analysis/analysis_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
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
#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_texts.h"
#include "app/icons.h"
#include "app/result_windows.h"
#include "files/csv.h"
#include "analysis/coefficient_table.h"
#include "platform/boxes.h"
#include "platform/chart_export.h"
#include "platform/controls.h"
#include "platform/filedialogs.h"
#include "platform/guard.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label whose lines wrap, and whose least height is what its text needs
// at its present width: a layout (or a splitter) then never gives it less
// and lays the next widget over its last lines.
class WrappedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        const int needed = heightForWidth(width());
        if (needed > 0 && needed != minimumHeight()) setMinimumHeight(needed);
    }
};

QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = named(new WrappedLabel(text, parent), name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A table view over a model, sorted by any column through the proxy.
QTableView* tableView(AnalysisTableModel* model, const char* name, bool sortable, QWidget* parent) {
    auto* view = named(new QTableView(parent), name);
    if (sortable) {
        auto* proxy = new AnalysisSortModel(view);
        proxy->setSourceModel(model);
        view->setModel(proxy);
        // Before sorting is enabled: Qt would sort by the first column descending.
        view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        view->setSortingEnabled(true);
    } else {
        view->setModel(model);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
    return view;
}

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
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, parent, [action = b.action] { runGuarded(action); });
        row->addWidget(button);
    }
    return row;
}

// A page inside a scroll area: on a small screen the window stays within
// it and the page scrolls instead of pushing the buttons off the screen.
QScrollArea* scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    // The page is never smaller than its contents need (as they change:
    // wrapped texts grow), or they would be squeezed over each other
    // instead of scrolled; and never narrower than 620. (A fixed least size
    // would replace the one its layout sets.)
    if (QLayout* layout = page->layout()) {
        layout->setSizeConstraint(QLayout::SetMinimumSize);
        layout->addItem(new QSpacerItem(620, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    }
    area->setWidget(page);
    return area;
}

// Charts that share a page with others keep at least this height, so that a
// small window scrolls the page rather than squeezing them.
constexpr int kLeastChartHeight = 170;

// A chart of more points than this takes longer than a moment to write:
// the progress window shows meanwhile.
constexpr std::size_t kDenseChartPoints = 20000;

std::size_t pointsOf(const Chart& chart) {
    std::size_t n = chart.bars.size() + chart.rows.size();
    for (const ChartLine& line : chart.lines) n += line.points.size();
    return n;
}

// The progress window over a long write, as a method run shows it; the
// window's own events are processed once the bar moves.
class ExportProgress {
public:
    ExportProgress(TCalcBox* box, int steps) : box_(box) {
        if (!box_) return;
        box_->ProgressBar1->setRange(0, steps);
        box_->ProgressBar1->setValue(0);
        box_->show();
        processPendingEvents();
    }
    void step() {
        if (!box_) return;
        box_->ProgressBar1->setValue(box_->ProgressBar1->value() + 1);
        processPendingEvents();
    }
    ~ExportProgress() {
        if (box_) box_->close();
    }
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

private:
    TCalcBox* box_;
};

constexpr int kCoefficientSteps = 1000;  // the slider's positions: 0,001 apart

QString joinLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines) out << toQString(l);
    return out.join(QLatin1Char('\n'));
}

}  // namespace

// ---- the chart with a movable marker -------------------------------------------

void MarkedChartView::setMarker(std::optional<ChartMarker> marker) {
    marker_ = std::move(marker);
    update();
}

Chart MarkedChartView::markedChart() const {
    Chart c = chart();
    c.spareTopRow = false;  // the marker's label takes its place among the others
    if (marker_) c.markers.push_back(*marker_);
    return c;
}

void MarkedChartView::paintEvent(QPaintEvent* event) {
    ChartView::paintEvent(event);
    if (!marker_ || !std::isfinite(marker_->x)) return;
    QPainter painter(this);
    painter.setFont(chartFont());
    const QRectF plot = plotRect(chart(), QRectF(rect()));
    const double x = xMapping(chart(), plot).toPixel(marker_->x);
    if (x < plot.left() - 0.5 || x > plot.right() + 0.5) return;
    painter.setPen(QPen(chartColour(marker_->colour), 2.0));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    const QFontMetricsF fm(painter.font());
    const double w = fm.horizontalAdvance(marker_->label) + 2;
    // In the row the chart keeps empty above the others, centred on the
    // line: over no line and no other label.
    const QRectF row = spareRowRect(chart(), QRectF(rect()));
    if (!row.isEmpty()) {
        const double left = std::clamp(x - w / 2, row.left(), std::max(row.right() - w, row.left()));
        painter.drawText(QRectF(left, row.top(), w, row.height()), Qt::AlignLeft | Qt::AlignTop, marker_->label);
        return;
    }
    // One line below the chart's own marker labels, so that both stay readable.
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

    auto make = [this](const char* name, const char* filter, const char* ext) {
        auto* d = new FileDialog(name, FileDialog::Kind::Save, this);
        d->SetFilter(ui(filter));
        d->SetDefaultExt(QString::fromLatin1(ext));
        // Saving over another file asks first, as saving the lists does.
        d->OnAccept = [](const QString& name) {
            const QFileInfo info(name);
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
    pages_->addTab(scrolled(buildSummaryPage()), ui("Сводка"));
    pages_->addTab(scrolled(buildCoefficientPage()), ui("Коэффициент Гурвица"));
    pages_->addTab(scrolled(buildImportancePage()), ui("Важность критериев"));
    pages_->addTab(scrolled(buildProfilePage()), ui("Профили"));
    layout->addWidget(pages_, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    auto* close = named(new QPushButton(ui("Закрыть"), this), "CloseButton");
    close->setAutoDefault(false);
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

void TAnalysisWindow::fitToScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(1000, 700);
        return;
    }
    const QRect available = screen->availableGeometry();
    QSize wanted = QSettings().value(QString::fromLatin1(kSizeKey), QSize(1000, 700)).toSize();
    if (!wanted.isValid()) wanted = QSize(1000, 700);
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

void TAnalysisWindow::done(int result) {
    QSettings().setValue(QString::fromLatin1(kSizeKey), size());
    QDialog::done(result);
}

void TAnalysisWindow::setListNames(QString criteria, QString alternatives) {
    criteriaList_ = std::move(criteria);
    alternativesList_ = std::move(alternatives);
}

std::vector<std::vector<std::string>> TAnalysisWindow::exportContext() const {
    return analysisExportContext(analysis_.settings, fromQString(criteriaList_), fromQString(alternativesList_));
}

QWidget* TAnalysisWindow::buildSummaryPage() {
    auto* page = named(new QWidget, "SummaryPage");
    auto* v = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Vertical, page);

    auto* summaryModel = new AnalysisTableModel(summaryTable(analysis_), page);
    auto* summary = tableView(summaryModel, "SummaryTable", true, split);
    summary->resizeColumnsToContents();
    summary->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    summary->setColumnWidth(1, std::min(summary->columnWidth(1), 260));
    split->addWidget(summary);

    auto* lower = new QWidget(split);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wrappedLabel(toQString(paretoNoteText(analysis_)), "ParetoNote", lower));
    lv->addWidget(new QLabel(ui("Оптимальные альтернативы при каждом методе перевода шкал:"), lower));
    auto* gridModel = new AnalysisTableModel(gridTable(analysis_), page);
    auto* grid = tableView(gridModel, "ConversionGrid", false, lower);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Three rows of two lines each: several optimal alternatives wrap; the
    // whole text is in the cell's tool tip.
    grid->setWordWrap(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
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
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setCollapsible(0, false);
    v->addWidget(split, 1);

    v->addLayout(exportRow(page, {
        {"ExportSummaryCsv", "Сводка: CSV…", [this, summaryModel, summary] { saveTable(summaryModel->table(), ui("Сводка"), summary); }},
        {"ExportGridCsv", "Методы перевода шкал: CSV…",
         [this, gridModel] { saveTable(gridModel->table(), ui("Методы перевода шкал")); }},
    }));
    return page;
}

QWidget* TAnalysisWindow::buildCoefficientPage() {
    auto* page = named(new QWidget, "CoefficientPage");
    auto* v = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Horizontal, page);

    coefficientChart_ = new MarkedChartView(QStringLiteral("CoefficientChart"), split);
    split->addWidget(coefficientChart_);

    auto* side = new QWidget(split);
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(wrappedLabel(ui("Интервалы коэффициента и оптимальные альтернативы (выделенные строки — на графике):"),
                               "CoefficientTableCaption", side));
    const bool isFolded = analysis_.coefficient.rows.size() != analysis_.coefficient.intervals.size();
    coefficientModel_ = new AnalysisTableModel(foldedCoefficientTable(analysis_), page);
    auto* table = tableView(coefficientModel_, "CoefficientTable", false, side);
    coefficientView_ = table;
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto fitColumns = [table] {
        table->resizeColumnsToContents();
        // The optimal alternatives stay in sight: the bounds and the note
        // take what is left.
        table->setColumnWidth(0, std::clamp(table->columnWidth(0), 120, 260));
    };
    fitColumns();
    sv->addWidget(table, 1);
    auto* allRows = named(new QCheckBox(ui("Каждый интервал отдельно"), side), "CoefficientAllRows");
    allRows->setToolTip(ui("Интервалы так, как их различают числа с плавающей точкой, без объединения участков, "
                           "которые разделяет только округление."));
    allRows->setVisible(isFolded);
    connect(allRows, &QCheckBox::toggled, this, [this, fitColumns](bool every) {
        everyInterval_ = every;
        coefficientModel_->setTable(every ? coefficientTable(analysis_) : foldedCoefficientTable(analysis_));
        fitColumns();
        updateCoefficientChart();
    });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { runGuarded([&] { updateCoefficientChart(); }); });
    sv->addWidget(allRows);
    sv->addWidget(wrappedLabel(toQString(standingText(analysis_)), "CoefficientStanding", side));
    sv->addWidget(wrappedLabel(toQString(coefficientReadingText(analysis_.settings.coefficient)), "CoefficientReading", side));
    split->addWidget(side);
    split->setSizes({560, 420});
    v->addWidget(split, 1);

    // Another coefficient tried in the window; the calculation page keeps
    // its own until the user applies this one.
    auto* tryRow = new QHBoxLayout;
    tryRow->addWidget(new QLabel(ui("Проба коэффициента:"), page));
    coefficientSlider_ = named(new QSlider(Qt::Horizontal, page), "CoefficientSlider");
    coefficientSlider_->setRange(0, kCoefficientSteps);
    coefficientSlider_->setSingleStep(1);
    coefficientSlider_->setPageStep(50);
    tryRow->addWidget(coefficientSlider_, 1);
    coefficientField_ = named(new QLineEdit(page), "CoefficientField");
    coefficientField_->setMaximumWidth(coefficientField_->fontMetrics().horizontalAdvance(QStringLiteral("0,0000000000")) + 12);
    tryRow->addWidget(coefficientField_);
    auto* apply = named(new QPushButton(ui("Применить коэффициент"), page), "ApplyCoefficient");
    apply->setAutoDefault(false);
    apply->setToolTip(ui("Записать коэффициент в поле страницы расчёта; расчёт методом Гурвица выполняется кнопкой на ней."));
    tryRow->addWidget(apply);
    v->addLayout(tryRow);
    coefficientTry_ = wrappedLabel(QString(), "CoefficientTry", page);
    v->addWidget(coefficientTry_);

    connect(coefficientSlider_, &QSlider::valueChanged, this, [this](int position) {
        runGuarded([&] {
            const double c = static_cast<double>(position) / kCoefficientSteps;
            // The field follows the slider unless it already reads as this value.
            const std::optional<double> typed = parseHurwiczCoefficient(fromQString(coefficientField_->text()));
            if (!typed || std::round(*typed * kCoefficientSteps) != position) {
                const QSignalBlocker quiet(coefficientField_);
                coefficientField_->setText(toQString(floatToStr(c)));
                tryCoefficient(c);
            }
        });
    });
    connect(coefficientField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        runGuarded([&] {
            const std::optional<double> c = parseHurwiczCoefficient(fromQString(text));
            if (!c) {
                coefficientTry_->setText(ui("Коэффициент Гурвица — число от 0 до 1."));
                return;
            }
            {
                const QSignalBlocker quiet(coefficientSlider_);
                coefficientSlider_->setValue(static_cast<int>(std::lround(*c * kCoefficientSteps)));
            }
            tryCoefficient(*c);
        });
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        runGuarded([&] {
            if (OnApplyCoefficient) OnApplyCoefficient(coefficientField_->text());
        });
    });

    const double start = analysis_.settings.coefficient.value_or(0.5);
    coefficientField_->setText(analysis_.settings.coefficient ? toQString(floatToStr(start)) : QString());
    {
        const QSignalBlocker quiet(coefficientSlider_);
        coefficientSlider_->setValue(static_cast<int>(std::lround(start * kCoefficientSteps)));
    }
    if (analysis_.settings.coefficient) tryCoefficient(start);
    else updateCoefficientChart();

    v->addLayout(exportRow(page, {
        {"ExportCoefficientPng", "График: PNG…",
         [this] { saveChart(coefficientChart_->markedChart(), ui("Коэффициент Гурвица"), false); }},
        {"ExportCoefficientPdf", "График: PDF…",
         [this] { saveChart(coefficientChart_->markedChart(), ui("Коэффициент Гурвица"), true); }},
        {"ExportCoefficientCsv", "Интервалы: CSV…",
         [this] { saveTable(coefficientModel_->table(), ui("Интервалы коэффициента Гурвица"), coefficientView_); }},
    }));
    return page;
}

// One coefficient tried: the optimal set and the estimates there as a run
// would form them, the chart's lines of that set highlighted, its marker
// moved.
void TAnalysisWindow::tryCoefficient(double coefficient) {
    triedCoefficient_ = coefficient;
    const CoefficientAnalysis& ca = analysis_.coefficient;
    if (ca.lines.empty()) {
        coefficientTry_->setText(toQString(nothingConsideredText(analysis_)));
    } else {
        // standingAt reads only the intervals' bounds, which the window's
        // copy (naming ordinals) shares with the core's table.
        const CoefficientStanding there = standingAt(ca.lines, ca.intervals, coefficient);
        coefficientTry_->setText(toQString(standingTextAt(analysis_, coefficient, there)));
    }
    updateCoefficientChart();
}

std::vector<int> TAnalysisWindow::selectedIntervalOrdinals() const {
    std::vector<int> ordinals;
    if (!coefficientView_ || !coefficientView_->selectionModel()) return ordinals;
    const auto& intervals = analysis_.coefficient.intervals;
    const auto& rows = analysis_.coefficient.rows;
    for (const QModelIndex& index : coefficientView_->selectionModel()->selectedRows()) {
        const auto row = static_cast<std::size_t>(index.row());
        const std::vector<int>* set = everyInterval_ ? (row < intervals.size() ? &intervals[row].optimal : nullptr)
                                                     : (row < rows.size() ? &rows[row].optimal : nullptr);
        if (set) ordinals.insert(ordinals.end(), set->begin(), set->end());
    }
    std::sort(ordinals.begin(), ordinals.end());
    ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
    return ordinals;
}

void TAnalysisWindow::updateCoefficientChart() {
    if (!coefficientChart_) return;
    Chart chart = coefficientChart(analysis_, triedCoefficient_, selectedIntervalOrdinals());
    chart.spareTopRow = true;  // for the tried coefficient's label
    coefficientChart_->setChart(std::move(chart));
    const auto& now = analysis_.settings.coefficient;
    if (triedCoefficient_ && (!now || *now != *triedCoefficient_))
        coefficientChart_->setMarker(ChartMarker{*triedCoefficient_, ui("проба: ") + toQString(readable(*triedCoefficient_, {}, 6)),
                                                 ChartPurple, false});
    else
        coefficientChart_->setMarker(std::nullopt);
}

QWidget* TAnalysisWindow::buildImportancePage() {
    auto* page = named(new QWidget, "ImportancePage");
    auto* v = new QVBoxLayout(page);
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
    // A row per criterion, each high enough for its name: the chart grows
    // with the criteria (the page scrolls).
    const int criteriaRows = static_cast<int>(analysis_.importance->criteria.size());
    stability->setMinimumHeight(std::max(kLeastChartHeight, 80 + (stability->fontMetrics().height() + 6) * criteriaRows));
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
    for (std::size_t c = 0; c < analysis_.criterionNames.size(); ++c)
        whatIfCriterion_->addItem(QStringLiteral("%1. ").arg(c + 1) + toQString(analysis_.criterionNames[c]));
    whatIfCriterion_->setMaximumWidth(260);
    tryRow->addWidget(whatIfCriterion_);
    whatIfSlider_ = named(new QSlider(Qt::Horizontal, lower), "WhatIfSlider");
    whatIfSlider_->setRange(0, 100);
    whatIfSlider_->setPageStep(10);
    tryRow->addWidget(whatIfSlider_, 1);
    whatIfValue_ = named(new QLabel(lower), "WhatIfValue");
    whatIfValue_->setMinimumWidth(whatIfValue_->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 4);
    tryRow->addWidget(whatIfValue_);
    lv->addLayout(tryRow);
    whatIfChart_ = new MarkedChartView(QStringLiteral("WhatIfChart"), lower);
    whatIfChart_->setMinimumHeight(kLeastChartHeight);
    lv->addWidget(whatIfChart_, 1);
    whatIfOptimum_ = wrappedLabel(QString(), "WhatIfOptimum", lower);
    lv->addWidget(whatIfOptimum_);

    // What would make another alternative optimal, one importance at a time.
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(ui("Чтобы стала оптимальной альтернатива:"), lower));
    targetAlternative_ = named(new QComboBox(lower), "TargetAlternative");
    targetAlternative_->setMaximumWidth(320);
    const std::vector<int>& considered = analysis_.current().considered;
    const std::vector<int>& now = analysis_.importance->currentSet;
    for (std::size_t k = 0; k < considered.size() && k < analysis_.coefficient.lines.size(); ++k) {
        if (std::binary_search(now.begin(), now.end(), static_cast<int>(k))) continue;
        targetAlternative_->addItem(QStringLiteral("%1. ").arg(considered[k]) + toQString(alternativeLabel(analysis_, considered[k])),
                                    static_cast<int>(k));
    }
    targetRow->addWidget(targetAlternative_, 1);
    lv->addLayout(targetRow);
    targetModel_ = new AnalysisTableModel(AnalysisTable{}, page);
    auto* targetTable = tableView(targetModel_, "TargetTable", false, lower);
    targetView_ = targetTable;
    // A row per criterion, a few in sight: the charts keep the room.
    const int rowHeight = targetTable->verticalHeader()->defaultSectionSize();
    const int shownRows = std::clamp(static_cast<int>(analysis_.criterionNames.size()), 2, 5);
    targetTable->setMinimumHeight(2 * rowHeight + 2 * targetTable->fontMetrics().height());
    targetTable->setMaximumHeight(shownRows * rowHeight + 2 * targetTable->fontMetrics().height() + 16);
    lv->addWidget(targetTable);
    targetSummary_ = wrappedLabel(QString(), "TargetSummary", lower);
    lv->addWidget(targetSummary_);
    if (targetAlternative_->count() == 0) {
        targetAlternative_->setEnabled(false);
        targetTable->setVisible(false);
    }
    connect(targetAlternative_, &QComboBox::currentIndexChanged, this,
            [this](int index) { runGuarded([&] { chooseTargetAlternative(index); }); });
    chooseTargetAlternative(targetAlternative_->currentIndex());
    split->addWidget(lower);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    v->addWidget(split, 1);

    connect(whatIfCriterion_, &QComboBox::currentIndexChanged, this,
            [this](int index) { runGuarded([&] { chooseWhatIfCriterion(index); }); });
    connect(whatIfSlider_, &QSlider::valueChanged, this,
            [this](int value) { runGuarded([&] { tryImportance(value); }); });
    chooseWhatIfCriterion(0);

    v->addLayout(exportRow(page, {
        {"ExportStabilityPng", "Устойчивость: PNG…",
         [this, stability] { saveChart(stability->chart(), ui("Устойчивость к важности"), false); }},
        {"ExportStabilityPdf", "Устойчивость: PDF…",
         [this, stability] { saveChart(stability->chart(), ui("Устойчивость к важности"), true); }},
        {"ExportStabilityCsv", "Устойчивость: CSV…",
         [this, stabilityModel, table] { saveTable(stabilityModel->table(), ui("Устойчивость к важности"), table); }},
        {"ExportTargetCsv", "Чтобы стала оптимальной: CSV…",
         [this, targetTable] { saveTable(targetModel_->table(), ui("Чтобы стала оптимальной"), targetTable); }},
        {"ExportWhatIfPng", "Проба: PNG…", [this] { saveChart(whatIfChart_->markedChart(), ui("Проба важности"), false); }},
        {"ExportWhatIfPdf", "Проба: PDF…", [this] { saveChart(whatIfChart_->markedChart(), ui("Проба важности"), true); }},
    }));
    return page;
}

void TAnalysisWindow::chooseTargetAlternative(int index) {
    if (index < 0) {
        targetModel_->setTable(targetTable(analysis_, -1, {}));
        targetSummary_->setText(QString());
        return;
    }
    const int position = targetAlternative_->itemData(index).toInt();
    const auto wins = importanceToWin(analysis_.whatIf, position);
    targetModel_->setTable(targetTable(analysis_, position, wins));
    targetSummary_->setText(toQString(importanceToWinText(analysis_, position, wins)));
    if (targetView_) targetView_->resizeColumnsToContents();
}

void TAnalysisWindow::chooseWhatIfCriterion(int criterion) {
    const ImportanceWhatIf& whatIf = analysis_.whatIf;
    if (criterion < 0 || criterion >= whatIf.criteria()) return;
    whatIfCriterionIndex_ = criterion;
    sweep_ = whatIf.sweep(criterion);
    whatIfChart_->setChart(whatIfChart(analysis_, criterion, sweep_));
    const int now = whatIf.importances()[static_cast<std::size_t>(criterion)];
    if (whatIfSlider_->value() == now)
        tryImportance(now);
    else
        whatIfSlider_->setValue(now);  // tries it
}

// One slider step: the estimates of one importance, read from the sweep of
// the chosen criterion, and a marker over the kept picture.
void TAnalysisWindow::tryImportance(int importance) {
    importance = std::clamp(importance, 0, kImportanceSteps - 1);
    const std::size_t n = static_cast<std::size_t>(std::max(analysis_.whatIf.alternatives(), 0));
    std::vector<double> estimates;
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
    dialog->SetFileName(last.isAbsolute() ? last.dir().filePath(name) : name);
    return dialog->Execute();
}

void TAnalysisWindow::saveChart(const Chart& shown, const QString& baseName, bool pdf) {
    FileDialog* dialog = pdf ? pdfDialog_ : pngDialog_;
    if (!askFileName(dialog, baseName)) return;
    // A file shows no tool tips: its texts are whole.
    Chart chart = shown;
    chart.wholeTexts = true;
    bool written = false;
    {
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
