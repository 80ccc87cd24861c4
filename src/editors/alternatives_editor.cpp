// Alternatives editing on the second page: the alternatives tree, the name
// field with its buttons, and the value field with its arrows.
//
// A value is chosen in one cycle: entering the field loads the selected value
// node and sets the field's mode (one of the criterion's nominal values, or a
// number), every change of the field's text that is a value is written into
// the node at once, and leaving the field checks what was typed and hides
// the text, which may be stale once another node is selected.
//
// A nominal value is chosen with the arrows, or typed: the field offers the
// values that start with what is typed (in any letter case), and Enter or
// leaving the field takes the value typed, written exactly as the arrows
// write it; a text that is no value of the criterion is refused.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QPalette>
#include <QStringListModel>

#include <functional>

#include "app/form1.h"
#include "editors/editing.h"
#include "model/cell_input.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"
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

std::string first45(const Node* node) { return leftChars(node->text(), layout::kNameWidth); }

// Enter in the list of values with none of them highlighted takes what is
// typed, as Enter in the field does (the list would only close).
class EnterTakesTyped : public QObject {
public:
    EnterTakesTyped(QObject* parent, std::function<void()> take) : QObject(parent), take_(std::move(take)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* list = qobject_cast<QAbstractItemView*>(watched);
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !list || list->currentIndex().isValid()) return false;
        list->hide();
        take_();
        return true;
    }

private:
    std::function<void()> take_;
};

// The completer of the value field: the criterion's values, matched from
// their start in any letter case, shown in a list under the field.
// It belongs to the field's group, not to the field: a line edit deletes a
// completer of its own when it is taken away for a numeric criterion.
QCompleter* makeValueCompleter(Edit* field, std::function<void()> takeTyped) {
    auto* completer = new QCompleter(field->parentWidget());
    completer->setObjectName(QStringLiteral("Edit5Values"));
    completer->setModel(new QStringListModel(completer));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(12);
    QAbstractItemView* list = completer->popup();
    list->setObjectName(QStringLiteral("Edit5ValueList"));
    // Installed after the completer's own filter, so it sees the keys first.
    list->installEventFilter(new EnterTakesTyped(completer, std::move(takeTyped)));
    return completer;
}

QCompleter* valueCompleter(Edit* field) {
    return field->parentWidget()->findChild<QCompleter*>(QStringLiteral("Edit5Values"), Qt::FindDirectChildrenOnly);
}

// The field chooses among nominal values while it has its completer.
bool choosesNominalValue(const Edit* field) { return field->completer() != nullptr; }

// Sets the field's mode for a criterion: its values to choose from, or a number.
void setValueMode(Edit* field, const Node* criterion) {
    field->setReadOnly(false);
    if (criterion->childCount() == 0) {
        field->setCompleter(nullptr);
        return;
    }
    QCompleter* completer = valueCompleter(field);
    QStringList values;
    // The exact text the arrows write, so that a value chosen here is written alike.
    for (std::size_t k = 0; k < criterion->childCount(); ++k) values << toQString(first45(criterion->child(k)));
    static_cast<QStringListModel*>(completer->model())->setStringList(values);
    field->setCompleter(completer);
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
    // Enter takes the nominal value typed (with the list of values open, Enter
    // takes the value highlighted there instead).
    auto takeTyped = [this] { runGuarded([this] { TakeTypedValue(); }); };
    QObject::connect(Edit5, &QLineEdit::returnPressed, this, takeTyped);
    makeValueCompleter(Edit5, takeTyped);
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
    Node* alternative = AddAlternative(Edit4->Text());
    if (Node* last = alternative->lastChild()) TreeView2->MakeVisible(last);
    Edit4->SetText("");
}

void TForm1::Button8Click() {
    Node* selected = project.alternatives.selected();
    if (!selected) {
        SetContextLine(StatusBar2,
                       "Редактирование списка альтернатив: Удаление выделенной альтернативы: Альтернатива не определена"_cp);
        return;
    }
    RemoveAlternatives({editing::alternativeOf(selected)});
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
    setValueMode(form.Edit5, criterion);
    form.Edit5->SetText(valueNodeValue(selected->text()));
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
    // A nominal value is written once it is one, as the arrows or the list of
    // values write it; what is typed on the way to it is not.
    if (choosesNominalValue(Edit5)) {
        const Node* criterion = findCriterionByKey(project.criteria, valueNodeCriterionKey(selected->text()));
        const Node* named = criterion ? typedNominalValue(*criterion, value) : nullptr;
        if (!named || first45(named) != value) return;
    }
    const auto step = editing::typing(*this, editing::kEdit5, selected);
    project.alternatives.setText(selected, withValue(selected->text(), value));
    AlternativesChanged();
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
    if (choosesNominalValue(Edit5)) {
        // The criteria list may have changed since the field was entered.
        const Node* criterion = findCriterionByKey(project.criteria, valueNodeCriterionKey(selected->text()));
        if (!criterion) {
            UpDown1->setEnabled(false);
            showMessage(criterionNotFoundMessage(selected));
            return;
        }
        if (criterion->childCount() == 0) return;  // no nominal value left to choose
        // A value typed but not yet taken is stepped from as if taken.
        const std::string shown = Edit5->Text();
        const bool typedNow = !shown.empty() && shown != valueNodeValue(selected->text());
        const Node* typed = typedNow ? typedNominalValue(*criterion, shown) : nullptr;
        const Node* reached = steppedNominalValue(criterion, typed ? first45(typed) : shown, arrow);
        Edit5->SetText(reached ? leftChars(reached->text(), layout::kNameWidth) : std::string());
        // From a value the criterion does not have, the arrows reach none: the
        // field's change writes only values, so the empty one is written here.
        if (!reached && !valueNodeValue(selected->text()).empty() &&
            editing::write(project.alternatives, selected, withValue(selected->text(), "")))
            AlternativesChanged();
    } else {
        Edit5->SetText(steppedNumber(Edit5->Text(), arrow));
    }
}

bool TForm1::TakeTypedValue() {
    if (!choosesNominalValue(Edit5)) return true;
    Node* selected = project.alternatives.selected();
    if (!selected || !selected->parent()) return true;
    const Node* criterion = findCriterionByKey(project.criteria, valueNodeCriterionKey(selected->text()));
    if (!criterion || criterion->childCount() == 0) return true;
    const std::string typed = Edit5->Text();
    if (typed == valueNodeValue(selected->text())) return true;  // as loaded: nothing was typed
    if (typed.empty()) {
        // An emptied field takes the value away.
        const auto step = editing::typing(*this, editing::kEdit5, selected);
        if (editing::write(project.alternatives, selected, withValue(selected->text(), "")))
            AlternativesChanged();
        return true;
    }
    if (const Node* named = typedNominalValue(*criterion, typed)) {
        Edit5->SetText(first45(named));  // written by the field's change
        return true;
    }
    // The value stored stays, and the field shows it again.
    showMessage(noSuchValueMessage(typed, *criterion));
    Edit5->SetText(valueNodeValue(selected->text()));
    return false;
}

void TForm1::Edit5Exit() {
    if (choosesNominalValue(Edit5)) {
        TakeTypedValue();
    } else if (!Edit5->isReadOnly()) {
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
