// The sentences of the decision analysis window: who is optimal, how far the
// coefficient may move, which criterion is critical, what in the data the
// methods pass over. CP1251 like every text of the program; numbers in the
// user's notation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/robustness.h"

namespace qv {

// A number as the program writes it (floatToStr) when that text reads back
// as the same double, else with as many digits as it takes: two neighbouring
// doubles at an interval's end must not look alike.
std::string exactNumberText(double value);

// A number for a person to read (readableNumber): the fewest significant
// digits, from `minimumDigits` up to six, that tell it from the numbers it
// is `compared` with; a value within rounding of a round number reads as
// that number (0,0599999999999999 as 0,06). Exact doubles stay in the
// files and the tool tips.
std::string readable(double value, const std::vector<double>& compared = {}, int minimumDigits = 3);

// The Russian form of a noun after `count`: "1 альтернатива", "3
// альтернативы", "5 альтернатив" (one, few, many).
std::string countText(long long count, const char* oneUtf8, const char* fewUtf8, const char* manyUtf8);
std::string alternativesCount(long long count);
// After "из": "из 1 альтернативы", "из 3 альтернатив" (the genitive).
std::string ofAlternatives(long long count);

// A row of the folded coefficient table: "от 0 до 0,597", "от 0,597 до 1
// (не включая 0,597)", or the one value of a tie point.
std::string rowRangeText(const CoefficientRow& row);
// The notes of a row: the tie, the bounds it leaves out, the alternatives
// rounding adds, the flicker.
std::string rowNoteText(const DecisionAnalysis& analysis, const CoefficientRow& row);
// The row of the folded table holding `coefficient`, null for none.
const CoefficientRow* rowAt(const DecisionAnalysis& analysis, double coefficient);

// The reading of the coefficient: it weighs the worst outcome, the
// textbook's optimism coefficient is 1 - c.
std::string coefficientReadingText(std::optional<double> coefficient);

// The alternative's name as the list holds it, without the padding.
std::string alternativeLabel(const DecisionAnalysis& analysis, int ordinal);

// "№ 1 «Первая»; № 3 «Третья»", at most `limit` of them followed by
// "… (всего N)"; "нет" for none.
std::string alternativesText(const DecisionAnalysis& analysis, const std::vector<int>& ordinals,
                             std::size_t limit = 10);

// "«Цена»": a criterion (1-based) named in quotes.
std::string criterionText(const DecisionAnalysis& analysis, int criterion);

// Short captions of the three conversions, for the grid and the charts.
std::string conversionCaption(Conversion conversion);

// Whether the recommendation holds under all three conversions.
// `marked`: the cells that differ carry a mark in words (print), not a colour.
std::string gridVerdictText(const DecisionAnalysis& analysis, bool marked = false);

// Where all the considered alternatives, or more than half of them, share
// the largest degree of the linguistic method: how many, why, and that
// considering fewer lets the method tell them apart. Empty otherwise.
std::string saturationText(const DecisionAnalysis& analysis);

// What the primary analysis' "множество Парето" is, and where for these
// lists it differs from the non-dominated alternatives: those outside it
// that nothing dominates, those inside it that another dominates.
std::string paretoNoteText(const DecisionAnalysis& analysis);
// The short form for the column's header.
std::string paretoHeaderTip();

// "рассматриваемых альтернатив" after a count, in the genitive ("из 21
// рассматриваемой альтернативы", "из 5 рассматриваемых альтернатив").
std::string consideredAfter(long long count);

// One sentence per remark on the data; "Замечаний к данным нет." for none.
// `primaryMarkMissing`: a Pareto choice reads a primary-analysis text that
// no completed run stands behind.
std::vector<std::string> remarkTexts(const DecisionAnalysis& analysis, bool primaryMarkMissing);

// "ни одна альтернатива не рассматривается: …" and why, for an analysis
// whose current conversion considers no alternative.
std::string nothingConsideredText(const DecisionAnalysis& analysis);

// The current coefficient: the optimum, the room either way, the lead.
std::string standingText(const DecisionAnalysis& analysis);
// The same at another coefficient, where `standing` stands (standingAt).
std::string standingTextAt(const DecisionAnalysis& analysis, double coefficient, const CoefficientStanding& standing);

// Every criterion (0-based) whose smallest change of importance is the
// smallest of all: each is as critical as the first.
std::vector<int> criticalCriteria(const DecisionAnalysis& analysis);

// The critical criterion in one sentence.
std::string criticalCriterionText(const DecisionAnalysis& analysis);

// The optimum at a tried importance of one criterion (0-based).
std::string whatIfText(const DecisionAnalysis& analysis, int criterion, int importance,
                       const std::vector<double>& estimates);

// For a chosen considered alternative (position into the current
// considered list) and importanceToWin's answer for it: the smallest
// change of one criterion's importance that makes it optimal, or that none
// does; "уже оптимальна" when it is optimal now.
std::string importanceToWinText(const DecisionAnalysis& analysis, int position,
                                const std::vector<std::optional<ImportanceToWin>>& wins);

// "0..35; 60..100": runs of integer importances.
std::string runsText(const std::vector<std::pair<int, int>>& runs);

// The ordinals of the lines at `positions` of the current conversion.
std::vector<int> ordinalsOfLines(const DecisionAnalysis& analysis, const std::vector<int>& positions);

}  // namespace qv
