// The page «Коэффициент Гурвица»: the coefficient's intervals, their chart,
// and trying another coefficient.
#include "app/analysis/analysis_window.h"

#include <QHeaderView>
#include <QSplitter>

#include <algorithm>

#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_texts.h"
#include "app/analysis/analysis_widgets.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;
using namespace analysis_parts;

// Builds the widgets once, wires their signals, then sets the starting values. The slider and the
// text field both lead to tryCoefficient, which stores the number in triedCoefficient_, rewrites
// the text about it and redraws the chart. A change of the table's selection, or of the checkbox
// that swaps its rows, goes straight to updateCoefficientChart, which reads triedCoefficient_ and
// the selected rows afresh. So the chart always follows from these two inputs and keeps no
// highlighting of its own. The analysis itself is only read here; a tried coefficient leaves the
// page through OnApplyCoefficient alone.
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
    // Equal counts are taken to mean that folding merged nothing, so both tables would show the
    // same rows and the checkbox that switches between them stays hidden.
    const bool isFolded = analysis_.coefficient.rows.size() != analysis_.coefficient.intervals.size();
    coefficientModel_ = new AnalysisTableModel(foldedCoefficientTable(analysis_), page);
    auto* table = tableView(coefficientModel_, "CoefficientTable", false, side);
    coefficientView_ = table;
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Captures the table pointer by value, since the copy kept in the checkbox's slot runs long
    // after this method has returned.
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
        // Set before the table is swapped: selectedIntervalOrdinals uses this flag to decide which
        // list a row number refers to. The chart is then redrawn explicitly, because the same row
        // number may now stand for another interval.
        everyInterval_ = every;
        coefficientModel_->setTable(every ? coefficientTable(analysis_) : foldedCoefficientTable(analysis_));
        fitColumns();
        updateCoefficientChart();
    });
    // The connection is to the selection model the view has now. Setting another model on the view
    // would give it a new selection model and lose this connection, which is why the checkbox only
    // changes the table inside coefficientModel_.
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
    // Position p stands for p / kCoefficientSteps, so both 0 and 1 can be reached exactly.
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
            // A typed number finer than one step is kept as long as it rounds to this position,
            // and then nothing is recalculated. Text that does not parse is replaced by the
            // slider's value.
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
            // Only the message changes on unreadable text: the slider, triedCoefficient_ and the
            // chart stay at the last coefficient that parsed.
            if (!c) {
                coefficientTry_->setText(ui("Коэффициент Гурвица — число от 0 до 1."));
                return;
            }
            {
                const QSignalBlocker quiet(coefficientSlider_);
                // The slider can only show the nearest step; tryCoefficient below gets the number
                // as typed, so the text and the marker are not tied to the slider's steps.
                coefficientSlider_->setValue(static_cast<int>(std::lround(*c * kCoefficientSteps)));
            }
            tryCoefficient(*c);
        });
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        runGuarded([&] {
            // Hands over the field's text as it stands, not the parsed number; without a handler
            // the click does nothing.
            if (OnApplyCoefficient) OnApplyCoefficient(coefficientField_->text());
        });
    });

    const double start = analysis_.settings.coefficient.value_or(0.5);
    coefficientField_->setText(analysis_.settings.coefficient ? toQString(floatToStr(start)) : QString());
    {
        // The slots are already connected. With no coefficient set the field is empty, and an
        // unblocked move to the middle would write 0.5 into it and try a value nobody chose.
        const QSignalBlocker quiet(coefficientSlider_);
        coefficientSlider_->setValue(static_cast<int>(std::lround(start * kCoefficientSteps)));
    }
    // Comes after all widgets exist, because both branches draw the chart and tryCoefficient also
    // writes to coefficientTry_.
    if (analysis_.settings.coefficient) tryCoefficient(start);
    else updateCoefficientChart();

    // The chart and the table are fetched when a button is clicked, so the CSV holds whichever
    // rows the checkbox has chosen by then.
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
    // Stored first, since updateCoefficientChart at the end takes the coefficient from this
    // member.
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

// Merges the optimal sets of the selected rows: rows with {2, 5} and {5, 7} give {2, 5, 7}. Before
// the table exists, or with nothing selected, the result is empty.
std::vector<int> TAnalysisWindow::selectedIntervalOrdinals() const {
    std::vector<int> ordinals;
    if (!coefficientView_ || !coefficientView_->selectionModel()) return ordinals;
    const auto& intervals = analysis_.coefficient.intervals;
    const auto& rows = analysis_.coefficient.rows;
    for (const QModelIndex& index : coefficientView_->selectionModel()->selectedRows()) {
        const auto row = static_cast<std::size_t>(index.row());
        // The view's row number indexes the list the table was made from; a row beyond its end
        // adds nothing.
        const std::vector<int>* set = everyInterval_ ? (row < intervals.size() ? &intervals[row].optimal : nullptr)
                                                     : (row < rows.size() ? &rows[row].optimal : nullptr);
        if (set) ordinals.insert(ordinals.end(), set->begin(), set->end());
    }
    // Sorting has to come first, as std::unique drops only neighbouring duplicates.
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
    // The chart data already carries a marker at the coefficient from the settings, so a second
    // one is added only where the tried value differs. With 0.5 set, trying 0.6 shows both; going
    // back to 0.5 removes the second.
    if (triedCoefficient_ && (!now || *now != *triedCoefficient_))
        coefficientChart_->setMarker(ChartMarker{*triedCoefficient_, ui("проба: ") + toQString(readable(*triedCoefficient_, {}, 6)),
                                                 ChartPurple, false});
    else
        coefficientChart_->setMarker(std::nullopt);
}

}  // namespace qv
