// The program started as a user starts it, a change typed into each list,
// then left running until a test ends it with a signal:
//
//   recovery_program_child EXPECTED_DMF EXPECTED_DMA [late|offer]
//
// (run with XDG_DATA_HOME pointing at the test's folder). Once the recovery
// copies of both lists are on disk it writes what saving the lists would
// write to the two files and prints "written". With "late" it makes one
// more change first, whose copy is not yet due, and prints "changed".
// With "offer" it prints "asking" once the start-up's offer of lost work is
// on the screen (and the test ends it there).
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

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
    if (argc != 3 && argc != 4) return 2;
    const bool late = argc == 4 && std::string(argv[3]) == "late";
    const bool offer = argc == 4 && std::string(argv[3]) == "offer";
    qv::Application windows;
    qv::TForm1& form = *windows.Form1();
    form.show();
    QTimer watch;
    if (offer) {
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!QApplication::activeModalWidget()) return;
            watch.stop();
            std::puts("asking");
            std::fflush(stdout);
        });
        watch.start(20);
    }
    const std::unique_ptr<qv::RecoveryKeeper> recovery = qv::startSession(form, {});
    if (offer) return qv::endSignalled() ? 0 : 4;

    // A criterion with a value, and an alternative, as a user adds them.
    typeInto(form.Edit1, QString::fromUtf8("Цена"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    typeInto(form.Edit1, QString::fromUtf8("дёшево"));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    form.PageControl1->SetActivePage(form.TabSheet2);
    typeInto(form.Edit4, QString::fromUtf8("Дом у реки"));
    QTest::mouseClick(form.Button7, Qt::LeftButton);

    recovery->settle();
    if (late) {
        typeInto(form.Edit4, QString::fromUtf8("Дача"));
        QTest::mouseClick(form.Button7, Qt::LeftButton);
    }
    if (!qv::writeListFile(argv[1], form.project.criteria) || !qv::writeListFile(argv[2], form.project.alternatives))
        return 3;
    std::puts(late ? "changed" : "written");
    std::fflush(stdout);
    const int status = qv::endSignalled() ? 0 : QApplication::exec();
    recovery->keepAndEnd();
    return status;
}
