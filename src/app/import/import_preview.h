// Room app/import: the spreadsheet import, its preview window and the import
// and export commands. It uses the spreadsheet files of files/ (plain data)
// and the cell rules of model/, and writes the list as one undo step.
//
// The preview of a spreadsheet import: the file's first rows as read, the
// choices (sheet, separator, header row, name column, each column's criterion)
// and, below, every row as the import would write it, refused cells marked.
//
// Nothing is written while the window is open: "Импортировать" closes it
// with the plan of the rows to write and the choice between replacing the
// list and adding to its end; the caller writes them.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "files/sheet_import.h"
#include "files/sheet_read.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTreeWidget;

namespace qv {

class Tree;

class ImportPreview : public QDialog {
public:
    // `book` as read from the file named `shownName` (CP1251); `criteria`
    // is the criteria list the values are read for. Replacing is proposed
    // when the alternatives list is empty, adding to its end otherwise.
    ImportPreview(SheetBook book, const std::string& shownName, const Tree& criteria, bool listEmpty,
                  QWidget* parent = nullptr);
    ~ImportPreview() override;

    // After "Импортировать": what to write, and where.
    const ImportPlan& plan() const { return plan_; }
    bool replaceList() const;

    // How many rows of the file the upper table shows.
    static constexpr int kShownSourceRows = 100;

    QLabel* FileLabel;
    QComboBox* SheetBox;
    QComboBox* SeparatorBox;
    QSpinBox* HeaderRowBox;
    QComboBox* NameColumnBox;
    QTableView* SourceView;
    QTreeWidget* ColumnsList;
    QComboBox* CriterionBox;
    QTableView* ResultView;
    QLabel* Summary;
    QRadioButton* ReplaceButton;
    QRadioButton* AppendButton;
    QPushButton* ImportButton;
    QPushButton* CancelButton;

private:
    class SourceModel;
    class ResultModel;

    void sheetChosen();
    void separatorChosen();
    void headerChosen();
    void nameColumnChosen();
    void columnSelected();
    void criterionChosen();
    // The column choices shown again, then the plan made again.
    void fillColumns();
    void replan();
    const Sheet& sheet() const;

    SheetBook book_;
    std::string shownName_;
    const Tree& criteria_;
    std::size_t sheetIndex_ = 0;
    ImportChoice choice_;
    ImportPlan plan_;
    std::unique_ptr<SourceModel> source_;
    std::unique_ptr<ResultModel> result_;
    bool filling_ = false;
};

}  // namespace qv
