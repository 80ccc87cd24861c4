/*
 * Supplies fixed wording: the head lines shared by the method texts and the message of the error
 * box. The append functions add to the end of the caller's list and clear nothing, so the order of
 * calls is the order of lines.
 */
#include "analysis/methodtext.h"

#include "analysis/methodhost.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

const std::string& algorithmicErrorText() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the caller.
    static const std::string text =
        "Алгоритмическая ошибка:\nобратитесь к разработчику этого программного обеспечения."_cp;
    return text;
}

void appendAverageDefinition(Lines& lines) {
    lines.push_back("* Средние альтернативы - это те, для которых сумма предпочтений значений"_cp);
    lines.push_back("  всех критериев не меннее 1."_cp);
}

void appendConversionDescription(Lines& lines, Conversion conversion) {
    lines.push_back("* Для перевода шкал критериев в общую шкалу используется преобразование вида:"_cp);
    // MinMax needs two formula lines and the others one, so the whole description takes four lines
    // or three.
    switch (conversion) {
    case Conversion::MinMax:
        lines.push_back("  <Предпочтение> = (<Предпочтение> - <Минимальное среди встречающихся>) /"_cp);
        lines.push_back("  / (<Максимальное среди встречающихся> - <Минимальное среди встречающихся>)."_cp);
        break;
    case Conversion::ByHighest:
        lines.push_back("  <Предпочтение> = <Предпочтение>/<Максимальное среди встречающихся>"_cp);
        break;
    case Conversion::ByHundred:
        lines.push_back("  <Предпочтение> = <Предпочтение>/100"_cp);
        break;
    }
    lines.push_back("  Значения общей шкалы лежат в интервале от 0 до 1."_cp);
}

std::string consideredLine(ConsideredChoice choice) {
    switch (choice) {
    case ConsideredChoice::Pareto:
        return "Рассматриваются альтернативы входящие в множество Парето."_cp;
    case ConsideredChoice::ParetoAndAverage:
        return "Рассматриваются альтернативы входящие в множество Парето и средние альтернативы"_cp;
    // All shares the final return with a value outside the enumeration.
    case ConsideredChoice::All:
        break;
    }
    return "Рассматриваются все альтернативы."_cp;
}

}  // namespace qv
