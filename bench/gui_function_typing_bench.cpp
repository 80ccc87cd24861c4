// Typing a preference function into the function field of a project of
// 2,000 alternatives and 40 criteria, on the real window: the time of one
// keystroke with the live check and the plot (the alternatives' values
// gathered, each distinct value and the curve's samples evaluated, the
// chart painted), against the same keystroke on a project without
// alternatives.
#include "gui_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QKeyEvent>

#include <cstdio>
#include <vector>

#include "app/application.h"
#include "app/form1.h"
#include "editors/function_plot.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace {

using namespace qv::literals;
using qvbench::median;
using qvbench::settle;

constexpr int kCriteria = 40;
constexpr int kAlternatives = 2000;

// One key as the user presses it: the field's change event runs as for typing.
void type(QWidget* field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

double keystrokeMs(qv::TForm1* form, int alternatives) {
    qv::Project& p = form->project;
    for (int c = 1; c <= kCriteria; ++c)
        p.criteria.addRoot(qv::withFunction(qv::withImportance("Критерий "_cp + qv::intToStr(c), "50"), "x"));
    for (int a = 1; a <= alternatives; ++a) {
        qv::Node* node = p.alternatives.addRoot("Альтернатива "_cp + qv::intToStr(a));
        for (int c = 0; c < kCriteria; ++c)
            p.alternatives.addChild(node, qv::withValue(qv::newValueNode(p.criteria.root(static_cast<std::size_t>(c))->text()),
                                                        qv::floatToStr((a * 37 + c * 11) % 1001 * 0.5)));
    }
    p.criteria.select(p.criteria.root(kCriteria - 1));
    QLineEdit* field = form->ComboBox1->lineEdit();
    field->setFocus();
    settle(form);
    const QString function = QStringLiteral("100-((x-250)/25)^2+sin(x)*3");
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        field->selectAll();
        type(field, Qt::Key_Backspace, QString());
        for (const QChar ch : function) {
            QElapsedTimer t;
            t.start();
            type(field, Qt::Key_unknown, QString(ch));
            form->FunctionPlot1->repaint();  // the plot painted as well
            times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    double withValues = 0, without = 0;
    {
        qv::Application windows;
        windows.Form1()->show();
        withValues = keystrokeMs(windows.Form1(), kAlternatives);
    }
    {
        qv::Application windows;
        windows.Form1()->show();
        without = keystrokeMs(windows.Form1(), 0);
    }
    std::printf("function field keystroke, %d alternatives x %d criteria: median %.2f ms\n", kAlternatives, kCriteria,
                withValues);
    std::printf("function field keystroke, no alternatives: median %.2f ms\n", without);
    return 0;
}
