// The date and time line of the text report, in the user's regional formats:
// shared by the calculation page's save button and the command-line tool.
#pragma once

#include <QDateTime>

#include "files/report.h"

namespace qv {

// Sets content.date (the short date) and content.time (the long time
// without a time-zone name) for `when`, as the user's locale writes them.
void stampReport(ReportContent& content, const QDateTime& when);

}  // namespace qv
