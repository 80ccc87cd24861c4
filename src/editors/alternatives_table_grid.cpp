// The grid of the alternatives table, with its first column frozen: the
// names stay in view while the values scroll.
#include "editors/alternatives_table_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include "platform/controls.h"

namespace qv {

// ---- the grid and its frozen first column ------------------------------------------------------------

AlternativesGrid::AlternativesGrid(QWidget* parent) : QTableView(parent), frozen_(new QTableView(this)) {
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    frozen_->setObjectName(QStringLiteral("AlternativesFrozenColumn"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->setSectionsClickable(true);
    frozen_->setEditTriggers(NoEditTriggers);
    frozen_->setSelectionMode(ExtendedSelection);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerItem);
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->setWordWrap(false);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    viewport()->stackUnder(frozen_);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section != 0) return;
        frozen_->setColumnWidth(0, size);
        placeFrozenColumn();
    });
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
    // A click on a name works the grid: it takes the focus, a double click edits.
    connect(frozen_, &QAbstractItemView::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    connect(frozen_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        setCurrentIndex(index);
        QTableView::edit(index);
    });
}

void AlternativesGrid::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
    // The frozen view shows the names alone: every other column is made
    // zero wide by default rather than hidden one by one (hiding a section
    // walks all the others: minutes for a list of many thousand criteria).
    QHeaderView* names = frozen_->horizontalHeader();
    names->setMinimumSectionSize(0);
    names->setDefaultSectionSize(0);
    auto hideOthers = [this] {
        frozen_->setColumnWidth(0, columnWidth(0));
        placeFrozenColumn();
    };
    connect(model, &QAbstractItemModel::modelReset, this, hideOthers);
    connect(model, &QAbstractItemModel::columnsInserted, this, hideOthers);
    hideOthers();
}

void AlternativesGrid::placeFrozenColumn() {
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

void AlternativesGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFrozenColumn();
}

void AlternativesGrid::updateGeometries() {
    QTableView::updateGeometries();
    placeFrozenColumn();
}

void AlternativesGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    // A cell must not hide under the frozen names.
    if (!index.isValid() || index.column() == 0 || !frozen_->isVisible()) return;
    const int left = visualRect(index).left();
    if (left < columnWidth(0)) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - columnWidth(0));
}

QModelIndex AlternativesGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    if (current.isValid()) scrollTo(current);
    return current;
}

bool AlternativesGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger != NoEditTriggers && trigger != CurrentChanged) setProperty("editTrigger", static_cast<int>(trigger));
    const bool editing = QTableView::edit(index, trigger, event);
    // Typing over a cell replaces its text (the view selects it all); F2 and
    // a double click go on with it.
    if (editing && trigger != AnyKeyPressed)
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            editor->deselect();
            editor->end(false);
        }
    if (editing && index.column() == 0 && frozen_->isVisible()) {
        // The name's editor opens in the grid, under the frozen column: the
        // column steps aside while it is open.
        horizontalScrollBar()->setValue(0);
        frozen_->hide();
    }
    return editing;
}

void AlternativesGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    if (!frozen_->isVisible()) {
        frozen_->show();
        placeFrozenColumn();
    }
}

void AlternativesGrid::keyPressEvent(QKeyEvent* event) {
    if (state() != EditingState && OnKey) {
        bool taken = false;
        runGuarded([&] { taken = OnKey(event); });
        if (taken) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace qv
