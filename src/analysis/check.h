// The consistency check that guards the alternatives and calculation pages.
// It only reads the two lists and returns everything the page-change handler
// has to show, in order, so that it can be tested without a window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/project.h"

namespace qv {

// The pages of the notebook, numbered as their sheets (TabSheet1..3).
enum class Page {
    Criteria = 1,      // TabSheet1
    Alternatives = 2,  // TabSheet2
    Calculation = 3,   // TabSheet3
};

// One thing to show, in the order the check found it.
struct CheckAction {
    enum class Kind {
        // A failed check: make `page` the active page, then show `text` in
        // the application's message box.
        Failure,
        // A report of the math library raised while a function was
        // evaluated: `text` ("log: SING error") in a box titled with the
        // program's file name; the active page is left as it is.
        MathReport,
    };
    Kind kind;
    Page page;         // a failure's page; for a report, the page active when it arose
    std::string text;  // CP1251

    friend bool operator==(const CheckAction&, const CheckAction&) = default;
};

// The most boxes one check shows. Every failure still decides the final
// page, but a list with thousands of faults (a file of another kind opened
// as a list, two lists that do not belong together) would otherwise hold
// the user in an endless series of modal boxes, and the texts alone could
// fill the memory; the failures beyond are shown on a later attempt, once
// these are corrected.
inline constexpr std::size_t kMostCheckBoxes = 100;

struct CheckOutcome {
    // At most kMostCheckBoxes of them, in order.
    std::vector<CheckAction> actions;
    // The page active once everything is shown: the one named by the last
    // failure, or the target page when nothing failed.
    Page finalPage;
    // Some alternative lacks a value row for a criterion, has one too many,
    // holds them out of the criteria's order or names a criterion that is
    // not in the list: bringing the alternatives in line with the criteria
    // mends it.
    bool outOfLine = false;
};

// Checks the lists for the move to `target`. The criteria are checked for
// the alternatives and calculation pages, the alternatives as well for the
// calculation page when the criteria passed. Math-library reports raised
// while functions are evaluated are captured into the outcome; the handler
// installed before is restored afterwards.
CheckOutcome checkProject(const Project& project, Page target);

}  // namespace qv
