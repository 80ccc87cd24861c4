// The alternatives table on the second page: the panel around the grid, the
// cell editor, sorting and finding, and the switch between the tree and the
// table (the grid itself and the writing of cells have files of their own).
#include "editors/alternatives_table_view.h"

#include <QCompleter>
#include <QHeaderView>
#include <QSettings>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "editors/alternatives_table_model.h"
#include "editors/editing.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// QSettings key for the chosen view: ShowAlternativesAsTable writes "table" or "tree" under it,
// wireAlternativesTable reads it back. With nothing stored yet the value reads as an empty string,
// which is not "table", so the tree is shown.
const char* const kViewKey = "alternatives/view";

// Used on the nominal values of a criterion: only the name columns of the text are offered to the
// user, without whatever follows them.
std::string first45(const Node* node) { return leftChars(node->text(), layout::kNameWidth); }

// Goes to StatusBar2 whenever the current cell has no mark to explain.
std::string defaultContext() { return "Таблица альтернатив: значения альтернатив по критериям"_cp; }

}  // namespace

// ---- the cell editor -----------------------------------------------------------------------------------

namespace {
// The keys that end a cell, taken in the list of values.
class ListKeys : public QObject {
public:
    // `parent` is the list itself, so the filter lives exactly as long as the list it watches.
    ListKeys(QObject* parent, std::function<void(int)> take) : QObject(parent), take_(std::move(take)) {}

protected:
    // Returning true eats the key, so neither the list nor the completer acts on it a second time.
    // Arrows and letters pass through, which keeps moving in the list and typing on working.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
        runGuarded([&] { take_(key); });
        return true;
    }

private:
    std::function<void(int)> take_;
};
}  // namespace

// An editor ends in one of two ways. The keys go through finish(), which writes at once and moves
// the current cell; a lost focus or a moved current cell goes through setModelData(), which only
// queues the text for flushPending(). The editor's "done" property is set by whichever comes first
// and keeps the other from writing the same text again.
class AlternativesTable::Delegate : public QStyledItemDelegate {
public:
    // The grid is the QObject parent: a view does not own its item delegate, so this is what
    // deletes it.
    explicit Delegate(AlternativesTable& table) : QStyledItemDelegate(table.grid_), table_(table) {}

    // Besides building the field this records it and its cell in current_ and currentIndex_;
    // eventFilter() and finishNow() know the open cell only from there. Qt declares the method
    // const, hence the mutable members and the const_casts.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("AlternativesCellEditor"));
        editor->setFrame(false);
        // A value takes at most 45 characters, as the value field; a name any number.
        if (index.column() > 0) editor->setMaxLength(static_cast<int>(layout::kNameWidth));
        // Only a criterion with children, that is with nominal values, gets a list to choose from.
        // The name column has no criterion, and a criterion without children is typed into a plain
        // field.
        if (const Node* criterion = table_.model_->criterionNode(index.column()); criterion && criterion->childCount()) {
            QStringList values;
            // The names are padded with blanks to the full width; trimmed, they match what the
            // user types and what cellText() puts in the field.
            for (std::size_t k = 0; k < criterion->childCount(); ++k) values << toQString(trim(first45(criterion->child(k))));
            auto* completer = new QCompleter(values, editor);
            completer->setObjectName(QStringLiteral("AlternativesCellValues"));
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            completer->setCompletionMode(QCompleter::PopupCompletion);
            completer->setMaxVisibleItems(12);
            QAbstractItemView* list = completer->popup();
            list->setObjectName(QStringLiteral("AlternativesCellValueList"));
            editor->setCompleter(completer);
            // Enter and Tab in the open list end the cell as they do in the
            // field: the value highlighted, or else the text typed, is taken.
            // Installed after the completer's own filter, so it sees the keys first.
            const QPersistentModelIndex at(index);
            list->installEventFilter(new ListKeys(list, [this, editor, list, at](int key) {
                // With no line highlighted the field keeps the typed text, and that is what
                // finish() reads.
                if (list->currentIndex().isValid()) editor->setText(list->currentIndex().data().toString());
                // Hidden before finish(), which closes the field the list belongs to.
                list->hide();
                // Enter becomes a step of (1, 0), Tab (0, 1) and Shift+Tab (0, -1), the same steps
                // eventFilter() takes for these keys in the field.
                const int down = key == Qt::Key_Return || key == Qt::Key_Enter ? 1 : 0;
                const int right = key == Qt::Key_Tab ? 1 : key == Qt::Key_Backtab ? -1 : 0;
                const_cast<Delegate*>(this)->finish(editor, at, down, right);
            }));
        }
        // Enter taken by the list of values reaches the field without its filters.
        const QPersistentModelIndex where(index);
        // May fire for an Enter that has already ended the cell; the "done" test in finish() makes
        // the second call do nothing.
        QObject::connect(editor, &QLineEdit::returnPressed, editor, [this, editor, where] {
            const_cast<Delegate*>(this)->finish(editor, where, 1, 0);
        });
        editor->setProperty("row", index.row());
        current_ = editor;
        // Persistent, so it follows the cell when rows are inserted or removed while the editor is
        // open, and turns invalid if its row goes.
        currentIndex_ = where;
        return editor;
    }

    // A view calls this again whenever the data of the edited cell changes. The "loaded" property
    // lets only the first call fill the field.
    void setEditorData(QWidget* widget, const QModelIndex& index) const override {
        auto* editor = static_cast<QLineEdit*>(widget);
        if (editor->property("loaded").toBool()) return;  // what is typed stays
        editor->setProperty("loaded", true);
        editor->setText(toQString(table_.model_->cellText(index.row(), index.column())));
    }

    // The view writes an editor's text when the focus leaves it or the current
    // cell moves: written once the event is over, so that a box may be shown.
    void setModelData(QWidget* widget, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* editor = static_cast<QLineEdit*>(widget);
        if (editor->property("done").toBool()) return;
        editor->setProperty("done", true);
        auto* self = const_cast<Delegate*>(this);
        // Text and cell are stored here because the editor may be deleted before the timer runs.
        // The persistent index finds the cell again if rows have shifted by then.
        self->pending_ = Pending{QPersistentModelIndex(index), fromQString(editor->text()), true};
        // The grid is the timer's context object, so the call is dropped if the grid is destroyed
        // first.
        QTimer::singleShot(0, table_.grid_, [self] { runGuarded([self] { self->flushPending(); }); });
    }

    // Reached from the timer or earlier from finishNow(), whichever comes first; the later call
    // finds nothing due and leaves.
    void flushPending() {
        if (!pending_.due) return;
        Pending p = std::move(pending_);
        // Emptied before the write, not after: commitCell may show a box, and events handled
        // meanwhile can lead back here, where a text still due would be written twice.
        pending_ = {};
        // An invalid index means the row has gone since the text was queued; the text is then
        // dropped.
        if (p.index.isValid()) table_.commitCell(p.index.row(), p.index.column(), p.text);
    }

    // Writes what an open editor holds now, as Enter would, without moving.
    void finishNow() {
        // current_ is a QPointer and reads null once the view has deleted the editor, so this can
        // be called with no cell open.
        if (QLineEdit* editor = current_.data(); editor && !editor->property("done").toBool())
            finish(editor, currentIndex_, 0, 0);
        // Also writes a text that setModelData() has queued but the timer has not yet reached, so
        // the list is up to date when the caller goes on.
        flushPending();
    }

    // A view installs its delegate as event filter on the editors. Enter and Tab are taken here
    // because the base class would end the editor its own way, without waiting to learn whether
    // the value was written.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool listOpen = editor->completer() && editor->completer()->popup()->isVisible();
            switch (key->key()) {
            case Qt::Key_Tab:
                finish(editor, currentIndex_, 0, 1);
                return true;
            case Qt::Key_Backtab:
                finish(editor, currentIndex_, 0, -1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // (With the list of values open, Enter goes to the list,
                // which hands it to the field past this filter.)
                if (listOpen) editor->completer()->popup()->hide();
                finish(editor, currentIndex_, 1, 0);
                return true;
            case Qt::Key_Escape:
                // Marks the field as ended without writing; the base class then closes it, and a
                // setModelData() caused by the closing finds "done" set and leaves the cell as it
                // was.
                editor->setProperty("done", true);
                break;
            default:
                break;
            }
        }
        // Everything else is left to the base class, including the loss of focus, which comes back
        // through setModelData().
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    struct Pending {
        QPersistentModelIndex index;
        std::string text;
        // Tells a queued empty text, which has to be written, from nothing queued.
        bool due = false;
    };

    // Writes the field into its cell and then moves by `down` rows and `right` columns. The caller
    // may pass currentIndex_ itself as `where`, so row and column are copied out before anything
    // can open another editor and change it.
    void finish(QLineEdit* editor, const QPersistentModelIndex& where, int down, int right) {
        if (editor->property("done").toBool()) return;
        // Set before closeEditor: closing takes the focus from the field, which can make the view
        // call setModelData() for it.
        editor->setProperty("done", true);
        // Read before the editor is closed, as the view disposes of it then.
        const std::string text = fromQString(editor->text());
        const int row = where.row(), column = where.column();
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // A persistent index whose row was removed gives row -1; there is no cell left to write.
        if (row < 0) return;
        bool written = false;
        runGuarded([&] { written = table_.commitCell(row, column, text); });
        // The current cell moves on only when commitCell reports success; otherwise it stays, so
        // the user is still at the value in question. From finishNow() the step is (0, 0), which
        // just selects the current cell again.
        if (written) table_.moveCurrent(down, right);
        table_.grid_->setFocus(Qt::OtherFocusReason);
    }

    AlternativesTable& table_;
    // Mutable because createEditor() is const.
    mutable QPointer<QLineEdit> current_;
    mutable QPersistentModelIndex currentIndex_;
    Pending pending_;
};

// ---- the panel ---------------------------------------------------------------------------------------------

AlternativesTable::AlternativesTable(TForm1& form, QWidget* parent)
    : QWidget(parent), form_(form), model_(new AlternativesTableModel(form.project, this)), grid_(new AlternativesGrid(this)) {
    setObjectName(QStringLiteral("AlternativesTablePanel"));
    grid_->setObjectName(QStringLiteral("AlternativesTable1"));
    // Must come before the selectionModel() connection further down: setModel gives the view a new
    // selection model, and a connection to an earlier one would stay silent.
    grid_->setModel(model_);
    delegate_ = new Delegate(*this);
    grid_->setItemDelegate(delegate_);
    grid_->setMinimumHeight(120);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    findField = new QLineEdit(this);
    findField->setObjectName(QStringLiteral("AlternativesTableFind"));
    findField->setPlaceholderText(QString::fromUtf8("Найти альтернативу (Ctrl+F)"));
    findField->setClearButtonEnabled(true);
    findField->setMaximumWidth(320);
    reconcileButton = new Button("AlternativesTableReconcile", QString::fromUtf8("Согласовать со списком критериев"), this);
    importButton = new Button("AlternativesTableImport", QString::fromUtf8("Импорт…"), this);
    exportButton = new Button("AlternativesTableExport", QString::fromUtf8("Экспорт…"), this);
    importButton->setToolTip(QString::fromUtf8("Импорт альтернатив из таблицы CSV, XLSX или ODS"));
    exportButton->setToolTip(QString::fromUtf8("Экспорт альтернатив в таблицу CSV или XLSX"));
    top->addWidget(findField, 1);
    top->addWidget(reconcileButton);
    top->addWidget(importButton);
    top->addWidget(exportButton);
    top->addStretch(0);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);

    auto* bottom = new QHBoxLayout;
    addButton = new Button("AlternativesTableAdd", QString::fromUtf8("Добавить"), this);
    deleteButton = new Button("AlternativesTableDelete", QString::fromUtf8("Удалить"), this);
    addButton->setToolTip(QString::fromUtf8("Добавить альтернативу в конец списка (Insert)"));
    deleteButton->setToolTip(QString::fromUtf8("Удалить альтернативы выделенных строк (Ctrl+минус)"));
    invalidLine = new QLabel(this);
    invalidLine->setObjectName(QStringLiteral("AlternativesTableInvalid"));
    outOfLineLine = new QLabel(this);
    outOfLineLine->setObjectName(QStringLiteral("AlternativesTableOutOfLine"));
    sortLine = new QLabel(this);
    sortLine->setObjectName(QStringLiteral("AlternativesTableSort"));
    sortLine->setWordWrap(true);
    bottom->addWidget(addButton);
    bottom->addWidget(deleteButton);
    bottom->addWidget(invalidLine);
    bottom->addWidget(outOfLineLine);
    bottom->addWidget(sortLine, 1);
    layout->addLayout(bottom);

    addButton->OnClick = [this] { addRow(); };
    deleteButton->OnClick = [this] { removeSelectedRows(); };
    reconcileButton->OnClick = [this] {
        // An open cell is written first, so the command works on what the user sees; the import
        // and export buttons do the same.
        finishEditing();
        form_.Button13Click();
    };
    // The same commands as the menu's, questions and all.
    importButton->OnClick = [this] {
        finishEditing();
        form_.ImportAlternativesClick();
    };
    exportButton->OnClick = [this] {
        finishEditing();
        form_.ExportAlternativesClick();
    };
    // textEdited reports typing only, not setText. Typing searches from the current row on, so a
    // match stays put while the text grows and still fits; Enter searches from the row after it.
    QObject::connect(findField, &QLineEdit::textEdited, this, [this] { runGuarded([this] { findNext(false); }); });
    QObject::connect(findField, &QLineEdit::returnPressed, this, [this] { runGuarded([this] { findNext(true); }); });
    // Works only while the focus is inside this panel, leaving Ctrl+F elsewhere in the window
    // alone.
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(find, &QShortcut::activated, this, [this] {
        findField->setFocus(Qt::ShortcutFocusReason);
        findField->selectAll();
    });
    // Escape in the find field goes back to the table.
    auto* back = new QShortcut(QKeySequence(Qt::Key_Escape), findField, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(back, &QShortcut::activated, grid_, [this] { grid_->setFocus(Qt::ShortcutFocusReason); });

    QObject::connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
                     [this](int column) { runGuarded([&] { headerClicked(column); }); });
    // The frozen column has a header of its own, so its clicks need a connection too; its sections
    // carry the same model column numbers.
    QObject::connect(grid_->frozenColumn()->horizontalHeader(), &QHeaderView::sectionClicked, this,
                     [this](int column) { runGuarded([&] { headerClicked(column); }); });
    QObject::connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current) { showCellContext(current); });
    model_->OnCountsChanged = [this] {
        // A hidden table counts when it is shown (a criterion's importance
        // dragged on the first page changes every row of a large list).
        if (!isVisible()) {
            linesStale_ = true;
            return;
        }
        if (linesDue_) return;
        // Many changes within one event lead to a single updateLines(): the first sets the flag
        // and queues the call, the rest return early until updateLines() clears it.
        linesDue_ = true;
        QTimer::singleShot(0, this, [this] { updateLines(); });
    };
    QObject::connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (!isVisible()) {
            // showEvent() does both pieces of work when the panel appears.
            widthsStale_ = linesStale_ = true;
            return;
        }
        fitColumns();
        updateLines();
    });
    // A longer text widens its column; nothing narrows while the user works.
    QObject::connect(model_, &QAbstractItemModel::dataChanged, this,
                     [this](const QModelIndex& from, const QModelIndex& to) { widenFor(from.row(), to.row()); });
    QObject::connect(model_, &QAbstractItemModel::rowsInserted, this,
                     [this](const QModelIndex&, int first, int last) { widenFor(first, last); });

    // True means the key is dealt with, false leaves it to the grid.
    grid_->OnKey = [this](QKeyEvent* event) {
        // The keypad flag is dropped so that Enter and minus on the keypad pass the modifier tests
        // below like those of the main keys.
        const auto mods = event->modifiers() & ~Qt::KeypadModifier;
        if (event->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
        if (event->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods != Qt::NoModifier) return false;
            moveCurrent(1, 0);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Ctrl+Tab is the notebook's (the next page).
            if ((mods & ~Qt::ShiftModifier) != Qt::NoModifier) return false;
            // Shift+Tab may arrive as Backtab or as Tab with Shift; both step left, and only a
            // plain Tab steps right.
            moveCurrent(0, event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier) ? 1 : -1);
            return true;
        case Qt::Key_Delete:
            if (mods != Qt::NoModifier) return false;
            emptySelectedCells();
            return true;
        case Qt::Key_Insert:
            if (mods != Qt::NoModifier) return false;
            addRow();
            return true;
        case Qt::Key_Minus:
            if (mods != Qt::ControlModifier) return false;
            removeSelectedRows();
            return true;
        default:
            return false;
        }
    };
    // For the FocusIn case of eventFilter(): coming back to the grid need not change the current
    // cell, so currentChanged alone would leave another control's text in the status line.
    grid_->installEventFilter(this);
    fitColumns();
    updateLines();
}

AlternativesTable::~AlternativesTable() = default;

bool AlternativesTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::FocusIn) {
        const QModelIndex current = grid_->currentIndex();
        const bool toFill = current.isValid() && current.data(AlternativesTableModel::MarkRole).toInt() ==
                                                     static_cast<int>(AlternativesTableModel::Mark::ToFill);
        const std::string reason = current.isValid() ? model_->markReason(current.row(), current.column()) : std::string();
        // On an empty value the user was sent to, the line keeps telling how many are left.
        if (!toFill) form_.SetContextLine(form_.StatusBar2, reason.empty() ? defaultContext() : reason);
    }
    return QWidget::eventFilter(watched, event);
}

void AlternativesTable::updateLines() {
    // Cleared first, so a change that comes later queues a new update.
    linesDue_ = linesStale_ = false;
    const std::size_t invalid = model_->invalidValueCount();
    invalidLine->setText(toQString("Недопустимых значений: "_cp + intToStr(static_cast<long long>(invalid))));
    invalidLine->setVisible(invalid > 0);
    invalidLine->setStyleSheet(QStringLiteral("color: #b00000;"));
    const std::size_t outOfLine = model_->outOfLineCount();
    outOfLineLine->setText(
        toQString("Не согласованы со списком критериев: "_cp + intToStr(static_cast<long long>(outOfLine))));
    outOfLineLine->setVisible(outOfLine > 0);
    const int column = model_->sortColumn();
    // Column -1 is list order: no sentence and no arrow in either header.
    if (column < 0) {
        sortLine->clear();
        grid_->horizontalHeader()->setSortIndicatorShown(false);
        grid_->frozenColumn()->horizontalHeader()->setSortIndicatorShown(false);
    } else {
        const bool up = model_->sortOrder() == Qt::AscendingOrder;
        sortLine->setText(toQString("Строки упорядочены по столбцу «"_cp + model_->headerText(column) + "» "_cp +
                                    (up ? "по возрастанию"_cp : "по убыванию"_cp) +
                                    "; номера и порядок списка не изменены"_cp));
        for (QHeaderView* header : {grid_->horizontalHeader(), grid_->frozenColumn()->horizontalHeader()}) {
            header->setSortIndicatorShown(true);
            header->setSortIndicator(column, model_->sortOrder());
        }
    }
}

// Catches up on what was put off while the panel was hidden; each flag is cleared by the method
// that does the work.
void AlternativesTable::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (widthsStale_) fitColumns();
    if (linesStale_) updateLines();
}

// Sets each column to the wider of its header and its longest cell. The model names that cell's
// row by character count, so one text per column is measured in pixels instead of every row.
void AlternativesTable::fitColumns() {
    widthsStale_ = false;
    const QFontMetrics metrics = grid_->fontMetrics();
    const QFontMetrics headerMetrics = grid_->horizontalHeader()->fontMetrics();
    // Room for the sort indicator in the header.
    const int headerPadding = 2 * grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 28;
    // The cap is 45 digits wide but at least 360 pixels: at 7 pixels a digit 45 give 315, so 360
    // holds; at 10 they give 450. Being at least 360 also keeps it above the lower bound of 48
    // that std::clamp needs.
    const int widest = std::max(metrics.horizontalAdvance(QString(45, QLatin1Char('0'))), 360);
    for (int column = 0; column < model_->columnCount(); ++column) {
        int width = headerMetrics.horizontalAdvance(toQString(model_->headerText(column))) + headerPadding;
        const int row = model_->longestRow(column);
        if (row >= 0) width = std::max(width, widthFor(row, column));
        width = std::clamp(width, 48, widest);
        grid_->setColumnWidth(column, width);
    }
}

// Uses the same cap as fitColumns(), so widenFor() cannot push a column past what a full fit would
// allow.
int AlternativesTable::widthFor(int row, int column) const {
    const QFontMetrics metrics = grid_->fontMetrics();
    const int padding = 2 * grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 12;
    const int widest = std::max(metrics.horizontalAdvance(QString(45, QLatin1Char('0'))), 360);
    return std::min(metrics.horizontalAdvance(toQString(model_->cellText(row, column))) + padding, widest);
}

void AlternativesTable::widenFor(int first, int last) {
    // A hidden table is fitted when it is shown (a list built node by node
    // would otherwise measure every row again for each of its values).
    if (!grid_->isVisible()) {
        widthsStale_ = true;
        return;
    }
    // For a long range it is cheaper to measure one text per column than every cell: rows 0 to 100
    // are still measured one by one, rows 0 to 101 are fitted anew.
    if (last - first > 100) {
        fitColumns();
        return;
    }
    for (int row = first; row <= last; ++row)
        for (int column = 0; column < model_->columnCount(); ++column)
            if (const int width = widthFor(row, column); width > grid_->columnWidth(column)) grid_->setColumnWidth(column, width);
}

void AlternativesTable::showCellContext(const QModelIndex& index) {
    // Without the focus test, a search typed in the find field would have its own message replaced
    // as it moves the current cell.
    if (!index.isValid() || !grid_->hasFocus()) return;
    // An empty value the user was sent to: the line keeps telling how many are left.
    if (index.data(AlternativesTableModel::MarkRole).toInt() == static_cast<int>(AlternativesTableModel::Mark::ToFill))
        return;
    const std::string reason = model_->markReason(index.row(), index.column());
    form_.SetContextLine(form_.StatusBar2, reason.empty() ? defaultContext() : reason);
}

// Stops at the edges instead of wrapping: with columns 0 to 4, Tab in column 4 gives clamp(5, 0,
// 4) = 4. The upper bounds are never negative, as the table has at least the row for a new
// alternative and the name column.
void AlternativesTable::moveCurrent(int rows, int columns) {
    QModelIndex current = grid_->currentIndex();
    // With no current cell the step is counted from the top left one, so Enter leads to row 1.
    if (!current.isValid()) current = model_->index(0, 0);
    const int row = std::clamp(current.row() + rows, 0, model_->rowCount() - 1);
    const int column = std::clamp(current.column() + columns, 0, model_->columnCount() - 1);
    const QModelIndex to = model_->index(row, column);
    grid_->selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(to);
}

// Takes an alternative or one of its value nodes; a null node only gives the grid the focus.
void AlternativesTable::focusCell(const Node* node) {
    grid_->setFocus(Qt::OtherFocusReason);
    if (!node) return;
    const Node* alternative = editing::alternativeOf(const_cast<Node*>(node));
    // index() is the place in the list; rowOf turns it into the view row, which differs while the
    // view is sorted.
    const int row = model_->rowOf(alternative->index());
    // The name cell is kept for the alternative itself and for a value node that no column shows,
    // such as one of a criterion not in the list.
    int column = 0;
    if (node != alternative)
        for (int c = 1; c < model_->columnCount(); ++c)
            if (model_->valueNode(row, c) == node) column = c;
    const QModelIndex to = model_->index(row, column);
    grid_->selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(to);
}

void AlternativesTable::finishEditing() { delegate_->finishNow(); }

// ---- sorting and finding ---------------------------------------------------------------------------------

void AlternativesTable::headerClicked(int column) {
    // Before the sort, so that the typed value is in its row when the rows are ordered. Clicks on
    // one header then go through ascending, descending and back to list order.
    finishEditing();
    if (model_->sortColumn() != column)
        model_->sortBy(column, Qt::AscendingOrder);
    else if (model_->sortOrder() == Qt::AscendingOrder)
        model_->sortBy(column, Qt::DescendingOrder);
    else
        model_->sortBy(-1, Qt::AscendingOrder);
    updateLines();
    // Sorting can carry the current row out of sight, as it follows its alternative.
    if (grid_->currentIndex().isValid()) grid_->scrollTo(grid_->currentIndex());
}

void AlternativesTable::findNext(bool fromCurrent) {
    // Both sides are lowered, so the search ignores case; it matches any part of the name.
    const std::string wanted = toLowerCp1251(fromQString(findField->text()));
    if (wanted.empty()) return;
    const int n = static_cast<int>(model_->alternativeCount());
    const int start = grid_->currentIndex().isValid() ? grid_->currentIndex().row() + (fromCurrent ? 1 : 0) : 0;
    for (int k = 0; k < n; ++k) {
        // Wraps round the end: with 5 alternatives and row 4 current, Enter starts at 5 and tries
        // rows 0, 1, 2, 3 and at last 4 itself. The empty new row is outside n, and with n = 0 the
        // loop is not entered, so there is no division by zero.
        const int row = (start + k) % n;
        if (toLowerCp1251(model_->alternativeNode(row)->text()).find(wanted) == std::string::npos) continue;
        const QModelIndex to = model_->index(row, 0);
        grid_->selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
        grid_->scrollTo(to);
        // Shows the alternative's number in the list, the one in the row header, not its row in a
        // sorted view.
        form_.SetContextLine(form_.StatusBar2, "Найдена альтернатива "_cp + intToStr(model_->alternativeAt(row) + 1) +
                                                   ": "_cp + model_->alternativeNode(row)->text());
        if (fromCurrent) grid_->setFocus(Qt::OtherFocusReason);
        return;
    }
    form_.SetContextLine(form_.StatusBar2, "Альтернатива не найдена: "_cp + fromQString(findField->text()));
}

// ---- the main window's side: the switch between the tree and the table ----------------------------------

Node* TForm1::AddAlternative(const std::string& name) {
    // Held in a named variable so that it lasts until the method returns, past
    // AlternativesChanged().
    const auto step = editing::command(*this);
    Tree& alternatives = project.alternatives;
    const Tree& criteria = project.criteria;
    Node* alternative = alternatives.addRoot(name);
    // One value node per criterion, in the criteria's order.
    for (std::size_t i = 0; i < criteria.rootCount(); ++i)
        alternatives.addChild(alternative, newValueNode(criteria.root(i)->text()));
    // Called once the value nodes are in, so what it refreshes sees a complete alternative.
    AlternativesChanged();
    return alternative;
}

void TForm1::RemoveAlternatives(const std::vector<Node*>& alternatives) {
    const auto step = editing::command(*this);
    // Nodes and not positions are passed, since each removal shifts the positions after it. The
    // vector must name an alternative only once, and the caller must not use the pointers
    // afterwards.
    for (Node* alternative : alternatives) project.alternatives.remove(alternative);
    AlternativesChanged();
    Edit4->SetText("");
}

// isHidden() and not isVisible(): the latter is also false when the table is chosen but its page
// is not the one showing.
bool TForm1::AlternativesShownAsTable() const { return !AlternativesTable1->isHidden(); }

void TForm1::ShowAlternativesAsTable(bool table) {
    // Ends typing in progress while the controls it belongs to are still shown.
    FinishTyping();
    // Read before the visibility changes below, or the comparison further down would always find
    // no switch.
    const bool wasTable = !AlternativesTable1->isHidden();
    TreeView2->setVisible(!table);
    GroupBox4->setVisible(!table);
    GroupBox5->setVisible(!table);
    Button13->setVisible(!table);
    AlternativesTable1->setVisible(table);
    // This emits toggled, whose handler calls this method again unless the panel already agrees
    // with the action; so it has to follow setVisible.
    ViewTable->setChecked(table);
    ViewTableButton->setChecked(table);
    ViewTreeButton->setChecked(!table);
    QSettings().setValue(QString::fromLatin1(kViewKey), table ? QStringLiteral("table") : QStringLiteral("tree"));
    // The lines above only restate the same view in this case; widths and focus are left alone.
    if (table == wasTable) return;
    if (table) AlternativesTable1->fitColumns();
    // The view can be switched from the menu or at start with another page open; the focus must
    // not be pulled away from there.
    if (PageControl1->ActivePage() != TabSheet2) return;
    if (table)
        AlternativesTable1->focusCell(project.alternatives.selected());
    else
        TreeView2->setFocus(Qt::OtherFocusReason);
}

void TForm1::wireAlternativesTable() {
    QObject::connect(ViewTable, &QAction::toggled, this, [this](bool on) {
        // Acts only when the action and the panel disagree, that is on the user's choice and not
        // on the setChecked in ShowAlternativesAsTable.
        if (on != !AlternativesTable1->isHidden()) runGuarded([&] { ShowAlternativesAsTable(on); });
    });
    // clicked is not emitted by setChecked, so the two buttons need no such test.
    QObject::connect(ViewTreeButton, &QToolButton::clicked, this, [this] { runGuarded([&] { ShowAlternativesAsTable(false); }); });
    QObject::connect(ViewTableButton, &QToolButton::clicked, this, [this] { runGuarded([&] { ShowAlternativesAsTable(true); }); });
    // Brings panel, tree, action and buttons into agreement at start, from the stored choice.
    ShowAlternativesAsTable(QSettings().value(QString::fromLatin1(kViewKey)).toString() == QStringLiteral("table"));
}

}  // namespace qv
