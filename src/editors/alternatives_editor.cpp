// Alternatives editing on the second page: the alternatives tree, the name
// field with its buttons, and the value field with its arrows.
//
// A value is chosen in one cycle: entering the field loads the selected value
// node and sets the field's mode (chosen from the criterion's nominal values
// with the arrows, or typed), every change of the field's text is written
// into the node at once, and leaving the field checks a typed number and
// hides the text, which may be stale once another node is selected.
#include <QApplication>
#include <QPalette>

#include "app/form1.h"
#include "editors/editing.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/boxes.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// The field's text in the normal text colour, or in its background colour so
// that it cannot be read.
void showFieldText(Edit* field, bool visible) {
    QPalette palette = field->palette();
    const QPalette normal = QApplication::palette(field);
    palette.setColor(QPalette::Text, visible ? normal.color(QPalette::Text) : normal.color(QPalette::Base));
    field->setPalette(palette);
}

std::string criterionNotFoundMessage(const Node* valueNode) {
    return "Выделенный критерий не найден в списке критериев.\nСписок альтернатив не подходит к списку критериев.\n"
           "Альтернатива: "_cp +
           valueNode->parent()->text() + "\n" + valueNode->text();
}

// The nominal value reached by an arrow from the one the field shows: the
// upper arrow walks up the list as displayed, the lower arrow down, both
// wrapping round. None when the field shows no value of the criterion.
const Node* steppedNominalValue(const Node* criterion, const std::string& shown, UpDownButton arrow) {
    const std::size_t n = criterion->childCount();
    if (shown.empty()) return arrow == UpDownButton::Next ? criterion->lastChild() : criterion->firstChild();
    for (std::size_t k = 0; k < n; ++k) {
        if (leftChars(criterion->child(k)->text(), layout::kNameWidth) != shown) continue;
        if (arrow == UpDownButton::Next) return criterion->child(k == 0 ? n - 1 : k - 1);
        return criterion->child(k + 1 == n ? 0 : k + 1);
    }
    return nullptr;
}

// A typed number stepped by exactly 1, in the notation it is typed in.
std::string steppedNumber(const std::string& shown, UpDownButton arrow) {
    const bool up = arrow == UpDownButton::Next;
    if (shown.empty()) return up ? "1" : "-1";
    const long double x = strToFloat(trim(shown));  // a non-number fails here
    return floatToStr(static_cast<double>(up ? x + 1.0L : x - 1.0L));
}

}  // namespace

void TForm1::wireAlternativesEditor() {
    TreeView2->OnEnter = [this] { TreeView2Enter(); };
    TreeView2->OnChange = [this] { TreeView2Change(); };
    Edit4->OnEnter = [this] { Edit4Enter(); };
    Button7->OnEnter = [this] { Button7Enter(); };
    Button8->OnEnter = [this] { Button8Enter(); };
    Button7->OnClick = [this] { Button7Click(); };
    Button8->OnClick = [this] { Button8Click(); };
    Edit5->OnEnter = [this] { Edit5Enter(); };
    Edit5->OnChange = [this] { Edit5Change(); };
    UpDown1->OnClick = [this](UpDownButton arrow) { UpDown1Click(arrow); };
    Edit5->OnExit = [this] { Edit5Exit(); };
    Button13->OnClick = [this] { Button13Click(); };
    Button13->OnEnter = [this] {
        SetContextLine(StatusBar2,
                       "Редактирование списка альтернатив: Согласование значений альтернатив со списком критериев"_cp);
    };
}

void TForm1::TreeView2Enter() { SetContextLine(StatusBar2, "Список альтернатив и их характеристик"_cp); }

void TForm1::TreeView2Change() {
    history.seal();
    ClearCompletionMarks();
    // The arrows choose a value for the selected value row even before the
    // field has the focus; the field's text, not loaded for it yet, hides.
    Node* selected = project.alternatives.selected();
    UpDown1->setEnabled(selected && selected->parent());
    if (!Edit5->hasFocus()) showFieldText(Edit5, false);
}

void TForm1::Edit4Enter() {
    SetContextLine(StatusBar2, "Редактирование списка альтернатив: Ввод имени альтернативы для добавления"_cp);
}

void TForm1::Button7Enter() {
    SetContextLine(StatusBar2, "Редактирование списка альтернатив: Добавления новой альтернативы"_cp);
}

void TForm1::Button8Enter() {
    SetContextLine(StatusBar2, "Редактирование списка альтернатив: Удаление выделенной альтернативы"_cp);
}

void TForm1::Button7Click() {
    const auto step = editing::command(*this);
    Tree& alternatives = project.alternatives;
    const Tree& criteria = project.criteria;
    Node* alternative = alternatives.addRoot(Edit4->Text());
    // One value node per criterion, in the criteria's order.
    for (std::size_t i = 0; i < criteria.rootCount(); ++i)
        alternatives.addChild(alternative, newValueNode(criteria.root(i)->text()));
    if (Node* last = alternative->lastChild()) TreeView2->MakeVisible(last);
    editing::alternativesChanged(*this);
    Edit4->SetText("");
}

void TForm1::Button8Click() {
    Node* selected = project.alternatives.selected();
    if (!selected) {
        SetContextLine(StatusBar2,
                       "Редактирование списка альтернатив: Удаление выделенной альтернативы: Альтернатива не определена"_cp);
        return;
    }
    const auto step = editing::command(*this);
    Node* alternative = editing::alternativeOf(selected);
    project.alternatives.remove(alternative);
    editing::alternativesChanged(*this);
    Edit4->SetText("");
}

namespace {
// Loads the selected value node into the field, as entering it does; false
// when there is no value node or its criterion is not in the list.
bool loadValueField(TForm1& form) {
    Node* selected = form.project.alternatives.selected();
    if (!selected) {
        form.SetContextLine(form.StatusBar2, "Выбор значения критерия: Альтернатива не определена"_cp);
        return false;
    }
    if (!selected->parent()) {
        form.SetContextLine(form.StatusBar2, "Выбор значения критерия: Критерий не определён"_cp);
        return false;
    }
    form.SetContextLine(form.StatusBar2, "Выбор значения критерия"_cp);
    const Node* criterion = findCriterionByKey(form.project.criteria, valueNodeCriterionKey(selected->text()));
    if (!criterion) {
        form.UpDown1->setEnabled(false);
        showMessage(criterionNotFoundMessage(selected));
        return false;
    }
    form.UpDown1->setEnabled(true);
    // The field's change writes the loaded value into the node: the same
    // value, so nothing changes.
    form.Edit5->SetText(valueNodeValue(selected->text()));
    form.Edit5->setReadOnly(criterion->childCount() > 0);
    return true;
}
}  // namespace

void TForm1::Edit5Enter() {
    showFieldText(Edit5, true);
    loadValueField(*this);
}

void TForm1::Edit5Change() {
    Node* selected = project.alternatives.selected();
    if (!selected || !selected->parent()) return;
    // The value the node already holds is no change (entering the field
    // loads it), even where the node does not spell out an empty value.
    const std::string value = Edit5->Text();
    if (valueNodeValue(selected->text()) == value) return;
    const auto step = editing::typing(*this, editing::kEdit5, selected);
    project.alternatives.setText(selected, withValue(selected->text(), value));
    editing::alternativesChanged(*this);
}

void TForm1::UpDown1Click(UpDownButton arrow) {
    Node* selected = project.alternatives.selected();
    if (!selected || !selected->parent()) return;  // the list was replaced meanwhile
    // Without the focus the field may show another node's value: load this
    // one first, as entering the field does, and step from it.
    if (!Edit5->hasFocus()) {
        if (!loadValueField(*this)) {
            UpDown1->setEnabled(false);
            return;
        }
        showFieldText(Edit5, true);
    }
    const auto step = editing::command(*this);  // one press, one step
    if (Edit5->isReadOnly()) {
        // The criteria list may have changed since the field was entered.
        const Node* criterion = findCriterionByKey(project.criteria, valueNodeCriterionKey(selected->text()));
        if (!criterion) {
            UpDown1->setEnabled(false);
            showMessage(criterionNotFoundMessage(selected));
            return;
        }
        if (criterion->childCount() == 0) return;  // no nominal value left to choose
        const Node* reached = steppedNominalValue(criterion, Edit5->Text(), arrow);
        Edit5->SetText(reached ? leftChars(reached->text(), layout::kNameWidth) : std::string());
    } else {
        Edit5->SetText(steppedNumber(Edit5->Text(), arrow));
    }
}

void TForm1::Edit5Exit() {
    if (!Edit5->isReadOnly()) {
        const std::string text = Edit5->Text();
        if (!text.empty() && !tryStrToFloat(trim(text)))
            showMessage("'" + text + "' не является допустимым значением критерия"_cp);
    }
    // The arrows stay for the selected value row (see TreeView2Change).
    Node* selected = project.alternatives.selected();
    UpDown1->setEnabled(selected && selected->parent());
    showFieldText(Edit5, false);
}

}  // namespace qv
