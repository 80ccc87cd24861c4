// The sentences the decision analysis speaks about the data, read from an
// analysis of small lists: each one says what the analysis found, in the
// user's words, and nothing a run would contradict (the claims themselves
// are checked against runs in the core tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/robustness.h"
#include "app/analysis_texts.h"
#include "gui_helpers.h"
#include "model/layout.h"
#include "model/valuenode.h"

namespace qvtest {
namespace {

// Builds a project from a matrix of values, one row per alternative and one column per criterion,
// and analyses it. The first row fixes the number of criteria, so no later row may be shorter.
// Names are given by position and repeat from the third criterion and the fourth alternative on,
// so larger matrices would make them ambiguous.
qv::DecisionAnalysis analyse(const std::vector<std::vector<const char*>>& raw, qv::AnalysisSettings settings,
                             const std::vector<std::string>& primaryText = {}) {
    qv::Project p;
    // An empty matrix gives two criteria and no alternatives.
    const std::size_t criteria = raw.empty() ? 2 : raw[0].size();
    // Every criterion starts with importance 100, the figure that the sentence about a change of
    // importance names as its starting point.
    for (std::size_t c = 0; c < criteria; ++c)
        p.criteria.addRoot(
            qv::withFunction(qv::withImportance(cp(c == 0 ? "Качество" : "Надёжность"), "100"), "x"));
    for (std::size_t k = 0; k < raw.size(); ++k) {
        qv::Node* a = p.alternatives.addRoot(cp(k == 0 ? "Первая" : k == 1 ? "Вторая" : "Третья"));
        // The node is made from the criterion's own text, so its key leads back to that criterion.
        // The criteria therefore have to be added before the alternatives.
        for (std::size_t c = 0; c < criteria; ++c)
            p.alternatives.addChild(a, qv::withValue(qv::newValueNode(p.criteria.root(c)->text()), raw[k][c]));
    }
    qv::SilentHost host;
    return qv::analyseDecision(p, settings, primaryText, host);
}

std::string allRemarks(const qv::DecisionAnalysis& d) {
    std::string text;
    // Remarks are converted to UTF-8 to match the literals in the tests, and joined so that one
    // search covers them all and a failure can print them whole.
    for (const std::string& line : qv::remarkTexts(d, false)) text += utf8(line) + "\n";
    return text;
}

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

struct EmptyCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<std::vector<const char*>> raw;
    qv::ConsideredChoice choice;
    // The reason the text has to give, in UTF-8.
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
    const qv::DecisionAnalysis d = analyse(GetParam().raw, settings, primary);
    const std::string standing = utf8(qv::standingText(d));
    EXPECT_TRUE(has(standing, "ни одна альтернатива не рассматривается")) << standing;
    EXPECT_TRUE(has(standing, GetParam().why)) << standing;
    EXPECT_FALSE(has(standing, "все оценки не больше 0")) << standing;
    EXPECT_TRUE(has(allRemarks(d), "Ни одна альтернатива не рассматривается: ")) << allRemarks(d);
}

// Divided by 100, the first matrix reaches at most 0.99, so no preference is 1. In the second both
// sums are 0.5 (0.3 + 0.2 and 0.4 + 0.1). In the third the 100 does give a preference of 1, which
// disagrees with a primary text that lists no alternative, so the user is told to repeat the
// primary analysis.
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
    const std::string remarks = allRemarks(analyse({{"95", "92"}, {"91", "92"}, {"0", "40"}}, settings));
    EXPECT_FALSE(has(remarks, "минимальное предпочтение равно 0")) << remarks;  // one of three
    // The first is better on one criterion (95 against 91) and equal on the other (92), which is
    // enough to dominate the second.
    EXPECT_TRUE(has(remarks, "№ 2 «Вторая» — её доминирует № 1 «Первая»")) << remarks;

    settings.conversion = qv::Conversion::MinMax;
    // Both columns run from 0 to 100, so the rows become 1 and 0, 0 and 1, 0.6 and 0.6. Two of the
    // three minima are 0, and with the coefficient still 0.5 those two alternatives are estimated
    // at 0.5 · 1 = 0.5.
    const std::string minMax = allRemarks(analyse({{"100", "0"}, {"0", "100"}, {"60", "60"}}, settings));
    EXPECT_TRUE(has(minMax, "У 2 из 3 рассматриваемых альтернатив минимальное предпочтение равно 0: оценка Гурвица "
                            "каждой из них равна (1 - коэффициент) · максимальное предпочтение."))
        << minMax;
}

TEST(AnalysisRemarkTexts, ClaimNoIndifferenceOfACriterion) {
    qv::AnalysisSettings settings;
    settings.useImportance = true;
    settings.coefficient = 0.5;
    // The second criterion is 70 for all three alternatives, so it cannot tell them apart.
    const std::string remarks = allRemarks(analyse({{"100", "70"}, {"0", "70"}, {"60", "70"}}, settings));
    EXPECT_TRUE(has(remarks, "одинаковое предпочтение по критерию «Надёжность» (в общей шкале 1, с учётом важности 1)"))
        << remarks;
    EXPECT_TRUE(has(remarks, "Все они входят в множество Парето.")) << remarks;
    // An equal preference still counts in each alternative's minimum and maximum. Here the shared
    // 1 is the highest preference of all three, so a remark that the criterion has no influence
    // would be false.
    EXPECT_FALSE(has(remarks, "не влияет")) << remarks;
}

// The smallest single change of importance that makes a chosen alternative
// optimal, as the core finds it, in one sentence.
TEST(AnalysisRemarkTexts, NameTheImportanceChangeThatMakesAnAlternativeOptimal) {
    qv::AnalysisSettings settings;
    settings.conversion = qv::Conversion::ByHundred;
    settings.useImportance = true;
    settings.coefficient = 0.8;
    // With both importances at 100 the estimates are 0.8 · 0.3 + 0.2 · 1 = 0.44 for the first, 0.5
    // for the second and 0.4 for the third. The second is therefore optimal, and the first needs a
    // change to overtake it.
    const qv::DecisionAnalysis d = analyse({{"100", "30"}, {"50", "50"}, {"40", "40"}}, settings);
    ASSERT_TRUE(d.importance);
    // The first wins when one importance is lowered enough.
    const auto wins = qv::importanceToWin(d.whatIf, 0);
    // Points into wins, which has to stay alive and unchanged while it is used; null means that no
    // change was found.
    const std::optional<qv::ImportanceToWin>* nearest = nullptr;
    // Empty entries are skipped, and the strict comparison keeps the earlier entry when two
    // changes are equally small.
    for (const auto& win : wins)
        if (win && (!nearest || win->change < (*nearest)->change)) nearest = &win;
    // Ends the test here if nothing was found, since the expected sentence below reads through the
    // pointer.
    ASSERT_NE(nearest, nullptr);
    // The figures come from the same result that the text is given, so this checks which change is
    // picked and how it is worded, not the figures themselves.
    EXPECT_EQ(utf8(qv::importanceToWinText(d, 0, wins)),
              std::string("Альтернатива № 1 «Первая» станет оптимальной, если важность критерия ") +
                  ((*nearest)->criterion == 0 ? "«Качество»" : "«Надёжность»") + " изменить с 100 до " +
                  std::to_string((*nearest)->importance) + " (на " + std::to_string((*nearest)->change) + ").");
    // An alternative that is already optimal gets its own sentence, with no change of importance
    // named.
    EXPECT_EQ(utf8(qv::importanceToWinText(d, 1, qv::importanceToWin(d.whatIf, 1))),
              "Альтернатива № 2 «Вторая» уже оптимальна.");
}

}  // namespace
}  // namespace qvtest
