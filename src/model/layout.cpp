/*
 * Builds node texts as fixed columns: each function cuts or pads the name part to its full width
 * before it appends a field, so a field starts in the same column whatever the name's length.
 */
#include "model/layout.h"

#include "runtime/text.h"

namespace qv {

using namespace literals;

const std::string& importanceMarker() { static const std::string s = ";Важн.:"_cp; return s; }
const std::string& preferenceMarker() { static const std::string s = ";Предп.:"_cp; return s; }
const std::string& valueNodePrefix() { static const std::string s = "Критерий: "_cp; return s; }
const std::string& valueMarker() { static const std::string s = "; Значение: "_cp; return s; }

std::string withImportance(std::string_view criterionText, std::string_view importance) {
    // The function part starts at column 56 with its ";".
    const std::string functionPart = fromColumn(criterionText, layout::kFunctionBase + 1);
    std::string text = leftChars(padRight(criterionText, layout::kNameWidth), layout::kNameWidth);
    text += importanceMarker();
    text += importance;
    // Importance "7" ends at column 53, so two blanks follow and the function's ";" lands on
    // column 56 again.
    if (!functionPart.empty()) text = padRight(text, layout::kFunctionBase) + functionPart;
    return text;
}

std::string withFunction(std::string_view criterionText, std::string_view function) {
    // Without a function the text stays 55 characters long, which CriterionFunction takes as
    // having none.
    std::string text = leftChars(padRight(criterionText, layout::kFunctionBase), layout::kFunctionBase);
    if (!function.empty()) {
        text += ';';
        text += function;
    }
    return text;
}

std::string withPreference(std::string_view valueText, std::string_view preference) {
    std::string text = leftChars(padRight(valueText, layout::kNameWidth), layout::kNameWidth);
    text += preferenceMarker();
    text += preference;
    // Whatever followed the name in the old text is dropped, not carried over.
    return padRight(text, layout::kFunctionBase);
}

}  // namespace qv
