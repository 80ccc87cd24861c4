// The sentences the decision analysis speaks about the data, read from an
// analysis of small lists: each one says what the analysis found, in the
// user's words, and nothing a run would contradict (the claims themselves
// are checked against runs in the core tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <random>
#include <cmath>

#include <QRegularExpression>

#include "../../bench/generated_project.h"
#include "../core/hurwicz_run.h"
#include "analysis/decision_outcome.h"
#include "analysis/hurwicz.h"
#include "analysis/robustness.h"
#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_tables.h"
#include "app/analysis/analysis_texts.h"
#include "gui_helpers.h"
#include "model/layout.h"
#include "model/valuenode.h"

namespace qvtest {
namespace {

// Builds a small project and runs the whole decision analysis on it, so a test only lists raw
// values. Rows are alternatives and columns are criteria; the width comes from the first row and
// the others are indexed without a check, so each row needs at least that many values. The fixed
// names distinguish two criteria and three alternatives: a third column would repeat «Надёжность»
// and a fourth row «Третья», and a sentence could no longer be tied to one of them.
qv::DecisionAnalysis analyse(const std::vector<std::vector<const char*>>& raw, qv::AnalysisSettings settings,
                             const std::vector<std::string>& primaryText = {}) {
    qv::Project p;
    // With no alternatives there is no row to measure, so two criteria are created.
    const std::size_t criteria = raw.empty() ? 2 : raw[0].size();
    for (std::size_t c = 0; c < criteria; ++c)
        p.criteria.addRoot(
            qv::withFunction(qv::withImportance(cp(c == 0 ? "Качество" : "Надёжность"), "100"), "x"));
    for (std::size_t k = 0; k < raw.size(); ++k) {
        qv::Node* a = p.alternatives.addRoot(cp(k == 0 ? "Первая" : k == 1 ? "Вторая" : "Третья"));
        for (std::size_t c = 0; c < criteria; ++c)
            p.alternatives.addChild(a, qv::withValue(qv::newValueNode(p.criteria.root(c)->text()), raw[k][c]));
    }
    qv::SilentHost host;
    return qv::analyseDecision(p, settings, primaryText, host);
}

// Joins the remarks into one text, so a test can search for a sentence without knowing its
// position among the lines. The newline after each line keeps a match from running over two
// remarks.
std::string allRemarks(const qv::DecisionAnalysis& d) {
    std::string text;
    for (const std::string& line : qv::remarkTexts(d, false)) text += utf8(line) + "\n";
    return text;
}

// Plain byte search: the text must already have gone through utf8(), since the expected fragments
// are literals of this source and not in the encoding cp() produces.
bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// One way of ending up with no alternative to consider. The name becomes the suffix of the test
// name, so it has to be made of characters gtest accepts there; why is the fragment of the
// sentence that tells this cause from the other two.
struct EmptyCase {
    const char* name;
    std::vector<std::vector<const char*>> raw;
    qv::ConsideredChoice choice;
    const char* why;
};

class NothingConsideredTexts : public ::testing::TestWithParam<EmptyCase> {};

// With nothing considered the pages say so and why, not that every
// estimate is 0 or below.
TEST_P(NothingConsideredTexts, SayWhyNoAlternativeIsConsidered) {
    qv::AnalysisSettings settings;
    settings.conversion = qv::Conversion::ByHundred;
    settings.choice = GetParam().choice;
    settings.coefficient = 0.5;
    // The primary analysis as a run under "/100" would write its sets: none.
    const std::vector<std::string> primary = {
        cp("Порядковые номера альтернатив входящих в множество Парето:"),
        cp("Порядковые номера альтернатив входящих в множество Парето и средних альтернатив:"), ""};
    // The same primary text goes to all three cases. It agrees with the data of the first two and
    // contradicts the third, whose value of 100 is a preference of 1 under "/100".
    const qv::DecisionAnalysis d = analyse(GetParam().raw, settings, primary);
    const std::string standing = utf8(qv::standingText(d));
    EXPECT_TRUE(has(standing, "ни одна альтернатива не рассматривается")) << standing;
    EXPECT_TRUE(has(standing, GetParam().why)) << standing;
    // No estimate stands behind an empty choice, so a sentence about estimates being 0 or below
    // would give the wrong reason.
    EXPECT_FALSE(has(standing, "все оценки не больше 0")) << standing;
    EXPECT_TRUE(has(allRemarks(d), "Ни одна альтернатива не рассматривается: ")) << allRemarks(d);
}

// Under "/100" the first case peaks at 0.99, so no preference reaches 1. In the second both rows
// add up to 0.5 (0.3 + 0.2 and 0.4 + 0.1), short of the sum of 1. In the third 100 gives 1, yet
// the primary text lists nobody: text and data disagree, and the user is told to run the primary
// analysis again.
INSTANTIATE_TEST_SUITE_P(
    Analysis, NothingConsideredTexts,
    ::testing::Values(EmptyCase{"NoPreferenceOne", {{"90", "20"}, {"40", "99"}}, qv::ConsideredChoice::Pareto,
                                "ни у одной альтернативы нет предпочтения 1"},
                      EmptyCase{"NoSumOfOne", {{"30", "20"}, {"40", "10"}}, qv::ConsideredChoice::ParetoAndAverage,
                                "сумма предпочтений по критериям не достигает 1"},
                      EmptyCase{"StalePrimaryText", {{"100", "20"}, {"40", "10"}}, qv::ConsideredChoice::Pareto,
                                "выполните первичный анализ заново"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalysisRemarkTexts, SayHowManyMinimaAreZeroAndWhichOptimumIsDominated) {
    qv::AnalysisSettings settings;
    settings.conversion = qv::Conversion::ByHundred;
    settings.coefficient = 0.5;
    // The first row dominates the second with one strict and one equal comparison: 95 against 91,
    // and 92 against 92. The third row has the single zero, so the minima are 0.92, 0.91 and 0.
    const std::string remarks = allRemarks(analyse({{"95", "92"}, {"91", "92"}, {"0", "40"}}, settings));
    EXPECT_FALSE(has(remarks, "минимальное предпочтение равно 0")) << remarks;  // one of three
    EXPECT_TRUE(has(remarks, "№ 2 «Вторая» — её доминирует № 1 «Первая»")) << remarks;

    // The remaining settings carry over, so the coefficient is still 0.5. Both columns run from 0
    // to 100, which MinMax maps to 0 and 1: the first two alternatives have the minimum 0 and the
    // maximum 1, the third has 0.6 for both. That makes two of three, and each of the two is
    // estimated at (1 - 0.5) · 1 = 0.5.
    settings.conversion = qv::Conversion::MinMax;
    const std::string minMax = allRemarks(analyse({{"100", "0"}, {"0", "100"}, {"60", "60"}}, settings));
    EXPECT_TRUE(has(minMax, "У 2 из 3 рассматриваемых альтернатив минимальное предпочтение равно 0: оценка Гурвица "
                            "каждой из них равна (1 - коэффициент) · максимальное предпочтение."))
        << minMax;
}

TEST(AnalysisRemarkTexts, ClaimNoIndifferenceOfACriterion) {
    qv::AnalysisSettings settings;
    settings.useImportance = true;
    settings.coefficient = 0.5;
    // The second column is 70 throughout, and the remark is expected to report it as 1 on the
    // common scale for everyone.
    const std::string remarks = allRemarks(analyse({{"100", "70"}, {"0", "70"}, {"60", "70"}}, settings));
    EXPECT_TRUE(has(remarks, "одинаковое предпочтение по критерию «Надёжность» (в общей шкале 1, с учётом важности 1)"))
        << remarks;
    // Membership follows from having a preference of 1, which the shared criterion gives to
    // everybody. The second alternative is therefore in the set although its values, 0 and 70, are
    // no better than those of the first, 100 and 70.
    EXPECT_TRUE(has(remarks, "Все они входят в множество Парето.")) << remarks;
    // An equal preference still enters the minimum and maximum of each alternative. The second one
    // has 0 and 1, so its estimate is 0.5 · 0 + 0.5 · 1 = 0.5, while on the first criterion alone
    // it would be 0. Saying that the criterion has no influence would be false.
    EXPECT_FALSE(has(remarks, "не влияет")) << remarks;
}

// The smallest single change of importance that makes a chosen alternative
// optimal, as the core finds it, in one sentence.
TEST(AnalysisRemarkTexts, NameTheImportanceChangeThatMakesAnAlternativeOptimal) {
    qv::AnalysisSettings settings;
    settings.conversion = qv::Conversion::ByHundred;
    settings.useImportance = true;
    settings.coefficient = 0.8;
    // The coefficient weighs the minimum. At full importance the first gets 0.8 · 0.3 + 0.2 · 1 =
    // 0.44 and the second 0.5, so the second leads and the first needs a change of importance to
    // catch up.
    const qv::DecisionAnalysis d = analyse({{"100", "30"}, {"50", "50"}, {"40", "40"}}, settings);
    ASSERT_TRUE(d.importance);
    // The first wins when one importance is lowered enough.
    const auto wins = qv::importanceToWin(d.whatIf, 0);
    // Points into wins, which must outlive it. Entries without a value are passed over, and the
    // strict comparison keeps the earlier of two equal changes, so the expected sentence names
    // that criterion.
    const std::optional<qv::ImportanceToWin>* nearest = nullptr;
    for (const auto& win : wins)
        if (win && (!nearest || win->change < (*nearest)->change)) nearest = &win;
    ASSERT_NE(nearest, nullptr);
    // There a run names the second optimal too: a tie, said as one.
    ASSERT_EQ((*nearest)->optimal, (std::vector<int>{0, 1}));
    // The criterion and the numbers are taken from the entry found above, so this checks the
    // wording and which entry the text picks, not the size of the change.
    EXPECT_EQ(utf8(qv::importanceToWinText(d, 0, wins)),
              std::string("Альтернатива № 1 «Первая» станет оптимальной вместе с № 2 «Вторая», если важность критерия ") +
                  ((*nearest)->criterion == 0 ? "«Качество»" : "«Надёжность»") + " изменить с 100 до " +
                  std::to_string((*nearest)->importance) + " (на " + std::to_string((*nearest)->change) + ").");
    // An alternative that is optimal as things stand gets a sentence of its own, with no change of
    // importance in it.
    EXPECT_EQ(utf8(qv::importanceToWinText(d, 1, qv::importanceToWin(d.whatIf, 1))),
              "Альтернатива № 2 «Вторая» уже оптимальна.");
}

// Two criteria share the smallest change of importance that alters the
// optimum: both are named critical, and the chart marks both.
TEST(AnalysisRemarkTexts, EveryCriterionOfTheSmallestChangeIsCritical) {
    qv::Project p;
    for (int c = 1; c <= 3; ++c)
        p.criteria.addRoot(qv::withFunction(qv::withImportance(cp("К") + std::to_string(c), "50"), "x"));
    // Whole numbers here, turned into text when the nodes are built; "/100" makes them 0 to 1. All
    // three criteria start from the same importance of 50, so changes of equal size are
    // comparable.
    const int raw[3][3] = {{0, 50, 10}, {60, 80, 20}, {0, 0, 100}};
    for (int k = 0; k < 3; ++k) {
        qv::Node* a = p.alternatives.addRoot(cp("А") + std::to_string(k + 1));
        for (int c = 0; c < 3; ++c)
            p.alternatives.addChild(a, qv::withValue(qv::newValueNode(p.criteria.root(static_cast<std::size_t>(c))->text()),
                                                     qv::intToStr(raw[k][c])));
    }
    qv::AnalysisSettings settings;
    settings.conversion = qv::Conversion::ByHundred;
    settings.coefficient = 0.5;
    settings.useImportance = true;
    qv::SilentHost host;
    const qv::DecisionAnalysis d = qv::analyseDecision(p, settings, {}, host);
    ASSERT_TRUE(d.importance && d.importance->critical);
    // critical holds the index of one criterion even when several share the smallest change. The
    // others are found by comparing their change with its own; these are optionals, so a criterion
    // without a change does not match one that has a value.
    const std::optional<int> smallest = d.importance->criteria[static_cast<std::size_t>(*d.importance->critical)].smallestChange;
    std::vector<int> sharing;
    for (std::size_t c = 0; c < d.importance->criteria.size(); ++c)
        if (d.importance->criteria[c].smallestChange == smallest) sharing.push_back(static_cast<int>(c));
    // With a single criterion the plural wording below would not be put to the test.
    ASSERT_GE(sharing.size(), 2u);
    const std::string text = utf8(qv::criticalCriterionText(d));
    EXPECT_TRUE(has(text, "Критические критерии: ")) << text;
    for (const int c : sharing) EXPECT_TRUE(has(text, ("«К" + std::to_string(c + 1) + "»").c_str())) << text;
    const qv::Chart chart = qv::stabilityChart(d);
    // Chart rows follow stabilityOrder, not the order of the criteria: row r shows criterion
    // order[r]. The comparison works both ways, so a critical row that is not red fails, and so
    // does a red row that is not critical.
    const std::vector<std::size_t> order = qv::stabilityOrder(d);
    for (std::size_t row = 0; row < order.size(); ++row)
        EXPECT_EQ(chart.rows[row].colour == qv::ChartRed,
                  std::count(sharing.begin(), sharing.end(), static_cast<int>(order[row])) > 0)
            << row;
}

// ---- the coefficient: table, probe, chart and outcome against real runs ----

struct RowClaimCase {
    // Suffix of the test name; the rounding test also compares it with "ColourAndPrice", so
    // renaming that case would silently switch off its last check.
    const char* name;
    // Fills an empty project. Each test calls it on its own copy, so nothing carries over between
    // them.
    std::function<void(qv::Project&)> build;
    qv::Conversion conversion;
};

// Numbered counterpart of analyse() for any number of rows and columns; it fills the project
// without analysing it. The list needs at least one row, because the criteria are counted from
// raw[0], and no row may be longer than that one, or a value would ask for a criterion that does
// not exist.
void rawProject(qv::Project& p, const std::vector<std::vector<int>>& raw) {
    for (std::size_t c = 0; c < raw[0].size(); ++c)
        p.criteria.addRoot(qv::withFunction(qv::withImportance(cp("К") + std::to_string(c + 1), "100"), "x"));
    for (std::size_t k = 0; k < raw.size(); ++k) {
        qv::Node* a = p.alternatives.addRoot(cp("А") + std::to_string(k + 1));
        for (std::size_t c = 0; c < raw[k].size(); ++c)
            p.alternatives.addChild(a, qv::withValue(qv::newValueNode(p.criteria.root(c)->text()), qv::intToStr(raw[k][c])));
    }
}

class CoefficientClaims : public ::testing::TestWithParam<RowClaimCase> {};

// At coefficients inside every row of the table as read (outside the
// stretches its note gives to rounding), the table's row, the probe's
// sentence, the chart's highlighted lines and the outcome's firmness all
// name what a real run names there.
TEST_P(CoefficientClaims, TableProbeChartAndOutcomeAgreeWithTheRun) {
    qv::Project project;
    GetParam().build(project);
    qv::AnalysisSettings settings;
    settings.conversion = GetParam().conversion;
    settings.coefficient = 0.5;
    qv::SilentHost host;
    qv::DecisionAnalysis d = qv::analyseDecision(project, settings, {}, host);
    const std::vector<qv::CoefficientRow>& rows = d.coefficient.rows;
    const qv::AnalysisTable table = qv::foldedCoefficientTable(d);
    // Rows of the table and of the analysis are matched by index below, so a different count has
    // to stop the test here.
    ASSERT_EQ(table.rows.size(), rows.size());
    // A fixed seed repeats the same points on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(5);
    // For a large project the first five compared points use a real run and later ones the
    // analysis's own optimalAtCoefficient; the second analysis per row further down is left out.
    // This keeps the generated case affordable.
    const bool large = project.AlternativesCount() > 100;
    int runs = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const qv::CoefficientRow& row = rows[k];
        if (row.tie) {
            EXPECT_TRUE(utf8(table.rows[k][2].text).empty()) << "a tie point is one value";
            continue;
        }
        std::uniform_real_distribution<double> inside(row.from, row.to);
        for (int n = 0; n < 4; ++n) {
            // The first point is the exact upper end of the row as read, where a wrong bound would
            // show at once; the other three are random points between its ends.
            const double c = n == 0 ? row.to : inside(random);
            bool rounded = false;
            // Both ends belong to a rounding stretch, so a point exactly on its border is skipped
            // too. Such points are the subject of the next test.
            for (const qv::RoundingStretch& r : row.rounding) rounded = rounded || (r.from <= c && c <= r.to);
            if (rounded || !row.settled) continue;
            const std::vector<int> run = large && runs > 4 ? qv::optimalAtCoefficient(d, c)
                                                           : qv::testing_methods::hurwiczRunNames(project, GetParam().conversion, c);
            ++runs;
            EXPECT_EQ(row.optimal, run) << c;
            EXPECT_EQ(table.rows[k][0].text, qv::alternativesText(d, run, 20)) << c;
            const qv::CoefficientStanding there = qv::standingAt(d.coefficient.lines, d.coefficient.intervals, c);
            const std::string probe = utf8(qv::standingTextAt(d, c, there));
            EXPECT_TRUE(has(probe, utf8(qv::alternativesText(d, run)).c_str())) << probe;
            EXPECT_TRUE(has(probe, ("Тот же оптимальный набор — при коэффициенте " + utf8(qv::rowRangeText(row))).c_str()))
                << probe;
            EXPECT_FALSE(has(probe, "меняется от значения к значению")) << probe;
            std::vector<int> lit;
            // highlightedLines gives positions among the considered alternatives, while a run
            // names alternatives by their index in the project. If 0 and 2 were considered,
            // position 1 would mean alternative 2, so the positions are translated before
            // comparing.
            for (const int p : qv::highlightedLines(d, c, {})) lit.push_back(d.current().considered[static_cast<std::size_t>(p)]);
            EXPECT_EQ(lit, run) << c;
        }
        if (!large && row.settled) {
            // The outcome at a coefficient inside the row gives the row's
            // stretch as its firmness.
            qv::AnalysisSettings at = settings;
            // The midpoint is taken between the ends as read, while the outcome is compared below
            // with the row's own lower and upper bounds.
            at.coefficient = row.from + (row.to - row.from) / 2;
            const qv::DecisionAnalysis there = qv::analyseDecision(project, at, {}, host);
            const qv::DecisionOutcome outcome = qv::decisionOutcome(there, {false, true, false});
            ASSERT_TRUE(outcome.interval);
            EXPECT_EQ(outcome.interval->optimal, row.optimal);
            EXPECT_EQ(outcome.interval->lower, row.lower);
            EXPECT_EQ(outcome.interval->upper, row.upper);
            EXPECT_TRUE(outcome.runAsRow);
        }
    }
}

// Inside a stretch that rounding blurs (and at a tie point) the probe names
// what the run names there, says that rounding adds the others, and gives
// the row's own set for the rest of it.
TEST_P(CoefficientClaims, InsideARoundingStretchTheProbeSaysSo) {
    qv::Project project;
    GetParam().build(project);
    qv::AnalysisSettings settings;
    settings.conversion = GetParam().conversion;
    settings.coefficient = 0.5;
    qv::SilentHost host;
    const qv::DecisionAnalysis d = qv::analyseDecision(project, settings, {}, host);
    // Counts the stretches where rounding really changes the optimal set; the check after the loop
    // needs it.
    int seen = 0;
    for (const qv::CoefficientRow& row : d.coefficient.rows) {
        // The note's bounds read as a person reads them: a stretch from the
        // smallest double above the row's open 0 is "больше 0".
        const QString note = QString::fromStdString(utf8(qv::rowNoteText(d, row)));
        static const QRegularExpression number(QStringLiteral("-?\\d+(?:[,.]\\d+)?(?:E[-+]?\\d+)?"));
        for (auto it = number.globalMatch(note); it.hasNext();) {
            const double value = it.next().captured(0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            // Zero itself may be written, but a neighbour of it such as 4.9E-324, the smallest
            // positive double, may not reach the reader.
            EXPECT_TRUE(value == 0.0 || std::fabs(value) >= 1e-300) << note.toStdString();
        }
        // A first stretch that begins within the fold tolerance of an open lower bound is worded
        // as "greater than" that bound, not by its own start. The emptiness test has to come
        // first, as front() needs an element.
        if (!row.rounding.empty() && row.rounding.front().from - row.lower <= qv::kFoldTolerance && row.lowerOpen)
            EXPECT_TRUE(note.contains(QStringLiteral("при коэффициенте больше ") +
                                      QString::fromStdString(utf8(qv::readable(row.lower, {row.lower, row.upper})))))
                << note.toStdString();
        std::vector<double> inside;
        if (row.tie) inside.push_back(row.lower);
        // The start of each stretch is a sample that surely lies inside it, because the bounds are
        // inclusive.
        for (const qv::RoundingStretch& r : row.rounding) inside.push_back(r.from);
        for (const double c : inside) {
            const std::vector<int> run = qv::optimalAtCoefficient(d, c);
            const std::string probe =
                utf8(qv::standingTextAt(d, c, qv::standingAt(d.coefficient.lines, d.coefficient.intervals, c)));
            EXPECT_TRUE(has(probe, utf8(qv::alternativesText(d, run)).c_str())) << probe;
            if (row.tie) {
                EXPECT_TRUE(has(probe, "только при этом значении коэффициента")) << probe;
            } else if (run != row.optimal) {
                // A stretch may also leave the set as it is at its start. The rounding sentence is
                // required just where the set differs from the row's own.
                ++seen;
                EXPECT_TRUE(has(probe, "из-за округления")) << probe;
                EXPECT_TRUE(has(probe, ("оптимальный набор — " + utf8(qv::alternativesText(d, row.optimal))).c_str()))
                    << probe;
            }
        }
    }
    // Without this the checks on rounding could pass by not being reached at all; this project is
    // known to reach them.
    if (std::string(GetParam().name) == "ColourAndPrice") EXPECT_GT(seen, 0);
}

// Three pairs such as 20/80, 50/50 and 30/70 all give 0.5 at the coefficient 0.5, so their lines
// meet in one point. At 0.25 they give 0.65, 0.5 and 0.6, so the first leads before the meeting
// point, and the constant 0.5 leads after it.
INSTANTIATE_TEST_SUITE_P(
    Projects, CoefficientClaims,
    ::testing::Values(
        RowClaimCase{"ColourAndPrice",
                     [](qv::Project& p) {
                         // A criterion with listed values instead of a function: its children
                         // carry the preferences 100, 40 and 0, and an alternative refers to one
                         // of them by name.
                         qv::Node* colour = p.criteria.addRoot(qv::withImportance(cp("Цвет"), "50"));
                         p.criteria.addChild(colour, qv::withPreference(cp("Красный"), "100"));
                         p.criteria.addChild(colour, qv::withPreference(cp("Синий"), "40"));
                         p.criteria.addChild(colour, qv::withPreference(cp("Белый"), "0"));
                         p.criteria.addRoot(qv::withFunction(qv::withImportance(cp("Цена"), "100"), "x"));
                         const char* alternatives[][3] = {{"Первая", "Синий", "95"}, {"Вторая", "Красный", "95"},
                                                          {"Третья", "Белый", "10"}};
                         for (const auto& a : alternatives) {
                             qv::Node* n = p.alternatives.addRoot(cp(a[0]));
                             // The colour is a name padded to the layout's name width; the price
                             // below is a number and goes in as it is.
                             p.alternatives.addChild(n, qv::withValue(qv::newValueNode(p.criteria.root(0)->text()),
                                                                      qv::padRight(cp(a[1]), qv::layout::kNameWidth)));
                             p.alternatives.addChild(n, qv::withValue(qv::newValueNode(p.criteria.root(1)->text()), a[2]));
                         }
                     },
                     qv::Conversion::MinMax},
        RowClaimCase{"ThreeLinesThroughOnePoint",
                     [](qv::Project& p) { rawProject(p, {{20, 80}, {50, 50}, {30, 70}}); }, qv::Conversion::ByHundred},
        RowClaimCase{"CrossingsOffTheGrid",
                     [](qv::Project& p) { rawProject(p, {{13, 97}, {41, 59}, {29, 83}, {55, 55}, {7, 99}, {33, 71}}); },
                     qv::Conversion::ByHundred},
        RowClaimCase{"CoarseGridOfTies",
                     [](qv::Project& p) {
                         // All six estimates are 0.5 at the coefficient 0.5, and mirrored rows
                         // such as 10/90 and 90/10 share one line throughout. Below that point
                         // 0/100 leads (0.75 against 0.7 for 10/90 at 0.25); above it the constant
                         // 0.5 does.
                         rawProject(p, {{10, 90, 40}, {90, 10, 40}, {50, 50, 50}, {30, 70, 60}, {70, 30, 60}, {0, 100, 0}});
                     },
                     qv::Conversion::ByHundred},
        RowClaimCase{"Generated2000x40", [](qv::Project& p) { bench::generate(p); }, qv::Conversion::MinMax}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvtest
