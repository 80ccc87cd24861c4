// The page «Важность критериев»: how far each importance may change, and
// what another importance of one criterion would make optimal.
#include "app/analysis/analysis_window.h"

#include <QHeaderView>
#include <QSplitter>

#include <algorithm>

#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_texts.h"
#include "app/analysis/analysis_widgets.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;
using namespace analysis_parts;

// Leaves two kinds of page. Without usable importances it holds only a note, and the what-if and
// target widgets are not created on that path. Otherwise the controls are built and filled before
// their signals are connected, so the starting state is set by direct calls to
// chooseTargetAlternative and chooseWhatIfCriterion.
QWidget* TAnalysisWindow::buildImportancePage() {
    auto* page = named(new QWidget, "ImportancePage");
    auto* v = new QVBoxLayout(page);
    if (!analysis_.settings.useImportance || !analysis_.importance) {
        // The switched-off importances are tested first, so their note wins when the importance
        // result is absent as well.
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
    // With a font 16 pixels high and 10 criteria this asks for 80 + (16 + 6) * 10 = 300 pixels,
    // unless kLeastChartHeight is larger.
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
    // The captions count from 1, but the combo index stays the criterion's index from 0, which is
    // what chooseWhatIfCriterion receives. Items must therefore be added for every criterion and
    // in this order.
    for (std::size_t c = 0; c < analysis_.criterionNames.size(); ++c)
        whatIfCriterion_->addItem(QStringLiteral("%1. ").arg(c + 1) + toQString(analysis_.criterionNames[c]));
    whatIfCriterion_->setMaximumWidth(260);
    tryRow->addWidget(whatIfCriterion_);
    whatIfSlider_ = named(new QSlider(Qt::Horizontal, lower), "WhatIfSlider");
    // A slider position is the importance itself: it is handed to tryImportance without
    // conversion.
    whatIfSlider_->setRange(0, 100);
    whatIfSlider_->setPageStep(10);
    tryRow->addWidget(whatIfSlider_, 1);
    whatIfValue_ = named(new QLabel(lower), "WhatIfValue");
    // Room for three digits is reserved at once. Otherwise the label would widen between 9 and 100
    // and the stretching slider beside it would change its length while being dragged.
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
    // k is a position among the considered alternatives, and considered[k] is the alternative's
    // number. The second bound keeps k within the coefficient lines as well.
    for (std::size_t k = 0; k < considered.size() && k < analysis_.coefficient.lines.size(); ++k) {
        // Alternatives that are optimal already are left out. The binary search needs currentSet
        // in ascending order, and it compares positions, not alternative numbers.
        if (std::binary_search(now.begin(), now.end(), static_cast<int>(k))) continue;
        // The position travels as item data because the skipped entries make the combo index
        // useless for it. If the considered numbers are 2, 5, 7 and position 0 is optimal, the
        // first item reads "5." and carries 1.
        targetAlternative_->addItem(QStringLiteral("%1. ").arg(considered[k]) + toQString(alternativeLabel(analysis_, considered[k])),
                                    static_cast<int>(k));
    }
    targetRow->addWidget(targetAlternative_, 1);
    lv->addLayout(targetRow);
    // Starts empty; chooseTargetAlternative gives it its first header and rows below.
    targetModel_ = new AnalysisTableModel(AnalysisTable{}, page);
    auto* targetTable = tableView(targetModel_, "TargetTable", false, lower);
    targetView_ = targetTable;
    // A row per criterion, a few in sight: the charts keep the room.
    const int rowHeight = targetTable->verticalHeader()->defaultSectionSize();
    // The upper limit follows the number of criteria, but only from 2 to 5 rows: one criterion
    // still gets room for 2, and eight criteria get 5 and a scroll bar.
    const int shownRows = std::clamp(static_cast<int>(analysis_.criterionNames.size()), 2, 5);
    targetTable->setMinimumHeight(2 * rowHeight + 2 * targetTable->fontMetrics().height());
    targetTable->setMaximumHeight(shownRows * rowHeight + 2 * targetTable->fontMetrics().height() + 16);
    lv->addWidget(targetTable);
    targetSummary_ = wrappedLabel(QString(), "TargetSummary", lower);
    lv->addWidget(targetSummary_);
    // An empty list means that no considered alternative is left to be made optimal, so there is
    // nothing to choose or to tabulate.
    if (targetAlternative_->count() == 0) {
        targetAlternative_->setEnabled(false);
        targetTable->setVisible(false);
    }
    connect(targetAlternative_, &QComboBox::currentIndexChanged, this,
            [this](int index) { runGuarded([&] { chooseTargetAlternative(index); }); });
    // Adding the items changed the current index before the connection existed, so the first
    // choice is applied by hand. With an empty combo the index is -1, which
    // chooseTargetAlternative accepts.
    chooseTargetAlternative(targetAlternative_->currentIndex());
    split->addWidget(lower);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    v->addWidget(split, 1);

    connect(whatIfCriterion_, &QComboBox::currentIndexChanged, this,
            [this](int index) { runGuarded([&] { chooseWhatIfCriterion(index); }); });
    connect(whatIfSlider_, &QSlider::valueChanged, this,
            [this](int value) { runGuarded([&] { tryImportance(value); }); });
    // Must follow the slider's connection: this call may only move the slider and leave the
    // estimates, the text and the marker to the valueChanged handler.
    chooseWhatIfCriterion(0);

    // The handlers read the charts and tables when a button is pressed, so an export holds the
    // criterion, the tried importance and the target chosen at that moment. The table views are
    // passed along with their tables.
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

// Refills the target table and its summary for the chosen combo item. Both are made from the same
// wins, which hold one entry per criterion, so they cannot disagree.
void TAnalysisWindow::chooseTargetAlternative(int index) {
    // A combo box without a current item reports -1. Position -1 makes targetTable return the
    // header alone, which clears the rows of an earlier choice.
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

// Computes the estimates of the criterion for the whole range of importances once, so that the
// slider steps that follow only read from sweep_. An index outside the criteria, including the -1
// of an empty combo, leaves the state as it was.
void TAnalysisWindow::chooseWhatIfCriterion(int criterion) {
    const ImportanceWhatIf& whatIf = analysis_.whatIf;
    if (criterion < 0 || criterion >= whatIf.criteria()) return;
    // The index and the sweep are replaced before the slider moves, because its signal runs
    // tryImportance at once and that reads both. In the other order the old criterion's estimates
    // would be shown for the new one.
    whatIfCriterionIndex_ = criterion;
    sweep_ = whatIf.sweep(criterion);
    whatIfChart_->setChart(whatIfChart(analysis_, criterion, sweep_));
    const int now = whatIf.importances()[static_cast<std::size_t>(criterion)];
    // QSlider emits valueChanged only when the value really changes. If two criteria both have
    // importance 40, switching between them would emit nothing and leave the old text standing, so
    // the equal case is tried directly.
    if (whatIfSlider_->value() == now)
        tryImportance(now);
    else
        whatIfSlider_->setValue(now);  // tries it
}

// One slider step: the estimates of one importance, read from the sweep of
// the chosen criterion, and a marker over the kept picture.
void TAnalysisWindow::tryImportance(int importance) {
    // The clamp keeps the row offset computed below inside the sweep.
    importance = std::clamp(importance, 0, kImportanceSteps - 1);
    const std::size_t n = static_cast<std::size_t>(std::max(analysis_.whatIf.alternatives(), 0));
    std::vector<double> estimates;
    // The sweep stores one run of n estimates per importance, one after another. With n = 4,
    // importance 30 takes the elements from 120 up to, but not including, 124. A sweep of any
    // other size is not indexed; the estimates are then computed for this one importance.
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

}  // namespace qv
