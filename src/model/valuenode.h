// Value nodes of the alternatives list: "Критерий: ", the first 45 characters
// of the criterion's node text, then, once a value is chosen, "; Значение: "
// and the value from column 68. The alternatives editor builds and reads
// these texts only through the functions below.
#pragma once

#include <string>
#include <string_view>

#include "model/tree.h"

namespace qv {

// The text of a new value node for the criterion whose node text is given.
std::string newValueNode(std::string_view criterionText);

// The value node text with its value part set to `value`. A text shorter than
// 55 characters (only a hand-edited file makes one) is filled up with blanks
// to 55 first, so that the value still starts at column 68.
std::string withValue(std::string_view valueNodeText, std::string_view value);

// The criterion key of a value node: its 45 characters from column 11 (fewer
// when the text is shorter).
std::string valueNodeCriterionKey(std::string_view valueNodeText);

// The value part from column 68 (empty for a text of 67 characters or fewer).
std::string valueNodeValue(std::string_view valueNodeText);

// The first node of the criteria list, in pre-order and nominal values
// included, whose text cut to 45 characters equals `key` exactly; none if no
// node matches.
Node* findCriterionByKey(const Tree& criteria, std::string_view key);

}  // namespace qv
