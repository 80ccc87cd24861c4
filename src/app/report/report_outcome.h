// The report's outcome in one paragraph: what each method run names, which
// were not run, whether they agree, how firm the Hurwicz answer is under the
// coefficient and the importances, and whether the conversion matters; every
// sentence follows from the facts of the decision analysis.
#pragma once

#include <QString>

#include "app/report/report_content.h"

namespace qv {

QString reportOutcomeText(const DecisionReportContent& content);

}  // namespace qv
