/*
 * Turns spreadsheet serial numbers into date and time text. A number format, given as a code
 * string or as a built-in id, is first reduced to a DateForm; serialDateText then splits the
 * serial into whole days and seconds and prints what the form asks for. The calendar arithmetic is
 * all in integers and no state is kept between calls.
 */
#include "files/sheet_dates.h"

#include <cmath>
#include <cstdio>

namespace qv {

namespace {

// The days from 1970-01-01 to a civil date and back (proleptic Gregorian).
void civilFromDays(long long z, int& year, int& month, int& day) {
    // Days are counted from 0000-03-01, so the leap day ends its year and needs no special case.
    // Day 0 becomes 719468: era 4, year 369 of it, day 306, hence January 1, 1970.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

// The letter m sets neither flag, as it may mean month or minute: "mm:ss" is a time through its s
// alone.
DateForm dateFormOfCode(std::string_view code) {
    DateForm form;
    bool quoted = false, bracket = false;
    for (std::size_t k = 0; k < code.size(); ++k) {
        const char c = code[k];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (bracket) {
            // [h], [mm], [ss]: elapsed time.
            if (c == 'h' || c == 'H' || c == 's' || c == 'S') form.time = true;
            bracket = c != ']';
            continue;
        }
        switch (c) {
        case '"': quoted = true; break;
        case '[': bracket = true; break;
        // The next character is literal or a fill, so it is skipped; at the end of the code the
        // loop test still holds.
        case '\\': case '_': case '*': ++k; break;
        case 'd': case 'D': case 'y': case 'Y': form.date = true; break;
        case 'h': case 'H': case 's': case 'S': form.time = true; break;
        default: break;
        }
    }
    return form;
}

DateForm dateFormOfBuiltin(std::size_t id) {
    DateForm form;
    form.date = (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
                (id >= 50 && id <= 58);
    form.time = (id >= 18 && id <= 22) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47);
    return form;
}

std::optional<std::string> serialDateText(double serial, DateForm form, bool from1904) {
    if (!std::isfinite(serial) || serial < 0.0 || serial >= 2958466.0) return std::nullopt;
    const long long whole = static_cast<long long>(serial);
    long long seconds = static_cast<long long>(std::llround((serial - static_cast<double>(whole)) * 86400.0));
    long long days = whole;
    // Rounding can fill the day: 45000.999999 gives 86400 seconds and becomes midnight of day
    // 45001.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    auto two = [](long long n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    std::string text;
    if (form.date) {
        int year = 1900, month = 2, day = 29;  // serial 60: the 29th of February 1900 that spreadsheets count
        if (from1904 || days != 60) {
            // Serial 1 is 1900-01-01 (1904-01-02 in the 1904 system); before
            // March 1900 the count has no 29th of February to skip.
            const long long fromEpoch = from1904 ? days - 24107 : (days < 60 ? days - 25568 : days - 25569);
            // Serial 45000 gives 19431, which is 2023-03-15.
            civilFromDays(fromEpoch, year, month, day);
        }
        text = two(day) + "." + two(month) + "." + std::to_string(year);
    }
    // Midnight is left out beside a date, but a form without a date prints it as 00:00.
    if (!form.date || seconds != 0) {
        if (!text.empty()) text += ' ';
        text += two(seconds / 3600) + ":" + two(seconds / 60 % 60);
        if (seconds % 60 != 0) text += ":" + two(seconds % 60);
    }
    return text;
}

}  // namespace qv
