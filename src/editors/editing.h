// Room editors: the editors of the first two pages (member functions of the
// main window: the criteria, the preferences and importance, the
// alternatives tree and table, renaming, undo) and the pages they edit. They
// use the model, the core's rules of a cell and platform/'s controls, and
// the main window's services (app/form1.h); app/ includes nothing of them.
//
// Small helpers shared by the editors of the first two pages.
#pragma once

#include <string>

#include "app/form1.h"
#include "model/history.h"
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

// Writes a node's text; a text that stays as it was is no change at all.
// True when the text changed.
inline bool write(Tree& list, Node* node, std::string text) {
    if (node->text() == text) return false;
    list.setText(node, std::move(text));
    return true;
}

// Where the changes of one user action come from, for the undo history: the
// writes of one field into one node form one step until the focus leaves the
// field or the selection changes; a command is one step of its own.
enum Source : int {
    kCommand = EditHistory::kCommandSource,  // a button, a menu command, an arrow press
    kLoad,         // a field loaded on entering its group
    kEdit2,
    kEdit3,
    kComboBox1,
    kEdit5,
    kTrackBar1,
    kTrackBar2,
};

// One command: everything it changes is one step.
inline HistoryAction command(TForm1& form) { return HistoryAction::command(form.history); }

// Typing into a field for one node.
inline HistoryAction typing(TForm1& form, Source field, const Node* node) {
    return HistoryAction(form.history, {field, node, 0}, true);
}

// A track bar: one drag (press to release) is one step, and so is a burst of
// wheel turns; a key or a click on the bar is a step of its own.
inline HistoryAction trackBarMove(TForm1& form, Source bar, const TrackBar* control, const Node* node) {
    if (!control->InGesture()) return command(form);
    return HistoryAction(form.history, {bar, node, control->GestureSerial()}, true);
}

}  // namespace qv::editing
