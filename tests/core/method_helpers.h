// Small projects for the method tests, a host that records what a run did
// outside its text, and conversions for readable comparisons.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analysis/methodhost.h"
#include "model/layout.h"
#include "model/project.h"
#include "model/valuenode.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv::testing_methods {

using Lines = std::vector<std::string>;

// A project built through the writing rules, as the editors would build it.
class ProjectBuilder {
public:
    // A criterion with nominal values (name, preference).
    ProjectBuilder& discrete(const std::string& nameUtf8, int importance,
                             const std::vector<std::pair<std::string, int>>& values) {
        Node* c = project.criteria.addRoot(withImportance(toCp1251(nameUtf8), intToStr(importance)));
        for (const auto& [value, preference] : values)
            project.criteria.addChild(c, withPreference(toCp1251(value), intToStr(preference)));
        return *this;
    }
    // A criterion with a preference distribution function.
    ProjectBuilder& continuous(const std::string& nameUtf8, int importance, const std::string& function) {
        project.criteria.addRoot(
            withFunction(withImportance(toCp1251(nameUtf8), intToStr(importance)), toCp1251(function)));
        return *this;
    }
    // An alternative with one value per criterion: a nominal value's name
    // or a number as typed.
    ProjectBuilder& alternative(const std::string& nameUtf8, const std::vector<std::string>& values) {
        Node* a = project.alternatives.addRoot(toCp1251(nameUtf8));
        for (std::size_t j = 0; j < values.size(); ++j) {
            const Node* c = project.criteria.root(j);
            std::string value = toCp1251(values[j]);
            if (c->childCount() > 0) value = padRight(value, layout::kNameWidth);
            project.alternatives.addChild(a, withValue(newValueNode(c->text()), value));
        }
        return *this;
    }

    Project project;
};

// Criteria К1..Кm with the function x and alternatives А1..Аn whose value
// on each criterion is the given raw preference.
inline void rawPreferenceProject(Project& project, const std::vector<std::vector<int>>& raw) {
    const std::size_t criteria = raw.empty() ? 0 : raw[0].size();
    for (std::size_t c = 0; c < criteria; ++c)
        project.criteria.addRoot(
            withFunction(withImportance(toCp1251("К" + std::to_string(c + 1)), "100"), "x"));
    for (std::size_t k = 0; k < raw.size(); ++k) {
        Node* a = project.alternatives.addRoot(toCp1251("А" + std::to_string(k + 1)));
        for (std::size_t c = 0; c < criteria; ++c)
            project.alternatives.addChild(
                a, withValue(newValueNode(project.criteria.root(c)->text()), intToStr(raw[k][c])));
    }
}

class RecordingHost : public MethodHost {
public:
    void progressStart(int maximum) override { maximums.push_back(maximum); }
    void progressStep() override { ++steps; }
    void processEvents() override { ++eventRounds; }
    void algorithmicError() override { ++errors; }

    std::vector<int> maximums;
    int steps = 0;
    int eventRounds = 0;
    int errors = 0;
};

inline std::vector<std::string> utf8(const Lines& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) out.push_back(toUtf8(line));
    return out;
}

// The number text of a double with the current separator, in UTF-8.
inline std::string num(double value) { return floatToStr(value); }

// Restores the comma separator when a test ends.
struct SeparatorScope {
    explicit SeparatorScope(char separator) { setDecimalSeparator(separator); }
    ~SeparatorScope() { setDecimalSeparator(','); }
};

// The lines of `all` from the first one equal to `from` (UTF-8) on.
inline std::vector<std::string> fromLine(const std::vector<std::string>& all, const std::string& from) {
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == from) return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(i), all.end());
    return {};
}

}  // namespace qv::testing_methods
