#include "app/analysis/analysis_widgets.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QStringList>

#include "app/analysis/analysis_tables.h"
#include "platform/boxes.h"
#include "platform/guard.h"
#include "platform/text_edge.h"

namespace qv::analysis_parts {

namespace {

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

}  // namespace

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

std::size_t pointsOf(const Chart& chart) {
    std::size_t n = chart.bars.size() + chart.rows.size();
    for (const ChartLine& line : chart.lines) n += line.points.size();
    return n;
}

QString joinLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines) out << toQString(l);
    return out.join(QLatin1Char('\n'));
}

ExportProgress::ExportProgress(TCalcBox* box, int steps) : box_(box) {
    if (!box_) return;
    box_->ProgressBar1->setRange(0, steps);
    box_->ProgressBar1->setValue(0);
    box_->show();
    processPendingEvents();
}

void ExportProgress::step() {
    if (!box_) return;
    box_->ProgressBar1->setValue(box_->ProgressBar1->value() + 1);
    processPendingEvents();
}

ExportProgress::~ExportProgress() {
    if (box_) box_->close();
}

}  // namespace qv::analysis_parts
