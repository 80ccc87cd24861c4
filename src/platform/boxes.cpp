#include "platform/boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/guard.h"
#include "platform/text_edge.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

const std::string& applicationTitle() {
    static const std::string title = "Quorvane";
    return title;
}

namespace {

// A box shows at most this many characters of its text. Messages carry node
// texts, which a list file can make megabytes long, and a box lays out its
// whole text before it appears: minutes for a text of 50 MB, and no screen
// would show it. A longer text ends in an ellipsis.
constexpr std::size_t kMostBoxChars = 4096;

QString boxText(const std::string& cp1251) {
    if (cp1251.size() <= kMostBoxChars) return toQString(cp1251);
    return toQString(std::string_view(cp1251).substr(0, kMostBoxChars)) + QChar(0x2026);
}

// A box without a parent is centred on the screen, as every box here is.
int runBox(QMessageBox& box) {
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

void showPlainBox(const QString& caption, const QString& text, const char* objectName) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.setObjectName(QString::fromLatin1(objectName));
    box.setTextFormat(Qt::PlainText);
    runBox(box);
}

}  // namespace

void showMessage(const std::string& text) {
    showPlainBox(toQString(applicationTitle()), boxText(text), "MessageBox");
}

bool askQuestion(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, toQString(caption), boxText(text), QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(toQString("Да"_cp));
    box.button(QMessageBox::No)->setText(toQString("Нет"_cp));
    box.setDefaultButton(QMessageBox::Yes);
    return runBox(box) == QMessageBox::Yes;
}

QuestionAnswer askYesNoCancel(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, toQString(caption), boxText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(toQString("Да"_cp));
    box.button(QMessageBox::No)->setText(toQString("Нет"_cp));
    box.button(QMessageBox::Cancel)->setText(toQString("Отмена"_cp));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the close button mean "stay", never "throw the changes away".
    box.setEscapeButton(QMessageBox::Cancel);
    switch (runBox(box)) {
    case QMessageBox::Yes:
        return QuestionAnswer::Yes;
    case QMessageBox::No:
        return QuestionAnswer::No;
    default:
        return QuestionAnswer::Cancel;
    }
}

void showErrorBox(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, toQString(applicationTitle()), boxText(errorBoxText(message)),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    runBox(box);
}

void reportEscapedFailure(const char* message) {
    // The box itself must not throw out of the guard.
    try {
        showErrorBox(message);
    } catch (...) {
    }
}

void processPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void installMathReportBox() {
    setMathReportHandler([](const std::string& text) {
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        showPlainBox(program, boxText(text), "MathReportBox");
    });
}

}  // namespace qv
