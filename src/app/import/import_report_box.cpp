// The import's closing box: the rows left out and the characters lost, in a
// text that scrolls however long it is and that can be copied whole.
#include "app/import/import_report_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "files/sheet_import.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

// Builds the CP1251 text in up to three parts: the imported count is always there, while the
// refused cells and the replaced characters add a paragraph only when their counts are above zero.
std::string importReportText(const ImportPlan& plan, const std::string& shownName) {
    auto count = [](std::size_t n) { return intToStr(static_cast<long long>(n)); };
    std::string text = "Из файла «"_cp + shownName + "» импортировано альтернатив: "_cp + count(plan.acceptedRows) + "."_cp;
    if (plan.refusedRows > 0) {
        // This number counts rows, but the list below has one line per refused cell, so the two
        // can differ.
        text += "\n\nНе импортированы строки с недопустимыми значениями ("_cp + count(plan.refusedRows) +
                "); их ячейки:"_cp;
        // Rows are stored from zero and shown from one: a `cell.row` of 4 reads "Строка 5".
        for (const RefusedCell& cell : plan.refused)
            text += "\nСтрока "_cp + count(cell.row + 1) + ", «"_cp + cell.criterion + "»: «"_cp + cell.text + "» — "_cp +
                    cell.reason;
    }
    if (plan.lossyTexts > 0)
        text += "\n\nТекстов, в которых знаки, которых нет в кодировке Windows-1251, записаны как «?»: "_cp +
                count(plan.lossyTexts) + "."_cp;
    return text;
}

void showImportReport(const ImportPlan& plan, const std::string& shownName, QWidget* parent) {
    QDialog box(parent);
    box.setObjectName(QStringLiteral("ImportReport"));
    box.setWindowTitle(toQString(applicationTitle()));
    auto* layout = new QVBoxLayout(&box);
    // Converted once, so the view and the clipboard get the same text.
    const QString text = toQString(importReportText(plan, shownName));
    auto* view = new QPlainTextEdit(text, &box);
    view->setObjectName(QStringLiteral("ImportReportText"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(&box);
    // ActionRole does not emit `accepted`, so the box stays open after copying.
    QPushButton* copy = buttons->addButton(QString::fromUtf8("Копировать"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("ImportReportCopy"));
    // Buttons in a dialog are auto-default; without this, Enter would copy instead of closing
    // while this button has focus.
    copy->setAutoDefault(false);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("ImportReportOk"));
    ok->setDefault(true);
    // Takes the whole text whatever is selected in the view.
    QObject::connect(copy, &QPushButton::clicked, &box, [text] { QGuiApplication::clipboard()->setText(text); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    // Each side is capped separately at 90% of the screen's free area: 640 by 380 free gives 576
    // by 342.
    box.resize(QSize(620, 360).boundedTo(box.screen()->availableGeometry().size() * 0.9));
    // Blocks until the box is closed, so the stack-allocated dialog outlives its use and then
    // deletes its children.
    box.exec();
}

}  // namespace qv
