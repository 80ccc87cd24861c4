// The command-line tool and the window give the same texts byte for byte:
// a table of projects and settings, each run once through the calculation
// page (clicked as a user does) and once through quorvane-cli, under both
// decimal separators; the method texts and the saved report are compared.
#include <QProcess>
#include <QStyleOptionButton>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../core/method_helpers.h"
#include "../core/param_name.h"
#include "analysis/commonscale.h"
#include "colour_price_fixture.h"
#include "files/listfile.h"
#include "../cli/printed_text.h"

namespace qvtest {
namespace {

using qv::testing_methods::ProjectBuilder;

// Puts one project before the window and the command-line tool and compares what comes out. A case
// names the project, the settings and which steps run. The lists are written to files in either
// branch, so both sides work from the same data. The page's controls are then clicked, the result
// windows' memos joined and the report saved; only after that is the tool started as a process,
// with options built from the same case. Its output is held against the joined memos and its
// report against the window's.
enum class ProjectKind { ColourPrice, OutOfScale, Generated };

// Out-of-scale and negative raw preferences, a nominal criterion on which
// every alternative has the same preference, ties.
void outOfScale(ProjectBuilder& b) {
    // Both colours have preference 70, so this criterion cannot tell alternatives apart. The price
    // leaves the scale upwards: k = 7 gives 287 % 97 = 93, the value 93,5 and the preference
    // 140,25. The term leaves it downwards: k = 0 gives 0 - 50 = -50.
    b.discrete("Цвет", 30, {{"Красный", 70}, {"Синий", 70}})
        .continuous("Цена", 80, qvtest::regional("x*1,5"))
        .continuous("Срок", 0, "x-50")
        .discrete("Марка", 100, {{"А", 100}, {"Б", 25}, {"В", 0}});
    const char* colours[] = {"Красный", "Синий"};
    const char* marks[] = {"А", "Б", "В"};
    for (int k = 0; k < 15; ++k)
        b.alternative("Вариант " + std::to_string(k + 1),
                      {colours[k % 2], qvtest::regional(std::to_string((k * 41) % 97) + ",5"),
                       std::to_string((k * 29) % 100), marks[k % 3]});
}

// 60 alternatives on 8 criteria, values drawn at random.
void generated(ProjectBuilder& b) {
    // The fixed seed gives the same lists in every run of one build, and under both separators, so
    // a failing case can be repeated.
    std::mt19937 random(7);
    for (int c = 0; c < 8; ++c) {
        // Even indices are nominal, odd ones functions: 100-x for 1 and 5, x/2+25,5 for 3 and 7.
        // With values from 0,0 to 99,9 both functions stay between 0 and 100 (the second from 25,5
        // to 75,45), unlike those of outOfScale.
        if (c % 2 == 0)
            b.discrete("Критерий " + std::to_string(c + 1), static_cast<int>(random() % 101),
                       {{"Низкий", static_cast<int>(random() % 101)},
                        {"Средний", static_cast<int>(random() % 101)},
                        {"Высокий", static_cast<int>(random() % 101)}});
        else
            b.continuous("Критерий " + std::to_string(c + 1), static_cast<int>(random() % 101),
                         c % 4 == 1 ? "100-x" : qvtest::regional("x/2+25,5"));
    }
    const char* levels[] = {"Низкий", "Средний", "Высокий"};
    for (int k = 0; k < 60; ++k) {
        std::vector<std::string> values;
        // The parity test has to match the one that made the criteria: values go by position, and
        // a nominal criterion needs one of its own level names, spelt as there.
        for (int c = 0; c < 8; ++c)
            values.push_back(c % 2 == 0 ? std::string(levels[random() % 3])
                                        : qvtest::regional(std::to_string(random() % 100) + "," +
                                                           std::to_string(random() % 10)));
        b.alternative("Альтернатива " + std::to_string(k + 1), values);
    }
}

struct AgreementCase {
    const char* name;
    ProjectKind project;
    qv::Conversion conversion;
    qv::ConsideredChoice choice;
    // Without a coefficient the Hurwicz step drops out on both sides: nothing is typed, Button11
    // is not clicked, Form4 is not read and the tool gets no --coefficient.
    const char* coefficient;  // with a comma; nullptr: none
    bool importance;
};

class CliAgreement : public ColourPriceTest,
                     public ::testing::WithParamInterface<std::tuple<AgreementCase, char>> {
protected:
    // Clicks the centre of the indicator, found through the style, because the middle of a wide
    // button may lie beyond its label, where Qt ignores the click. Whatever is not a radio button
    // is measured as a check box.
    void click(QAbstractButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        const auto element =
            qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
        const QRect r = button->style()->subElementRect(element, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, r.center());
    }
    std::string file(const char* name) const { return QFile::encodeName(path(QString::fromUtf8(name))).toStdString(); }
};

TEST_P(CliAgreement, ToolWritesWhatTheWindowShowsAndSaves) {
    const auto& [c, separator] = GetParam();
    // Comes before any list is built or number typed, so that the texts, the window and the tool's
    // --decimal-separator agree.
    qv::setDecimalSeparator(separator);

    // The lists: in the window as the user has them, and as files for the tool.
    if (c.project != ProjectKind::ColourPrice) {
        ProjectBuilder b;
        if (c.project == ProjectKind::OutOfScale) outOfScale(b);
        else generated(b);
        ASSERT_TRUE(qv::writeListFile(file("criteria.dmf"), b.project.criteria));
        ASSERT_TRUE(qv::writeListFile(file("alternatives.dma"), b.project.alternatives));
        // The window's project is read back from the files just written, so it starts from the
        // same bytes as the tool.
        ASSERT_TRUE(qv::readListFile(file("criteria.dmf"), form->project.criteria));
        ASSERT_TRUE(qv::readListFile(file("alternatives.dma"), form->project.alternatives));
    } else {
        ASSERT_TRUE(qv::writeListFile(file("criteria.dmf"), form->project.criteria));
        ASSERT_TRUE(qv::writeListFile(file("alternatives.dma"), form->project.alternatives));
    }
    form->PageControl1->SetActivePage(form->TabSheet3);
    QApplication::processEvents();

    // The page's controls, then the methods in their order.
    QRadioButton* conversion[] = {form->RadioButton4, form->RadioButton5, form->RadioButton6};
    QRadioButton* considered[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
    // MinMax is taken as the page's initial state and not clicked. The button arrays here and the
    // option words below are indexed by the enumerators' values, so their order must follow the
    // enums.
    if (c.conversion != qv::Conversion::MinMax) click(conversion[static_cast<int>(c.conversion)]);
    if (c.importance) click(form->CheckBox1);
    // A click toggles, so this also fails if the box did not start unticked.
    ASSERT_EQ(form->CheckBox1->isChecked(), c.importance);
    if (c.coefficient) typeCoefficient(c.coefficient);
    clickAndClose(form->Button10);
    // Clicked after Button10, as the primary analysis finds the Pareto set, and before the methods
    // that work on the considered alternatives.
    if (c.choice != qv::ConsideredChoice::All) click(considered[static_cast<int>(c.choice)]);
    ASSERT_TRUE(considered[static_cast<int>(c.choice)]->isChecked());
    if (c.coefficient) clickAndClose(form->Button11);
    clickAndClose(form->Button12);
    clickAndClose(form->Button9, typeFileName(path(QStringLiteral("window.txt"))));

    // Joined in the order in which the tool is expected to print the methods.
    std::string shown = printedText(application().Form3()->Memo1->Lines());
    if (c.coefficient) shown += printedText(application().Form4()->Memo1->Lines());
    shown += printedText(application().Form6()->Memo1->Lines());

    const char* conversions[] = {"minmax", "max", "hundred"};
    const char* choices[] = {"all", "pareto", "pareto-average"};
    QStringList args{QStringLiteral("run"), path(QStringLiteral("criteria.dmf")), path(QStringLiteral("alternatives.dma")),
                     QStringLiteral("--conversion=") + QString::fromLatin1(conversions[static_cast<int>(c.conversion)]),
                     QStringLiteral("--considered=") + QString::fromLatin1(choices[static_cast<int>(c.choice)]),
                     QStringLiteral("--decimal-separator=") + QChar::fromLatin1(separator),
                     QStringLiteral("--report=") + path(QStringLiteral("tool.txt"))};
    // The coefficient as typed with a comma: the tool reads either notation.
    if (c.coefficient) args << QStringLiteral("--coefficient=") + QString::fromLatin1(c.coefficient);
    if (c.importance) args << QStringLiteral("--importance");
    QProcess tool;
    tool.start(QStringLiteral(QUORVANE_CLI), args);
    // False on a timeout and also when the tool could not be started.
    ASSERT_TRUE(tool.waitForFinished(60000));
    const std::string err = tool.readAllStandardError().toStdString();
    ASSERT_EQ(tool.exitCode(), 0) << err;
    // Even a successful run must leave the error stream empty.
    EXPECT_EQ(err, "");
    const std::string printed = tool.readAllStandardOutput().toStdString();
    EXPECT_TRUE(printed == shown) << "the tool's texts differ from the window's";
    if (printed != shown) {
        // Where one text is the beginning of the other, the loop stops at the shorter one's
        // length; substr then gives an empty string there and does not throw.
        std::size_t at = 0;
        while (at < printed.size() && at < shown.size() && printed[at] == shown[at]) ++at;
        ADD_FAILURE() << "first difference at byte " << at << ":\n tool:   " << printed.substr(at, 120)
                      << "\n window: " << shown.substr(at, 120);
    }
    const std::string windowReport = readBytes(path(QStringLiteral("window.txt")));
    // Without this check two reports that could not be read would compare as equal.
    ASSERT_NE(windowReport, "<unreadable>");
    EXPECT_TRUE(withoutDateLine(readBytes(path(QStringLiteral("tool.txt")))) == withoutDateLine(windowReport))
        << "the reports differ";
}

// Six cases, each run under two separators, make twelve tests. The coefficients include both ends,
// 0 and 1.
const AgreementCase kAgreementCases[] = {
    {"colour price as at start", ProjectKind::ColourPrice, qv::Conversion::MinMax, qv::ConsideredChoice::All,
     nullptr, false},
    {"colour price by highest Pareto set", ProjectKind::ColourPrice, qv::Conversion::ByHighest,
     qv::ConsideredChoice::Pareto, "0,3", true},
    {"out of scale by hundred Pareto and average", ProjectKind::OutOfScale, qv::Conversion::ByHundred,
     qv::ConsideredChoice::ParetoAndAverage, "0,75", false},
    {"out of scale minmax Pareto set", ProjectKind::OutOfScale, qv::Conversion::MinMax,
     qv::ConsideredChoice::Pareto, "0", true},
    {"generated by highest all", ProjectKind::Generated, qv::Conversion::ByHighest, qv::ConsideredChoice::All,
     "1", true},
    {"generated by hundred Pareto set", ProjectKind::Generated, qv::Conversion::ByHundred,
     qv::ConsideredChoice::Pareto, "0,55", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliAgreement,
                         ::testing::Combine(::testing::ValuesIn(kAgreementCases), ::testing::Values(',', '.')),
                         [](const auto& info) {
                             const AgreementCase& c = std::get<0>(info.param);
                             const char s = std::get<1>(info.param);
                             // The suffix keeps a case's two runs apart; gtest allows no blanks in
                             // test names, hence paramName.
                             return paramName(std::string(c.name) + (s == ',' ? " comma" : " point"), info.index);
                         });

}  // namespace
}  // namespace qvtest
