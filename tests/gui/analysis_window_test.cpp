// The decision analysis window opened from the calculation page as a user
// opens it, read by object name: the optimum, the intervals of the Hurwicz
// coefficient, the importances that keep the optimum, the what-if, the
// remarks on the data, and every kind of file it saves.
//
// The project: two criteria with the preference function "x", values 0..100
// on both (so every conversion divides by 100), importances 100 and 45:
//
//   alternative  Качество  Надёжность  weighted min..max   estimate at 0,5
//   1 Первая        100         0          0 .. 1              0,5
//   2 Вторая          0       100          0 .. 0,45           0,225
//   3 Третья         60        60       0,27 .. 0,6            0,435
//   4 Четвёртая      40        40       0,18 .. 0,4            0,29
//
// Lines 1 - c and 0,6 - 0,33c cross at c = 40/67: Первая is optimal below,
// Третья above. Четвёртая is dominated by Третья. With Надёжность fixed,
// Первая stays optimal for Качество at 68..100 (0,005v against 0,135 +
// 0,003v); with Качество fixed, for Надёжность at 0..66 (0,5 against
// 0,3 + 0,003v): the smallest change is 22 there, 33 for Качество, so
// Надёжность is the critical criterion.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <memory>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../../bench/generated_project.h"
#include "analysis/coefficient_table.h"
#include "analysis/optimum.h"
#include "analysis/robustness.h"
#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_tables.h"
#include "app/analysis/analysis_texts.h"
#include "app/analysis/analysis_window.h"
#include "app/result_windows.h"
#include "gui_fixture.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/chart_view.h"

namespace qvtest {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The name is wrapped first by the importance and then by the function, and the result becomes a
// root of the criteria outline. With the function "x" a value passes unchanged as its preference,
// which keeps the expected numbers workable by hand.
void addCriterion(qv::Project& p, const char* name, const char* importance) {
    p.criteria.addRoot(qv::withFunction(qv::withImportance(cp(name), importance), "x"));
}

// Values belong to criteria by position: values[c] becomes a child node built from the text of
// criterion root c. The criteria must therefore already be in the project, at least as many of
// them as there are values, before the first alternative is added.
void addAlternative(qv::Project& p, const char* name, const std::vector<const char*>& values) {
    qv::Node* a = p.alternatives.addRoot(cp(name));
    for (std::size_t c = 0; c < values.size(); ++c)
        p.alternatives.addChild(a, qv::withValue(qv::newValueNode(p.criteria.root(c)->text()), values[c]));
}

// Criteria go in before alternatives because addAlternative reads their texts. The order of the
// four alternatives fixes their numbers 1 to 4 in the tables and their positions 0 to 3 in the
// core's vectors. The default importances give the table at the top of the file, so changing one
// here invalidates the literals of several tests.
void buildProject(qv::Project& p, const char* qualityImportance = "100", const char* reliabilityImportance = "45") {
    addCriterion(p, "Качество", qualityImportance);
    addCriterion(p, "Надёжность", reliabilityImportance);
    addAlternative(p, "Первая", {"100", "0"});
    addAlternative(p, "Вторая", {"0", "100"});
    addAlternative(p, "Третья", {"60", "60"});
    addAlternative(p, "Четвёртая", {"40", "40"});
}

// Finds a descendant widget by type and object name. A missing one is recorded as a nonfatal
// failure and returned as null, so the test goes on, and a caller that can continue without the
// widget tests the pointer itself. A null window skips the lookup and ends in the same failure.
template <typename T>
T* child(QWidget* window, const char* name) {
    T* w = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The rows of a table view in the order shown (UTF-8), or their tool tips.
Rows shownRows(QTableView* view, int role = Qt::DisplayRole) {
    Rows rows;
    // A view that was not found gives no rows; child() has already recorded the failure, and the
    // comparison of the rows then fails as well instead of crashing.
    if (!view) return rows;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        std::vector<std::string> row;
        // The cells are read through the view's own model, so rows that were sorted there come out
        // in their sorted order. Numbers are compared as the text of the given role, not as
        // values.
        for (int c = 0; c < m->columnCount(); ++c) row.push_back(m->index(r, c).data(role).toString().toStdString());
        rows.push_back(std::move(row));
    }
    return rows;
}

// A missing label reads as an empty string, after child() has recorded the failure, so the caller
// needs no null check.
std::string labelText(QWidget* window, const char* name) {
    auto* label = child<QLabel>(window, name);
    return label ? label->text().toStdString() : std::string();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the window showed, read while it was open.
struct Seen {
    // The fields are copies, so they stay usable after the window has been closed and its widgets
    // are gone. Those that look() does not reach keep their initial values.
    QString objectName, title;
    QStringList tabs;
    Rows summary, summaryTips, summaryByEstimate, grid, intervals, intervalTips, stability;
    std::string verdict, remarks, standing, critical, importanceNote;
    std::string whatIfNow, whatIfAtTop;
    // Stays at -1 when the importance page shows its note instead of the what-if, so a slider that
    // was not read is told apart from one standing at 0.
    int whatIfSliderNow = -1;
    bool highlightedGridCell = false;
    std::size_t coefficientLines = 0;
    // Filled only if the modal window really is a TAnalysisWindow. A test that reads the numbers
    // asserts first that it holds a value.
    std::optional<qv::DecisionAnalysis> analysis;
};

// Reads the open window page by page, as a user would turn the tabs, and changes it on the way:
// the summary ends up sorted and the what-if slider at its top. The order of the steps matters,
// since each value must be read before the step that alters it.
Seen look(QWidget* modal) {
    Seen s;
    s.objectName = modal->objectName();
    s.title = modal->windowTitle();
    if (auto* window = dynamic_cast<qv::TAnalysisWindow*>(modal)) s.analysis = window->analysis();
    auto* tabs = child<QTabWidget>(modal, "AnalysisPages");
    if (!tabs) return s;
    for (int k = 0; k < tabs->count(); ++k) s.tabs << tabs->tabText(k);

    auto* summary = child<QTableView>(modal, "SummaryTable");
    // Read before the header is clicked, because the click reorders the rows and the tests expect
    // this copy in the order of the alternatives' numbers.
    s.summary = shownRows(summary);
    s.summaryTips = shownRows(summary, Qt::ToolTipRole);
    // A click on the estimate's header sorts by it, lowest first.
    QHeaderView* header = summary->horizontalHeader();
    // The position of a section is counted in the header's viewport, so the click goes to the
    // viewport and not to the header itself. Section 5 is the estimate, counted from 0, and the
    // click lands five pixels inside its left edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(5) + 5, header->height() / 2));
    s.summaryByEstimate = shownRows(summary);
    auto* grid = child<QTableView>(modal, "ConversionGrid");
    s.grid = shownRows(grid);
    // A cell counts as highlighted as soon as its model gives a valid background. The flag gathers
    // the whole grid, so one such cell is enough to set it.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            s.highlightedGridCell = s.highlightedGridCell || grid->model()->index(r, c).data(Qt::BackgroundRole).isValid();
    s.verdict = labelText(modal, "GridVerdict");
    if (auto* remarks = child<QPlainTextEdit>(modal, "Remarks")) s.remarks = remarks->toPlainText().toStdString();

    // The pages are addressed by index: 1 is the Hurwicz coefficient and 2 the importance of the
    // criteria. The first test compares the tab titles in order, which guards these numbers.
    tabs->setCurrentIndex(1);
    s.intervals = shownRows(child<QTableView>(modal, "CoefficientTable"));
    s.intervalTips = shownRows(child<QTableView>(modal, "CoefficientTable"), Qt::ToolTipRole);
    s.standing = labelText(modal, "CoefficientStanding");
    if (auto* chart = child<qv::ChartView>(modal, "CoefficientChart")) s.coefficientLines = chart->chart().lines.size();

    tabs->setCurrentIndex(2);
    // Looked up with findChild directly, not with child(), because the note is absent whenever the
    // importance page has its table, and that absence must not count as a failure.
    if (auto* note = modal->findChild<QLabel*>(QStringLiteral("ImportanceNote"))) {
        s.importanceNote = note->text().toStdString();
        // With the note shown there is no stability table or what-if to read, so looking them up
        // would only record failures. The fields for them keep their initial values.
        return s;
    }
    s.stability = shownRows(child<QTableView>(modal, "StabilityTable"));
    s.critical = labelText(modal, "CriticalCriterion");
    auto* criterion = child<QComboBox>(modal, "WhatIfCriterion");
    auto* slider = child<QSlider>(modal, "WhatIfSlider");
    // The criterion is chosen before the slider is read, because the slider then stands at the
    // importance of the chosen criterion: 45 for this one in the standard project.
    criterion->setCurrentIndex(1);  // Надёжность
    s.whatIfSliderNow = slider->value();
    s.whatIfNow = labelText(modal, "WhatIfOptimum");
    slider->setFocus();
    // The End key takes the slider to its maximum, importance 100, through the same key handling a
    // user triggers. The focus is set first so that the slider is the widget being operated.
    QTest::keyClick(slider, Qt::Key_End);
    s.whatIfAtTop = labelText(modal, "WhatIfOptimum");
    return s;
}

// The state of the page that the window must leave as it was.
struct PageState {
    std::string criteria, alternatives;
    std::vector<std::string> marks;
    std::vector<std::vector<std::string>> memos;
    // Compares member by member, so a field added to this struct enters the "nothing changed"
    // checks without further work.
    bool operator==(const PageState&) const = default;
};

class AnalysisWindowTest : public MainWindowTest {
protected:
    // The base fixture is set up first, because the project being filled belongs to its form.
    void SetUp() override {
        MainWindowTest::SetUp();
        buildProject(form->project);
    }

    // Turns to the calculation page by its tab: the lists pass the check.
    void turnToCalculationPage() {
        // The script gets no steps, so a modal window that opens during the click is unexpected
        // and shows up in seen(). The failure message calls front() only when the check fails,
        // that is when the list is not empty. The final assertion leaves this helper, not the
        // calling test.
        ModalScript script;
        QTabBar* bar = form->PageControl1->tabBar();
        script.run([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center()); });
        EXPECT_TRUE(script.seen().empty()) << script.seen().front().textUtf8();
        ASSERT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);
    }

    void setImportanceBox(bool checked) {
        // A click toggles the box, so it is made only when the state differs from the wanted one.
        // Calling this with the present state does nothing.
        if (form->CheckBox1->isChecked() != checked) {
            // On the indicator, as a user clicks a box stretched by its layout.
            QStyleOptionButton option;
            // The style is asked where the indicator lies, given the box's own size and state,
            // because the centre of a stretched box may be far from the square and its text. The
            // assertion after the click shows that it really took effect.
            option.initFrom(form->CheckBox1);
            const QRect box = form->CheckBox1->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option,
                                                                       form->CheckBox1);
            QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, box.center());
        }
        ASSERT_EQ(form->CheckBox1->isChecked(), checked);
    }

    // Clicks Button14; the window is read and closed. Every other modal
    // window fails the test.
    Seen openAndLook() {
        // The step is queued before the click, because the click does not return while the modal
        // window is open: the script reads and rejects the window from inside it. The lambda
        // captures seen by reference, which is sound because run() ends before this function does.
        Seen seen;
        ModalScript script;
        script.then([&](QWidget* modal) {
            seen = look(modal);
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        });
        script.run([&] { QTest::mouseClick(form->Button14, Qt::LeftButton); });
        EXPECT_TRUE(script.complete()) << script.seen().size() << " modal window(s)";
        return seen;
    }

    PageState pageState() const {
        PageState s{outline(form->project.criteria), outline(form->project.alternatives), {}, {}};
        // The four marks and, below, the memos of three result windows are where a calculation
        // would leave its traces. Both lists are in a fixed order, so two states can be compared
        // directly.
        for (qv::StaticText* t : {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4})
            s.marks.push_back(utf8(t->Text()));
        for (qv::TResultWindow* w : {static_cast<qv::TResultWindow*>(app_->Form3()),
                                     static_cast<qv::TResultWindow*>(app_->Form4()),
                                     static_cast<qv::TResultWindow*>(app_->Form6())})
            s.memos.push_back(w->Memo1->Lines());
        return s;
    }

    // Runs the analysis directly on the form's project, with the two settings a user chooses on
    // the page and the rest at their defaults. It takes the lines of Form3's memo too, so call it
    // with the page in the same state as when the window was opened, otherwise the results may
    // differ.
    qv::DecisionAnalysis coreAnalysis(std::optional<double> coefficient, bool importance) {
        qv::AnalysisSettings settings;
        settings.coefficient = coefficient;
        settings.useImportance = importance;
        qv::SilentHost host;
        return qv::analyseDecision(form->project, settings, app_->Form3()->Memo1->Lines(), host);
    }
};

TEST_F(AnalysisWindowTest, ShowsTheOptimumIntervalsAndStabilityAndChangesNothing) {
    turnToCalculationPage();
    setImportanceBox(true);
    typeCoefficient("0,5");
    // Marks and result texts from earlier runs, which the window must keep.
    form->StaticText2->SetText(cp(" Выполнено"));
    app_->Form4()->Memo1->SetLines({cp("прежний расчёт")});
    const PageState before = pageState();

    // From here on the window is closed again; the checks work on what was copied while it was
    // open.
    const Seen seen = openAndLook();
    EXPECT_EQ(seen.objectName, "AnalysisWindow");
    EXPECT_EQ(seen.title.toStdString(), "Анализ устойчивости решения");
    EXPECT_EQ(seen.tabs, (QStringList{"Сводка", "Коэффициент Гурвица", "Важность критериев", "Профили"}));
    ASSERT_TRUE(seen.analysis);
    const qv::DecisionAnalysis& shown = *seen.analysis;

    // The numbers are the core's, bit for bit.
    const qv::DecisionAnalysis core = coreAnalysis(0.5, true);
    EXPECT_EQ(shown.current().estimates, core.current().estimates);
    EXPECT_EQ(shown.current().degrees, core.current().degrees);

    // Summary: the hand-worked estimates and ranks, dominance by number.
    ASSERT_EQ(seen.summary.size(), 4u);
    // The columns are number, name, Pareto, Pareto and averages, dominance, estimate and rank. An
    // estimate is c times the minimum plus (1 - c) times the maximum: for Третья at 0,5 that is
    // 0,135 + 0,3 = 0,435, second after the 0,5 of Первая.
    const Rows expectedStart = {{"1", "Первая", "да", "да", "недоминируемая", regional("0,5"), "1"},
                                {"2", "Вторая", "да", "да", "недоминируемая", regional("0,225"), "4"},
                                {"3", "Третья", "нет", "да", "недоминируемая", regional("0,435"), "2"},
                                {"4", "Четвёртая", "нет", "нет", "доминируется № 3", regional("0,29"), "3"}};
    // Of the nine columns the first seven are compared with the literals above. The eighth, the
    // degree, has no hand-worked value and is compared with the core's number instead.
    for (std::size_t r = 0; r < 4; ++r) {
        ASSERT_EQ(seen.summary[r].size(), 9u);
        EXPECT_EQ(std::vector<std::string>(seen.summary[r].begin(), seen.summary[r].begin() + 7), expectedStart[r]) << r;
        // The degree readable on the screen, to its last digit in the tool tip.
        EXPECT_EQ(seen.summaryTips[r][7], utf8(qv::exactNumberText(*core.summary[r].degree))) << r;
        // A rounded number starts with "≈", which takes three bytes in UTF-8, so three bytes are
        // cut before the rest is parsed. Without the sign the text is parsed whole. The tolerance
        // allows for the rounding on the screen.
        EXPECT_NEAR(qv::strToFloat(cp(seen.summary[r][7].substr(seen.summary[r][7].rfind("≈") == 0 ? 3 : 0).c_str())),
                    *core.summary[r].degree, 1e-3) << r;
    }
    // The rows are identified by their number column after the click on the header. Rising
    // estimates 0,225; 0,29; 0,435; 0,5 belong to the alternatives 2, 4, 3 and 1.
    std::vector<std::string> byEstimate;
    for (const auto& row : seen.summaryByEstimate) byEstimate.push_back(row[0]);
    EXPECT_EQ(byEstimate, (std::vector<std::string>{"2", "4", "3", "1"}));

    // Every conversion divides by 100 here: the recommendation holds.
    ASSERT_EQ(seen.grid.size(), 3u);
    // One row for each of the three conversions; column 2 names the Hurwicz optimum. As they
    // agree, no cell is highlighted and the verdict says that the recommendation is kept.
    for (const auto& row : seen.grid) EXPECT_EQ(row[2], "№ 1 «Первая»") << row[0];
    EXPECT_FALSE(seen.highlightedGridCell);
    EXPECT_TRUE(contains(seen.verdict, "сохраняется при всех трёх")) << seen.verdict;
    EXPECT_EQ(seen.remarks, "Замечаний к данным нет.");

    // Coefficient: Первая up to 40/67, Третья from there (a tie at one
    // double, if the lines meet on one, gets a row of its own).
    ASSERT_GE(seen.intervals.size(), 2u);
    ASSERT_LE(seen.intervals.size(), 3u);
    // The optimal alternatives first, the bounds after them.
    EXPECT_EQ(seen.intervals.front()[1], "0");
    EXPECT_EQ(seen.intervals.front()[0], "№ 1 «Первая»");
    EXPECT_EQ(seen.intervals.back()[2], "1");
    EXPECT_EQ(seen.intervals.back()[0], "№ 3 «Третья»");
    const auto& intervals = shown.coefficient.intervals;
    // The crossing comes from 1 - c = 0,6 - 0,33c, so 0,4 = 0,67c and c = 40/67, about 0,597. The
    // interval ends on a double beside that point, hence a tolerance instead of equality.
    EXPECT_NEAR(intervals.front().to, 40.0 / 67.0, 1e-15);
    // 40/67 reads rounded; the tool tip has every digit.
    EXPECT_NEAR(qv::strToFloat(cp(seen.intervals.front()[2].substr(seen.intervals.front()[2].rfind("≈") == 0 ? 3 : 0).c_str())),
                intervals.front().to, 0.05) << seen.intervals.front()[2];
    EXPECT_EQ(seen.intervalTips.front()[2], utf8(qv::exactNumberText(intervals.front().to)));
    EXPECT_EQ(seen.coefficientLines, 5u) << "four alternatives and the envelope";
    ASSERT_TRUE(shown.coefficient.current);
    // Первая is optimal from 0 on, so the coefficient 0,5 can fall by its whole 0,5. Upwards there
    // is only the distance to the crossing, about 0,097. The first is exact in doubles, the second
    // is not.
    EXPECT_EQ(shown.coefficient.current->roomDown, 0.5);
    EXPECT_NEAR(shown.coefficient.current->roomUp, 40.0 / 67.0 - 0.5, 1e-15);
    EXPECT_TRUE(contains(seen.standing, "оптимальна альтернатива № 1 «Первая» (оценка " + regional("0,5") + ")"))
        << seen.standing;
    EXPECT_TRUE(contains(seen.standing, "уменьшить на " + regional("0,5"))) << seen.standing;
    // The runner-up is named with its estimate and its distance from the optimum: 0,5 - 0,435 =
    // 0,065.
    EXPECT_TRUE(contains(seen.standing, "№ 3 «Третья», оценка " + regional("0,435") + "): " + regional("0,065")))
        << seen.standing;

    // Importance: the kept runs and the critical criterion.
    EXPECT_EQ(seen.stability, (Rows{{"1", "Качество", "100", "68..100", "33"}, {"2", "Надёжность", "45", "0..66", "22"}}));
    // The critical criterion is the one with the smallest change that alters the optimal set.
    // Надёжность keeps it up to 66, so 67 - 45 = 22; Качество keeps it down to 68, so 100 - 67 =
    // 33.
    EXPECT_EQ(seen.critical, "Критический критерий: «Надёжность» — изменение его важности на 22 меняет оптимальный набор.");
    EXPECT_EQ(seen.whatIfSliderNow, 45);
    EXPECT_EQ(seen.whatIfNow, "При важности 45 критерия «Надёжность» оптимальна альтернатива № 1 «Первая» (оценка " +
                                  regional("0,5") + ").");
    // At 100 both weighted values of Третья are 0,6, so its estimate is 0,6 as well, above the 0,5
    // of Первая. The what-if must therefore name another alternative than it did at 45.
    EXPECT_EQ(seen.whatIfAtTop, "При важности 100 критерия «Надёжность» оптимальна альтернатива № 3 «Третья» (оценка " +
                                    regional("0,6") + ").");

    // Covers the planted mark and memo text as well as the project. Had the window run a
    // calculation through the page, one of these would be likely to differ.
    EXPECT_EQ(pageState(), before);
    EXPECT_FALSE(app_->CalcBox()->isVisible());
}

// ---- without importance or without a coefficient ----------------------------------

struct WithoutCase {
    // The name becomes part of the test's name through the lambda at the instantiation, so it may
    // hold only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    bool importanceBox;
    const char* coefficient;  // as typed, with a comma
    const char* importanceNote;
};

// The parameter comes in through WithParamInterface because the base class already is a test
// fixture; TestWithParam would bring in a second one.
class AnalysisWindowWithout : public AnalysisWindowTest, public ::testing::WithParamInterface<WithoutCase> {};

TEST_P(AnalysisWindowWithout, OpensWithoutABoxAndSaysWhatIsMissing) {
    const WithoutCase& c = GetParam();
    turnToCalculationPage();
    setImportanceBox(c.importanceBox);
    typeCoefficient(c.coefficient);
    const Seen seen = openAndLook();  // an invalid coefficient opens no box
    EXPECT_TRUE(contains(seen.importanceNote, c.importanceNote)) << seen.importanceNote;
    // The coefficient chart and table need no coefficient.
    EXPECT_EQ(seen.coefficientLines, 5u);
    EXPECT_GE(seen.intervals.size(), 2u);
    // Among the cases only "0,5" is a usable coefficient; the empty text and 1,5 are not. The same
    // flag then decides whether the standing reports a missing coefficient and whether the
    // estimate's cell is filled.
    const bool valid = std::string(c.coefficient) == "0,5";
    EXPECT_EQ(contains(seen.standing, "Коэффициент Гурвица не задан"), !valid) << seen.standing;
    EXPECT_EQ(seen.summary.at(0).at(5), valid ? regional("0,5") : "");
}

// The importance page needs both the checked box and a valid coefficient. The first case takes
// away the box, the other two the coefficient, and the note must name the one that is missing.
INSTANTIATE_TEST_SUITE_P(
    Analysis, AnalysisWindowWithout,
    ::testing::Values(WithoutCase{"ImportanceBoxUnchecked", false, "0,5", "Важность критериев не учитывается"},
                      WithoutCase{"EmptyCoefficient", true, "", "Коэффициент Гурвица не задан"},
                      WithoutCase{"CoefficientOutOfRange", true, "1,5", "Коэффициент Гурвица не задан"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- many intervals ------------------------------------------------------------------

// Sixty intervals, fifty of them a few doubles wide in a row between two
// wide ones naming the same alternative: the table as read folds them into
// that row, whose note names the alternatives rounding adds there; the
// exact rows stay whole for "Каждый интервал отдельно", and neighbouring
// doubles at their ends read differently.
TEST(AnalysisIntervals, NarrowRunsAreFoldedForReadingAndKeptExact) {
    qv::DecisionAnalysis d;
    for (int a = 1; a <= 3; ++a) d.summary.push_back({a, cp("Вариант ") + std::to_string(a)});
    // Tracks the lower bound of the next interval. Each interval includes both its ends, so the
    // next one starts at the double directly after the previous end, which leaves neither gaps nor
    // overlaps.
    double at = 0.25;
    d.coefficient.intervals.push_back({0.0, std::nextafter(at, 0.0), {1}, true});
    // Each narrow interval covers three neighbouring doubles: at, the next one and to. They name
    // alternatives 2 and 3 in turn, so no two neighbours have the same optimum and the exact table
    // cannot join them.
    for (int k = 0; k < 50; ++k) {
        const double to = std::nextafter(std::nextafter(at, 1.0), 1.0);
        d.coefficient.intervals.push_back({at, to, {k % 2 == 0 ? 2 : 3}, k % 3 != 0});
        at = std::nextafter(to, 1.0);
    }
    // Eight intervals of width 0,05 take the bound from about 0,25 to about 0,65, and the ninth
    // runs to 1. The first of them names alternative 1, as the interval before the narrow run
    // does, which is what lets the run fold into one row.
    for (int k = 0; k < 9; ++k) {
        const double to = k == 8 ? 1.0 : at + 0.05;
        d.coefficient.intervals.push_back({at, to, {k % 2 == 0 ? 1 : 3}, true});
        at = std::nextafter(to, 1.0);
    }
    // Positions are the ordinals here: line 0 stands for none.
    const std::vector<qv::HurwiczRange> lines(4, qv::HurwiczRange{0.2, 0.8});
    d.coefficient.rows = qv::foldIntervals(lines, d.coefficient.intervals);
    const qv::AnalysisTable exact = qv::coefficientTable(d);
    const qv::AnalysisTable folded = qv::foldedCoefficientTable(d);
    // Exact: 1 + 50 + 9 = 60 rows. Folded: the first wide interval, the 50 narrow ones and the
    // first of the nine become one row, and the other eight stay, which gives 9.
    ASSERT_EQ(exact.rows.size(), 60u);
    ASSERT_EQ(folded.rows.size(), 9u);
    EXPECT_EQ(utf8(folded.rows[0][0].text), "№ 1 «Вариант 1»");
    EXPECT_EQ(folded.rows[0][1].number, 0.0);
    // The change to № 3 lies between two doubles: the bound is where the lines meet.
    EXPECT_NEAR(folded.rows[0][2].number.value_or(0.0), d.coefficient.intervals[51].to, 1e-15);
    EXPECT_TRUE(contains(utf8(folded.rows[0][3].text),
                         "из-за округления называет также № 2 «Вариант 2»; № 3 «Вариант 3»"))
        << utf8(folded.rows[0][3].text);
    // Folding must leave no two neighbouring rows with the same optimum, otherwise the reader
    // would see a change where there is none.
    for (std::size_t r = 1; r < folded.rows.size(); ++r) EXPECT_NE(folded.rows[r][0].text, folded.rows[r - 1][0].text);
    // Ends a few doubles apart read alike on the screen and say they are
    // rounded; the file has every end exactly.
    for (std::size_t r = 0; r < exact.rows.size(); ++r) {
        const qv::AnalysisCell& to = exact.rows[r][2];
        EXPECT_EQ(to.number, d.coefficient.intervals[r].to) << r;
        // The narrow ones read alike even at six digits: marked.
        EXPECT_EQ(to.approximate, r >= 1 && r <= 50) << r;
    }
    // In the file each upper bound has to appear with its exact digits. The separators on both
    // sides of the searched text make it a complete field, so a longer number that merely contains
    // these digits does not count.
    const std::string csv = qv::formatCsv(exact.toCsv());
    for (std::size_t r = 0; r < exact.rows.size(); ++r)
        EXPECT_TRUE(contains(csv, ";" + qv::exactNumberText(d.coefficient.intervals[r].to) + ";")) << r;
    // Row 1 is the narrow interval with k = 0, one of those created above with false as their last
    // field.
    EXPECT_TRUE(contains(utf8(exact.rows[1][3].text), "точностью до округления"));
}

// Twelve alternatives tie at the top near 0; at 0,5 a thirteenth is optimal
// alone. The chart highlights that one, as a run names it, not the first
// interval's twelve.
TEST(AnalysisCharts, HighlightTheOptimumAtTheCoefficientNotTheFirstInterval) {
    qv::DecisionAnalysis d;
    d.settings.coefficient = 0.5;
    // A reference into the analysis, so the push_back calls below fill d itself. The list maps a
    // position, counted from 0, to the number of an alternative, counted from 1.
    std::vector<int>& considered = d.outcomes[0].considered;
    // Twelve lines are 1 - c and the thirteenth is 0,95 - 0,05c. They meet at c = 0,05/0,95, about
    // 0,053. At 0,5 the twelve give 0,5 and the thirteenth 0,925.
    for (int a = 1; a <= 13; ++a) {
        d.summary.push_back({a, cp("Вариант ") + std::to_string(a)});
        considered.push_back(a);
        d.coefficient.lines.push_back(a <= 12 ? qv::HurwiczRange{0.0, 1.0} : qv::HurwiczRange{0.9, 0.95});
    }
    for (qv::CoefficientInterval i : qv::coefficientIntervals(d.coefficient.lines)) {
        // The computed intervals name positions in the list of lines, while the analysis keeps the
        // numbers of alternatives, so each entry is translated before it is stored.
        for (int& p : i.optimal) p = considered[static_cast<std::size_t>(p)];
        d.coefficient.intervals.push_back(i);
    }
    ASSERT_EQ(d.coefficient.intervals.front().optimal.size(), 12u);
    // The function a run uses is the reference here. It returns positions, so the single 12 is
    // alternative 13.
    const std::vector<int> run = qv::hurwiczOptimalAt(d.coefficient.lines, 0.5);
    ASSERT_EQ(run, (std::vector<int>{12}));
    const qv::Chart chart = qv::coefficientChart(d);
    std::vector<int> bold;
    // The loop stops at the number of alternatives, because the chart may hold further lines, such
    // as the envelope, that stand for none.
    for (std::size_t k = 0; k < d.coefficient.lines.size(); ++k)
        if (chart.lines[k].emphasis == qv::Emphasis::Bold) bold.push_back(static_cast<int>(k));
    EXPECT_EQ(bold, run);
    // An interval selected in the table adds its set.
    EXPECT_EQ(qv::highlightedLines(d, 0.5, {3}), (std::vector<int>{2, 12}));
}

// Many narrow intervals near 0, then the optimum changes at 0,2 and again
// at 0,205, next to it: each real change gets a label (the chart keeps the
// ones that do not overlap), the rounding noise near 0 none.
TEST(AnalysisCharts, LabelEveryRealChangeOfTheOptimum) {
    qv::DecisionAnalysis d;
    for (int a = 1; a <= 4; ++a) {
        d.summary.push_back({a, cp("Вариант ") + std::to_string(a)});
        d.outcomes[0].considered.push_back(a);
        d.coefficient.lines.push_back({0.0, 1.0});
    }
    // Thirty intervals of three neighbouring doubles just above 0, naming positions 0 and 1 in
    // turn. Their 29 changes are narrower than a reader could tell apart and must not be labelled.
    double at = 0.0;
    for (int k = 0; k < 30; ++k) {
        const double to = std::nextafter(std::nextafter(at, 1.0), 1.0);
        d.coefficient.intervals.push_back({at, to, {k % 2 == 0 ? 0 : 1}, true});
        at = std::nextafter(to, 1.0);
    }
    d.coefficient.intervals.push_back({at, std::nextafter(0.2, 0.0), {2}, true});
    d.coefficient.intervals.push_back({0.2, std::nextafter(0.205, 0.0), {3}, true});
    d.coefficient.intervals.push_back({0.205, 1.0, {2}, true});
    // The folding is given positions that index the lines, so it has to run before the loops below
    // raise them by one. In the other order position 3 would become 4, which is beyond the four
    // lines.
    d.coefficient.rows = qv::foldIntervals(d.coefficient.lines, d.coefficient.intervals);
    // Positions to ordinals, as the analysis maps them.
    for (qv::CoefficientInterval& i : d.coefficient.intervals)
        for (int& p : i.optimal) ++p;
    // The rows carry their own lists of optimal positions, so they are raised separately from the
    // intervals.
    for (qv::CoefficientRow& r : d.coefficient.rows)
        for (int& p : r.optimal) ++p;
    const qv::Chart chart = qv::coefficientChart(d);
    // The labels are collected by their place and sorted, because the test does not depend on the
    // order in which the chart lists them.
    std::vector<double> labelled;
    for (const qv::ChartPointLabel& p : chart.pointLabels) labelled.push_back(p.at.x());
    std::sort(labelled.begin(), labelled.end());
    ASSERT_EQ(labelled.size(), 2u);
    EXPECT_NEAR(labelled[0], 0.2, 1e-15);
    EXPECT_NEAR(labelled[1], 0.205, 1e-15);
}

// Every real change of the optimum has its value above the coefficient
// chart, whatever their number and however close: labels that would
// overlap stand in further rows, none over another, the marker's label or
// the plot (and so over no line). Charts of the window's, the report's and
// a small size.
struct SwitchLabelCase {
    const char* name;
    std::vector<double> changes;  // where the optimum changes; empty: a project run
    int generated = 0;            // its alternatives of the generated 40-criteria project; 0: the four
};

// Builds an analysis whose optimum changes exactly at the given coefficients, which must rise and
// lie between 0 and 1. The intervals are written by hand and not computed from the lines. For 0,2;
// 0,205; 0,6 there are four intervals naming the alternatives 1, 2, 3 and 1.
qv::DecisionAnalysis switchingAnalysis(const std::vector<double>& changes) {
    qv::DecisionAnalysis d;
    for (int a = 1; a <= 4; ++a) {
        d.summary.push_back({a, cp("Вариант ") + std::to_string(a)});
        d.outcomes[0].considered.push_back(a);
        d.coefficient.lines.push_back({0.1 * a, 1.0 - 0.05 * a});
    }
    double from = 0.0;
    for (std::size_t k = 0; k <= changes.size(); ++k) {
        // An interval ends one double below the change, so that the change itself is the exact
        // lower bound of the next interval. This is what allows the labels to be compared with the
        // switches for equality.
        const double to = k < changes.size() ? std::nextafter(changes[k], 0.0) : 1.0;
        // The positions run 0, 1, 2, 0 and so on, so neighbours differ and each boundary is a real
        // change that the folding has to keep.
        d.coefficient.intervals.push_back({from, to, {static_cast<int>(k % 3)}, true});
        if (k < changes.size()) from = changes[k];
    }
    // Folded while the intervals still hold positions into the lines; the two loops below then
    // turn positions into numbers in both lists.
    d.coefficient.rows = qv::foldIntervals(d.coefficient.lines, d.coefficient.intervals);
    for (qv::CoefficientInterval& i : d.coefficient.intervals)
        for (int& p : i.optimal) ++p;
    for (qv::CoefficientRow& r : d.coefficient.rows)
        for (int& p : r.optimal) ++p;
    // Places the marker inside the crowd of the six changes from 0,3 to 0,31, so its label
    // competes with theirs for room.
    d.settings.coefficient = 0.3;
    return d;
}

class SwitchLabels : public ::testing::TestWithParam<SwitchLabelCase> {};

TEST_P(SwitchLabels, AreAllShownAndNoneOverAnotherOrThePlot) {
    const SwitchLabelCase& tc = GetParam();
    qv::Project project;
    qv::DecisionAnalysis d;
    // Without given changes the analysis comes from a real project, either a generated one or the
    // four alternatives, and the expected switches are taken from its rows. With them the analysis
    // is the artificial one.
    if (tc.changes.empty()) {
        if (tc.generated > 0) bench::generate(project, tc.generated);
        else buildProject(project);
        qv::AnalysisSettings settings;
        settings.coefficient = 0.3;
        qv::SilentHost host;
        d = qv::analyseDecision(project, settings, {}, host);
    } else {
        d = switchingAnalysis(tc.changes);
    }
    const std::vector<qv::CoefficientRow>& rows = d.coefficient.rows;
    std::vector<double> switches;
    // A tie at a point has a row of its own between two others. Its lower bound already stands for
    // the change, so the row after a tie is skipped; otherwise one change would be expected to
    // have two labels.
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (!rows[k - 1].tie) switches.push_back(rows[k].lower);
    // Shows that the folding kept each artificial change. The check after it keeps the test from
    // passing with nothing to label.
    if (!tc.changes.empty()) ASSERT_EQ(switches.size(), tc.changes.size());
    ASSERT_FALSE(switches.empty());

    const qv::Chart chart = qv::coefficientChart(d);
    std::vector<double> labelled;
    for (const qv::ChartTopLabel& t : chart.topLabels) labelled.push_back(t.x);
    std::sort(labelled.begin(), labelled.end());
    std::sort(switches.begin(), switches.end());
    EXPECT_EQ(labelled, switches) << "every change has its label, nothing else has one";

    for (const QRectF area : {QRectF(0, 0, 580, 360), QRectF(0, 0, 600, 360), QRectF(0, 0, 420, 260)}) {
        const std::vector<QRectF> boxes = qv::topLabelBoxes(chart, area);
        const QRectF plot = qv::plotRect(chart, area);
        // The boxes cover the markers' labels as well as the top labels, so the loops below also
        // check the marker against the changes.
        ASSERT_EQ(boxes.size(), chart.markers.size() + chart.topLabels.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // A label that found no room has an empty box. That has to be checked on its own,
            // since an empty rectangle intersects nothing and would pass the overlap check.
            EXPECT_FALSE(boxes[i].isEmpty()) << "label " << i << " dropped at " << area.width();
            EXPECT_TRUE(area.contains(boxes[i])) << i;
            EXPECT_LE(boxes[i].bottom(), plot.top()) << "label " << i << " over the plot";
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " over " << j << " at " << area.width();
        }
    }
}

// The cases go from two labels with plenty of room to crowds. Thirty changes at k/31 lie less than
// 19 pixels apart even if the plot took the whole width of 580, so their texts can hardly stand in
// one row.
INSTANTIATE_TEST_SUITE_P(
    AnalysisCharts, SwitchLabels,
    ::testing::Values(SwitchLabelCase{"TwoFarApart", {0.25, 0.7}},
                      SwitchLabelCase{"TwoNextToEachOther", {0.2, 0.205}},
                      SwitchLabelCase{"SixWithinAHundredth", {0.3, 0.302, 0.304, 0.306, 0.308, 0.31}},
                      SwitchLabelCase{"NearBothEnds", {0.001, 0.002, 0.5, 0.998, 0.999}},
                      SwitchLabelCase{"ThirtySpreadOut", [] {
                                          std::vector<double> v;
                                          for (int k = 1; k <= 30; ++k) v.push_back(k / 31.0);
                                          return v;
                                      }()},
                      SwitchLabelCase{"FourAlternativesRun", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The tried coefficient's label, painted over the kept chart as the slider
// moves, stands in the row the chart keeps for it above the plot: over no
// line (here a bold one along the top of the range) and no other label.
TEST(AnalysisCharts, TheTriedCoefficientsLabelStandsAboveThePlot) {
    qv::DecisionAnalysis d = switchingAnalysis({0.2, 0.205, 0.6});
    qv::Chart chart = qv::coefficientChart(d);
    // Added by hand so that something is drawn along the very top of the value range, where a
    // label inside the plot would cover it.
    chart.lines.push_back({{{0.0, chart.y.max}, {1.0, chart.y.max}}, qv::ChartBlue, qv::Emphasis::Bold});
    chart.spareTopRow = true;
    qv::MarkedChartView view(QStringLiteral("CoefficientChart"));
    view.resize(580, 360);
    view.setChart(chart);
    // At 0,21 the probe is right beside the changes at 0,2 and 0,205, whose labels would be in its
    // way if it shared their row.
    const qv::ChartMarker probe{0.21, QStringLiteral("проба: 0,21"), qv::ChartPurple, false};
    view.setMarker(probe);
    const QImage image = view.grab().toImage();
    const QRectF area(QPointF(0, 0), QSizeF(view.size()));
    const QRectF plot = qv::plotRect(chart, area);
    const double line = qv::xMapping(chart, plot).toPixel(probe.x);
    const QColor purple = qv::chartColour(qv::ChartPurple);
    auto isPurple = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // The sum of the three channel differences must stay below 60, so slightly blended edge
        // pixels of the text still count as purple while other colours are left out.
        return std::abs(c.red() - purple.red()) + std::abs(c.green() - purple.green()) + std::abs(c.blue() - purple.blue()) < 60;
    };
    int inside = 0, above = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The marker's own line is purple and crosses the plot, so the pixels within two of it
            // are skipped. What remains of that colour is the label.
            if (!isPurple(x, y) || std::fabs(x - line) <= 2.0) continue;
            if (plot.contains(x, y)) ++inside;
            else if (y < plot.top()) ++above;
        }
    EXPECT_EQ(inside, 0) << "the label lies over the plot";
    // Without this lower bound the test would also pass if the label were not painted at all.
    EXPECT_GT(above, 5) << "the label is above the plot";
    const QRectF row = qv::spareRowRect(chart, area);
    ASSERT_FALSE(row.isEmpty());
    for (const QRectF& box : qv::topLabelBoxes(chart, area)) EXPECT_FALSE(box.intersects(row));
    // The chart as painted has one marker more than the kept chart, and the spare row is no longer
    // reserved, because the probe's label now takes it.
    EXPECT_TRUE(view.markedChart().markers.size() == chart.markers.size() + 1 && !view.markedChart().spareTopRow);
}

// ---- remarks on the data --------------------------------------------------------------

struct RemarkCase {
    // The name goes into the test's name. An empty reliabilityOfAll means that the alternatives
    // keep their different values, and remark is a part of the text expected on the page, not the
    // whole of it.
    const char* name;
    const char* qualityFunction;
    const char* reliabilityImportance;
    const char* reliabilityOfAll;  // every alternative's Надёжность, or none
    bool primaryMarkMissing;
    const char* remark;
};

class AnalysisRemarks : public ::testing::TestWithParam<RemarkCase> {};

TEST_P(AnalysisRemarks, NameTheCriterionAndTheAlternatives) {
    const RemarkCase& c = GetParam();
    qv::Project project;
    // Written out instead of calling addCriterion, because here the preference function varies
    // with the case.
    project.criteria.addRoot(qv::withFunction(qv::withImportance(cp("Качество"), "100"), c.qualityFunction));
    addCriterion(project, "Надёжность", c.reliabilityImportance);
    // An empty text becomes null, and null selects the usual values 0, 100 and 60 for the three
    // alternatives. A given text goes to all three, which makes their preferences equal.
    const char* reliability = *c.reliabilityOfAll ? c.reliabilityOfAll : nullptr;
    addAlternative(project, "Первая", {"100", reliability ? reliability : "0"});
    addAlternative(project, "Вторая", {"0", reliability ? reliability : "100"});
    addAlternative(project, "Третья", {"60", reliability ? reliability : "60"});
    qv::AnalysisSettings settings;
    settings.useImportance = true;
    settings.coefficient = 0.5;
    // The flag acts twice: it restricts the analysis to the Pareto choice, and further down it
    // tells the window that the mark of the primary analysis is missing. The remark is about these
    // two together.
    settings.choice = c.primaryMarkMissing ? qv::ConsideredChoice::Pareto : qv::ConsideredChoice::All;
    qv::SilentHost host;
    qv::TAnalysisWindow window(qv::analyseDecision(project, settings, {}, host), c.primaryMarkMissing);
    window.show();
    auto* remarks = child<QPlainTextEdit>(&window, "Remarks");
    ASSERT_NE(remarks, nullptr);
    EXPECT_TRUE(contains(remarks->toPlainText().toStdString(), c.remark)) << remarks->toPlainText().toStdString();
}

// With x*10 the values 100 and 60 give 1000 and 600, beyond the scale, while 0 stays 0, so
// alternatives 1 and 3 are named. With x-100 the results are 0, -100 and -40, none above 0.
INSTANTIATE_TEST_SUITE_P(
    Analysis, AnalysisRemarks,
    ::testing::Values(
        RemarkCase{"FunctionBeyondTheScale", "x*10", "45", "", false,
                   "Функция предпочтения критерия «Качество» даёт значения вне шкалы 0..100 у альтернатив (в скобках "
                   "значение): 1 (1000), 3 (600)."},
        RemarkCase{"NothingAboveZero", "x-100", "45", "", false,
                   "Все предпочтения по критерию «Качество» не больше 0"},
        RemarkCase{"SamePreferenceForAll", "x", "45", "70", false,
                   "У всех рассматриваемых альтернатив одинаковое предпочтение по критерию «Надёжность»"},
        RemarkCase{"ZeroImportance", "x", "0", "", false, "Важность критерия «Надёжность» равна 0"},
        RemarkCase{"ParetoWithoutAPrimaryAnalysis", "x", "45", "", true, "Первичный анализ не отмечен как выполненный"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- saving -----------------------------------------------------------------------------

enum class FileKind { Png, Pdf, Csv };

// One saving button: the index of its page, its object name, the kind of file and, for a table,
// the beginning expected after the preamble. Numbers are written with a comma there and converted
// by regional() before the comparison.
struct ExportCase {
    const char* name;
    int page;
    const char* button;
    FileKind kind;
    const char* firstLines;  // CSV: the header and first row (UTF-8, comma as separator)
};

// Fixture for saving from a window that is built directly on an analysis, without going through
// the calculation page. The window is shown without a modal loop, so the modal windows a script
// meets come from the saving itself.
class AnalysisExport : public MainWindowTest, public ::testing::WithParamInterface<ExportCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        buildProject(form->project);
        qv::AnalysisSettings settings;
        settings.useImportance = true;
        settings.coefficient = 0.5;
        qv::SilentHost host;
        window.emplace(qv::analyseDecision(form->project, settings, {}, host), false, form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*window));
    }
    void TearDown() override {
        // The window was created with the form as its last argument and lives inside the optional,
        // not on the heap. It must be gone before the base fixture takes the form down, or the
        // form could try to delete it as a child.
        window.reset();
        MainWindowTest::TearDown();
    }

    // Clicks a saving button with the modal windows answered in turn.
    std::vector<SeenModal> save(int page, const char* button, ModalScript& script) {
        // The page is turned first, because a button on a hidden page cannot be clicked. The
        // answers have to be queued in the script by the caller, who also checks with complete()
        // that they were used up.
        child<QTabWidget>(&*window, "AnalysisPages")->setCurrentIndex(page);
        auto* b = child<QAbstractButton>(&*window, button);
        if (b) script.run([&] { QTest::mouseClick(b, Qt::LeftButton); });
        return script.seen();
    }

    // An optional, so that the window can be created only after the form exists and destroyed
    // before it.
    std::optional<qv::TAnalysisWindow> window;
};

TEST_P(AnalysisExport, WritesAFileThatReadsBack) {
    const ExportCase& c = GetParam();
    const char* ext = c.kind == FileKind::Png ? ".png" : c.kind == FileKind::Pdf ? ".pdf" : ".csv";
    const QString file = path(QString::fromLatin1(c.name) + QString::fromLatin1(ext));
    ModalScript script;
    script.then(typeFileName(file));
    const auto seen = save(c.page, c.button, script);
    ASSERT_TRUE(script.complete()) << seen.size() << (seen.empty() ? "" : seen.back().objectName.toStdString() + " " + seen.back().textUtf8());
    // mid(1) drops the dot, so the test asks that the file dialog offers a filter mentioning the
    // right extension.
    EXPECT_TRUE(seen[0].nameFilters.join(' ').contains(QString::fromLatin1(ext).mid(1))) << seen[0].nameFilters.join(' ').toStdString();
    const std::string bytes = readBytes(file);
    switch (c.kind) {
    case FileKind::Png:
        // An image that cannot be read has an empty size, so this one comparison checks both that
        // the file is a valid picture and that it has the fixed dimensions.
        EXPECT_EQ(QImage(file).size(), qv::TAnalysisWindow::pictureSize());
        break;
    case FileKind::Pdf:
        EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
        EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
        break;
    case FileKind::Csv:
        // The file starts with the UTF-8 byte order mark, whose three bytes are why the text is
        // compared from offset 3.
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        // After the lines naming what the table was computed from.
        const std::string first = "Список критериев;";
        EXPECT_EQ(bytes.substr(3, first.size()), first);
        // An empty line separates the lines on the origin from the table. Searching for that line
        // together with the header ties the match to the start of the table.
        EXPECT_NE(bytes.find("\r\n\r\n" + regional(c.firstLines)), std::string::npos) << bytes.substr(0, 600);
        break;
    }
}

// The upper bound in the intervals case is cut off before its last digits. The text is only
// searched for, so the beginning of the number is enough and the final digits need not be stated.
INSTANTIATE_TEST_SUITE_P(
    Analysis, AnalysisExport,
    ::testing::Values(
        ExportCase{"SummaryCsv", 0, "ExportSummaryCsv", FileKind::Csv,
                   "№;Альтернатива;Парето;Парето и средние;Недоминируемая / доминируется;Оценка Гурвица;Ранг по "
                   "оценке;Степень предпочтительности;Ранг по степени\r\n1;Первая;да;да;недоминируемая;0,5;1;"},
        ExportCase{"CoefficientPng", 1, "ExportCoefficientPng", FileKind::Png, ""},
        ExportCase{"CoefficientPdf", 1, "ExportCoefficientPdf", FileKind::Pdf, ""},
        ExportCase{"IntervalsCsv", 1, "ExportCoefficientCsv", FileKind::Csv,
                   "Оптимальные альтернативы;От;До;Примечание\r\n№ 1 «Первая»;0;0,59701492537313"},
        ExportCase{"StabilityCsv", 2, "ExportStabilityCsv", FileKind::Csv,
                   "№;Критерий;Важность;Оптимальный набор сохраняется при важности;Наименьшее изменение\r\n"
                   "1;Качество;100;68..100;33\r\n2;Надёжность;45;0..66;22\r\n"},
        ExportCase{"WhatIfPng", 2, "ExportWhatIfPng", FileKind::Png, ""},
        ExportCase{"ProfilePdf", 3, "ExportProfilePdf", FileKind::Pdf, ""},
        ExportCase{"DegreePng", 3, "ExportDegreePng", FileKind::Png, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Saving a chart of more than 20,000 points takes a moment: the progress
// window shows meanwhile and is gone once the file is written.
TEST_F(MainWindowTest, SavingADenseChartShowsTheProgressWindow) {
    qv::Project& p = form->project;
    constexpr int kCriteria = 40, kAlternatives = 600;  // 24,000 points on the profile chart
    // The rows handed to addAlternative are plain pointers into these strings. The vector has its
    // full size from the start and an entry is rewritten only for the next alternative, so the
    // pointers hold during the call.
    std::vector<std::string> names, values(kCriteria);
    for (int c = 1; c <= kCriteria; ++c) {
        names.push_back("К" + std::to_string(c));
        addCriterion(p, names.back().c_str(), "50");
    }
    for (int a = 1; a <= kAlternatives; ++a) {
        std::vector<const char*> row;
        for (int c = 0; c < kCriteria; ++c) {
            // The remainder by 101 keeps the values between 0 and 100, within the scale, while the
            // two factors spread them over the alternatives and criteria.
            values[static_cast<std::size_t>(c)] = std::to_string((a * 37 + c * 11) % 101);
            row.push_back(values[static_cast<std::size_t>(c)].c_str());
        }
        addAlternative(p, ("Вариант " + std::to_string(a)).c_str(), row);
    }
    qv::AnalysisSettings settings;
    settings.coefficient = 0.5;
    qv::SilentHost host;
    qv::TAnalysisWindow window(qv::analyseDecision(p, settings, {}, host), false, form);
    qv::TCalcBox progress(form);
    window.setProgressWindow(&progress);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    bool shown = false;
    // The progress window appears and goes while the test is held inside script.run(), so looking
    // at it afterwards would be too late. The filter notes its Show event and returns false, which
    // lets the event go on to the window.
    struct ShowSpy : QObject {
        bool* shown;
        explicit ShowSpy(bool* s) : shown(s) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show) *shown = true;
            return false;
        }
    } spy(&shown);
    progress.installEventFilter(&spy);
    const QString file = path(QStringLiteral("Profiles.png"));
    ModalScript script;
    script.then(typeFileName(file));
    child<QTabWidget>(&window, "AnalysisPages")->setCurrentIndex(3);
    auto* button = child<QAbstractButton>(&window, "ExportProfilePng");
    ASSERT_NE(button, nullptr);
    script.run([&] { QTest::mouseClick(button, Qt::LeftButton); });
    ASSERT_TRUE(script.complete());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(QImage(file).size(), qv::TAnalysisWindow::pictureSize());
}

// Visible sibling widgets that overlap anywhere under `root`: a layout that
// squeezes its contents lays one over the other.
std::vector<std::string> overlappingSiblings(QWidget* root) {
    // Goes through each widget below the root and the root itself, comparing only direct children
    // of the same parent, because geometry() is given in the parent's coordinates. An empty result
    // means that no overlap was found.
    std::vector<std::string> found;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* parent : all + QList<QWidget*>{root}) {
        std::vector<QWidget*> shown;
        // Hidden widgets take no room and separate windows are not placed by the layout, so both
        // are left out.
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible() && !w->isWindow()) shown.push_back(w);
        // The inner loop starts after i, so a pair is reported once and a widget is not compared
        // with itself.
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    found.push_back(shown[i]->metaObject()->className() + std::string(" ") +
                                    shown[i]->objectName().toStdString() + " / " + shown[j]->metaObject()->className() +
                                    " " + shown[j]->objectName().toStdString());
    }
    return found;
}

// In a window as small as a small screen leaves it, every page scrolls
// rather than laying its texts and charts over each other.
TEST_F(MainWindowTest, SmallAnalysisWindowScrollsItsPagesInsteadOfOverlappingThem) {
    qv::Project& p = form->project;
    constexpr int kCriteria = 12, kAlternatives = 60;
    std::vector<std::string> values(kCriteria);
    for (int c = 1; c <= kCriteria; ++c) addCriterion(p, ("Критерий " + std::to_string(c)).c_str(), "50");
    for (int a = 1; a <= kAlternatives; ++a) {
        std::vector<const char*> row;
        // Every third alternative gets 90 on all criteria and the others stay below 60. So 20 of
        // the 60 tie at the top, which makes the texts naming the optimum long.
        for (int c = 0; c < kCriteria; ++c) {
            // Many ties, so that the texts name many alternatives.
            values[static_cast<std::size_t>(c)] = std::to_string(a % 3 == 0 ? 90 : (a * 7 + c * 13) % 60);
            row.push_back(values[static_cast<std::size_t>(c)].c_str());
        }
        addAlternative(p, ("Альтернатива с длинным именем " + std::to_string(a)).c_str(), row);
    }
    qv::AnalysisSettings settings;
    settings.coefficient = 0.5;
    settings.useImportance = true;
    qv::SilentHost host;
    qv::TAnalysisWindow window(qv::analyseDecision(p, settings, {}, host), false, form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(700, 480);
    auto* pages = child<QTabWidget>(&window, "AnalysisPages");
    ASSERT_NE(pages, nullptr);
    for (int k = 0; k < pages->count(); ++k) {
        pages->setCurrentIndex(k);
        // A moment for the event loop, so that the layout of the newly shown page has settled
        // before the geometries are read.
        QTest::qWait(50);
        EXPECT_EQ(overlappingSiblings(pages->currentWidget()), std::vector<std::string>{}) << "page " << k + 1;
    }
}

using AnalysisSaving = AnalysisExport;

// The fixture takes a parameter, but a plain TEST_F may use it as long as nothing calls
// GetParam(), and neither its set-up nor save() does.
TEST_F(AnalysisSaving, AsksBeforeReplacingAndSaysWhenTheFileCannotBeWritten) {
    const QString file = path(QStringLiteral("Сводка.csv"));
    writeBytes(file, "old");
    ModalScript replace;
    // Two answers in order: the file name, then Yes to the question whether to replace. If the
    // question did not come, the script would be left incomplete.
    replace.then(typeFileName(file)).then(pressButton(QMessageBox::Yes));
    const auto asked = save(0, "ExportSummaryCsv", replace);
    ASSERT_TRUE(replace.complete());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].textUtf8(), "Файл «Сводка.csv» уже существует. Заменить его?");
    const std::string first = "\xEF\xBB\xBFСписок критериев";
    EXPECT_EQ(readBytes(file).substr(0, first.size()), first);

    // Below a regular file nothing can be written.
    ModalScript fail;
    // The target lies under the file written just before, as if that were a folder, so creating it
    // fails whatever rights the user has. The second window is then the error message.
    fail.then(typeFileName(file + QStringLiteral("/table.csv"))).then(pressOk());
    const auto failed = save(0, "ExportSummaryCsv", fail);
    ASSERT_TRUE(fail.complete());
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[1].textUtf8(), "Ошибка.\nФайл не может быть сохранён.");
}


// ---- the window on the screen ------------------------------------------------------------

TEST_F(AnalysisWindowTest, OpensWithinTheScreenClosesByButtonOrEscapeAndKeepsItsSize) {
    qv::SilentHost host;
    // Creates a window with the same analysis each time and waits until it is exposed, since its
    // final size and place are known only then.
    auto open = [&] {
        auto w = std::make_unique<qv::TAnalysisWindow>(coreAnalysis(0.5, true), false, form);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    };
    // The frame must lie within the usable part of the screen. The second condition asks that the
    // content starts below its top edge, which leaves room for the title bar.
    auto fits = [](QWidget* w) {
        const QRect available = w->screen()->availableGeometry();
        return available.contains(w->frameGeometry()) && w->geometry().top() > available.top();
    };
    {
        // A saved size that is larger than the screen must be cut down on opening, not taken as it
        // is.
        QSettings().setValue(QStringLiteral("AnalysisWindow/size"), QSize(5000, 4000));  // from a larger screen
        auto w = open();
        EXPECT_TRUE(fits(w.get())) << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        auto* close = child<QPushButton>(w.get(), "CloseButton");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text().toStdString(), "Закрыть");
        // Resized before closing, so that the next block can see this size again. The block's end
        // destroys the window before the next one is opened.
        w->resize(640, 480);
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
    }
    {
        auto w = open();
        EXPECT_EQ(w->size(), QSize(640, 480)) << "the size the window was left at";
        EXPECT_TRUE(fits(w.get()));
        // The same check for Escape: a further size is set, and the last line of the test finds it
        // in a third window. Closing this way has to keep the size just as the button does.
        w->resize(600, 450);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(open()->size(), QSize(600, 450));
}

// ---- the coefficient tried inside the window ---------------------------------------------

TEST_F(AnalysisWindowTest, CoefficientSliderShowsTheOptimumAtOnceAndApplyWritesTheFieldOnly) {
    turnToCalculationPage();
    setImportanceBox(true);
    typeCoefficient("0,5");
    const PageState before = pageState();
    std::string atSeventy, typedLine;
    std::vector<int> boldAtSeventy, runAtSeventy;
    std::optional<double> markerAtSeventy;
    std::vector<std::vector<std::string>> context;
    ModalScript script;
    script.then([&](QWidget* modal) {
        auto* window = dynamic_cast<qv::TAnalysisWindow*>(modal);
        ASSERT_NE(window, nullptr);
        // Read before a coefficient is tried, so it describes the analysis the window was opened
        // with; its entry for the coefficient is expected to be 0,5.
        context = window->exportContext();
        child<QTabWidget>(modal, "AnalysisPages")->setCurrentIndex(1);
        auto* slider = child<QSlider>(modal, "CoefficientSlider");
        auto* field = child<QLineEdit>(modal, "CoefficientField");
        auto* chart = child<qv::MarkedChartView>(modal, "CoefficientChart");
        ASSERT_TRUE(slider && field && chart);
        EXPECT_EQ(field->text().toStdString(), regional("0,5"));
        // The slider moved by the keyboard to 0,7: Третья is optimal there.
        slider->setFocus();
        // The slider counts thousandths. Four steps with Page Up lead from 500 to 700, so one step
        // is 50, or 0,05 of the coefficient.
        for (int k = 0; k < 4; ++k) QTest::keyClick(slider, Qt::Key_PageUp);
        EXPECT_EQ(slider->value(), 700);
        EXPECT_EQ(field->text().toStdString(), regional("0,7"));
        atSeventy = labelText(modal, "CoefficientTry");
        // Bold lines count only up to the number of alternatives, which leaves out the envelope
        // and makes the list comparable with the positions a run returns.
        for (std::size_t k = 0; k < chart->chart().lines.size(); ++k)
            if (chart->chart().lines[k].emphasis == qv::Emphasis::Bold && k < window->analysis().coefficient.lines.size())
                boldAtSeventy.push_back(static_cast<int>(k));
        runAtSeventy = qv::hurwiczOptimalAt(window->analysis().coefficient.lines, 0.7);
        if (chart->marker()) markerAtSeventy = chart->marker()->x;
        EXPECT_EQ(utf8(form->Edit6->Text()), regional("0,5")) << "the page keeps its coefficient";
        // A value typed in the field, applied as typed.
        field->setFocus();
        field->clear();
        typeText(field, QString::fromStdString(regional("0,65")));
        typedLine = labelText(modal, "CoefficientTry");
        EXPECT_EQ(slider->value(), 650);
        QTest::mouseClick(child<QPushButton>(modal, "ApplyCoefficient"), Qt::LeftButton);
        // Applying does not close the window, so it is rejected here; until then script.run()
        // would not return.
        window->reject();
    });
    script.run([&] { QTest::mouseClick(form->Button14, Qt::LeftButton); });
    ASSERT_TRUE(script.complete());

    // At 0,7 Первая has 1 - 0,7 = 0,3 and Третья 0,6 - 0,231 = 0,369. The 2 expected below is the
    // position of Третья, counted from 0.
    EXPECT_TRUE(contains(atSeventy, "При коэффициенте " + regional("0,7") + " оптимальна альтернатива № 3 «Третья»"))
        << atSeventy;
    EXPECT_EQ(runAtSeventy, (std::vector<int>{2}));
    EXPECT_EQ(boldAtSeventy, runAtSeventy) << "the chart highlights the run's optimum at the tried coefficient";
    EXPECT_EQ(markerAtSeventy, 0.7);
    EXPECT_TRUE(contains(typedLine, "При коэффициенте " + regional("0,65"))) << typedLine;
    // The page's field holds the typed coefficient; no run was made.
    EXPECT_EQ(utf8(form->Edit6->Text()), regional("0,65"));
    PageState after = pageState();
    // The unchanged memos and marks show that applying wrote the coefficient without starting a
    // calculation.
    EXPECT_EQ(after.memos, before.memos);
    EXPECT_EQ(after.marks, before.marks);
    ASSERT_EQ(context.size(), 6u);
    EXPECT_EQ(context[0], (std::vector<std::string>{cp("Список критериев"), cp("Noname.dmf")}));
    EXPECT_EQ(context[4], (std::vector<std::string>{cp("Коэффициент Гурвица"), regional("0,5")}));
}

// ---- what a saved table carries ------------------------------------------------------------

TEST_F(AnalysisExport, SavedTablesNameWhatTheyComeFromAndKeepTheShownOrder) {
    window->setListNames(QStringLiteral("Выбор.dmf"), QStringLiteral("Варианты.dma"));
    // The summary sorted by the estimate, highest first, as the user sorted it.
    auto* summary = child<QTableView>(&*window, "SummaryTable");
    // The saved file has to follow the order of the view, so the sorting is done on the view and
    // not on the data.
    summary->sortByColumn(5, Qt::DescendingOrder);
    const QString file = path(QStringLiteral("sorted.csv"));
    ModalScript script;
    script.then(typeFileName(file));
    save(0, "ExportSummaryCsv", script);
    ASSERT_TRUE(script.complete());
    const std::string bytes = readBytes(file);
    const std::string expected = "\xEF\xBB\xBF"
                                 "Список критериев;Выбор.dmf\r\n"
                                 "Список альтернатив;Варианты.dma\r\n"
                                 "Перевод в общую шкалу;(П - Мин)/(Макс - Мин)\r\n"
                                 "Рассматриваются;все альтернативы\r\n"
                                 "Коэффициент Гурвица;" + regional("0,5") + "\r\n"
                                 "Важность критериев;учитывается\r\n\r\n"
                                 "№;Альтернатива;";
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);
    // Takes the first character after each line break from the end of the header on. One character
    // is enough because the numbers go up to 4, and the bound on the position leaves out the break
    // that ends the file.
    std::vector<char> order;
    for (std::size_t at = bytes.find("\r\n", expected.size()); at != std::string::npos && at + 2 < bytes.size();
         at = bytes.find("\r\n", at + 2))
        order.push_back(bytes[at + 2]);
    EXPECT_EQ(order, (std::vector<char>{'1', '3', '4', '2'})) << "estimates 0,5; 0,435; 0,29; 0,225";
}

// Ten alternatives tied everywhere: the grid's cell names them all on the
// screen only shortened, in the file whole.
TEST_F(AnalysisWindowTest, GridCellOfTenAlternativesIsSavedWhole) {
    // A project of its own, since the form's project with its two criteria would give a single
    // optimum. One criterion with the value 50 throughout makes the ten indistinguishable.
    qv::Project project;
    addCriterion(project, "Качество", "100");
    for (int a = 1; a <= 10; ++a) addAlternative(project, ("Вариант " + std::to_string(a)).c_str(), {"50"});
    qv::AnalysisSettings settings;
    settings.coefficient = 0.5;
    qv::SilentHost host;
    qv::TAnalysisWindow window(qv::analyseDecision(project, settings, {}, host), false, form);
    window.show();
    ASSERT_EQ(window.analysis().current().hurwiczOptimal.size(), 10u);
    auto* grid = child<QTableView>(&window, "ConversionGrid");
    EXPECT_TRUE(contains(grid->model()->index(0, 2).data().toString().toStdString(), "(всего 10)"));
    const QString file = path(QStringLiteral("grid.csv"));
    ModalScript script;
    script.then(typeFileName(file));
    script.run([&] { QTest::mouseClick(child<QPushButton>(&window, "ExportGridCsv"), Qt::LeftButton); });
    ASSERT_TRUE(script.complete());
    const std::string bytes = readBytes(file);
    // The word belongs to the shortened form on the screen, so finding it in the file would mean
    // that the displayed text was saved.
    EXPECT_EQ(bytes.find("всего"), std::string::npos);
    std::string all;
    // Builds the full list, with "; " between the names. As the names are joined by the character
    // that separates the columns, the whole cell has to stand in quotes in the file.
    for (int a = 1; a <= 10; ++a) all += (a > 1 ? "; " : "") + ("№ " + std::to_string(a) + " «Вариант " + std::to_string(a) + "»");
    // The Hurwicz column of the first conversion's row, quoted for its ";".
    EXPECT_NE(bytes.find(";\"" + all + "\";"), std::string::npos) << bytes;
}

// ---- importance as a tornado ----------------------------------------------------------------

TEST_F(AnalysisExport, TornadoPutsTheCriticalCriterionFirstAndNamesTheChangeThatMakesAnotherOptimal) {
    child<QTabWidget>(&*window, "AnalysisPages")->setCurrentIndex(2);
    auto* chart = child<qv::ChartView>(&*window, "StabilityChart");
    ASSERT_NE(chart, nullptr);
    // The bars are ordered by the size of the change that matters: 22 for Надёжность comes before
    // 33 for Качество, although the project lists them the other way round.
    ASSERT_EQ(chart->chart().y.categories.size(), 2);
    EXPECT_TRUE(chart->chart().y.categories[0].startsWith(QStringLiteral("2. Надёжность")));
    EXPECT_EQ(chart->chart().rows[0].colour, qv::ChartRed);
    EXPECT_EQ(chart->chart().rows[0].current, 45.0);

    auto* target = child<QComboBox>(&*window, "TargetAlternative");
    auto* table = child<QTableView>(&*window, "TargetTable");
    ASSERT_TRUE(target && table);
    // Первая is optimal now: the others can be chosen.
    QStringList items;
    for (int k = 0; k < target->count(); ++k) items << target->itemText(k);
    EXPECT_EQ(items, (QStringList{"2. Вторая", "3. Третья", "4. Четвёртая"}));
    // An index into the list of targets, which leaves out the present optimum: 0 is Вторая, 1 is
    // Третья.
    target->setCurrentIndex(1);  // Третья
    const Rows rows = shownRows(table);
    ASSERT_EQ(rows.size(), 2u);
    // Each claim checked against the estimates a run forms with that
    // importance written in: Третья optimal there, not one step nearer.
    const qv::ImportanceWhatIf& whatIf = window->analysis().whatIf;
    for (int c = 0; c < 2; ++c) {
        const int now = whatIf.importances()[static_cast<std::size_t>(c)];
        // Column 3 holds the nearest importance, or "нет" if there is none. This is ruled out
        // first because std::stoi would throw on such a text.
        ASSERT_NE(rows[c][3], "нет") << c;
        const int nearest = std::stoi(rows[c][3]);
        // Asks the what-if for the estimates with one importance replaced and looks for position
        // 2, Третья, among the best. A tie for the first place counts as optimal. The binary
        // search relies on the positions being in rising order.
        auto optimalAt = [&](int importance) {
            const std::vector<int> best = qv::positionsOfBest(whatIf.estimatesWith(c, importance));
            return std::binary_search(best.begin(), best.end(), 2);
        };
        EXPECT_TRUE(optimalAt(nearest)) << c;
        // Goes through the whole numbers strictly between the present importance and the nearest
        // one, whichever is larger. For Качество these are 68 to 99 and for Надёжность 46 to 66.
        for (int v = std::min(now, nearest) + 1; v < std::max(now, nearest); ++v) EXPECT_FALSE(optimalAt(v)) << c << " " << v;
        // The last column is a signed change: 67 - 100 = -33 for Качество and 67 - 45 = 22 for
        // Надёжность.
        EXPECT_EQ(std::stoi(rows[c][4]), nearest - now) << c;
    }
    // Both criteria happen to give 67. With Качество there, Первая has 0,335 against 0,336 for
    // Третья; with Надёжность there it is 0,5 against 0,501.
    EXPECT_EQ(rows[0][3], "67");
    EXPECT_EQ(rows[1][3], "67");
}

}  // namespace
}  // namespace qvtest
