// How the Hurwicz and linguistic methods name their optimal alternatives:
// the highest value starts at 0 and only a strictly greater value replaces
// it; every alternative whose value equals it exactly is optimal. So a list
// whose values are all below 0 has no optimal alternative, and one whose
// highest value is exactly 0 lists every alternative with 0.
#pragma once

#include <vector>

namespace qv {

inline double bestFromZero(const std::vector<double>& values) {
    double best = 0.0;
    for (const double v : values)
        if (v > best) best = v;
    return best;
}

// The positions (0-based, ascending) of the values equal to `best`.
inline std::vector<int> positionsOfBest(const std::vector<double>& values, double best) {
    std::vector<int> positions;
    for (std::size_t k = 0; k < values.size(); ++k)
        if (values[k] == best) positions.push_back(static_cast<int>(k));
    return positions;
}

inline std::vector<int> positionsOfBest(const std::vector<double>& values) {
    return positionsOfBest(values, bestFromZero(values));
}

}  // namespace qv
