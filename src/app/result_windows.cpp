/*
 * Builds the result windows and the progress window. The three result forms differ only in object
 * name, caption and whether their memo can be edited; the base constructor does the rest. The
 * progress window never stops a run itself: its button sets a flag that the computing code has to
 * poll.
 */
#include "app/result_windows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

TResultWindow::TResultWindow(const char* name, const QString& caption, bool editable, QWidget* parent)
    : QDialog(parent, Qt::Window) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new Memo("Memo1", this);
    Memo1->setReadOnly(!editable);
    layout->addWidget(Memo1);
    resize(696, 480);
}

TForm3::TForm3(QWidget* parent) : TResultWindow("Form3", QString::fromUtf8("Первичный анализ"), false, parent) {}

TForm4::TForm4(QWidget* parent) : TResultWindow("Form4", QString::fromUtf8("Расчёт методом Гурвица"), false, parent) {}

TForm6::TForm6(QWidget* parent)
    : TResultWindow("Form6", QString::fromUtf8("Метод лингвистических векторных оценок"), true, parent) {}

// CustomizeWindowHint drops the default title bar buttons, so with WindowTitleHint just the
// caption is left.
TCalcBox::TCalcBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("CalcBox"));
    setWindowTitle(QString::fromUtf8("Расчёт - подождите"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 12);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Progress is given as a percentage: 50 fills half the bar.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProgressBar1);
    CancelButton = new QPushButton(QString::fromUtf8("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Enter does not cancel a run by chance: only a click or Space on the button.
    CancelButton->setAutoDefault(false);
    // The click leaves the window open, and the flag stays set until clearCancelRequest(), so a
    // later run would otherwise see the old request.
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    setFixedSize(183, 84);
}

// Only the program closes the progress window.
void TCalcBox::closeEvent(QCloseEvent* event) {
    // A spontaneous event comes from the window system, such as Alt+F4; close() called in code
    // gives a non-spontaneous one.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}

// Escape does not close it either.
void TCalcBox::reject() {}

}  // namespace qv
