// Copy and paste in the alternatives table: blocks of cells as spreadsheets
// exchange them (tab-separated, or ";" from a text editor), one step of the history per paste.
//
// A paste reads every cell by the shared cell rules (model/cell_input.h),
// asks once before adding alternatives for rows beyond the list, lists the
// refused cells in one box and asks whether to write the rest; what it
// writes is one step, so nothing is ever written half.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "app/form1.h"
#include "app/result_windows.h"
#include "editors/alternatives_table_model.h"
#include "editors/alternatives_table_view.h"
#include "editors/editing.h"
#include "model/cell_input.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// One cell for the clipboard: quoted when it holds what parts cells.
QString clipboardCell(const QString& text) {
    // Quotes go on where parseBlock would otherwise cut or misread the cell: a tab, a line break,
    // or a quote at the very start. A quote further in stays bare, since the reader opens a quoted
    // cell at its start alone: 5" goes out unchanged, while "A" goes out as """A""".
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        !text.startsWith(QLatin1Char('"')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is put on; the other way round the outer pair
    // would be doubled with them.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The block of a clipboard text: rows of cells. Cells are parted by TAB
// when the text holds one, else by ";" when it holds one; a cell in double
// quotes may hold either and line breaks ("" is a quote).
std::vector<std::vector<QString>> parseBlock(QString text) {
    // "\r\n" has to go first: replacing the lone "\r" before it would turn each Windows line end
    // into two. From here on the loop needs to know "\n" alone, inside quotes as well.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // copySelection ends its last row with a line break too. Left in, it would add a row of one
    // empty cell, which pasteText would count as one more alternative. Just one is dropped:
    // "a\n\n" still gives the rows "a" and "".
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    // The separator is settled once for the whole text, so "a;b" TAB "c" gives the cells "a;b" and
    // "c". With neither sign in the text it stays null and each line is one cell.
    const QChar separator = text.contains(QLatin1Char('\t')) ? QLatin1Char('\t')
                            : text.contains(QLatin1Char(';')) ? QLatin1Char(';')
                                                              : QChar();
    // The result starts with one row and the last cell is pushed after the loop, so even an empty
    // text gives one row with one empty cell. pasteText tests for just that shape.
    std::vector<std::vector<QString>> rows(1);
    QString cell;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote and both characters are used
                // up: "a""b" reads as a"b. A single one closes the quoted part; if none comes, the
                // rest of the text goes into this cell.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && cell.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (!separator.isNull() && c == separator) {
            rows.back().push_back(cell);
            cell.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\n')) {
            rows.back().push_back(cell);
            cell.clear();
            wasQuoted = false;
            rows.emplace_back();
        } else {
            cell += c;
        }
    }
    rows.back().push_back(cell);
    return rows;
}

// Spaces that CP1251 lacks but spreadsheets put between thousands.
std::string cellFromClipboard(QString text) {
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x2009), QLatin1Char(' '));
    return fromQString(text);
}

// "1 новую альтернативу", "3 новые альтернативы", "5 новых альтернатив".
std::string newAlternatives(std::size_t n) {
    // The last digit picks the form, except for 11 to 14, which the last two digits catch: 21
    // takes the form of 1 and 22 that of 2, but 11, 12 and 112 take the form of 5.
    const std::size_t last = n % 10, lastTwo = n % 100;
    std::string words;
    if (last == 1 && lastTwo != 11)
        words = " новую альтернативу"_cp;
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        words = " новые альтернативы"_cp;
    else
        words = " новых альтернатив"_cp;
    return intToStr(static_cast<long long>(n)) + words;
}

// The progress window for a long paste: shown once the paste has taken more
// than a moment, with the windows kept painted.
class PasteProgress {
public:
    // The total is kept at 1 or more because a QProgressBar with the range 0 to 0 shows a busy
    // indicator instead of a share.
    PasteProgress(TCalcBox* box, int total) : box_(box), total_(std::max(total, 1)) { clock_.start(); }
    // Runs on an exception from the paste as well, so the shared window is hidden and its button
    // enabled again on either way out. A window that was not shown is left alone.
    ~PasteProgress() {
        if (shown_) {
            box_->CancelButton->setEnabled(true);
            box_->hide();
        }
    }
    void step() {
        // The clock is read and events are run at every 256th step, which keeps the cost per cell
        // small. A paste of fewer than 256 steps therefore shows no window, however long it takes;
        // without a box nothing is shown at all.
        if (++done_ % 256 != 0 || !box_) return;
        if (!shown_ && clock_.elapsed() > 300) {
            shown_ = true;
            box_->ProgressBar1->setRange(0, total_);
            // The paste is one step: it is not stopped halfway.
            box_->CancelButton->setEnabled(false);
            box_->show();
        }
        if (!shown_) return;
        box_->ProgressBar1->setValue(done_);
        // Events run in the middle of the paste. By then 256 steps are done, so writes and rows
        // together exceed the 200 from which pasteText opens a batch, and the model's data()
        // answers views with nothing instead of half-written rows.
        processPendingEvents();
    }

private:
    TCalcBox* box_;
    int total_;
    int done_ = 0;
    bool shown_ = false;
    QElapsedTimer clock_;
};

}  // namespace

void AlternativesTable::copySelection() {
    finishEditing();
    const QItemSelection selection = grid_->selectionModel()->selection();
    // The ranges of the selection are joined into the smallest box around them; -1 means no range
    // seen yet. With nothing selected the box is the current cell.
    int top = -1, bottom = -1, left = -1, right = -1;
    for (const QItemSelectionRange& r : selection) {
        top = top < 0 ? r.top() : std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
        left = left < 0 ? r.left() : std::min(left, r.left());
        right = std::max(right, r.right());
    }
    if (top < 0) {
        const QModelIndex current = grid_->currentIndex();
        if (!current.isValid()) return;
        top = bottom = current.row();
        left = right = current.column();
    }
    const int alternatives = static_cast<int>(model_->alternativeCount());
    // With 5 alternatives the new row is row 5, so the bottom stops at row 4.
    bottom = std::min(bottom, alternatives - 1);  // the new row holds nothing
    QString text;
    // The header goes with a block of whole columns.
    if (top == 0 && bottom == alternatives - 1 && alternatives > 1) {
        // pasteText recognises this row by its titles and drops it when the block comes back to
        // the same columns. The test for more than one alternative keeps a single copied cell free
        // of a header.
        for (int c = left; c <= right; ++c) {
            if (c > left) text += QLatin1Char('\t');
            text += clipboardCell(toQString(model_->headerText(c)));
        }
        text += QStringLiteral("\r\n");
    }
    // One range fills its box, so no cell needs asking. With several, the unselected cells inside
    // the box go out empty to keep the columns aligned: cells (0,0) and (2,2) give three rows of
    // three, seven of them empty.
    const bool rectangle = selection.size() <= 1;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left) text += QLatin1Char('\t');
            if (rectangle || grid_->selectionModel()->isSelected(model_->index(r, c)))
                text += clipboardCell(toQString(model_->cellText(r, c)));
        }
        text += QStringLiteral("\r\n");
    }
    QGuiApplication::clipboard()->setText(text);
    form_.SetContextLine(form_.StatusBar2, "Скопировано ячеек: "_cp +
                                               intToStr(static_cast<long long>(bottom - top + 1) * (right - left + 1)));
}

void AlternativesTable::paste() {
    finishEditing();
    pasteText(QGuiApplication::clipboard()->text());
}

// The block is cut to the table's edge: in a table of 6 rows, 4 rows from row 4 end at row 5. The
// current cell is moved with NoUpdate first, so that the select call after it alone decides what
// is selected.
void AlternativesTable::selectBlock(int row, int column, int rows, int columns) {
    if (rows <= 0 || columns <= 0) return;
    const QModelIndex from = model_->index(row, column);
    const QModelIndex to = model_->index(std::min(row + rows, model_->rowCount()) - 1,
                                         std::min(column + columns, model_->columnCount()) - 1);
    grid_->selectionModel()->setCurrentIndex(from, QItemSelectionModel::NoUpdate);
    grid_->selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(from);
}

// Everything that can end the paste early, such as a block too wide or a Cancel, comes before
// editing::command is called. New checks belong there too, so that giving up leaves the list as it
// was.
void AlternativesTable::pasteText(const QString& clipboard) {
    std::vector<std::vector<QString>> block = parseBlock(clipboard);
    // An empty clipboard, or one with a single line break, must not clear the current cell.
    if (block.size() == 1 && block[0].size() == 1 && block[0][0].isEmpty()) return;
    QModelIndex anchor = grid_->currentIndex();
    // Cell (0, 0) exists even for empty lists: the table has the new row and the column of names
    // in any case.
    if (!anchor.isValid()) anchor = model_->index(0, 0);
    const int row0 = anchor.row(), column0 = anchor.column();
    const int columns = model_->columnCount();

    // A header row copied with the block is no alternative.
    {
        // The first row counts as a header when each of its cells equals the title of the column
        // it would land in, apart from case and outer blanks. One differing cell, or one beyond
        // the last column, makes it data. A block of a single row is not tested, so the erase
        // leaves at least one row.
        const std::vector<QString>& first = block.front();
        bool header = block.size() > 1 && !first.empty();
        for (std::size_t k = 0; k < first.size() && header; ++k) {
            const int c = column0 + static_cast<int>(k);
            header = c < columns && toLowerCp1251(trim(cellFromClipboard(first[k]))) ==
                                         toLowerCp1251(trim(model_->headerText(c)));
        }
        if (header) block.erase(block.begin());
    }
    // Rows may differ in length; the longest sets the width. Cells a shorter row lacks are not
    // touched, because the reading loop goes by each row's own length.
    std::size_t width = 0;
    for (const auto& r : block) width = std::max(width, r.size());
    // With a name column and 5 criteria there are 6 columns; from column 4 there is room for 2, so
    // a block 3 wide is turned down whole rather than cut.
    const int room = columns - column0;
    if (static_cast<int>(width) > room) {
        showMessage("Вставляемый блок шире таблицы: в нём столбцов "_cp + intToStr(static_cast<long long>(width)) +
                    ", а от текущего столбца до последнего критерия "_cp + intToStr(room) +
                    ".\nСтолбцов больше, чем критериев в списке критериев. Ничего не вставлено."_cp);
        return;
    }

    // Rows beyond the last alternative become new alternatives, if the user wants them.
    const int alternatives = static_cast<int>(model_->alternativeCount());
    std::size_t rows = block.size();
    // With 10 alternatives and the current row 8, a block of 5 rows has 2 that fit and 3 extra. On
    // the new row the difference is 0, and the whole block is extra.
    const std::size_t fitting = static_cast<std::size_t>(std::max(alternatives - row0, 0));
    if (rows > fitting) {
        const std::size_t extra = rows - fitting;
        const QuestionAnswer answer = askThreeWay(
            applicationTitle(),
            "Во вставляемом блоке строк больше, чем альтернатив от текущей строки до конца списка.\nДобавить в конец списка "_cp +
                newAlternatives(extra) + "?"_cp,
            "Добавить"_cp, "Не добавлять"_cp, "Отмена"_cp, "PasteRowsQuestion");
        if (answer == QuestionAnswer::Cancel) return;
        // Declining keeps the rows that fit. Started on the new row that is none, so the paste
        // ends there.
        if (answer == QuestionAnswer::No) rows = fitting;
        if (rows == 0) return;
    }

    // Every cell read before anything is written.
    struct Write {
        std::size_t row;  // in the block
        int column;
        std::string value;
    };
    std::vector<Write> writes;
    struct Refusal {
        std::string where, text, why;
    };
    std::vector<Refusal> refused;
    const Tree& criteria = form_.project.criteria;
    for (std::size_t i = 0; i < rows; ++i) {
        const int row = row0 + static_cast<int>(i);
        const bool existing = row < alternatives;
        // The number a message names is the place in the list, as the row header shows it, even
        // when the view is sorted. New rows count on from the end: with 10 alternatives, row 10 is
        // called 11.
        const long long ordinal = existing ? model_->alternativeAt(row) + 1 : alternatives + 1 + (row - std::max(row0, alternatives));
        for (std::size_t k = 0; k < block[i].size(); ++k) {
            const int column = column0 + static_cast<int>(k);
            const std::string text = cellFromClipboard(block[i][k]);
            auto refuse = [&](std::string why) {
                refused.push_back({"Альтернатива "_cp + intToStr(ordinal) + ", «"_cp + model_->headerText(column) + "»"_cp,
                                   text, std::move(why)});
            };
            if (column == 0) {
                // An alternative in the list may not lose its name this way; a new row may come
                // without one.
                if (trim(text).empty() && existing) {
                    refuse("пустая строка не является допустимым именем альтернативы"_cp);
                    continue;
                }
                writes.push_back({i, 0, text});
                continue;
            }
            const CellReading reading = readCell(criteria, static_cast<std::size_t>(column - 1), text);
            if (!reading.accepted) {
                refuse(reading.reason);
                continue;
            }
            // Paste fills value nodes but does not create them for an alternative that lacks one.
            // New rows skip the test, as their nodes do not exist until AddAlternative has run.
            if (existing && !model_->valueNode(row, column)) {
                refuse("у альтернативы нет значения этого критерия (согласуйте её со списком критериев)"_cp);
                continue;
            }
            writes.push_back({i, column, reading.value});
        }
    }
    if (!refused.empty()) {
        constexpr std::size_t kListed = 20;
        std::string question = "Не вставлены значения ячеек: "_cp + intToStr(static_cast<long long>(refused.size())) + "\n"_cp;
        for (std::size_t k = 0; k < refused.size() && k < kListed; ++k)
            question += "\n" + refused[k].where + ": «"_cp + refused[k].text + "» — "_cp + refused[k].why;
        if (refused.size() > kListed)
            question += "\n… и ещё "_cp + intToStr(static_cast<long long>(refused.size() - kListed));
        question += "\n\nВставить остальные значения?"_cp;
        if (!askQuestion(applicationTitle(), question, true)) return;
    }
    // Without this an empty step would be opened. Extra rows the user agreed to still go ahead
    // with no values to write.
    if (writes.empty() && rows <= fitting) return;

    // One step: the new alternatives and every value.
    Tree& list = form_.project.alternatives;
    // Nodes are looked up now, while row numbers still mean what the user saw: adding an
    // alternative to a sorted view sorts it again and moves the rows. A null marks a row whose
    // alternative is yet to be added.
    std::vector<Node*> targets(rows, nullptr);
    for (std::size_t i = 0; i < rows; ++i) {
        const int row = row0 + static_cast<int>(i);
        if (row < alternatives) targets[i] = model_->alternativeNode(row);
    }
    const auto step = editing::command(form_);
    // A block of 40 rows by 5 columns makes 200 writes and 40 rows, 240 in all, and goes as a
    // batch with one reset at its end. A block of 20 by 5 makes 120, and the view follows each
    // change.
    const bool many = writes.size() + rows > 200;
    PasteProgress progress(form_.CalcBox, static_cast<int>(writes.size() + rows));
    if (many) model_->beginBatch();
    try {
        for (std::size_t i = 0; i < rows; ++i) {
            if (!targets[i]) targets[i] = form_.AddAlternative("");
            progress.step();
        }
        const std::size_t criteriaCount = criteria.rootCount();
        for (const Write& w : writes) {
            Node* alternative = targets[w.row];
            if (w.column == 0) {
                editing::write(list, alternative, w.value);
            } else {
                // A new alternative is in line; an existing one's node is the cell's.
                Node* node = nullptr;
                // The child at the criterion's own place is tried first. If its key differs, a
                // small paste asks the model. In a batch the model ignores changes, so its row
                // data may lag behind the list, and the alternative's children are searched by key
                // instead.
                if (alternative->childCount() == criteriaCount &&
                    valueNodeCriterionKey(alternative->child(static_cast<std::size_t>(w.column - 1))->text()) ==
                        leftChars(criteria.root(static_cast<std::size_t>(w.column - 1))->text(), layout::kNameWidth))
                    node = alternative->child(static_cast<std::size_t>(w.column - 1));
                else if (!many)
                    node = model_->valueNode(model_->rowOf(alternative->index()), w.column);
                else
                    for (std::size_t k = 0; k < alternative->childCount() && !node; ++k)
                        if (valueNodeCriterionKey(alternative->child(k)->text()) ==
                            leftChars(criteria.root(static_cast<std::size_t>(w.column - 1))->text(), layout::kNameWidth))
                            node = alternative->child(k);
                // The value the node holds already is no change, as in the value field.
                if (node && valueNodeValue(node->text()) != w.value)
                    editing::write(list, node, withValue(node->text(), w.value));
            }
            progress.step();
        }
    } catch (...) {
        // The batch has to be closed on failure too: left open, the model would go on ignoring
        // changes and data() would keep returning nothing.
        if (many) model_->endBatch();
        throw;
    }
    // Closing the batch rebuilds the row order, so it must come before rowOf is asked below. The
    // first row is looked up again because adding rows or ending the batch can move it in a sorted
    // view.
    if (many) model_->endBatch();
    form_.AlternativesChanged();
    const int first = targets.empty() ? row0 : model_->rowOf(targets.front()->index());
    selectBlock(first, column0, static_cast<int>(rows), static_cast<int>(width));
    form_.SetContextLine(form_.StatusBar2, "Вставлено значений: "_cp + intToStr(static_cast<long long>(writes.size())));
}

}  // namespace qv
