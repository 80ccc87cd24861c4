// The two lists of a project and the accessors through which the methods
// read numbers back out of the node texts. Every lookup sets `NotFound` on
// entry and clears it when it finds its item (see runtime/notfound.h).
#pragma once

#include <string>

#include "model/tree.h"

namespace qv {

class Project {
public:
    Tree criteria;
    Tree alternatives;

    int CriteriaCount() const;
    int CriterionImportance(int i) const;
    std::string CriterionFunction(int i) const;
    int CriterionValueCount(int i) const;
    int ValuePreference(int i, int j) const;
    int AlternativesCount() const;
    std::string AlternativeName(int i) const;
    double AlternativeValue(int i, int j) const;

    // Root i (1-based) of a list, or none.
    static Node* rootAt(const Tree& list, int i);
    // The j-th node (1-based) after `root` in pre-order that still belongs to
    // it: its j-th value, counting deeper nodes too, as a walk would.
    static Node* valueAt(const Tree& list, const Node* root, int j);
    static int valueCount(const Tree& list, const Node* root);
};

}  // namespace qv
