// The fixed-column layouts of the node texts and the rules that write their
// fields. Every editor writes node texts only through these functions.
#pragma once

#include <string>
#include <string_view>

namespace qv {

namespace layout {
constexpr std::size_t kNameWidth = 45;          // names fill columns 1..45
constexpr std::size_t kImportanceColumn = 53;   // after ";Важн.:" at 46..52
constexpr std::size_t kPreferenceColumn = 54;   // after ";Предп.:" at 46..53
constexpr std::size_t kFunctionBase = 55;       // ";" at 56, the function from 57
constexpr std::size_t kValueNodeBase = 55;      // "Критерий: " + 45 name columns
constexpr std::size_t kValueColumn = 68;        // after "; Значение: " at 56..67
}  // namespace layout

// ";Важн.:", ";Предп.:", "Критерий: ", "; Значение: " in CP1251.
const std::string& importanceMarker();
const std::string& preferenceMarker();
const std::string& valueNodePrefix();
const std::string& valueMarker();

// The criterion text with its importance field set to `importance` (a
// decimal text); the function part, if any, is kept.
std::string withImportance(std::string_view criterionText, std::string_view importance);

// The criterion text with its function part set to `function`; an empty
// function removes the function part.
std::string withFunction(std::string_view criterionText, std::string_view function);

// The nominal value text with its preference field set to `preference`.
std::string withPreference(std::string_view valueText, std::string_view preference);

}  // namespace qv
