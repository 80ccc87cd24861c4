// Preference and importance editing on the first page: the groups
// " Предпочтения по критерию " and " Важность критерия ".
//
// Each number field and its track bar are one control pair: the field moves
// the bar, and only a change of the bar's position writes the number into
// the list. Both show the stored number of the selected node as soon as it
// is selected (or an undo changes it), and are loaded again when the focus
// enters their group.
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

#include "analysis/function_preview.h"
#include "app/form1.h"
#include "editors/editing.h"
#include "editors/function_plot.h"
#include "expr/evaluator.h"
#include "model/layout.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// A number field changed: the track bar follows it. A text that is not an
// integer is refused with a message, and the field shows the last valid
// number again (the bar's), so a typo never overwrites the stored number.
void numberFieldChanged(Edit* field, TrackBar* bar) {
    const std::string text = field->Text();
    if (text.empty()) {
        bar->SetPosition(0);
        return;
    }
    if (const auto number = tryStrToInt(trim(text))) {
        bar->SetPosition(std::clamp<std::int32_t>(*number, 0, 100));
        return;
    }
    showMessage("'" + text + "' не является допустимым значением степени предпочтения"_cp);
    field->SetText(intToStr(bar->Position()));
}

// The trimmed three characters of a number field that starts at 0-based
// offset `at` of a node text.
std::string numberFieldAt(const std::string& text, std::size_t at) {
    return at < text.size() ? trim(std::string_view(text).substr(at, 3)) : std::string();
}

// A stored number as the track bar shows it: 0 where there is none or it is
// no integer (entering the group reports such a text).
int storedNumber(const std::string& field) {
    const auto number = tryStrToInt(field);
    return number ? std::clamp<std::int32_t>(*number, 0, 100) : 0;
}

// Puts a number into a track bar and its field without their change
// events: showing a number writes nothing.
void showNumber(Edit* field, TrackBar* bar, int number) {
    const QSignalBlocker quietBar(bar);
    const QSignalBlocker quietField(field);
    bar->SetPosition(number);
    field->SetText(intToStr(bar->Position()));
}

const std::string& preferencePrefix() {
    static const std::string s = "Определение предпочтений по критерию: "_cp;
    return s;
}

// The function stored in a criterion (from column 57), empty without one.
std::string storedFunction(const Node* criterion) {
    const std::string& text = criterion->text();
    return text.size() > layout::kFunctionBase ? fromColumn(text, layout::kFunctionBase + 2) : std::string();
}

// Marks the function field while its text is malformed: red text, and the
// problem as its tooltip; back to the usual look otherwise.
void markFunctionField(ComboBox* field, const std::optional<FunctionProblem>& problem) {
    QLineEdit* edit = field->lineEdit();
    if (problem) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, QColor(200, 0, 0));
        edit->setPalette(p);
    } else {
        edit->setPalette(QPalette());  // the inherited colours again
    }
    field->setProperty("malformed", problem.has_value());
    field->setToolTip(problem ? toQString(problem->message) : QString());
}

}  // namespace

void TForm1::wirePreferenceEditor() {
    GroupBox2->OnEnter = [this] { GroupBox2Enter(); };
    ComboBox1->OnEnter = [this] { ComboBox1Enter(); };
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox1->OnExit = [this] { ComboBox1Exit(); };
    Button4->OnEnter = [this] { Button4Enter(); };
    Button5->OnEnter = [this] { Button5Enter(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button5->OnClick = [this] { Button5Click(); };
    Edit2->OnEnter = [this] { Edit2Enter(); };
    TrackBar1->OnEnter = [this] { TrackBar1Enter(); };
    Edit2->OnChange = [this] { Edit2Change(); };
    TrackBar1->OnChange = [this] { TrackBar1Change(); };
    GroupBox3->OnEnter = [this] { GroupBox3Enter(); };
    Button6->OnEnter = [this] { Button6Enter(); };
    Button6->OnClick = [this] { Button6Click(); };
    Edit3->OnEnter = [this] { Edit3Enter(); };
    TrackBar2->OnEnter = [this] { TrackBar2Enter(); };
    Edit3->OnChange = [this] { Edit3Change(); };
    TrackBar2->OnChange = [this] { TrackBar2Change(); };
    FunctionPlot1->OnShow = [this] { ShowFunctionPlot(); };
}

void TForm1::ShowStoredNumbers() {
    int importance = 0, preference = 0;
    if (Node* selected = project.criteria.selected()) {
        const Node* criterion = editing::criterionOf(selected);
        const std::string& text = criterion->text();
        const std::size_t marker = text.find(importanceMarker());
        if (marker != std::string::npos) importance = storedNumber(numberFieldAt(text, marker + importanceMarker().size()));
        if (selected != criterion && criterion->childCount() >= 2 && selected->text().size() > layout::kNameWidth)
            preference = storedNumber(numberFieldAt(selected->text(), layout::kPreferenceColumn - 1));
    }
    showNumber(Edit3, TrackBar2, importance);
    showNumber(Edit2, TrackBar1, preference);
    ShowFunctionPlot();
}

// The plot shows the current criterion's function as it is stored, which
// while the user types is the text of the field (written at every change).
void TForm1::ShowFunctionPlot() {
    Node* selected = project.criteria.selected();
    Node* criterion = selected ? editing::criterionOf(selected) : nullptr;
    if (!criterion || criterion->childCount() > 0) {
        FunctionPlot1->Clear();
        return;
    }
    int position = 0;  // of the criterion among the criteria (1-based), as the methods number it
    for (std::size_t i = 0; i < project.criteria.rootCount(); ++i)
        if (project.criteria.root(i) == criterion) position = static_cast<int>(i) + 1;
    FunctionPlot1->ShowFunction(storedFunction(criterion), criterionNumbers(project, position));
}

// The first mistake of the typed function, marked in the field and named,
// with its position, in the context line.
void TForm1::CheckTypedFunction() {
    const auto problem = DiagnoseFunction(ComboBox1->Text());
    markFunctionField(ComboBox1, problem);
    if (problem)
        SetContextLine(StatusBar1, "Ошибка в функции, позиция "_cp + intToStr(static_cast<long long>(problem->position)) +
                                       ": "_cp + problem->message);
}

// ---- preferences and functions ------------------------------------------------

void TForm1::GroupBox2Enter() {
    const HistoryAction step(history, {editing::kLoad, nullptr, 0}, false);
    Node* selected = project.criteria.selected();
    if (!selected) {
        SetContextLine(StatusBar1, preferencePrefix() + "Критерий не определён"_cp);
        return;
    }
    Node* criterion = editing::criterionOf(selected);
    const std::size_t values = criterion->childCount();
    if (values >= 2) {
        // Shown through the track bar, which writes the same number back.
        if (selected != criterion && selected->text().size() > layout::kNameWidth)
            Edit2->SetText(numberFieldAt(selected->text(), layout::kPreferenceColumn - 1));
    } else if (values == 0) {
        if (criterion->text().size() > layout::kFunctionBase) {
            ComboBox1->SetText(fromColumn(criterion->text(), layout::kFunctionBase + 2));
            // A stored function with a mistake shows it at once.
            markFunctionField(ComboBox1, DiagnoseFunction(ComboBox1->Text()));
        }
    }
}

void TForm1::ComboBox1Enter() {
    Node* selected = project.criteria.selected();
    if (!selected) return;
    if (editing::criterionOf(selected)->childCount() > 0)
        SetContextLine(StatusBar1, preferencePrefix() + "Критерий не должен иметь номинальных значений"_cp);
    else
        SetContextLine(StatusBar1, preferencePrefix() + "Ввод функции распределения степени предпочтения"_cp);
}

void TForm1::ComboBox1Change() {
    Node* selected = project.criteria.selected();
    if (!selected) return;
    Node* criterion = editing::criterionOf(selected);
    if (criterion->childCount() > 0) return;
    SetContextLine(StatusBar1,
                   "... Переменная (значение критерия): x. Базовые функции: +,-,*,/,^,(),sin(),cos(),tg(),ctg(),ln()."_cp);
    const auto step = editing::typing(*this, editing::kComboBox1, criterion);
    if (editing::write(project.criteria, criterion, withFunction(criterion->text(), ComboBox1->Text())))
        CriteriaChanged();
    CheckTypedFunction();
    ShowFunctionPlot();
}

// The field shows a function only while it is being edited.
void TForm1::ComboBox1Exit() {
    ComboBox1->SetText("");
    markFunctionField(ComboBox1, std::nullopt);
}

namespace {
// The context line of the two uniform-preference buttons.
std::string uniformButtonContext(Node* criterion, const char* settingUtf8) {
    const std::size_t values = criterion->childCount();
    if (values >= 2) return "Определение предпочтений по критерию: "_cp + toCp1251(settingUtf8);
    if (values == 1)
        return "Определение предпочтений по критерию: Критерий должен иметь более одного номинального значения"_cp;
    return "Определение предпочтений по критерию: Критерий должен иметь номинальные значения"_cp;
}

// The preferences 1, 1 + q, 1 + 2q ... (increasing) or 100, 100 - q ...
// (decreasing) of n values, q = 99 div (n - 1).
int uniformPreference(std::size_t n, std::size_t k, bool increasing) {
    const std::size_t q = 99 / (n - 1);
    const auto step = static_cast<long long>(k * q);  // at most 99
    return increasing ? static_cast<int>(1 + step) : static_cast<int>(100 - step);
}
}  // namespace

void TForm1::Button4Enter() {
    if (Node* selected = project.criteria.selected())
        SetContextLine(StatusBar1, uniformButtonContext(editing::criterionOf(selected),
                                                        "Установка равномерного возрастания степени предпочтения"));
}

void TForm1::Button5Enter() {
    if (Node* selected = project.criteria.selected())
        SetContextLine(StatusBar1, uniformButtonContext(editing::criterionOf(selected),
                                                        "Установка равномерного убывания степени предпочтения"));
}

namespace {
void setUniformPreferences(TForm1& form, bool increasing) {
    Tree& criteria = form.project.criteria;
    Node* selected = criteria.selected();
    if (!selected) return;
    Node* criterion = editing::criterionOf(selected);
    const std::size_t n = criterion->childCount();
    if (n < 2) return;
    const auto step = editing::command(form);
    bool changed = false;
    for (std::size_t k = 0; k < n; ++k) {
        Node* value = criterion->child(k);
        changed |= editing::write(criteria, value,
                                  withPreference(value->text(), intToStr(uniformPreference(n, k, increasing))));
    }
    if (changed) form.CriteriaChanged();
}
}  // namespace

void TForm1::Button4Click() { setUniformPreferences(*this, true); }

void TForm1::Button5Click() { setUniformPreferences(*this, false); }

namespace {
// The context line of the preference field and bar: what they express once a
// nominal value of a criterion with at least two values is selected.
void preferenceControlEntered(TForm1& form, const char* expressionUtf8) {
    Node* selected = form.project.criteria.selected();
    if (!selected) return;
    Node* criterion = editing::criterionOf(selected);
    if (selected == criterion)
        form.SetContextLine(form.StatusBar1, preferencePrefix() + "Значение критерия не определено"_cp);
    else if (criterion->childCount() >= 2)
        form.SetContextLine(form.StatusBar1, preferencePrefix() + toCp1251(expressionUtf8));
    else
        form.SetContextLine(form.StatusBar1,
                            preferencePrefix() + "Критерий должен иметь более одного номинального значения"_cp);
}
}  // namespace

void TForm1::Edit2Enter() {
    preferenceControlEntered(*this, "Численное выражение степени предпочтения по 100-бальной шкале");
}

void TForm1::TrackBar1Enter() {
    preferenceControlEntered(*this, "Графическое выражение степени предпочтения по 100-бальной шкале");
}

void TForm1::Edit2Change() {
    const auto step = editing::typing(*this, editing::kEdit2, project.criteria.selected());
    numberFieldChanged(Edit2, TrackBar1);
}

void TForm1::TrackBar1Change() {
    Edit2->SetText(intToStr(TrackBar1->Position()));
    Node* selected = project.criteria.selected();
    if (!selected) return;
    Node* criterion = editing::criterionOf(selected);
    if (selected == criterion || criterion->childCount() < 2) return;  // shown, not stored
    const auto step = editing::trackBarMove(*this, editing::kTrackBar1, TrackBar1, selected);
    if (editing::write(project.criteria, selected, withPreference(selected->text(), Edit2->Text())))
        CriteriaChanged();
}

// ---- importance ------------------------------------------------------------------

void TForm1::GroupBox3Enter() {
    const HistoryAction step(history, {editing::kLoad, nullptr, 0}, false);
    Node* selected = project.criteria.selected();
    if (!selected) return;
    const std::string& text = editing::criterionOf(selected)->text();
    const std::size_t marker = text.find(importanceMarker());
    if (marker == std::string::npos) return;
    // Shown through the track bar, which writes the same number back.
    Edit3->SetText(numberFieldAt(text, marker + importanceMarker().size()));
}

void TForm1::Button6Enter() {
    SetContextLine(StatusBar1,
                   "Определение важности критериев: Установка равной степени важности для всех критериев списка"_cp);
}

void TForm1::Button6Click() {
    const auto step = editing::command(*this);
    Tree& criteria = project.criteria;
    bool changed = criteria.empty();  // an empty list is marked all the same
    for (std::size_t i = 0; i < criteria.rootCount(); ++i) {
        Node* criterion = criteria.root(i);
        changed |= editing::write(criteria, criterion, withImportance(criterion->text(), "100"));
    }
    if (changed) CriteriaChanged();
}

void TForm1::Edit3Enter() {
    if (project.criteria.selected())
        SetContextLine(StatusBar1,
                       "Определение важности критериев: Численное выражение степени важности критерия по 100-бальной шкале"_cp);
    else
        SetContextLine(StatusBar1, "Определение важности критериев: Критерий не определён"_cp);
}

void TForm1::TrackBar2Enter() {
    if (project.criteria.selected())
        SetContextLine(
            StatusBar1,
            "Определение важности критериев: Графическое выражение степени важности критерия по 100-бальной шкале"_cp);
    else
        SetContextLine(StatusBar1, "Определение важности критериев: Критерий не определён"_cp);
}

void TForm1::Edit3Change() {
    Node* selected = project.criteria.selected();
    const auto step = editing::typing(*this, editing::kEdit3, selected ? editing::criterionOf(selected) : nullptr);
    numberFieldChanged(Edit3, TrackBar2);
}

void TForm1::TrackBar2Change() {
    Edit3->SetText(intToStr(TrackBar2->Position()));
    Node* selected = project.criteria.selected();
    if (!selected) return;
    Node* criterion = editing::criterionOf(selected);
    const auto step = editing::trackBarMove(*this, editing::kTrackBar2, TrackBar2, criterion);
    if (editing::write(project.criteria, criterion, withImportance(criterion->text(), Edit3->Text())))
        CriteriaChanged();
}

}  // namespace qv
