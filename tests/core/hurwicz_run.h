// A real run of the Hurwicz method over every alternative of a project, read
// back as the ordinals its text names optimal: what tables and sentences
// about the coefficient are checked against.
#pragma once

#include <string>
#include <vector>

#include "analysis/hurwicz.h"
#include "analysis/methodhost.h"
#include "model/project.h"
#include "run_text.h"

namespace qv::testing_methods {

inline std::vector<int> hurwiczRunNames(const Project& project, Conversion conversion, double coefficient) {
    HurwiczSettings settings;
    settings.conversion = conversion;
    settings.coefficient = coefficient;
    std::vector<int> all;
    for (int k = 1; k <= project.AlternativesCount(); ++k) all.push_back(k);
    SilentHost host;
    std::vector<std::string> text;
    runHurwicz(project, settings, all, host, text);
    return optimalInText(text);
}

}  // namespace qv::testing_methods
