// The results as JSON for other tools: schema 1, described in
// docs/cli-json-schema.json. Names in UTF-8, numbers to their last bit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/coefficient_table.h"
#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/primary.h"
#include "cli/options.h"
#include "model/project.h"

namespace qv::cli {

constexpr int kJsonSchema = 1;

// What one `run` computed: the methods' own results and the alternatives
// the Hurwicz and linguistic methods considered.
struct RunResults {
    std::optional<PrimaryResult> primary;
    std::optional<HurwiczResult> hurwicz;
    std::optional<double> coefficient;
    std::vector<CoefficientInterval> intervals;  // positions into hurwicz->ranges
    std::optional<LinguisticResult> linguistic;
    std::vector<int> considered;
};

// A JSON string literal for UTF-8 text.
std::string jsonString(std::string_view utf8);
// The shortest text that reads back as the same double; null for a value
// JSON cannot hold (not a number, infinite).
std::string jsonNumber(double value);

std::string resultsJson(const Project& project, const Options& options, char decimalSeparator,
                        const RunResults& results);

}  // namespace qv::cli
