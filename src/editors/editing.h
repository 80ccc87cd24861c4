// Small helpers shared by the editors of the first two pages.
#pragma once

#include "app/form1.h"
#include "model/tree.h"

namespace qv::editing {

// The root a node belongs to (itself for a root).
inline Node* rootOf(Node* node) {
    while (node && node->parent()) node = node->parent();
    return node;
}

// The criterion of a node of the criteria list: a root is its own
// criterion, a nominal value belongs to the root above it.
inline Node* criterionOf(Node* node) { return rootOf(node); }

// The alternative of a node of the alternatives list.
inline Node* alternativeOf(Node* node) { return rootOf(node); }

// Every change of a list makes it unsaved, and makes every result computed
// from the lists out of date, exactly as a change of the selection does.
inline void criteriaChanged(TForm1& form) {
    form.MarkUnsaved(form.StatusBar1);
    form.ClearCompletionMarks();
}

inline void alternativesChanged(TForm1& form) {
    form.MarkUnsaved(form.StatusBar2);
    form.ClearCompletionMarks();
}

}  // namespace qv::editing
