// The date and time line of the text report, in the user's regional formats:
// shared by the calculation page's save button and the command-line tool.
#include "app/report_stamp.h"

#include <QLocale>

#include "platform/text_edge.h"

namespace qv {

namespace {

// The time format of the user's locale without the time-zone name that Qt's
// long format carries ("H:mm:ss t" under Russian settings -> "H:mm:ss").
QString longTimeFormatWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar ch : format) {
        if (ch == u'\'') quoted = !quoted;
        if (!quoted && ch == u't') continue;
        result += ch;
    }
    return result.trimmed();
}

}  // namespace

void stampReport(ReportContent& content, const QDateTime& when) {
    const QLocale locale = QLocale::system();
    content.date = fromQString(locale.toString(when.date(), QLocale::ShortFormat));
    content.time = fromQString(locale.toString(when.time(), longTimeFormatWithoutZone(locale)));
}

}  // namespace qv
