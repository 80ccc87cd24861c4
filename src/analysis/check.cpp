#include "analysis/check.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "expr/evaluator.h"
#include "model/layout.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {
namespace {

using namespace literals;

// The messages, CP1251. Each is followed by the offending record's text.
struct Messages {
    std::string criteriaEmpty = "Список критериев пуст"_cp;
    std::string recordIncomplete = "Редактирование списка критериев и их значений не завершино.\nЗапись: "_cp;
    std::string importanceMissing =
        "Редактирование списка критериев и их значений не завершино.\nНе указана важность критерия.\nКритерий: "_cp;
    std::string singleValue =
        "Критерий должен иметь более одного номинального значения, либо не иметь их вовсе.\nКритерий: "_cp;
    std::string functionMissing =
        "Для критерия, значения которого неуказаны должна быть определена функция распределения предпочтения.\nКритерий: "_cp;
    std::string valueNameEmpty = "Пустая строка не является допустимым именем значения критерия.\nЗначение: "_cp;
    std::string criterionNameEmpty = "Пустая строка не является допустимым именем критерия.\nКритерий: "_cp;
    std::string valueNamesEqual = "Имена значений одного критерия должны быть различны.\nКритерий: "_cp;
    std::string valueLabel = "\nЗначение: "_cp;
    std::string criterionNamesEqual = "Имена критериев должны быть различны.\nКритерий: "_cp;

    std::string alternativesEmpty = "Список альтернатив пуст"_cp;
    std::string valueMissing = "Редактирование списка альтернатив не завершино.\nНе указано значение.\nАльтернатива: "_cp;
    std::string alternativeNameEmpty = "Пустая строка не является допустимым именем альтернативы."_cp;
    std::string alternativeNamesEqual = "Имена альтернатив должны быть различны.\nАльтернатива: "_cp;
    std::string criterionNotFound =
        "Критерий не найден в списке критериев.\nСписок альтернатив не подходит к списку критериев.\nАльтернатива: "_cp;
    std::string nominalNotFound =
        "Указанное значение не является допустимым значением критерия.\nСписок альтернатив не подходит к списку "
        "критериев.\nАльтернатива: "_cp;
    std::string notANumber =
        "Значение критерия не является допустимым.\nСписок альтернатив не подходит к списку критериев.\nАльтернатива: "_cp;
    std::string syntaxError = "В записи функции присутствуют синтаксические ошибки.\nФункция: "_cp;
    std::string outsideDomain = "Значение критерия не входит в область значений функции.\nЗначение: "_cp;
    std::string criterionLabel = "\nКритерий: "_cp;
    std::string notCovered = "Критерий содержится не во всех альтернативах.\nКритерий: "_cp;
    std::string outOfOrder =
        "Значения альтернативы должны следовать в порядке списка критериев, по одному на каждый критерий."
        "\nАльтернатива: "_cp;
};

const Messages& messages() {
    static const Messages m;
    return m;
}

// Column ranges of the node texts (1-based columns, cut at the text's end).
std::string_view columns(std::string_view text, std::size_t column, std::size_t width) {
    return column - 1 < text.size() ? text.substr(column - 1, width) : std::string_view();
}
std::string_view namePart(const Node* n) { return columns(n->text(), 1, layout::kNameWidth); }
std::string_view criterionPart(const Node* n) {
    return columns(n->text(), valueNodePrefix().size() + 1, layout::kNameWidth);
}
std::string_view nominalPart(const Node* n) { return columns(n->text(), layout::kValueColumn, layout::kNameWidth); }
std::string_view typedValue(const Node* n) { return columns(n->text(), layout::kValueColumn, std::string_view::npos); }

std::string_view trimmed(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 32) --end;
    return s.substr(begin, end - begin);
}

// For each key, how many other keys are equal to it. Comparing every pair
// in a walk gives the same counts but is quadratic in the list's length.
std::vector<int> equalOthers(const std::vector<std::string_view>& keys) {
    std::unordered_map<std::string_view, int> occurrences;
    occurrences.reserve(keys.size());
    for (auto key : keys) ++occurrences[key];
    std::vector<int> result;
    result.reserve(keys.size());
    for (auto key : keys) result.push_back(occurrences[key] - 1);
    return result;
}

class Checker {
public:
    Checker(const Project& project, Page target, std::vector<CheckAction>& actions)
        : project_(project), page_(target), actions_(actions) {}

    Page page() const { return page_; }
    bool outOfLine() const { return outOfLine_; }

    // A math-library report keeps its place among the failures.
    void mathReport(const std::string& text) {
        if (room()) actions_.push_back({CheckAction::Kind::MathReport, page_, text});
    }

    void checkCriteria();
    void checkAlternatives();

private:
    // Every failure names its page; only the first kMostCheckBoxes are kept
    // to be shown (see check.h).
    bool room() const { return actions_.size() < kMostCheckBoxes; }
    void fail(Page page, std::string text) {
        page_ = page;
        if (room()) actions_.push_back({CheckAction::Kind::Failure, page, std::move(text)});
    }
    void failCriteria(std::string text) { fail(Page::Criteria, std::move(text)); }
    void failAlternatives(std::string text) { fail(Page::Alternatives, std::move(text)); }
    // The same failure `times` times (a name equal to that many others).
    void failRepeated(Page page, int times, const std::string& text) {
        if (times <= 0) return;
        page_ = page;
        for (; times > 0 && room(); --times) actions_.push_back({CheckAction::Kind::Failure, page, text});
    }

    const std::vector<int>& equalSiblings(const Node* parent);
    void checkValueNode(const Node* p);
    bool hasNominalValue(const Node* criterion, std::string_view name);
    void checkFunctionValue(const Node* criterion, const Node* p, double x);
    void checkCoverage();
    void checkOrder();

    const Project& project_;
    Page page_;
    bool outOfLine_ = false;
    std::vector<CheckAction>& actions_;

    std::unordered_map<const Node*, std::vector<int>> equalSiblings_;
    std::unordered_map<std::string_view, const Node*> criterionByName_;
    std::unordered_map<const Node*, std::unordered_set<std::string_view>> nominalNames_;
    std::unordered_map<const Node*, std::string> functions_;
};

const std::vector<int>& Checker::equalSiblings(const Node* parent) {
    auto [it, inserted] = equalSiblings_.try_emplace(parent);
    if (inserted) {
        std::vector<std::string_view> names;
        names.reserve(parent->childCount());
        for (std::size_t k = 0; k < parent->childCount(); ++k) names.push_back(trimmed(namePart(parent->child(k))));
        it->second = equalOthers(names);
    }
    return it->second;
}

void Checker::checkCriteria() {
    const Messages& m = messages();
    const Tree& list = project_.criteria;
    if (list.empty()) {
        failCriteria(m.criteriaEmpty);
        return;
    }
    std::vector<std::string_view> criterionNames;
    criterionNames.reserve(list.rootCount());
    for (std::size_t k = 0; k < list.rootCount(); ++k) criterionNames.push_back(trimmed(namePart(list.root(k))));
    const std::vector<int> equalCriteria = equalOthers(criterionNames);

    for (const Node* p = list.first(); p; p = list.next(p)) {
        const std::string& text = p->text();
        const bool isCriterion = p->parent() == nullptr;

        if (text.size() <= layout::kNameWidth)
            failCriteria(m.recordIncomplete + text);
        else if (isCriterion && text.find(importanceMarker()) == std::string::npos)
            failCriteria(m.importanceMissing + text);

        // Made at every node, so a criterion with one value is reported at
        // the criterion and again at its value.
        const Node* c = isCriterion ? p : p->parent();
        if (c->childCount() == 1)
            failCriteria(m.singleValue + c->text());
        else if (c->childCount() == 0 && c->text().size() <= layout::kFunctionBase)
            failCriteria(m.functionMissing + c->text());

        if (trimmed(namePart(p)).empty())
            failCriteria((isCriterion ? m.criterionNameEmpty : m.valueNameEmpty) + text);

        // Each pair of equal names is reported from both sides.
        if (isCriterion) {
            failRepeated(Page::Criteria, equalCriteria[p->index()], m.criterionNamesEqual + text);
        } else {
            if (const int equal = equalSiblings(p->parent())[p->index()])
                failRepeated(Page::Criteria, equal, m.valueNamesEqual + p->parent()->text() + m.valueLabel + text);
        }
    }
}

void Checker::checkAlternatives() {
    const Messages& m = messages();
    const Tree& list = project_.alternatives;
    if (list.empty()) {
        failAlternatives(m.alternativesEmpty);
    } else {
        // A value node names its criterion among the criteria only; the
        // first criterion with that name part is the one meant.
        const Tree& criteria = project_.criteria;
        criterionByName_.reserve(criteria.rootCount());
        for (std::size_t k = 0; k < criteria.rootCount(); ++k)
            criterionByName_.try_emplace(namePart(criteria.root(k)), criteria.root(k));

        std::vector<std::string_view> names;
        names.reserve(list.rootCount());
        for (std::size_t k = 0; k < list.rootCount(); ++k) names.push_back(trimmed(list.root(k)->text()));
        const std::vector<int> equalAlternatives = equalOthers(names);

        for (const Node* p = list.first(); p; p = list.next(p)) {
            const std::string& text = p->text();
            if (p->parent()) {
                if (text.size() < layout::kValueColumn)
                    failAlternatives(m.valueMissing + p->parent()->text() + "\n" + text);
                else
                    checkValueNode(p);
            } else {
                // A name of blanks passes here.
                if (text.empty()) failAlternatives(m.alternativeNameEmpty);
                failRepeated(Page::Alternatives, equalAlternatives[p->index()], m.alternativeNamesEqual + text);
            }
        }
    }
    checkCoverage();
    checkOrder();
}

bool Checker::hasNominalValue(const Node* criterion, std::string_view name) {
    auto [it, inserted] = nominalNames_.try_emplace(criterion);
    if (inserted)
        for (std::size_t k = 0; k < criterion->childCount(); ++k) it->second.insert(namePart(criterion->child(k)));
    return it->second.count(name) > 0;
}

void Checker::checkValueNode(const Node* p) {
    const Messages& m = messages();
    const std::string& alternative = p->parent()->text();
    const auto found = criterionByName_.find(criterionPart(p));
    if (found == criterionByName_.end()) {
        outOfLine_ = true;
        failAlternatives(m.criterionNotFound + alternative + "\n" + p->text());
        return;
    }
    const Node* criterion = found->second;
    if (criterion->childCount() > 0) {
        if (!hasNominalValue(criterion, nominalPart(p)))
            failAlternatives(m.nominalNotFound + alternative + "\n" + p->text());
        return;
    }
    const std::optional<double> x = tryStrToFloat(trimmed(typedValue(p)));
    if (!x) {
        failAlternatives(m.notANumber + alternative + "\n" + p->text());
        return;
    }
    if (criterion->text().size() > layout::kFunctionBase) checkFunctionValue(criterion, p, *x);
}

void Checker::checkFunctionValue(const Node* criterion, const Node* p, double x) {
    const Messages& m = messages();
    auto [it, inserted] = functions_.try_emplace(criterion);
    if (inserted) it->second = trim(fromColumn(criterion->text(), layout::kFunctionBase + 2));
    const std::string& function = it->second;

    // A failed evaluation and a value that is not a finite number (ln of 0,
    // 0 to a negative power ...) both lie outside the function's domain; the
    // math library's own report, if any, has already been recorded.
    bool outside = false;
    try {
        const double value = EvaluateFunction(function, x, 0.0);
        if (NotFound) {
            failCriteria(m.syntaxError + function);
            return;
        }
        outside = !std::isfinite(value);
    } catch (const Failure&) {
        outside = true;
    }
    if (outside)
        failAlternatives(m.outsideDomain + std::string(typedValue(p)) + m.criterionLabel + criterion->text());
}

void Checker::checkCoverage() {
    // Every alternative must hold one value node per criterion: the count of
    // nodes naming a criterion must equal the count of alternatives.
    const Tree& list = project_.alternatives;
    std::unordered_map<std::string_view, long long> naming;
    naming.reserve(list.nodeCount());
    for (const Node* q = list.first(); q; q = list.next(q)) ++naming[criterionPart(q)];
    const long long alternatives = static_cast<long long>(list.rootCount());

    const Tree& criteria = project_.criteria;
    for (std::size_t k = 0; k < criteria.rootCount(); ++k) {
        const Node* c = criteria.root(k);
        const auto found = naming.find(namePart(c));
        const long long count = found == naming.end() ? 0 : found->second;
        if (alternatives - count != 0) {
            outOfLine_ = true;
            failAlternatives(messages().notCovered + c->text());
        }
    }
}

void Checker::checkOrder() {
    // The methods read an alternative's value on criterion j from its j-th
    // value node, counted as the accessors count them. Matching counts alone
    // let a list made for another order of the criteria through, and the
    // methods would then compute with the wrong values.
    const Tree& list = project_.alternatives;
    const Tree& criteria = project_.criteria;
    const std::size_t criteriaCount = criteria.rootCount();
    for (std::size_t k = 0; k < list.rootCount(); ++k) {
        const Node* a = list.root(k);
        bool inOrder = true;
        std::size_t j = 0;
        for (const Node* v = a->firstChild(); v && v->parent(); v = list.next(v), ++j) {
            if (j >= criteriaCount || criterionPart(v) != namePart(criteria.root(j))) {
                inOrder = false;
                break;
            }
        }
        if (!inOrder || j != criteriaCount) {
            outOfLine_ = true;
            failAlternatives(messages().outOfOrder + a->text());
        }
    }
}

// Routes the math library's reports into the check's actions while it runs
// and restores the handler installed before, also when the check fails.
class MathReportCapture {
public:
    explicit MathReportCapture(Checker& checker)
        : previous_(setMathReportHandler([&checker](const std::string& text) { checker.mathReport(text); })) {}
    ~MathReportCapture() { setMathReportHandler(std::move(previous_)); }
    MathReportCapture(const MathReportCapture&) = delete;
    MathReportCapture& operator=(const MathReportCapture&) = delete;

private:
    MathReportHandler previous_;
};

}  // namespace

CheckOutcome checkProject(const Project& project, Page target) {
    CheckOutcome outcome{{}, target};
    if (target == Page::Criteria) return outcome;

    Checker checker(project, target, outcome.actions);
    {
        MathReportCapture capture(checker);
        checker.checkCriteria();
        // The alternatives are checked only while the calculation page is
        // still the active one, i.e. when no criteria check failed.
        if (checker.page() == Page::Calculation) checker.checkAlternatives();
    }
    outcome.finalPage = checker.page();
    outcome.outOfLine = checker.outOfLine();
    return outcome;
}

}  // namespace qv
