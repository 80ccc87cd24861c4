// Which alternatives the Hurwicz method names as optimal at every value of
// its coefficient. Each considered alternative is a line
//   estimate(c) = c x minimum + (1 - c) x maximum,  c from 0 to 1,
// and a run names those whose estimate, formed in extended precision and
// stored as a double, equals the best one exactly, the best starting at 0.
// The table below is settled on doubles, not on reals: near a crossing of
// two lines the stored estimates may tie at one double only, or change
// places a few doubles away from the real crossing, and the table says
// what a run at each double would name.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/hurwicz.h"

namespace qv {

// The optimal set a run names at `coefficient`: positions (0-based,
// ascending) into `lines`.
std::vector<int> hurwiczOptimalAt(const std::vector<HurwiczRange>& lines, double coefficient);

struct CoefficientInterval {
    double from = 0.0;  // the first double of the interval
    double to = 0.0;    // the last double of the interval (inclusive)
    // Positions into the lines (0-based, ascending) of the alternatives a
    // run names at every double from `from` to `to`.
    std::vector<int> optimal;
    // False where lines lie within rounding of each other over so many
    // doubles that the named set flickers among `optimal` (then the union of
    // the candidates) from one double to the next; such an interval is not
    // split further.
    bool settled = true;
};

// The intervals of the coefficient in ascending order: the first starts at
// 0, the last ends at 1, each next one starts at the double after the end
// of the one before, and neighbouring intervals name different sets.
std::vector<CoefficientInterval> coefficientIntervals(const std::vector<HurwiczRange>& lines);

// The table as a person reads it. Change points that only rounding
// separates (closer than `tolerance` to each other, or to 0 and 1) are
// folded: a stretch of intervals each narrower than it, between two wider
// rows naming the same set, joins them; between different sets it becomes
// one tie point; at 0 and 1 it joins the row next to it, with a tie point
// of its own where the run at exactly 0 or 1 (which is exact there: the
// estimate is the maximum or the minimum itself) names another set. Rows
// cover 0..1 without gaps in the same doubles as the intervals, no two
// neighbours name the same set, and every row but a tie point is at least
// `tolerance` wide. Outside its rounding stretches a settled row names
// exactly what a run names at every double it covers.
constexpr double kFoldTolerance = 1e-9;

// Where inside a row the runs name more alternatives than the row: their
// estimates equal the optimum's after rounding there, not in reals.
struct RoundingStretch {
    double from = 0.0;
    double to = 0.0;
    std::vector<int> extra;  // ascending, none of the row's own
};

struct CoefficientRow {
    double from = 0.0;  // the first double the row covers
    double to = 0.0;    // the last (inclusive)
    // The bounds as a person reads them: the ends of the covered doubles,
    // or the tie point next to the row (then open: the row holds it not).
    double lower = 0.0;
    double upper = 0.0;
    bool lowerOpen = false;
    bool upperOpen = false;
    // One coefficient (`lower` == `upper`) at which the sets on either side
    // tie; `from`..`to` are the few doubles around it that rounding blurs.
    bool tie = false;
    // False: the lines of `optimal` lie within rounding of each other over
    // the whole row and the runs name now some, now others of them.
    bool settled = true;
    std::vector<int> optimal;  // positions (0-based, ascending); after analyseDecision ordinals
    std::vector<RoundingStretch> rounding;
};

std::vector<CoefficientRow> foldIntervals(const std::vector<HurwiczRange>& lines,
                                          const std::vector<CoefficientInterval>& intervals,
                                          double tolerance = kFoldTolerance);

// The row covering the double `coefficient` (the first for none).
std::size_t rowHolding(const std::vector<CoefficientRow>& rows, double coefficient);

// Every alternative a row's rounding stretches name besides its set.
std::vector<int> extraByRounding(const CoefficientRow& row);

// Where the current coefficient stands in the table.
struct CoefficientStanding {
    std::size_t interval = 0;  // index of the interval that holds it
    double roomDown = 0.0;     // coefficient - from: how far it can go down with the same set
    double roomUp = 0.0;       // to - coefficient
    std::vector<double> estimates;  // of every line, as a run forms them
    std::vector<int> optimal;       // positions, as a run names them
    double best = 0.0;              // the best estimate (starting at 0)
    // The best estimate among the lines outside the optimal set and the
    // winner's lead over it (best - runnerUp); none when every line is
    // optimal or none is.
    std::optional<double> runnerUp;
    std::optional<double> lead;
};

CoefficientStanding standingAt(const std::vector<HurwiczRange>& lines,
                               const std::vector<CoefficientInterval>& intervals, double coefficient);

}  // namespace qv
