// Any two list files read as a criteria list and an alternatives list: the
// consistency check for both guarded pages never crashes or misbehaves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/check.h"
#include "files/listfile.h"
#include "runtime/failures.h"
#include "runtime/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    qv::setDecimalSeparator(data[0] & 1 ? '.' : ',');
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = rest.size() * data[1] / 255;
    qv::Project project;
    {
        qv::Tree criteria, alternatives;
        qv::parseListFile(rest.substr(0, split), criteria);
        qv::parseListFile(rest.substr(split), alternatives);
        project.criteria.replaceWith(criteria);
        project.alternatives.replaceWith(alternatives);
    }
    qv::checkProject(project, qv::Page::Alternatives);
    qv::checkProject(project, qv::Page::Calculation);
    return 0;
}
