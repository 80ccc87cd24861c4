// The results as JSON for other tools: schema 1, described in
// docs/cli-json-schema.json. Names in UTF-8, numbers to their last bit.
#include "cli/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv::cli {

namespace {

// Writes JSON with two-blank indentation, one member or element a line
// (arrays of numbers on one line).
class Json {
public:
    // Open to the callers so that the finished text can be taken out. The comma and indentation
    // state is kept apart in first_ and depth_, so text added here directly must not add a member
    // or element.
    std::string text;

    // The bracket goes where the text now ends, so a nested object or array needs key() or
    // element() called just before it. The outermost one needs neither.
    void open(char bracket) {
        text += bracket;
        first_ = true;
        ++depth_;
    }
    // An empty container closes on the same line, as "[]". Setting first_ to false afterwards is
    // right for the parent, which now holds at least this container; that is why no stack of flags
    // is needed.
    void close(char bracket) {
        --depth_;
        if (!first_) newline();
        text += bracket;
        first_ = false;
    }
    // Leaves the text right after the colon: exactly one value must follow, through raw(),
    // integers() or open().
    void key(const char* name) {
        separate();
        text += jsonString(name);
        text += ": ";
    }
    // The next element of an array.
    void element() { separate(); }
    // Adds the value as it is, without quoting or escaping, so strings must have passed through
    // jsonString first.
    void raw(const std::string& value) { text += value; }
    // Places its own commas by index and leaves first_ alone, since the key() before it has
    // already marked the parent as not empty. An empty list gives "[]".
    void integers(const std::vector<int>& values) {
        text += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) text += ", ";
            text += intToStr(values[i]);
        }
        text += ']';
    }

private:
    // The comma is put before the next member, not after the last one, so no trailing comma can
    // arise, which JSON forbids.
    void separate() {
        if (!first_) text += ',';
        newline();
        first_ = false;
    }
    void newline() {
        text += '\n';
        text.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }
    // True while the innermost open container has no member yet.
    bool first_ = true;
    int depth_ = 0;
};

// The name is trimmed, converted to UTF-8 and quoted, ready for raw().
std::string nameOf(const Project& project, int ordinal) { return jsonString(toUtf8(trim(project.AlternativeName(ordinal)))); }

// Leaves the object open so that the caller can add members; the caller must close it with '}'.
void alternativeHead(Json& j, const Project& project, int ordinal) {
    j.element();
    j.open('{');
    j.key("ordinal");
    j.raw(intToStr(ordinal));
    j.key("name");
    j.raw(nameOf(project, ordinal));
}

void optimalList(Json& j, const Project& project, const std::vector<int>& ordinals) {
    j.key("optimal");
    j.open('[');
    for (const int ordinal : ordinals) {
        alternativeHead(j, project, ordinal);
        j.close('}');
    }
    j.close(']');
}

// "alternatives": one object per alternative k < count, its ordinal and
// name first, then what `members(k)` writes.
template <typename OrdinalOf, typename Members>
void alternativesArray(Json& j, const Project& project, std::size_t count, OrdinalOf&& ordinalOf, Members&& members) {
    // The callbacks get the position k, not the ordinal. members must leave the object open, as it
    // is closed here.
    j.key("alternatives");
    j.open('[');
    for (std::size_t k = 0; k < count; ++k) {
        alternativeHead(j, project, ordinalOf(k));
        members(k);
        j.close('}');
    }
    j.close(']');
}

void number(Json& j, const char* key, double value) {
    j.key(key);
    j.raw(jsonNumber(value));
}

// A binary search, so the list must be in ascending order; otherwise a value that is present could
// be reported as absent.
bool contains(const std::vector<int>& sorted, int value) {
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

void primaryObject(Json& j, const Project& project, const PrimaryResult& r) {
    j.open('{');
    // The primary result holds a single ordinal, with 0 for none. It is turned into a list of one
    // or no elements so that "optimal" has the same shape for all three methods.
    optimalList(j, project, r.optimal ? std::vector<int>{r.optimal} : std::vector<int>{});
    j.key("pareto");
    j.integers(r.pareto);
    j.key("pareto_and_average");
    j.integers(r.paretoAndAverage);
    // The sums cover the project's alternatives in order, so position 0 is ordinal 1. The two
    // other methods go through results.considered instead.
    const auto ordinalOf = [](std::size_t k) { return static_cast<int>(k) + 1; };
    alternativesArray(j, project, r.sums.size(), ordinalOf, [&](std::size_t k) {
        number(j, "sum", r.sums[k]);
        j.key("pareto");
        j.raw(contains(r.pareto, ordinalOf(k)) ? "true" : "false");
        j.key("pareto_and_average");
        j.raw(contains(r.paretoAndAverage, ordinalOf(k)) ? "true" : "false");
    });
    j.close('}');
}

void hurwiczObject(Json& j, const Project& project, const RunResults& results) {
    // The caller must have checked that the Hurwicz result is present, and the coefficient,
    // dereferenced below, must be set along with it.
    const HurwiczResult& r = *results.hurwicz;
    j.open('{');
    optimalList(j, project, r.optimal);
    number(j, "coefficient", *results.coefficient);
    // estimates, ranges and considered run in parallel: entry k of each belongs to the same
    // alternative.
    const auto considered = [&](std::size_t k) { return results.considered[k]; };
    alternativesArray(j, project, r.estimates.size(), considered, [&](std::size_t k) {
        number(j, "minimum", r.ranges[k].minimum);
        number(j, "maximum", r.ranges[k].maximum);
        number(j, "estimate", r.estimates[k]);
    });
    // Where the optimal set changes: the first coefficient of every
    // interval after the first.
    j.key("change_points");
    j.open('[');
    // Starts at 1 because the first interval opens the range and changes nothing: intervals from
    // 0, 0.25 and 0.6 give the points 0.25 and 0.6.
    for (std::size_t i = 1; i < results.intervals.size(); ++i) {
        j.element();
        j.raw(jsonNumber(results.intervals[i].from));
    }
    j.close(']');
    j.key("intervals");
    j.open('[');
    for (const CoefficientInterval& interval : results.intervals) {
        j.element();
        j.open('{');
        number(j, "from", interval.from);
        number(j, "to", interval.to);
        std::vector<int> ordinals;
        // Intervals hold positions, not ordinals: with considered {2, 5, 7}, position 1 is written
        // as 5.
        for (const int position : interval.optimal) ordinals.push_back(results.considered[static_cast<std::size_t>(position)]);
        j.key("optimal");
        j.integers(ordinals);
        j.key("settled");
        j.raw(interval.settled ? "true" : "false");
        j.close('}');
    }
    j.close(']');
    j.close('}');
}

void linguisticObject(Json& j, const Project& project, const RunResults& results) {
    const LinguisticResult& r = *results.linguistic;
    j.open('{');
    optimalList(j, project, r.optimal);
    number(j, "largest_degree", r.largest);
    alternativesArray(
        j, project, r.degrees.size(), [&](std::size_t k) { return results.considered[k]; },
        [&](std::size_t k) { number(j, "degree", r.degrees[k]); });
    j.close('}');
}

}  // namespace

// Escapes only quotes, backslashes and control characters. The bytes of multi-byte UTF-8
// characters pass through unchanged.
std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char ch : utf8) {
        // Unsigned matters: where char is signed, bytes from 0x80 up are negative and would be
        // taken for control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    // to_chars ignores the locale, so the decimal sign is a point whatever separator the user
    // chose. It writes no terminating zero, hence the string is built from the two pointers.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "null";
}

// Writes the settings first, then the counts, then one object for each method that has a result.
std::string resultsJson(const Project& project, const Options& o, char decimalSeparator, const RunResults& results) {
    Json j;
    j.open('{');
    j.key("schema");
    j.raw(intToStr(kJsonSchema));
    j.key("settings");
    j.open('{');
    j.key("criteria_file");
    j.raw(jsonString(o.criteriaFile));
    j.key("alternatives_file");
    j.raw(jsonString(o.alternativesFile));
    j.key("methods");
    j.open('[');
    // Lists the methods asked for, in this fixed order whatever the order on the command line. The
    // "methods" object further down goes by the results present, so the two need not match.
    for (const auto& [asked, name] : {std::pair{o.primary, "primary"}, std::pair{o.hurwicz, "hurwicz"},
                                      std::pair{o.linguistic, "linguistic"}})
        if (asked) {
            j.element();
            j.raw(jsonString(name));
        }
    j.close(']');
    j.key("conversion");
    j.raw(jsonString(conversionName(o.conversion)));
    j.key("considered");
    j.raw(jsonString(consideredName(o.considered)));
    j.key("coefficient");
    j.raw(results.coefficient ? jsonNumber(*results.coefficient) : "null");
    j.key("importance");
    j.raw(o.importance ? "true" : "false");
    j.key("decimal_separator");
    j.raw(jsonString(std::string(1, decimalSeparator)));
    j.close('}');
    j.key("alternatives_count");
    j.raw(intToStr(project.AlternativesCount()));
    j.key("criteria_count");
    j.raw(intToStr(project.CriteriaCount()));
    j.key("considered");
    j.integers(results.considered);
    j.key("methods");
    j.open('{');
    if (results.primary) {
        j.key("primary");
        primaryObject(j, project, *results.primary);
    }
    if (results.hurwicz) {
        j.key("hurwicz");
        hurwiczObject(j, project, results);
    }
    if (results.linguistic) {
        j.key("linguistic");
        linguisticObject(j, project, results);
    }
    j.close('}');
    j.close('}');
    j.text += '\n';
    // A member of a local object is not moved on return by itself; without std::move the whole
    // text would be copied.
    return std::move(j.text);
}

}  // namespace qv::cli
