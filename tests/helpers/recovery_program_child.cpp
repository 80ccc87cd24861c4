// The program started as a user starts it, a change typed into each list,
// then left running until a test ends it with SIGKILL:
//
//   recovery_program_child EXPECTED_DMF EXPECTED_DMA
//
// (run with XDG_DATA_HOME pointing at the test's folder). Once the recovery
// copies of both lists are on disk it writes what saving the lists would
// write to the two files and prints "written".
#include <QApplication>
#include <QTest>

#include <cstdio>

#include "app/application.h"
#include "app/form1.h"
#include "app/recovery.h"
#include "files/listfile.h"

namespace {
void typeInto(QWidget* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    qv::Application windows;
    qv::TForm1& form = *windows.Form1();
    form.show();
    const std::unique_ptr<qv::RecoveryKeeper> recovery = qv::startRecovery(form);

    // A criterion with a value, and an alternative, as a user adds them.
    typeInto(form.Edit1, QString::fromUtf8("Цена"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    typeInto(form.Edit1, QString::fromUtf8("дёшево"));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    form.PageControl1->SetActivePage(form.TabSheet2);
    typeInto(form.Edit4, QString::fromUtf8("Дом у реки"));
    QTest::mouseClick(form.Button7, Qt::LeftButton);

    recovery->settle();
    if (!qv::writeListFile(argv[1], form.project.criteria) || !qv::writeListFile(argv[2], form.project.alternatives))
        return 3;
    std::puts("written");
    std::fflush(stdout);
    return QApplication::exec();
}
