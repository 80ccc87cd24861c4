/*
 * Reads counts, numbers and names back out of the two lists by 1-based position. The public
 * accessors set the shared NotFound flag first and clear it once the item is located, so a
 * returned 0 or "0" is a real value only when the flag is clear. A flag tells about the latest
 * lookup alone, and must be read before the next one. AlternativeValue joins the lists: value j of
 * an alternative is interpreted by criterion j.
 */
#include "model/project.h"

#include "model/layout.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {
namespace {

int readNumberField(const std::string& text, std::size_t column) {
    // The bounds test keeps substr from throwing on a text shorter than the field. Three
    // characters from column 53 end at 55, just before the function's ";".
    const std::string field = column - 1 < text.size() ? text.substr(column - 1, 3) : std::string();
    return strToInt(trim(field));
}

}  // namespace

Node* Project::rootAt(const Tree& list, int i) {
    if (i < 1 || static_cast<std::size_t>(i) > list.rootCount()) return nullptr;
    return list.root(static_cast<std::size_t>(i - 1));
}

Node* Project::valueAt(const Tree& list, const Node* root, int j) {
    if (j < 1) return nullptr;
    if (!list.hasDeepNodes())
        return static_cast<std::size_t>(j) <= root->childCount() ? root->child(static_cast<std::size_t>(j - 1)) : nullptr;
    int count = 0;
    // The walk ends at the next root, the first node without a parent. For children A (with child
    // A1) and B, j = 2 gives A1 and j = 3 gives B.
    for (Node* n = root->firstChild(); n && n->parent(); n = list.next(n))
        if (++count == j) return n;
    return nullptr;
}

int Project::valueCount(const Tree& list, const Node* root) {
    if (!list.hasDeepNodes()) return static_cast<int>(root->childCount());
    int count = 0;
    for (Node* n = root->firstChild(); n && n->parent(); n = list.next(n)) ++count;
    return count;
}

int Project::CriteriaCount() const { return static_cast<int>(criteria.rootCount()); }
int Project::AlternativesCount() const { return static_cast<int>(alternatives.rootCount()); }

int Project::CriterionImportance(int i) const {
    NotFound = true;
    const Node* c = rootAt(criteria, i);
    if (!c) return 0;
    NotFound = false;
    return readNumberField(c->text(), layout::kImportanceColumn);
}

std::string Project::CriterionFunction(int i) const {
    NotFound = true;
    const Node* c = rootAt(criteria, i);
    // A criterion that exists but has no function part also leaves NotFound set.
    if (!c || c->text().size() <= layout::kFunctionBase) return "0";
    NotFound = false;
    return fromColumn(c->text(), layout::kFunctionBase + 2);
}

int Project::CriterionValueCount(int i) const {
    NotFound = true;
    const Node* c = rootAt(criteria, i);
    if (!c) return 0;
    NotFound = false;
    return valueCount(criteria, c);
}

int Project::ValuePreference(int i, int j) const {
    NotFound = true;
    const Node* c = rootAt(criteria, i);
    if (!c) return 0;
    const Node* v = valueAt(criteria, c, j);
    if (!v) return 0;
    NotFound = false;
    return readNumberField(v->text(), layout::kPreferenceColumn);
}

std::string Project::AlternativeName(int i) const {
    NotFound = true;
    const Node* a = rootAt(alternatives, i);
    if (!a) return "0";
    NotFound = false;
    return a->text();
}

double Project::AlternativeValue(int i, int j) const {
    NotFound = true;
    const Node* a = rootAt(alternatives, i);
    if (!a) return 0.0;
    const Node* valueNode = valueAt(alternatives, a, j);
    if (!valueNode) return 0.0;
    const std::string valueText = trim(fromColumn(valueNode->text(), layout::kValueColumn));

    const int count = CriterionValueCount(j);
    // Past this point criterion j exists, so the root lookup below cannot give null, nor can the
    // value lookups up to count.
    if (NotFound) return 0.0;
    double result = 0.0;
    if (count > 0) {
        if (!valueText.empty()) {
            const Node* c = rootAt(criteria, j);
            for (int k = 1; k <= count; ++k) {
                const Node* v = valueAt(criteria, c, k);
                // A nominal value yields the position of the criterion value with the same trimmed
                // name: the third name gives 3.0. An empty or unmatched text gives 0 with NotFound
                // clear.
                if (trim(leftChars(v->text(), layout::kNameWidth)) == valueText) {
                    result = k;
                    break;
                }
            }
        }
    } else {
        result = strToFloat(valueText);
    }
    CriterionValueCount(j);
    return result;
}

}  // namespace qv
