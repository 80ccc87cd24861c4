// Reading numbers and alternatives back out of a method's text, for tests
// that compare other calculations with the methods' own.
#pragma once

#include <string>
#include <vector>

#include "runtime/text.h"

namespace qv::testing_methods {

// The rest of every line (UTF-8) that starts with `prefixUtf8`.
inline std::vector<std::string> valuesAfter(const std::vector<std::string>& text, const std::string& prefixUtf8) {
    std::vector<std::string> values;
    for (const std::string& line : text) {
        const std::string u = toUtf8(line);
        if (u.rfind(prefixUtf8, 0) == 0) values.push_back(u.substr(prefixUtf8.size()));
    }
    return values;
}

// The ordinals listed under "Оптимальные альтернативы:".
inline std::vector<int> optimalInText(const std::vector<std::string>& text) {
    std::vector<int> ordinals;
    const std::string prefix = "Альтернатива номер ";
    bool inResult = false;
    for (const std::string& line : text) {
        const std::string u = toUtf8(line);
        if (u == "Оптимальные альтернативы:") inResult = true;
        else if (inResult && u.rfind(prefix, 0) == 0) ordinals.push_back(std::stoi(u.substr(prefix.size())));
    }
    return ordinals;
}

}  // namespace qv::testing_methods
