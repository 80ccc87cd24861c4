// The Hurwicz method: each considered alternative rated by a mix of its
// worst and best common-scale preference, the highest rating optimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/commonscale.h"
#include "analysis/methodhost.h"
#include "model/project.h"

namespace qv {

// The coefficient typed into Edit6: a real from 0 to 1 inclusive, or none
// for an empty, non-numeric or out-of-range text.
std::optional<double> parseHurwiczCoefficient(std::string_view text);

// "Значение критерия Гурвица не является допустимым."
const std::string& invalidHurwiczCoefficientText();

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

}  // namespace qv
