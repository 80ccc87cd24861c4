// The import preview window: the choices, the file as read and the rows as
// they would be written, each table a model over plain data (no widget per cell).
#include "app/import/import_preview.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unordered_map>

#include "model/layout.h"
#include "model/tree.h"
#include "model/valuenode.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// The criterion's name is the first kNameWidth characters of its node's text; the trimming removes
// the padding around it.
std::string criterionName(const Node* criterion) { return trim(leftChars(criterion->text(), layout::kNameWidth)); }

const QColor kRefusedBackground(255, 214, 214);
const QColor kHeaderBackground(226, 232, 244);
const QColor kNamesBackground(236, 244, 226);

QString formatName(SheetFormat format) {
    // Without a default branch the compiler can warn when a format is added and not handled here;
    // Csv leaves the switch for the common return below.
    switch (format) {
    case SheetFormat::Xlsx: return QStringLiteral("XLSX");
    case SheetFormat::Ods: return QStringLiteral("ODS");
    case SheetFormat::Csv: break;
    }
    return QStringLiteral("CSV");
}

}  // namespace

// The first rows of the sheet as read, the header row and the name column marked.
class ImportPreview::SourceModel : public QAbstractTableModel {
public:
    SourceModel(const ImportPreview& owner) : owner_(owner) {}

    // The model keeps no copy of the sheet, so there is nothing to rebuild: the reset makes the
    // view drop what it knows and ask for sizes and cells again.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid()) return 0;
        // A sheet of 5000 rows shows 100, one of 12 rows shows 12. The limit concerns this table
        // alone; the plan is made from the whole sheet.
        return static_cast<int>(std::min<std::size_t>(owner_.sheet().rows.size(), kShownSourceRows));
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(owner_.sheet().columns);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto r = static_cast<std::size_t>(index.row()), c = static_cast<std::size_t>(index.column());
        const ImportChoice& choice = owner_.choice_;
        switch (role) {
        case Qt::DisplayRole:
            return toQString(cellText(owner_.sheet().cell(r, c)));
        case Qt::BackgroundRole:
            // The header is tested first, so the cell where the header row meets the name column
            // takes the header's colour.
            if (choice.headerRow && *choice.headerRow == r) return QBrush(kHeaderBackground);
            if (c == choice.nameColumn) return QBrush(kNamesBackground);
            return {};
        case Qt::FontRole:
            if (choice.headerRow && *choice.headerRow == r) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::TextAlignmentRole:
            // The alignment shows how the cell was read: a number that came in as text stays on
            // the left.
            if (owner_.sheet().cell(r, c).isNumber) return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // Rows count from 1 here, as in HeaderRowBox and in the first column of the result table,
        // so the three can be compared directly.
        if (orientation == Qt::Vertical) return section + 1;
        return toQString(columnLetters(static_cast<std::size_t>(section)));
    }

private:
    const ImportPreview& owner_;
};

// Every row below the header as the import would write it: the sheet's
// row number, the name, the value on each criterion; a refused cell shows
// its text on red with the reason as its tooltip, and its row, which will
// not be written, is grey.
class ImportPreview::ResultModel : public QAbstractTableModel {
public:
    ResultModel(const ImportPreview& owner) : owner_(owner) {}

    // Must run after plan_ has been assigned: it copies the criteria names and builds the lookup
    // of refused cells from the plan, and data() then relies on both.
    void reset() {
        beginResetModel();
        const ImportPlan& plan = owner_.plan_;
        const std::size_t n = owner_.criteria_.rootCount();
        refusedAt_.clear();
        criteria_.clear();
        for (std::size_t j = 0; j < n; ++j) criteria_.push_back(toQString(criterionName(owner_.criteria_.root(j))));
        // The refused cells come in the order of the rows.
        std::size_t row = 0;
        // Rows and refused cells are walked together, the row index only moving forward, so the
        // whole pass is linear. It depends on both being sorted by sheet row.
        for (std::size_t k = 0; k < plan.refused.size(); ++k) {
            while (row < plan.rows.size() && plan.rows[row].sheetRow < plan.refused[k].row) ++row;
            // Each row has n + 1 slots, the criteria first and the name last. With 3 criteria,
            // criterion 1 of row 2 has the key 2 * 4 + 1 = 9, and the name of that row 2 * 4 + 3 =
            // 11.
            const std::size_t j = plan.refused[k].criterionIndex == RefusedCell::kName ? n : plan.refused[k].criterionIndex;
            refusedAt_[row * (n + 1) + j] = k;
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(owner_.plan_.rows.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        // Two columns come before the criteria: the sheet's row number and the name.
        return parent.isValid() ? 0 : static_cast<int>(criteria_.size()) + 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const ImportPlan& plan = owner_.plan_;
        const auto r = static_cast<std::size_t>(index.row());
        const PlannedRow& row = plan.rows[r];
        const int column = index.column();
        const RefusedCell* refused = nullptr;
        // Column 0 is the row number and can't be refused. Column 1 looks up the name's slot,
        // column 2 criterion 0, and so on; the key must be computed exactly as in reset().
        if (column >= 1) {
            // The name's slot follows the criteria's.
            const std::size_t j = column == 1 ? criteria_.size() : static_cast<std::size_t>(column - 2);
            const auto it = refusedAt_.find(r * (criteria_.size() + 1) + j);
            if (it != refusedAt_.end()) refused = &plan.refused[it->second];
        }
        switch (role) {
        case Qt::DisplayRole:
            // sheetRow counts from 0 and the user's rows from 1. With a header in the first row,
            // the first line of this table shows 2.
            if (column == 0) return static_cast<qulonglong>(row.sheetRow + 1);
            // A refused cell shows the text from the refusal, not the planned value, so the user
            // can find it in the file.
            if (refused) return toQString(refused->text);
            if (column == 1) return toQString(row.name);
            return toQString(trim(row.values[static_cast<std::size_t>(column - 2)]));
        case Qt::BackgroundRole:
            if (refused) return QBrush(kRefusedBackground);
            return {};
        case Qt::ForegroundRole:
            // The refused cell itself keeps the normal text colour on its red background; only its
            // neighbours in the row turn grey.
            if (!row.accepted && !refused) return QBrush(Qt::gray);
            return {};
        case Qt::ToolTipRole:
            // The cell's own reason comes before the general one, which is left for the other
            // cells of the same row.
            if (refused) return toQString("Не будет импортировано: "_cp + refused->reason);
            if (!row.accepted) return ui("Строка не будет импортирована: в ней есть недопустимое значение");
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        if (section == 0) return ui("Строка");
        if (section == 1) return ui("Альтернатива");
        const auto j = static_cast<std::size_t>(section - 2);
        return j < criteria_.size() ? criteria_[j] : QString();
    }

private:
    const ImportPreview& owner_;
    // Names of the root criteria as of the last reset. The number of columns is taken from here,
    // so it changes only together with a reset.
    std::vector<QString> criteria_;
    // From the slot of a cell, row * (criteria + 1) + column slot, to its index in the plan's
    // refused list. Only refused cells have an entry, so the map stays small for a good file.
    std::unordered_map<std::size_t, std::size_t> refusedAt_;
};

// Takes the book over, but keeps only a reference to the criteria, which must outlive the window
// and stay unchanged while it is open. The order inside matters: widgets, models, connections, and
// last sheetChosen(), which makes the first choice and plan and needs all of them.
ImportPreview::ImportPreview(SheetBook book, const std::string& shownName, const Tree& criteria, bool listEmpty,
                             QWidget* parent)
    : QDialog(parent), book_(std::move(book)), shownName_(shownName), criteria_(criteria) {
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(ui("Импорт альтернатив"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    FileLabel = new QLabel(this);
    FileLabel->setObjectName(QStringLiteral("ImportFileLabel"));
    FileLabel->setWordWrap(true);
    layout->addWidget(FileLabel);

    auto* choices = new QGridLayout;
    // Each choice takes two grid columns, caption and control: choice column 1 lies in grid
    // columns 2 and 3. The buddy makes the caption's "&" key move the focus to the control.
    auto addChoice = [&](int row, int col, const char* caption, QWidget* control) {
        auto* label = new QLabel(ui(caption), this);
        label->setBuddy(control);
        choices->addWidget(label, row, col * 2);
        choices->addWidget(control, row, col * 2 + 1);
    };
    SheetBox = new QComboBox(this);
    SheetBox->setObjectName(QStringLiteral("ImportSheet"));
    for (const Sheet& s : book_.sheets) SheetBox->addItem(toQString(s.name));
    SeparatorBox = new QComboBox(this);
    SeparatorBox->setObjectName(QStringLiteral("ImportSeparator"));
    // The data of each entry is the separator itself; separatorChosen() reads it back, and
    // findData() finds the entry by it, so both sides have to use QChar.
    SeparatorBox->addItem(ui("точка с запятой «;»"), QChar(';'));
    SeparatorBox->addItem(ui("табуляция"), QChar('\t'));
    SeparatorBox->addItem(ui("запятая «,»"), QChar(','));
    // A text file has a separator and no choice of sheets, a workbook the reverse, so one of the
    // two boxes takes the first place in the grid. The other is hidden but still exists, because
    // its signal is connected below.
    if (book_.format == SheetFormat::Csv) {
        addChoice(0, 0, "&Разделитель:", SeparatorBox);
        SheetBox->hide();
        // A separator that is not among the three entries gives index -1, which leaves the box
        // blank.
        SeparatorBox->setCurrentIndex(SeparatorBox->findData(QChar(book_.separator)));
    } else {
        addChoice(0, 0, "&Лист:", SheetBox);
        SeparatorBox->hide();
        SheetBox->setEnabled(book_.sheets.size() > 1);
    }
    HeaderRowBox = new QSpinBox(this);
    HeaderRowBox->setObjectName(QStringLiteral("ImportHeaderRow"));
    // Qt shows this text in place of the minimum value. The range set in sheetChosen() starts at
    // 0, so 0 means that there is no header row.
    HeaderRowBox->setSpecialValueText(ui("нет"));
    HeaderRowBox->setToolTip(ui("Номер строки с названиями столбцов; «нет»: все строки — альтернативы"));
    addChoice(0, 1, "Строка &заголовка:", HeaderRowBox);
    NameColumnBox = new QComboBox(this);
    NameColumnBox->setObjectName(QStringLiteral("ImportNameColumn"));
    // The captions carry column titles from the file; sized by its contents, the box would let one
    // long title widen the whole window.
    NameColumnBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    NameColumnBox->setMinimumContentsLength(12);
    addChoice(1, 0, "Столбец &имён:", NameColumnBox);
    choices->setColumnStretch(1, 1);
    choices->setColumnStretch(3, 1);
    layout->addLayout(choices);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("ImportSplitter"));
    // Neither table can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    auto* sourcePane = new QWidget(splitter);
    auto* sourceLayout = new QVBoxLayout(sourcePane);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->addWidget(new QLabel(ui("Файл, как он прочитан (первые строки):"), sourcePane));
    SourceView = new QTableView(sourcePane);
    SourceView->setObjectName(QStringLiteral("ImportSourceView"));
    SourceView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SourceView->verticalHeader()->setDefaultSectionSize(SourceView->fontMetrics().height() + 6);
    SourceView->setMinimumHeight(60);
    sourceLayout->addWidget(SourceView);

    auto* lowerPane = new QWidget(splitter);
    auto* lowerLayout = new QHBoxLayout(lowerPane);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* columnsPane = new QVBoxLayout;
    columnsPane->addWidget(new QLabel(ui("Столбцы и критерии:"), lowerPane));
    ColumnsList = new QTreeWidget(lowerPane);
    ColumnsList->setObjectName(QStringLiteral("ImportColumns"));
    ColumnsList->setHeaderLabels({ui("Столбец"), ui("Критерий")});
    ColumnsList->setRootIsDecorated(false);
    ColumnsList->setMinimumSize(160, 60);
    columnsPane->addWidget(ColumnsList, 1);
    auto* criterionLabel = new QLabel(ui("&Критерий столбца:"), lowerPane);
    columnsPane->addWidget(criterionLabel);
    CriterionBox = new QComboBox(lowerPane);
    CriterionBox->setObjectName(QStringLiteral("ImportCriterion"));
    CriterionBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CriterionBox->setMinimumContentsLength(12);
    criterionLabel->setBuddy(CriterionBox);
    // The data of an entry is the criterion's index among the roots, -1 for none. These are the
    // numbers kept in criterionOfColumn, so columnSelected() can find the entry by them and
    // criterionChosen() can store them as they are.
    CriterionBox->addItem(ui("не импортировать"), -1);
    for (std::size_t j = 0; j < criteria_.rootCount(); ++j)
        CriterionBox->addItem(toQString(criterionName(criteria_.root(j))), static_cast<int>(j));
    columnsPane->addWidget(CriterionBox);
    lowerLayout->addLayout(columnsPane, 1);
    auto* resultPane = new QVBoxLayout;
    resultPane->addWidget(new QLabel(ui("Что будет записано в список альтернатив:"), lowerPane));
    ResultView = new QTableView(lowerPane);
    ResultView->setObjectName(QStringLiteral("ImportResultView"));
    ResultView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultView->verticalHeader()->hide();
    ResultView->verticalHeader()->setDefaultSectionSize(ResultView->fontMetrics().height() + 6);
    ResultView->setMinimumHeight(60);
    resultPane->addWidget(ResultView, 1);
    lowerLayout->addLayout(resultPane, 3);
    splitter->addWidget(sourcePane);
    splitter->addWidget(lowerPane);
    // Extra height is shared 2 to 3 between the file's table and the lower pane.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("ImportSummary"));
    Summary->setWordWrap(true);
    layout->addWidget(Summary);

    // The two radio buttons have the same parent, which is enough for Qt to make them exclude each
    // other; no button group is needed.
    ReplaceButton = new QRadioButton(ui("Заменить список альтернатив"), this);
    ReplaceButton->setObjectName(QStringLiteral("ImportReplace"));
    AppendButton = new QRadioButton(ui("Добавить в конец списка"), this);
    AppendButton->setObjectName(QStringLiteral("ImportAppend"));
    (listEmpty ? ReplaceButton : AppendButton)->setChecked(true);
    auto* where = new QHBoxLayout;
    where->addWidget(ReplaceButton);
    where->addWidget(AppendButton);
    where->addStretch();
    layout->addLayout(where);
    ImportButton = new QPushButton(ui("Импортировать"), this);
    ImportButton->setObjectName(QStringLiteral("ImportOk"));
    ImportButton->setDefault(true);
    CancelButton = new QPushButton(ui("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("ImportCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ImportButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    // The models read the book, the choice and the plan through a reference to this window.
    // Setting them on the views already asks for sizes, so the book must have at least one sheet
    // by now.
    source_ = std::make_unique<SourceModel>(*this);
    result_ = std::make_unique<ResultModel>(*this);
    SourceView->setModel(source_.get());
    ResultView->setModel(result_.get());

    // Connected only now, after the boxes got their first entries: adding those changes the
    // current index, and the slots would have run before the models existed.
    connect(SheetBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { sheetChosen(); });
    connect(SeparatorBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { separatorChosen(); });
    connect(HeaderRowBox, qOverload<int>(&QSpinBox::valueChanged), this, [this] { headerChosen(); });
    connect(NameColumnBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { nameColumnChosen(); });
    connect(ColumnsList, &QTreeWidget::currentItemChanged, this, [this] { columnSelected(); });
    connect(CriterionBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { criterionChosen(); });
    connect(ImportButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    sheetChosen();
    // As large as the screen comfortably allows, never beyond it.
    QSize wanted(980, 700);
    if (const QScreen* s = parent ? parent->screen() : screen()) wanted = wanted.boundedTo(s->availableGeometry().size() * 0.9);
    resize(wanted.expandedTo(minimumSizeHint()));
}

// Defined here because the two model classes are incomplete in the header. The model pointers are
// members and go before the base class deletes the child widgets, so the views would otherwise
// hold dead models for a while.
ImportPreview::~ImportPreview() {
    // The views let go of the models before the models go.
    SourceView->setModel(nullptr);
    ResultView->setModel(nullptr);
}

bool ImportPreview::replaceList() const { return ReplaceButton->isChecked(); }

// sheetIndex_ must be within the book. It stays 0 for CSV and otherwise follows SheetBox, which
// has one entry for each sheet in the same order.
const Sheet& ImportPreview::sheet() const { return book_.sheets[sheetIndex_]; }

// Starts over for a new table, whether at opening, on another sheet or after a new split of the
// text: the choices made for the previous table are replaced by defaults, then the column lists
// and the plan follow from them.
void ImportPreview::sheetChosen() {
    if (book_.format != SheetFormat::Csv && SheetBox->currentIndex() >= 0)
        sheetIndex_ = static_cast<std::size_t>(SheetBox->currentIndex());
    QString what = formatName(book_.format);
    if (book_.format == SheetFormat::Csv) what += QStringLiteral(", ") + toQString(encodingName(book_.csvText.encoding));
    // The counts are those of the whole sheet, including a header row and the rows beyond the part
    // shown.
    FileLabel->setText(ui("Файл: «") + toQString(shownName_) + ui("» (") + what + ui("), строк: ") +
                       QString::number(sheet().rows.size()) + ui(", столбцов: ") + QString::number(sheet().columns));
    choice_ = defaultImportChoice(sheet(), criteria_);
    // A new range can move the value and so send valueChanged. Under the flag headerChosen()
    // ignores that, and the choice just made isn't overwritten by an intermediate value.
    filling_ = true;
    HeaderRowBox->setRange(0, static_cast<int>(std::max<std::size_t>(sheet().rows.size(), 1)));
    // The box counts rows from 1 and keeps 0 for "none": header index 2 is shown as 3.
    HeaderRowBox->setValue(choice_.headerRow ? static_cast<int>(*choice_.headerRow) + 1 : 0);
    filling_ = false;
    fillColumns();
    replan();
}

void ImportPreview::separatorChosen() {
    if (filling_ || book_.format != SheetFormat::Csv) return;
    const char separator = static_cast<char>(SeparatorBox->currentData().toChar().toLatin1());
    if (separator == book_.separator) return;
    // The text is split again from what the book holds; this window doesn't know the file's path
    // and never reopens it.
    SheetRead again = reparseCsv(book_, separator, shownName_);
    if (!again.book) {
        // Split otherwise the text passes a limit (more columns than allowed):
        // the table stays as it was, and the box tells why.
        Summary->setText(toQString(again.message));
        filling_ = true;
        // Nothing is planned again on this path, so the message stays in the summary until the
        // next plan replaces it.
        SeparatorBox->setCurrentIndex(SeparatorBox->findData(QChar(book_.separator)));
        filling_ = false;
        return;
    }
    // Only the sheets are taken over. The book keeps its text and encoding, from which a later
    // change of separator starts again.
    book_.sheets = std::move(again.book->sheets);
    book_.separator = separator;
    sheetChosen();
}

void ImportPreview::headerChosen() {
    if (filling_) return;
    const int value = HeaderRowBox->value();
    if (value == 0) choice_.headerRow.reset();
    else choice_.headerRow = static_cast<std::size_t>(value - 1);
    // Column titles come from the header row, so another header can match other criteria. The
    // matching has to come before the lists are filled, since they show its result.
    matchColumns(choice_, sheet(), criteria_);
    fillColumns();
    replan();
}

void ImportPreview::nameColumnChosen() {
    if (filling_ || NameColumnBox->currentIndex() < 0) return;
    // fillColumns() adds one entry for each column in sheet order, so the index of the entry is
    // the column's number. The -1 sent while the list is empty was turned away above.
    choice_.nameColumn = static_cast<std::size_t>(NameColumnBox->currentIndex());
    // The names' column fills no criterion.
    if (choice_.nameColumn < choice_.criterionOfColumn.size())
        choice_.criterionOfColumn[choice_.nameColumn] = ImportChoice::kNotImported;
    fillColumns();
    replan();
}

// Only shows the selected column's criterion in the box; the choice and the plan stay as they are.
// Besides the user's click, fillColumns() calls it at its end.
void ImportPreview::columnSelected() {
    if (filling_) return;
    const int column = ColumnsList->currentItem() ? ColumnsList->indexOfTopLevelItem(ColumnsList->currentItem()) : -1;
    // Moving the box to the column's criterion must not reach criterionChosen() as if the user had
    // picked it.
    filling_ = true;
    const bool names = column >= 0 && static_cast<std::size_t>(column) == choice_.nameColumn;
    // The box is off when nothing is selected and for the names' column, which can't take a
    // criterion.
    CriterionBox->setEnabled(column >= 0 && !names);
    if (column >= 0 && static_cast<std::size_t>(column) < choice_.criterionOfColumn.size())
        CriterionBox->setCurrentIndex(CriterionBox->findData(choice_.criterionOfColumn[static_cast<std::size_t>(column)]));
    filling_ = false;
}

void ImportPreview::criterionChosen() {
    if (filling_ || !ColumnsList->currentItem()) return;
    const auto column = static_cast<std::size_t>(ColumnsList->indexOfTopLevelItem(ColumnsList->currentItem()));
    // The names' column is turned away here as well as by the disabled box, so it never gets a
    // criterion from this slot.
    if (column >= choice_.criterionOfColumn.size() || column == choice_.nameColumn) return;
    const int criterion = CriterionBox->currentData().toInt();
    // A criterion takes its values from one column: the one chosen last.
    if (criterion >= 0)
        for (int& other : choice_.criterionOfColumn)
            if (other == criterion) other = ImportChoice::kNotImported;
    // If column 1 supplied criterion 2 and column 3 is now given it, the loop has already released
    // column 1, and entry 3 becomes 2. The value -1 skips the loop, since any number of columns
    // may be left out.
    choice_.criterionOfColumn[column] = criterion;
    fillColumns();
    replan();
}

// Rebuilds both column lists from choice_, the single source for them. The flag is up throughout,
// because clearing and adding entries sends index changes that would otherwise write back into the
// choice being shown.
void ImportPreview::fillColumns() {
    filling_ = true;
    const Sheet& s = sheet();
    NameColumnBox->clear();
    // Taken before the list is cleared, so that the same position can be selected again
    // afterwards.
    const int current = ColumnsList->currentItem() ? ColumnsList->indexOfTopLevelItem(ColumnsList->currentItem()) : 0;
    ColumnsList->clear();
    for (std::size_t c = 0; c < s.columns; ++c) {
        const QString letters = toQString(columnLetters(c));
        const std::string title = columnTitle(s, choice_, c);
        // A column without a title of its own is called by its letters alone, "C" and not "C: C";
        // with one it reads "C: Цена".
        const QString caption = title == columnLetters(c) ? letters : letters + QStringLiteral(": ") + toQString(title);
        NameColumnBox->addItem(caption);
        QString target;
        if (c == choice_.nameColumn) {
            target = ui("— имена альтернатив");
        } else {
            // A column beyond the end of criterionOfColumn counts as not imported.
            const int j = c < choice_.criterionOfColumn.size() ? choice_.criterionOfColumn[c] : -1;
            target = j >= 0 ? toQString(criterionName(criteria_.root(static_cast<std::size_t>(j)))) : ui("не импортировать");
        }
        // Constructed with the tree as its parent, the item adds itself at the end and belongs to
        // the tree, so the pointer isn't needed.
        auto* item = new QTreeWidgetItem(ColumnsList, {caption, target});
        (void)item;
    }
    NameColumnBox->setCurrentIndex(static_cast<int>(choice_.nameColumn));
    if (ColumnsList->topLevelItemCount() > 0)
        ColumnsList->setCurrentItem(ColumnsList->topLevelItem(std::clamp(current, 0, ColumnsList->topLevelItemCount() - 1)));
    ColumnsList->resizeColumnToContents(0);
    filling_ = false;
    // The selection signals were ignored while the lists were filled, so the criterion box is
    // brought up to date by hand. The flag has to be down first, or columnSelected() would return
    // at once.
    columnSelected();
}

// The last step of each change of choice. The plan is always made anew from the sheet, the choice
// and the criteria, never patched, so the table, the summary and the button agree with one
// another.
void ImportPreview::replan() {
    // A sheet near the limits takes a second or two to plan.
    const bool long_ = sheet().rows.size() * std::max<std::size_t>(criteria_.rootCount(), 1) > 200000;
    // 40000 rows on 6 criteria make 240000 cells and get the wait cursor; 10000 rows on 6 make
    // 60000 and don't. An empty criteria list counts as one, so the names alone still have a
    // weight.
    if (long_) QApplication::setOverrideCursor(Qt::WaitCursor);
    plan_ = planImport(sheet(), choice_, criteria_);
    if (long_) QApplication::restoreOverrideCursor();
    // The plan must be in place before the resets, because the result model builds its lookup from
    // it. The column widths come after them, since they are measured on the new contents.
    source_->reset();
    result_->reset();
    SourceView->resizeColumnsToContents();
    ResultView->resizeColumnsToContents();
    std::string text = "Будет импортировано альтернатив: "_cp + intToStr(static_cast<long long>(plan_.acceptedRows)) + "."_cp;
    // Rows and cells are counted separately: a row with two bad cells adds one to the rows and two
    // to the cells.
    if (plan_.refusedRows > 0)
        text += " Строк с недопустимыми значениями (не будут импортированы): "_cp +
                intToStr(static_cast<long long>(plan_.refusedRows)) + ", недопустимых ячеек: "_cp +
                intToStr(static_cast<long long>(plan_.refused.size())) + "."_cp;
    if (plan_.lossyTexts > 0)
        text += " Текстов со знаками, которых нет в кодировке Windows-1251 (будут записаны как «?»): "_cp +
                intToStr(static_cast<long long>(plan_.lossyTexts)) + "."_cp;
    Summary->setText(toQString(text));
    // With no row to write the window can only be cancelled or the choices changed.
    ImportButton->setEnabled(plan_.acceptedRows > 0);
}

}  // namespace qv
