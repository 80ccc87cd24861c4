// Description lines that the three methods share at the head of their texts.
#pragma once

#include <string>
#include <vector>

#include "analysis/commonscale.h"

namespace qv {

using Lines = std::vector<std::string>;

// "* Средние альтернативы - это те, ..." and its continuation line.
void appendAverageDefinition(Lines& lines);

// "* Для перевода шкал ...", the formula line(s) of the conversion and
// "  Значения общей шкалы лежат в интервале от 0 до 1.".
void appendConversionDescription(Lines& lines, Conversion conversion);

// "Рассматриваются ..." for the considered-alternatives choice.
std::string consideredLine(ConsideredChoice choice);

}  // namespace qv
