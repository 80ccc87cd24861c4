// The table view of the alternatives page: the grid with its frozen name column,
// the find field, the commands around it and the line that counts refused values.
//
// The grid shows AlternativesTableModel and changes the list only through the
// main window's editing rules: a value is written as the value field writes
// it, a name as the tree's rename does, a row added as "Добавить" adds one
// and removed as "Удалить" removes one. Every committed cell, paste or
// deletion is one step of the history, marks the list unsaved and clears
// the completion marks; the recovery copy follows the list as it follows
// every change of it.
#pragma once

#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace qv {

class AlternativesTableModel;
class Button;
class Node;
class TForm1;

// A table whose first column stays in place while the others scroll sideways
// (a second view over the same model lies over it).
class AlternativesGrid : public QTableView {
public:
    explicit AlternativesGrid(QWidget* parent);
    void setModel(QAbstractItemModel* model) override;
    QTableView* frozenColumn() const { return frozen_; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Keys the table gives a meaning (Enter, Tab, Delete, Insert, Ctrl+Minus,
    // Ctrl+C, Ctrl+V); true when the handler took the key.
    std::function<bool(QKeyEvent*)> OnKey;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void placeFrozenColumn();
    QTableView* frozen_;
};

class AlternativesTable : public QWidget {
public:
    AlternativesTable(TForm1& form, QWidget* parent);
    ~AlternativesTable() override;

    AlternativesTableModel* model() const { return model_; }
    AlternativesGrid* grid() const { return grid_; }

    Button* reconcileButton;  // "Согласовать со списком критериев", above the table
    Button* importButton;     // "Импорт…": the Файл menu's "Импорт альтернатив…"
    Button* exportButton;     // "Экспорт…": the Файл menu's "Экспорт альтернатив…"
    QLineEdit* findField;     // Ctrl+F
    Button* addButton;        // "Добавить"
    Button* deleteButton;     // "Удалить"
    QLabel* invalidLine;      // "Недопустимых значений: N"
    QLabel* outOfLineLine;
    QLabel* sortLine;

    // ---- what the user does in the table (each one step of the history) --------------
    // Writes a text typed into a cell (CP1251); false when it was refused
    // (a box said why) and nothing was written.
    bool commitCell(int row, int column, const std::string& text);
    // Adds an alternative at the end, as "Добавить" does, and goes to its name.
    void addRow();
    // Removes the alternatives of the selected rows, as "Удалить" does.
    void removeSelectedRows();
    // Empties the values of the selected cells (names stay).
    void emptySelectedCells();
    // The selected block as tab-separated text, names and header included when selected.
    void copySelection();
    // Pastes a tab- or semicolon-separated block at the current cell.
    void paste();
    void pasteText(const QString& text);
    // Finds the next alternative whose name holds the find field's text.
    void findNext(bool fromCurrent);
    // A header click: ascending, descending, list order again.
    void headerClicked(int column);
    // Writes what is typed in an open cell editor, as Enter would.
    void finishEditing();
    // Columns as wide as their contents.
    void fitColumns();
    // Focus on the grid, a current cell on the node given (if any).
    void focusCell(const Node* node);

protected:
    // The grid taking the focus writes the page's context line.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Columns changed while hidden are fitted when the table is shown.
    void showEvent(QShowEvent* event) override;

private:
    class Delegate;
    friend class Delegate;
    void moveCurrent(int rows, int columns);
    // The width a cell's text needs, and the columns widened for some rows.
    int widthFor(int row, int column) const;
    void widenFor(int first, int last);
    void updateLines();
    void showCellContext(const QModelIndex& index);
    std::vector<int> selectedRows() const;
    void selectBlock(int row, int column, int rows, int columns);

    TForm1& form_;
    AlternativesTableModel* model_;
    AlternativesGrid* grid_;
    Delegate* delegate_;
    bool linesDue_ = false;
    bool widthsStale_ = false;
    bool linesStale_ = false;
};

}  // namespace qv
