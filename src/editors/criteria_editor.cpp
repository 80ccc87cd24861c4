// Criteria list editing on the first page: the criteria tree and the group
// " Редактирование списка критериев ". Criteria and nominal values are added
// by name exactly as typed; nothing is checked here, the page change checks
// the list before the user can go on.
#include "app/form1.h"
#include "editors/editing.h"
#include "model/layout.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

void TForm1::wireCriteriaEditor() {
    TreeView1->OnEnter = [this] { TreeView1Enter(); };
    TreeView1->OnChange = [this] { TreeView1Change(); };
    Edit1->OnEnter = [this] { Edit1Enter(); };
    Button1->OnEnter = [this] { Button1Enter(); };
    Button2->OnEnter = [this] { Button2Enter(); };
    Button3->OnEnter = [this] { Button3Enter(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
}

void TForm1::TreeView1Enter() { SetContextLine(StatusBar1, "Список критериев и их значений"_cp); }

// A result computed from the lists is no longer current once the user works
// elsewhere in them. The number fields and track bars show the numbers of the
// node now selected, never those of the one before.
void TForm1::TreeView1Change() {
    history.seal();
    ClearCompletionMarks();
    ShowStoredNumbers();
}

void TForm1::Edit1Enter() {
    SetContextLine(StatusBar1, "Редактирование списка критериев и их значений: Ввод имени объекта для добавления"_cp);
}

void TForm1::Button1Enter() {
    SetContextLine(StatusBar1, "Редактирование списка критериев и их значений: Добавление нового критерия"_cp);
}

void TForm1::Button2Enter() {
    SetContextLine(StatusBar1,
                   "Редактирование списка критериев и их значений: Добавление нового значения для текущего критерия"_cp);
}

void TForm1::Button3Enter() {
    SetContextLine(StatusBar1, "Редактирование списка критериев и их значений: Удаление выделенной записи"_cp);
}

void TForm1::Button1Click() {
    const auto step = editing::command(*this);
    project.criteria.addRoot(Edit1->Text());
    CriteriaChanged();
    Edit1->SetText("");
}

void TForm1::Button2Click() {
    Node* selected = project.criteria.selected();
    if (!selected) {
        SetContextLine(
            StatusBar1,
            "Редактирование списка критериев: Добавление нового значения для текущего критерия: Критерий не определён"_cp);
        return;
    }
    const auto step = editing::command(*this);
    Node* criterion = editing::criterionOf(selected);
    project.criteria.addChild(criterion, Edit1->Text());
    TreeView1->MakeVisible(criterion->lastChild());
    CriteriaChanged();
    Edit1->SetText("");
    // A criterion with nominal values has no preference function: the
    // function part goes, the name and the importance stay.
    if (criterion->text().size() > layout::kFunctionBase)
        project.criteria.setText(criterion, withFunction(criterion->text(), ""));
}

void TForm1::Button3Click() {
    Node* selected = project.criteria.selected();
    if (!selected) {
        SetContextLine(StatusBar1,
                       "Редактирование списка критериев: Удаление выделенного объекта: Запись не определёна"_cp);
        return;
    }
    const auto step = editing::command(*this);
    CriteriaChanged();
    Edit1->SetText("");
    // The list moves the selection to a neighbour, which runs TreeView1Change.
    project.criteria.remove(selected);
}

}  // namespace qv
