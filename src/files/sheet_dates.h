// Dates and times in spreadsheets: whether a number format shows a date or
// a time, and the text a sheet shows for a serial date number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Whether a number format code shows a date or a time: it names days,
// months with days or years, or hours, minutes and seconds outside quoted
// texts, escaped characters and brackets (colours, conditions, locales).
struct DateForm {
    bool date = false;
    bool time = false;
};
DateForm dateFormOfCode(std::string_view code);

// The built-in number formats of XLSX that show dates and times.
DateForm dateFormOfBuiltin(std::size_t id);

// The text a sheet shows for a serial date number: "ДД.ММ.ГГГГ", with
// " ЧЧ:ММ" (and ":СС") when it has a time of day; a time alone without the
// date. None for a number no date stands for.
std::optional<std::string> serialDateText(double serial, DateForm form, bool from1904);

}  // namespace qv
