// The Hurwicz method: each considered alternative rated by a mix of its
// worst and best common-scale preference, the highest rating optimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/commonscale.h"
#include "analysis/linesink.h"
#include "analysis/methodhost.h"
#include "model/project.h"

namespace qv {

// The coefficient typed into Edit6: a real from 0 to 1 inclusive, or none
// for an empty, non-numeric or out-of-range text.
std::optional<double> parseHurwiczCoefficient(std::string_view text);

// "Значение критерия Гурвица не является допустимым."
const std::string& invalidHurwiczCoefficientText();

// One alternative's lowest and highest (possibly weighted) common-scale
// preference, folded criterion by criterion in list order.
struct HurwiczRange {
    double minimum = 1.0;
    double maximum = 0.0;
    void include(double p) {
        if (p > maximum) maximum = p;
        if (p < minimum) minimum = p;
    }
};

// A common-scale preference weighted by a 0..100 importance:
// importance x 0.01 x p, formed in extended precision and stored.
double weightedPreference(int importance, double preference);

// coefficient x minimum + (1 - coefficient) x maximum, formed in extended
// precision and stored.
double hurwiczEstimate(double coefficient, double minimum, double maximum);

struct HurwiczSettings {
    Conversion conversion = Conversion::MinMax;
    ConsideredChoice choice = ConsideredChoice::All;
    double coefficient = 0.0;     // already validated
    bool useImportance = false;   // CheckBox1
};

// Appends the whole text of one run to `lines`. `considered` holds the
// 1-based ordinals to rate, in ascending order. A failure propagates; the
// lines appended before it stay.
void runHurwicz(const Project& project, const HurwiczSettings& settings,
                const std::vector<int>& considered, MethodHost& host,
                std::vector<std::string>& lines);

// What one run computed, per considered alternative in considered order.
struct HurwiczResult {
    std::vector<HurwiczRange> ranges;
    std::vector<double> estimates;
    std::vector<int> optimal;  // ordinals, as the text names them
};

// The same run with its lines handed to `lines` as they are made.
HurwiczResult runHurwicz(const Project& project, const HurwiczSettings& settings, const std::vector<int>& considered,
                         MethodHost& host, LineSink& lines);

}  // namespace qv
