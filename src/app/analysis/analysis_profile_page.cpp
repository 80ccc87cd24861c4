// The page «Профили»: the alternatives' preferences criterion by criterion.
#include "app/analysis/analysis_window.h"

#include <QListWidget>
#include <QSplitter>

#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_widgets.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;
using namespace analysis_parts;

// The list on the left drives the upper chart only. The degree chart is drawn once here and does
// not depend on the selection.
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
    // updateProfiles takes row + 1 as the alternative's number without reading the caption, so
    // this list must not be sorted or filtered separately from the summary.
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
    // Draws the chart for the empty selection. Nothing has been selected yet, so no signal would
    // do it.
    updateProfiles();
    connect(profileList_, &QListWidget::itemSelectionChanged, this, [this] { runGuarded([&] { updateProfiles(); }); });

    // The profile chart is read when the button is pressed, so its export carries the current
    // highlighting. The two CSV tables are built anew from the analysis and hold all their rows
    // whatever is selected.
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

// Rebuilds the whole profile chart from the current selection. Rows are walked from the top, so
// the numbers come out ascending in whatever order they were clicked: rows 0 and 2 give 1 and 3.
// An empty selection is passed on as an empty vector.
void TAnalysisWindow::updateProfiles() {
    std::vector<int> selected;
    for (int row = 0; row < profileList_->count(); ++row)
        if (profileList_->item(row)->isSelected()) selected.push_back(row + 1);
    profileChart_->setChart(profileChart(analysis_, selected));
}

}  // namespace qv
