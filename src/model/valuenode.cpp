/*
 * Writes and reads the fixed-column text that ties a value node to its criterion: one side cuts
 * the criterion's text down to a key, the other takes that key out again and searches the tree for
 * it.
 */
#include "model/valuenode.h"

#include "model/layout.h"
#include "runtime/text.h"

namespace qv {

namespace {
constexpr std::size_t kKeyColumn = 11;  // after "Критерий: "
}  // namespace

std::string newValueNode(std::string_view criterionText) {
    return valueNodePrefix() + leftChars(criterionText, layout::kNameWidth);
}

std::string withValue(std::string_view valueNodeText, std::string_view value) {
    // Exactly kValueNodeBase characters remain, so an earlier value is cut off and setting a
    // second one replaces the first.
    std::string text = leftChars(padRight(valueNodeText, layout::kValueNodeBase), layout::kValueNodeBase);
    text += valueMarker();
    text += value;
    return text;
}

std::string valueNodeCriterionKey(std::string_view valueNodeText) {
    return leftChars(fromColumn(valueNodeText, kKeyColumn), layout::kNameWidth);
}

std::string valueNodeValue(std::string_view valueNodeText) {
    return fromColumn(valueNodeText, layout::kValueColumn);
}

Node* findCriterionByKey(const Tree& criteria, std::string_view key) {
    // A key is at most 45 characters, so only the first 45 of a node count.
    for (Node* node = criteria.first(); node; node = criteria.next(node)) {
        const std::string& text = node->text();
        // Criteria alike in their first 45 characters share a key, and the earliest wins.
        if (std::string_view(text).substr(0, layout::kNameWidth) == key) return node;
    }
    return nullptr;
}

}  // namespace qv
