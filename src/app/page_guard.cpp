// The user turned the notebook to another page. The lists are checked before
// a later page may be worked on: every failure puts the user back on the page
// whose list must be corrected and says why, one box after another.
#include "analysis/check.h"
#include "app/form1.h"
#include "platform/boxes.h"
#include "runtime/mathreport.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

Page pageOf(const TForm1& form, const QWidget* sheet) {
    if (sheet == form.TabSheet3) return Page::Calculation;
    if (sheet == form.TabSheet2) return Page::Alternatives;
    return Page::Criteria;
}

QWidget* sheetOf(const TForm1& form, Page page) {
    switch (page) {
    case Page::Alternatives:
        return form.TabSheet2;
    case Page::Calculation:
        return form.TabSheet3;
    case Page::Criteria:
        break;
    }
    return form.TabSheet1;
}

// The handler that shows the math library's reports, installed at start-up.
MathReportHandler mathReportBox() {
    MathReportHandler handler = setMathReportHandler({});
    setMathReportHandler(handler);
    return handler;
}

}  // namespace

// Runs only when the user turns the page: pages set by the program (here and
// by the list commands) run nothing.
void TForm1::PageControl1Change() {
    FinishTyping();  // the check sees what is still being typed
    const Page target = pageOf(*this, PageControl1->ActivePage());
    CheckOutcome outcome = checkProject(project, target);
    // Rows missing, left over, out of order or naming no criterion: one
    // command mends them all, and is offered before the boxes, which would
    // otherwise name every such row (a criterion added after nine
    // alternatives gave ten boxes). Yes mends and checks again.
    if (outcome.outOfLine) {
        const std::size_t concerned = AlternativesOutOfLine();
        if (concerned > 0 &&
            askQuestion(applicationTitle(),
                        "Альтернатив, значения которых не соответствуют списку критериев: "_cp +
                            intToStr(static_cast<long long>(concerned)) + ".\nСогласовать со списком критериев?"_cp)) {
            std::vector<Node*> added;
            const bool changed = ReconcileAlternatives(added);
            // The values it added are empty: a box for each would say just
            // that. The user fills them in first; the next turn checks again.
            if (changed && !added.empty()) {
                ShowValuesToFill(added);
                return;
            }
            outcome = checkProject(project, target);
        }
    }
    // The check only reads the lists and the boxes are modal, so showing its
    // findings afterwards shows what showing them along the way would.
    const MathReportHandler showMathReport = mathReportBox();
    for (const CheckAction& action : outcome.actions) {
        if (action.kind == CheckAction::Kind::MathReport) {
            if (showMathReport) showMathReport(action.text);
            continue;
        }
        // First the page, then the message.
        PageControl1->SetActivePage(sheetOf(*this, action.page));
        showMessage(action.text);
    }
}

}  // namespace qv
