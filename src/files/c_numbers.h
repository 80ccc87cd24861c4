// Numbers in the "C" notation for the C library on the calling thread, for the
// time of a scope: the spreadsheet libraries read and write numbers with it.
#pragma once

#include <locale.h>

namespace qv {

// liborcus and libxlsxwriter read and write the numbers of a sheet with the
// C library (strtod, printf), which follows the locale's decimal separator:
// under Russian settings "1.35" would read as 1 and 2.5 be written "2,5",
// which no spreadsheet reads. Within the scope this thread's numbers follow
// the "C" locale, whatever the program's settings are; other threads and
// the program's own numbers (which never use the C library) are untouched.
class CNumbersOnThisThread {
public:
    CNumbersOnThisThread() {
        const locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
        if (base) c_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!c_ && base) freelocale(base);
        if (c_) previous_ = uselocale(c_);
    }
    ~CNumbersOnThisThread() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    CNumbersOnThisThread(const CNumbersOnThisThread&) = delete;
    CNumbersOnThisThread& operator=(const CNumbersOnThisThread&) = delete;

private:
    locale_t c_ = nullptr;
    locale_t previous_ = nullptr;
};

}  // namespace qv
